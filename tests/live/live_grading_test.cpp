#include "live/live_grading.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

constexpr std::int32_t kNone = kNoLiveValue;
constexpr GradingBasis kT = GradingBasis::Tension;
constexpr GradingBasis kF = GradingBasis::Frequency;

TEST(JudgeLive, OrderOfTheTestsAndInclusiveLimits) {
  const struct {
    GradingBasis basis;
    std::int32_t tension, frequency, upper, lower;
    const char* grade;
  } cases[] = {
      // Both limits set, lower 10.0 and upper 15.0, graded on the tension.
      {kT, 123, 567, 150, 100, "GOOD"},
      {kT, 100, 0, 150, 100, "GOOD"},  // equal to the lower limit
      {kT, 99, 0, 150, 100, "LOW"},
      {kT, 150, 0, 150, 100, "GOOD"},  // equal to the upper limit
      {kT, 151, 0, 150, 100, "HIGH"},
      // Both limits 0: nothing is looked at.
      {kT, 5, 5, 0, 0, "----"},
      {kT, kNone, kNone, 0, 0, "----"},
      {kF, INT32_MIN, 0, 0, 0, "----"},
      // Only the upper limit (the lower is 0, not set): above it HIGH, else GOOD.
      {kT, 0, 0, 150, 0, "GOOD"},
      {kT, 150, 0, 150, 0, "GOOD"},
      {kT, 151, 0, 150, 0, "HIGH"},
      {kT, -5, 0, 150, 0, "GOOD"},
      {kT, INT32_MIN, 0, 150, 0, "GOOD"},
      {kT, kNone, 0, 150, 0, "----"},
      // Only the lower limit (the upper is 0, not set): below it LOW, else GOOD.
      {kT, 99, 0, 0, 100, "LOW"},
      {kT, 100, 0, 0, 100, "GOOD"},
      {kT, 500, 0, 0, 100, "GOOD"},
      {kT, INT32_MAX, 0, 0, 100, "GOOD"},
      {kT, -5, 0, 0, 100, "LOW"},
      {kF, 0, kNone, 0, 100, "----"},
      // Lower above upper: LOW below the lower, HIGH otherwise.
      {kT, 150, 0, 100, 200, "LOW"},
      {kT, 250, 0, 100, 200, "HIGH"},
      // No number in the graded field.
      {kT, kNone, 567, 150, 100, "----"},
      {kF, kNone, 567, 150, 100, "HIGH"},  // graded on the frequency instead
      {kF, 123, kNone, 150, 100, "----"},
      {static_cast<GradingBasis>(7), 123, 120, 150, 100, "GOOD"},  // any basis but Tension is the frequency
      // Beyond the 32-bit range reads as INT32_MIN.
      {kT, INT32_MIN, 0, 150, 100, "LOW"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GradeText(JudgeLive(c.basis, c.tension, c.frequency, c.upper, c.lower)), c.grade)
        << "basis " << static_cast<int>(c.basis) << " tension " << c.tension << " frequency " << c.frequency
        << " upper " << c.upper << " lower " << c.lower;
  }
}

TEST(GradeLivePacket, FromTheFieldsOfAPacket) {
  const struct {
    std::string_view bytes;
    GradingBasis basis;
    std::int32_t upper, lower;
    const char* grade;
  } cases[] = {
      {"12.3456.78", kT, 150, 100, "GOOD"},
      {"10.0 56.78", kT, 150, 100, "GOOD"},
      {"9.99 56.78", kT, 150, 100, "LOW"},
      {"15.0 56.78", kT, 150, 100, "GOOD"},
      {"15.0156.78", kT, 150, 100, "GOOD"},  // 150: cut, not rounded
      {"15.1 56.78", kT, 150, 100, "HIGH"},
      {"0.0  56.78", kT, 150, 0, "GOOD"},
      {"-0.5 56.78", kT, 150, 0, "GOOD"},  // no lower limit
      {"9.9  56.78", kT, 0, 100, "LOW"},
      {"10.0 56.78", kT, 0, 100, "GOOD"},  // no upper limit
      {"50.0 56.78", kT, 0, 100, "GOOD"},
      {"     12.00", kT, 150, 100, "----"},   // blanks: no number
      {"     12.00", kF, 150, 100, "GOOD"},   // the same packet graded on its frequency
      {"-0.1 56.78", kT, 150, 100, "----"},   // -1 cannot be told from no number
      {"1e3  56.78", kT, 20000, 100, "GOOD"}, // 10000
      {"12abc56.78", kT, 120, 120, "GOOD"},   // 120
      {".5   56.78", kT, 5, 5, "GOOD"},       // 5
      {"9e9  56.78", kT, 150, 100, "LOW"},    // INT32_MIN
      {"7.5", kF, 150, 100, "----"},          // no frequency text
      {"7.5", kT, 150, 70, "GOOD"},
  };
  for (const auto& c : cases) {
    const LivePacket packet(
        std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(GradeText(GradeLivePacket(packet, c.basis, c.upper, c.lower)), c.grade)
        << "'" << c.bytes << "' basis " << static_cast<int>(c.basis);
  }
}

TEST(LiveValue, NoNumberIsMinusOne) {
  EXPECT_EQ(LiveValue("12.34"), 123);
  EXPECT_EQ(LiveValue("56.78"), 567);
  EXPECT_EQ(LiveValue(""), kNoLiveValue);
  EXPECT_EQ(LiveValue("     "), kNoLiveValue);
  EXPECT_EQ(LiveValue("-0.1"), kNoLiveValue);
  EXPECT_EQ(LiveValue("-0.2"), -2);
}

}  // namespace

namespace {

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
    EXPECT_STREQ(NameOf(check.error), c.outcome) << "'" << c.upper << "' '" << c.lower << "'";
    EXPECT_EQ(check.limits.upper, c.upperTenths) << c.upper;
    EXPECT_EQ(check.limits.lower, c.lowerTenths) << c.lower;
  }
}

}  // namespace

}  // namespace dz
