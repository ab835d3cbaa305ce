// The options window's judgement page ("判定設定"): the judgement basis,
// the upper and lower limit and the SelNo., sent with "判定データ配信".
//
// The limits are checked before anything is sent (CheckJudgeSettings);
// what goes to the terminal is the typed text itself.
#pragma once

#include <QWidget>

#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace dz {

class JudgementPage final : public QWidget {
  Q_OBJECT
 public:
  explicit JudgementPage(const ui::WindowContext& context, QWidget* parent = nullptr);

  const ui::DialogForm& form() const { return form_; }

 private:
  void OnInitDialog();
  void OnSend();  // button 1000 "判定データ配信"

  ui::WindowContext context_;
  ui::DialogForm form_;
  QButtonGroup* mode_ = nullptr;
  QLineEdit* upperLimit_ = nullptr;
  QLineEdit* lowerLimit_ = nullptr;
  QComboBox* selNo_ = nullptr;
};

}  // namespace dz
