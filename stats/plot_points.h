// Points for a chart, and the min/max decimation that keeps a chart of a
// long run down to a few points per pixel column without hiding a spike.
//
// A column keeps, for each grade, its lowest and its highest point: a value
// outside the limits stays visible in its grade's colour however many
// values share its column, and the chart's envelope stays exact.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "live/live_grading.h"

namespace dz {

// The grade of a measurement, as a chart colours it.
enum class Grade : std::uint8_t { None, Good, High, Low };
inline constexpr std::size_t kGradeCount = 4;

// "GOOD", "HIGH", "LOW"; any other text (as "----") is Grade::None.
Grade GradeOfText(std::string_view text);
Grade GradeOf(LiveGrade grade);

struct PlotPoint {
  double x = 0.0;
  double y = 0.0;
  Grade grade = Grade::None;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// Splits [xMin, xMax] into `columns` equal columns and keeps, per column and
// grade, the lowest and the highest point (one point when they are the
// same), in x order. `points` must be sorted by x; points outside the range
// are left out. At most 2 * kGradeCount points per column.
std::vector<PlotPoint> DecimateMinMax(std::span<const PlotPoint> points, double xMin, double xMax,
                                      std::size_t columns);

// The whole of a run of any length in a fixed amount of memory, for an
// overview: points go into buckets of `span` consecutive x (0 to span-1,
// span to 2 span-1, ...) that keep per grade their lowest and highest
// point. When the buckets are full, neighbours merge in pairs and the span
// doubles, so the buckets always cover the run and never number more than
// the capacity.
class RunEnvelope {
 public:
  // `capacity` is rounded up to an even number, at least 2.
  explicit RunEnvelope(std::size_t capacity);

  void Clear();
  // x must not fall from one point to the next.
  void Add(std::uint64_t x, double y, Grade grade);

  std::uint64_t span() const { return span_; }
  std::size_t bucketCount() const { return buckets_.size(); }
  std::size_t capacity() const { return capacity_; }

  // The points of at most `columns` columns, each a run of whole buckets,
  // with per column and grade its lowest and highest point, in x order.
  // Each column covers ColumnSpan(columns) consecutive x from 0 on.
  std::vector<PlotPoint> Columns(std::size_t columns) const;
  std::uint64_t ColumnSpan(std::size_t columns) const;

 private:
  struct Extremes {
    bool any = false;
    PlotPoint low, high;
  };
  using Bucket = std::array<Extremes, kGradeCount>;

  static void Merge(Extremes& into, const Extremes& from);

  std::size_t capacity_;
  std::uint64_t span_ = 1;
  std::vector<Bucket> buckets_;  // reserved to capacity_ once
};

}  // namespace dz
