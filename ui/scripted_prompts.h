// A fake of the prompts for tests: records every message box and save
// dialog, and answers them from a script instead of waiting for a user.
//
//   ui::ScriptedPrompts prompts;
//   prompts.QueueAnswer(ui::PromptAnswer::No);           // the next Yes/No box
//   prompts.QueueSavePath(QStringLiteral("/tmp/a.csv"));  // the next save dialog
//   prompts.onMessage = [&](const auto& box) { /* look at the windows now */ };
//
// A box the script has no answer for is answered OK, or No for Yes/No (the
// answer that changes nothing), and counted in unscripted().
#pragma once

#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

#include "ui/prompts.h"

namespace dz::ui {

struct RecordedMessage {
  QString text;
  QString caption;
  MessageIcon icon = MessageIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  bool noIsDefault = false;
  QPointer<QWidget> owner;
  QString ownerClass;     // the owner's class name, "" for none
  bool ownerVisible = false;
  PromptAnswer answer = PromptAnswer::Ok;
};

struct RecordedSaveDialog {
  SaveFileRequest request;
  QPointer<QWidget> owner;
  std::optional<QString> answer;
};

class ScriptedPrompts final : public Prompts {
 public:
  void QueueAnswer(PromptAnswer answer) { answers_.push_back(answer); }
  void QueueSavePath(std::optional<QString> path) { savePaths_.push_back(std::move(path)); }

  // Called while the box is "up", before it is answered: a test looks at
  // the windows as the user would see them behind the box.
  std::function<void(const RecordedMessage&)> onMessage;
  std::function<void(const RecordedSaveDialog&)> onSaveDialog;

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  const std::vector<RecordedSaveDialog>& saveDialogs() const { return saveDialogs_; }
  int unscripted() const { return unscripted_; }
  void Clear();

  PromptAnswer ShowMessage(QWidget* owner, const MessageBoxRequest& request) override;
  std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request) override;

 private:
  std::deque<PromptAnswer> answers_;
  std::deque<std::optional<QString>> savePaths_;
  std::vector<RecordedMessage> messages_;
  std::vector<RecordedSaveDialog> saveDialogs_;
  int unscripted_ = 0;
};

}  // namespace dz::ui
