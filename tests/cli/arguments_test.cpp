/*
 * Checks how command words are split into options and positional words against a table of option
 * specs. The ValueKind of an option decides whether the next word belongs to it, so the same word
 * can be a value after one option and positional after another. A parse gives either arguments or
 * an error text, so each test checks arguments before reading from it.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace dz::cli {
namespace {

const std::vector<OptionSpec> kLive = {{"upper", ValueKind::Required}, {"lower", ValueKind::Required},
                                       {"force", ValueKind::None}, {"virtual-terminal", ValueKind::Optional}};

TEST(Arguments, ValuesComeAfterEqualsOrAsTheNextWord) {
  // A required value is taken even when it starts with a dash; otherwise -1 would be read as an
  // option.
  const auto out = ParseArguments({"--upper", "-1", "--lower=-0.5", "--force", "x"}, kLive);
  ASSERT_TRUE(out.arguments) << out.error;
  EXPECT_EQ(out.arguments->Value("upper"), "-1");
  EXPECT_EQ(out.arguments->Value("lower"), "-0.5");
  EXPECT_TRUE(out.arguments->Has("force"));
  EXPECT_EQ(out.arguments->positional, std::vector<std::string>{"x"});
}

TEST(Arguments, AfterDoubleDashEverythingIsPositional) {
  const auto out = ParseArguments({"24", "--", "-1", "--force", "0"}, kLive);
  ASSERT_TRUE(out.arguments);
  EXPECT_FALSE(out.arguments->Has("force"));
  EXPECT_EQ(out.arguments->positional, (std::vector<std::string>{"24", "-1", "--force", "0"}));
}

TEST(Arguments, OptionalValueOnlyAfterEquals) {
  // With true as the third argument, options end at the first positional word, so in the second
  // call --upper and 1 stay unread after live.
  auto out = ParseArguments({"--virtual-terminal", "download"}, kLive, true);
  ASSERT_TRUE(out.arguments);
  EXPECT_EQ(out.arguments->Value("virtual-terminal"), "");
  EXPECT_EQ(out.arguments->positional, std::vector<std::string>{"download"});
  out = ParseArguments({"--virtual-terminal=s.json", "live", "--upper", "1"}, kLive, true);
  ASSERT_TRUE(out.arguments);
  EXPECT_EQ(out.arguments->Value("virtual-terminal"), "s.json");
  EXPECT_EQ(out.arguments->positional, (std::vector<std::string>{"live", "--upper", "1"}));
}

TEST(Arguments, UsageErrors) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--colour"}, {"--upper"}, {"--force=yes"}, {"--lower", "1", "--upper"}}) {
    const auto out = ParseArguments(words, kLive);
    EXPECT_FALSE(out.arguments) << words.front();
    EXPECT_FALSE(out.error.empty());
  }
}

}  // namespace
}  // namespace dz::cli
