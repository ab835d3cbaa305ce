// The live monitor window: lists each measurement the terminal reports
// during a run, graded against the two limits typed here.
//
// START checks the limits and begins a run (a LiveRun: its own reader
// thread, hand-off and stop flag); each packet reaches OnLivePacket on the
// window thread through the hand-off, synchronously. STOP, the 100 ms
// timer once the reader has ended on its own, and the window's destruction
// end the run. A terminal that goes during a run does not end it: the
// rows stay, the status text says so, and the run goes on by itself with
// the same limits and basis when a terminal comes back. Closing the window ("閉じる", Enter, Escape, the close box)
// does not stop the run itself: the destruction that follows does.
//
// Closing throws the list away, so a window that holds rows no file holds
// asks first. Enter typed in a limit field closes nothing (it is where a
// person "confirms" a number), and during a run the limit fields are read
// only: the window never shows limits other than those it grades with.
//
// Made larger, the list takes the room; it follows the newest row while
// the person reads at the bottom (ui/newest_row_follower.h).
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>

#include "live/live_run.h"
#include "stats/live_trend.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"
#include "windows/live_list_model.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dz {

class LiveChart;

class LiveMonitor final : public QDialog {
  Q_OBJECT
 public:
  // How long STOP and the destruction wait for the reader to end.
  static constexpr std::chrono::milliseconds kStopWait{1000};
  static constexpr int kTimerPeriodMs = 100;
  // The list font: a character cell 18 pixels high.
  static constexpr int kListFontHeight = 18;

  explicit LiveMonitor(const ui::WindowContext& context, QWidget* parent = nullptr);
  ~LiveMonitor() override;

  const ui::DialogForm& form() const { return form_; }
  LiveListModel& listModel() { return listModel_; }
  QTableView* liveList() const { return liveList_; }
  // A run is under way (its reader thread is known).
  bool IsRunning() const { return run_ != nullptr; }
  // Packets handled since the last START.
  std::int64_t runningCount() const { return runningCount_; }
  // What the live chart shows of the run, kept whether it is open or not.
  const LiveTrend& trend() const { return trend_; }
  GradingBasis gradingBasis() const { return gradingBasis_; }
  // The live chart, once "グラフ" has opened it.
  LiveChart* liveChart() const;

  // WM_LIVE_PACKET: grades the packet, lists it and adds it to the trend.
  // The run's hand-off calls it on the window thread; benchmarks call it
  // directly to list a million packets without a terminal.
  void OnLivePacket(const LivePacket& packet);

 public slots:
  // Every way of closing ends here: asks first while rows no file holds
  // would be lost.
  void done(int result) override;

 protected:
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnInitDialog();
  void OnBasis();     // radio buttons 1003 "Force" and 1004 "Frequency"
  void OnStart();     // button 1000
  void OnStop();      // button 1014
  void OnCsvExport(); // button 1018
  void OnChart();     // button 1019 "グラフ"
  void OnTimer();
  void OnReaderOpenFailed();                    // C1, from the reader's side
  void OnTerminalPresence(bool present);        // the terminal went, or came back, during the run
  void EndRun();
  void LockLimits(bool locked);

  ui::WindowContext context_;
  ui::DialogForm form_;
  QTableView* liveList_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QButtonGroup* basisGroup_ = nullptr;
  QLineEdit* upperLimitEdit_ = nullptr;
  QLineEdit* lowerLimitEdit_ = nullptr;
  QLabel* upperUnitText_ = nullptr;
  QLabel* lowerUnitText_ = nullptr;
  QLabel* terminalStatus_ = nullptr;
  LiveListModel listModel_;
  QFont listFont_;
  LiveTrend trend_;
  QPointer<LiveChart> liveChart_;

  std::unique_ptr<LiveRun> run_;  // the reader thread member: none while idle
  GradingBasis gradingBasis_ = GradingBasis::Tension;
  std::int64_t runningCount_ = 0;
  std::size_t savedRows_ = 0;  // of the list, written to a file by "CSV出力"
  std::int32_t upperLimit_ = 0;  // tenths of the unit, set by START
  std::int32_t lowerLimit_ = 0;
  int timerId_ = 0;
  bool destroying_ = false;
};

}  // namespace dz
