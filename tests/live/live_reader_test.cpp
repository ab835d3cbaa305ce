// The live reader loop and its hand-off to the window thread, without Qt:
// the test's main thread plays the window thread, the virtual terminal the
// terminal. Run under ThreadSanitizer too.
#include "live/live_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "live/live_rows.h"
#include "live/live_run.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One run's state shared by the window and its reader, as a window keeps
// it: a new START gets a new one, so an old reader cannot reach the new run.
struct LiveRun {
  std::shared_ptr<WindowHandoff> handoff = std::make_shared<WindowHandoff>(nullptr);
  StopFlag stop;
  std::atomic<bool> finished{false};
  std::atomic<int> handedOver{0};  // reads that brought bytes
};

Bytes Numbered(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%05u12.34", static_cast<unsigned>(i) % 100000u);
  return Bytes(text, text + 10);
}

class LiveReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = std::make_shared<VirtualTerminal>();
    host_.AddDevice(terminal_);
  }

  void TearDown() override {
    if (!reader_.joinable()) return;
    run_->stop.Set();
    run_->handoff->Close();
    reader_.join();
  }

  void Script(std::vector<Bytes> packets, std::uint32_t intervalMs, bool repeat,
              bool zeroLengthAfterFull = false) {
    terminal_->SetLive({.enabled = true, .packets = std::move(packets), .intervalMs = intervalMs,
                        .repeat = repeat, .zeroLengthAfterFull = zeroLengthAfterFull});
  }

  // START: a new run and its reader thread.
  void Start() {
    run_ = std::make_shared<LiveRun>();
    LiveReaderSinks sinks = HandoffSinks(
        run_->handoff, run_->stop,
        [this](const LivePacket& packet) {
          EXPECT_EQ(std::this_thread::get_id(), windowThread_);
          rows_.Append(packet, GradeLivePacket(packet, GradingBasis::Tension, 150, 100));
          listedAt_.push_back(Clock::now());
        },
        [this] {
          EXPECT_EQ(std::this_thread::get_id(), windowThread_);
          ++openFailures_;
        });
    auto toWindow = std::move(sinks.packet);
    sinks.packet = [run = run_.get(), toWindow](LivePacket&& packet) {
      ++run->handedOver;
      return toWindow(std::move(packet));
    };
    reader_ = std::thread([this, run = run_, sinks] {
      LiveReaderThread(host_, run->stop, sinks);
      run->finished = true;
    });
  }

  // The window thread's event loop until `done` holds or `timeout` passes.
  template <typename Done>
  bool DeliverUntil(Done done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::atomic<bool> never{false};
    for (;;) {
      run_->handoff->DeliverWhileWaiting(never, 2ms);  // wakes for each job
      if (done()) return true;
      if (Clock::now() >= deadline) return false;
    }
  }

  // Waits without delivering anything: a window thread that is busy.
  static bool WaitFor(const std::atomic<bool>& flag, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!flag && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return flag;
  }

  std::size_t ReadsLogged() const {
    const auto events = host_.Events();
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), "read 0x81 64 1000"));
  }

  SimUsbHost host_;
  std::shared_ptr<VirtualTerminal> terminal_;
  std::shared_ptr<LiveRun> run_;
  std::thread reader_;
  const std::thread::id windowThread_ = std::this_thread::get_id();
  LiveRowStore rows_;    // window thread only
  std::vector<Clock::time_point> listedAt_;  // when each row was listed; window thread only
  int openFailures_ = 0;  // window thread only
};

