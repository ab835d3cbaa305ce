#include "settings/judge_checks.h"

#include <cstddef>
#include <string>

#include "text/char_classes.h"
#include "text/cp932.h"
#include "text/tenths.h"

namespace dz {
namespace {

constexpr std::size_t kMaxLimitBytes = kLimitFieldSize;

bool LengthFits(const std::string& text) { return !text.empty() && text.size() <= kMaxLimitBytes; }

// The terminal reads a limit field as digits and one decimal point, so the
// whole text must be just that: at least one digit, at most one point. No
// blank, sign, exponent or anything after the number reaches it.
bool IsPlainNumber(const std::string& text) {
  bool point = false;
  bool digit = false;
  for (char c : text) {
    if (IsDecimalDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A plain number whose tenfold lies from 0 to 99999.
bool LimitFits(const std::string& text) { return IsPlainNumber(text) && LimitTenths(text).has_value(); }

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
  } else if (!LimitFits(upper)) {
    check.error = &messages::kUpperValue;
  } else if (!LimitFits(lower)) {
    check.error = &messages::kLowerValue;
  } else {
    check.command.upper = FieldOf(upper);
    check.command.lower = FieldOf(lower);
  }
  return check;
}

}  // namespace dz
