// The key filter of the main window and the progress window: Enter and
// Escape never reach the dialog's keyboard handling there, so Enter presses
// no button and Escape closes nothing. Other windows keep the defaults.
#pragma once

#include <QObject>

class QWidget;

namespace dz::ui {

class DialogKeyFilter final : public QObject {
  Q_OBJECT
 public:
  // Filters the keys of `window` and every widget in it, for as long as the
  // window exists (the filter is its child). Call after the window's
  // controls are built: the buttons stop taking the default look on focus.
  static void Install(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit DialogKeyFilter(QWidget& window);
  QWidget* window_;
};

}  // namespace dz::ui
