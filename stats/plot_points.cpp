/*
 * Thins plotted points while keeping the lowest and highest of each grade in each column, so that
 * peaks survive. DecimateMinMax does this in one pass over a given series. RunEnvelope does it for
 * a run of unknown length, in a bounded number of buckets: Add doubles the bucket width whenever a
 * point falls past the last one, and Columns groups the buckets for drawing. Both put a column's
 * kept points back in order with SortFirst.
 */
#include "stats/plot_points.h"

#include <algorithm>
#include <cmath>

namespace dz {
namespace {

std::size_t Index(Grade grade) { return static_cast<std::size_t>(grade); }

// Sorts the first n of at most 2 * kGradeCount entries by `key`, keeping
// the order of equal keys: an insertion sort, as fits eight entries.
template <class T, class Key>
void SortFirst(std::array<T, 2 * kGradeCount>& entries, std::size_t n, Key key) {
  for (std::size_t i = 1; i < n; ++i) {
    T moving = entries[i];
    std::size_t j = i;
    for (; j > 0 && key(moving) < key(entries[j - 1]); --j) entries[j] = entries[j - 1];
    entries[j] = moving;
  }
}

// Gathers one column's extremes per grade, then writes them in x order.
class ColumnExtremes {
 public:
  void Take(const PlotPoint& point, std::size_t order) {
    Slot& slot = slots_[Index(point.grade)];
    if (!slot.any) {
      slot = {true, point, order, point, order};
      return;
    }
    // Strict comparisons leave the first of several equal extremes in place.
    if (point.y < slot.low.y) slot.low = point, slot.lowOrder = order;
    if (point.y > slot.high.y) slot.high = point, slot.highOrder = order;
  }

  void Flush(std::vector<PlotPoint>& out) {
    std::array<std::pair<std::size_t, PlotPoint>, 2 * kGradeCount> kept;
    std::size_t n = 0;
    for (Slot& slot : slots_) {
      if (!slot.any) continue;
      kept[n++] = {slot.lowOrder, slot.low};
      // A lone point, or a run of equal values, has the same order for both extremes and is
      // written once.
      if (slot.highOrder != slot.lowOrder) kept[n++] = {slot.highOrder, slot.high};
      // Clearing the flag is enough to reuse the slot, since the next Take overwrites the rest.
      slot.any = false;
    }
    SortFirst(kept, n, [](const auto& entry) { return entry.first; });
    for (std::size_t i = 0; i < n; ++i) out.push_back(kept[i].second);
  }

 private:
  struct Slot {
    bool any = false;
    PlotPoint low;
    std::size_t lowOrder = 0;
    PlotPoint high;
    std::size_t highOrder = 0;
  };
  std::array<Slot, kGradeCount> slots_{};
};

}  // namespace

Grade GradeOfText(std::string_view text) {
  if (text == "GOOD") return Grade::Good;
  if (text == "HIGH") return Grade::High;
  if (text == "LOW") return Grade::Low;
  return Grade::None;
}

Grade GradeOf(LiveGrade grade) {
  switch (grade) {
    case LiveGrade::Good: return Grade::Good;
    case LiveGrade::High: return Grade::High;
    case LiveGrade::Low: return Grade::Low;
    case LiveGrade::None: break;
  }
  return Grade::None;
}

std::vector<PlotPoint> DecimateMinMax(std::span<const PlotPoint> points, double xMin, double xMax,
                                      std::size_t columns) {
  std::vector<PlotPoint> out;
  if (columns == 0 || !(xMax >= xMin)) return out;
  const double width = xMax - xMin;
  ColumnExtremes column;
  std::size_t current = 0;
  bool open = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PlotPoint& p = points[i];
    // Written as a negation so that a NaN x is skipped too.
    if (!(p.x >= xMin && p.x <= xMax)) continue;
    std::size_t c = 0;
    if (width > 0) {
      const double at = std::floor((p.x - xMin) / width * static_cast<double>(columns));
      // A point at xMax computes to index `columns`, one too many, and goes into the last column.
      c = std::min(columns - 1, static_cast<std::size_t>(std::max(0.0, at)));
    }
    // Relies on points sorted by x: one that went back to an earlier column would flush again and
    // give that column a second set of extremes.
    if (open && c != current) column.Flush(out);
    current = c;
    open = true;
    column.Take(p, i);
  }
  if (open) column.Flush(out);
  return out;
}

