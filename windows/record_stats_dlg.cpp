/*
 * Gathers the records into groups and draws two histograms and a trend for the group picked in a
 * table. The constructor fills statistics_ and samples_, which the later drawing only reads; each
 * sample carries the index of its group, and that index is also the group's row in the table. A
 * change of current row calls ShowGroup, which sets shownGroup_ and then redraws the charts, each
 * filtering samples_ by it. The panels and the selection connection must therefore exist before
 * the first row is selected.
 */
#include "windows/record_stats_dlg.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStandardItemModel>
#include <QTableView>
#include <QValueAxis>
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

// Indexed by a grade's numeric value, so the order must follow Grade; DrawTrend uses them as the
// object names of its marker series.
constexpr std::array<const char*, kGradeCount> kGradeNames{"none", "good", "high", "low"};
constexpr std::string_view kUndefined = "—";

QString TitleOf(bool frequency) {
  return frequency ? QStringLiteral("Freq(Hz)") : QStringLiteral("Tension(N)");
}

// Empties a chart for a new picture: its series and its axes.
void Reset(QChart& chart) {
  // removeAllSeries also deletes the series. removeAxis only hands the axis back to the caller, so
  // without the delete each redraw would leave its axes behind.
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

// Both axes must already be in the chart, and the series is added before it is attached, because
// attachAxis works only between members of one chart. The chart then owns the series.
void Attach(QChart& chart, QAbstractSeries* series, const char* name, QAbstractAxis* x, QAbstractAxis* y) {
  series->setObjectName(QString::fromLatin1(name));
  chart.addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

QLineSeries* LimitLine(const QColor& color, const QList<QPointF>& points) {
  auto* line = new QLineSeries;
  line->setPen(QPen(color, 1.5, Qt::DashLine));
  line->replace(points);
  return line;
}

// Milliseconds since the epoch, the text read as local time. None for an unreadable text or an
// impossible date; such a record can still count in the histograms but is left out of the trend.
std::optional<qint64> TimeOf(std::string_view text) {
  const std::optional<RecordTime> t = ReadRecordTime(text);
  if (!t) return std::nullopt;
  const QDateTime time(QDate(t->year, t->month, t->day), QTime(t->hour, t->minute, t->second));
  if (!time.isValid()) return std::nullopt;
  return time.toMSecsSinceEpoch();
}

}  // namespace

CRecordStatsDlg::CRecordStatsDlg(const ui::WindowContext& context, const RowSource& records, QWidget* parent)
    : QDialog(parent), form_(ui::BuildDialog(*this, res::kRecordStatisticsTemplate)) {
  ui::Prompts& prompts = context.prompts;
  // Each record once, in the table's order.
  std::array<std::string, 13> texts;
  std::string scratch;
  for (std::size_t row = 0; row < records.RowCount(); ++row) {
    for (std::size_t column = 0; column < texts.size(); ++column) {
      texts[column] = records.Cell(row, column, scratch);
    }
    const RecordFigures figures = FiguresOfRow(texts);
    const std::size_t group = statistics_.Add(figures);
    samples_.push_back({group, ReadFigure(figures.tension), ReadFigure(figures.frequency),
                        TimeOf(figures.dateTime), GradeOfText(TrimBlanks(figures.judgementResult))});
  }

  groupList_ = form_.ControlAs<QTableView>(rs::kGroups);
  groupModel_ = new QStandardItemModel(0, static_cast<int>(StatsColumns.size()), this);
  for (std::size_t c = 0; c < StatsColumns.size(); ++c) {
    groupModel_->setHorizontalHeaderItem(static_cast<int>(c),
                                         new QStandardItem(QString::fromLatin1(StatsColumns[c].title)));
  }
  // Rows are appended in the order of groups(), because the row number is later used as the
  // group's index; sorting the model would show the wrong group.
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

  tensionPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kTensionHistogram), prompts, ui::NewChart(font()));
  frequencyPanel_ =
      new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kFrequencyHistogram), prompts, ui::NewChart(font()));
  trendPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(rs::kTrend), prompts, ui::NewChart(font()));

  // The template's anchors place the controls in a larger window.
  ui::RememberSizeAndPlace(context.settings, *this);

  connect(form_.ControlAs<QPushButton>(rs::kClose), &QPushButton::clicked, this, &QDialog::accept);
  connect(groupList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) ShowGroup(static_cast<std::size_t>(current.row()));
          });
  if (!statistics_.groups().empty()) {
    // This changes the current row, so the handler connected above draws the first group; no
    // direct call is needed.
    groupList_->selectRow(0);
  } else {
    // No records: empty charts with their axes.
    ShowGroup(RecordStatistics::kNoGroup);
  }
  form_.FocusFirstTabStop();
}

