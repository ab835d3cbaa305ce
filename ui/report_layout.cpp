/*
 * Stacks the summary's blocks down each page with a running y, and starts a new page when the next
 * block would cross the content's bottom. Record pages follow the summary and are worked out from
 * the page number alone.
 */
#include "ui/report_layout.h"

#include <algorithm>

namespace dz::ui {

namespace g = report_geometry;

ReportLayout::ReportLayout(std::size_t groupCount, std::size_t recordCount)
    : recordCount_(recordCount),
      rowsPerPage_(static_cast<std::size_t>((g::kContentBottom - g::kContentTop - g::kRecordHeaderHeight) /
                                            g::kRecordRowHeight)) {
  double y = g::kContentTop;
  summary_.emplace_back();
  // Checks no space itself: callers test the height first and call newPage when needed.
  auto place = [&](ReportBlock::Kind kind, std::size_t group, double height) {
    summary_.back().push_back({kind, group, y, height});
    y += height;
  };
  auto newPage = [&] {
    summary_.emplace_back();
    y = g::kContentTop;
  };
  place(ReportBlock::Kind::Head, 0, g::kHeadHeight);
  // The statistics: a header with at least one row below it, repeated on
  // each page the rows run onto.
  if (groupCount > 0) {
    place(ReportBlock::Kind::StatsHeader, 0, g::kStatsHeaderHeight);
    for (std::size_t group = 0; group < groupCount; ++group) {
      // The first page holds 56 rows: they start at 167, and (791.89 - 167) / 11 is 56.8.
      if (y + g::kStatsRowHeight > g::kContentBottom) {
        newPage();
        place(ReportBlock::Kind::StatsHeader, 0, g::kStatsHeaderHeight);
      }
      place(ReportBlock::Kind::StatsRow, group, g::kStatsRowHeight);
    }
    y += g::kGap;
  }
  for (std::size_t group = 0; group < groupCount; ++group) {
    if (y + g::kGroupChartsHeight > g::kContentBottom) newPage();
    place(ReportBlock::Kind::GroupCharts, group, g::kGroupChartsHeight);
  }
}

const std::vector<ReportBlock>& ReportLayout::BlocksOf(std::size_t page) const {
  static const std::vector<ReportBlock> kNone;
  return page < summary_.size() ? summary_[page] : kNone;
}

std::pair<std::size_t, std::size_t> ReportLayout::RowsOf(std::size_t page) const {
  if (page < summary_.size() || page >= PageCount()) return {recordCount_, recordCount_};
  const std::size_t first = (page - summary_.size()) * rowsPerPage_;
  // With two summary pages, 70 rows a page and 100 records, page 2 gives 0 to 70 and page 3 gives
  // 70 to 100.
  return {first, std::min(first + rowsPerPage_, recordCount_)};
}

}  // namespace dz::ui