TEST_F(LiveReaderTest, AFloodIsListedInOrderOnTheWindowThread) {
  constexpr int kPackets = 3000;
  std::vector<Bytes> packets;
  for (int i = 0; i < kPackets; ++i) packets.push_back(Numbered(i));
  Script(std::move(packets), 0, false);
  host_.SetEventLogging(false);
  Start();
  // Opening may drain what a terminal sent before it (the virtual one starts
  // reporting only once the connection is set up); either way the rest are listed in order.
  ASSERT_TRUE(DeliverUntil([&] { return !rows_.empty(); }, 30s));
  const int first = std::stoi(std::string(rows_.TensionText(0)));
  ASSERT_LE(first, 1) << "at most the one packet sent before the connection was set up is gone";
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= static_cast<std::size_t>(kPackets - first); }, 30s))
      << rows_.size();
  ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kPackets - first));
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    ASSERT_EQ(rows_.CellText(row, LiveRowStore::kNumber), std::to_string(row + 1));
    const Bytes sent = Numbered(first + static_cast<int>(row));
    ASSERT_EQ(rows_.TensionText(row), std::string_view(reinterpret_cast<const char*>(sent.data()), 5));
    ASSERT_EQ(rows_.FrequencyText(row), "12.34");
  }
  EXPECT_EQ(rows_.CellText(0, LiveRowStore::kGrade), "LOW");  // below 10.0 N

  // The script has run out: the reader sits in a read of up to 1000 ms.
  run_->stop.Set();
  EXPECT_TRUE(run_->handoff->DeliverWhileWaiting(run_->finished, 3000ms));
  EXPECT_EQ(run_->handoff->Deliver(), 0);
  EXPECT_EQ(rows_.size(), static_cast<std::size_t>(run_->handedOver.load()));
}

TEST_F(LiveReaderTest, StopDuringAFloodListsEveryPacketHandedOver) {
  Script({Numbered(1), Numbered(2), Numbered(3)}, 0, true);
  host_.SetEventLogging(false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 500; }, 30s));
  run_->stop.Set();
  EXPECT_TRUE(run_->handoff->DeliverWhileWaiting(run_->finished, 1000ms));
  EXPECT_EQ(run_->handoff->Deliver(), 0) << "the reader read nothing after STOP";
  EXPECT_EQ(rows_.size(), static_cast<std::size_t>(run_->handedOver.load()));
}

TEST_F(LiveReaderTest, ADeliveryUnderWayWhenStopIsSetIsStillListed) {
  Script({Numbered(7)}, 0, true);
  Start();
  // The window thread is busy: the reader waits in its hand-off.
  const auto deadline = Clock::now() + 10s;
  while (run_->handedOver == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(run_->handedOver, 1);
  run_->stop.Set();
  ASSERT_TRUE(WaitFor(run_->finished, 2s)) << "the stop flag releases the waiting reader";
  EXPECT_TRUE(rows_.empty());
  EXPECT_EQ(run_->handoff->Deliver(), 1);
  ASSERT_EQ(rows_.size(), 1u);
  EXPECT_EQ(rows_.TensionText(0), "00007");
}

TEST_F(LiveReaderTest, AReaderWhoseWaitRanOutNeverListsIntoTheWindowAgain) {
  Script({Numbered(1), Numbered(2), Numbered(3)}, 500, true);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() == 1; }, 5s));
  // The reader has begun its next read, which lasts until the next packet.
  const auto deadline = Clock::now() + 5s;
  while (ReadsLogged() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  run_->stop.Set();
  EXPECT_FALSE(run_->handoff->DeliverWhileWaiting(run_->finished, 20ms)) << "the wait runs out";
  // The run is over for the window: what the old reader still hands over is dropped.
  run_->handoff->Close();
  ASSERT_TRUE(WaitFor(run_->finished, 3s));
  EXPECT_EQ(run_->handedOver, 2) << "the read under way brought one more packet";
  EXPECT_EQ(run_->handoff->Deliver(), 0);
  EXPECT_EQ(rows_.size(), 1u);
}

TEST_F(LiveReaderTest, AWindowThatIsGoneReleasesTheReader) {
  Script({Numbered(1)}, 0, true);
  Start();
  const auto deadline = Clock::now() + 10s;
  while (run_->handedOver == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(run_->handedOver, 1);
  run_->handoff->Close();  // without setting the stop flag
  EXPECT_TRUE(WaitFor(run_->finished, 2s));
  EXPECT_EQ(run_->handedOver, 1);
  EXPECT_TRUE(rows_.empty());
  EXPECT_EQ(host_.OpenFiles(), 0) << "the connection was closed";
}

TEST_F(LiveReaderTest, AnUnpluggedTerminalDoesNotMakeTheReaderSpin) {
  Script({Numbered(1), Numbered(2)}, 50, true);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 2; }, 5s));
  host_.ClearEvents();
  terminal_->Unplug();
  const std::size_t listed = rows_.size();
  DeliverUntil([] { return false; }, 600ms);
  // Every read now fails at once; the reader waits out the read's time-out.
  EXPECT_LE(ReadsLogged(), 3u);
  EXPECT_LE(rows_.size(), listed + 1);
  run_->stop.Set();
  EXPECT_TRUE(run_->handoff->DeliverWhileWaiting(run_->finished, 500ms))
      << "the stop flag cuts the pause short";
  EXPECT_EQ(host_.OpenFiles(), 0);
}

