#include "archive/record_query.h"

#include <algorithm>

namespace dz {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The longest field text taken: room for leading zeros, and a bound on
// what is read however long the typed text is.
constexpr std::size_t kLongestNumberText = 16;

// A decimal number from `low` to `high`: an optional minus sign and digits.
// Leading zeros do not count ("00212" is 212); the value decides.
std::optional<std::int16_t> SmallNumber(std::string_view text, int low, int high) {
  text = Trim(text);
  if (text.size() > kLongestNumberText) return std::nullopt;
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32767) return std::nullopt;  // far beyond any range asked for
  }
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

class Builder {
 public:
  Builder(PlaceholderStyle style, std::size_t next) : style_(style), next_(next) {}

  std::string Parameter(std::int64_t value) {
    clause_.parameters.push_back(value);
    if (style_ == PlaceholderStyle::Question) return "?";
    return "$" + std::to_string(next_++);
  }

  void And(const std::string& condition) {
    clause_.sql += clause_.sql.empty() ? " WHERE " : " AND ";
    clause_.sql += condition;
  }

  WhereClause Take() { return std::move(clause_); }

 private:
  PlaceholderStyle style_;
  std::size_t next_;
  WhereClause clause_;
};

}  // namespace

WhereClause BuildWhere(const RecordQuery& query, const std::optional<RecordKey>& after,
                       PlaceholderStyle style, std::size_t firstParameter) {
  Builder where(style, firstParameter);
  if (query.from || query.to) {
    // One range over the time index; undated records lie above the latest date.
    // A page after a key starts the range at that key: the index is then
    // sought from the page's start, not read again from the range's start
    // on every page (which made reading a long range quadratic).
    std::int64_t lowKey = query.from.value_or(kEarliestMeasurementKey);
    if (after) lowKey = std::max(lowKey, after->measuredKey);
    const std::string low = where.Parameter(lowKey);
    const std::string high = where.Parameter(query.to.value_or(kLatestMeasurementKey));
    where.And("r.measured_at BETWEEN " + low + " AND " + high);
  }
  if (query.unitNumber) where.And("r.unit_number = " + where.Parameter(*query.unitNumber));
  if (query.selectionNumber) where.And("r.selection_number = " + where.Parameter(*query.selectionNumber));
  if (query.grade) where.And("r.judge_result = " + where.Parameter(static_cast<std::int64_t>(*query.grade)));
  if (query.upToId) where.And("r.id <= " + where.Parameter(*query.upToId));
  if (after) {
    const std::string key = where.Parameter(after->measuredKey);
    const std::string id = where.Parameter(after->id);
    where.And("(r.measured_at, r.id) > (" + key + ", " + id + ")");
  }
  return where.Take();
}

SearchCheck CheckSearch(const SearchTexts& texts) {
  SearchCheck check;
  const auto field = [](const std::string& text) { return Trim(text); };
  if (!field(texts.from).empty()) {
    check.query.from = ParseDateBound(field(texts.from), RangeEnd::From);
    if (!check.query.from) return {&messages::kHistoryDateInvalid, {}};
  }
  if (!field(texts.to).empty()) {
    check.query.to = ParseDateBound(field(texts.to), RangeEnd::To);
    if (!check.query.to) return {&messages::kHistoryDateInvalid, {}};
  }
  if (!field(texts.unit).empty()) {
    check.query.unitNumber = SmallNumber(texts.unit, 0, 255);
    if (!check.query.unitNumber) return {&messages::kHistoryUnitInvalid, {}};
  }
  if (!field(texts.selection).empty()) {
    check.query.selectionNumber = SmallNumber(texts.selection, -128, 127);
    if (!check.query.selectionNumber) return {&messages::kHistorySelInvalid, {}};
  }
  if (!field(texts.grade).empty()) {
    check.query.grade = ParseGrade(field(texts.grade));
    if (!check.query.grade) return {&messages::kHistoryGradeInvalid, {}};
  }
  return check;
}

}  // namespace dz
