// The tool's side of the process: its standard streams, Ctrl+C and the
// person's language, per platform (console_posix.cpp, console_windows.cpp).
#pragma once

#include <atomic>
#include <ostream>

#include "text/language.h"

namespace dz::cli {

// The language the person uses, as the system tells it: LC_ALL,
// LC_MESSAGES, LANG (text/language.h); on Windows, when none of them is
// set, the user's UI language.
Language SystemLanguage();

class Console {
 public:
  // Makes the standard streams pass the tool's bytes unchanged (a CSV on
  // standard output keeps its CR LF) and show Japanese on a console, and
  // turns Ctrl+C into `interrupted` being set, so a live run ends cleanly
  // and keeps its rows.
  explicit Console(std::atomic<bool>& interrupted);
  // Flushes both streams; a console closing meanwhile may now go.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  std::ostream& out();
  std::ostream& err();
};

}  // namespace dz::cli
