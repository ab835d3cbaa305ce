// The program's start-up: reads the command line, starts the toolkit,
// chooses the terminal, runs the main window modally and ends with it.
#pragma once

#include "app/command_line.h"

class QApplication;

namespace dz {

class CDazozedaApp {
 public:
  // The whole program; returns the process's exit code.
  int Run(int argc, char** argv);

  // Sets up the toolkit for every window of the program: the dialog fonts
  // and their stand-ins, the language of the windows and of Qt's own texts
  // (button captions of the message boxes and the save dialog), the
  // program's icon, name and version. The window tests and tools call it
  // too, so their windows look as the program's do.
  static void InitInstance(QApplication& application, Language language = Language::Japanese);
};

}  // namespace dz
