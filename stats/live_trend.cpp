/*
 * Feeds each live packet into the grade counts, a ring of the newest packets and, per quantity,
 * the running figures and the envelope. Recent reads the ring back, oldest first.
 */
#include "stats/live_trend.h"

namespace dz {
namespace {

double InUnit(std::int32_t tenths) { return static_cast<double>(tenths) / 10.0; }

}  // namespace

LiveTrend::LiveTrend() { recent_.resize(kRecentPackets); }

void LiveTrend::Restart(LiveLimits limits) {
  // The ring is left as it is: with the count at 0, Recent reaches only slots that Add has written
  // since.
  for (Quantity& q : quantities_) {
    q.figures = {};
    q.envelope.Clear();
  }
  count_ = 0;
  grades_ = {};
  limits_ = limits;
  ++version_;
}

void LiveTrend::Add(std::int32_t tension, std::int32_t frequency, LiveGrade liveGrade) {
  const Grade grade = GradeOf(liveGrade);
  ++count_;
  ++grades_[static_cast<std::size_t>(grade)];
  // Packet 601 takes slot 0, where packet 1 was.
  recent_[(count_ - 1) % kRecentPackets] = {tension, frequency, grade};
  const std::int32_t values[2] = {tension, frequency};
  for (std::size_t i = 0; i < 2; ++i) {
    if (values[i] == kNoLiveValue) continue;
    quantities_[i].figures.Add(InUnit(values[i]));
    quantities_[i].envelope.Add(count_, InUnit(values[i]), grade);
  }
  ++version_;
}

std::vector<PlotPoint> LiveTrend::Recent(GradingBasis basis) const {
  std::vector<PlotPoint> points;
  const std::uint64_t shown = count_ < kRecentPackets ? count_ : kRecentPackets;
  points.reserve(static_cast<std::size_t>(shown));
  // With no packets this starts at 1, above the count, so the loop does not run.
  for (std::uint64_t number = count_ - shown + 1; number <= count_; ++number) {
    const Sample& s = recent_[(number - 1) % kRecentPackets];
    const std::int32_t value = basis == GradingBasis::Frequency ? s.frequency : s.tension;
    if (value != kNoLiveValue) points.push_back({static_cast<double>(number), InUnit(value), s.grade});
  }
  return points;
}

}  // namespace dz
