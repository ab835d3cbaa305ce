/*
 * Runs a page that sets the terminal's clock from the PC's time or from six typed fields. The
 * constructor builds the controls, connects them and then fills the fields with the time of
 * opening. Pressing the button gathers the texts, has them checked, and either shows the error or
 * passes the checked time to a command on a connection.
 */
#include "windows/clock_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "res/dialog_132_clock_page.h"
#include "settings/clock_checks.h"
#include "windows/page_command.h"

namespace dz {

namespace cp = res::clock_page;

ClockPage::ClockPage(const ui::WindowContext& context, SystemTime (*now)(), QWidget* parent)
    : QWidget(parent), context_(context), now_(now), form_(ui::BuildDialog(*this, res::kClockPageTemplate)) {
  currentTime_ = form_.ControlAs<QCheckBox>(cp::kCurrentTime);
  // The order, year to second, is shared with the values in OnInitDialog and the texts in
  // OnSetClock; a change here must be made in both.
  const int ids[] = {cp::kYear, cp::kMonth, cp::kDay, cp::kHour, cp::kMinute, cp::kSecond};
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i] = form_.ControlAs<QLineEdit>(ids[i]);
  connect(currentTime_, &QCheckBox::clicked, this, &ClockPage::OnCurrentTime);
  connect(form_.ControlAs<QPushButton>(cp::kSetClock), &QPushButton::clicked, this,
          &ClockPage::OnSetClock);
  OnInitDialog();
}

void ClockPage::OnInitDialog() {
  currentTime_->setChecked(true);
  const SystemTime opened = now_();
  // Signed decimal numbers without leading zeros; the year less 2000.
  const int values[] = {opened.year - 2000, opened.month, opened.day,
                        opened.hour,        opened.minute, opened.second};
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->setText(QString::number(values[i]));
  // Checking the box from code emits no clicked signal, so the fields are disabled by calling the
  // handler directly.
  OnCurrentTime();
}

void ClockPage::OnCurrentTime() {
  // The fields keep their texts either way.
  const bool typed = !currentTime_->isChecked();
  for (QLineEdit* field : fields_) field->setEnabled(typed);
}

void ClockPage::OnSetClock() {
  std::array<std::string, 6> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = fields_[i]->text().toUtf8().toStdString();
  const ClockTexts typed{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
  // With the box checked the PC's time is read here, before the connection
  // is opened.
  const ClockCheck check = CheckClockSettings(currentTime_->isChecked(), typed, now_);
  if (check.error != nullptr) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(*check.error));
    return;
  }
  const SystemTime time = check.time;
  // The command captures its own copy of the time, so it does not depend on this function's
  // locals.
  RunPageCommand(*this, context_, [time](TerminalConnection& connection) { return connection.SetClock(time); });
}

}  // namespace dz
