/*
 * Decides what a list's text becomes in a workbook cell. CellKindOf maps a column title to a kind;
 * ReadNumberCell takes that kind and the text, ReadDateTimeCell the text alone, and either gives
 * none when the text does not fit, so the caller can keep it as it stands. DisplayWidth measures
 * texts for the column widths. The functions keep no state between calls.
 */
#include "workbook/workbook_cells.h"

#include <array>
#include <cstdint>

namespace dz {
namespace {

struct TitleKind {
  std::string_view title;
  CellKind kind;
};

constexpr std::array<TitleKind, 23> kTitleKinds{{
    // The record table (and the history list, which adds 取得日時).
    {"RecNo.", CellKind::Integer},
    {"UnitNo.", CellKind::Integer},
    {"Mass", CellKind::Decimal},
    {"Width", CellKind::Decimal},
    {"Span", CellKind::Decimal},
    {"SelNo.", CellKind::Integer},
    {"DateTime", CellKind::DateTime},
    {"Tension(N)", CellKind::Decimal},
    {"Freq(Hz)", CellKind::Decimal},
    {"Lower", CellKind::Decimal},
    {"Upper", CellKind::Decimal},
    {"JdgRslt", CellKind::Grade},
    {"取得日時", CellKind::DateTime},
    // The live list.
    {"No.", CellKind::Integer},
    {"Judge", CellKind::Grade},
    // The statistics table (SelNo., Lower and Upper as above).
    {"n", CellKind::Integer},
    {"mean", CellKind::Decimal},
    {"sd", CellKind::Decimal},
    {"min", CellKind::Decimal},
    {"max", CellKind::Decimal},
    {"GOOD", CellKind::Integer},
    {"HIGH", CellKind::Integer},
    {"LOW", CellKind::Integer},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// None when the range runs past the end or holds anything but digits, a sign or blank included.
// Callers ask for at most four, so the value cannot overflow.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The month indexes the table, so it must be 1 to 12; ReadDateTimeCell tests that first. February
// has 28 days in 1900 and 29 in 2000.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

CellKind CellKindOf(std::string_view title) {
  for (const TitleKind& entry : kTitleKinds) {
    if (entry.title == title) return entry.kind;
  }
  // Cp and Cpk are figures too.
  if (title == "Cp" || title == "Cpk") return CellKind::Decimal;
  return CellKind::Text;
}

std::optional<NumberCell> ReadNumberCell(std::string_view text, CellKind kind) {
  if (kind != CellKind::Integer && kind != CellKind::Decimal) return std::nullopt;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // For "-012.30" the loop ends with mantissa 1230 and 2 decimals, and 1230 / 100 with the sign
  // gives -12.3, shown with two decimals.
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point && kind == CellKind::Decimal) {
      point = true;
    } else if (IsDigit(c)) {
      // Leading zeros count towards the 15 as well. The limit also keeps the mantissa from
      // overflowing.
      if (++digits > 15) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) ++decimals;
    } else {
      return std::nullopt;
    }
  }
  // An empty text, a lone sign and a lone point end here.
  if (digits == 0) return std::nullopt;
  // Both below 2^53 and 10^15: one division, correctly rounded, gives the
  // double nearest the text.
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  const double magnitude = static_cast<double>(mantissa) / scale;
  return NumberCell{negative ? -magnitude : magnitude, decimals};
}

std::optional<DateTimeCell> ReadDateTimeCell(std::string_view text) {
  // "YY/MM/DD hh:mm:ss" or "YYYY/MM/DD hh:mm:ss".
  std::size_t yearDigits = 0;
  // The length is settled first, so each fixed position read below lies inside the text.
  if (text.size() == 17) yearDigits = 2;
  else if (text.size() == 19) yearDigits = 4;
  else return std::nullopt;
  const std::size_t at = yearDigits - 2;  // where "YY/MM/..." would start
  if (text[at + 2] != '/' || text[at + 5] != '/' || text[at + 8] != ' ' || text[at + 11] != ':' ||
      text[at + 14] != ':') {
    return std::nullopt;
  }
  const std::optional<int> year = Digits(text, 0, yearDigits);
  std::optional<int> fields[5];
  for (std::size_t i = 0; i < 5; ++i) {
    // Month, day, hour, minute and second start three apart: at 3, 6, 9, 12 and 15, or two later
    // with a four-digit year.
    fields[i] = Digits(text, at + 3 * (i + 1), 2);
    if (!fields[i]) return std::nullopt;
  }
  if (!year) return std::nullopt;
  DateTimeCell t{yearDigits == 2 ? 2000 + *year : *year, *fields[0], *fields[1], *fields[2], *fields[3],
                 *fields[4]};
  // A spreadsheet's dates begin in 1900.
  if (t.year < 1900 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1F;
    }
    // A character cut off at the end is decoded from the bytes there are, without reading past the
    // text.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    const bool halfWidthKana = code >= 0xFF61 && code <= 0xFF9F;
    // A coarse rule: codes from 0x1100 up count two except half-width katakana, so a dash such as
    // U+2014 counts two as well. "n取" gives 1 + 2 = 3.
    width += code >= 0x1100 && !halfWidthKana ? 2 : 1;
  }
  return width;
}

}  // namespace dz
