// The live monitor's limits and grading: START's checks of the two limit
// texts, and the grade of each measurement against the limits they gave.
//
// Values and limits are tenths of the unit (0.1 N or 0.1 Hz); -1 stands for
// a field without a number. A limit of 0 is not set. The tests run in a
// fixed order: no limit set gives "----"; the graded value -1 gives "----";
// below a set lower limit "LOW"; above a set upper limit "HIGH"; else
// "GOOD". Both limits are inclusive. So a lone lower limit grades "LOW" or
// "GOOD", a lone upper limit "GOOD" or "HIGH".
#pragma once

#include <cstdint>
#include <string_view>

#include "live/live_packet.h"
#include "text/messages.h"

namespace dz {

// What the live monitor grades, as its radio buttons "Force" and
// "Frequency" choose. (The judgement page's JudgeMode is another
// numbering, with a value for grading nothing.)
enum class GradingBasis : std::int32_t { Tension = 0, Frequency = 1 };

// Kept as a one-byte code in the live rows; the text is GradeText's.
enum class LiveGrade : std::uint8_t { None, Good, Low, High };

// The value of a field from which no number could be read.
inline constexpr std::int32_t kNoLiveValue = -1;

// "----", "GOOD", "LOW", "HIGH".
std::string_view GradeText(LiveGrade grade);

// Grades the tension for GradingBasis::Tension, else the frequency.
LiveGrade JudgeLive(GradingBasis basis, std::int32_t tension, std::int32_t frequency,
                    std::int32_t upper, std::int32_t lower);

// A field's value in tenths (ParseTenths), or kNoLiveValue without a number.
std::int32_t LiveValue(std::string_view field);

// Both fields' values, then JudgeLive: what the window does for each packet.
LiveGrade GradeLivePacket(const LivePacket& packet, GradingBasis basis, std::int32_t upper,
                          std::int32_t lower);

// START's checks of the live monitor's two limit texts.
//
// The upper limit text is checked completely before the lower one. An empty
// text is the limit 0 (not set). Otherwise it must be at most five bytes in
// code page 932 (else U1 / L1) and start with a number whose tenfold lies
// from 0 to 99999 (else U2 / L2); the limit is that tenfold.
struct LiveLimits {
  std::int32_t upper = 0;  // tenths of the unit; 0 when the text was empty
  std::int32_t lower = 0;
};

struct LiveLimitsCheck {
  const Message* error = nullptr;  // U1, U2, L1 or L2, or none
  LiveLimits limits;               // when there is no error
};

LiveLimitsCheck CheckLiveLimits(std::string_view upperUtf8, std::string_view lowerUtf8);

}  // namespace dz
