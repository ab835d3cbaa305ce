// A job that may take a while (an archive on a server that does not
// answer), run on a short-lived thread while the window thread waits: the
// window stays painted with the busy cursor up, takes no user input, and
// holds a close request until the job is done.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace dz::ui {

// Holds back the close requests of a window (its close box) while it is
// busy; the caller repeats one afterwards when held() says one came.
class CloseHold final : public QObject {
 public:
  explicit CloseHold(QWidget* window);
  ~CloseHold() override;
  CloseHold(const CloseHold&) = delete;
  CloseHold& operator=(const CloseHold&) = delete;

  bool held() const { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool held_ = false;
};

// Returns when `job` has returned. The job must not touch any widget.
void RunBusy(QWidget& window, const std::function<void()>& job);

}  // namespace dz::ui
