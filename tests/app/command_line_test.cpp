#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace dz {
namespace {

using Action = StartOptions::Action;

StartOptions Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, ChoosesTheTerminalAndNothingElse) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    bool virtualTerminal;
  } cases[] = {
      {{}, Action::Run, false},
      {{"--virtual-terminal"}, Action::Run, true},
      {{"--virtual-terminal", "--virtual-terminal"}, Action::Run, true},
      {{"--help"}, Action::ShowHelp, false},
      {{"-h"}, Action::ShowHelp, false},
      {{"--version"}, Action::ShowVersion, false},
      {{"--virtual-terminal", "--version"}, Action::ShowVersion, true},
      {{"--virtual"}, Action::Fail, false},
      {{"--virtual-terminal=scenario.json"}, Action::Run, true},
      {{"-platform", "offscreen"}, Action::Fail, false},  // the toolkit's options are not ours
      {{"file.csv"}, Action::Fail, false},
  };
  for (const Case& c : cases) {
    const StartOptions options = Parse(c.arguments);
    const std::string shown = c.arguments.empty() ? "" : std::string(c.arguments.front());
    EXPECT_EQ(options.action, c.action) << shown;
    if (c.action != Action::Fail) {
      EXPECT_EQ(options.virtualTerminal, c.virtualTerminal) << shown;
    }
  }
}

TEST(CommandLine, TakesTheScenarioFileAfterEquals) {
  EXPECT_EQ(Parse({"--virtual-terminal=dir/s.json"}).scenarioFile, "dir/s.json");
  EXPECT_EQ(Parse({"--virtual-terminal"}).scenarioFile, "");
}

TEST(CommandLine, NamesTheArgumentItDidNotKnow) {
  EXPECT_EQ(Parse({"--verbose"}).error, "unknown argument: --verbose");
}

TEST(CommandLine, VersionAndUsageTexts) {
  const std::string version = VersionText();
  EXPECT_EQ(version.substr(0, version.find('\n')), "Dazozeda 1.0.0.6");
  EXPECT_NE(version.find("\nCopyright (C) 2026 Dazozeda developers\n"), std::string::npos);
  EXPECT_NE(version.find("License GPL-3.0-or-later"), std::string::npos);
  EXPECT_EQ(version.back(), '\n');
  const std::string usage = UsageText();
  for (const char* option : {"--virtual-terminal", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace dz
