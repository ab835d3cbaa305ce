/*
 * Checks both ways a wait on the stop flag can end: true when another thread sets it, false when
 * the time runs out.
 */
#include "sync/stop_flag.h"

#include <gtest/gtest.h>

#include <thread>

namespace dz {
namespace {

using namespace std::chrono_literals;

TEST(StopFlag, SettingItWakesASleeperAtOnce) {
  StopFlag stop;
  std::atomic<bool> woke{false};
  std::thread sleeper([&] { woke = stop.WaitFor(60s); });
  // Gives the sleeper time to enter its wait before the flag is set.
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(stop.IsSet());
  stop.Set();
  sleeper.join();  // long before a minute
  EXPECT_TRUE(woke);
  EXPECT_TRUE(stop.flag().load());
  EXPECT_TRUE(stop.WaitFor(0ms)) << "a set flag does not sleep at all";
}

TEST(StopFlag, ASleepWithoutStopEndsAtItsTimeOut) {
  StopFlag stop;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(stop.WaitFor(30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

}  // namespace
}  // namespace dz
