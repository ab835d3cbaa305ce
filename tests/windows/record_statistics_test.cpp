// The record statistics window: opened from "ツール(&T)", one list row per
// SelNo. and limit pair with the core's figures, histograms with the
// limits of the graded quantity, the trend over the measurement time, the
// chosen group's charts, an empty table, and the room it takes when resized.
#include "windows/record_statistics.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QAction>
#include <QDateTime>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>

#include "records/record_columns.h"
#include "res/dialog_141_record_statistics.h"
#include "res/menu_129_main_menu.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "stats/stats_table.h"
#include "support/window_test_support.h"
#include "ui/csv_export.h"
#include "ui/record_report.h"
#include "ui/scripted_prompts.h"
#include "windows/main_window.h"

namespace dz {
namespace {

namespace rs = res::record_statistics;
namespace mm = res::main_menu;

// A stored record with these texts; judgement = basis << 4 | result.
StoredRecord Record(int number, int sel, std::uint8_t minute, const char* tension, const char* frequency,
                    const char* lower, const char* upper, std::uint8_t judgement) {
  // Bytes not set below stay zero. The number is stored high byte first: 258 would become 0x01,
  // 0x02.
  StoredRecord r{};
  r[0] = static_cast<std::uint8_t>(number >> 8);
  r[1] = static_cast<std::uint8_t>(number);
  r[2] = static_cast<std::uint8_t>(sel);
  // The date is binary-coded decimal, 24/03/15 10:mm:00, so the minute must be passed in that form
  // too: 0x10 means ten, not sixteen. SecondsAt() builds the same day and hour from a plain
  // decimal minute.
  const std::uint8_t date[6] = {0x24, 0x03, 0x15, 0x10, minute, 0x00};
  std::copy(std::begin(date), std::end(date), r.begin() + 12);
  // The four text fields start three bytes apart, so a text must encode to at most three bytes or
  // it runs into the next field.
  auto put = [&](std::size_t at, const char* text) {
    const auto bytes = EncodeNibbleText(text);
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(18, tension);
  put(21, frequency);
  put(24, lower);
  put(27, upper);
  r[30] = judgement;
  return r;
}

// The expected figures and chart points below are worked out from these rows, so changing one
// means recalculating them. The SelNos. are interleaved to make the grouping do some work: 5 has
// four records, 7 has two and 9 has one. Minutes rise with the record number, which keeps each
// group in time order.
std::vector<StoredRecord> Records() {
  return {
      Record(1, 5, 0x01, "120.0", "50.0", "100.0", "150", 0x11),  // by tension, GOOD
      Record(2, 5, 0x02, "160.0", "51.0", "100.0", "150", 0x12),  // HIGH
      Record(3, 7, 0x03, "10.0", "55.0", "050.0", "060.0", 0x21),  // by frequency, GOOD
      Record(4, 5, 0x04, "130.0", "52.0", "100.0", "150", 0x11),  // GOOD
      Record(5, 7, 0x05, "11.0", "61.0", "050.0", "060.0", 0x22),  // HIGH
      Record(6, 5, 0x06, "", "53.0", "100.0", "150", 0x13),        // LOW, no tension
      Record(7, 9, 0x07, "12.5", "1.0", "", "", 0x00),             // no limits, no grade
  };
}

// Finds a graph by object name; null when the plot has none of that name.
QCPGraph* GraphOf(const ui::ChartPanel& chart, const char* name) {
  return chart.plot()->findChild<QCPGraph*>(QLatin1String(name));
}

// A missing graph and a graph without points both give an empty vector. Tests that index the
// result therefore count on the graph being there.
std::vector<QPointF> PointsOf(const ui::ChartPanel& chart, const char* name) {
  std::vector<QPointF> points;
  if (QCPGraph* graph = GraphOf(chart, name)) {
    for (const QCPGraphData& p : *graph->data()) points.emplace_back(p.key, p.value);
  }
  return points;
}

// Whether the chart shows the graph or item `name`.
bool Has(const ui::ChartPanel& chart, const char* name) {
  // QCPLayerable is the common base of QCustomPlot's graphs and items, so one lookup serves lines
  // and shaded areas alike. One that exists but is hidden counts as not shown.
  const auto* shown = chart.plot()->findChild<QCPLayerable*>(QLatin1String(name));
  return shown != nullptr && shown->visible();
}

// The bars' counts added up, from the outline's steps.
double BarTotal(const ui::ChartPanel& chart) {
  double total = 0;
  // This relies on each bar's height occurring once in the outline; a height given at both edges
  // would be counted twice.
  for (const QPointF& step : PointsOf(chart, "bars")) total += step.y();
  return total;
}

// A time on the trend's axis: seconds since 1970.
double SecondsAt(int minute) {
  // The QDateTime is in local time, so the keys match only if the window reads the record times as
  // local as well.
  return QCPAxisTickerDateTime::dateTimeToKey(QDateTime(QDate(2024, 3, 15), QTime(10, minute, 0)));
}

class RecordStatsTest : public ::testing::Test {
 protected:
  RecordStatsTest() {
    host.SetEventLogging(false);
    // Created in the body, not as a plain member, so that event logging is already off when the
    // main window is built. As the last member it is also destroyed before the host and the
    // prompts it was given.
    main = std::make_unique<MainWindow>(ui::WindowContext{host, prompts});
    const std::vector<StoredRecord> records = Records();
    main->FillRecordTable(records, static_cast<std::uint16_t>(records.size()));
  }
  std::unique_ptr<RecordStatisticsWindow> Open() {
    // Builds the window straight from the table's current rows, without the menu command. That is
    // how a test can open it over an empty table, which the menu command refuses to do.
    auto dialog = std::make_unique<RecordStatisticsWindow>(ui::WindowContext{host, prompts}, TextTableRows(main->recordTableModel()));
    // show() does not block, unlike a modal run, so tests can inspect the returned window
    // directly.
    dialog->show();
    test::WaitUntil([&] { return dialog->isVisible(); });
    return dialog;
  }
  QString ListText(const RecordStatisticsWindow& dialog, int row, int column) const {
    return dialog.groupList()->model()->index(row, column).data().toString();
  }

  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  std::unique_ptr<MainWindow> main;
};

// "レポート(&P)", after "統計(&S)", opens the print preview of the record
// table's report; with an empty table it says there is nothing.
TEST_F(RecordStatsTest, TheReportOpensInAPrintPreviewFromTheToolsMenu) {
  QAction* item = main->form().MenuCommand(mm::kReport);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString::fromUtf8("レポート(&P)"));
  main->show();
  const TextTableRows rows(main->recordTableModel());
  // The expected page count comes from a report built here over the same rows, so the test does
  // not depend on how many records fit on a page.
  const ui::RecordReport expected(rows, RecordColumns, ui::MakeReportSource(QString(), QDateTime()));
  // The start value -1 means the preview never appeared, and -2 that it appeared without a preview
  // widget.
  int pages = -1;
  QString title;
  test::User user([&] {
    auto* preview = test::ActiveModal<QPrintPreviewDialog>();
    if (preview == nullptr) return false;
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    pages = widget != nullptr ? widget->pageCount() : -2;
    title = preview->windowTitle();
    // trigger() returns only after the modal preview has closed, so the callback has to close it.
    preview->reject();
    return true;
  });
  item->trigger();
  ASSERT_TRUE(user.done());
  EXPECT_EQ(pages, static_cast<int>(expected.PageCount()));
  EXPECT_EQ(title, QString::fromUtf8("検査レポート"));

  main->FillRecordTable({}, 0);
  item->trigger();
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_EQ(prompts.messages().back().text, QString::fromUtf8("蓄積データがありません。"));
  EXPECT_EQ(prompts.messages().back().caption, QString::fromUtf8("レポート"));
}

TEST_F(RecordStatsTest, OpensFromTheToolsMenuAfterItsExistingItem) {
  QAction* item = main->form().MenuCommand(mm::kStatistics);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString::fromUtf8("統計(&S)"));
  QList<QAction*> tools;
  for (QAction* menu : main->form().menuBar()->actions()) {
    if (menu->text() == QString::fromUtf8("ツール(&T)")) tools = menu->menu()->actions();
  }
  // The list stays empty if no menu has the expected title; stopping here keeps the indexing below
  // in range.
  ASSERT_EQ(tools.size(), 5);
  EXPECT_EQ(tools[0], main->form().MenuCommand(mm::kOptions));
  EXPECT_EQ(tools[1], main->form().MenuCommand(mm::kHistory));
  EXPECT_EQ(tools[2], item);
  EXPECT_EQ(tools[3], main->form().MenuCommand(mm::kReport));
  EXPECT_EQ(tools[4]->text(), QString::fromUtf8("表示言語(&L)"));  // the language pop-up comes last
  ASSERT_NE(tools[4]->menu(), nullptr);

