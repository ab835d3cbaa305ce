#include "cli/cli_context.h"

#include "text/catalogue.h"

namespace dz::cli {

void CliContext::Report(const Message& message) const { Report(Tr(message.text)); }

void CliContext::Report(std::string_view text) const {
  // Message texts break lines with CR LF for message boxes; a terminal wants LF.
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line.push_back(text[i]);
  }
  *err << line << '\n';
}

}  // namespace dz::cli
