// The live chart beside the live monitor: its button in the monitor's free
// space, its series after a scripted run (points by grade, the limit lines
// and band, which follow a change of basis or limits at the next START),
// the running figures, min/max decimation on a run of many packets, each
// chart's save menu, and the room it takes when resized.
#include "windows/live_chart.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <algorithm>

#include "res/dialog_134_live_monitor.h"
#include "res/dialog_140_live_chart.h"
#include "sim/sim_usb_host.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"
#include "windows/live_monitor.h"
#include "windows/parked_live_readers.h"

namespace dz {
namespace {

namespace lm = res::live_monitor;
namespace lc = res::live_chart;
using namespace std::chrono_literals;

// Each field has five bytes. Shorter text is filled up with zeros and longer text is cut: "40.0"
// leaves one zero byte, while "56.78" fills its field without a terminator.
Bytes Packet(std::string_view tension, std::string_view frequency) {
  Bytes bytes(10, 0);
  std::copy_n(tension.begin(), std::min<std::size_t>(tension.size(), 5), bytes.begin());
  std::copy_n(frequency.begin(), std::min<std::size_t>(frequency.size(), 5), bytes.begin() + 5);
  return bytes;
}

// Graphs are found by object name, so renaming one in the chart breaks these tests. A missing
// graph is recorded as a failure and returned as null; callers that dereference the result
// directly need the name to exist.
QCPGraph* GraphOf(const ui::ChartPanel& chart, const char* name) {
  auto* graph = chart.plot()->findChild<QCPGraph*>(QLatin1String(name));
  if (graph == nullptr) ADD_FAILURE() << "no graph " << name;
  return graph;
}

// A missing graph gives an empty vector, but GraphOf has recorded a failure by then, so a check
// for "no points" cannot pass by mistake.
std::vector<QPointF> PointsOf(const ui::ChartPanel& chart, const char* name) {
  std::vector<QPointF> points;
  if (QCPGraph* graph = GraphOf(chart, name)) {
    // QCustomPlot keeps a graph's data sorted by key, so the points come out in order of packet
    // number and can be compared with a literal list.
    for (const QCPGraphData& p : *graph->data()) points.emplace_back(p.key, p.value);
  }
  return points;
}

// ASSERT cannot be used in a function that returns a value, so a missing band is only recorded
// here. The caller needs the band to exist, visible or not.
QCPItemRect& BandOf(const ui::ChartPanel& chart) {
  auto* band = chart.plot()->findChild<QCPItemRect*>(QStringLiteral("band"));
  EXPECT_NE(band, nullptr);
  return *band;
}

// How many pixels of the chart, drawn as it stands, have exactly `color`.
int PixelsOf(const ui::ChartPanel& chart, const QColor& color) {
  // RGB32 has no alpha, so each pixel reads as opaque and can equal an opaque pen colour. Blended
  // edge pixels differ from it and are not counted.
  const QImage image = chart.plot()->toPixmap().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
  }
  return count;
}

// Drives a monitor against a scripted terminal; the chart is reached through the monitor. The host
// and the prompts are declared before the monitor, which is built from them, so they are destroyed
// after it.
class LiveChartTest : public ::testing::Test {
 protected:
  LiveChartTest() {
    host.SetEventLogging(false);
    terminal = std::make_shared<VirtualTerminal>();
    host.AddDevice(terminal);
    monitor = std::make_unique<LiveMonitor>(ui::WindowContext{host, prompts});
    monitor->show();
  }
  // The monitor goes first, then the readers still held in ParkedLiveReaders() are joined. Both
  // must happen before the members are destroyed, since a reader may still be using the host.
  ~LiveChartTest() override {
    monitor.reset();
    ParkedLiveReaders().JoinAll();
  }

