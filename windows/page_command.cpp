#include "windows/page_command.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <future>
#include <thread>

#include "ui/busy_run.h"

namespace dz {
namespace {

struct Outcome {
  bool opened = false;
  ResultCode result = 0;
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
  ui::CloseHold hold(window);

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
