#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace dz {
namespace {

using Action = StartOptions::Action;

StartOptions Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, ChoosesTheTerminalAndIgnoresEveryOtherWord) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    bool virtualTerminal;
    std::vector<std::string> ignored;
  } cases[] = {
      {{}, Action::Run, false, {}},
      {{"--virtual-terminal"}, Action::Run, true, {}},
      {{"--virtual-terminal", "--virtual-terminal"}, Action::Run, true, {}},
      {{"--help"}, Action::ShowHelp, false, {}},
      {{"-h"}, Action::ShowHelp, false, {}},
      {{"--version"}, Action::ShowVersion, false, {}},
      {{"--virtual-terminal", "--version"}, Action::ShowVersion, true, {}},
      {{"--virtual-terminal=scenario.json"}, Action::Run, true, {}},
      // Words that are not the program's are ignored, wherever they stand.
      {{"--virtual"}, Action::Run, false, {"--virtual"}},
      {{"file.csv", "--virtual-terminal"}, Action::Run, true, {"file.csv"}},
      {{"-session", "1234abcd", "--virtual-terminal"}, Action::Run, true, {"-session", "1234abcd"}},
      {{"--frobnicate", "--help"}, Action::ShowHelp, false, {"--frobnicate"}},
  };
  for (const Case& c : cases) {
    const StartOptions options = Parse(c.arguments);
    const std::string shown = c.arguments.empty() ? "" : std::string(c.arguments.front());
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.virtualTerminal, c.virtualTerminal) << shown;
    if (c.action == Action::Run) {
      EXPECT_EQ(options.ignored, c.ignored) << shown;
    }
  }
}

TEST(CommandLine, TakesTheLanguageAndIgnoresAWordThatIsNone) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<Language> language;
    std::vector<std::string> ignored;
  } cases[] = {
      {{}, std::nullopt, {}},
      {{"--lang", "en"}, Language::English, {}},
      {{"--lang=ja", "--virtual-terminal"}, Language::Japanese, {}},
      {{"--lang", "ja", "--lang=en"}, Language::English, {}},  // the last one counts
      {{"--lang", "fr"}, std::nullopt, {"--lang", "fr"}},
      {{"--lang=EN"}, std::nullopt, {"--lang=EN"}},
      {{"--lang"}, std::nullopt, {"--lang"}},
  };
  for (const Case& c : cases) {
    const StartOptions options = Parse(c.arguments);
    const std::string shown = c.arguments.empty() ? "" : std::string(c.arguments.back());
    EXPECT_EQ(options.language, c.language) << shown;
    EXPECT_EQ(options.ignored, c.ignored) << shown;
  }
}

// --help and the ignored-words line are in the language chosen.
TEST(CommandLine, TextsInBothLanguages) {
  SetCurrentLanguage(Language::English);
  EXPECT_EQ(IgnoredArgumentsLine(std::vector<std::string>{"-x"}), "dazozeda: ignored unknown arguments: -x\n");
  EXPECT_EQ(UsageText().rfind("Usage: dazozeda [--virtual-terminal[=SCENARIO]] [--lang ja|en]\n", 0), 0u);
  SetCurrentLanguage(Language::Japanese);
  EXPECT_EQ(UsageText().rfind("使い方: dazozeda", 0), 0u);
  EXPECT_NE(UsageText().find("--lang ja|en"), std::string::npos);
}

TEST(CommandLine, TakesTheScenarioFileAfterEquals) {
  EXPECT_EQ(Parse({"--virtual-terminal=dir/s.json"}).scenarioFile, "dir/s.json");
  EXPECT_EQ(Parse({"--virtual-terminal"}).scenarioFile, "");
}

TEST(CommandLine, IgnoredWordsAreNamedOnOneLine) {
  EXPECT_EQ(IgnoredArgumentsLine(std::vector<std::string>{}), "");
  EXPECT_EQ(IgnoredArgumentsLine(std::vector<std::string>{"--verbose"}),
            "dazozeda: 不明な引数を無視しました: --verbose\n");
  EXPECT_EQ(IgnoredArgumentsLine(std::vector<std::string>{"a", "-b", "c d"}),
            "dazozeda: 不明な引数を無視しました: a -b c d\n");
}

TEST(CommandLine, VersionAndUsageTexts) {
  const std::string version = VersionText();
  EXPECT_EQ(version.substr(0, version.find('\n')), "Dazozeda 1.0.0.6");
  EXPECT_NE(version.find("\nCopyright (C) 2026 Dazozeda developers\n"), std::string::npos);
  EXPECT_NE(version.find("License GPL-3.0-or-later"), std::string::npos);
  EXPECT_EQ(version.back(), '\n');
  const std::string usage = UsageText();
  for (const char* option : {"--virtual-terminal", "--help", "--version", "-style"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace dz
