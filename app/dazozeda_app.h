// The program's start-up: reads the command line, starts the toolkit,
// chooses the terminal, runs the main window modally and ends with it.
#pragma once

#include <memory>

#include "app/command_line.h"
#include "link/usb_host.h"

class QApplication;

namespace dz {

class CDazozedaApp {
 public:
  // The whole program; returns the process's exit code.
  int Run(int argc, char** argv);

  // The toolkit's part of start-up, for every window of the program: fonts
  // and their stand-ins, Qt's Japanese texts, the program's icon.
  static void InitInstance(QApplication& application);

  // The terminal's side: the platform's USB host, or with --virtual-terminal
  // the demo virtual terminal in this process.
  // Nothing, with `error` set, when a scenario file cannot be used.
  static std::unique_ptr<UsbHost> MakeUsbHost(const StartOptions& options, std::string& error);
};

}  // namespace dz
