// A live run as the window drives it, without Qt: the test's main thread
// plays the window thread. STOP's wait, a wait that runs out and the park,
// a run that ends on its own, and runs that follow each other. Run under
// ThreadSanitizer too.
#include "live/live_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "live/live_grading.h"
#include "live/live_rows.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Bytes Numbered(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%05u56.78", static_cast<unsigned>(i) % 100000u);
  return Bytes(text, text + 10);
}

class LiveRunTest : public ::testing::Test {
 protected:
  LiveRunTest() {
    terminal_ = std::make_shared<VirtualTerminal>();
    host_.AddDevice(terminal_);
  }

  ~LiveRunTest() override {
    run_.reset();
    park_.JoinAll();  // before the host goes
  }

  void Script(std::vector<Bytes> packets, std::uint32_t intervalMs, bool repeat) {
    terminal_->SetLive({.enabled = true, .packets = std::move(packets), .intervalMs = intervalMs,
                        .repeat = repeat});
  }

  // START: a new run with a hand-off of its own, listing into rows_.
  void Start() {
    handoff_ = std::make_shared<WindowHandoff>(nullptr);
    run_ = std::make_unique<LiveRun>(
        host_, handoff_,
        [this](const LivePacket& packet) {
          EXPECT_EQ(std::this_thread::get_id(), windowThread_);
          rows_.Append(packet, GradeLivePacket(packet, GradingBasis::Tension, 0, 0));
        },
        [this] {
          EXPECT_EQ(std::this_thread::get_id(), windowThread_);
          ++openFailures_;
        });
  }

  // The window thread's event loop until `done` holds or `timeout` passes.
  template <typename Done>
  bool DeliverUntil(Done done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::atomic<bool> never{false};
    for (;;) {
      handoff_->DeliverWhileWaiting(never, 2ms);
      if (done()) return true;
      if (Clock::now() >= deadline) return false;
    }
  }

  std::size_t ReadsLogged() const {
    const auto events = host_.Events();
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), "read 0x81 64 1000"));
  }

  SimUsbHost host_;
  std::shared_ptr<VirtualTerminal> terminal_;
  LiveReaderPark park_;
  std::shared_ptr<WindowHandoff> handoff_;
  std::unique_ptr<LiveRun> run_;
  const std::thread::id windowThread_ = std::this_thread::get_id();
  LiveRowStore rows_;
  int openFailures_ = 0;
};

TEST_F(LiveRunTest, StopDuringAFloodEndsTheReaderWithinTheWaitAndClosesTheHandoff) {
  Script({Numbered(1), Numbered(2), Numbered(3)}, 0, true);
  host_.SetEventLogging(false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 300; }, 30s));
  const auto stopped = Clock::now();
  EXPECT_TRUE(run_->Stop(1000ms, park_));
  EXPECT_LT(Clock::now() - stopped, 1000ms);
  EXPECT_TRUE(run_->ReaderEnded());
  EXPECT_TRUE(handoff_->IsClosed());
  EXPECT_EQ(park_.size(), 0u) << "an ended reader is joined, not parked";
  EXPECT_EQ(host_.OpenFiles(), 0);
  // Numbering follows the order of arrival: 1, 2, 3, 1, 2, 3, ...
  for (std::size_t row = 1; row < rows_.size(); ++row) {
    const int before = std::stoi(std::string(rows_.TensionText(row - 1)));
    ASSERT_EQ(std::stoi(std::string(rows_.TensionText(row))), before % 3 + 1) << row;
  }
  EXPECT_TRUE(run_->Stop(1000ms, park_)) << "a second stop finds the run ended";
}

TEST_F(LiveRunTest, AReaderStillReadingWhenTheWaitRunsOutIsParkedAndNeverListsAgain) {
  // One packet; then the script has run out and the reader sits in a read
  // of up to 1000 ms.
  Script({Numbered(1)}, 0, false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() == 1 && ReadsLogged() >= 2; }, 5s));
  EXPECT_FALSE(run_->Stop(20ms, park_)) << "the wait runs out";
  EXPECT_TRUE(handoff_->IsClosed());
  EXPECT_EQ(park_.size(), 1u);
  // The read under way now brings a packet: it is dropped, and the reader ends.
  host_.QueueTransfer(0, Numbered(9));
  const auto deadline = Clock::now() + 3s;
  while (!run_->ReaderEnded() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(run_->ReaderEnded());
  EXPECT_EQ(handoff_->Deliver(), 0);
  EXPECT_EQ(rows_.size(), 1u);
  EXPECT_EQ(park_.JoinEnded(), 0u);
  EXPECT_EQ(park_.size(), 0u);
  EXPECT_EQ(host_.OpenFiles(), 0);
}

