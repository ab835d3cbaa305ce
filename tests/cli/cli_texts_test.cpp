// The tool's texts: values put into translated texts, --lang found among
// the global options, and the usage lines in each language.
#include "cli/cli_texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/exit_status.h"

namespace dz::cli {
namespace {

TEST(Filled, EachValueInTurnAndNeverReadAsAFormat) {
  EXPECT_EQ(Filled("%s には%dから%dまで", {"--sel", "0", "39"}), "--sel には0から39まで");
  EXPECT_EQ(Filled("unknown option --%s", {"%d%s"}), "unknown option --%d%s");
  // Fewer values than places: the rest stay as written; more: left out.
  EXPECT_EQ(Filled("%d of %d", {"3"}), "3 of %d");
  EXPECT_EQ(Filled("no value", {"x"}), "no value");
  EXPECT_EQ(Filled("100%", {"x"}), "100%");
  EXPECT_EQ(Filled("%x %s", {"y"}), "%x y");
}

TEST(LanguageWordAsked, OnlyAmongTheGlobalOptions) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> asked;
  };
  const Case cases[] = {
      {{"--lang", "en", "download"}, "en"},
      {{"--lang=ja", "download"}, "ja"},
      {{"--virtual-terminal", "--lang=en", "--archive=off", "erase"}, "en"},
      {{"--archive", "x.sqlite", "--lang", "en", "erase"}, "en"},
      {{"--lang=en", "--lang=ja"}, "ja"},  // the last, as the parser keeps it
      {{"--lang=de"}, "de"},               // refused later, with the usage
      {{"--lang"}, std::nullopt},          // no value: the parser says so
      {{"download", "--lang", "en"}, std::nullopt},  // a word of the command
      {{"--", "--lang=en"}, std::nullopt},
      {{"--frame-log", "--lang=en", "download"}, std::nullopt},  // the log's file name
      {{"--archive", "--lang", "en"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const auto& word : c.words) words += word + ' ';
    EXPECT_EQ(LanguageWordAsked(c.words), c.asked) << words;
  }
}

TEST(UsageText, TheSyntaxAsItIsTheWordsTranslated) {
  const std::string japanese = UsageText();
  SetCurrentLanguage(Language::English);
  const std::string english = UsageText();
  const std::string help = HelpText();
  SetCurrentLanguage(Language::Japanese);
  EXPECT_EQ(japanese.rfind("使い方: dazozeda-cli [--lang ja|en]", 0), 0u) << japanese;
  EXPECT_EQ(english.rfind("usage: dazozeda-cli [--lang ja|en]", 0), 0u) << english;
  // The second line lines up under the first's options: "使い方:" takes 7 columns.
  EXPECT_NE(japanese.find("\n                     [--archive="), std::string::npos) << japanese;
  EXPECT_NE(english.find("\n                    [--archive="), std::string::npos) << english;
  // From the commands on, the usage is the same bytes in both languages.
  EXPECT_EQ(japanese.substr(japanese.find("  download")), english.substr(english.find("  download")));
  EXPECT_EQ(help.rfind(english, 0), 0u);
  EXPECT_NE(help.find("\ncommands:\n  download"), std::string::npos) << help;
  EXPECT_EQ(help.find("コマンド"), std::string::npos) << help;
}

TEST(RunCli, LangChoosesTheLanguageOfEverythingItSays) {
  const std::atomic<bool> interrupted{false};
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--lang", "en", "no-such-command"}, out, err, interrupted), kExitUsage);
  EXPECT_EQ(err.str().rfind("dazozeda-cli: unknown command no-such-command\nusage:", 0), 0u) << err.str();
  std::ostringstream out2, err2;
  EXPECT_EQ(RunCli({"--lang=ja", "no-such-command"}, out2, err2, interrupted), kExitUsage);
  EXPECT_EQ(err2.str().rfind("dazozeda-cli: 不明なコマンドです: no-such-command\n使い方:", 0), 0u) << err2.str();
  EXPECT_EQ(CurrentLanguage(), Language::Japanese);
}

}  // namespace
}  // namespace dz::cli
