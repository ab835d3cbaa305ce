// The options pages' checks and the live monitor's limits on any typed
// texts: nothing out of range (or, on the clock page, outside the calendar)
// is ever accepted, the checks stop at the
// first failure in their documented order, and what would be sent is the
// typed text's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/property.h"
#include "live/live_grading.h"
#include "settings/clock_checks.h"
#include "settings/judge_checks.h"
#include "settings/terminal_number.h"
#include "text/cp932.h"
#include "text/integer_reader.h"
#include "text/messages.h"
#include "text/tenths.h"

namespace {

using dz::Message;
namespace messages = dz::messages;

// The limit rules as the checks state them: 1 to 5 bytes in code page 932
// (an empty text is 0 in the live monitor), and a number at the start whose
// tenfold lies from 0 to 99999.
bool LengthFits(const std::string& utf8) { return dz::Cp932Length(utf8) <= 5; }
bool ValueFits(const std::string& utf8) {
  const dz::Tenths t = dz::ParseTenths(dz::Utf8ToCp932(utf8));
  return t.read && t.value >= 0 && t.value <= 99999;
}
// The judgement page's limits are stricter: the whole text is digits with
// at most one decimal point (at least one digit), and then as above.
bool JudgeValueFits(const std::string& utf8) {
  int digits = 0, points = 0;
  for (const char c : dz::Utf8ToCp932(utf8)) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  return digits > 0 && points <= 1 && ValueFits(utf8);
}

// The days of a month in a year of 2000..2099 (every fourth a leap year).
int DaysIn(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

dz::LimitField FieldOf(const std::string& utf8) {
  dz::LimitField field{};
  const std::string bytes = dz::Utf8ToCp932(utf8);
  for (std::size_t i = 0; i < bytes.size() && i < field.size(); ++i) field[i] = static_cast<std::uint8_t>(bytes[i]);
  return field;
}

void CheckJudgement(FuzzedDataProvider& in) {
  const auto mode = static_cast<dz::JudgeMode>(in.ConsumeIntegralInRange<int>(0, 2));
  const int selection = in.ConsumeIntegralInRange<int>(0, dz::kSelectionItems - 1);
  const std::string upper = in.ConsumeRandomLengthString(16);
  const std::string lower = in.ConsumeRandomLengthString(16);
  const dz::JudgeCheck check = dz::CheckJudgeSettings(mode, upper, lower, selection);

  const Message* expected = nullptr;
  if (mode != dz::JudgeMode::None) {
    if (upper.empty() || !LengthFits(upper)) expected = &messages::kUpperLength;
    else if (lower.empty() || !LengthFits(lower)) expected = &messages::kLowerLength;
    else if (!JudgeValueFits(upper)) expected = &messages::kUpperValue;
    else if (!JudgeValueFits(lower)) expected = &messages::kLowerValue;
  }
  DZ_PROPERTY(check.error == expected, "upper " + dz::fuzz::Hex(upper) + ", lower " + dz::fuzz::Hex(lower));
  if (check.error) return;
  DZ_PROPERTY(check.command.mode == mode, "mode");
  DZ_PROPERTY(check.command.selection == static_cast<std::uint8_t>(selection), "selection");
  const bool none = mode == dz::JudgeMode::None;
  DZ_PROPERTY(check.command.upper == (none ? dz::LimitField{} : FieldOf(upper)), dz::fuzz::Hex(upper));
  DZ_PROPERTY(check.command.lower == (none ? dz::LimitField{} : FieldOf(lower)), dz::fuzz::Hex(lower));
}

void CheckLive(FuzzedDataProvider& in) {
  const std::string upper = in.ConsumeRandomLengthString(16);
  const std::string lower = in.ConsumeRandomLengthString(16);
  const dz::LiveLimitsCheck check = dz::CheckLiveLimits(upper, lower);
  // The live monitor's order: U1, U2, L1, L2; an empty text is 0.
  const Message* expected = nullptr;
  if (!upper.empty() && !LengthFits(upper)) expected = &messages::kUpperLength;
  else if (!upper.empty() && !ValueFits(upper)) expected = &messages::kUpperValue;
  else if (!lower.empty() && !LengthFits(lower)) expected = &messages::kLowerLength;
  else if (!lower.empty() && !ValueFits(lower)) expected = &messages::kLowerValue;
  DZ_PROPERTY(check.error == expected, "upper " + dz::fuzz::Hex(upper) + ", lower " + dz::fuzz::Hex(lower));
  if (check.error) {
    DZ_PROPERTY(check.limits.upper == 0 && check.limits.lower == 0, "limits kept after a refusal");
    return;
  }
  const auto limitOf = [](const std::string& text) {
    return text.empty() ? 0 : dz::ParseTenths(dz::Utf8ToCp932(text)).value;
  };
  DZ_PROPERTY(check.limits.upper == limitOf(upper), dz::fuzz::Hex(upper));
  DZ_PROPERTY(check.limits.lower == limitOf(lower), dz::fuzz::Hex(lower));
  DZ_PROPERTY(check.limits.upper >= 0 && check.limits.upper <= 99999, dz::fuzz::Hex(upper));
  DZ_PROPERTY(check.limits.lower >= 0 && check.limits.lower <= 99999, dz::fuzz::Hex(lower));
}

void CheckClock(FuzzedDataProvider& in) {
  std::string texts[6];
  for (std::string& t : texts) t = in.ConsumeRandomLengthString(12);
  const dz::ClockTexts typed{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
  const dz::ClockCheck check = dz::CheckClockTexts(typed);
  bool allRead = true;
  for (const std::string& t : texts) allRead = allRead && dz::ReadInteger(t).read;
  if (!allRead) {
    DZ_PROPERTY(check.error == &messages::kTimeInvalid, "a text without a number was accepted");
    return;
  }
  DZ_PROPERTY(check.error == nullptr || check.error == &messages::kTimeInvalid, "clock message");
  // Each 16-bit field holds the number (the year's plus 2000) modulo 65536.
  const auto field = [&](int i, std::int64_t offset) {
    return static_cast<std::uint16_t>(dz::ReadInteger(texts[i]).value + offset);
  };
  const dz::SystemTime fields{field(0, 2000), field(1, 0), 0, field(2, 0), field(3, 0), field(4, 0), field(5, 0), 0};
  const bool inRange = fields.year >= 2000 && fields.year <= 2099 && fields.month >= 1 && fields.month <= 12 &&
                       fields.day >= 1 && fields.day <= 31 && fields.hour <= 23 && fields.minute <= 59 &&
                       fields.second <= 59 && fields.day <= DaysIn(fields.year, fields.month);
  DZ_PROPERTY((check.error == nullptr) == inRange, "clock range");
  if (check.error == nullptr) DZ_PROPERTY(check.time == fields, "the time sent is not the one typed");
}

void CheckNumber(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRandomLengthString(12);
  const dz::TerminalNumberCheck check = dz::CheckTerminalNumber(text);
  // Accepted: white space, decimal digits of a number up to 255, white space.
  std::size_t begin = 0, end = text.size();
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  bool digits = begin < end;
  unsigned long value = 0;
  for (std::size_t i = begin; i < end && digits; ++i) {
    digits = text[i] >= '0' && text[i] <= '9';
    value = std::min(value * 10 + static_cast<unsigned long>(text[i] - '0'), 100000ul);
  }
  const bool valid = digits && value <= 255;
  DZ_PROPERTY((check.error == nullptr) == valid, dz::fuzz::Hex(text));
  if (valid) DZ_PROPERTY(check.number == value, dz::fuzz::Hex(text));
  else DZ_PROPERTY(check.error == &messages::kTerminalNumberInvalid, dz::fuzz::Hex(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: CheckJudgement(in); break;
    case 1: CheckLive(in); break;
    case 2: CheckClock(in); break;
    default: CheckNumber(in); break;
  }
  return 0;
}