  main->show();
  std::size_t groups = 0;
  QString title;
  test::User user([&] {
    auto* dialog = test::ActiveModal<RecordStatisticsWindow>();
    if (dialog == nullptr) return false;
    groups = dialog->statistics().groups().size();
    title = dialog->windowTitle();
    dialog->accept();
    return true;
  });
  item->trigger();
  EXPECT_TRUE(user.done());
  // One group each for SelNo. 5, 7 and 9.
  EXPECT_EQ(groups, 3u);
  EXPECT_EQ(title, QString::fromUtf8("統計"));

  // An empty table is said so, with no window of empty charts.
  main->FillRecordTable({}, 0);
  bool opened = false;
  // A watcher that should find nothing. If the window does open, it is closed at once, so that
  // trigger() returns and the test fails instead of hanging.
  test::User none([&] {
    opened = opened || test::ActiveModal<RecordStatisticsWindow>() != nullptr;
    if (opened) test::ActiveModal<RecordStatisticsWindow>()->reject();
    return opened;
  });
  item->trigger();
  EXPECT_FALSE(opened);
  // Exactly one message also shows that the first opening, with records, raised none.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("蓄積データがありません。"));
  EXPECT_EQ(prompts.messages()[0].caption, QString::fromUtf8("統計"));
}

TEST_F(RecordStatsTest, TheListHoldsOneRowPerSelNoAndLimitPairWithTheCoresFigures) {
  const auto dialog = Open();
  QAbstractItemModel* list = dialog->groupList()->model();
  ASSERT_EQ(list->columnCount(), 14);
  for (int c = 0; c < 14; ++c) {
    EXPECT_EQ(list->headerData(c, Qt::Horizontal).toString(),
              QString::fromLatin1(StatsColumns[static_cast<std::size_t>(c)].title));
  }
  ASSERT_EQ(list->rowCount(), 3);
  // Group 05 has the tensions 120, 160 and 130: the mean is 410 / 3 = 136.667 and the deviation,
  // dividing by n - 1, is sqrt(866.667 / 2) = 20.817. The last two columns are (150 - 100) / (6 *
  // 20.817) = 0.400 and, to the nearer limit, (150 - 136.667) / (3 * 20.817) = 0.214. The grades
  // add up to 4 beside a count of 3, because record 6 is graded LOW but has no tension. Group 09
  // has a single value and no limits, hence the dashes.
  const std::vector<std::vector<const char*>> expected = {
      {"05", "N", "100.0", "150", "3", "136.667", "20.817", "120.000", "160.000", "2", "1", "1", "0.400", "0.214"},
      {"07", "Hz", "050.0", "060.0", "2", "58.000", "4.243", "55.000", "61.000", "1", "1", "0", "0.393", "0.157"},
      {"09", "--", "", "", "1", "12.500", "—", "12.500", "12.500", "0", "0", "0", "—", "—"},
  };
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 14; ++c) {
      EXPECT_EQ(ListText(*dialog, row, c), QString::fromUtf8(expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]))
          << row << "," << c;
    }
  }
  EXPECT_EQ(dialog->groupList()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(dialog->groupList()->showGrid());
}

