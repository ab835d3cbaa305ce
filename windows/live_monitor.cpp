#include "windows/live_monitor.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimerEvent>
#include <algorithm>
#include <new>

#include "live/live_grading.h"
#include "live/live_rows.h"
#include "res/dialog_134_live_monitor.h"
#include "ui/csv_export.h"
#include "ui/newest_row_follower.h"
#include "ui/text_table_model.h"
#include "ui/window_handoff_pump.h"
#include "ui/window_memory.h"
#include "windows/live_chart.h"
#include "windows/parked_live_readers.h"

namespace dz {

namespace lm = res::live_monitor;

namespace {

// The list's font is given by the height of its character cell (ascent
// plus descent), not of its em, as the platform's font call takes it.
QFont ListFont(int cellHeight) {
  QFont font(QString::fromUtf8("ＭＳ ゴシック"));
  font.setPixelSize(cellHeight);
  const int cell = QFontMetrics(font).height();
  if (cell > cellHeight) font.setPixelSize(std::max(1, cellHeight * cellHeight / cell));
  return font;
}

QString UnitText(GradingBasis basis) {
  return basis == GradingBasis::Tension ? QStringLiteral("N") : QStringLiteral("Hz");
}

}  // namespace

LiveMonitor::LiveMonitor(const ui::WindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context), form_(ui::BuildDialog(*this, res::kLiveMonitorTemplate)) {
  liveList_ = form_.ControlAs<QTableView>(lm::kLiveList);
  startButton_ = form_.ControlAs<QPushButton>(lm::kStart);
  stopButton_ = form_.ControlAs<QPushButton>(lm::kStop);
  basisGroup_ = form_.RadioGroup(lm::kForce);
  upperLimitEdit_ = form_.ControlAs<QLineEdit>(lm::kUpperLimit);
  lowerLimitEdit_ = form_.ControlAs<QLineEdit>(lm::kLowerLimit);
  upperUnitText_ = form_.ControlAs<QLabel>(lm::kUpperUnit);
  lowerUnitText_ = form_.ControlAs<QLabel>(lm::kLowerUnit);
  terminalStatus_ = form_.ControlAs<QLabel>(lm::kTerminalStatus);

  // "閉じる" (and Enter, its being the default button) is the dialog's OK;
  // Escape and the close box are its cancel, as QDialog gives them.
  connect(form_.ControlAs<QPushButton>(lm::kClose), &QPushButton::clicked, this, &QDialog::accept);
  connect(startButton_, &QPushButton::clicked, this, &LiveMonitor::OnStart);
  connect(stopButton_, &QPushButton::clicked, this, &LiveMonitor::OnStop);
  connect(form_.ControlAs<QPushButton>(lm::kCsvExport), &QPushButton::clicked, this,
          &LiveMonitor::OnCsvExport);
  connect(basisGroup_, &QButtonGroup::idClicked, this, &LiveMonitor::OnBasis);
  connect(form_.ControlAs<QPushButton>(lm::kChart), &QPushButton::clicked, this, &LiveMonitor::OnChart);
  OnInitDialog();
  // The newest row stays in sight while the person reads at the bottom.
  new ui::NewestRowFollower(*liveList_);
  ui::RememberSizeAndPlace(context_.settings, *this);
}

LiveMonitor::~LiveMonitor() {
  destroying_ = true;
  EndRun();
  delete liveChart_;  // it reads trend_, which goes before the window's children do
}

void LiveMonitor::OnInitDialog() {
  form_.ControlAs<QRadioButton>(lm::kForce)->setChecked(true);

  listFont_ = ListFont(kListFontHeight);
  liveList_->setFont(listFont_);  // its header too; the other controls keep the dialog's font
  liveList_->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont_).height() + 5);

  startButton_->setEnabled(true);
  stopButton_->setEnabled(false);

  gradingBasis_ = GradingBasis::Tension;
  upperUnitText_->setText(UnitText(gradingBasis_));
  lowerUnitText_->setText(UnitText(gradingBasis_));

  // Grid lines and full-row selection, and the four columns in order.
  ui::SetUpListView(*liveList_, listModel_, LiveColumns, /*gridLines=*/true);
  form_.FocusFirstTabStop();
}

void LiveMonitor::OnBasis() {
  gradingBasis_ = basisGroup_->checkedId() == lm::kFrequency ? GradingBasis::Frequency : GradingBasis::Tension;
  upperUnitText_->setText(UnitText(gradingBasis_));
  lowerUnitText_->setText(UnitText(gradingBasis_));
}

