// The search fields as typed: the terminal number and SelNo. are judged by
// their value, leading zeros and blanks allowed, the text bounded in length.
// Needs no engine.
#include "archive/record_query.h"

#include <gtest/gtest.h>

#include <string>

namespace dz {
namespace {

TEST(SearchFields, TheTerminalNumberAndSelNoAreJudgedByTheirValue) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> unit;       // as the terminal number (0 to 255)
    std::optional<std::int16_t> selection;  // as SelNo. (-128 to 127)
  };
  const Case cases[] = {
      {"212", 212, std::nullopt},
      {"0212", 212, std::nullopt},
      {"00212", 212, std::nullopt},
      {"0000000000000212", 212, std::nullopt},  // sixteen characters: the longest taken
      {"00000000000000212", std::nullopt, std::nullopt},
      {" 007 ", 7, 7},
      {"0", 0, 0},
      {"0000", 0, 0},
      {"255", 255, std::nullopt},
      {"00256", std::nullopt, std::nullopt},
      {"127", 127, 127},
      {"000127", 127, 127},
      {"-128", std::nullopt, -128},
      {"-000128", std::nullopt, -128},
      {"-129", std::nullopt, std::nullopt},
      {"-0", 0, 0},
      {"99999999999", std::nullopt, std::nullopt},  // never wraps round into range
      {"-", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const SearchCheck unit = CheckSearch({.unit = c.text});
    EXPECT_EQ(unit.query.unitNumber, c.unit) << '"' << c.text << '"';
    EXPECT_EQ(unit.error, c.unit ? nullptr : &messages::kHistoryUnitInvalid) << '"' << c.text << '"';

    const SearchCheck selection = CheckSearch({.selection = c.text});
    EXPECT_EQ(selection.query.selectionNumber, c.selection) << '"' << c.text << '"';
    EXPECT_EQ(selection.error, c.selection ? nullptr : &messages::kHistorySelInvalid) << '"' << c.text << '"';
  }
}

TEST(SearchFields, AreCheckedInTheOrderOfTheWindow) {
  // The first field in error is the one reported.
  EXPECT_EQ(CheckSearch({.from = "2024-13-01", .unit = "x"}).error, &messages::kHistoryDateInvalid);
  EXPECT_EQ(CheckSearch({.unit = "00256", .selection = "x"}).error, &messages::kHistoryUnitInvalid);
  EXPECT_EQ(CheckSearch({.selection = "00128", .grade = "x"}).error, &messages::kHistorySelInvalid);
  EXPECT_EQ(CheckSearch({.grade = "good"}).error, &messages::kHistoryGradeInvalid);

  const SearchCheck all = CheckSearch({.unit = "00212", .selection = "-05", .grade = "LOW"});
  ASSERT_EQ(all.error, nullptr);
  EXPECT_EQ(all.query.unitNumber, 212);
  EXPECT_EQ(all.query.selectionNumber, -5);
  EXPECT_EQ(all.query.grade, JudgeResult::Low);
  EXPECT_EQ(CheckSearch({}).query, RecordQuery{});
}

}  // namespace
}  // namespace dz

namespace dz {
namespace {

// A page after a key seeks the time index from that key: the range's lower
// bound is the larger of the range's start and the key, so that reading a
// long range page by page does not read the index again from the range's
// start for every page. The key's own test still decides ties by id.
TEST(PageQuery, ARangeStartsAtTheLaterOfItsStartAndThePagesKey) {
  constexpr std::int64_t kJune = 20240601000000, kJuly = 20240701000000, kEnd = 20241231235959;
  const struct {
    const char* name;
    std::optional<std::int64_t> from, to;
    std::optional<RecordKey> after;
    std::vector<std::int64_t> parameters;
  } cases[] = {
      {"first page", kJune, kEnd, std::nullopt, {kJune, kEnd}},
      {"a later page", kJune, kEnd, RecordKey{kJuly, 42}, {kJuly, kEnd, kJuly, 42}},
      {"a key before the range", kJuly, kEnd, RecordKey{kJune, 7}, {kJuly, kEnd, kJune, 7}},
      {"only an end", std::nullopt, kEnd, RecordKey{kJuly, 42}, {kJuly, kEnd, kJuly, 42}},
      {"no range", std::nullopt, std::nullopt, RecordKey{kJuly, 42}, {kJuly, 42}},
  };
  for (const auto& c : cases) {
    RecordQuery query;
    query.from = c.from;
    query.to = c.to;
    const WhereClause where = BuildWhere(query, c.after, PlaceholderStyle::Question);
    EXPECT_EQ(where.parameters, c.parameters) << c.name << ": " << where.sql;
  }
}

}  // namespace
}  // namespace dz
