// The tool's side of the process: its standard streams and Ctrl+C, per
// platform (console_posix.cpp, console_windows.cpp).
#pragma once

#include <atomic>
#include <ostream>

namespace dz::cli {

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
