// The options window's clock page ("時計関連"): sets the terminal's clock
// with "時刻設定", to the PC's time at the press while "現在時刻" is
// checked, otherwise to the date and time typed into the six fields.
//
// The fields are filled once, from the time at which the window opened;
// they keep that time (or what was typed) when the box is unchecked.
#pragma once

#include <QWidget>
#include <array>

#include "link/system_time.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QCheckBox;
class QLineEdit;

namespace dz {

class ClockPage final : public QWidget {
  Q_OBJECT
 public:
  // `now` gives the PC's local time (tests pass a clock of their own).
  explicit ClockPage(const ui::WindowContext& context, SystemTime (*now)() = LocalNow,
                          QWidget* parent = nullptr);

  const ui::DialogForm& form() const { return form_; }

 private:
  void OnInitDialog();
  void OnCurrentTime();  // check box 1012 "現在時刻" clicked
  void OnSetClock();     // button 1000 "時刻設定"

  ui::WindowContext context_;
  SystemTime (*now_)();
  ui::DialogForm form_;
  QCheckBox* currentTime_ = nullptr;
  std::array<QLineEdit*, 6> fields_{};  // year minus 2000, month, day, hour, minute, second
};

}  // namespace dz
