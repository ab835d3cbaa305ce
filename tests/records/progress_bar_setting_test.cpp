#include "records/progress_bar_setting.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(ProgressFor, RangeIsZeroToCountLessOneAndThePositionStaysInside) {
  struct Case {
    std::uint16_t total, read;
    ProgressBarSetting bar;
  } cases[] = {
      {10, 1, {0, 9, 1}},
      {10, 9, {0, 9, 9}},
      {10, 10, {0, 9, 9}},    // the records read reach the count: full
      {3, 12, {0, 2, 2}},     // more records than the count said
      {600, 500, {0, 599, 500}},
      {65535, 500, {0, 65534, 500}},
      {2, 1, {0, 1, 1}},
      // A range of one value or none (a count of 1, or of 0: upper bound -1).
      {1, 1, {0, 1, 1}},
      {0, 1, {0, 1, 1}},
      {0, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressFor(c.total, c.read), c.bar) << c.total << " " << c.read;
  }
}

}  // namespace
}  // namespace dz