// Capacity becomes an even number of at least 2, so 5 turns into 6 and a full set of buckets
// halves into complete pairs.
RunEnvelope::RunEnvelope(std::size_t capacity)
    : capacity_(std::max<std::size_t>(2, capacity + (capacity % 2))) {
  buckets_.reserve(capacity_);
}

void RunEnvelope::Clear() {
  buckets_.clear();
  span_ = 1;
}

// For ties to keep the earlier point, `into` has to hold the earlier points and `from` the later
// ones.
void RunEnvelope::Merge(Extremes& into, const Extremes& from) {
  if (!from.any) return;
  if (!into.any) {
    into = from;
    return;
  }
  // On equal values the earlier point stays, as DecimateMinMax keeps it.
  if (from.low.y < into.low.y) into.low = from.low;
  if (from.high.y > into.high.y) into.high = from.high;
}

void RunEnvelope::Add(std::uint64_t x, double y, Grade grade) {
  std::uint64_t bucket = x / span_;
  // With capacity 4 and span 1, x = 4 asks for bucket 4: the four buckets become two, the span 2,
  // and x lands in bucket 2. A far jump in x may take several rounds.
  while (bucket >= capacity_) {
    // Halve the buckets: each pair becomes one, twice as wide.
    const std::size_t halved = (buckets_.size() + 1) / 2;
    // Merging in place works because bucket i is written only after 2i and 2i + 1, which are never
    // below i, have been read.
    for (std::size_t i = 0; i < halved; ++i) {
      Bucket merged = buckets_[2 * i];
      if (2 * i + 1 < buckets_.size()) {
        for (std::size_t g = 0; g < kGradeCount; ++g) Merge(merged[g], buckets_[2 * i + 1][g]);
      }
      buckets_[i] = merged;
    }
    buckets_.resize(halved);
    span_ *= 2;
    bucket = x / span_;
  }
  // Buckets skipped by a gap in x are created empty, and Columns passes over them.
  if (bucket >= buckets_.size()) buckets_.resize(static_cast<std::size_t>(bucket) + 1);
  const PlotPoint point{static_cast<double>(x), y, grade};
  Merge(buckets_[static_cast<std::size_t>(bucket)][Index(grade)], Extremes{true, point, point});
}

std::uint64_t RunEnvelope::ColumnSpan(std::size_t columns) const {
  if (columns == 0) return span_;
  // Rounds up so that the columns never exceed the number asked for: 2048 buckets over 600 columns
  // gives 4 per column, hence 512 columns. Columns has to group by the same formula for this span
  // to match what it draws.
  const std::size_t perColumn = std::max<std::size_t>(1, (buckets_.size() + columns - 1) / columns);
  return span_ * perColumn;
}

std::vector<PlotPoint> RunEnvelope::Columns(std::size_t columns) const {
  std::vector<PlotPoint> out;
  if (columns == 0 || buckets_.empty()) return out;
  const std::size_t perColumn = std::max<std::size_t>(1, (buckets_.size() + columns - 1) / columns);
  out.reserve(std::min(buckets_.size(), columns) * 2 * kGradeCount);
  for (std::size_t first = 0; first < buckets_.size(); first += perColumn) {
    Bucket column{};
    const std::size_t end = std::min(buckets_.size(), first + perColumn);
    for (std::size_t b = first; b < end; ++b) {
      // Buckets are merged in rising x, which keeps the earlier point on ties.
      for (std::size_t g = 0; g < kGradeCount; ++g) Merge(column[g], buckets_[b][g]);
    }
    std::array<PlotPoint, 2 * kGradeCount> kept;
    std::size_t n = 0;
    for (const Extremes& e : column) {
      if (!e.any) continue;
      kept[n++] = e.low;
      if (!(e.high == e.low)) kept[n++] = e.high;
    }
    // The extremes were gathered grade by grade, so they are sorted by x here; as columns follow
    // one another in x, the whole result rises in x.
    SortFirst(kept, n, [](const PlotPoint& p) { return p.x; });
    out.insert(out.end(), kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

}  // namespace dz
