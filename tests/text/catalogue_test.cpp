// The table of texts: what Tr gives in each language, and that every
// English form carries the same values as its Japanese text.
#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dz {
namespace {

// Sets the program's language for one test and puts Japanese back.
class InLanguage {
 public:
  explicit InLanguage(Language language) { SetCurrentLanguage(language); }
  ~InLanguage() { SetCurrentLanguage(Language::Japanese); }
};

TEST(Tr, TheJapaneseTextItselfOrItsEnglishForm) {
  {
    const InLanguage english(Language::English);
    EXPECT_EQ(Tr("デバイスとの接続に失敗しました"), "Could not connect to the device");
    EXPECT_EQ(Tr("使い方:"), "usage:");
    EXPECT_EQ(Tr("%d件取得しました。"), "%d records downloaded.");
    // Nothing goes blank: a text outside the table, ASCII or empty, stays.
    EXPECT_EQ(Tr("表にない文"), "表にない文");
    EXPECT_EQ(Tr("START"), "START");
    EXPECT_EQ(Tr(""), "");
  }
  EXPECT_EQ(Tr("デバイスとの接続に失敗しました"), "デバイスとの接続に失敗しました");
  EXPECT_EQ(Tr("使い方:"), "使い方:");
}

TEST(Tr, AMessageKeepsItsIconAndTranslatesTextAndCaption) {
  const Message japanese = Tr(messages::kConnectFailed);
  EXPECT_EQ(japanese.text, messages::kConnectFailed.text);
  EXPECT_EQ(japanese.caption, messages::kConnectFailed.caption);
  const InLanguage english(Language::English);
  const Message translated = Tr(messages::kConnectFailed);
  EXPECT_EQ(translated.text, "Could not connect to the device");
  EXPECT_EQ(translated.caption, EnglishFor("USB通信"));
  EXPECT_FALSE(translated.caption.empty());
  EXPECT_EQ(translated.icon, messages::kConnectFailed.icon);
  EXPECT_EQ(Tr(messages::kCsvCannotCreate).caption, "");  // no caption: the application's name
}

TEST(EnglishFor, EmptyForATextOutsideTheTable) {
  EXPECT_EQ(EnglishFor("蓄積データがありません。"), "There are no records.");
  EXPECT_EQ(EnglishFor("表にない文"), "");
  EXPECT_EQ(EnglishFor(""), "");
  EXPECT_EQ(Translated("表にない文", Language::English), "表にない文");
  EXPECT_EQ(Translated("蓄積データがありません。", Language::Japanese), "蓄積データがありません。");
}

// The printf placeholders (%d, %s) in order, and the Qt ones (%1 to %9)
// in any order: a value must not change its place or go missing.
struct Placeholders {
  std::vector<std::string> printf;
  std::multiset<std::string> qt;
  bool operator==(const Placeholders&) const = default;
};

Placeholders PlaceholdersOf(std::string_view text) {
  Placeholders found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char next = text[i + 1];
    if (next == 'd' || next == 's') found.printf.emplace_back(text.substr(i, 2));
    if (next >= '1' && next <= '9') found.qt.emplace(text.substr(i, 2));
    ++i;
  }
  return found;
}

TEST(EnglishTexts, EveryEnglishFormCarriesTheSameValues) {
  for (const auto part : {WindowTexts(), CommandLineTexts()}) {
    for (const TextPair& pair : part) {
      EXPECT_TRUE(PlaceholdersOf(pair.japanese) == PlaceholdersOf(pair.english))
          << '"' << pair.japanese << "\" -> \"" << pair.english << '"';
    }
  }
}

}  // namespace
}  // namespace dz
