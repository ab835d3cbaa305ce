/*
 * Groups the table's rows into statistics, lists the groups, and redraws two histograms and a
 * trend whenever another group is chosen. The constructor reads the rows first, adding each to the
 * statistics and keeping a sample that remembers its group's index; the list and the graphs are
 * built afterwards. From then on the list's current row leads to ShowGroup, which notes the shown
 * group before drawing, because the drawing methods pick their samples by it. They give new data
 * and ranges to graphs that already exist, so the plots must be made before the first ShowGroup.
 */
#include "windows/record_statistics.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>

#include "res/dialog_141_record_statistics.h"
#include "stats/histogram.h"
#include "stats/plot_points.h"
#include "stats/stats_table.h"
#include "ui/grade_colors.h"
#include "ui/text_table_model.h"
#include "ui/window_memory.h"

namespace dz {

namespace rs = res::record_statistics;

namespace {

// Indexed by the numeric value of Grade, so the order here must follow the enumerators.
constexpr std::array<const char*, kGradeCount> kGradeNames{"none", "good", "high", "low"};
constexpr std::string_view kUndefined = "—";

QString TitleOf(bool frequency) {
  return frequency ? QStringLiteral("Freq(Hz)") : QStringLiteral("Tension(N)");
}

// The dashed line of a limit, in the colour of the grade beyond it.
QCPGraph* AddLimitLine(QCustomPlot& plot, const char* name, Grade grade) {
  return ui::AddLineGraph(plot, name, QPen(ui::ChartGradeColor(grade), 1.5, Qt::DashLine));
}

// Ticks a step apart from 0 on; the axis holds them.
QCPAxisTickerFixed* FixedTicks(QCPAxis& axis) {
  QSharedPointer<QCPAxisTickerFixed> ticks(new QCPAxisTickerFixed);
  // With ssNone the ticker uses the step exactly as set, so a drawing method must choose a new
  // step whenever it changes the range.
  ticks->setScaleStrategy(QCPAxisTickerFixed::ssNone);
  axis.setTicker(ticks);
  // The axis shares ownership of the ticker; the plain pointer stays good only while this ticker
  // remains set on the axis.
  return ticks.data();
}

// A limit's line, or none when it is not set.
void ShowLimit(QCPGraph& line, const std::optional<double>& limit, const QVector<QCPGraphData>& points) {
  // An unset limit also loses its points, so nothing of the previous group stays in the hidden
  // graph. The points given must already be in ascending x order, since they are not sorted here.
  line.setVisible(limit.has_value());
  line.data()->set(limit ? points : QVector<QCPGraphData>{}, /*alreadySorted=*/true);
}

// Empty when the text cannot be read or names no real date, such as 31 February. Such a record
// still counts in the histograms but is left out of the trend.
std::optional<qint64> TimeOf(std::string_view text) {
  const std::optional<RecordTime> t = ReadRecordTime(text);
  if (!t) return std::nullopt;
  const QDateTime time(QDate(t->year, t->month, t->day), QTime(t->hour, t->minute, t->second));
  if (!time.isValid()) return std::nullopt;
  return time.toMSecsSinceEpoch();
}

}  // namespace

RecordStatisticsWindow::RecordStatisticsWindow(const ui::WindowContext& context, const RowSource& records, QWidget* parent)
    : QDialog(parent), form_(ui::BuildDialog(*this, res::kRecordStatisticsTemplate)) {
  ui::Prompts& prompts = context.prompts;
  // Each record once, in the table's order.
  std::array<std::string, 13> texts;
  std::string scratch;
  for (std::size_t row = 0; row < records.RowCount(); ++row) {
    for (std::size_t column = 0; column < texts.size(); ++column) {
      // The text is copied into its own string before scratch is handed to the next call.
      texts[column] = records.Cell(row, column, scratch);
    }
    const RecordFigures figures = FiguresOfRow(texts);
    const std::size_t group = statistics_.Add(figures);
    // A row is kept even if a figure or its time cannot be read; the gap stays an empty optional,
    // and each chart skips the samples it cannot place.
    samples_.push_back({group, ReadFigure(figures.tension), ReadFigure(figures.frequency),
                        TimeOf(figures.dateTime), GradeOfText(TrimBlanks(figures.judgementResult))});
  }

  groupList_ = form_.ControlAs<QTableView>(rs::kGroups);
  groupModel_ = new QStandardItemModel(0, static_cast<int>(StatsColumns.size()), this);
  for (std::size_t c = 0; c < StatsColumns.size(); ++c) {
    groupModel_->setHorizontalHeaderItem(static_cast<int>(c),
                                         new QStandardItem(QString::fromLatin1(StatsColumns[c].title)));
  }
  // Rows are appended in the order of groups(), because the selection handler uses the row number
  // directly as the group index.
  for (const RecordGroup& group : statistics_.groups()) {
    QList<QStandardItem*> items;
    for (const std::string& text : StatsRowTexts(group, kUndefined)) {
      auto* item = new QStandardItem(QString::fromUtf8(text.c_str()));
      item->setEditable(false);
      items.append(item);
    }
    groupModel_->appendRow(items);
  }
  ui::SetUpListView(*groupList_, *groupModel_, StatsColumns, /*gridLines=*/true);

  tensionPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kTensionHistogram), prompts);
  frequencyPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kFrequencyHistogram), prompts);
  trendPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kTrend), prompts);
  tensionPlot_ = NewHistogramPlot(*tensionPanel_, false);
  frequencyPlot_ = NewHistogramPlot(*frequencyPanel_, true);
  trendPlot_ = NewTrendPlot(*trendPanel_);

  // The template's anchors place the controls in a larger window.
  ui::RememberSizeAndPlace(context.settings, *this);

  connect(form_.ControlAs<QPushButton>(rs::kClose), &QPushButton::clicked, this, &QDialog::accept);
  // A view gets a new selection model whenever its model is set, so this connection must come
  // after that. It must also come before selectRow below, which draws the first charts through it.
  connect(groupList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) ShowGroup(static_cast<std::size_t>(current.row()));
          });
  if (!statistics_.groups().empty()) {
    groupList_->selectRow(0);
  } else {
    // No records: empty charts with their axes.
    ShowGroup(RecordStatistics::kNoGroup);
  }
  form_.FocusFirstTabStop();
}

