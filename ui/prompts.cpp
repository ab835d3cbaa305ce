#include "ui/prompts.h"

namespace dz::ui {

MessageBoxRequest MessageBoxRequest::From(const Message& message) {
  return {FromUtf8(message.text), FromUtf8(message.caption), message.icon, PromptButtons::Ok};
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace dz::ui
