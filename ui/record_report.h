// The record report of a set of records: a title, where the records
// came from, their statistics per group, each group's histogram (with the
// limits) and trend, then every record in the record table's columns; on
// each page "n / N" and the time it was made. A4, drawn with QPainter in
// vector form and real text, so a PDF of it is searchable and its fonts
// are embedded.
//
// Made page by page: the constructor reads the records once for the
// figures and charts (a few numbers per group); each record page is drawn
// from the record source when it is printed, so no page is kept.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "stats/histogram.h"
#include "stats/plot_points.h"
#include "stats/record_stats.h"
#include "table/list_table.h"
#include "ui/report_layout.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace dz::ui {

// Where the records came from, as the report's head shows it.
struct ReportSource {
  QString acquiredLabel;   // "データ取得日時" or "検索日時"
  QDateTime acquiredAt;    // the download or the search
  QString computer;        // the computer's name
  QString program;         // the program and its version
};

// The source with this computer's name and this program's name and version.
ReportSource MakeReportSource(QString acquiredLabel, QDateTime acquiredAt);

class RecordReport {
 public:
  // `records`: rows of the record table's texts, `columns` its column
  // table (thirteen). Both must outlive the report.
  RecordReport(const RowSource& records, ColumnTable columns, ReportSource source,
                   QDateTime madeAt = QDateTime::currentDateTime());

  const ReportLayout& layout() const { return layout_; }
  std::size_t PageCount() const { return layout_.PageCount(); }
  const RecordStatistics& statistics() const { return statistics_; }

  // Sets the device up for the report: A4 portrait, no margins of its own
  // (the report keeps its own), the document's title.
  static void SetUpDevice(QPagedPaintDevice& device);
  // Draws page `page` (from 0) on a painter active on a device of A4 size.
  void PaintPage(QPainter& painter, std::size_t page) const;
  // Every page in turn, a new page between them. False when the device
  // could not be painted on.
  bool Print(QPagedPaintDevice& device) const;

 private:
  struct GroupChart {
    Histogram histogram;
    std::vector<PlotPoint> trend;  // x: milliseconds since 1970, decimated
    double timeFirst = 0.0, timeLast = 0.0;
  };

  void PaintHead(QPainter& painter, double top) const;
  void PaintStatsHeader(QPainter& painter, double top) const;
  void PaintStatsRow(QPainter& painter, double top, std::size_t group) const;
  void PaintGroupCharts(QPainter& painter, double top, std::size_t group) const;
  void PaintRecords(QPainter& painter, std::size_t first, std::size_t end) const;
  void PaintFooter(QPainter& painter, std::size_t page) const;

  const RowSource& records_;
  ColumnTable columns_;
  ReportSource source_;
  QDateTime madeAt_;
  RecordStatistics statistics_;
  std::vector<GroupChart> charts_;
  QString units_;   // the terminal numbers
  QString period_;  // the first and last measurement
  ReportLayout layout_;
};

// The report in a print preview over `parent`, which prints it or saves it
// as PDF. Runs modally.
void ShowReportPreview(QWidget* parent, const RecordReport& report);

}  // namespace dz::ui
