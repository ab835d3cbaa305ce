/*
 * Runs the same check on each limit text and stops at the first failure, so the caller gets one
 * message at most.
 */
#include "live/live_limits.h"

#include <optional>
#include <string>

#include "text/cp932.h"
#include "text/tenths.h"

namespace dz {
namespace {

constexpr std::size_t kMaxLimitBytes = 5;

// The limit in tenths, or the message of the check that failed.
const Message* CheckOne(std::string_view utf8, const Message& tooLong, const Message& badValue,
                        std::int32_t& limit) {
  limit = 0;
  if (utf8.empty()) return nullptr;
  // Length counts after conversion: two full-width digits are six bytes in UTF-8 but four here, so
  // they pass the length check.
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
  // An upper limit that passed is dropped when the lower one fails: 125 from "12.5" goes back to
  // 0.
  if (check.error != nullptr) check.limits = {};
  return check;
}

}  // namespace dz
