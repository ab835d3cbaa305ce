// Small helpers for driving windows in tests.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "records/stored_record.h"
#include "sim/demo_data.h"

namespace dz::test {

// Plays the user while a window runs modally: every millisecond, `act`
// looks at the windows and may act; it returns true when its part is done.
class User {
 public:
  explicit User(std::function<bool()> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!done_ && act_()) done_ = true;
    });
    timer_.start(1);
  }
  bool done() const { return done_; }

 private:
  std::function<bool()> act_;
  QTimer timer_;
  bool done_ = false;
};

// Runs the event loop until `ready` holds or `timeout` passes.
inline bool WaitUntil(const std::function<bool()>& ready,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The topmost modal window of type T, or nullptr.
template <class T>
T* ActiveModal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

inline std::vector<StoredRecord> DemoRecords(std::size_t count, std::uint32_t seed = 11) {
  return MakeDemoRecords(count, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 3, seed);
}

}  // namespace dz::test
