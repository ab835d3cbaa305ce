// What the live chart shows of a run, kept as the packets arrive: for the
// tension and the frequency each, the running figures, the newest packets
// as they came, and an envelope of the whole run; and the count per grade.
//
// Its memory is fixed when it is made: a run of any length adds nothing to
// it, so the live list's row store stays the only thing that grows. Values
// are the graded values in tenths (kNoLiveValue for a field without a
// number, which is counted but neither plotted nor in the figures); x is
// the packet's number in the run, from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "live/live_grading.h"
#include "stats/plot_points.h"
#include "stats/running_stats.h"

namespace dz {

class LiveTrend {
 public:
  // The newest packets the follow view shows.
  static constexpr std::size_t kRecentPackets = 600;
  // Buckets of the whole-run envelope.
  static constexpr std::size_t kEnvelopeBuckets = 2048;

  struct Quantity {
    RunningStats figures;  // in the unit (N or Hz), values that are numbers
    RunEnvelope envelope{kEnvelopeBuckets};
  };

  LiveTrend();

  // A new run with the limits START accepted (tenths; 0 and 0: none).
  void Restart(LiveLimits limits);
  // One packet: both values in tenths and the grade the window gave it.
  void Add(std::int32_t tension, std::int32_t frequency, LiveGrade grade);

  std::uint64_t count() const { return count_; }
  std::uint64_t CountOf(Grade grade) const { return grades_[static_cast<std::size_t>(grade)]; }
  LiveLimits limits() const { return limits_; }
  const Quantity& Of(GradingBasis basis) const { return quantities_[Slot(basis)]; }
  // The newest packets (up to kRecentPackets) with a number for `basis`,
  // oldest first: x the packet number, y the value in the unit.
  std::vector<PlotPoint> Recent(GradingBasis basis) const;
  // Rises with every change, so a view can skip frames that show nothing new.
  std::uint64_t version() const { return version_; }

 private:
  struct Sample {
    std::int32_t tension;
    std::int32_t frequency;
    Grade grade;
  };
  static std::size_t Slot(GradingBasis basis) { return basis == GradingBasis::Frequency ? 1 : 0; }

  std::array<Quantity, 2> quantities_;
  std::vector<Sample> recent_;  // a ring of kRecentPackets, allocated once
  std::uint64_t count_ = 0;
  std::array<std::uint64_t, kGradeCount> grades_{};
  LiveLimits limits_;
  std::uint64_t version_ = 0;
};

}  // namespace dz
