// The windows' share of the time, on Qt's offscreen platform:
//
// - a 500-record download through the real progress window and its worker
//   on the in-process virtual terminal with 1 ms per reply, against the
//   ideal of 501 exchanges of 1 ms and the 100 ms drain read at open;
// - the time from starting the program to its main window being painted,
//   measured on a fresh process each time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/dazozeda_app.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "sim/terminal_choice.h"
#include "ui/qt_prompts.h"
#include "ui/scripted_prompts.h"
#include "windows/progress_window.h"
#include "windows/main_window.h"

extern char** environ;

namespace dz {
namespace {

using Clock = std::chrono::steady_clock;

void BM_Download500ThroughProgressWindow(benchmark::State& state) {
  constexpr double kIdealSeconds = 501 * 0.001 + 0.100;
  double ratioSum = 0;
  for (auto _ : state) {
    SimUsbHost host;
    host.SetEventLogging(false);
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(
        MakeDemoRecords(600, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
    terminal->SetLatencyMs(1);
    host.AddDevice(terminal);
    ui::ScriptedPrompts prompts;
    ProgressWindow dialog({host, prompts});
    const auto start = Clock::now();
    dialog.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (dialog.recordCount() != 500) state.SkipWithError("the download did not read 500 records");
    state.SetIterationTime(seconds);
    ratioSum += seconds / kIdealSeconds;
  }
  state.counters["vs_ideal"] = benchmark::Counter(ratioSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Download500ThroughProgressWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same download with no window at all: what the link alone costs.
void BM_Download500WithoutWindow(benchmark::State& state) {
  constexpr double kIdealSeconds = 501 * 0.001 + 0.100;
  struct NoSink final : DownloadSink {
    void Progress(std::uint16_t, std::uint16_t) override {}
    void ShowMessage(const Message&) override {}
  } sink;
  double ratioSum = 0;
  for (auto _ : state) {
    SimUsbHost host;
    host.SetEventLogging(false);
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(
        MakeDemoRecords(600, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
    terminal->SetLatencyMs(1);
    host.AddDevice(terminal);
    auto buffer = std::make_unique<DownloadBuffer>();
    const std::atomic<bool> cancel{false};
    const auto start = Clock::now();
    const auto count = RunDownload(host, *buffer, cancel, sink).recordCount;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (count != 500) state.SkipWithError("the download did not read 500 records");
    state.SetIterationTime(seconds);
    ratioSum += seconds / kIdealSeconds;
  }
  state.counters["vs_ideal"] = benchmark::Counter(ratioSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Download500WithoutWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The child: the program's start-up as CDazozedaApp::Run does it on the
// virtual terminal; it writes one byte to stdout when the main window is
// first painted, and leaves at once.
class FirstPaint final : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const char byte = 1;
      if (::write(STDOUT_FILENO, &byte, 1) != 1) std::_Exit(1);
      std::_Exit(0);
    }
    return false;
  }
};

int RunStartupChild(char* program) {
  int toolkitArgc = 1;
  char* toolkitArgv[] = {program, nullptr};
  QApplication application(toolkitArgc, toolkitArgv);
  CDazozedaApp::InitInstance(application);
  const TerminalChoice terminal = ChooseTerminal(/*virtualTerminal=*/true, "");
  ui::QtPrompts prompts;
  MainWindow window({*terminal.host, prompts});
  FirstPaint watch;
  window.installEventFilter(&watch);
  window.exec();
  return 1;  // never painted
}

void BM_StartToMainWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--startup-child";
    char* argv[] = {self, flag, nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char byte = 0;
    const bool shown = spawned == 0 && ::read(pipeEnds[0], &byte, 1) == 1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(pipeEnds[0]);
    if (spawned == 0) ::waitpid(child, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the main window was not shown");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz

int main(int argc, char** argv) {
  // The virtual terminal keeps its reply latency with timed waits; the
  // kernel's default slack of 50 us on each would be charged to the
  // download. A real terminal's reply ends its wait by an interrupt.
  // Threads started later (the download worker) inherit this.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 2 && std::strcmp(argv[1], "--startup-child") == 0) return dz::RunStartupChild(argv[0]);
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  dz::CDazozedaApp::InitInstance(application);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
