#include "settings/judge_checks.h"

#include <algorithm>
#include <string>

#include "text/cp932.h"
#include "text/tenths.h"

namespace dz {
namespace {

constexpr std::size_t kMaxLimitBytes = kLimitFieldSize;

bool LengthFits(const std::string& text) { return !text.empty() && text.size() <= kMaxLimitBytes; }

LimitField FieldOf(const std::string& text) {
  LimitField field{};
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
  return field;
}

}  // namespace

JudgeCheck CheckJudgeSettings(JudgeMode mode, std::string_view upperUtf8, std::string_view lowerUtf8,
                              int selection) {
  JudgeCheck check;
  check.command.mode = mode;
  check.command.selection = static_cast<std::uint8_t>(selection);
  if (mode == JudgeMode::None) return check;

  const std::string upper = Utf8ToCp932(upperUtf8);
  const std::string lower = Utf8ToCp932(lowerUtf8);
  if (!LengthFits(upper)) {
    check.error = &messages::kUpperLength;
  } else if (!LengthFits(lower)) {
    check.error = &messages::kLowerLength;
  } else if (!LimitTenths(upper)) {
    check.error = &messages::kUpperValue;
  } else if (!LimitTenths(lower)) {
    check.error = &messages::kLowerValue;
  } else {
    check.command.upper = FieldOf(upper);
    check.command.lower = FieldOf(lower);
  }
  return check;
}

}  // namespace dz
