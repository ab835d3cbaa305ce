/*
 * Turns the two limit texts into numbers and grades live measurements against such limits.
 * CheckLiveLimits runs CheckOne on the upper text, then on the lower if the upper passed, and
 * yields either two limits or one message. GradeLivePacket parses both fields of a packet and lets
 * JudgeLive compare the one the basis chooses.
 */
#include "live/live_grading.h"

#include <optional>
#include <string>

#include "text/cp932.h"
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

LiveGrade JudgeLive(GradingBasis basis, std::int32_t tension, std::int32_t frequency,
                    std::int32_t upper, std::int32_t lower) {
  if (upper == 0 && lower == 0) return LiveGrade::None;
  const std::int32_t value = basis == GradingBasis::Tension ? tension : frequency;
  // Tested before the limits, as -1 would otherwise fall below a set lower limit and grade LOW.
  if (value == kNoLiveValue) return LiveGrade::None;
  // A limit of 0 is no limit on its side: a lone lower limit has no upper
  // one above which everything would be "HIGH", and the reverse.
  if (lower != 0 && value < lower) return LiveGrade::Low;
  // With lower 500 and upper 0, 499 is LOW and 9000 is GOOD.
  if (upper != 0 && value > upper) return LiveGrade::High;
  return LiveGrade::Good;
}

std::int32_t LiveValue(std::string_view field) {
  const Tenths tenths = ParseTenths(field);
  return tenths.read ? tenths.value : kNoLiveValue;
}

LiveGrade GradeLivePacket(const LivePacket& packet, GradingBasis basis, std::int32_t upper,
                          std::int32_t lower) {
  const std::int32_t tension = LiveValue(packet.TensionText());
  const std::int32_t frequency = LiveValue(packet.FrequencyText());
  return JudgeLive(basis, tension, frequency, upper, lower);
}

namespace {

constexpr std::size_t kMaxLimitBytes = 5;

// The limit in tenths, or the message of the check that failed.
const Message* CheckOne(std::string_view utf8, const Message& tooLong, const Message& badValue,
                        std::int32_t& limit) {
  limit = 0;
  if (utf8.empty()) return nullptr;
  // Two full-width digits are six bytes in UTF-8 but four in code page 932, so they pass the
  // length check.
  const std::string bytes = Utf8ToCp932(utf8);
  if (bytes.size() > kMaxLimitBytes) return &tooLong;
  const std::optional<std::int32_t> tenths = LimitTenths(bytes);
  if (!tenths) return &badValue;
  limit = *tenths;
  return nullptr;
}

}  // namespace

LiveLimitsCheck CheckLiveLimits(std::string_view upperUtf8, std::string_view lowerUtf8) {
  LiveLimitsCheck check;
  check.error = CheckOne(upperUtf8, messages::kUpperLength, messages::kUpperValue, check.limits.upper);
  if (check.error == nullptr) {
    check.error =
        CheckOne(lowerUtf8, messages::kLowerLength, messages::kLowerValue, check.limits.lower);
  }
  // The upper limit may already be stored when the lower text fails, so both are cleared.
  if (check.error != nullptr) check.limits = {};
  return check;
}

}  // namespace dz
