#include "windows/options_window.h"

#include <QPushButton>
#include <QTabBar>
#include <array>

#include "res/dialog_130_options_window.h"
#include "ui/tab_control.h"

namespace dz {

namespace ow = res::options_window;

namespace {
// Where every page sits in the window, in pixels: inside the tab control's
// pane, below the tab titles.
constexpr QPoint kPageOrigin{20, 40};
}  // namespace

OptionsWindow::OptionsWindow(const ui::WindowContext& context, QWidget* parent, SystemTime (*now)())
    : QDialog(parent),
      form_(ui::BuildDialog(*this, res::kOptionsWindowTemplate)),
      tabs_(form_.ControlAs<ui::TabControl>(ow::kTabs)),
      judgementPage_(context, this),
      clockPage_(context, now, this),
      dataPage_(context, this) {
  // "閉じる" is the dialog's OK; Escape and the close box are its cancel.
  // Either ends the window and nothing is checked or sent on the way.
  connect(form_.ControlAs<QPushButton>(ow::kClose), &QPushButton::clicked, this, &QDialog::accept);
  connect(tabs_->tabBar(), &QTabBar::currentChanged, this, &OptionsWindow::OnSelChangeTabs);
  OnInitDialog();
}

void OptionsWindow::OnInitDialog() {
  const std::array<QWidget*, 3> pages{&judgementPage_, &clockPage_, &dataPage_};
  // Every page gets the judgement page's size, whatever the size of its own
  // template.
  const QRect place(kPageOrigin, judgementPage_.size());
  for (QWidget* page : pages) {
    page->setGeometry(place);
    page->hide();
  }
  QTabBar* bar = tabs_->tabBar();
  // The tab control is no tab stop: its titles take the focus by a click only.
  bar->setFocusPolicy(tabs_->focusPolicy());
  for (const char* title : {"判定設定", "時計関連", "データ関連"}) bar->addTab(ui::Tr(title));
  ShowCurrentPage();
  form_.FocusFirstTabStop();
}

void OptionsWindow::OnSelChangeTabs() { ShowCurrentPage(); }

void OptionsWindow::ShowCurrentPage() {
  // A selection outside the three pages shows none of them.
  const int current = tabs_->tabBar()->currentIndex();
  const std::array<QWidget*, 3> pages{&judgementPage_, &clockPage_, &dataPage_};
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->setVisible(static_cast<int>(i) == current);
}

}  // namespace dz
