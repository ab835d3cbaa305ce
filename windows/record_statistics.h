// The record statistics: the records of the main window's table per SelNo.
// and limit pair, as figures (n, mean, sd, min, max, the grades, Cp and
// Cpk against the records' own limits), with histograms of the tension and
// the frequency and a trend of the graded value over the measurement time
// for the group chosen in the list. Opened by "統計(&S)" in "ツール(&T)".
//
// The figures come from the Qt-free core (stats/); the window only shows
// them. It reads the rows once, when it opens.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <vector>

#include "stats/record_stats.h"
#include "table/list_table.h"
#include "ui/chart_panel.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QCPAxisTickerFixed;
class QCPGraph;
class QCPItemRect;
class QStandardItemModel;
class QTableView;

namespace dz {

class RecordStatisticsWindow final : public QDialog {
  Q_OBJECT
 public:
  // `records`: the record table's rows, thirteen texts each. The window
  // keeps its size and place in the context's settings.
  RecordStatisticsWindow(const ui::WindowContext& context, const RowSource& records, QWidget* parent = nullptr);

  const ui::DialogForm& form() const { return form_; }
  const RecordStatistics& statistics() const { return statistics_; }
  QTableView* groupList() const { return groupList_; }
  ui::ChartPanel* tensionHistogram() const { return tensionPanel_; }
  ui::ChartPanel* frequencyHistogram() const { return frequencyPanel_; }
  ui::ChartPanel* trend() const { return trendPanel_; }
  // The group the charts show, or RecordStatistics::kNoGroup.
  std::size_t shownGroup() const { return shownGroup_; }
  // Shows the charts of group `index` (the list's selection does this).
  void ShowGroup(std::size_t index);

 private:
  // What the charts need of each record.
  struct Sample {
    std::size_t group;
    std::optional<double> tension;
    std::optional<double> frequency;
    std::optional<qint64> time;  // milliseconds since 1970, local time
    Grade grade;
  };

  // The graphs of a histogram and of the trend, named for the tests:
  // "bars", "lower-limit", "upper-limit"; "band" (an item), "values",
  // "good", "high", "low", "none". Made once; a group gives them new data,
  // and a limit that is not set hides its line.
  struct HistogramPlot {
    ui::ChartPanel* panel = nullptr;
    bool frequency = false;
    QCPGraph* bars = nullptr;
    QCPGraph* lower = nullptr;
    QCPGraph* upper = nullptr;
    QCPAxisTickerFixed* xTicks = nullptr;  // the axes hold them
    QCPAxisTickerFixed* yTicks = nullptr;
  };
  struct TrendPlot {
    ui::ChartPanel* panel = nullptr;
    QCPItemRect* band = nullptr;
    QCPGraph* values = nullptr;
    QCPGraph* lower = nullptr;
    QCPGraph* upper = nullptr;
    std::array<QCPGraph*, kGradeCount> points{};
  };

  HistogramPlot NewHistogramPlot(ui::ChartPanel& panel, bool frequency);
  TrendPlot NewTrendPlot(ui::ChartPanel& panel);
  void DrawHistogram(HistogramPlot& plot, const RecordGroup& group);
  void DrawTrend(const RecordGroup& group);

  ui::DialogForm form_;
  RecordStatistics statistics_;
  std::vector<Sample> samples_;
  QTableView* groupList_ = nullptr;
  QStandardItemModel* groupModel_ = nullptr;
  ui::ChartPanel* tensionPanel_ = nullptr;
  ui::ChartPanel* frequencyPanel_ = nullptr;
  ui::ChartPanel* trendPanel_ = nullptr;
  HistogramPlot tensionPlot_;
  HistogramPlot frequencyPlot_;
  TrendPlot trendPlot_;
  std::size_t shownGroup_ = RecordStatistics::kNoGroup;
};

}  // namespace dz