TEST_F(LiveRunTest, ALaterRunNeverReceivesWhatAParkedReaderReads) {
  Script({Numbered(1)}, 400, true);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return ReadsLogged() >= 1; }, 5s));
  EXPECT_FALSE(run_->Stop(5ms, park_));
  const auto oldHandoff = handoff_;
  rows_.Clear();
  Start();  // the old reader may still be reading on its own connection
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 2; }, 5s));
  EXPECT_TRUE(run_->Stop(1000ms, park_));
  park_.JoinAll();
  EXPECT_EQ(oldHandoff->Deliver(), 0);
  EXPECT_EQ(host_.OpenFiles(), 0);
}

TEST_F(LiveRunTest, ARunWhoseOpenFailsReportsOnTheWindowThreadAndEndsOnItsOwn) {
  terminal_->Unplug();
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return run_->ReaderEnded(); }, 5s));
  EXPECT_EQ(openFailures_, 1);
  EXPECT_TRUE(run_->Stop(1000ms, park_));
  EXPECT_EQ(ReadsLogged(), 0u);
  EXPECT_EQ(host_.OpenFiles(), 0);
}

TEST_F(LiveRunTest, ARunThatIsNeverStoppedIsStoppedWhenItGoes) {
  Script({Numbered(1)}, 0, true);
  host_.SetEventLogging(false);
  Start();
  ASSERT_TRUE(DeliverUntil([&] { return rows_.size() >= 3; }, 5s));
  run_.reset();
  EXPECT_TRUE(handoff_->IsClosed());
  EXPECT_EQ(host_.OpenFiles(), 0);
}

// The cable knocked out during a run: the rows stay, the window is told
// of the loss and the return, and the run reads on into the same list,
// numbered on, with none of the reports sent while connected lost.
TEST_F(LiveRunTest, ARunGoesOnAcrossAReplug) {
  std::vector<Bytes> packets;
  for (int i = 1; i <= 400; ++i) packets.push_back(Numbered(i));
  Script(std::move(packets), 20, false);
  terminal_->SetPlugSteps({{0, true}, {300, false}, {700, true}});
  host_.SetEventLogging(false);
  std::vector<bool> presence;
  handoff_ = std::make_shared<WindowHandoff>(nullptr);
  run_ = std::make_unique<LiveRun>(
      host_, handoff_,
      [this](const LivePacket& packet) { rows_.Append(packet, GradeLivePacket(packet, GradingBasis::Tension, 0, 0)); },
      [this] { ++openFailures_; },
      [&](bool present) {
        EXPECT_EQ(std::this_thread::get_id(), windowThread_);
        presence.push_back(present);
      });
  ASSERT_TRUE(DeliverUntil([&] { return presence.size() == 1; }, 5s));
  const std::size_t beforeLoss = rows_.size();
  EXPECT_GT(beforeLoss, 0u);
  ASSERT_TRUE(DeliverUntil([&] { return presence.size() == 2 && rows_.size() > beforeLoss + 5; }, 10s));
  EXPECT_EQ(presence, (std::vector<bool>{false, true}));
  EXPECT_TRUE(run_->Stop(2000ms, park_));
  EXPECT_EQ(openFailures_, 0);
  EXPECT_EQ(host_.OpenFiles(), 0);

  // Every report the terminal sent is a row, in order, numbered on.
  ASSERT_EQ(rows_.size(), terminal_->LiveReportsSent());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%05u", static_cast<unsigned>(i + 1));
    EXPECT_EQ(rows_.CellText(i, 0), std::to_string(i + 1));
    EXPECT_EQ(rows_.TensionText(i), std::string_view(expected)) << "row " << i;
  }
}

}  // namespace
}  // namespace dz
