// Command-line words into options and positional arguments.
//
// Options are words that start with "--". An option that takes a value
// takes it after "=" or as the next word (so "--upper -1" and "--upper=-1"
// are the same); a flag takes none. After a lone "--" every word is
// positional, so negative numbers reach the checks as typed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dz::cli {

enum class ValueKind {
  None,      // a flag
  Required,  // after "=" or as the next word
  Optional,  // only after "=" ("--virtual-terminal" or "--virtual-terminal=FILE")
};

struct OptionSpec {
  std::string_view name;  // without the leading "--"
  ValueKind value;
};

struct ParsedArguments {
  std::map<std::string, std::string, std::less<>> options;  // flags map to ""
  std::vector<std::string> positional;

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  std::optional<std::string> Value(std::string_view name) const;
};

struct ParseOutcome {
  std::optional<ParsedArguments> arguments;
  std::string error;  // a usage error when arguments is empty
};

// Parses `words`; unknown options are usage errors. When `stopAtFirstPositional`
// is set, the first positional word and everything after it are left in
// `positional` unparsed (the global options end at the command's name).
ParseOutcome ParseArguments(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                            bool stopAtFirstPositional = false);

}  // namespace dz::cli