  QPushButton* Button(int id) const { return monitor->form().ControlAs<QPushButton>(id); }
  void SetLimits(const char* upper, const char* lower) const {
    monitor->form().ControlAs<QLineEdit>(lm::kUpperLimit)->setText(QString::fromUtf8(upper));
    monitor->form().ControlAs<QLineEdit>(lm::kLowerLimit)->setText(QString::fromUtf8(lower));
  }
  // One run of exactly these packets.
  void Run(std::vector<Bytes> packets) {
    // Taken before the vector is moved into the script, because its size cannot be relied on
    // afterwards.
    const std::size_t count = packets.size();
    terminal->SetLive({.enabled = true, .packets = std::move(packets), .intervalMs = 2, .repeat = false});
    Button(lm::kStart)->click();
    // An ASSERT in this helper leaves only the helper, not the calling test, which then goes on
    // with its own checks.
    ASSERT_TRUE(monitor->IsRunning());
    ASSERT_TRUE(test::WaitUntil([&] { return monitor->listModel().rows().size() >= count; }));
    Button(lm::kStop)->click();
  }
  // Returns null when the click made no chart, which callers must check. The result of the wait is
  // dropped, so a chart that stays hidden is still returned.
  LiveChart* OpenChart() {
    QTest::mouseClick(Button(lm::kChart), Qt::LeftButton);
    LiveChart* chart = monitor->liveChart();
    if (chart != nullptr) test::WaitUntil([&] { return chart->isVisible(); });
    return chart;
  }
  QString Figure(LiveChart& chart, int id) const { return chart.form().ControlAs<QLabel>(id)->text(); }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal;
  ui::ScriptedPrompts prompts;
  std::unique_ptr<LiveMonitor> monitor;
};

TEST_F(LiveChartTest, TheMonitorsNewButtonSitsInFreeSpaceAndOpensOneChartBesideIt) {
  QPushButton* button = Button(lm::kChart);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QString::fromUtf8("グラフ"));
  // In dialog units the button covers 146 to 160 downwards. "CSV出力" ends at 128 + 14 = 142 and
  // "閉じる" begins at 165, so it fits between them.
  EXPECT_EQ(button->geometry(), monitor->form().MapDialogRect(252, 146, 48, 14));
  EXPECT_FALSE(button->isDefault());
  // The window's other controls are where they always were.
  EXPECT_EQ(Button(lm::kCsvExport)->geometry(), monitor->form().MapDialogRect(252, 128, 50, 14));
  EXPECT_EQ(Button(lm::kClose)->geometry(), monitor->form().MapDialogRect(252, 165, 48, 14));
  EXPECT_FALSE(button->geometry().intersects(Button(lm::kCsvExport)->geometry()));
  EXPECT_FALSE(button->geometry().intersects(Button(lm::kClose)->geometry()));

  // The chart does not exist until the first press of the button; later presses reuse it.
  EXPECT_EQ(monitor->liveChart(), nullptr);
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), QString::fromUtf8("グラフ"));
  EXPECT_FALSE(chart->isModal());
  EXPECT_EQ(chart->parent(), monitor.get());
  EXPECT_EQ(Figure(*chart, lc::kCount), QString::fromUtf8("件数 0"));
  EXPECT_EQ(Figure(*chart, lc::kMean), QString::fromUtf8("平均 —"));

  // "閉じる" hides it; the button shows the same window again.
  chart->form().ControlAs<QPushButton>(lc::kClose)->click();
  EXPECT_FALSE(chart->isVisible());
  EXPECT_EQ(OpenChart(), chart);
  EXPECT_TRUE(chart->isVisible());
}