void CRecordStatsDlg::ShowGroup(std::size_t index) {
  static const RecordGroup kNone;
  const RecordGroup& group = index < statistics_.groups().size() ? statistics_.groups()[index] : kNone;
  // Set before the drawing, since the draw functions filter the samples by it.
  shownGroup_ = index < statistics_.groups().size() ? index : RecordStatistics::kNoGroup;
  DrawHistogram(*tensionPanel_, false, group);
  DrawHistogram(*frequencyPanel_, true, group);
  DrawTrend(group);
}

void CRecordStatsDlg::DrawHistogram(ui::ChartPanel& panel, bool frequency, const RecordGroup& group) {
  QChart& chart = *panel.chart();
  Reset(chart);
  std::vector<double> values;
  for (const Sample& s : samples_) {
    const std::optional<double>& value = frequency ? s.frequency : s.tension;
    if (s.group == shownGroup_ && value) values.push_back(*value);
  }
  // The limits belong to the graded quantity only.
  const SpecLimits limits = group.byFrequency == frequency ? group.limits : SpecLimits{};
  const Histogram h = MakeHistogram(values, limits);

  QValueAxis* x = ui::NewValueAxis(TitleOf(frequency), font());
  QValueAxis* y = ui::NewValueAxis(QString::fromUtf8("件数"), font());
  y->setLabelFormat(QStringLiteral("%i"));
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);

  // The bars as one outline over the baseline.
  auto* outline = new QLineSeries;
  std::uint64_t highest = 0;
  if (!h.counts.empty()) {
    // With start 10, width 2 and counts 3 and 5 the outline runs (10,0), (10,3), (12,3), (12,5),
    // (14,5) and drops to 0 at end(): two points per bar, so neighbours share an edge.
    outline->append(h.start, 0);
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
      const double left = h.start + h.binWidth * static_cast<double>(i);
      const double count = static_cast<double>(h.counts[i]);
      outline->append(left, count);
      outline->append(left + h.binWidth, count);
      highest = std::max(highest, h.counts[i]);
    }
    outline->append(h.end(), 0);
  }
  auto* bars = new QAreaSeries(outline);
  // An area series does not own its boundary line; as a child it is deleted with the bars on the
  // next Reset.
  outline->setParent(bars);
  bars->setBrush(QColor(120, 150, 190));
  bars->setPen(QPen(QColor(60, 80, 120), 1));
  Attach(chart, bars, "bars", x, y);

  // A tenth of headroom above the highest bar, where the limit lines end: 20 gives 22. With no
  // bars it is 1.1, so the axis never has an empty range.
  const double top = std::max<double>(1.0, static_cast<double>(highest)) * 1.1;
  if (limits.lower) {
    Attach(chart, LimitLine(ui::ChartGradeColor(Grade::Low), {{*limits.lower, 0}, {*limits.lower, top}}), "lower-limit", x, y);
  }
  if (limits.upper) {
    Attach(chart, LimitLine(ui::ChartGradeColor(Grade::High), {{*limits.upper, 0}, {*limits.upper, top}}), "upper-limit", x,
           y);
  }
  if (h.counts.empty()) {
    x->setRange(0, 1);
  } else {
    // Round ticks, about six across, before the range that needs them.
    x->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on multiples of the step counted from 0, not from the first bar: with a step of 5
    // and a start of 8.3 the first is at 10.
    x->setTickAnchor(0);
    x->setTickInterval(RoundStep((h.end() - h.start) / 6));
    x->setRange(h.start, h.end());
  }
  y->setRange(0, top);
  y->applyNiceNumbers();
}

