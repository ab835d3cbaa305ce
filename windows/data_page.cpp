#include "windows/data_page.h"

#include <QComboBox>
#include <QPushButton>

#include "res/dialog_133_data_page.h"
#include "settings/terminal_number.h"
#include "windows/page_command.h"

namespace dz {

namespace dp = res::data_page;

DataPage::DataPage(const ui::WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), form_(ui::BuildDialog(*this, res::kDataPageTemplate)) {
  terminalNumber_ = form_.ControlAs<QComboBox>(dp::kTerminalNumber);
  // The list stays "0" to "255": Enter in the field adds no item, and the
  // field shows what was typed, not a completion of it.
  terminalNumber_->setInsertPolicy(QComboBox::NoInsert);
  terminalNumber_->setCompleter(nullptr);
  connect(form_.ControlAs<QPushButton>(dp::kErase), &QPushButton::clicked, this, &DataPage::OnErase);
  connect(form_.ControlAs<QPushButton>(dp::kSetNumber), &QPushButton::clicked, this,
          &DataPage::OnSetNumber);
  OnInitDialog();
}

void DataPage::OnInitDialog() {
  // Appended in order, so item i shows the number i.
  for (int i = 0; i < kTerminalNumberItems; ++i) terminalNumber_->addItem(QString::number(i));
  terminalNumber_->setCurrentIndex(kInitialTerminalNumber);
}

void DataPage::OnErase() {
  // One click or one Enter must not erase every record: only Yes does.
  ui::MessageBoxRequest question = ui::MessageBoxRequest::From(messages::kEraseQuestion);
  question.buttons = ui::PromptButtons::YesNo;
  question.noIsDefault = true;
  if (context_.prompts.ShowMessage(this, question) != ui::PromptAnswer::Yes) return;
  RunPageCommand(*this, context_, [](TerminalConnection& connection) { return connection.EraseRecords(); });
}

void DataPage::OnSetNumber() {
  // Picking an item puts its number in the field, so the field is the choice.
  const TerminalNumberCheck check = CheckTerminalNumber(terminalNumber_->currentText().toUtf8().toStdString());
  if (check.error != nullptr) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(*check.error));
    return;
  }
  terminalNumber_->setCurrentIndex(check.number);
  const std::uint8_t number = check.number;
  RunPageCommand(*this, context_,
                 [number](TerminalConnection& connection) { return connection.SetTerminalNumber(number); });
}

}  // namespace dz
