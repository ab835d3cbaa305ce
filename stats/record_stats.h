// Statistics of stored records, per SelNo. and limit pair, fed one record
// at a time: the record table's rows now, an archive's filtered records
// streamed through the same object later.
//
// A record counts in the group of its SelNo., JdgType, Lower and Upper
// texts as the record table shows them, trimmed; groups stand in the order
// their first record was added. The figures are of the graded quantity:
// Freq(Hz) when JdgType is "Hz", else Tension(N). A record whose value text
// is not a number is left out of n and the figures, but its JdgRslt still
// counts. A limit text that is empty, no number, or 0 is no limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/stored_record.h"
#include "stats/decimal_sum.h"
#include "stats/plot_points.h"
#include "stats/running_stats.h"

namespace dz {

// The texts of one record that the statistics read.
struct RecordFigures {
  std::string_view selectionNumber;  // "SelNo."
  std::string_view dateTime;         // "DateTime"
  std::string_view tension;          // "Tension(N)"
  std::string_view frequency;        // "Freq(Hz)"
  std::string_view lower;            // "Lower"
  std::string_view upper;            // "Upper"
  std::string_view judgementType;    // "JdgType"
  std::string_view judgementResult;  // "JdgRslt"
};

// From a row of the record table: its texts in the order of RecordColumns
// (a shorter row leaves the missing texts empty).
RecordFigures FiguresOfRow(std::span<const std::string> row);

// The text without blanks (C white space) at either end.
std::string_view TrimBlanks(std::string_view text);
// The value of a text that, trimmed, is one finite decimal number and
// nothing else; none otherwise.
std::optional<double> ReadFigure(std::string_view text);
// A limit text's value; none when it is empty, no number, or 0.
std::optional<double> ReadLimit(std::string_view text);
// JdgType "Hz" grades the frequency; every other type the tension.
bool GradesFrequency(std::string_view judgementType);
// The graded quantity's value, when its text is a number.
std::optional<double> GradedValue(const RecordFigures& record);

// The date and time under "DateTime" ("YY/MM/DD hh:mm:ss", each field two
// decimal digits), when it is a real date of 2000 to 2099.
struct RecordTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::optional<RecordTime> ReadRecordTime(std::string_view text);

struct RecordGroup {
  // The key, trimmed.
  std::string selectionNumber;
  std::string judgementType;
  std::string lower;
  std::string upper;

  SpecLimits limits;          // from Lower and Upper
  bool byFrequency = false;   // the figures are of Freq(Hz)
  RunningStats values;        // the graded values that are numbers
  DecimalSum sum;             // the same values, summed exactly
  std::uint64_t good = 0;     // JdgRslt "GOOD", "HIGH", "LOW"
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  // The exact mean where the sum is exact, else the running one.
  double mean() const { return sum.Mean().value_or(values.mean()); }
  Capability capability() const { return ProcessCapability(mean(), values.SampleSd(), limits); }
};

class RecordStatistics {
 public:
  static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

  // Adds one record; returns the index of its group in groups().
  std::size_t Add(const RecordFigures& record);
  // The same for a stored record as its row of the record table would
  // (FormatRecordRow, FiguresOfRow), decoding only the fields the figures
  // need straight from its bytes: no text is made but for a new group.
  std::size_t Add(const StoredRecord& record);
  void Clear();

  const std::vector<RecordGroup>& groups() const { return groups_; }

 private:
  std::size_t FindOrAddGroup(std::string_view sel, std::string_view type, std::string_view lower,
                             std::string_view upper);

  std::vector<RecordGroup> groups_;
  std::unordered_map<std::string, std::size_t> index_;
  std::string key_;              // scratch for lookups
  std::size_t last_ = kNoGroup;  // records come in runs of one group

  // Stored records: the bytes that decide a record's group (SelNo., the
  // judgement type, the limit texts' codes) as one number, and its group.
  std::unordered_map<std::uint64_t, std::size_t> byBytes_;
  std::uint64_t lastBytes_ = 0;
  std::size_t lastByBytes_ = kNoGroup;
};

}  // namespace dz
