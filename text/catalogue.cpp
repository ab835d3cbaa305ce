/*
 * Looks up English texts by their Japanese form and fills placeholders. `Translated` goes through
 * `EnglishFor` to a map built on first use, and falls back to the Japanese text when the lookup
 * comes back empty.
 */
#include "text/catalogue.h"

#include <string_view>
#include <unordered_map>

namespace dz {
namespace {

const std::unordered_map<std::string_view, std::string_view>& EnglishByJapanese() {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (auto part : {WindowTexts(), CommandLineTexts()}) {
      // `emplace` keeps the first entry, so a window text wins over a command-line text with the
      // same key.
      for (const TextPair& pair : part) map.emplace(pair.japanese, pair.english);
    }
    return map;
  }();
  return table;
}

}  // namespace

std::string_view EnglishFor(std::string_view japanese) {
  const auto& table = EnglishByJapanese();
  const auto found = table.find(japanese);
  return found == table.end() ? std::string_view{} : found->second;
}

std::string Filled(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Once the values run out, placeholders stay as written: "%d/%d" with only "3" gives "3/%d".
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        value != values.end()) {
      text += *value++;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

std::string_view Translated(std::string_view japanese, Language language) {
  if (language == Language::Japanese || japanese.empty()) return japanese;
  const std::string_view english = EnglishFor(japanese);
  return english.empty() ? japanese : english;
}

}  // namespace dz