void RecordStatisticsWindow::ShowGroup(std::size_t index) {
  // Static, so the reference below stays valid when the index is out of range and no group can be
  // shown.
  static const RecordGroup kNone;
  const RecordGroup& group = index < statistics_.groups().size() ? statistics_.groups()[index] : kNone;
  shownGroup_ = index < statistics_.groups().size() ? index : RecordStatistics::kNoGroup;
  DrawHistogram(tensionPlot_, group);
  DrawHistogram(frequencyPlot_, group);
  DrawTrend(group);
}

RecordStatisticsWindow::HistogramPlot RecordStatisticsWindow::NewHistogramPlot(ui::ChartPanel& panel, bool frequency) {
  QCustomPlot& chart = *panel.plot();
  HistogramPlot plot{&panel, frequency};
  ui::SetUpValueAxis(*chart.xAxis, TitleOf(frequency), 1);
  ui::SetUpValueAxis(*chart.yAxis, ui::Tr("件数"), 0);
  plot.xTicks = FixedTicks(*chart.xAxis);
  plot.yTicks = FixedTicks(*chart.yAxis);
  // The bars as one outline over the baseline: a step from each bin's
  // left edge, filled down to 0.
  plot.bars = ui::AddLineGraph(chart, "bars", QPen(QColor(60, 80, 120), 1));
  // A point's height holds until the next point's x, so one point at a bin's left edge draws the
  // whole top of its bar.
  plot.bars->setLineStyle(QCPGraph::lsStepLeft);
  plot.bars->setBrush(QColor(120, 150, 190));
  plot.lower = AddLimitLine(chart, "lower-limit", Grade::Low);
  plot.upper = AddLimitLine(chart, "upper-limit", Grade::High);
  return plot;
}

