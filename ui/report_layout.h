// Where everything of a record report goes: its pages on A4, in
// points (1/72 inch) from the page's top left corner. No painting here:
// the layout is arithmetic on the number of groups and records, so the
// page count (the N of "n / N") is known before the first page is drawn,
// and any page can be drawn alone from the record source.
//
// The report: the head (title and where the records came from), the
// statistics table (its header repeated on each page it runs onto), one
// block per group with its histogram and trend, then every record under
// the column headers, which repeat on each page. The summary's few blocks
// are kept; the record pages are only numbers.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace dz::ui {

namespace report_geometry {
inline constexpr double kPageWidth = 595.28;  // A4
inline constexpr double kPageHeight = 841.89;
inline constexpr double kMargin = 36.0;
inline constexpr double kContentWidth = kPageWidth - 2 * kMargin;
inline constexpr double kContentTop = kMargin;
inline constexpr double kContentBottom = kPageHeight - kMargin - 14.0;  // the footer below
inline constexpr double kFooterBaseline = kPageHeight - kMargin + 4.0;

inline constexpr double kHeadHeight = 118.0;
inline constexpr double kStatsHeaderHeight = 13.0;
inline constexpr double kStatsRowHeight = 11.0;
inline constexpr double kGroupChartsHeight = 196.0;
inline constexpr double kRecordHeaderHeight = 13.0;
inline constexpr double kRecordRowHeight = 10.5;
inline constexpr double kGap = 8.0;
}  // namespace report_geometry

struct ReportBlock {
  enum class Kind { Head, StatsHeader, StatsRow, GroupCharts };
  Kind kind;
  std::size_t group = 0;  // StatsRow, GroupCharts
  double top = 0.0;       // points from the page's top edge
  double height = 0.0;
};

class ReportLayout {
 public:
  ReportLayout(std::size_t groupCount, std::size_t recordCount);

  std::size_t PageCount() const { return summary_.size() + RecordPageCount(); }
  std::size_t SummaryPageCount() const { return summary_.size(); }
  std::size_t RecordPageCount() const { return (recordCount_ + rowsPerPage_ - 1) / rowsPerPage_; }
  std::size_t RowsPerPage() const { return rowsPerPage_; }

  // The blocks of a summary page (none for a record page).
  const std::vector<ReportBlock>& BlocksOf(std::size_t page) const;
  // The records [first, end) of a record page; an empty range for a
  // summary page or one past the last.
  std::pair<std::size_t, std::size_t> RowsOf(std::size_t page) const;

 private:
  std::vector<std::vector<ReportBlock>> summary_;
  std::size_t recordCount_;
  std::size_t rowsPerPage_;
};

}  // namespace dz::ui
