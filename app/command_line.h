// The program's command line. It reads nothing else: no environment, no
// settings file. Qt-free, so tools and tests share it.
//
// The toolkit takes its own options (-platform, -style, -session that a
// desktop session adds on restart, ...) before the program reads what is
// left; a word that is neither the toolkit's nor the program's is ignored,
// with one line on standard error, so the program starts whatever its
// launcher adds.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/language.h"

namespace dz {

struct StartOptions {
  enum class Action { Run, ShowHelp, ShowVersion };
  Action action = Action::Run;
  bool virtualTerminal = false;  // the built-in virtual terminal instead of USB
  std::string scenarioFile;      // --virtual-terminal=FILE: the terminal a scenario describes
  std::optional<Language> language;  // --lang ja|en (or --lang=ja|en): before the settings and the desktop
  std::vector<std::string> ignored;  // words that are not the program's options, in order
};

// The arguments after the program's name.
StartOptions ParseCommandLine(std::span<const std::string_view> arguments);

// The one line (with its line feed) that names the ignored words; empty
// when there are none.
std::string IgnoredArgumentsLine(std::span<const std::string> ignored);

// In the program's current language.
std::string UsageText();
// What --version prints: "Dazozeda " and the version, from the program's
// version block, on the first line; then the copyright line and the
// licence notice.
std::string VersionText();

}  // namespace dz