RecordStatisticsWindow::TrendPlot RecordStatisticsWindow::NewTrendPlot(ui::ChartPanel& panel) {
  QCustomPlot& chart = *panel.plot();
  TrendPlot plot{&panel};
  QSharedPointer<QCPAxisTickerDateTime> time(new QCPAxisTickerDateTime);
  time->setDateTimeFormat(QStringLiteral("yy/MM/dd hh:mm"));
  time->setTickCount(5);
  chart.xAxis->setTicker(time);
  ui::SetUpValueAxis(*chart.yAxis, QString(), 1);
  // Back to front: the band, the values' line, the limits, the points.
  plot.band = ui::AddBand(chart, "band");
  plot.values = ui::AddLineGraph(chart, "values", QPen(QColor(160, 160, 160), 1));
  plot.lower = AddLimitLine(chart, "lower-limit", Grade::Low);
  plot.upper = AddLimitLine(chart, "upper-limit", Grade::High);
  // The graph's position is the grade's value; DrawTrend files its points by the same index.
  for (std::size_t g = 0; g < kGradeCount; ++g) {
    plot.points[g] = ui::AddMarkerGraph(chart, kGradeNames[g], ui::ChartGradeColor(static_cast<Grade>(g)), 6);
  }
  return plot;
}

void RecordStatisticsWindow::DrawHistogram(HistogramPlot& plot, const RecordGroup& group) {
  QCustomPlot& chart = *plot.panel->plot();
  std::vector<double> values;
  for (const Sample& s : samples_) {
    const std::optional<double>& value = plot.frequency ? s.frequency : s.tension;
    if (s.group == shownGroup_ && value) values.push_back(*value);
  }
  // The limits belong to the graded quantity only.
  const SpecLimits limits = group.byFrequency == plot.frequency ? group.limits : SpecLimits{};
  const Histogram h = MakeHistogram(values, limits);

  QVector<QCPGraphData> outline;
  std::uint64_t highest = 0;
  // Zero points at both ends close the outline. With start 10, width 0.5 and counts 2 and 5 it
  // runs (10, 0), (10, 2), (10.5, 5), then down to 0 at h.end().
  if (!h.counts.empty()) {
    outline.append({h.start, 0});
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
      outline.append({h.start + h.binWidth * static_cast<double>(i), static_cast<double>(h.counts[i])});
      highest = std::max(highest, h.counts[i]);
    }
    outline.append({h.end(), 0});
  }
  plot.bars->data()->set(outline, /*alreadySorted=*/true);

  // A tenth of headroom over the tallest bar: 20 gives 22. Without bars the top is 1.1, so the
  // axis never has zero height.
  const double top = std::max<double>(1.0, static_cast<double>(highest)) * 1.1;
  // The zeros from value_or are never drawn: ShowLimit drops the points when the limit is unset.
  ShowLimit(*plot.lower, limits.lower, {{limits.lower.value_or(0), 0}, {limits.lower.value_or(0), top}});
  ShowLimit(*plot.upper, limits.upper, {{limits.upper.value_or(0), 0}, {limits.upper.value_or(0), top}});
  // Without bins the axis runs from 0 to 1, which also keeps the tick step from being worked out
  // from a zero width.
  const double first = h.counts.empty() ? 0 : h.start;
  const double last = h.counts.empty() ? 1 : h.end();
  // Round ticks, about six across; whole counts up the side.
  plot.xTicks->setTickStep(RoundStep((last - first) / 6));
  chart.xAxis->setRange(first, last);
  ui::SetNiceRange(*chart.yAxis, 0, top);
  // Reads the upper end back after SetNiceRange has set it. The step is at least 1, as a smaller
  // one would put ticks at fractions of a record.
  plot.yTicks->setTickStep(std::max(1.0, RoundStep(chart.yAxis->range().upper / 5)));
  chart.replot(QCustomPlot::rpQueuedReplot);
}