TEST_F(LiveChartTest, AfterAScriptedRunThePointsAreColouredByGradeBetweenTheLimitLines) {
  SetLimits("15", "10");
  Run({Packet("12.34", "56.78"), Packet(" 9.99", "40.0"), Packet("15.1", "61.2"), Packet("abc", "50.0"),
       Packet("14.0", "55.5")});
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  // The chart is opened only after the run, so it must take up rows that came before it existed.
  // Refreshing by hand makes the checks independent of the chart's own frame timer.
  chart->Refresh();
  const ui::ChartPanel& trend = *chart->trendPanel();

  // The graded values in tenths, as the list graded them, by packet number.
  EXPECT_EQ(PointsOf(trend, "good"), (std::vector<QPointF>{{1, 12.3}, {5, 14.0}}));
  // Values are cut to tenths, not rounded: 9.99 becomes 9.9 and is LOW against 10. Rounded to 10.0
  // it would have been GOOD.
  EXPECT_EQ(PointsOf(trend, "low"), (std::vector<QPointF>{{2, 9.9}}));
  EXPECT_EQ(PointsOf(trend, "high"), (std::vector<QPointF>{{3, 15.1}}));
  EXPECT_TRUE(PointsOf(trend, "none").empty()) << "a field without a number is not plotted";
  // The graph "values" holds the numbers of all grades together: five packets less the one with
  // "abc".
  EXPECT_EQ(PointsOf(trend, "values").size(), 4u);

  const std::vector<QPointF> upper = PointsOf(trend, "upper-limit");
  const std::vector<QPointF> lower = PointsOf(trend, "lower-limit");
  ASSERT_EQ(upper.size(), 2u);
  ASSERT_EQ(lower.size(), 2u);
  EXPECT_DOUBLE_EQ(upper[0].y(), 15.0);
  EXPECT_DOUBLE_EQ(upper[1].y(), 15.0);
  EXPECT_DOUBLE_EQ(lower[0].y(), 10.0);
  // The band between them, across the whole width.
  const QCPItemRect& band = BandOf(trend);
  EXPECT_TRUE(band.visible());
  EXPECT_DOUBLE_EQ(band.topLeft->coords().y(), 15.0);
  EXPECT_DOUBLE_EQ(band.bottomRight->coords().y(), 10.0);
  EXPECT_DOUBLE_EQ(band.topLeft->coords().x(), upper[0].x());
  EXPECT_DOUBLE_EQ(band.bottomRight->coords().x(), upper[1].x());
  EXPECT_EQ(GraphOf(trend, "upper-limit")->pen().style(), Qt::DashLine);
  EXPECT_EQ(GraphOf(trend, "lower-limit")->pen().style(), Qt::DashLine);

  // Each grade's points in its colour.
  const QColor good = GraphOf(trend, "good")->pen().color();
  const QColor high = GraphOf(trend, "high")->pen().color();
  const QColor low = GraphOf(trend, "low")->pen().color();
  // Only the leading colour channel is checked, by a margin of 40, so shades can be adjusted as
  // long as good stays green, high red and low blue.
  EXPECT_GT(good.green(), good.red() + 40);
  EXPECT_GT(high.red(), high.green() + 40);
  EXPECT_GT(low.blue(), low.red() + 40);
  // And drawn so: each grade's colour is on the picture.
  for (const QColor& color : {good, high, low}) EXPECT_GT(PixelsOf(trend, color), 0) << color.name().toStdString();

  // The axes: the graded quantity against the packet number, following the run.
  const QCPAxis& y = *trend.plot()->yAxis;
  const QCPAxis& x = *trend.plot()->xAxis;
  EXPECT_EQ(y.label(), QStringLiteral("Tension(N)"));
  EXPECT_EQ(x.label(), QStringLiteral("No."));
  EXPECT_DOUBLE_EQ(x.range().lower, 1.0);
  EXPECT_DOUBLE_EQ(x.range().upper, 600.0) << "room for the newest 600";
  EXPECT_LE(y.range().lower, 9.9);
  EXPECT_GE(y.range().upper, 15.1);

  // The running figures: five packets, four of them numbers.
  EXPECT_EQ(Figure(*chart, lc::kCount), QString::fromUtf8("件数 5"));
  EXPECT_EQ(Figure(*chart, lc::kMean), QString::fromUtf8("平均 12.825 N"));  // (12.3 + 9.9 + 15.1 + 14.0) / 4
  // The deviations from 12.825 are -0.525, -2.925, 2.275 and 1.175, and their squares add up to
  // 15.3875. Divided by n - 1 = 3 the root is 2.265; dividing by 4 would give 1.961.
  EXPECT_EQ(Figure(*chart, lc::kSd), QString::fromUtf8("標準偏差 2.265 N"));
  EXPECT_EQ(Figure(*chart, lc::kMin), QString::fromUtf8("最小 9.9 N"));
  EXPECT_EQ(Figure(*chart, lc::kMax), QString::fromUtf8("最大 15.1 N"));
  // The shares are taken of all five packets, also the one without a number: 2 of 5 is 40 %. The
  // three shares therefore add up to 80 % here, not 100 %.
  EXPECT_EQ(Figure(*chart, lc::kGoodShare), QString::fromUtf8("GOOD 40.0 %"));
  EXPECT_EQ(Figure(*chart, lc::kHighShare), QString::fromUtf8("HIGH 20.0 %"));
  EXPECT_EQ(Figure(*chart, lc::kLowShare), QString::fromUtf8("LOW 20.0 %"));

  // The overview shows the same run whole.
  const ui::ChartPanel& overview = *chart->overviewPanel();
  EXPECT_EQ(PointsOf(overview, "good").size(), 2u);
  EXPECT_EQ(PointsOf(overview, "high"), (std::vector<QPointF>{{3, 15.1}}));
}

