#include "ui/dialog_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

namespace dz::ui {

DialogKeyFilter::DialogKeyFilter(QWidget& window) : QObject(&window), window_(&window) {
  // On the application, so keys meant for any control of the window pass
  // here first, also for controls created later.
  QCoreApplication::instance()->installEventFilter(this);
}

void DialogKeyFilter::Install(QWidget& window) {
  new DialogKeyFilter(window);
  // Enter presses nothing here, so no button may look as if it would: only
  // the template's own default button keeps that look.
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isDefault()) button->setAutoDefault(false);
  }
}

bool DialogKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_) return false;
  // The menu bar's own keyboard mode (after Alt) is the menu's, not the dialog's.
  if (qobject_cast<QMenuBar*>(watched) != nullptr) return false;
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace dz::ui
