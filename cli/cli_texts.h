// dazozeda-cli's texts in the language it speaks. The code writes each
// text in Japanese, as it is shown; `Tr` (text/catalogue.h) gives its
// English form. Texts with values keep "%s" or "%d" where each value goes,
// in the same order in both languages, and `Filled` (text/catalogue.h)
// puts the values in after the text has been translated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/catalogue.h"
#include "text/language.h"

namespace dz::cli {

// The language asked for with the global option --lang (its value, as
// written), looked for among the words before the command's name; nothing
// when it is not given.
std::optional<std::string> LanguageWordAsked(const std::vector<std::string>& words);

// The usage lines: the option syntax as it is, the words around it in the
// current language. `Help` adds what each command does (--help).
std::string UsageText();
std::string HelpText();

}  // namespace dz::cli
