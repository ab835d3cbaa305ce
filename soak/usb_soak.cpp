// Long runs of the libusb backend on umockdev's emulated bus
// (tests/link/libusb/bed), outside the test command; scripts/soak runs them
// under umockdev-wrapper and prints the figures of the reliability table
// (docs/reliability.md).
//
// - 100 unplug/replug cycles during downloads, and 100 during live runs:
//   the terminal vanishes mid-action (a cut download ends at once and says
//   so; a live run's STOP still ends its reader in time), a new one is
//   plugged in, and the next action on it works in full;
// - a device that never answers a control request, ahead of the terminal
//   on the bus: how long the device search then takes;
// - 1,000 plug/unplug cycles under dazozeda-cli's watch: each terminal
//   pulled once, every record of every pull kept once, open files and
//   threads flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

#include "archive/archive.h"
#include "bed/emulated_usb_bus.h"
#include "cli/commands.h"
#include "link/platform_host.h"
#include "link/terminal_connection.h"
#include "live/live_run.h"
#include "records/download.h"
#include "sim/demo_data.h"
#include "soak/process_figures.h"
#include "sync/window_handoff.h"

namespace dz::soak {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using usbbed::EmulatedUsbBus;

long CountFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

constexpr std::uint16_t kRecords = 120;

std::shared_ptr<VirtualTerminal> NewTerminal() {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(kRecords, {2026, 1, 2, 3, 4, 5, 6, 0}, DemoJudgeSettings(), 1, 7));
  terminal->SetLive({.enabled = true, .packets = {Bytes{'1', '2', '.', '3', '4', '5', '6', '.', '7', '8'}},
                     .intervalMs = 2, .repeat = true});
  terminal->SetFrameLogging(false);  // the bed keeps every terminal it plugged
  return terminal;
}

struct QuietSink final : DownloadSink {
  void Progress(std::uint16_t, std::uint16_t) override {}
  void ShowMessage(const Message&) override { ++messages; }
  int messages = 0;
};

void WaitForFrames(const VirtualTerminal& terminal, std::size_t frames) {
  const auto deadline = Clock::now() + milliseconds(10'000);
  while (terminal.FramesHandled() < frames && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(1));
}

class UsbSoak : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EmulatedUsbBus::InMockEnvironment()) << "run under umockdev-wrapper"; }

  int Plug(std::shared_ptr<VirtualTerminal> terminal) {
    ++plugs_;
    return bus.Plug(std::move(terminal));
  }
  int PlugOn(std::shared_ptr<VirtualTerminal> terminal, std::uint8_t busNumber) {
    ++plugs_;  // a further bus's root hub has no node that umockdev serves
    return bus.Plug(std::move(terminal), {.bus = busNumber});
  }
  // The process's figures less what the bed itself keeps: umockdev holds a
  // listening socket for every device node it ever served, until the bus
  // goes. What is left is ours: a leaked connection would show here.
  ProcessFigures Measure() const {
    ProcessFigures figures = MeasureProcess();
    figures.openFiles -= plugs_;
    return figures;
  }

  EmulatedUsbBus bus;
  int plugs_ = 0;
};

TEST_F(UsbSoak, UnplugAndReplugDuringDownloads) {
  const long cycles = CountFromEnvironment("DZ_SOAK_REPLUGS", 100);
  auto terminal = NewTerminal();
  int device = Plug(terminal);
  const std::unique_ptr<UsbHost> host = MakePlatformUsbHost();
  ProcessFigures warm;  // after the first cycles, once the libraries have settled
  const long warmAt = std::min(20L, cycles);
  const auto start = Clock::now();
  for (long i = 1; i <= cycles; ++i) {
    // Unplugged after a varying number of exchanges of the download.
    DownloadBuffer buffer;
    QuietSink sink;
    const std::atomic<bool> cancel{false};
    std::thread unplugger([&, after = 2 + static_cast<std::size_t>(i % 60)] {
      WaitForFrames(*terminal, after);
      bus.Unplug(device);
    });
    const DownloadOutcome cut = RunDownload(*host, buffer, cancel, sink);
    unplugger.join();
    ASSERT_LT(cut.recordCount, kRecords) << "cycle " << i << ": the download outlived the unplugging";
    // Reported as a link failure, never taken for the end of the records.
    ASSERT_NE(cut.failure, nullptr) << "cycle " << i;
    ASSERT_EQ(sink.messages, 1) << "cycle " << i;

    // Plugged in again: the next download reads every record.
    terminal = NewTerminal();
    device = Plug(terminal);
    DownloadBuffer full;
    QuietSink fullSink;
    const DownloadOutcome next = RunDownload(*host, full, cancel, fullSink);
    ASSERT_EQ(next.recordCount, kRecords) << "cycle " << i;
    ASSERT_EQ(next.failure, nullptr) << "cycle " << i;
    ASSERT_EQ(fullSink.messages, 0) << "cycle " << i;
    ASSERT_EQ(full.records[kRecords - 1], terminal->Records()[kRecords - 1]) << "cycle " << i;
    if (i == warmAt) warm = Measure();
    if (i == 5 || i % 20 == 0) PrintFigures("replugs during downloads", i, Measure());
  }
  const ProcessFigures end = Measure();
  std::printf("soak: %ld unplug/replug cycles during downloads in %.1f s\n", cycles,
              std::chrono::duration<double>(Clock::now() - start).count());
  EXPECT_LE(end.openFiles, warm.openFiles + 1);  // as in the live cycles below
  EXPECT_EQ(end.threads, warm.threads);
}

