// What a list's cell becomes in a workbook: a number, a date and time, or
// the text as it stands.
//
// The lists hold texts; a spreadsheet should get values. Each column has a
// kind, known from its title, and a cell whose text fits its kind becomes
// that value: "012.3" under "Mass" the number 12.3 shown with one decimal,
// "24/03/15 10:30:45" under "DateTime" the moment 2024-03-15 10:30:45. A
// text that does not fit ("----", blanks, a date that is no date) stays
// the text it is, so nothing the list shows is lost.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dz {

enum class CellKind {
  Text,      // as it stands (JdgType)
  Integer,   // a whole number: RecNo., UnitNo., SelNo., No., counts
  Decimal,   // a number shown with the text's decimals: Mass, Tension(N), ...
  DateTime,  // "YY/MM/DD hh:mm:ss" (the terminal's, years 2000 to 2099) or "YYYY/MM/DD hh:mm:ss"
  Grade,     // text in its grade's colour: JdgRslt, Judge
};

// The kind of a column of the record table, the live list, the history
// list or the statistics table, by its title; Text for any other.
CellKind CellKindOf(std::string_view title);

struct NumberCell {
  double value = 0.0;
  int decimals = 0;  // digits after the point in the text
};

// The number a text writes: after blanks at either end are cut, an
// optional sign, digits, and for a Decimal an optional point with digits
// after it ("12." and ".5" too). At most 15 digits, so that the value is
// the text's exactly as a spreadsheet holds it. None for anything else.
std::optional<NumberCell> ReadNumberCell(std::string_view text, CellKind kind);

struct DateTimeCell {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTimeCell&, const DateTimeCell&) = default;
};

// The moment a DateTime text names, when it is one of the two forms and a
// real date and time; none otherwise.
std::optional<DateTimeCell> ReadDateTimeCell(std::string_view text);

// The width of a UTF-8 text in a spreadsheet's character columns: a wide
// (East Asian) character counts two, a half-width katakana one.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace dz
