/*
 * Sorts words from left to right into options, checked against the caller's specs, and positional
 * words. The first bad word ends the scan, and only its error text is returned. In stopping mode
 * the scan also ends at the first positional word, which leaves the rest for a second parse.
 */
#include "cli/arguments.h"

#include "cli/cli_texts.h"

namespace dz::cli {

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
  const auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

ParseOutcome ParseArguments(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                            bool stopAtFirstPositional) {
  ParsedArguments parsed;
  bool onlyPositional = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // "-" and "-1" count as positional, being no "--" words; a bare "--" is too short to be an
    // option and is handled next.
    const bool isOption = !onlyPositional && word.size() > 2 && word.compare(0, 2, "--") == 0;
    if (!onlyPositional && word == "--") {
      if (stopAtFirstPositional) {  // the command decides what "--" means to it
        parsed.positional.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
        break;
      }
      onlyPositional = true;
      continue;
    }
    if (!isOption) {
      if (stopAtFirstPositional) {
        parsed.positional.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
        break;
      }
      parsed.positional.push_back(word);
      continue;
    }
    const std::string_view body = std::string_view(word).substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : specs) {
      if (s.name == name) option = &s;
    }
    if (!option) return {std::nullopt, Filled(Tr("不明なオプションです: --%s"), {name})};
    std::string value;
    if (equals != std::string_view::npos) {
      if (option->value == ValueKind::None) return {std::nullopt, Filled(Tr("--%s には値を指定できません"), {name})};
      value = std::string(body.substr(equals + 1));
    } else if (option->value == ValueKind::Required) {
      // The next word is taken whatever it looks like: "--upper --lower" gives upper the value
      // "--lower", and ++i keeps that word from being parsed again.
      if (i + 1 >= words.size()) return {std::nullopt, Filled(Tr("--%s には値が必要です"), {name})};
      value = words[++i];
    }
    // A repeated option keeps its last value; one given without a value is stored as "".
    parsed.options.insert_or_assign(std::string(name), std::move(value));
  }
  return {std::move(parsed), {}};
}

}  // namespace dz::cli
