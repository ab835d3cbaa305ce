#include "text/catalogue.h"

#include <string_view>
#include <unordered_map>

namespace dz {
namespace {

const std::unordered_map<std::string_view, std::string_view>& EnglishByJapanese() {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (auto part : {WindowTexts(), CommandLineTexts()}) {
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

std::string_view Translated(std::string_view japanese, Language language) {
  if (language == Language::Japanese || japanese.empty()) return japanese;
  const std::string_view english = EnglishFor(japanese);
  return english.empty() ? japanese : english;
}

}  // namespace dz