TEST_F(RecordStatsTest, TheFirstGroupsChartsShowItsRecordsWithTheLimitsOfTheGradedQuantity) {
  const auto dialog = Open();
  ASSERT_EQ(dialog->shownGroup(), 0u);
  const ui::ChartPanel& tension = *dialog->tensionHistogram();
  const ui::ChartPanel& frequency = *dialog->frequencyHistogram();
  const ui::ChartPanel& trend = *dialog->trend();

  // Three tensions (the record without one is left out), four frequencies.
  EXPECT_EQ(BarTotal(tension), 3.0);
  EXPECT_EQ(BarTotal(frequency), 4.0);
  // In a histogram a limit is an upright line: two points with the same x.
  const std::vector<QPointF> lower = PointsOf(tension, "lower-limit");
  ASSERT_EQ(lower.size(), 2u);
  EXPECT_DOUBLE_EQ(lower[0].x(), 100.0);
  EXPECT_DOUBLE_EQ(lower[1].x(), 100.0);
  EXPECT_GE(lower[1].y(), 2.0) << "up the whole height of the bars";
  EXPECT_DOUBLE_EQ(PointsOf(tension, "upper-limit")[0].x(), 150.0);
  EXPECT_FALSE(Has(frequency, "lower-limit")) << "the limits are the tension's";
  EXPECT_FALSE(Has(frequency, "upper-limit"));
  const QCPAxis& tensionX = *tension.plot()->xAxis;
  EXPECT_EQ(tensionX.label(), QStringLiteral("Tension(N)"));
  // The axis has to take in the limits as well as the values: 100 lies below the smallest tension,
  // 120, while 160 lies above the upper limit.
  EXPECT_LE(tensionX.range().lower, 100.0);
  EXPECT_GE(tensionX.range().upper, 160.0);
  EXPECT_EQ(frequency.plot()->xAxis->label(), QStringLiteral("Freq(Hz)"));
  EXPECT_EQ(tension.plot()->yAxis->label(), QString::fromUtf8("件数"));
  EXPECT_GE(tension.plot()->yAxis->range().upper, 2.0) << "the highest bar within the chart";

  // The trend: each record at its time, in its grade's colour.
  EXPECT_EQ(PointsOf(trend, "good"), (std::vector<QPointF>{{SecondsAt(1), 120.0}, {SecondsAt(4), 130.0}}));
  EXPECT_EQ(PointsOf(trend, "high"), (std::vector<QPointF>{{SecondsAt(2), 160.0}}));
  // Record 6 is the group's only LOW, and without a tension it has no point to draw.
  EXPECT_TRUE(PointsOf(trend, "low").empty());
  EXPECT_EQ(PointsOf(trend, "values").size(), 3u);
  // On the trend the limits lie across the chart, so here the value is in y, not in x as in the
  // histograms.
  EXPECT_DOUBLE_EQ(PointsOf(trend, "upper-limit")[0].y(), 150.0);
  EXPECT_DOUBLE_EQ(PointsOf(trend, "lower-limit")[0].y(), 100.0);
  EXPECT_TRUE(Has(trend, "band"));
  EXPECT_EQ(trend.plot()->yAxis->label(), QStringLiteral("Tension(N)"));
  // dynamicCast gives a null pointer for any other kind of ticker, so the check must come before
  // the format is read.
  auto time = trend.plot()->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
  ASSERT_FALSE(time.isNull()) << "a time axis";
  EXPECT_EQ(time->dateTimeFormat(), QStringLiteral("yy/MM/dd hh:mm"));
  EXPECT_LE(trend.plot()->xAxis->range().lower, SecondsAt(1));
  EXPECT_GE(trend.plot()->xAxis->range().upper, SecondsAt(4));
}

