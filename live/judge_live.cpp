/*
 * Grades a live packet: GradeLivePacket parses both fields into tenths, JudgeLive compares the one
 * that `basis` picks with the limits, and GradeText words the grade.
 */
#include "live/judge_live.h"

#include "text/tenths.h"

namespace dz {

std::string_view GradeText(LiveGrade grade) {
  switch (grade) {
    case LiveGrade::Good: return "GOOD";
    case LiveGrade::Low: return "LOW";
    case LiveGrade::High: return "HIGH";
    case LiveGrade::None: break;
  }
  return "----";
}

LiveGrade JudgeLive(std::int32_t basis, std::int32_t tension, std::int32_t frequency,
                    std::int32_t upper, std::int32_t lower) {
  if (upper == 0 && lower == 0) return LiveGrade::None;
  // Basis 0 grades the tension, any other number the frequency.
  const std::int32_t value = basis == 0 ? tension : frequency;
  // Must precede the comparisons, or the marker of an unread field would be graded as a
  // measurement.
  if (value == kNoLiveValue) return LiveGrade::None;
  if (value < lower) return LiveGrade::Low;
  // With limits 400 and 500, 399 is LOW, 500 still GOOD and 501 HIGH.
  if (value > upper) return LiveGrade::High;
  return LiveGrade::Good;
}

std::int32_t LiveValue(std::string_view field) {
  const Tenths tenths = ParseTenths(field);
  return tenths.read ? tenths.value : kNoLiveValue;
}

LiveGrade GradeLivePacket(const LivePacket& packet, std::int32_t basis, std::int32_t upper,
                          std::int32_t lower) {
  const std::int32_t tension = LiveValue(packet.TensionText());
  const std::int32_t frequency = LiveValue(packet.FrequencyText());
  return JudgeLive(basis, tension, frequency, upper, lower);
}

}  // namespace dz
