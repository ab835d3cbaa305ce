// Which records a search wants, and the one WHERE clause that both engines
// run for it, so that they cannot differ in what matches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/record_fields.h"
#include "text/messages.h"

namespace dz {

struct RecordQuery {
  // Measurement keys, both inclusive. With either bound given, records
  // without a valid date never match.
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  std::optional<std::int16_t> unitNumber;
  std::optional<std::int16_t> selectionNumber;
  std::optional<JudgeResult> grade;
  // Only records kept when the search began (ids up to this one), so a list
  // and its export stay the same while other PCs add downloads.
  std::optional<std::int64_t> upToId;

  friend bool operator==(const RecordQuery&, const RecordQuery&) = default;
};

// Where a page starts: after the record with this key in the order of
// measurement time, then id.
struct RecordKey {
  std::int64_t measuredKey = 0;
  std::int64_t id = 0;

  friend bool operator==(const RecordKey&, const RecordKey&) = default;
};

// A WHERE clause over the records table (columns measured_at, unit_number,
// selection_number, judge_result, id) whose values are all parameters:
// `placeholder(n)` gives the text of the n-th (from 1), "?" for SQLite,
// "$n" for PostgreSQL. Empty text when nothing is filtered.
struct WhereClause {
  std::string sql;
  std::vector<std::int64_t> parameters;
};

enum class PlaceholderStyle { Question, Dollar };

WhereClause BuildWhere(const RecordQuery& query, const std::optional<RecordKey>& after,
                       PlaceholderStyle style, std::size_t firstParameter = 1);

// A search as the user typed it (the history window's fields, the options
// of dazozeda-cli history); an empty text filters nothing.
struct SearchTexts {
  std::string from;       // YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss]
  std::string to;         // the same; a bare date takes the whole day
  std::string unit;       // the terminal number, 0 to 255
  std::string selection;  // SelNo., -128 to 127
  std::string grade;      // GOOD, HIGH or LOW
};

struct SearchCheck {
  const Message* error = nullptr;  // the first field in error, in the order above
  RecordQuery query;
};

// The fields checked in order: the dates, the terminal number, SelNo.
// (decimal, blanks around them allowed), the grade.
SearchCheck CheckSearch(const SearchTexts& texts);

}  // namespace dz
