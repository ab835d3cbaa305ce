// Which language a locale name, the locale variables and --lang's word mean.
#include "text/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace dz {
namespace {

// The language code counts as a whole, up to its separator: "ja-JP" is Japanese, "jam" is not. C,
// POSIX and an empty name state no language and give Japanese; the other names in the table give
// English.
TEST(LanguageFromLocaleName, JapaneseForJapaneseAndForNoLanguage) {
  struct Case {
    const char* name;
    Language language;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", Language::Japanese},
      {"ja_JP.eucJP", Language::Japanese},
      {"ja_JP", Language::Japanese},
      {"ja", Language::Japanese},
      {"ja-JP", Language::Japanese},  // a BCP 47 tag, as a desktop gives it
      {"ja_JP.UTF-8@cjknarrow", Language::Japanese},
      {"C", Language::Japanese},
      {"C.UTF-8", Language::Japanese},
      {"C.utf8", Language::Japanese},
      {"POSIX", Language::Japanese},
      {"", Language::Japanese},
      {"en_US.UTF-8", Language::English},
      {"en_GB.UTF-8", Language::English},
      {"en", Language::English},
      {"en-GB", Language::English},
      {"de_DE", Language::English},
      {"zh_CN.UTF-8", Language::English},
      {"jam", Language::English},  // Jamaican Creole, not Japanese
      {"jv_ID", Language::English},
      {"Japanese_Japan.932", Language::English},  // not a locale name this program reads
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFromLocaleName(c.name), c.language) << '"' << c.name << '"';
  }
}

// The word must match exactly, with no other case, blank or region. A locale name falls back to
// some language, but an unknown word gives nullopt: "de" is refused here, while "de_DE" means
// English above.
TEST(LanguageFromWord, OnlyJaAndEn) {
  EXPECT_EQ(LanguageFromWord("ja"), Language::Japanese);
  EXPECT_EQ(LanguageFromWord("en"), Language::English);
  for (const char* word : {"", "JA", "EN", "jp", "japanese", "en_US", "ja ", "de"}) {
    EXPECT_EQ(LanguageFromWord(word), std::nullopt) << '"' << word << '"';
  }
  EXPECT_EQ(LanguageWord(Language::Japanese), "ja");
  EXPECT_EQ(LanguageWord(Language::English), "en");
}

// Sets (or with nullptr unsets) a variable of this process.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  // An empty value removes the variable on Windows, so there the rows with "" test the same state
  // as those with nullptr.
  _putenv_s(name, value ? value : "");
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

TEST(LanguageFromEnvironment, TheFirstOfLcAllLcMessagesLangThatIsSetAndNotEmpty) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  };
  // An empty variable is passed over, but "C" is not: with LC_ALL at "C" and LANG at "en_US.UTF-8"
  // the answer is Japanese, since LC_ALL has already decided.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::Japanese},
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
      {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
      {nullptr, nullptr, "C", Language::Japanese},
      {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
      {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Japanese},
      {"C", nullptr, "en_US.UTF-8", Language::Japanese},
      {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", Language::English},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
      {"", "", "en_US.UTF-8", Language::English},
      {"", "en_GB.UTF-8", "", Language::English},
      {"", "", "", Language::Japanese},
  };
  for (const Case& c : cases) {
    // All three are set for each row, nullptr included, so that no value from the row before or
    // from the caller's environment can decide the result.
    SetVariable("LC_ALL", c.lcAll);
    SetVariable("LC_MESSAGES", c.lcMessages);
    SetVariable("LANG", c.lang);
    EXPECT_EQ(LanguageFromEnvironment(), c.language)
        << (c.lcAll ? c.lcAll : "-") << ' ' << (c.lcMessages ? c.lcMessages : "-") << ' ' << (c.lang ? c.lang : "-");
  }
  // Later tests in this process find the three unset, whatever they held at the start.
  SetVariable("LC_ALL", nullptr);
  SetVariable("LC_MESSAGES", nullptr);
  SetVariable("LANG", nullptr);
}

}  // namespace
}  // namespace dz