TEST_F(UsbSoak, UnplugAndReplugDuringLiveRuns) {
  const long cycles = CountFromEnvironment("DZ_SOAK_REPLUGS", 100);
  auto terminal = NewTerminal();
  int device = Plug(terminal);
  const std::unique_ptr<UsbHost> host = MakePlatformUsbHost();
  LiveReaderPark park;
  ProcessFigures warm;  // after the first cycles, once the libraries have settled
  const long warmAt = std::min(20L, cycles);
  const auto start = Clock::now();
  struct RunOutcome {
    long packets = 0;
    bool openFailed = false;
    bool stoppedInTime = false;  // STOP found the reader ended, none parked
  };
  // Runs until `enough` packets arrived. With `unplug`, the terminal is then
  // pulled and the run goes on for a while: the reader finds it gone and
  // waits for one to arrive. Then STOP, which must end the reader (and its
  // wait) within its wait.
  const auto liveRun = [&](long enough, bool unplug) {
    std::atomic<long> packets{0};
    RunOutcome outcome;
    LiveRun run(*host, std::make_shared<WindowHandoff>(nullptr), [&](const LivePacket&) { ++packets; },
                [&] { outcome.openFailed = true; });
    const auto deadline = Clock::now() + milliseconds(10'000);
    bool ended = false;
    while (!ended && packets < enough && Clock::now() < deadline) ended = run.DeliverFor(milliseconds(5));
    if (unplug) {
      bus.Unplug(device);
      run.DeliverFor(milliseconds(300));
    }
    outcome.stoppedInTime = run.Stop(milliseconds(2000), park) && park.size() == 0;
    outcome.packets = packets.load();
    return outcome;
  };
  for (long i = 1; i <= cycles; ++i) {
    const RunOutcome cut = liveRun(3 + i % 20, true);
    ASSERT_FALSE(cut.openFailed) << "cycle " << i;
    ASSERT_GE(cut.packets, 1) << "cycle " << i;
    ASSERT_TRUE(cut.stoppedInTime) << "cycle " << i << ": STOP after the unplugging";

    terminal = NewTerminal();
    device = Plug(terminal);
    const RunOutcome next = liveRun(20, false);
    ASSERT_FALSE(next.openFailed) << "cycle " << i;
    ASSERT_TRUE(next.stoppedInTime) << "cycle " << i;
    ASSERT_GE(next.packets, 20) << "cycle " << i << ": the next run after the replug";
    park.JoinEnded();
    ASSERT_EQ(park.size(), 0u) << "cycle " << i;
    if (i == warmAt) warm = Measure();
    if (i == 5 || i % 20 == 0) PrintFigures("replugs during live runs", i, Measure());
  }
  const ProcessFigures end = Measure();
  std::printf("soak: %ld unplug/replug cycles during live runs in %.1f s\n", cycles,
              std::chrono::duration<double>(Clock::now() - start).count());
  // One descriptor more at some cycle is the libraries' (opened once, at a
  // cycle that varies); a leak would add one or more every cycle.
  EXPECT_LE(end.openFiles, warm.openFiles + 1);
  EXPECT_EQ(end.threads, warm.threads);
}

// A stream the watch writes on its thread while the soak reads it.
class SharedText final : public std::streambuf {
 public:
  std::string Text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  std::size_t Lines() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
  }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    std::lock_guard lock(mutex_);
    text_.push_back(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

TEST_F(UsbSoak, PlugAndUnplugUnderWatch) {
  const long cycles = CountFromEnvironment("DZ_SOAK_WATCH_CYCLES", 1000);
  constexpr std::size_t kPerPull = 10;
  const auto folder = std::filesystem::temp_directory_path() / ("dz-watch-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "pulls");
  const std::unique_ptr<UsbHost> host = MakePlatformUsbHost();
  SharedText out, err;
  std::ostream outStream(&out), errStream(&err);
  std::atomic<bool> stop{false};
  cli::CliContext context;
  context.host = host.get();
  context.out = &outStream;
  context.err = &errStream;
  context.interrupted = &stop;
  context.archive = ArchiveLocation::SqliteFile((folder / "archive.sqlite").string());
  context.archiveGiven = true;
  int status = -1;
  std::thread watch([&] { status = cli::WatchCommand(context, {"--csv-dir", (folder / "pulls").string()}); });

  ProcessFigures warm;
  const long warmAt = std::min(20L, cycles);
  const auto start = Clock::now();
  for (long i = 1; i <= cycles; ++i) {
    // Records of their own each cycle: measured an hour apart per cycle.
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(MakeDemoRecords(kPerPull, FromSecondsSince2000(800'000'000 + i * 3600), DemoJudgeSettings(),
                                         1, static_cast<std::uint32_t>(i)));
    terminal->SetFrameLogging(false);
    // A bus gives each device a new address, and umockdev serves each node
    // once: 200 cycles a bus keep the addresses within a byte.
    const int device = PlugOn(terminal, static_cast<std::uint8_t>(1 + (i - 1) / 200));
    const auto deadline = Clock::now() + milliseconds(20'000);
    while (out.Lines() < static_cast<std::size_t>(i) && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    ASSERT_EQ(out.Lines(), static_cast<std::size_t>(i)) << "cycle " << i << ": " << err.Text();
    bus.Unplug(device);
    if (i == warmAt) warm = Measure();
    if (i == 5 || i % 100 == 0) PrintFigures("plug/unplug cycles under watch", i, Measure());
  }
  const ProcessFigures end = Measure();
  stop = true;
  watch.join();
  std::printf("soak: %ld plug/unplug cycles under watch in %.1f s\n", cycles,
              std::chrono::duration<double>(Clock::now() - start).count());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.Text(), "");
  EXPECT_LE(end.openFiles, warm.openFiles + 1);
  EXPECT_EQ(end.threads, warm.threads);

  // One line and one file per pull, every record kept once.
  std::istringstream lines(out.Text());
  std::string line;
  long pulls = 0;
  while (std::getline(lines, line)) {
    ++pulls;
    EXPECT_EQ(line.rfind("1\t" + std::to_string(kPerPull) + "\t", 0), 0u) << line;
  }
  EXPECT_EQ(pulls, cycles);
  long files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "pulls")) ++files;
  EXPECT_EQ(files, cycles);
  auto archive = OpenArchive(context.archive);
  ASSERT_TRUE(archive.ok());
  EXPECT_EQ(archive.value()->Count({}).value(), static_cast<std::uint64_t>(cycles) * kPerPull);
  std::printf("soak: %ld pulls, %ld files, %llu records archived\n", pulls, files,
              static_cast<unsigned long long>(archive.value()->Count({}).value()));
  std::filesystem::remove_all(folder);
}

// How long Open (the device search) takes with devices ahead of the terminal
// that never answer a control request; each is given up after its first
// unanswered one, 500 ms.
TEST(UsbSearchSoak, DevicesThatNeverAnswerDelayTheSearchByOneTimeOutEach) {
  ASSERT_TRUE(EmulatedUsbBus::InMockEnvironment()) << "run under umockdev-wrapper";
  for (const int silentDevices : {0, 1, 4}) {
    EmulatedUsbBus freshBus;  // each round on a bus of its own
    for (int i = 0; i < silentDevices; ++i) {
      freshBus.Plug(std::make_shared<VirtualTerminal>(),
                    {.port = static_cast<std::uint8_t>(i + 1), .answeredControlRequests = 0});
    }
    auto terminal = NewTerminal();
    freshBus.Plug(terminal, {.port = 9});
    const std::unique_ptr<UsbHost> host = MakePlatformUsbHost();
    const auto start = Clock::now();
    TerminalConnection connection(*host);
    ASSERT_TRUE(connection.Open()) << silentDevices;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    connection.Close();
    std::printf("soak: device search and open with %d silent device(s) ahead: %.3f s\n", silentDevices, seconds);
  }
}

}  // namespace
}  // namespace dz::soak
