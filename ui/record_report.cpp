/*
 * Gathers a record set's figures once, then draws any page of the report on demand. The
 * constructor reads the records and leaves statistics, one chart per group, the head's texts and
 * the page layout. PaintPage asks the layout what stands on a page and hands each part to its own
 * painting method, in points from the page's corner. Charts, statistics and StatsRow blocks share
 * one group index. Record rows are read from the source again as they are drawn, so the source
 * must stay unchanged between construction and the last page printed.
 */
#include "ui/record_report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "res/program_version.h"
#include "stats/stats_table.h"
#include "ui/grade_colors.h"
#include "ui/prompts.h"
#include "ui/text_table_model.h"

namespace dz::ui {

namespace g = report_geometry;

namespace {

// The record table's columns the report reads besides the figures.
constexpr std::size_t kUnitColumn = 1;    // "UnitNo."
constexpr std::size_t kGradeColumn = 12;  // "JdgRslt"
// The column count handed to DecimateMinMax, so a group's trend is thinned for drawing however
// many records it has.
constexpr std::size_t kTrendColumns = 240;
// The head names this many terminals. The set is allowed one more, which is how the constructor
// knows to end the list with an ellipsis.
constexpr std::size_t kMostUnitsNamed = 24;

const QString kTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");
const QColor kRule(150, 150, 150);
const QColor kHeaderFill(228, 232, 238);
const QColor kBars(120, 150, 190);
const QColor kBarsOutline(60, 80, 120);

// Sizes in points: the painter draws in points (see PaintPage).
QFont ReportFont(int points, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Yu Gothic"), QStringLiteral("MS UI Gothic")});
  // Pixel size, not point size: under PaintPage's scale one unit is one point already. A size set
  // in points would be converted by the device's resolution and then scaled a second time.
  font.setPixelSize(points);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Draws one line, centred vertically and cut with an ellipsis where the box is too narrow. The cut
// is measured with the painter's current font, so set the font before calling.
void Text(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
  const QFontMetricsF metrics(painter.font());
  painter.drawText(box, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                   metrics.elidedText(text, Qt::ElideRight, box.width()));
}

// The x of each column's left edge and the right edge, the widths of the
// column table scaled to the content's width.
std::vector<double> ColumnEdges(ColumnTable columns) {
  double total = 0;
  for (const auto& c : columns) total += c.width;
  // There is one edge more than there are columns: column c lies between edges[c] and edges[c +
  // 1]. Widths 1 and 3 give 36, 166.82 and 559.28, as the content is 523.28 wide.
  std::vector<double> edges{g::kMargin};
  for (const auto& c : columns) edges.push_back(edges.back() + g::kContentWidth * c.width / total);
  return edges;
}

// Leaves the bold header font on the painter, so whoever draws rows below sets a font again. The
// pen is put back to black.
void HeaderRow(QPainter& painter, double top, double height, const std::vector<double>& edges,
               ColumnTable columns) {
  painter.fillRect(QRectF(edges.front(), top, edges.back() - edges.front(), height), kHeaderFill);
  painter.setFont(ReportFont(7, true));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    Text(painter, QRectF(edges[c] + 2, top, edges[c + 1] - edges[c] - 4, height),
         QString::fromLatin1(columns[c].title.data(), static_cast<int>(columns[c].title.size())));
  }
  painter.setPen(kRule);
  painter.drawLine(QPointF(edges.front(), top + height), QPointF(edges.back(), top + height));
  painter.setPen(Qt::black);
}

QString Figure(double value) {
  std::string text;
  AppendFixed3(text, value);
  return QString::fromStdString(text);
}

// Shows local time, as TimeOf also reads the record's clock time as local; the two conversions
// cancel out and the axis shows the time the record holds.
QString TimeText(qint64 msecs) {
  return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yy/MM/dd hh:mm"));
}

// Nothing for a text that can't be read or a date the calendar lacks, such as 30 February. Such a
// record still counts in the statistics but adds nothing to the trend or the period.
std::optional<QDateTime> TimeOf(std::string_view text) {
  const std::optional<RecordTime> t = ReadRecordTime(text);
  if (!t) return std::nullopt;
  const QDateTime time(QDate(t->year, t->month, t->day), QTime(t->hour, t->minute, t->second));
  if (!time.isValid()) return std::nullopt;
  return time;
}

// A limit's line across a chart, dashed, in the colour of the grade beyond it.
void LimitLine(QPainter& painter, const QPointF& from, const QPointF& to, Grade grade) {
  // The dashed pen stays set, so callers choose their own pen before drawing on.
  painter.setPen(QPen(GradeHue(grade), 1.0, Qt::DashLine));
  painter.drawLine(from, to);
}

}  // namespace

// The layout starts as an empty one because the number of groups is known only after the records
// are read; the last statement replaces it.
RecordReport::RecordReport(const RowSource& records, ColumnTable columns, ReportSource source,
                                   QDateTime madeAt)
    : records_(records), columns_(columns), source_(std::move(source)), madeAt_(std::move(madeAt)),
      layout_(0, 0) {
  // One pass over the records: the figures, each group's values and
  // points, the terminals and the period.
  std::vector<std::vector<double>> values;
  // Both lists are indexed by the group number that statistics_.Add returns, and grow when a
  // higher number turns up.
  std::vector<std::vector<PlotPoint>> points;
  std::set<std::string> units;
  std::optional<QDateTime> first, last;
  std::array<std::string, 13> texts;
  std::string scratch;
  for (std::size_t row = 0; row < records.RowCount(); ++row) {
    // Copied, since Cell may build its text in the shared scratch string, which the next call can
    // overwrite.
    for (std::size_t c = 0; c < texts.size(); ++c) texts[c] = records.Cell(row, c, scratch);
    const RecordFigures figures = FiguresOfRow(texts);
    const std::size_t group = statistics_.Add(figures);
    if (group >= values.size()) {
      values.resize(group + 1);
      points.resize(group + 1);
    }
    const std::optional<double> value = GradedValue(figures);
    const std::optional<QDateTime> time = TimeOf(figures.dateTime);
    // A value without a readable time goes into the histogram only. A record without a value is in
    // neither chart, though its time still widens the period below.
    if (value) {
      values[group].push_back(*value);
      if (time) {
        points[group].push_back({static_cast<double>(time->toMSecsSinceEpoch()), *value,
                                 GradeOfText(TrimBlanks(figures.judgementResult))});
      }
    }
    if (time) {
      if (!first || *time < *first) first = time;
      if (!last || *time > *last) last = time;
    }
    // The set drops repeats and stops growing at 25 entries. With 30 terminals in the records it
    // holds the first 25 found, and the head shows 24 of them and the ellipsis.
    if (units.size() <= kMostUnitsNamed) units.emplace(TrimBlanks(texts[kUnitColumn]));
  }
  for (std::size_t group = 0; group < statistics_.groups().size(); ++group) {
    GroupChart chart;
    chart.histogram = MakeHistogram(values[group], statistics_.groups()[group].limits);
    std::vector<PlotPoint>& p = points[group];
    // Records may come in any order, but the first and last point are taken as the time range
    // below and the trend's line joins neighbours. Points of the same time keep their record
    // order.
    std::stable_sort(p.begin(), p.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
    if (!p.empty()) {
      chart.timeFirst = p.front().x;
      // At least one millisecond after the first, so the range is never empty: a single point at x
      // = 1000 gives 1000 to 1001.
      chart.timeLast = std::max(p.back().x, p.front().x + 1.0);
      chart.trend = DecimateMinMax(p, chart.timeFirst, chart.timeLast, kTrendColumns);
    }
    charts_.push_back(std::move(chart));
    // Swapping with an empty vector gives the memory back at once, where clear() would keep the
    // capacity. Only the histogram and the thinned trend remain of the group.
    std::vector<double>().swap(values[group]);
    std::vector<PlotPoint>().swap(p);
  }
  QStringList unitTexts;
  for (const std::string& unit : units) {
    if (static_cast<std::size_t>(unitTexts.size()) == kMostUnitsNamed) {
      unitTexts.append(QStringLiteral("…"));
      break;
    }
    unitTexts.append(FromCp932(unit));
  }
  units_ = unitTexts.isEmpty() ? QStringLiteral("—") : unitTexts.join(QStringLiteral(", "));
  // last is set whenever first is, so testing first covers both.
  period_ = first ? first->toString(kTimeFormat) + Tr(" ～ ") + last->toString(kTimeFormat)
                  : QStringLiteral("—");
  // Made last, from the final group count. The row count is fixed here too, so page numbers and
  // row ranges hold only while the source keeps its size.
  layout_ = ReportLayout(statistics_.groups().size(), records.RowCount());
}

// Call this before painting begins: Print takes the device as it finds it, and a margin of the
// device would shift the page's corner that positions are counted from.
void RecordReport::SetUpDevice(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// begin() opens the first page itself, so newPage() is called only between pages: twice for three
// pages. The layout has at least the head's page, so a report without records still prints one. On
// an early return the painter's destructor ends the painting.
bool RecordReport::Print(QPagedPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (std::size_t page = 0; page < PageCount(); ++page) {
    if (page > 0 && !device.newPage()) return false;
    PaintPage(painter, page);
  }
  return painter.end();
}

void RecordReport::PaintPage(QPainter& painter, std::size_t page) const {
  // Paired with the restore at the end; without it the scale below would multiply from page to
  // page on the same painter.
  painter.save();
  // Points from the page's top left corner, whatever the device's resolution.
  const QPaintDevice& device = *painter.device();
  // At 600 dpi the factor is 8.33, so the 36 point margin starts 300 device units in.
  painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  for (const ReportBlock& block : layout_.BlocksOf(page)) {
    switch (block.kind) {
      case ReportBlock::Kind::Head: PaintHead(painter, block.top); break;
      case ReportBlock::Kind::StatsHeader: PaintStatsHeader(painter, block.top); break;
      case ReportBlock::Kind::StatsRow: PaintStatsRow(painter, block.top, block.group); break;
      case ReportBlock::Kind::GroupCharts: PaintGroupCharts(painter, block.top, block.group); break;
    }
  }
  // BlocksOf is empty for a record page and RowsOf for a summary page, so the page's kind needs no
  // test of its own.
  const auto [first, end] = layout_.RowsOf(page);
  if (first < end) PaintRecords(painter, first, end);
  PaintFooter(painter, page);
  painter.restore();
}

void RecordReport::PaintHead(QPainter& painter, double top) const {
  painter.setFont(ReportFont(16, true));
  Text(painter, QRectF(g::kMargin, top, g::kContentWidth, 24), Tr("検査レポート"));
  const std::pair<QString, QString> lines[] = {
      {Tr("端末番号"), units_},
      {Tr("測定期間"), period_},
      {source_.acquiredLabel, source_.acquiredAt.toString(kTimeFormat)},
      {Tr("記録数"), Tr("%1件").arg(records_.RowCount())},
      {Tr("コンピューター"), source_.computer},
      {Tr("プログラム"), source_.program},
  };
  painter.setFont(ReportFont(9));
  // Six lines of 13 end at top + 108, just above the rule at top + 112. A seventh would cross the
  // rule, so another line needs a larger kHeadHeight.
  double y = top + 30;
  for (const auto& [label, value] : lines) {
    Text(painter, QRectF(g::kMargin, y, 90, 13), label);
    Text(painter, QRectF(g::kMargin + 92, y, g::kContentWidth - 92, 13), value);
    y += 13;
  }
  painter.setPen(kRule);
  painter.drawLine(QPointF(g::kMargin, top + g::kHeadHeight - 6), QPointF(g::kMargin + g::kContentWidth, top + g::kHeadHeight - 6));
  painter.setPen(Qt::black);
}

void RecordReport::PaintStatsHeader(QPainter& painter, double top) const {
  // The same edges as in PaintStatsRow, which keeps titles and figures in line.
  HeaderRow(painter, top, g::kStatsHeaderHeight, ColumnEdges(StatsColumns), StatsColumns);
}

void RecordReport::PaintStatsRow(QPainter& painter, double top, std::size_t group) const {
  const std::vector<double> edges = ColumnEdges(StatsColumns);
  // The key's texts are the terminal's bytes; the figures ASCII, or none.
  constexpr std::size_t kFirstFigure = 4;
  const std::array<std::string, 14> texts = StatsRowTexts(statistics_.groups()[group], "");
  painter.setFont(ReportFont(7));
  // Reads edges[c + 1] up to index 14, so StatsColumns must have at least as many columns as there
  // are texts here.
  for (std::size_t c = 0; c < texts.size(); ++c) {
    const QString text = c < kFirstFigure ? FromCp932(texts[c])
                         : texts[c].empty() ? QStringLiteral("—")
                                            : QString::fromLatin1(texts[c].data(), static_cast<qsizetype>(texts[c].size()));
    // Counts and figures read best aligned right.
    const Qt::Alignment align = c >= kFirstFigure ? Qt::AlignRight : Qt::AlignLeft;
    Text(painter, QRectF(edges[c] + 2, top, edges[c + 1] - edges[c] - 4, g::kStatsRowHeight), text, align);
  }
  painter.setPen(QColor(220, 220, 220));
  painter.drawLine(QPointF(edges.front(), top + g::kStatsRowHeight), QPointF(edges.back(), top + g::kStatsRowHeight));
  painter.setPen(Qt::black);
}

void RecordReport::PaintGroupCharts(QPainter& painter, double top, std::size_t group) const {
  const RecordGroup& figures = statistics_.groups()[group];
  const GroupChart& chart = charts_[group];
  const QString quantity = figures.byFrequency ? QStringLiteral("Freq(Hz)") : QStringLiteral("Tension(N)");
  painter.setFont(ReportFont(9, true));
  Text(painter, QRectF(g::kMargin, top, g::kContentWidth, 14),
       QStringLiteral("SelNo. %1  JdgType %2  Lower %3  Upper %4  n = %5  (%6)")
           .arg(FromCp932(figures.selectionNumber), FromCp932(figures.judgementType), FromCp932(figures.lower),
                FromCp932(figures.upper))
           .arg(figures.values.count())
           .arg(quantity));

  // The heading takes 18 points and the gap below 8, which leaves 170 of the block's 196 for the
  // charts. They stand side by side, 12 points apart.
  const double chartTop = top + 18;
  const double chartHeight = g::kGroupChartsHeight - 18 - g::kGap;
  const double half = (g::kContentWidth - 12) / 2;
  painter.setFont(ReportFont(6));

  // The histogram: bars of the counts, the limits that are set.
  {
    const QRectF frame(g::kMargin, chartTop, half, chartHeight);
    // The space around the plot holds the count labels on the left, the title above and the axis
    // figures below.
    const QRectF plot = frame.adjusted(28, 12, -6, -16);
    Text(painter, QRectF(frame.left(), frame.top(), frame.width(), 10), Tr("ヒストグラム ") + quantity);
    painter.setPen(kRule);
    painter.drawRect(plot);
    const Histogram& h = chart.histogram;
    double lowX = h.start, highX = h.end();
    // Without bins the axis runs from 0 to 1, so that xOf does not divide by zero.
    if (h.counts.empty()) {
      lowX = 0;
      highX = 1;
    }
    // Starts at 1 to keep yOf's divisor above zero when there are no counts.
    std::uint64_t highest = 1;
    for (std::uint64_t c : h.counts) highest = std::max(highest, c);
    auto xOf = [&](double x) { return plot.left() + (x - lowX) / (highX - lowX) * plot.width(); };
    // The factor 1.1 leaves room above the tallest bar: with a highest count of 50 the plot's full
    // height stands for 55.
    auto yOf = [&](double count) { return plot.bottom() - count / (static_cast<double>(highest) * 1.1) * plot.height(); };
    painter.setPen(QPen(kBarsOutline, 0.5));
    painter.setBrush(kBars);
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
      // A bar of no height would still draw its outline along the base line.
      if (h.counts[i] == 0) continue;
      const double left = h.start + h.binWidth * static_cast<double>(i);
      painter.drawRect(QRectF(QPointF(xOf(left), yOf(static_cast<double>(h.counts[i]))),
                              QPointF(xOf(left + h.binWidth), plot.bottom())));
    }
    // Otherwise the trend's frame, also drawn with drawRect, would be filled in the bars' colour.
    painter.setBrush(Qt::NoBrush);
    if (figures.limits.lower) {
      LimitLine(painter, {xOf(*figures.limits.lower), plot.top()}, {xOf(*figures.limits.lower), plot.bottom()}, Grade::Low);
    }
    if (figures.limits.upper) {
      LimitLine(painter, {xOf(*figures.limits.upper), plot.top()}, {xOf(*figures.limits.upper), plot.bottom()}, Grade::High);
    }
    painter.setPen(Qt::black);
    Text(painter, QRectF(plot.left() - 20, plot.bottom() + 2, 40, 10), Figure(lowX), Qt::AlignHCenter);
    Text(painter, QRectF(plot.right() - 20, plot.bottom() + 2, 40, 10), Figure(highX), Qt::AlignHCenter);
    Text(painter, QRectF(frame.left(), plot.top() - 4, 26, 10), QString::number(highest), Qt::AlignRight);
    Text(painter, QRectF(frame.left(), plot.bottom() - 6, 26, 10), QStringLiteral("0"), Qt::AlignRight);
  }

  // The trend: the graded value over the measurement time, each point in
  // its grade's colour, the limits across.
  {
    const QRectF frame(g::kMargin + half + 12, chartTop, half, chartHeight);
    const QRectF plot = frame.adjusted(34, 12, -6, -16);
    Text(painter, QRectF(frame.left(), frame.top(), frame.width(), 10), Tr("トレンド ") + quantity);
    painter.setPen(kRule);
    painter.drawRect(plot);
    double low = 0, high = 1;
    bool any = false;
    // The first value replaces the 0 to 1 default instead of stretching it: values 40 and 42 give
    // an axis from 40 to 42, not from 0. The limits go through it too, so their lines fall inside
    // the plot.
    auto widen = [&](double v) {
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    };
    for (const PlotPoint& p : chart.trend) widen(p.y);
    if (figures.limits.lower) widen(*figures.limits.lower);
    if (figures.limits.upper) widen(*figures.limits.upper);
    // Equal values would make yOf divide by zero. A lone 5 gets 4 to 6, and 3.9 to 6.1 after the
    // padding.
    if (!(high > low)) {
      low -= 1;
      high += 1;
    }
    const double pad = (high - low) * 0.05;
    low -= pad;
    high += pad;
    // A group without timed values has both times at 0; the floor keeps the divisor above zero.
    const double span = std::max(chart.timeLast - chart.timeFirst, 1.0);
    auto xOf = [&](double x) { return plot.left() + (x - chart.timeFirst) / span * plot.width(); };
    auto yOf = [&](double y) { return plot.bottom() - (y - low) / (high - low) * plot.height(); };
    // Limits first, then the line, then the dots, so that the points lie on top.
    if (figures.limits.lower) {
      LimitLine(painter, {plot.left(), yOf(*figures.limits.lower)}, {plot.right(), yOf(*figures.limits.lower)}, Grade::Low);
    }
    if (figures.limits.upper) {
      LimitLine(painter, {plot.left(), yOf(*figures.limits.upper)}, {plot.right(), yOf(*figures.limits.upper)}, Grade::High);
    }
    if (!chart.trend.empty()) {
      QPainterPath line;
      line.moveTo(xOf(chart.trend.front().x), yOf(chart.trend.front().y));
      for (const PlotPoint& p : chart.trend) line.lineTo(xOf(p.x), yOf(p.y));
      painter.setPen(QPen(QColor(160, 160, 160), 0.5));
      painter.drawPath(line);
      painter.setPen(Qt::NoPen);
      for (const PlotPoint& p : chart.trend) {
        const QColor hue = GradeHue(p.grade);
        // A grade without a colour of its own gets a dark grey dot.
        painter.setBrush(hue.isValid() ? hue : QColor(90, 90, 90));
        painter.drawEllipse(QPointF(xOf(p.x), yOf(p.y)), 1.2, 1.2);
      }
      painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(Qt::black);
    Text(painter, QRectF(frame.left(), plot.top() - 4, 32, 10), Figure(high), Qt::AlignRight);
    Text(painter, QRectF(frame.left(), plot.bottom() - 6, 32, 10), Figure(low), Qt::AlignRight);
    // Without points the times are still 0 and would print as a date around 1970.
    if (!chart.trend.empty()) {
      Text(painter, QRectF(plot.left(), plot.bottom() + 2, plot.width() / 2, 10),
           TimeText(static_cast<qint64>(chart.timeFirst)));
      Text(painter, QRectF(plot.center().x(), plot.bottom() + 2, plot.width() / 2, 10),
           TimeText(static_cast<qint64>(chart.timeLast)), Qt::AlignRight);
    }
  }
}

// The rows fit above the footer because the layout worked out RowsPerPage from the same header and
// row heights.
void RecordReport::PaintRecords(QPainter& painter, std::size_t first, std::size_t end) const {
  const std::vector<double> edges = ColumnEdges(columns_);
  HeaderRow(painter, g::kContentTop, g::kRecordHeaderHeight, edges, columns_);
  painter.setFont(ReportFont(7));
  std::string scratch;
  double y = g::kContentTop + g::kRecordHeaderHeight;
  for (std::size_t row = first; row < end; ++row) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      // The view may point into scratch, so it is used up before the next Cell call.
      const std::string_view cell = records_.Cell(row, c, scratch);
      const QColor hue = c == kGradeColumn ? GradeHue(GradeOfText(TrimBlanks(cell))) : QColor();
      // Set for each cell, since a coloured grade and the grey line under each row both change the
      // pen.
      painter.setPen(hue.isValid() ? hue : QColor(Qt::black));
      Text(painter, QRectF(edges[c] + 2, y, edges[c + 1] - edges[c] - 4, g::kRecordRowHeight), FromCp932(cell));
    }
    y += g::kRecordRowHeight;
    painter.setPen(QColor(225, 225, 225));
    painter.drawLine(QPointF(edges.front(), y), QPointF(edges.back(), y));
  }
  painter.setPen(Qt::black);
}

void RecordReport::PaintFooter(QPainter& painter, std::size_t page) const {
  painter.setFont(ReportFont(7));
  painter.setPen(Qt::black);
  // One box for both texts, the time at its left and the page number at its right; it begins 10
  // points below the content's bottom.
  const QRectF line(g::kMargin, g::kFooterBaseline - 8, g::kContentWidth, 10);
  Text(painter, line, Tr("作成日時 ") + madeAt_.toString(kTimeFormat));
  Text(painter, line, QStringLiteral("%1 / %2").arg(page + 1).arg(PageCount()), Qt::AlignRight);
}

ReportSource MakeReportSource(QString acquiredLabel, QDateTime acquiredAt) {
  return {std::move(acquiredLabel), std::move(acquiredAt), QSysInfo::machineHostName(),
          QStringLiteral("Dazozeda " DZ_VERSION_TEXT)};
}

// The preview asks for the pages through paintRequested, which can come more than once, and each
// time the whole report is drawn anew. The lambda may hold the report by reference because exec()
// returns only when the dialog has closed.
void ShowReportPreview(QWidget* parent, const RecordReport& report) {
  QPrintPreviewDialog preview(parent);
  preview.setWindowTitle(Tr("検査レポート"));
  RecordReport::SetUpDevice(*preview.printer());
  preview.printer()->setDocName(Tr("検査レポート"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&report](QPrinter* printer) {
                     // Puts the origin at the paper's corner instead of the printable area's, as
                     // PaintPage expects. It must come before Print begins painting.
                     printer->setFullPage(true);
                     report.Print(*printer);
                   });
  preview.exec();
}

}  // namespace dz::ui
