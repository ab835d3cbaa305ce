/*
 * Sorts records into groups by their trimmed SelNo., JdgType, Lower and Upper and updates the
 * group's figures record by record. Both Add overloads settle new keys through FindOrAddGroup, so
 * text rows and stored bytes share the same groups. The byte overload puts a lookup by packed
 * bytes in front and makes texts only for bytes it has not met. Groups are appended and addressed
 * by index, and an index stays valid until Clear. The free functions turn texts into numbers,
 * limits and times, giving nothing for text that does not qualify.
 */
#include "stats/record_stats.h"

#include <cmath>
#include <string>

#include "records/number_text.h"
#include "records/record_columns.h"
#include "text/char_classes.h"
#include "text/decimal_reader.h"

namespace dz {
namespace {

// The record table's columns that the statistics read (RecordColumns).
enum RecordColumn : std::size_t {
  kSelNo = 5,
  kDateTime = 6,
  kTension = 7,
  kFrequency = 8,
  kLower = 9,
  kUpper = 10,
  kJdgType = 11,
  kJdgRslt = 12,
};
// Ties the indices above to the table's titles: moving or renaming one of these columns stops the
// build instead of feeding the statistics the wrong text.
static_assert(RecordColumns[kSelNo].title == "SelNo." && RecordColumns[kDateTime].title == "DateTime" &&
              RecordColumns[kTension].title == "Tension(N)" && RecordColumns[kFrequency].title == "Freq(Hz)" &&
              RecordColumns[kLower].title == "Lower" && RecordColumns[kUpper].title == "Upper" &&
              RecordColumns[kJdgType].title == "JdgType" && RecordColumns[kJdgRslt].title == "JdgRslt");

std::string_view CellOf(std::span<const std::string> row, std::size_t column) {
  return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// Two decimal digits at `at`.
std::optional<int> TwoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !IsDecimalDigit(text[at]) || !IsDecimalDigit(text[at + 1])) {
    return std::nullopt;
  }
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The characters of a nibble text, in place: digits, '.' and spaces only.
class NibbleChars {
 public:
  NibbleChars(const StoredRecord& record, std::size_t at) {
    // Five codes, high nibble first. Bytes 0x12 0xF3 0x40 give 1, 2, 15, 3, 4, which reads
    // "12.34".
    const std::uint8_t codes[5] = {
        static_cast<std::uint8_t>(record[at] >> 4), static_cast<std::uint8_t>(record[at] & 0x0F),
        static_cast<std::uint8_t>(record[at + 1] >> 4), static_cast<std::uint8_t>(record[at + 1] & 0x0F),
        static_cast<std::uint8_t>(record[at + 2] >> 4)};
    for (const std::uint8_t code : codes) {
      // Code 10 ends the text, so 1, 2, 10, 3, 4 reads "12".
      if (code == 10) break;
      chars_[size_++] = code <= 9 ? static_cast<char>('0' + code) : code == 15 ? '.' : ' ';
    }
  }
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[5] = {};
  std::size_t size_ = 0;
};

// Judgement type codes as the record table names them: 1 "N ", 2 "Hz",
// every other code "--".
unsigned JudgeTypeOf(const StoredRecord& record) {
  const unsigned code = record[record_field::kJudgement] >> 4;
  return code == 1 || code == 2 ? code : 0;
}

// The limit text's three bytes, without the low nibble of the third, which
// never shows.
std::uint64_t LimitBytes(const StoredRecord& record, std::size_t at) {
  // A 24-bit number whose lowest four bits are zero.
  return std::uint64_t{record[at]} << 16 | std::uint64_t{record[at + 1]} << 8 | (record[at + 2] & 0xF0u);
}

// `month` must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// The views point into the row's strings, so the row must outlive the result.
RecordFigures FiguresOfRow(std::span<const std::string> row) {
  return {.selectionNumber = CellOf(row, kSelNo),
          .dateTime = CellOf(row, kDateTime),
          .tension = CellOf(row, kTension),
          .frequency = CellOf(row, kFrequency),
          .lower = CellOf(row, kLower),
          .upper = CellOf(row, kUpper),
          .judgementType = CellOf(row, kJdgType),
          .judgementResult = CellOf(row, kJdgRslt)};
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> ReadFigure(std::string_view text) {
  text = TrimBlanks(text);
  const DecimalNumber number = ReadDecimal(text);
  // The number must reach the end of the trimmed text, so digits followed by anything else are
  // refused.
  if (!number.read || number.length != text.size() || !std::isfinite(number.value)) return std::nullopt;
  return number.value;
}

std::optional<double> ReadLimit(std::string_view text) {
  const std::optional<double> value = ReadFigure(text);
  // Negative zero compares equal to 0.0 and is no limit either.
  if (!value || *value == 0.0) return std::nullopt;
  return value;
}

bool GradesFrequency(std::string_view judgementType) { return TrimBlanks(judgementType) == "Hz"; }

std::optional<double> GradedValue(const RecordFigures& record) {
  return ReadFigure(GradesFrequency(record.judgementType) ? record.frequency : record.tension);
}

std::optional<RecordTime> ReadRecordTime(std::string_view text) {
  // YY/MM/DD hh:mm:ss
  if (text.size() != 17 || text[2] != '/' || text[5] != '/' || text[8] != ' ' || text[11] != ':' ||
      text[14] != ':') {
    return std::nullopt;
  }
  std::optional<int> fields[6];
  for (int i = 0; i < 6; ++i) {
    // The fields start at 0, 3, 6, 9, 12 and 15, between the separators already checked.
    fields[i] = TwoDigits(text, static_cast<std::size_t>(i) * 3);
    if (!fields[i]) return std::nullopt;
  }
  const RecordTime t{2000 + *fields[0], *fields[1], *fields[2], *fields[3], *fields[4], *fields[5]};
  // The month is tested before DaysInMonth uses it. 24/02/29 passes, 23/02/29 does not.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::size_t RecordStatistics::FindOrAddGroup(std::string_view sel, std::string_view type,
                                             std::string_view lower, std::string_view upper) {
  // A record of the same group as the one before is settled by four comparisons, without building
  // a key.
  if (last_ != kNoGroup) {
    const RecordGroup& g = groups_[last_];
    if (g.selectionNumber == sel && g.judgementType == type && g.lower == lower && g.upper == upper) {
      return last_;
    }
  }
  // Each text with its length before it, so that no two keys collide.
  key_.clear();
  // Lower "1" with Upper "23" ends the key in "1:12:23", while "12" with "3" ends it in "2:121:3";
  // joined plainly, both would be "123".
  for (std::string_view part : {sel, type, lower, upper}) {
    key_.append(std::to_string(part.size())).append(1, ':').append(part);
  }
  if (const auto found = index_.find(key_); found != index_.end()) return last_ = found->second;

  RecordGroup group;
  // The group keeps its own copies, because the views may point into buffers that last only for
  // the caller's Add.
  group.selectionNumber = sel;
  group.judgementType = type;
  group.lower = lower;
  group.upper = upper;
  group.limits = {ReadLimit(lower), ReadLimit(upper)};
  group.byFrequency = GradesFrequency(type);
  groups_.push_back(std::move(group));
  index_.emplace(key_, groups_.size() - 1);
  return last_ = groups_.size() - 1;
}

std::size_t RecordStatistics::Add(const RecordFigures& record) {
  const std::size_t at = FindOrAddGroup(TrimBlanks(record.selectionNumber), TrimBlanks(record.judgementType),
                                        TrimBlanks(record.lower), TrimBlanks(record.upper));
  // Taken after the lookup, since adding a group can move the whole vector.
  RecordGroup& group = groups_[at];
  const std::string_view graded = group.byFrequency ? record.frequency : record.tension;
  if (const std::optional<double> value = ReadFigure(graded)) {
    group.values.Add(*value);
    // The value is already in the running figures. A number without exact units is still reported
    // to the sum, and RecordGroup::mean uses the running mean when the sum yields none.
    if (const std::optional<std::int64_t> units = ReadDecimalUnits(graded)) {
      group.sum.Add(*units);
    } else {
      group.sum.AddInexact();
    }
  }
  switch (GradeOfText(TrimBlanks(record.judgementResult))) {
    case Grade::Good: ++group.good; break;
    case Grade::High: ++group.high; break;
    case Grade::Low: ++group.low; break;
    case Grade::None: break;
  }
  return at;
}

std::size_t RecordStatistics::Add(const StoredRecord& record) {
  namespace f = record_field;
  // Type codes other than 1 and 2 become 0 first, so they share a key and fit two bits. The key
  // holds SelNo. in bits 0 to 7, the type in 8 and 9, Lower in 10 to 33 and Upper in 34 to 57.
  const unsigned type = JudgeTypeOf(record);
  // Equal bytes give equal texts; different bytes may still give the same
  // texts (codes 11 to 14 are all a space, codes after an end never show),
  // which the texts' own lookup settles the first time.
  const std::uint64_t bytes = std::uint64_t{record[f::kSelectionNumber]} | std::uint64_t{type} << 8 |
                              LimitBytes(record, f::kLowerText) << 10 | LimitBytes(record, f::kUpperText) << 34;
  // Tries the previous record's bytes, then the map, then the texts. The kNoGroup test is needed
  // because lastBytes_ starts at 0, which is also a possible key.
  if (lastByBytes_ == kNoGroup || bytes != lastBytes_) {
    if (const auto found = byBytes_.find(bytes); found != byBytes_.end()) {
      lastByBytes_ = found->second;
    } else {
      std::string selection;
      // The byte is signed: 0xFF is -1.
      AppendPaddedDecimal(selection, static_cast<std::int8_t>(record[f::kSelectionNumber]), 2);
      // Already trimmed ("N", not "N "), so that the lookup meets groups made from table rows.
      const std::string_view typeText = type == 1 ? "N" : type == 2 ? "Hz" : "--";
      // Named objects, because the views passed below point into them.
      const NibbleChars lower(record, f::kLowerText);
      const NibbleChars upper(record, f::kUpperText);
      lastByBytes_ = FindOrAddGroup(selection, typeText, TrimBlanks(lower.view()), TrimBlanks(upper.view()));
      byBytes_.emplace(bytes, lastByBytes_);
    }
    lastBytes_ = bytes;
  }
  RecordGroup& group = groups_[lastByBytes_];
  // Only digits, '.' and spaces: a number to ReadFigure exactly when it has
  // exact units, and then the same double.
  const NibbleChars graded(record, group.byFrequency ? f::kFrequencyText : f::kTensionText);
  // "12.34" is 123400 units, and dividing by 10000 gives the double 12.34. Text that is no number
  // skips both figures, but the judgement below still counts.
  if (const std::optional<std::int64_t> units = ReadDecimalUnits(graded.view())) {
    group.values.Add(static_cast<double>(*units) / kDecimalUnitsPerOne);
    group.sum.Add(*units);
  }
  // The low nibble is the result, the high one the type. Other codes raise no counter.
  switch (record[f::kJudgement] & 0x0F) {
    case 1: ++group.good; break;
    case 2: ++group.high; break;
    case 3: ++group.low; break;
    default: break;
  }
  return lastByBytes_;
}

// Whatever holds a group index must go together with the groups, or a later Add would index past
// the end. lastBytes_ may stay, as it is not trusted while lastByBytes_ is kNoGroup.
void RecordStatistics::Clear() {
  groups_.clear();
  index_.clear();
  last_ = kNoGroup;
  byBytes_.clear();
  lastByBytes_ = kNoGroup;
}

}  // namespace dz
