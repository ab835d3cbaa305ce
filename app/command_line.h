// The program's command line. It reads nothing else: no environment, no
// settings file. Qt-free, so tools and tests share it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dz {

struct StartOptions {
  enum class Action { Run, ShowHelp, ShowVersion, Fail };
  Action action = Action::Run;
  bool virtualTerminal = false;  // the built-in virtual terminal instead of USB
  std::string scenarioFile;      // --virtual-terminal=FILE: the terminal a scenario describes
  std::string error;             // what was wrong, for Fail
};

// The arguments after the program's name.
StartOptions ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();
// What --version prints: "Dazozeda " and the version, from the program's
// version block, on the first line; then the copyright line and the
// licence notice.
std::string VersionText();

}  // namespace dz
