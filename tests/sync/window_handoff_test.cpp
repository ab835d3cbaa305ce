// The hand-off between a worker and the window thread, without Qt: the
// test's main thread plays the window thread. Run under ThreadSanitizer too.
#include "sync/window_handoff.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace dz {
namespace {

using namespace std::chrono_literals;
using Result = WindowHandoff::SendResult;

TEST(WindowHandoff, AFloodIsRunInOrderOnTheWindowThread) {
  std::atomic<int> wakes{0};
  // Send holds the worker until its job has run, so jobs never pile up and every one wakes the
  // window thread: 5000 sends, 5000 wakes.
  WindowHandoff handoff([&] { ++wakes; });
  std::vector<int> seen;  // touched by the window thread only
  const auto windowThread = std::this_thread::get_id();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 5000; ++i) {
      ASSERT_EQ(handoff.Send([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), windowThread);
        seen.push_back(i);
      }), Result::Handled);
    }
    done = true;
  });
  // Runs the jobs on this thread until `done` is set, which happens after the last Send has
  // returned.
  EXPECT_TRUE(handoff.DeliverWhileWaiting(done, 20s));
  if (!done) handoff.Close();  // a worker still sending must not wait for ever
  worker.join();
  ASSERT_EQ(seen.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(wakes.load(), 5000);
}

TEST(WindowHandoff, StopReleasesTheWorkerAndTheJobIsStillDelivered) {
  // Without a wake function nothing announces a job; the test calls Deliver itself when it wants
  // one run.
  WindowHandoff handoff(nullptr);
  std::atomic<bool> stop{false};
  bool ran = false;
  std::atomic<bool> queued{false};
  Result result = Result::Handled;
  std::thread worker([&] {
    queued = true;
    result = handoff.Send([&] { ran = true; }, &stop);
  });
  while (!queued) std::this_thread::yield();
  // `queued` is set just before Send, so the pause lets the worker get into its wait before the
  // stop comes.
  std::this_thread::sleep_for(20ms);
  stop = true;
  worker.join();
  EXPECT_EQ(result, Result::Stopped);
  EXPECT_FALSE(ran);
  // Stopping ends only the wait: the job stays queued and runs here, so what it captures must
  // still be alive after Send has returned.
  EXPECT_EQ(handoff.Deliver(), 1) << "a delivery under way is not lost";
  EXPECT_TRUE(ran);
}

TEST(WindowHandoff, ClosingDropsQueuedJobsAndFreesWhatTheyOwn) {
  WindowHandoff handoff(nullptr);
  auto packet = std::make_shared<std::vector<std::uint8_t>>(64, 0x31);
  // The buffer's ownership moves from here into the thread and on into the job; the weak pointer
  // shows when the last owner is gone without being one itself.
  std::weak_ptr<std::vector<std::uint8_t>> watch = packet;
  std::atomic<bool> queued{false};
  Result result = Result::Handled;
  std::thread worker([&, owned = std::move(packet)]() mutable {
    queued = true;
    result = handoff.Send([buffer = std::move(owned)] { FAIL() << "ran after the window closed"; });
  });
  while (!queued) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  handoff.Close();
  worker.join();
  EXPECT_EQ(result, Result::Closed);
  EXPECT_TRUE(watch.expired()) << "the undelivered buffer is freed";
  // After Close a Send comes back at once without queueing, so Deliver finds nothing to run.
  EXPECT_EQ(handoff.Send([] { FAIL(); }), Result::Closed);
  EXPECT_EQ(handoff.Deliver(), 0);
}

TEST(WindowHandoff, WaitingForAWorkerThatNeverEndsTimesOut) {
  WindowHandoff handoff(nullptr);
  std::atomic<bool> finished{false};
  const auto start = std::chrono::steady_clock::now();
  // `finished` is never set, so only the time limit can end this wait.
  EXPECT_FALSE(handoff.DeliverWhileWaiting(finished, 50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

}  // namespace
}  // namespace dz