void CRecordStatsDlg::DrawTrend(const RecordGroup& group) {
  QChart& chart = *trendPanel_->chart();
  Reset(chart);
  std::vector<PlotPoint> points;
  for (const Sample& s : samples_) {
    const std::optional<double>& value = group.byFrequency ? s.frequency : s.tension;
    if (s.group == shownGroup_ && value && s.time) points.push_back({static_cast<double>(*s.time), *value, s.grade});
  }
  // front() and back() below rely on this order. Being stable, the sort keeps records of the same
  // second in table order.
  std::stable_sort(points.begin(), points.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });

  auto* x = new QDateTimeAxis;
  x->setFormat(QStringLiteral("yy/MM/dd hh:mm"));
  x->setLabelsFont(font());
  x->setTickCount(5);
  QValueAxis* y = ui::NewValueAxis(TitleOf(group.byFrequency), font());
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);

  double first = points.empty() ? static_cast<double>(QDateTime::currentMSecsSinceEpoch()) : points.front().x;
  double last = points.empty() ? first : points.back().x;
  // A span under a minute is widened by 30 seconds at each end, so the axis always has a width: a
  // lone point at 10:00:00 gets 09:59:30 to 10:00:30.
  if (last - first < 60'000) {
    first -= 30'000;
    last += 30'000;
  }
  // At most a few points per pixel column of the trend's frame.
  const int width = std::max(1, form_.ControlById(rs::kTrend)->width());
  const std::vector<PlotPoint> kept = DecimateMinMax(points, first, last, static_cast<std::size_t>(width));

  double low = INFINITY, high = -INFINITY;
  const SpecLimits& limits = group.limits;
  // The band needs both limits in order; with one missing or the two crossed, only the dashed
  // lines are drawn.
  if (limits.lower && limits.upper && *limits.lower <= *limits.upper) {
    auto* top = new QLineSeries;
    top->append({{first, *limits.upper}, {last, *limits.upper}});
    auto* bottom = new QLineSeries;
    bottom->append({{first, *limits.lower}, {last, *limits.lower}});
    auto* band = new QAreaSeries(top, bottom);
    top->setParent(band);
    bottom->setParent(band);
    QColor fill = ui::GradeHue(Grade::Good);
    fill.setAlpha(36);
    band->setBrush(fill);
    band->setPen(Qt::NoPen);
    Attach(chart, band, "band", x, y);
  }
  auto* line = new QLineSeries;
  line->setPen(QPen(QColor(160, 160, 160), 1));
  std::array<QList<QPointF>, kGradeCount> byGrade;
  for (const PlotPoint& p : kept) {
    line->append(p.x, p.y);
    byGrade[static_cast<std::size_t>(p.grade)].append({p.x, p.y});
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  Attach(chart, line, "values", x, y);
  const std::tuple<std::optional<double>, Grade, const char*> lines[] = {
      {limits.lower, Grade::Low, "lower-limit"}, {limits.upper, Grade::High, "upper-limit"}};
  for (const auto& [limit, grade, name] : lines) {
    if (!limit) continue;
    Attach(chart, LimitLine(ui::ChartGradeColor(grade), {{first, *limit}, {last, *limit}}), name, x, y);
    low = std::min(low, *limit);
    high = std::max(high, *limit);
  }
  for (std::size_t g = 0; g < kGradeCount; ++g) {
    QScatterSeries* series = ui::NewMarkerSeries(ui::ChartGradeColor(static_cast<Grade>(g)), 6);
    series->replace(byGrade[g]);
    Attach(chart, series, kGradeNames[g], x, y);
  }
  // With no point and no limit the infinities are untouched and the comparison is false, which
  // gives 0 to 1.
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }
  // Five per cent each side: 40 to 60 becomes 39 to 61. A flat series has no height to take a
  // share of, so 50 gets 47.5 to 52.5 and 0 gets -0.5 to 0.5, before the rounding below.
  const double margin = high > low ? (high - low) * 0.05 : std::max(0.5, std::abs(high) * 0.05);
  x->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
              QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
  y->setRange(low - margin, high + margin);
  y->applyNiceNumbers();
}

}  // namespace dz
