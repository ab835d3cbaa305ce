#include "settings/judge_checks.h"

#include <cstddef>
#include <string>

#include "text/cp932.h"
#include "text/tenths.h"

namespace dz {
namespace {

constexpr std::size_t kMaxLimitBytes = kLimitFieldSize;

bool LengthFits(const std::string& text) { return !text.empty() && text.size() <= kMaxLimitBytes; }

// The loop is bounded by the field itself, so the compiler sees that no
// byte lands past it (copy_n with a min() count made GCC 12 at -O3 warn
// of a write at offset 5).
LimitField FieldOf(const std::string& text) {
  LimitField field{};
  for (std::size_t i = 0; i < field.size() && i < text.size(); ++i) {
    field[i] = static_cast<std::uint8_t>(text[i]);
  }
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
