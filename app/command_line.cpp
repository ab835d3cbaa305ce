#include "app/command_line.h"

#include "res/copyright.h"
#include "res/version_block.h"

namespace dz {

StartOptions ParseCommandLine(std::span<const std::string_view> arguments) {
  StartOptions options;
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.action = StartOptions::Action::ShowHelp;
      return options;
    }
    if (argument == "--version") {
      options.action = StartOptions::Action::ShowVersion;
      return options;
    }
    if (argument == "--virtual-terminal") {
      options.virtualTerminal = true;
      continue;
    }
    if (constexpr std::string_view kWithScenario = "--virtual-terminal=";
        argument.substr(0, kWithScenario.size()) == kWithScenario) {
      options.virtualTerminal = true;
      options.scenarioFile = std::string(argument.substr(kWithScenario.size()));
      continue;
    }
    options.ignored.emplace_back(argument);
  }
  return options;
}

std::string IgnoredArgumentsLine(std::span<const std::string> ignored) {
  if (ignored.empty()) return {};
  std::string line = "dazozeda: 不明な引数を無視しました:";
  for (const std::string& word : ignored) line += " " + word;
  return line + "\n";
}

std::string UsageText() {
  return "Usage: dazozeda [--virtual-terminal[=SCENARIO]]\n"
         "\n"
         "The desktop companion of the USB tension and frequency terminal.\n"
         "\n"
         "  --virtual-terminal  talk to the built-in virtual terminal (demo data)\n"
         "                      instead of the terminal on USB; SCENARIO is a JSON\n"
         "                      file describing it (see the README)\n"
         "  --help              show this text and exit\n"
         "  --version           show the program's version and exit\n"
         "\n"
         "The toolkit's own options (-platform, -style, -session ...) are taken as\n"
         "the toolkit reads them; any other word is ignored.\n";
}

std::string VersionText() {
  const auto version =
      res::QueryVersionString(res::ProgramVersionBlock(), "\\StringFileInfo\\041103a4\\FileVersion");
  return "Dazozeda " + std::string(version.value_or("?")) + "\n" + std::string(res::kCopyrightLine) +
         "\n" + std::string(res::kLicenseNotice);
}

}  // namespace dz
