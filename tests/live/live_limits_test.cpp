/*
 * Runs pairs of upper and lower limit texts through CheckLiveLimits and compares the reported
 * message and both resulting limits with a table. Accepted limits come back in tenths, so "15"
 * gives 150. A refused pair gives one message and leaves both limits 0.
 */
#include "live/live_limits.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

// Messages are told apart by address, so the check must return a pointer to the shared object
// itself; a copy with equal text would come out as "other".
const char* NameOf(const Message* m) {
  if (m == nullptr) return "accepted";
  if (m == &messages::kUpperLength) return "U1";
  if (m == &messages::kLowerLength) return "L1";
  if (m == &messages::kUpperValue) return "U2";
  if (m == &messages::kLowerValue) return "L2";
  return "other";
}

TEST(CheckLiveLimits, UpperCompletelyBeforeLowerAndEmptyIsZero) {
  const struct {
    const char* upper;
    const char* lower;
    const char* outcome;
    // Both are 0 on refusal, even for a good upper limit: "15" with "-1" expects 0, not 150.
    std::int32_t upperTenths, lowerTenths;
  } cases[] = {
      {"", "", "accepted", 0, 0},
      {"15", "10", "accepted", 150, 100},
      {"9999.", "", "accepted", 99990, 0},
      {"1e3", "", "accepted", 10000, 0},
      {" 12", "", "accepted", 120, 0},
      {"-0.05", "", "accepted", 0, 0},
      {"", "12abc", "accepted", 0, 120},
      {"10", "20", "accepted", 100, 200},  // not compared with each other
      {"123456", "", "U1", 0, 0},
      {"123456", "123456", "U1", 0, 0},
      {"abc", "", "U2", 0, 0},
      {"99999", "", "U2", 0, 0},
      {"-1", "", "U2", 0, 0},
      {"1e4", "", "U2", 0, 0},
      {"1d4", "", "U2", 0, 0},
      {" ", "", "U2", 0, 0},          // not empty, no number
      {"abc", "123456", "U2", 0, 0},  // U2 only: the upper is checked first
      {"15", "abcdef", "L1", 0, 0},
      {"15", "-1", "L2", 0, 0},
      {"15", "1e4", "L2", 0, 0},
      {"１", "", "U2", 0, 0},         // a full-width digit: two bytes, no number
      {"１２３", "", "U1", 0, 0},
      {"1", "１２３", "L1", 0, 0},
  };
  for (const auto& c : cases) {
    const LiveLimitsCheck check = CheckLiveLimits(c.upper, c.lower);
    // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(NameOf(check.error), c.outcome) << "'" << c.upper << "' '" << c.lower << "'";
    EXPECT_EQ(check.limits.upper, c.upperTenths) << c.upper;
    EXPECT_EQ(check.limits.lower, c.lowerTenths) << c.lower;
  }
}

}  // namespace
}  // namespace dz
