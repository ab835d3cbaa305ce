#include "windows/live_chart.h"

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "res/dialog_140_live_chart.h"
#include "stats/histogram.h"
#include "stats/plot_points.h"
#include "stats/stats_table.h"
#include "ui/grade_colors.h"
#include "ui/window_memory.h"

namespace dz {

namespace lc = res::live_chart;

namespace {

constexpr std::array<const char*, kGradeCount> kGradeNames{"none", "good", "high", "low"};
const QString kUndefined = QString::fromUtf8("—");

QString UnitOf(GradingBasis basis) {
  return basis == GradingBasis::Tension ? QStringLiteral("N") : QStringLiteral("Hz");
}

QString Figure(std::optional<double> value, const QString& unit) {
  if (!value || !std::isfinite(*value)) return kUndefined;
  std::string text;
  AppendFixed3(text, *value);
  return QString::fromLatin1(text.c_str()) + QLatin1Char(' ') + unit;
}

}  // namespace

LiveChart::LiveChart(const ui::WindowContext& context, const LiveTrend& trend,
                             std::function<GradingBasis()> basis, QWidget* parent)
    : QDialog(parent),
      form_(ui::BuildDialog(*this, res::kLiveChartTemplate)),
      trend_(trend),
      basis_(std::move(basis)) {
  ui::Prompts& prompts = context.prompts;
  trendPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(lc::kTrend), prompts);
  overviewPanel_ = new ui::ChartPanel(*form_.ControlAs<QFrame>(lc::kOverview), prompts);
  trendPlot_ = MakePlot(*trendPanel_, 6);
  overviewPlot_ = MakePlot(*overviewPanel_, 4);
  trendPlot_.x->setLabel(QStringLiteral("No."));
  // The overview is short: its grid without the value labels.
  overviewPlot_.y->ticker()->setTickCount(3);
  overviewPlot_.y->setTickLabels(false);

  // Each share in its grade's colour, as a legend of the points.
  const std::pair<int, Grade> shares[] = {
      {lc::kGoodShare, Grade::Good}, {lc::kHighShare, Grade::High}, {lc::kLowShare, Grade::Low}};
  for (const auto& [id, grade] : shares) {
    QLabel* label = form_.ControlAs<QLabel>(id);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     ui::ReadableOn(ui::GradeHue(grade), palette.color(QPalette::Window)));
    label->setPalette(palette);
  }

  // The template's anchors place the controls in a larger window.
  ui::RememberSizeAndPlace(context.settings, *this);

  connect(form_.ControlAs<QPushButton>(lc::kClose), &QPushButton::clicked, this, &QDialog::accept);
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(kFrameMs);
  connect(&frameTimer_, &QTimer::timeout, this, &LiveChart::OnFrame);
  Refresh();
}

LiveChart::Plot LiveChart::MakePlot(ui::ChartPanel& panel, int markerSize) {
  QCustomPlot& chart = *panel.plot();
  Plot plot;
  plot.panel = &panel;
  plot.x = chart.xAxis;
  plot.y = chart.yAxis;
  ui::SetUpValueAxis(*plot.x, {}, 0);
  ui::SetUpValueAxis(*plot.y, {}, 1);
  // Round ticks from 0, their step set by each frame.
  QSharedPointer<QCPAxisTickerFixed> ticks(new QCPAxisTickerFixed);
  ticks->setScaleStrategy(QCPAxisTickerFixed::ssNone);
  plot.xTicks = ticks.data();
  plot.x->setTicker(ticks);

  // Back to front: the band, the values' line, the limits, the points.
  plot.band = ui::AddBand(chart, "band");
  plot.values = ui::AddLineGraph(chart, "values", QPen(QColor(160, 160, 160), 1));
  plot.upper = ui::AddLineGraph(chart, "upper-limit", QPen(ui::ChartGradeColor(Grade::High), 1.5, Qt::DashLine));
  plot.lower = ui::AddLineGraph(chart, "lower-limit", QPen(ui::ChartGradeColor(Grade::Low), 1.5, Qt::DashLine));
  for (std::size_t g = 0; g < kGradeCount; ++g) {
    plot.points[g] =
        ui::AddMarkerGraph(chart, kGradeNames[g], ui::ChartGradeColor(static_cast<Grade>(g)), markerSize);
  }
  // The lines without smoothing: the limits are level, and the values'
  // line is a dense run of short steps under the points, where smoothing
  // would cost a frame more than it shows.
  for (QCPGraph* line : {plot.values, plot.upper, plot.lower}) line->setAntialiased(false);
  return plot;
}

void LiveChart::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  shownVersion_ = ~std::uint64_t{0};
  frameTimer_.start(kFrameMs);
}

void LiveChart::hideEvent(QHideEvent* event) {
  frameTimer_.stop();
  QDialog::hideEvent(event);
}

bool LiveChart::event(QEvent* event) {
  if (event->type() != QEvent::UpdateRequest) return QDialog::event(event);
  // The window paints all that changed in one go, here.
  QElapsedTimer timer;
  timer.start();
  const bool done = QDialog::event(event);
  lastWindowPaint_ = std::chrono::nanoseconds(timer.nsecsElapsed());
  return done;
}