// A report of 64 bytes: a whole packet, numbered in its first five bytes.
Bytes FullReport(int i) {
  Bytes report = Numbered(i);
  report.resize(64, ' ');
  return report;
}

TEST_F(LiveReaderTest, AZeroLengthTransferAfterEachFullReportDelaysNoReport) {
  constexpr int kReports = 12;
  std::vector<Bytes> reports;
  for (int i = 0; i < kReports; ++i) reports.push_back(FullReport(i));
  Script(std::move(reports), 50, false, /*zeroLengthAfterFull=*/true);
  Start();
  // Waiting out the read time-out after each empty transfer would list
  // each report most of a second late; read again at once, none is.
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= kReports; }, 20s)) << rows_.size();
  const std::vector<Clock::time_point> due = host_.LiveReportsDue();
  ASSERT_EQ(due.size(), static_cast<std::size_t>(kReports));
  for (int i = 0; i < kReports; ++i) {
    const auto row = static_cast<std::size_t>(i);
    EXPECT_EQ(rows_.TensionText(row), std::string_view(reinterpret_cast<const char*>(Numbered(i).data()), 5));
    EXPECT_LT(listedAt_[row] - due[row], kLiveReadTimeout / 2) << "report " << i << " was listed late";
  }
  // Every report was followed by its empty transfer, and each was read
  // (the last one perhaps not yet).
  EXPECT_GE(ReadsLogged(), 2u * kReports - 1);
}

TEST_F(LiveReaderTest, AStallBetweenReportsIsReadPastAtOnce) {
  Script({Numbered(1), Numbered(2), Numbered(3)}, 300, false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 1; }, 5s));
  host_.QueueStall(0);  // the next read meets the stall; its pipe reset clears it
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 3; }, 5s));
  const std::vector<Clock::time_point> due = host_.LiveReportsDue();
  ASSERT_EQ(due.size(), 3u);
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_LT(listedAt_[row] - due[row], kLiveReadTimeout / 2) << "report " << row << " was listed late";
  }
}

TEST_F(LiveReaderTest, ReadsThatKeepEndingEarlyWithoutDataMakeTheReaderPause) {
  Script({Numbered(1)}, 0, false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 1; }, 5s));
  // A terminal that stalls every read: a few reads at once, then a pause
  // of one read time-out between reads rather than a tight loop.
  constexpr int kStalls = 200;
  host_.ClearEvents();
  for (int i = 0; i < kStalls; ++i) host_.QueueStall(0);
  DeliverUntil([] { return false; }, 600ms);
  // The read under way when the stalls came may have begun before the
  // events were cleared.
  EXPECT_LE(ReadsLogged(), static_cast<std::size_t>(kQuickEmptyReadsBeforePause));
  EXPECT_GE(ReadsLogged(), static_cast<std::size_t>(kQuickEmptyReadsBeforePause - 1));
  run_->stop.Set();
  EXPECT_TRUE(run_->handoff->DeliverWhileWaiting(run_->finished, 500ms))
      << "the stop flag cuts the pause short";
}

TEST_F(LiveReaderTest, AFailedOpenIsReportedOnTheWindowThreadAndEndsTheReader) {
  terminal_->Unplug();
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return openFailures_ == 1 && run_->finished; }, 5s));
  EXPECT_EQ(ReadsLogged(), 0u);
  EXPECT_EQ(run_->handedOver, 0);
  EXPECT_EQ(host_.OpenFiles(), 0);
}

}  // namespace
}  // namespace dz
