#include "windows/page_command.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <future>
#include <thread>

namespace dz {
namespace {

struct Outcome {
  bool opened = false;
  ResultCode result = 0;
};

// Holds back the close requests of a window (its close box) while it is
// busy; the caller repeats one afterwards.
class CloseHold final : public QObject {
 public:
  explicit CloseHold(QWidget* window) : window_(window) {
    if (window_) window_->installEventFilter(this);
  }
  ~CloseHold() override {
    if (window_) window_->removeEventFilter(this);
  }
  CloseHold(const CloseHold&) = delete;
  CloseHold& operator=(const CloseHold&) = delete;

  bool held() const { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Close) return false;
    held_ = true;
    event->ignore();
    return true;
  }

 private:
  QPointer<QWidget> window_;
  bool held_ = false;
};

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void RunPageCommand(QWidget& page, const ui::WindowContext& context, const PageCommand& command) {
  QPointer<QWidget> window = page.window();
  CloseHold hold(window);

  std::promise<Outcome> outcome;
  std::future<Outcome> finished = outcome.get_future();
  // The connection stays open until the box about its failure has been
  // answered, and is closed by the thread that opened it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  QEventLoop waiting;
  std::thread worker;
  {
    BusyCursor cursor;
    worker = std::thread([&context, &command, &outcome, &waiting, released] {
      TerminalConnection connection(context.usbHost);
      Outcome result;
      result.opened = connection.Open();
      if (result.opened) result.result = command(connection);
      outcome.set_value(result);
      // Posted, so it ends the wait even if the wait has not begun yet.
      QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
      released.wait();
      connection.Close();
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
  }

  const Outcome result = finished.get();
  if (!result.opened) {
    context.prompts.ShowMessage(&page, ui::MessageBoxRequest::From(messages::kConnectFailed));
  } else if (result.result != 0) {
    context.prompts.ShowMessage(&page, ui::MessageBoxRequest::From(messages::kCommandFailed));
  }
  release.set_value();
  worker.join();

  if (hold.held() && window) {
    // Now that nothing is under way, the request that came meanwhile.
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
  }
}

}  // namespace dz