void RecordStatisticsWindow::DrawTrend(const RecordGroup& group) {
  TrendPlot& plot = trendPlot_;
  QCustomPlot& chart = *plot.panel->plot();
  // x: seconds since 1970, as the time axis counts.
  std::vector<PlotPoint> points;
  for (const Sample& s : samples_) {
    const std::optional<double>& value = group.byFrequency ? s.frequency : s.tension;
    if (s.group == shownGroup_ && value && s.time) {
      points.push_back({static_cast<double>(*s.time) / 1000.0, *value, s.grade});
    }
  }
  // The range below takes the first and last point as its ends, and the graphs are told their data
  // is sorted. The stable sort leaves records of the same second in table order.
  std::stable_sort(points.begin(), points.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
  chart.yAxis->setLabel(TitleOf(group.byFrequency));

  double first = points.empty() ? static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 : points.front().x;
  double last = points.empty() ? first : points.back().x;
  // A span under a minute gets 30 s on both sides, so a single record sits in the middle of a 60 s
  // axis instead of giving it zero width. With no points the axis is centred on the present time.
  if (last - first < 60) {
    first -= 30;
    last += 30;
  }
  // At most a few points per pixel column of the trend's frame.
  const int width = std::max(1, form_.ControlById(rs::kTrend)->width());
  const std::vector<PlotPoint> kept = DecimateMinMax(points, first, last, static_cast<std::size_t>(width));

  // Start values that any point or limit replaces; if neither comes, low stays above high, which
  // the check further down detects.
  double low = INFINITY, high = -INFINITY;
  const SpecLimits& limits = group.limits;
  // The band needs both limits in order; a single limit, or a reversed pair, shows only as lines.
  const bool band = limits.lower && limits.upper && *limits.lower <= *limits.upper;
  plot.band->setVisible(band);
  if (band) {
    plot.band->topLeft->setCoords(first, *limits.upper);
    plot.band->bottomRight->setCoords(last, *limits.lower);
  }
  QVector<QCPGraphData> line;
  std::array<QVector<QCPGraphData>, kGradeCount> byGrade;
  // Each kept point goes into the connecting line and into its own grade's markers.
  for (const PlotPoint& p : kept) {
    line.append({p.x, p.y});
    byGrade[static_cast<std::size_t>(p.grade)].append({p.x, p.y});
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  plot.values->data()->set(line, /*alreadySorted=*/true);
  for (std::size_t g = 0; g < kGradeCount; ++g) plot.points[g]->data()->set(byGrade[g], /*alreadySorted=*/true);
  const std::tuple<std::optional<double>, QCPGraph*> lines[] = {{limits.lower, plot.lower}, {limits.upper, plot.upper}};
  for (const auto& [limit, graph] : lines) {
    ShowLimit(*graph, limit, {{first, limit.value_or(0)}, {last, limit.value_or(0)}});
    if (!limit) continue;
    // The limits widen the range too, so their lines stay in view even when the values lie far
    // from them.
    low = std::min(low, *limit);
    high = std::max(high, *limit);
  }
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }
  // Values from 90 to 110 get a margin of 1 on either side. When low equals high, 5 % of the value
  // is used but at least 0.5: 200 gives 10, and 4 gives 0.5, so the range never collapses.
  const double margin = high > low ? (high - low) * 0.05 : std::max(0.5, std::abs(high) * 0.05);
  chart.xAxis->setRange(first, last);
  ui::SetNiceRange(*chart.yAxis, low - margin, high + margin);
  // The replot is queued for the event loop, so this returns before the chart is painted.
  chart.replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace dz
