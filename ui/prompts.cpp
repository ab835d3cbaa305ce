/*
 * Converts UTF-8 texts to Qt strings in the program's language and builds OK-only message
 * requests.
 */
#include "ui/prompts.h"

#include "text/catalogue.h"

namespace dz::ui {

MessageBoxRequest MessageBoxRequest::From(const Message& message) {
  return {Tr(message.text), Tr(message.caption), message.icon, PromptButtons::Ok};
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Without dz:: this would call itself.
QString Tr(std::string_view japanese) { return FromUtf8(dz::Tr(japanese)); }

}  // namespace dz::ui