void LiveChart::OnFrame() {
  QElapsedTimer timer;
  timer.start();
  Refresh();
  // The last replots of both charts and the window's last paint count as
  // well as this update.
  const qint64 cost = timer.nsecsElapsed() +
                      (trendPanel_->lastReplotTime() + overviewPanel_->lastReplotTime() + lastWindowPaint_).count();
  const qint64 wait = cost * kPaceDivisor / 1'000'000;
  frameTimer_.start(static_cast<int>(std::clamp<qint64>(wait, kFrameMs, kSlowestFrameMs)));
}

void LiveChart::Refresh() {
  const GradingBasis basis = basis_();
  const int width = trendPanel_->dataWidth();
  if (trend_.version() == shownVersion_ && basis == shownBasis_ && width == shownWidth_) return;
  shownVersion_ = trend_.version();
  shownBasis_ = basis;
  shownWidth_ = width;
  ++framesDrawn_;

  const std::uint64_t count = trend_.count();
  const QString title = basis == GradingBasis::Tension ? QStringLiteral("Tension(N)") : QStringLiteral("Freq(Hz)");
  trendPlot_.y->setLabel(title);

  // The newest packets, the last one at the right once the view is full.
  const double recent = static_cast<double>(LiveTrend::kRecentPackets);
  const double first = count > LiveTrend::kRecentPackets ? static_cast<double>(count) - recent + 1 : 1.0;
  const double last = first + recent - 1;
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 1));
  Draw(trendPlot_, DecimateMinMax(trend_.Recent(basis), first, last, columns), first, last, RoundStep(recent / 6));

  // The whole run, one envelope column per pixel column at most.
  const RunEnvelope& envelope = trend_.Of(basis).envelope;
  const int overviewWidth = overviewPanel_->dataWidth();
  const double end = std::max<double>(static_cast<double>(count), 2.0);
  Draw(overviewPlot_, envelope.Columns(static_cast<std::size_t>(std::max(overviewWidth, 1))), 1.0, end,
       RoundStep(end / 5));

  ShowFigures(basis);
}

void LiveChart::Draw(Plot& plot, const std::vector<PlotPoint>& points, double xMin, double xMax,
                         double xTick) {
  // The points come in x order: the graphs take them as they are.
  QVector<QCPGraphData> line;
  line.reserve(static_cast<qsizetype>(points.size()));
  std::array<QVector<QCPGraphData>, kGradeCount> byGrade;
  double low = INFINITY;
  double high = -INFINITY;
  for (const PlotPoint& p : points) {
    line.append({p.x, p.y});
    byGrade[static_cast<std::size_t>(p.grade)].append({p.x, p.y});
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  plot.values->data()->set(line, /*alreadySorted=*/true);
  for (std::size_t g = 0; g < kGradeCount; ++g) plot.points[g]->data()->set(byGrade[g], /*alreadySorted=*/true);

  // The limits as START accepted them; both 0 is no limit. They apply to
  // whichever quantity is graded.
  const LiveLimits limits = trend_.limits();
  const bool anyLimit = limits.upper != 0 || limits.lower != 0;
  const double upper = limits.upper / 10.0;
  const double lower = limits.lower / 10.0;
  plot.upper->setVisible(anyLimit);
  plot.lower->setVisible(anyLimit);
  plot.band->setVisible(anyLimit && lower <= upper);
  if (anyLimit) {
    plot.upper->data()->set({{xMin, upper}, {xMax, upper}}, true);
    plot.lower->data()->set({{xMin, lower}, {xMax, lower}}, true);
    plot.band->topLeft->setCoords(xMin, upper);
    plot.band->bottomRight->setCoords(xMax, lower);
    low = std::min({low, lower, upper});
    high = std::max({high, lower, upper});
  }
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }
  const double margin = high > low ? (high - low) * 0.05 : std::max(0.5, std::abs(high) * 0.05);
  // Never more than about twenty ticks: a range of a million with the
  // ticks of a range of ten would make a hundred thousand labels.
  plot.xTicks->setTickStep(std::max(xTick, (xMax - xMin) / 20));
  plot.x->setRange(xMin, xMax);
  ui::SetNiceRange(*plot.y, low - margin, high + margin);
  // Drawn once the window thread is free, however many frames asked.
  plot.panel->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void LiveChart::ShowFigures(GradingBasis basis) {
  const RunningStats& figures = trend_.Of(basis).figures;
  const QString unit = UnitOf(basis);
  const bool any = figures.count() > 0;
  const std::uint64_t count = trend_.count();
  auto set = [this](int id, const char* name, const QString& value) {
    form_.ControlAs<QLabel>(id)->setText(ui::Tr(name) + QLatin1Char(' ') + value);
  };
  auto tenths = [&](double value) { return QString::number(value, 'f', 1) + QLatin1Char(' ') + unit; };
  auto share = [&](Grade grade) {
    if (count == 0) return kUndefined;
    return QString::number(100.0 * static_cast<double>(trend_.CountOf(grade)) / static_cast<double>(count), 'f', 1) +
           QStringLiteral(" %");
  };
  set(lc::kCount, "件数", QString::number(count));
  set(lc::kMean, "平均", any ? Figure(figures.mean(), unit) : kUndefined);
  set(lc::kSd, "標準偏差", Figure(figures.SampleSd(), unit));
  set(lc::kMin, "最小", any ? tenths(figures.min()) : kUndefined);
  set(lc::kMax, "最大", any ? tenths(figures.max()) : kUndefined);
  set(lc::kGoodShare, "GOOD", share(Grade::Good));
  set(lc::kHighShare, "HIGH", share(Grade::High));
  set(lc::kLowShare, "LOW", share(Grade::Low));
}

}  // namespace dz