void LiveMonitor::OnStart() {
  lowerLimit_ = 0;
  upperLimit_ = 0;
  runningCount_ = 0;
  // The upper limit text is checked completely before the lower one.
  const LiveLimitsCheck check = CheckLiveLimits(upperLimitEdit_->text().toUtf8().toStdString(),
                                                lowerLimitEdit_->text().toUtf8().toStdString());
  if (check.error != nullptr) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(*check.error));
    return;
  }
  upperLimit_ = check.limits.upper;
  lowerLimit_ = check.limits.lower;

  run_ = std::make_unique<LiveRun>(
      context_.usbHost, ui::MakeWindowHandoff(),
      [this](const LivePacket& packet) { OnLivePacket(packet); },
      [this] { OnReaderOpenFailed(); }, [this](bool present) { OnTerminalPresence(present); });
  terminalStatus_->clear();
  startButton_->setEnabled(false);
  stopButton_->setEnabled(true);
  LockLimits(true);
  listModel_.Clear();
  savedRows_ = 0;
  trend_.Restart({.upper = upperLimit_, .lower = lowerLimit_});
  timerId_ = startTimer(kTimerPeriodMs);
}

void LiveMonitor::OnStop() {
  EndRun();
  terminalStatus_->clear();
  startButton_->setEnabled(true);
  stopButton_->setEnabled(false);
  LockLimits(false);
  if (timerId_ != 0) {
    killTimer(timerId_);
    timerId_ = 0;
  }
  listModel_.ShowPendingRows();
}

void LiveMonitor::EndRun() {
  if (!run_) return;
  // Cleared before the wait: a handler that runs during the wait (a packet
  // being listed) finds the window idle already, as it will be.
  const std::unique_ptr<LiveRun> run = std::move(run_);
  run->Stop(kStopWait, ParkedLiveReaders());
}

void LiveMonitor::LockLimits(bool locked) {
  const QString why = locked ? ui::Tr(messages::kLiveLimitsLocked) : QString();
  for (QLineEdit* field : {upperLimitEdit_, lowerLimitEdit_}) {
    field->setReadOnly(locked);
    field->setToolTip(why);
  }
}

void LiveMonitor::done(int result) {
  if (!destroying_ && listModel_.rows().size() > savedRows_) {
    ui::MessageBoxRequest question = ui::MessageBoxRequest::From(messages::kLiveUnsavedQuestion);
    question.buttons = ui::PromptButtons::YesNo;
    question.noIsDefault = true;
    if (context_.prompts.ShowMessage(this, question) != ui::PromptAnswer::Yes) return;
  }
  QDialog::done(result);
}

void LiveMonitor::keyPressEvent(QKeyEvent* event) {
  // Enter in a limit field would press the default button "閉じる".
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (focusWidget() == upperLimitEdit_ || focusWidget() == lowerLimitEdit_)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void LiveMonitor::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timerId_) {
    OnTimer();
    return;
  }
  QDialog::timerEvent(event);
}

void LiveMonitor::OnTimer() {
  // The reader ends on its own only when it could not open the terminal,
  // after C1 was dismissed.
  if (run_ && run_->ReaderEnded()) OnStop();
}

void LiveMonitor::OnLivePacket(const LivePacket& packet) {
  // GradeLivePacket's steps, keeping both values for the chart.
  const std::int32_t tension = LiveValue(packet.TensionText());
  const std::int32_t frequency = LiveValue(packet.FrequencyText());
  const LiveGrade grade = JudgeLive(gradingBasis_, tension, frequency, upperLimit_, lowerLimit_);
  try {
    listModel_.Append(packet, grade);
  } catch (const std::bad_alloc&) {
    // The row is lost; the count rises all the same.
  }
  trend_.Add(tension, frequency, grade);
  ++runningCount_;
}

void LiveMonitor::OnReaderOpenFailed() {
  // A window on its way out shows nothing more.
  if (destroying_) return;
  context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kConnectFailed));
}

void LiveMonitor::OnTerminalPresence(bool present) {
  if (destroying_) return;
  terminalStatus_->setText(ui::Tr(present ? messages::kLiveTerminalBack : messages::kLiveTerminalLost));
}

LiveChart* LiveMonitor::liveChart() const { return liveChart_; }

void LiveMonitor::OnChart() {
  // One chart per monitor, beside it (not modal): shown again if hidden.
  if (!liveChart_) {
    liveChart_ = new LiveChart(context_, trend_, [this] { return gradingBasis_; }, this);
  }
  liveChart_->show();
  liveChart_->raise();
  liveChart_->activateWindow();
}

void LiveMonitor::OnCsvExport() {
  listModel_.ShowPendingRows();
  // The live rows carry no SelNo. or limits to group statistics by: the
  // workbook holds the list alone.
  const std::size_t written =
      ExportListToCsv(this, context_.prompts, listModel_.rows(), LiveColumns, WorkbookOffer{LiveColumns});
  if (written > 0) savedRows_ = written;
}

}  // namespace dz
