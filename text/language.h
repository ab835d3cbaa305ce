// The language the program speaks: Japanese, its own, or English.
//
// Japanese when the person's language is Japanese or when none is set (the
// C or POSIX locale, nothing in the environment); English otherwise. An
// explicit choice (`--lang ja|en`, the main window's "表示言語") goes
// before the environment. The choice is made once at start-up, before any
// window or message exists, and read everywhere through `CurrentLanguage`.
#pragma once

#include <optional>
#include <string_view>

namespace dz {

enum class Language { Japanese, English };

// "ja" or "en" (as `--lang` and the settings hold it); nothing for any other word.
std::optional<Language> LanguageFromWord(std::string_view word);
std::string_view LanguageWord(Language language);

// A POSIX locale name ("ja_JP.UTF-8", "en_US", "C", "POSIX", "") or a BCP 47
// tag ("ja-JP", "en-GB"): Japanese for ja* and for C, POSIX and empty.
Language LanguageFromLocaleName(std::string_view name);

// The way POSIX finds the messages' language: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; nothing when none is.
std::optional<Language> LanguageFromLocaleVariables();
// The same, Japanese when none is set.
Language LanguageFromEnvironment();

void SetCurrentLanguage(Language language);
Language CurrentLanguage();

}  // namespace dz
