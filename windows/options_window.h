// The options window: a tab control over the judgement, clock and data
// pages, and "閉じる". It sends nothing itself and keeps nothing: each
// opening is a new window whose pages start from their fixed values, and
// what was typed goes with it.
//
// The pages are siblings of the tab control, all placed at (20, 40) with
// the judgement page's size; the current tab's page is the one shown.
#pragma once

#include <QDialog>

#include "link/system_time.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"
#include "windows/judgement_page.h"
#include "windows/clock_page.h"
#include "windows/data_page.h"

namespace dz {

namespace ui {
class TabControl;
}

class OptionsWindow final : public QDialog {
  Q_OBJECT
 public:
  // `now` is the clock page's PC clock.
  explicit OptionsWindow(const ui::WindowContext& context, QWidget* parent = nullptr,
                        SystemTime (*now)() = LocalNow);

  const ui::DialogForm& form() const { return form_; }
  ui::TabControl* tabControl() const { return tabs_; }
  JudgementPage& judgementPage() { return judgementPage_; }
  ClockPage& clockPage() { return clockPage_; }
  DataPage& dataPage() { return dataPage_; }

 private:
  void OnInitDialog();
  void OnSelChangeTabs();  // control 1002: another tab was chosen
  void ShowCurrentPage();

  ui::DialogForm form_;
  ui::TabControl* tabs_ = nullptr;
  JudgementPage judgementPage_;
  ClockPage clockPage_;
  DataPage dataPage_;
};

}  // namespace dz
