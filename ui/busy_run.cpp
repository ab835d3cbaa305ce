/*
 * Runs a job on a worker thread while a nested event loop keeps the window alive, then replays a
 * close request that came meanwhile.
 */
#include "ui/busy_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <thread>

namespace dz::ui {

CloseHold::CloseHold(QWidget* window) : window_(window) {
  if (window_) window_->installEventFilter(this);
}

CloseHold::~CloseHold() {
  if (window_) window_->removeEventFilter(this);
}

bool CloseHold::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Close) return false;
  held_ = true;
  // Ignoring refuses the close; returning true keeps the event from the window's own handler.
  event->ignore();
  return true;
}

void RunBusy(QWidget& window, const std::function<void()>& job) {
  QPointer<QWidget> top = window.window();
  CloseHold hold(top);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QEventLoop waiting;
  std::thread worker([&job, &waiting] {
    job();
    // Posted, so it ends the wait even if the wait has not begun yet.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  QApplication::restoreOverrideCursor();
  // Queued, so the close arrives after `hold` has removed its filter; called directly, it would be
  // held again.
  if (hold.held() && top) QMetaObject::invokeMethod(top, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace dz::ui
