// Every text a person sees, in Japanese and English, in one table.
//
// The Japanese text is the program's own and the key: the code writes it as
// it is shown (templates, menus, messages, the windows' own texts, the
// command-line tool's messages), and `Tr` gives the English form beside it
// when the program speaks English. Texts with printf or Qt placeholders
// ("%d件取得しました。", "%1件") keep them, in the same order, in English.
// ASCII texts ("START", "Tension(N)", the CSV headers) are the same in both
// languages and are not in the table. `scripts/check-texts` fails on any
// Japanese text in the sources that has no English form here.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/language.h"
#include "text/messages.h"

namespace dz {

struct TextPair {
  std::string_view japanese;
  std::string_view english;
};

// The table's entries: the windows' and the messages' texts, then the
// command-line tool's own.
std::span<const TextPair> WindowTexts();
std::span<const TextPair> CommandLineTexts();

// The English form of a Japanese text; empty when the table has none.
std::string_view EnglishFor(std::string_view japanese);

// The text in `language`: the Japanese text itself, or its English form
// (the Japanese text when the table lacks it, so that nothing goes blank).
std::string_view Translated(std::string_view japanese, Language language);
inline std::string_view Tr(std::string_view japanese) { return Translated(japanese, CurrentLanguage()); }
inline Message Tr(const Message& message) { return {Tr(message.text), Tr(message.caption), message.icon}; }

// `format` (a text already translated) with each "%s" or "%d" replaced in
// turn by the next value; a value is never read as a format itself.
std::string Filled(std::string_view format, std::initializer_list<std::string_view> values);

}  // namespace dz
