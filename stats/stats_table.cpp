#include "stats/stats_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "table/csv_file.h"

namespace dz {
namespace {

void AppendCount(std::string& out, std::uint64_t count) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out.append(digits, end);
}

// Appends the fields of one line, separated by commas (the field writer
// puts a comma after each), without the last comma, then CR LF.
template <class Texts>
void AppendLine(std::string& out, const Texts& fields) {
  for (const auto& field : fields) AppendCsvField(out, field);
  out.pop_back();
  out.append(kCsvLineEnd);
}

// Appends the decimal number 0.digits x 10^whole (digits without a sign,
// `whole` of them before the point, which may lie outside them) with three
// decimals, rounded half away from zero on the digits given.
void AppendRoundedFixed3(std::string& out, bool negative, std::string_view digits, int whole) {
  // The integer digits (at least one), then exactly four decimals (the
  // fourth decides): the digit of place 10^p is digits[whole - 1 - p].
  std::string fixed;
  for (int place = std::max(whole - 1, 0); place >= -4; --place) {
    const int i = whole - 1 - place;
    fixed.push_back(i >= 0 && static_cast<std::size_t>(i) < digits.size() ? digits[static_cast<std::size_t>(i)]
                                                                          : '0');
  }
  const bool up = fixed.back() >= '5';
  fixed.pop_back();
  if (up) {
    std::size_t i = fixed.size();
    while (i > 0 && fixed[i - 1] == '9') fixed[--i] = '0';
    if (i == 0) {
      fixed.insert(fixed.begin(), '1');
    } else {
      ++fixed[i - 1];
    }
  }
  // No leading zeros before the last integer digit.
  std::size_t first = 0;
  while (first + 4 < fixed.size() && fixed[first] == '0') ++first;
  const std::string_view kept = std::string_view(fixed).substr(first);
  const bool zero = kept.find_first_not_of('0') == std::string_view::npos;
  if (negative && !zero) out.push_back('-');
  out.append(kept.substr(0, kept.size() - 3)).push_back('.');
  out.append(kept.substr(kept.size() - 3));
}

}  // namespace

void AppendFixed3(std::string& out, double value) {
  if (!std::isfinite(value)) return;
  // d.dddddddddddddde[+-]x: the fifteen significant digits, correctly rounded.
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  if (error != std::errc()) return;
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  const bool negative = written.front() == '-';
  const std::size_t mantissa = negative ? 1 : 0;
  const std::size_t e = written.find('e');
  int exponent = 0;
  std::from_chars(written.data() + e + 1 + (written[e + 1] == '+' ? 1 : 0), written.data() + written.size(),
                  exponent);
  std::string digits;
  for (std::size_t i = mantissa; i < e; ++i) {
    if (written[i] != '.') digits.push_back(written[i]);
  }
  // The value is 0.digits x 10^(exponent + 1): `whole` digits before the point.
  const int whole = exponent + 1;
  AppendRoundedFixed3(out, negative, digits, whole);
}

void AppendMeanFixed3(std::string& out, std::int64_t sumUnits, std::uint64_t count) {
  if (count == 0) return;
  // Thousandths = |sum| / (count x 10), its remainder deciding the last digit.
  const std::uint64_t magnitude =
      sumUnits < 0 ? 0 - static_cast<std::uint64_t>(sumUnits) : static_cast<std::uint64_t>(sumUnits);
  constexpr std::uint64_t kUnitsPerThousandth = kDecimalUnitsPerOne / 1000;
  const std::uint64_t divisor = count * kUnitsPerThousandth;
  std::uint64_t thousandths = magnitude / divisor;
  const std::uint64_t rest = magnitude % divisor;
  if (rest >= divisor - rest) ++thousandths;  // half or more: away from zero
  std::string digits;
  AppendCount(digits, thousandths);
  AppendRoundedFixed3(out, sumUnits < 0, digits, static_cast<int>(digits.size()) - 3);
}

void AppendFigure(std::string& out, std::optional<double> value, std::string_view undefined) {
  if (value && std::isfinite(*value)) {
    AppendFixed3(out, *value);
  } else {
    out.append(undefined);
  }
}

std::array<std::string, 14> StatsRowTexts(const RecordGroup& group, std::string_view undefined) {
  const RunningStats& v = group.values;
  const bool any = v.count() > 0;
  const Capability capability = group.capability();
  std::array<std::string, 14> texts;
  texts[0] = group.selectionNumber;
  texts[1] = group.judgementType;
  texts[2] = group.lower;
  texts[3] = group.upper;
  AppendCount(texts[4], v.count());
  if (any && group.sum.exact()) {
    AppendMeanFixed3(texts[5], group.sum.units(), group.sum.count());
  } else {
    AppendFigure(texts[5], any ? std::optional(v.mean()) : std::nullopt, undefined);
  }
  AppendFigure(texts[6], v.SampleSd(), undefined);
  AppendFigure(texts[7], any ? std::optional(v.min()) : std::nullopt, undefined);
  AppendFigure(texts[8], any ? std::optional(v.max()) : std::nullopt, undefined);
  AppendCount(texts[9], group.good);
  AppendCount(texts[10], group.high);
  AppendCount(texts[11], group.low);
  AppendFigure(texts[12], capability.cp, undefined);
  AppendFigure(texts[13], capability.cpk, undefined);
  return texts;
}

void AppendStatsCsv(std::string& out, std::span<const RecordGroup> groups) {
  std::array<std::string_view, StatsColumns.size()> titles;
  for (std::size_t i = 0; i < titles.size(); ++i) titles[i] = StatsColumns[i].title;
  AppendLine(out, titles);
  for (const RecordGroup& group : groups) AppendLine(out, StatsRowTexts(group, ""));
}

}  // namespace dz
