// The prompts as the user sees them: QMessageBox and QFileDialog.
#pragma once

#include "ui/prompts.h"

namespace dz::ui {

class QtPrompts final : public Prompts {
 public:
  PromptAnswer ShowMessage(QWidget* owner, const MessageBoxRequest& request) override;
  std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request) override;
};

}  // namespace dz::ui