TEST_F(RecordStatsTest, ChoosingAnotherGroupShowsItsCharts) {
  const auto dialog = Open();
  // Selecting a row is all it takes: the charts have followed by the time the call returns, with
  // no event processing in between.
  dialog->groupList()->selectRow(1);
  ASSERT_EQ(dialog->shownGroup(), 1u);
  const ui::ChartPanel& tension = *dialog->tensionHistogram();
  const ui::ChartPanel& frequency = *dialog->frequencyHistogram();
  // The panels are fetched once and used again after the next selection, so a change of group must
  // redraw the same panels and not replace them.
  const ui::ChartPanel& trend = *dialog->trend();
  EXPECT_EQ(BarTotal(frequency), 2.0);
  // Group 07 is graded by frequency, so the limit lines move to this histogram and the tension's
  // loses them. The stored text "050.0" is drawn at 50.
  EXPECT_DOUBLE_EQ(PointsOf(frequency, "lower-limit")[0].x(), 50.0);
  EXPECT_DOUBLE_EQ(PointsOf(frequency, "upper-limit")[0].x(), 60.0);
  EXPECT_FALSE(Has(tension, "upper-limit"));
  EXPECT_EQ(trend.plot()->yAxis->label(), QStringLiteral("Freq(Hz)"));
  EXPECT_EQ(PointsOf(trend, "good"), (std::vector<QPointF>{{SecondsAt(3), 55.0}}));
  EXPECT_EQ(PointsOf(trend, "high"), (std::vector<QPointF>{{SecondsAt(5), 61.0}}));

  // No limits: no lines, no band; no grade: grey points.
  dialog->groupList()->selectRow(2);
  EXPECT_FALSE(Has(trend, "upper-limit"));
  EXPECT_FALSE(Has(trend, "band"));
  // Without a grade the trend falls back on the tension, 12.5, and not on the frequency, 1.0.
  EXPECT_EQ(PointsOf(trend, "none"), (std::vector<QPointF>{{SecondsAt(7), 12.5}}));
}

