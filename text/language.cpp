/*
 * Maps words, locale names and environment variables to one of two languages, and holds the
 * language in use for the whole process. The lookups only return their answer; SetCurrentLanguage
 * alone changes the held value, so a caller has to pass the result on to it. Until that happens
 * CurrentLanguage answers Japanese.
 */
#include "text/language.h"

#include <atomic>
#include <cstdlib>

namespace dz {
namespace {

std::atomic<Language> current{Language::Japanese};

}  // namespace

// The match is exact and case-sensitive: "JA" and "ja_JP" both give nothing.
std::optional<Language> LanguageFromWord(std::string_view word) {
  if (word == "ja") return Language::Japanese;
  if (word == "en") return Language::English;
  return std::nullopt;
}

std::string_view LanguageWord(Language language) { return language == Language::English ? "en" : "ja"; }

Language LanguageFromLocaleName(std::string_view name) {
  // "C.UTF-8" and "POSIX" name no language; neither does an empty value.
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  // Tested after the encoding and modifier are cut off, so "C.UTF-8" arrives here as "C".
  if (base.empty() || base == "C" || base == "POSIX") return Language::Japanese;
  // Takes both separators, the POSIX underscore and the BCP 47 hyphen: "ja_JP" and "ja-JP" both
  // leave "ja". Without a separator the whole base is kept.
  const std::string_view language = base.substr(0, base.find_first_of("_-"));
  return language == "ja" ? Language::Japanese : Language::English;
}

std::optional<Language> LanguageFromLocaleVariables() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty is passed over. The first one with content decides alone,
    // even when it names no language: LC_ALL=C with LANG=en_US gives Japanese.
    if (value && *value) return LanguageFromLocaleName(value);
  }
  return std::nullopt;
}

Language LanguageFromEnvironment() { return LanguageFromLocaleVariables().value_or(Language::Japanese); }

// Relaxed order is enough because the value stands alone: no other data is published through it.
void SetCurrentLanguage(Language language) { current.store(language, std::memory_order_relaxed); }

Language CurrentLanguage() { return current.load(std::memory_order_relaxed); }

}  // namespace dz