// The basis and the limits take effect at different times. A click on the radio button replots the
// existing rows at once, while typed limits wait for START, so for a while the lines still stand
// at the old run's values.
TEST_F(LiveChartTest, TheLimitLinesFollowAChangeOfBasisAndLimitsAtTheNextStart) {
  SetLimits("15", "10");
  Run({Packet("12.34", "56.78"), Packet("16.0", "40.0")});
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  chart->Refresh();
  const ui::ChartPanel& trend = *chart->trendPanel();
  EXPECT_DOUBLE_EQ(PointsOf(trend, "upper-limit")[0].y(), 15.0);

  // Other limits, by frequency; they apply from the next START on.
  QTest::mouseClick(monitor->form().ControlAs<QRadioButton>(lm::kFrequency), Qt::LeftButton);
  SetLimits("60", "50");
  chart->Refresh();
  EXPECT_EQ(trend.plot()->yAxis->label(), QStringLiteral("Freq(Hz)"))
      << "the plotted quantity follows the choice at once";
  EXPECT_DOUBLE_EQ(PointsOf(trend, "upper-limit")[0].y(), 15.0) << "the limits wait for START";
  // The rows of the old run are replotted from their frequency texts without new packets: 56.78 is
  // cut to 56.7.
  EXPECT_EQ(PointsOf(trend, "values"), (std::vector<QPointF>{{1, 56.7}, {2, 40.0}}));

  Run({Packet("12.34", "56.78"), Packet("16.0", "61.0"), Packet("1.0", "49.9")});
  chart->Refresh();
  EXPECT_DOUBLE_EQ(PointsOf(trend, "upper-limit")[0].y(), 60.0);
  EXPECT_DOUBLE_EQ(PointsOf(trend, "lower-limit")[0].y(), 50.0);
  EXPECT_EQ(PointsOf(trend, "good"), (std::vector<QPointF>{{1, 56.7}}));
  EXPECT_EQ(PointsOf(trend, "high"), (std::vector<QPointF>{{2, 61.0}}));
  EXPECT_EQ(PointsOf(trend, "low"), (std::vector<QPointF>{{3, 49.9}}));
  EXPECT_EQ(Figure(*chart, lc::kCount), QString::fromUtf8("件数 3"));
  // (56.7 + 61.0 + 49.9) / 3 = 167.6 / 3, shown with three decimals and now with the unit of the
  // frequency.
  EXPECT_EQ(Figure(*chart, lc::kMean), QString::fromUtf8("平均 55.867 Hz"));

  // Without limits there are no lines and no band.
  SetLimits("", "");
  Run({Packet("12.34", "56.78")});
  chart->Refresh();
  // The graphs and the band stay in the plot and are only hidden, so looking them up by name still
  // works.
  EXPECT_FALSE(GraphOf(trend, "upper-limit")->visible());
  EXPECT_FALSE(GraphOf(trend, "lower-limit")->visible());
  EXPECT_FALSE(BandOf(trend).visible());
  EXPECT_EQ(PointsOf(trend, "none"), (std::vector<QPointF>{{1, 56.7}}));
}

