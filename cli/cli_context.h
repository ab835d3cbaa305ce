// What every command of the tool gets: the terminal's host, the output
// streams and the global options.
#pragma once

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "archive/archive_location.h"
#include "link/usb_host.h"
#include "sim/virtual_terminal.h"
#include "text/messages.h"

namespace dz::cli {

struct CliContext {
  UsbHost* host = nullptr;
  std::shared_ptr<VirtualTerminal> virtualTerminal;  // with --virtual-terminal, when present
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  const std::atomic<bool>* interrupted = nullptr;  // Ctrl+C
  ArchiveLocation archive;  // --archive; the default file unless given
  bool archiveGiven = false;  // --archive was given (else the default, perhaps off)

  // Writes a message of the system to standard error in the current
  // language, one line per text line.
  void Report(const Message& message) const;
  // The same for a text already in the current language.
  void Report(std::string_view text) const;
};

}  // namespace dz::cli
