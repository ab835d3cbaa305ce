#include "stats/stats_table.h"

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

}  // namespace

void AppendFixed3(std::string& out, double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  if (error != std::errc()) return;
  std::string_view written(text, static_cast<std::size_t>(end - text));
  if (written == "-0.000") written.remove_prefix(1);
  out.append(written);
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
  AppendFigure(texts[5], any ? std::optional(v.mean()) : std::nullopt, undefined);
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
