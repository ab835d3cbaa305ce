/*
 * Turns the page's limit fields, judgement buttons and SelNo. list into one command for the
 * terminal. The constructor builds the controls and sets their starting values. After that OnSend
 * does the work: it reads the controls, has CheckJudgeSettings accept or refuse them, and passes
 * the accepted values to RunPageCommand.
 */
#include "windows/judgement_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "res/dialog_131_judgement_page.h"
#include "settings/judge_checks.h"
#include "windows/page_command.h"

namespace dz {

namespace jp = res::judgement_page;

JudgementPage::JudgementPage(const ui::WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), form_(ui::BuildDialog(*this, res::kJudgementPageTemplate)) {
  mode_ = form_.RadioGroup(jp::kNoJudgement);
  upperLimit_ = form_.ControlAs<QLineEdit>(jp::kUpperLimit);
  lowerLimit_ = form_.ControlAs<QLineEdit>(jp::kLowerLimit);
  selNo_ = form_.ControlAs<QComboBox>(jp::kSelNo);
  connect(form_.ControlAs<QPushButton>(jp::kSend), &QPushButton::clicked, this, &JudgementPage::OnSend);
  OnInitDialog();
}

void JudgementPage::OnInitDialog() {
  // Appended in order, so item i shows the number i.
  for (int i = 0; i < kSelectionItems; ++i) selNo_->addItem(QString::number(i));
  selNo_->setCurrentIndex(0);
  // One button has to be checked from the start: with none, checkedId gives -1 and OnSend would
  // compute a mode outside 0 to 2.
  mode_->button(jp::kNoJudgement)->setChecked(true);  // the limits start empty
}

void JudgementPage::OnSend() {
  // The group's buttons 1003, 1004 and 1005 give the modes 0, 1 and 2.
  const auto mode = static_cast<JudgeMode>(mode_->checkedId() - jp::kNoJudgement);
  const JudgeCheck check = CheckJudgeSettings(mode, upperLimit_->text().toUtf8().toStdString(),
                                              lowerLimit_->text().toUtf8().toStdString(),
                                              selNo_->currentIndex());
  if (check.error != nullptr) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(*check.error));
    return;
  }
  // The lambda holds its own copy of the command. Mind the order: SendJudgeSettings takes the
  // lower limit first, CheckJudgeSettings the upper.
  const JudgeCommand command = check.command;
  RunPageCommand(*this, context_, [command](TerminalConnection& connection) {
    return connection.SendJudgeSettings(command.lower, command.upper, command.mode, command.selection);
  });
}

}  // namespace dz
