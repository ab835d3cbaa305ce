/*
 * Answers each prompt from the front of a queue and records the request with its answer. With the
 * queue empty it counts the call in unscripted_ and answers No, Ok or, for a save dialog,
 * cancelled.
 */
#include "ui/scripted_prompts.h"

namespace dz::ui {

// The hooks onMessage and onSaveDialog stay set.
void ScriptedPrompts::Clear() {
  answers_.clear();
  savePaths_.clear();
  messages_.clear();
  saveDialogs_.clear();
  unscripted_ = 0;
}

PromptAnswer ScriptedPrompts::ShowMessage(QWidget* owner, const MessageBoxRequest& request) {
  RecordedMessage box{request.text, request.caption, request.icon, request.buttons, request.noIsDefault, owner,
                      owner ? QString::fromLatin1(owner->metaObject()->className()) : QString(),
                      owner && owner->isVisible()};
  if (!answers_.empty()) {
    box.answer = answers_.front();
    answers_.pop_front();
  } else {
    ++unscripted_;
    box.answer = request.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
  }
  // Called before the box is recorded, so the hook does not find it in messages_ yet.
  if (onMessage) onMessage(box);
  messages_.push_back(box);
  return box.answer;
}

std::optional<QString> ScriptedPrompts::AskSaveFileName(QWidget* owner,
                                                        const SaveFileRequest& request) {
  RecordedSaveDialog dialog{request, owner, std::nullopt};
  if (!savePaths_.empty()) {
    dialog.answer = savePaths_.front();
    savePaths_.pop_front();
  } else {
    ++unscripted_;
  }
  if (onSaveDialog) onSaveDialog(dialog);
  saveDialogs_.push_back(dialog);
  return dialog.answer;
}

}  // namespace dz::ui
