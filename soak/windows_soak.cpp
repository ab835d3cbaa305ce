// Long runs of the real windows (Qt's offscreen platform) on the in-process
// virtual terminal, outside the test command: scripts/soak runs them and
// prints the figures docs/reliability.md quotes.
//
// - 10,000 downloads through the progress window and its worker in one
//   process: open files and threads stay where they were, resident memory
//   stays flat;
// - a live run of 1,000,000 packets through the live monitor (run under
//   AddressSanitizer, whose leak check at the end of the process then
//   covers every row, packet and hand-off of the run);
// - 1,000 START/STOP cycles of the live monitor, each with packets listed:
//   no reader left running or parked, nothing left open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>

#include "res/dialog_134_live_monitor.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "soak/process_figures.h"
#include "ui/scripted_prompts.h"
#include "windows/progress_window.h"
#include "windows/live_monitor.h"
#include "windows/parked_live_readers.h"

namespace dz::soak {
namespace {

namespace lm = res::live_monitor;
using Clock = std::chrono::steady_clock;

// A count from the environment (a shorter run while trying things out).
long CountFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

// Runs the window thread's events until `done` holds or `limit` passes.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

Bytes Packet(const char* tenBytes) { return Bytes(tenBytes, tenBytes + 10); }

TEST(WindowsSoak, TenThousandDownloadsLeaveNothingBehind) {
  const long downloads = CountFromEnvironment("DZ_SOAK_DOWNLOADS", 10'000);
  SimUsbHost host;
  host.SetEventLogging(false);
  host.UseVirtualClock();  // the 100 ms drain read at open passes at once
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(120, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
  terminal->SetLatencyMs(0);
  terminal->SetFrameLogging(false);  // as the program runs it
  host.AddDevice(terminal);
  ui::ScriptedPrompts prompts;

  ProcessFigures warm;
  const long warmAt = std::min(100L, downloads);
  const auto start = Clock::now();
  for (long i = 1; i <= downloads; ++i) {
    ProgressWindow dialog({host, prompts});
    dialog.exec();
    ASSERT_EQ(dialog.recordCount(), 120) << "download " << i;
    if (i == warmAt) warm = MeasureProcess();
    if (i == 100 || i % 1000 == 0) PrintFigures("downloads", i, MeasureProcess());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const ProcessFigures end = MeasureProcess();
  std::printf("soak: %ld downloads of 120 records in %.1f s; resident memory from download 100 to the last: %+ld KiB\n",
              downloads, seconds, end.residentKiB - warm.residentKiB);
  EXPECT_EQ(host.OpenFiles(), 0);
  EXPECT_EQ(end.openFiles, warm.openFiles);
  EXPECT_EQ(end.threads, warm.threads);
  EXPECT_LT(end.residentKiB - warm.residentKiB, 4096) << "resident memory grew";
  EXPECT_EQ(prompts.messages().size(), 0u);
}

struct LiveWindow {
  explicit LiveWindow(LiveScript script) {
    host.SetEventLogging(false);
    terminal = std::make_shared<VirtualTerminal>();
    terminal->SetLive(std::move(script));
    host.AddDevice(terminal);
    dialog = std::make_unique<LiveMonitor>(ui::WindowContext{host, prompts});
    dialog->form().ControlAs<QLineEdit>(lm::kUpperLimit)->setText(QStringLiteral("15"));
    dialog->form().ControlAs<QLineEdit>(lm::kLowerLimit)->setText(QStringLiteral("10"));
    dialog->show();
  }
  ~LiveWindow() {
    dialog.reset();
    ParkedLiveReaders().JoinAll();
  }
  void Click(int id) { dialog->form().ControlAs<QPushButton>(id)->click(); }
  std::size_t Rows() const { return dialog->listModel().rows().size(); }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal;
  ui::ScriptedPrompts prompts;
  std::unique_ptr<LiveMonitor> dialog;
};

TEST(WindowsSoak, AMillionLivePacketsInOneRun) {
  const long packets = CountFromEnvironment("DZ_SOAK_LIVE_PACKETS", 1'000'000);
  ProcessFigures during;  // at the first report, the reader running
  {
    LiveWindow window({.enabled = true,
                       .packets = {Packet("12.3456.78"), Packet(" 9.99 1.5 "), Packet("15.1 abcde"), Packet("\0\0\0\0\0\0\0\0\0\0")},
                       .intervalMs = 0,
                       .repeat = true});
    window.Click(lm::kStart);
    const auto start = Clock::now();
    long reported = 0;
    const bool listed = RunEventsUntil(
        [&] {
          const auto rows = static_cast<long>(window.Rows());
          if (rows >= reported + 100'000) {
            reported = rows - rows % 100'000;
            const ProcessFigures now = MeasureProcess();
            if (reported == 100'000) during = now;
            PrintFigures("live rows", reported, now);
          }
          return rows >= packets;
        },
        std::chrono::seconds(3600));
    window.Click(lm::kStop);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(listed) << window.Rows() << " rows after an hour";
    EXPECT_EQ(window.dialog->runningCount(), static_cast<std::int64_t>(window.Rows()));
    std::printf("soak: %zu live packets listed in %.1f s (%.0f per second)\n", window.Rows(), seconds,
                static_cast<double>(window.Rows()) / seconds);
    EXPECT_EQ(window.prompts.messages().size(), 0u);
  }
  const ProcessFigures after = MeasureProcess();
  PrintFigures("after the window closed", 0, after);
  // Nothing more open than while it ran, and the reader thread gone (Qt's
  // pool threads, started by the window, stay until they idle out).
  if (during.threads > 0) {
    EXPECT_LE(after.openFiles, during.openFiles);
    EXPECT_LT(after.threads, during.threads);
  }
  EXPECT_EQ(ParkedLiveReaders().size(), 0u);
}

TEST(WindowsSoak, AThousandStartStopCycles) {
  const long cycles = CountFromEnvironment("DZ_SOAK_CYCLES", 1000);
  LiveWindow window({.enabled = true, .packets = {Packet("12.3456.78")}, .intervalMs = 1, .repeat = true});
  ProcessFigures warm;
  long listed = 0;  // rows over all cycles
  const long warmAt = std::min(10L, cycles);
  const auto start = Clock::now();
  for (long i = 1; i <= cycles; ++i) {
    // START empties the list: each cycle lists its own packets.
    window.Click(lm::kStart);
    ASSERT_TRUE(RunEventsUntil([&] { return window.Rows() > 0; }, std::chrono::seconds(10)))
        << "no packet in cycle " << i << "; messages " << window.prompts.messages().size() << ", readers parked "
        << ParkedLiveReaders().size() << ", frames " << window.terminal->FramesHandled();
    window.Click(lm::kStop);
    listed += static_cast<long>(window.Rows());
    ASSERT_TRUE(window.dialog->form().ControlAs<QPushButton>(lm::kStart)->isEnabled()) << "cycle " << i;
    if (i == warmAt) warm = MeasureProcess();
    if (i == 10 || i % 100 == 0) PrintFigures("START/STOP cycles", i, MeasureProcess());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const ProcessFigures end = MeasureProcess();
  std::printf("soak: %ld START/STOP cycles in %.1f s, %ld rows listed; readers parked: %zu\n", cycles, seconds,
              listed, ParkedLiveReaders().size());
  EXPECT_EQ(window.host.OpenFiles(), 0);
  EXPECT_EQ(ParkedLiveReaders().size(), 0u);
  // Never more than after the first cycles (fewer once Qt's idle pool
  // threads have expired, with their descriptors).
  EXPECT_LE(end.openFiles, warm.openFiles);
  EXPECT_LE(end.threads, warm.threads);
  EXPECT_EQ(window.prompts.messages().size(), 0u);
}

}  // namespace
}  // namespace dz::soak
