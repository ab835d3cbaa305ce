#include "windows/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "records/download.h"
#include "res/dialog_135_progress_window.h"
#include "ui/dialog_key_filter.h"
#include "ui/window_handoff_pump.h"

namespace dz {

namespace pw = res::progress_window;

// The worker's side: every call becomes a job on the window thread, and the
// worker waits until it has run.
class ProgressWindow::WindowSink final : public DownloadSink {
 public:
  WindowSink(ProgressWindow& window, std::shared_ptr<WindowHandoff> handoff)
      : window_(window), handoff_(std::move(handoff)) {}

  void Progress(std::uint16_t total, std::uint16_t read) override {
    ProgressWindow* window = &window_;
    handoff_->Send([window, total, read] { window->OnRecordProgress(total, read); });
  }

  void ShowMessage(const Message& message) override {
    ProgressWindow* window = &window_;
    handoff_->Send([window, message] {
      window->context_.prompts.ShowMessage(window, ui::MessageBoxRequest::From(message));
    });
  }

 private:
  ProgressWindow& window_;
  std::shared_ptr<WindowHandoff> handoff_;
};

ProgressWindow::ProgressWindow(const ui::WindowContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      form_(ui::BuildDialog(*this, res::kProgressWindowTemplate)),
      handoff_(ui::MakeWindowHandoff()) {
  progressBar_ = form_.ControlAs<QProgressBar>(pw::kProgressBar);
  statusText_ = form_.ControlAs<QLabel>(pw::kStatusText);
  connect(form_.ControlAs<QPushButton>(pw::kCancel), &QPushButton::clicked, this,
          &ProgressWindow::OnCancel);
  ui::DialogKeyFilter::Install(*this);
}

ProgressWindow::~ProgressWindow() {
  // Only reached early if the window goes without its modal run ending:
  // release a waiting worker and let it finish its current read.
  handoff_->Close();
  cancelFlag_ = true;
  if (workerThread_.joinable()) workerThread_.join();
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!workerStarted_) OnInitDialog();
}

void ProgressWindow::OnInitDialog() {
  statusText_->setText(ui::Tr(messages::kDownloadingStatus));
  progressBar_->setRange(0, kMaxDownloadRecords - 1);
  progressBar_->setValue(0);
  cancelFlag_ = false;
  workerThread_ = std::thread(&ProgressWindow::DownloadWorker, this, handoff_);
  workerStarted_ = true;
  startTimer(100);
  form_.FocusFirstTabStop();
}

void ProgressWindow::DownloadWorker(std::shared_ptr<WindowHandoff> handoff) {
  WindowSink sink(*this, std::move(handoff));
  outcome_ = RunDownload(context_.usbHost, buffer_, cancelFlag_, sink);
  workerEnded_ = true;
  // The window looks now instead of at its next tick; the tick stays the
  // rule, this only spares up to 100 ms of waiting.
  QMetaObject::invokeMethod(this, &ProgressWindow::OnTimer, Qt::QueuedConnection);
}

void ProgressWindow::OnRecordProgress(std::uint16_t total, std::uint16_t read) {
  const ProgressBarSetting bar = ProgressFor(total, read);
  progressBar_->setRange(bar.minimum, bar.maximum);
  progressBar_->setValue(bar.value);
}

void ProgressWindow::OnCancel() { cancelFlag_ = true; }

void ProgressWindow::timerEvent(QTimerEvent* event) {
  OnTimer();
  QDialog::timerEvent(event);
}

void ProgressWindow::OnTimer() {
  if (!workerStarted_ || ended_ || !workerEnded_) return;
  workerThread_.join();  // its last act is done: this returns at once
  ended_ = true;
  accept();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // The worker writes into this window until it ends; the timer ends it.
  event->ignore();
}

void ProgressWindow::reject() {
  // Nothing cancels this window but its worker's end.
}

}  // namespace dz
