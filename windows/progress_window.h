// The progress window: runs the download on a worker thread, moves its
// bar after each record, and ends when the worker has ended.
//
// The worker reaches the window only through the hand-off (the progress of
// each record, its message boxes) and waits each time until the window
// thread has handled it. The window never ends before its worker: a close
// request is held off, and only the timer ends it, once the worker is done.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

#include "records/download.h"
#include "sync/window_handoff.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QLabel;
class QProgressBar;

namespace dz {

class ProgressWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressWindow(const ui::WindowContext& context, QWidget* parent = nullptr);
  ~ProgressWindow() override;

  // The download's result, for the caller once the modal run has returned.
  std::uint16_t recordCount() const { return buffer_.recordCount; }
  std::span<const StoredRecord> records() const {
    return std::span<const StoredRecord>(buffer_.records).first(buffer_.recordCount);
  }
  // How it ended: a link failure (already shown), or all the terminal holds
  // beyond the 500 slots.
  const DownloadOutcome& outcome() const { return outcome_; }

  // A dialog's cancel (Escape, a close request) does nothing here.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class WindowSink;

  void OnInitDialog();
  // WM_RECORD_PROGRESS: the terminal's count and the records read so far.
  void OnRecordProgress(std::uint16_t total, std::uint16_t read);
  void OnCancel();
  void OnTimer();
  void DownloadWorker(std::shared_ptr<WindowHandoff> handoff);

  ui::WindowContext context_;
  ui::DialogForm form_;
  QProgressBar* progressBar_ = nullptr;
  QLabel* statusText_ = nullptr;

  DownloadBuffer buffer_;                 // written by the worker only
  DownloadOutcome outcome_;               // likewise
  std::atomic<bool> cancelFlag_{true};    // set by "中止", read by the worker
  std::atomic<bool> workerEnded_{false};  // the worker's last act
  bool workerStarted_ = false;
  bool ended_ = false;
  std::thread workerThread_;
  std::shared_ptr<WindowHandoff> handoff_;
};

}  // namespace dz
