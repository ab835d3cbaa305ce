// The live monitor window on Qt's offscreen platform, shown, with the
// in-process virtual terminal:
//
// - packets per second end to end: the terminal floods (no pause between
//   packets), the reader reads each one, hands it to the window thread
//   synchronously, and the window parses, grades and lists it, the list
//   following the newest row; and the same beside a list the person has
//   scrolled up, in turns;
// - resident memory per row with 1,000,000 rows in the window's list (its
//   model and its view);
// - CPU use of a run whose terminal was unplugged, beside an idle window;
// - the same flood with the live chart open beside the window and without
//   it, in turns in one run, and the resident memory per row with it open.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#include "app/dazozeda_app.h"
#include "live/live_grading.h"
#include "res/dialog_134_live_monitor.h"
#include "sim/sim_usb_host.h"
#include "ui/scripted_prompts.h"
#include "windows/live_monitor.h"
#include "windows/live_chart.h"
#include "windows/parked_live_readers.h"

namespace dz {
namespace {

namespace lm = res::live_monitor;
using Clock = std::chrono::steady_clock;

Bytes Packet(const char* tenBytes) { return Bytes(tenBytes, tenBytes + 10); }

// The window thread's event loop for `duration`, sleeping while idle.
void RunEventLoopFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A shown live monitor on its own virtual terminal.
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
    RunEventLoopFor(std::chrono::milliseconds(50));  // shown and painted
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

// One flood: packets listed per second over two seconds after half a
// second of warming up, and the longest gap between the ticks of a 10 ms
// timer meanwhile (how long the window stops answering). `following`: the
// list is at the bottom, as when a run starts, and follows the newest row;
// otherwise the person has scrolled back to the first row, and the list
// stays there. An empty result is a fault, said in `error`.
struct FloodResult {
  double packetsPerSecond = 0;
  double cpuMicrosecondsPerPacket = 0;  // the whole process: reader and window thread
  double seconds = 0;
  double longestGapMs = 0;
  const char* error = nullptr;
};

FloodResult Flood(bool following) {
  FloodResult result;
  LiveWindow window({.enabled = true,
                     .packets = {Packet("12.3456.78"), Packet(" 9.99 1.5 "), Packet("15.1 abcde")},
                     .intervalMs = 0,
                     .repeat = true});
  window.Click(lm::kStart);
  RunEventLoopFor(std::chrono::milliseconds(500));
  QTableView* list = window.dialog->liveList();
  if (!following) list->verticalScrollBar()->setValue(0);
  const std::size_t before = window.Rows();
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = Clock::now();
  auto lastTick = start;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    result.longestGapMs =
        std::max(result.longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
  });
  ticks.start(10);
  RunEventLoopFor(std::chrono::milliseconds(2000));
  ticks.stop();
  const std::size_t listed = window.Rows() - before;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  result.packetsPerSecond = static_cast<double>(listed) / result.seconds;
  result.cpuMicrosecondsPerPacket = listed > 0 ? cpu * 1e6 / static_cast<double>(listed) : 0;
  window.Click(lm::kStop);
  if (window.dialog->runningCount() != static_cast<std::int64_t>(window.Rows())) {
    result.error = "a packet handed over was not listed";
  }
  const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
  const bool newestInSight = list->viewport()->rect().contains(list->visualRect(newest));
  if (following != newestInSight || (!following && list->rowAt(0) != 0)) {
    result.error = "the list did not follow (or stay) as it should";
  }
  return result;
}

// The flood with the list following the newest row, as a run shows it.
void BM_LivePacketsPerSecondEndToEnd(benchmark::State& state) {
  double perSecondSum = 0;
  double longestGapMs = 0;
  for (auto _ : state) {
    const FloodResult flood = Flood(/*following=*/true);
    if (flood.error != nullptr) state.SkipWithError(flood.error);
    state.SetIterationTime(flood.seconds);
    perSecondSum += flood.packetsPerSecond;
    longestGapMs = std::max(longestGapMs, flood.longestGapMs);
  }
  state.counters["packets_per_second"] =
      benchmark::Counter(perSecondSum, benchmark::Counter::kAvgIterations);
  state.counters["longest_tick_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_LivePacketsPerSecondEndToEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What following costs: each repetition floods once with the list
// following and once with the list scrolled up and still, in turns (the
// order alternates), so both see the same load of a shared machine. The
// rates and their ratio (following ÷ still), and the process's CPU time
// per packet listed, which a busy machine disturbs less than the rates.
void BM_LiveFollowingBesideStill(benchmark::State& state) {
  static int turn = 0;
  FloodResult following, still;
  for (auto _ : state) {
    const bool followingFirst = (turn++ % 2) == 0;
    const FloodResult first = Flood(followingFirst);
    const FloodResult second = Flood(!followingFirst);
    for (const FloodResult* flood : {&first, &second}) {
      if (flood->error != nullptr) state.SkipWithError(flood->error);
    }
    following = followingFirst ? first : second;
    still = followingFirst ? second : first;
    state.SetIterationTime(first.seconds + second.seconds);
  }
  state.counters["following_per_second"] = following.packetsPerSecond;
  state.counters["still_per_second"] = still.packetsPerSecond;
  state.counters["following_over_still"] =
      still.packetsPerSecond > 0 ? following.packetsPerSecond / still.packetsPerSecond : 0;
  state.counters["following_cpu_us_per_packet"] = following.cpuMicrosecondsPerPacket;
  state.counters["still_cpu_us_per_packet"] = still.cpuMicrosecondsPerPacket;
}
BENCHMARK(BM_LiveFollowingBesideStill)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Resident memory that 1,000,000 rows add to a shown window: the rows go
// in as the packet handler puts them (parsed, graded, appended to the
// list's model), the view is told of them frame by frame and painted.
void BM_LiveWindowResidentPerRow1M(benchmark::State& state) {
  constexpr std::size_t kRows = 1'000'000;
  const LivePacket packets[] = {LivePacket(Packet("12.3456.78")), LivePacket(Packet(" 9.99 1.5 ")),
                                LivePacket(Packet("15.1 abcde"))};
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LiveWindow window({.enabled = false});
    ::malloc_trim(0);  // what earlier runs freed goes back, so it is not reused unseen
    const long before = ResidentBytes();
    state.ResumeTiming();
    LiveListModel& model = window.dialog->listModel();
    for (std::size_t i = 0; i < kRows; ++i) {
      const LivePacket& packet = packets[i % 3];
      model.Append(packet, GradeLivePacket(packet, GradingBasis::Tension, 150, 100));
      if (i % 20000 == 0) QApplication::processEvents();  // the view's frames
    }
    model.ShowPendingRows();
    window.dialog->liveList()->scrollToBottom();
    RunEventLoopFor(std::chrono::milliseconds(50));
    state.PauseTiming();
    if (window.dialog->liveList()->model()->rowCount() != static_cast<int>(kRows)) {
      state.SkipWithError("the view does not show every row");
    }
    perRow = static_cast<double>(ResidentBytes() - before) / kRows;
    state.ResumeTiming();
  }
  state.counters["resident_bytes_per_row"] = perRow;
}
BENCHMARK(BM_LiveWindowResidentPerRow1M)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Packets listed per second over two seconds of a flood, after half a
// second of warming up, with the live chart open beside the window or not;
// and the frames the chart drew meanwhile.
struct ChartFloodResult {
  double perSecond = 0;
  double chartFramesPerSecond = 0;
  bool allListed = true;
};

ChartFloodResult FloodBesideChart(bool withChart) {
  LiveWindow window({.enabled = true,
                     .packets = {Packet("12.3456.78"), Packet(" 9.99 1.5 "), Packet("15.1 abcde")},
                     .intervalMs = 0,
                     .repeat = true});
  if (withChart) {
    window.Click(lm::kChart);
    RunEventLoopFor(std::chrono::milliseconds(50));  // shown and painted
  }
  window.Click(lm::kStart);
  RunEventLoopFor(std::chrono::milliseconds(500));
  const std::size_t before = window.Rows();
  const std::uint64_t framesBefore = withChart ? window.dialog->liveChart()->framesDrawn() : 0;
  const auto start = Clock::now();
  RunEventLoopFor(std::chrono::milliseconds(2000));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ChartFloodResult result;
  result.perSecond = static_cast<double>(window.Rows() - before) / seconds;
  if (withChart) {
    result.chartFramesPerSecond =
        static_cast<double>(window.dialog->liveChart()->framesDrawn() - framesBefore) / seconds;
  }
  window.Click(lm::kStop);
  result.allListed = window.dialog->runningCount() == static_cast<std::int64_t>(window.Rows());
  return result;
}

// The flood with the chart beside the same flood without it, in turns
// within each repetition (which goes first alternates), so that both see
// the same machine.
void BM_LiveFloodWithChartBesideWithout(benchmark::State& state) {
  double withSum = 0, withoutSum = 0, framesSum = 0;
  int turn = 0;
  for (auto _ : state) {
    const bool chartFirst = turn++ % 2 == 0;
    const ChartFloodResult first = FloodBesideChart(chartFirst);
    const ChartFloodResult second = FloodBesideChart(!chartFirst);
    const ChartFloodResult& with = chartFirst ? first : second;
    const ChartFloodResult& without = chartFirst ? second : first;
    if (!with.allListed || !without.allListed) state.SkipWithError("a packet handed over was not listed");
    withSum += with.perSecond;
    withoutSum += without.perSecond;
    framesSum += with.chartFramesPerSecond;
    state.SetIterationTime(5.0);
  }
  state.counters["with_chart_per_second"] = benchmark::Counter(withSum, benchmark::Counter::kAvgIterations);
  state.counters["without_chart_per_second"] = benchmark::Counter(withoutSum, benchmark::Counter::kAvgIterations);
  state.counters["with_over_without"] = withoutSum > 0 ? withSum / withoutSum : 0;
  state.counters["chart_frames_per_second"] = benchmark::Counter(framesSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LiveFloodWithChartBesideWithout)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

// One frame of the live chart late in a long run: 500 new packets (a frame's
// worth of a flood), the graphs given their data again from the trend, and
// both charts replotted and painted. CPU time per frame is what the window thread gives up.
void BM_LiveChartFrame(benchmark::State& state) {
  const LivePacket packets[] = {LivePacket(Packet("12.3456.78")), LivePacket(Packet(" 9.99 1.5 ")),
                                LivePacket(Packet("15.1 abcde"))};
  LiveWindow window({.enabled = false});
  window.Click(lm::kChart);
  window.Click(lm::kStart);
  RunEventLoopFor(std::chrono::milliseconds(50));
  LiveChart* chart = window.dialog->liveChart();
  std::size_t i = 0;
  for (; i < 1'000'000; ++i) window.dialog->OnLivePacket(packets[i % 3]);
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 500; ++k, ++i) window.dialog->OnLivePacket(packets[i % 3]);
    state.ResumeTiming();
    const int part = static_cast<int>(state.range(0));
    if (part & 1) chart->Refresh();
    if (part & 2) chart->trendPanel()->plot()->replot(QCustomPlot::rpImmediateRefresh);
    if (part & 4) chart->overviewPanel()->plot()->replot(QCustomPlot::rpImmediateRefresh);
  }
  window.Click(lm::kStop);
}
BENCHMARK(BM_LiveChartFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Resident memory that 1,000,000 rows add to a shown window with the live
// chart open: each packet through the window's handler (graded, listed,
// added to the chart's trend), the list and the chart drawing their frames
// meanwhile.
void BM_LiveChartResidentPerRow1M(benchmark::State& state) {
  constexpr std::size_t kRows = 1'000'000;
  const LivePacket packets[] = {LivePacket(Packet("12.3456.78")), LivePacket(Packet(" 9.99 1.5 ")),
                                LivePacket(Packet("15.1 abcde"))};
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LiveWindow window({.enabled = false});
    window.Click(lm::kChart);
    window.Click(lm::kStart);  // the limits 15 and 10; the terminal stays silent
    RunEventLoopFor(std::chrono::milliseconds(50));
    ::malloc_trim(0);
    const long before = ResidentBytes();
    state.ResumeTiming();
    for (std::size_t i = 0; i < kRows; ++i) {
      window.dialog->OnLivePacket(packets[i % 3]);
      if (i % 20000 == 0) QApplication::processEvents();  // the view's and the chart's frames
    }
    window.dialog->listModel().ShowPendingRows();
    window.dialog->liveList()->scrollToBottom();
    window.dialog->liveChart()->Refresh();
    RunEventLoopFor(std::chrono::milliseconds(50));
    state.PauseTiming();
    if (window.dialog->liveChart()->framesDrawn() < 2) state.SkipWithError("the chart did not follow the run");
    perRow = static_cast<double>(ResidentBytes() - before) / kRows;
    window.Click(lm::kStop);
    state.ResumeTiming();
  }
  state.counters["resident_bytes_per_row"] = perRow;
}
BENCHMARK(BM_LiveChartResidentPerRow1M)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// CPU time over wall time, in percent of one core, for three seconds of a
// run whose terminal was unplugged after its first packets: every read
// fails at once, and the reader waits out the rest of each read's time-out.
void UnpluggedOrIdle(benchmark::State& state, bool unplugged) {
  double percentSum = 0;
  for (auto _ : state) {
    LiveWindow window({.enabled = true, .packets = {Packet("12.3456.78")}, .intervalMs = 20,
                       .repeat = true});
    if (unplugged) {
      window.Click(lm::kStart);
      RunEventLoopFor(std::chrono::milliseconds(200));
      if (window.Rows() == 0) state.SkipWithError("no packet before the unplugging");
      window.terminal->Unplug();
      RunEventLoopFor(std::chrono::milliseconds(100));
    }
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Clock::now();
    RunEventLoopFor(std::chrono::milliseconds(3000));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    if (unplugged && !window.dialog->IsRunning()) state.SkipWithError("the run ended");
    if (unplugged) window.Click(lm::kStop);
    state.SetIterationTime(wall);
    percentSum += 100.0 * cpu / wall;
  }
  state.counters["cpu_percent"] = benchmark::Counter(percentSum, benchmark::Counter::kAvgIterations);
}
void BM_UnpluggedRunCpu(benchmark::State& state) { UnpluggedOrIdle(state, true); }
void BM_IdleWindowCpu(benchmark::State& state) { UnpluggedOrIdle(state, false); }
BENCHMARK(BM_UnpluggedRunCpu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleWindowCpu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  dz::CDazozedaApp::InitInstance(application);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