// Checks the thinning of a long run from both sides: the number of points is bounded by the
// chart's width, yet a single packet outside the limits must survive among 200,000.
TEST_F(LiveChartTest, ALongRunKeepsAFewPointsPerPixelColumnAndEverySpike) {
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  SetLimits("15", "10");
  // With the terminal sending nothing, START and STOP only put the limits 15 and 10 in force and
  // begin an empty list. The first packet handed in below is therefore number 1.
  terminal->SetLive({.enabled = false});
  Button(lm::kStart)->click();
  Button(lm::kStop)->click();
  // 200,000 packets handed in as the reader hands them, one spike among them.
  const LivePacket normal(Packet("12.34", "56.78"));
  const LivePacket lowSpike(Packet("0.5", "56.78"));
  const LivePacket highSpike(Packet("99.9", "56.78"));
  for (int i = 1; i <= 200'000; ++i) {
    // Calls the monitor directly instead of waiting for a reader. The list still takes packets
    // after STOP, and the loop index equals the packet number that the spikes are looked up by.
    monitor->OnLivePacket(i == 123'456 ? highSpike : i == 777 ? lowSpike : normal);
  }
  chart->Refresh();
  const int trendWidth = chart->trendPanel()->dataWidth();
  const int overviewWidth = chart->overviewPanel()->dataWidth();
  // Guards the limits below: with a width near zero they would say nothing useful about the
  // thinning.
  ASSERT_GT(trendWidth, 100);
  ASSERT_GT(overviewWidth, 100);
  const ui::ChartPanel& trend = *chart->trendPanel();
  const ui::ChartPanel& overview = *chart->overviewPanel();
  std::size_t trendPoints = 0, overviewPoints = 0;
  for (const char* name : {"good", "high", "low", "none"}) {
    trendPoints += PointsOf(trend, name).size();
    overviewPoints += PointsOf(overview, name).size();
  }
  // Each pixel column may keep a lowest and a highest point for each grade, hence width times 2
  // times the number of grades.
  EXPECT_LE(trendPoints, static_cast<std::size_t>(trendWidth) * 2 * kGradeCount);
  EXPECT_LE(overviewPoints, static_cast<std::size_t>(overviewWidth) * 2 * kGradeCount);
  EXPECT_LE(PointsOf(overview, "values").size(), static_cast<std::size_t>(overviewWidth) * 2 * kGradeCount);
  // The newest packets at the right of the trend.
  EXPECT_DOUBLE_EQ(trend.plot()->xAxis->range().upper, 200'000.0);
  // Both spikes stay visible in the overview, in their grades' colours.
  EXPECT_EQ(PointsOf(overview, "high"), (std::vector<QPointF>{{123'456, 99.9}}));
  // Exact equality also shows that thinning keeps a packet's own number and value instead of
  // averaging it with its neighbours.
  EXPECT_EQ(PointsOf(overview, "low"), (std::vector<QPointF>{{777, 0.5}}));
  EXPECT_EQ(Figure(*chart, lc::kCount), QString::fromUtf8("件数 200000"));
  EXPECT_EQ(Figure(*chart, lc::kMax), QString::fromUtf8("最大 99.9 N"));
}

// Refresh() is deliberately absent from this test: the points can only appear if the open chart
// redraws itself while packets arrive.
TEST_F(LiveChartTest, FollowsTheRunByItselfWhileShown) {
  SetLimits("15", "10");
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  terminal->SetLive({.enabled = true, .packets = {Packet("12.34", "56.78")}, .intervalMs = 5, .repeat = true});
  Button(lm::kStart)->click();
  const ui::ChartPanel& trend = *chart->trendPanel();
  EXPECT_TRUE(test::WaitUntil([&] { return PointsOf(trend, "good").size() >= 3; }, 5s));
  Button(lm::kStop)->click();
  // The interval between frames may vary, but it has to stay between the two constants.
  EXPECT_GE(chart->frameIntervalMs(), LiveChart::kFrameMs);
  EXPECT_LE(chart->frameIntervalMs(), LiveChart::kSlowestFrameMs);
}

TEST_F(LiveChartTest, EachChartHasItsSaveMenuAndTheTrendTakesTheRoomTheWindowGains) {
  LiveChart* chart = OpenChart();
  ASSERT_NE(chart, nullptr);
  for (ui::ChartPanel* panel : {chart->trendPanel(), chart->overviewPanel()}) {
    EXPECT_NE(panel->saveAction(ui::ImageFormat::Png), nullptr);
    EXPECT_NE(panel->saveAction(ui::ImageFormat::Pdf), nullptr);
  }
  QWidget* trendFrame = chart->form().ControlById(lc::kTrend);
  QWidget* overviewFrame = chart->form().ControlById(lc::kOverview);
  QWidget* close = chart->form().ControlById(lc::kClose);
  const QRect trendBefore = trendFrame->geometry();
  const QRect overviewBefore = overviewFrame->geometry();
  const QRect closeBefore = close->geometry();
  const QSize viewBefore = chart->trendPanel()->plot()->size();
  // The opening size is also the smallest, so the layout only ever has to share out added room.
  EXPECT_EQ(chart->minimumSize(), chart->size());

  chart->resize(chart->width() + 200, chart->height() + 100);
  // Lets the pending resize and layout events run; the geometries are read right after.
  QApplication::processEvents();
  EXPECT_EQ(trendFrame->geometry(), trendBefore.adjusted(0, 0, 200, 100));
  // The overview moves down by the 100 pixels the trend gained and keeps its height; only its
  // width grows.
  EXPECT_EQ(overviewFrame->geometry(), overviewBefore.adjusted(0, 100, 200, 100));
  EXPECT_EQ(close->geometry(), closeBefore.translated(200, 100));
  EXPECT_EQ(chart->trendPanel()->plot()->size(), viewBefore + QSize(200, 100)) << "the chart fills its frame";
}

}  // namespace
}  // namespace dz