TEST_F(RecordStatsTest, AnEmptyTableGivesAnEmptyListAndEmptyCharts) {
  // The table has to be emptied before Open(), which takes the rows when it builds the window.
  main->FillRecordTable({}, 0);
  const auto dialog = Open();
  EXPECT_EQ(dialog->groupList()->model()->rowCount(), 0);
  EXPECT_EQ(dialog->shownGroup(), RecordStatistics::kNoGroup);
  EXPECT_EQ(BarTotal(*dialog->tensionHistogram()), 0.0);
  EXPECT_TRUE(PointsOf(*dialog->trend(), "values").empty());
  EXPECT_FALSE(Has(*dialog->trend(), "band"));
}

TEST_F(RecordStatsTest, TheTrendTakesTheRoomTheWindowGainsAndEachChartCanBeSaved) {
  const auto dialog = Open();
  QWidget* list = dialog->groupList();
  QWidget* left = dialog->form().ControlById(rs::kTensionHistogram);
  QWidget* right = dialog->form().ControlById(rs::kFrequencyHistogram);
  QWidget* trend = dialog->form().ControlById(rs::kTrend);
  // Taken before the resize, so the checks compare changes and do not depend on font or screen.
  const QRect listBefore = list->geometry(), leftBefore = left->geometry(), rightBefore = right->geometry(),
              trendBefore = trend->geometry();
  dialog->resize(dialog->width() + 200, dialog->height() + 100);
  // Lets pending resize and layout events run before the new geometry is read.
  QApplication::processEvents();
  // adjusted() moves only the right edge here: the list gets the 200 pixels of width and none of
  // the height. The trend takes both gains, which pushes the histograms down by 100.
  EXPECT_EQ(list->geometry(), listBefore.adjusted(0, 0, 200, 0));
  EXPECT_EQ(trend->geometry(), trendBefore.adjusted(0, 0, 200, 100));
  EXPECT_EQ(left->geometry(), leftBefore.translated(0, 100)) << "the histograms keep their size under the trend";
  EXPECT_EQ(right->geometry(), rightBefore.translated(0, 100));
  // The smallest size is given in dialog units, which MapDialogRect turns into pixels for the font
  // in use.
  EXPECT_EQ(dialog->minimumSize(), dialog->form().MapDialogRect(0, 0, 470, 331).size());

  for (ui::ChartPanel* panel : {dialog->tensionHistogram(), dialog->frequencyHistogram(), dialog->trend()}) {
    EXPECT_NE(panel->saveAction(ui::ImageFormat::Png), nullptr);
    EXPECT_NE(panel->saveAction(ui::ImageFormat::Pdf), nullptr);
  }
}

}  // namespace
}  // namespace dz
