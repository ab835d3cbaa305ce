// The record archive in the windows: the main window's download adds to it,
// and the history window searches it, exports it and chooses where it is.
// Real widgets offscreen, the in-process virtual terminal, real SQLite
// archives in a temporary folder.
#include "windows/history_window.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "archive/archive.h"
#include "archive/schema.h"
#include "records/record_columns.h"
#include "res/dialog_102_main_window.h"
#include "res/dialog_136_history_window.h"
#include "res/menu_129_main_menu.h"
#include "sim/sim_usb_host.h"
#include "support/temp_folder.h"
#include "support/window_test_support.h"
#include "ui/record_report.h"
#include "ui/scripted_prompts.h"
#include "stats/plot_points.h"
#include "stats/record_stats.h"
#include "ui/grade_colors.h"
#include "windows/main_window.h"
#include "windows/record_statistics.h"

namespace dz {
namespace {

namespace hw = res::history_window;
namespace mw = res::main_window;
using ui::RecordedMessage;

QString Utf8(std::string_view text) { return ui::FromUtf8(text); }

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class ArchiveWindowsTest : public ::testing::Test {
 protected:
  ArchiveWindowsTest() : store(ArchiveLocation::SqliteFile(folder.File("archive.sqlite"))) {
    host.SetEventLogging(false);
    host.UseVirtualClock();
  }

  std::shared_ptr<VirtualTerminal> Plug(const std::vector<StoredRecord>& records) {
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(records);
    host.AddDevice(terminal);
    return terminal;
  }

  ui::WindowContext Context() { return {host, prompts, nullptr, &store}; }

  std::unique_ptr<Archive> OpenStored() {
    auto opened = OpenArchive(store.Load());
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? std::move(opened.value()) : nullptr;
  }

  // The history window, shown and done with its first search.
  std::unique_ptr<HistoryWindow> OpenHistory() {
    auto history = std::make_unique<HistoryWindow>(Context());
    history->show();
    EXPECT_TRUE(test::WaitUntil([&] { return history->ready(); }));
    return history;
  }

  static QString Found(const HistoryWindow& history) {
    return history.form().ControlAs<QLabel>(hw::kFoundCount)->text();
  }
  static void Type(HistoryWindow& history, int id, const QString& text) {
    history.form().ControlAs<QLineEdit>(id)->setText(text);
  }
  static void Click(HistoryWindow& history, int id) {
    QTest::mouseClick(history.form().ControlAs<QPushButton>(id), Qt::LeftButton);
  }

  test::TempFolder folder;
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  MemoryArchiveLocationStore store;
};

TEST_F(ArchiveWindowsTest, ADownloadIsArchivedBeforeItsCountMessage) {
  const auto records = test::DemoRecords(10);
  Plug(records);
  MainWindow window(Context());
  window.show();
  std::uint64_t keptAtTheCount = 0;
  prompts.onMessage = [&](const RecordedMessage&) {
    if (auto archive = OpenStored()) keptAtTheCount = archive->Count({}).value();
  };
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kDownload), Qt::LeftButton);

  ASSERT_EQ(prompts.messages().size(), 1u) << "the count message only";
  EXPECT_EQ(prompts.messages()[0].text, Utf8("10件取得しました。"));
  EXPECT_EQ(keptAtTheCount, 10u);
  EXPECT_EQ(window.recordTableModel().RowCount(), 10);

  // The same download again keeps each record once.
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kDownload), Qt::LeftButton);
  EXPECT_EQ(OpenStored()->Count({}).value(), 10u);
}

TEST_F(ArchiveWindowsTest, AnArchiveThatCannotBeWrittenLeavesTheDownloadAsItIsAndSaysSo) {
  std::ofstream(folder.File("a-file")) << "not a folder";
  store.Save(ArchiveLocation::SqliteFile(folder.File("a-file") + "/archive.sqlite"));
  Plug(test::DemoRecords(10));
  MainWindow window(Context());
  window.show();
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kDownload), Qt::LeftButton);

  ASSERT_EQ(prompts.messages().size(), 2u);
  const RecordedMessage& archived = prompts.messages()[0];
  EXPECT_EQ(archived.text, Utf8("取得したデータを履歴に保存できませんでした"));
  EXPECT_EQ(archived.caption, Utf8("履歴"));
  EXPECT_EQ(archived.icon, MessageIcon::Warning);
  EXPECT_EQ(archived.owner, &window);
  EXPECT_EQ(prompts.messages()[1].text, Utf8("10件取得しました。")) << "the download's own message, unchanged";
  EXPECT_EQ(window.recordTableModel().RowCount(), 10) << "and its table";
}

TEST_F(ArchiveWindowsTest, WithTheArchiveOffNothingIsKeptAndNothingIsSaid) {
  store.Save(ArchiveLocation::Off());
  Plug(test::DemoRecords(4));
  MainWindow window(Context());
  window.show();
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kDownload), Qt::LeftButton);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(window.recordTableModel().RowCount(), 4);
  EXPECT_FALSE(std::filesystem::exists(folder.File("archive.sqlite")));
}

TEST_F(ArchiveWindowsTest, TheToolsMenuOpensTheHistoryAfterItsOptionsAndBeforeTheStatistics) {
  MainWindow window(Context());
  window.show();
  QMenu* tools = window.form().menuBar()->actions()[1]->menu();
  ASSERT_NE(tools, nullptr);
  QStringList items;
  for (QAction* item : tools->actions()) items << item->text();
  EXPECT_EQ(items, (QStringList{Utf8("オプション(&O)"), Utf8("履歴(&R)"), Utf8("統計(&S)"), Utf8("レポート(&P)"),
                                  Utf8("表示言語(&L)")}));

  bool opened = false;
  test::User user([&] {
    auto* history = test::ActiveModal<HistoryWindow>();
    if (history == nullptr || !history->ready()) return false;
    opened = history->windowTitle() == Utf8("履歴");
    history->reject();
    return true;
  });
  window.form().MenuCommand(res::main_menu::kHistory)->trigger();
  EXPECT_TRUE(opened);
}

// "レポート" opens the print preview of the report of what the search
// found: its pages are those of the report of those records.
TEST_F(ArchiveWindowsTest, TheReportButtonPreviewsTheReportOfTheRecordsTheSearchFound) {
  std::vector<StoredRecord> records = test::DemoRecords(20);
  const auto others = MakeDemoRecords(90, {2026, 11, 1, 9, 0, 0, 0, 0}, DemoJudgeSettings(), 9, 4);
  records.insert(records.end(), others.begin(), others.end());
  ASSERT_TRUE(OpenStored()->AddDownload(records, {1, "pc"}).ok());
  auto history = OpenHistory();
  Type(*history, hw::kUnit, QStringLiteral("009"));
  Click(*history, hw::kSearch);
  ASSERT_EQ(Found(*history), Utf8("90件"));
  auto* button = history->form().ControlAs<QPushButton>(hw::kReport);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), Utf8("レポート"));

  const StoredRecordRows rows(others);
  const ui::RecordReport expected(rows, RecordColumns, ui::MakeReportSource(QString(), QDateTime()));
  int pages = -1;
  test::User user([&] {
    auto* preview = test::ActiveModal<QPrintPreviewDialog>();
    if (preview == nullptr) return false;
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    pages = widget != nullptr ? widget->pageCount() : -2;
    preview->reject();
    return true;
  });
  Click(*history, hw::kReport);
  ASSERT_TRUE(user.done());
  EXPECT_EQ(pages, static_cast<int>(expected.PageCount()));

  // Nothing found: nothing to report.
  Type(*history, hw::kUnit, QStringLiteral("200"));
  Click(*history, hw::kSearch);
  Click(*history, hw::kReport);
  EXPECT_EQ(prompts.messages().back().text, Utf8("蓄積データがありません。"));
  EXPECT_EQ(prompts.messages().back().caption, Utf8("レポート"));
}

TEST_F(ArchiveWindowsTest, TheHistoryShowsItsRecordsInFourteenColumnsOldestFirst) {
  const auto records = test::DemoRecords(30);
  ASSERT_TRUE(OpenStored()->AddDownload(records, {1773570645, "line-pc-3"}).ok());
  auto history = OpenHistory();

  EXPECT_EQ(history->windowTitle(), Utf8("履歴"));
  EXPECT_EQ(history->form().ControlAs<QComboBox>(hw::kLocationKind)->currentText(), Utf8("SQLiteファイル"));
  EXPECT_EQ(history->form().ControlAs<QLineEdit>(hw::kLocationText)->text(),
            QString::fromStdString(folder.File("archive.sqlite")));
  EXPECT_EQ(Found(*history), Utf8("30件"));
  QTableView* list = history->recordList();
  ASSERT_EQ(list->model()->columnCount(), 14);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal).toString(),
              Utf8(RecordColumns[static_cast<std::size_t>(i)].title));
  }
  EXPECT_EQ(list->model()->headerData(13, Qt::Horizontal).toString(), Utf8("取得日時"));
  ASSERT_EQ(list->model()->rowCount(), 30);
  for (int row = 0; row < 30; ++row) {
    const RecordRow texts = FormatRecordRow(records[static_cast<std::size_t>(row)]);
    for (int column = 0; column < 13; ++column) {
      ASSERT_EQ(list->model()->index(row, column).data().toString(), Utf8(texts[static_cast<std::size_t>(column)]));
    }
  }
  EXPECT_EQ(list->model()->index(0, 13).data().toString(), Utf8(LocalTimeText(1773570645)));
  EXPECT_TRUE(list->showGrid());

  // Each grade in its colour, as the record table shows it; no other cell coloured.
  std::set<QString> graded;
  for (int row = 0; row < 30; ++row) {
    const QString grade = list->model()->index(row, 12).data().toString();
    const QVariant colour = list->model()->index(row, 12).data(Qt::ForegroundRole);
    const Grade expected = GradeOfText(grade.toStdString());
    EXPECT_EQ(colour.value<QColor>(), ui::GradeHue(expected)) << row << " " << grade.toStdString();
    if (ui::GradeHue(expected).isValid()) graded.insert(grade);
    EXPECT_FALSE(list->model()->index(row, 11).data(Qt::ForegroundRole).isValid());
  }
  EXPECT_GE(graded.size(), 2u) << "the demo records hold more than one grade";
}

TEST_F(ArchiveWindowsTest, ALargeArchiveShowsItsFirstPageWithoutReadingTheRest) {
  auto archive = OpenStored();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    ASSERT_TRUE(archive->AddDownload(MakeDemoRecords(500, {2026, 1, 0, static_cast<std::uint16_t>(1 + seed), 8, 0, 0, 0}, DemoJudgeSettings(),
                                                     static_cast<std::uint8_t>(seed), seed),
                                     {1, "pc"})
                    .ok());
  }
  auto history = OpenHistory();
  EXPECT_EQ(Found(*history), Utf8("3000件"));
  ASSERT_NE(history->listModel().pages(), nullptr);
  EXPECT_EQ(history->listModel().pages()->pagesRead(), 1u) << "only the rows in view";
  history->recordList()->scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(history->recordList()->model()->index(2999, 0).data().toString(), QStringLiteral("500"));
  EXPECT_LE(history->listModel().pages()->pagesRead(), 3u);
}

TEST_F(ArchiveWindowsTest, TheFiltersNarrowTheListAndABadFieldIsRefused) {
  std::vector<StoredRecord> records = test::DemoRecords(20);                  // unit 3, 2026-12-03
  const auto others = MakeDemoRecords(5, {2026, 11, 1, 9, 0, 0, 0, 0}, DemoJudgeSettings(), 9, 4);  // unit 9
  records.insert(records.end(), others.begin(), others.end());
  ASSERT_TRUE(OpenStored()->AddDownload(records, {1, "pc"}).ok());
  auto history = OpenHistory();
  EXPECT_EQ(Found(*history), Utf8("25件"));

  Type(*history, hw::kUnit, QStringLiteral("9"));
  Click(*history, hw::kSearch);
  EXPECT_EQ(Found(*history), Utf8("5件"));
  Type(*history, hw::kUnit, QString());
  Type(*history, hw::kFrom, QStringLiteral("2026-12-01"));
  Type(*history, hw::kTo, QStringLiteral("2026-12-31"));
  Click(*history, hw::kSearch);
  EXPECT_EQ(Found(*history), Utf8("20件"));

  const auto good = std::count_if(records.begin(), records.begin() + 20,
                                   [](const StoredRecord& r) { return (r[30] & 0x0F) == 1; });
  history->form().ControlAs<QComboBox>(hw::kGrade)->setCurrentIndex(1);  // GOOD
  Click(*history, hw::kSearch);
  EXPECT_EQ(Found(*history), QStringLiteral("%1件").arg(good));

  Type(*history, hw::kTo, QStringLiteral("2026-02-30"));
  Click(*history, hw::kSearch);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, Utf8("入力した日付に誤りがあります"));
  EXPECT_EQ(prompts.messages()[0].caption, Utf8("履歴"));
  EXPECT_EQ(Found(*history), QStringLiteral("%1件").arg(good)) << "the list stays as it was";
  Type(*history, hw::kTo, QString());
  Type(*history, hw::kSelection, QStringLiteral("128"));
  Click(*history, hw::kSearch);
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, Utf8("入力したSelNo.に誤りがあります"));
}

TEST_F(ArchiveWindowsTest, TheHistorysCsvIsByteForByteTheRecordTablesCsv) {
  const auto records = test::DemoRecords(40);
  Plug(records);
  MainWindow window(Context());
  window.show();
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kDownload), Qt::LeftButton);
  ASSERT_EQ(window.recordTableModel().RowCount(), 40);
  prompts.QueueSavePath(QString::fromStdString(folder.File("table.csv")));
  QTest::mouseClick(window.form().ControlAs<QPushButton>(mw::kCsvExport), Qt::LeftButton);

  auto history = OpenHistory();
  ASSERT_EQ(Found(*history), Utf8("40件"));
  prompts.QueueSavePath(QString::fromStdString(folder.File("history.csv")));
  Click(*history, hw::kCsvExport);

  const std::string table = FileBytes(folder.File("table.csv"));
  ASSERT_GT(table.size(), 40u * 60u);
  EXPECT_EQ(FileBytes(folder.File("history.csv")), table);
  EXPECT_EQ(prompts.unscripted(), 1) << "the count message only";
  EXPECT_EQ(prompts.saveDialogs().back().request.filter, Utf8("CSV(*.csv);;Excelブック(*.xlsx)"));

  // The same records as a workbook: a zip, and no message.
  const std::size_t messages = prompts.messages().size();
  prompts.QueueSavePath(QString::fromStdString(folder.File("history.xlsx")));
  Click(*history, hw::kCsvExport);
  EXPECT_EQ(FileBytes(folder.File("history.xlsx")).substr(0, 2), "PK");
  EXPECT_EQ(prompts.messages().size(), messages);

  // A search that finds nothing exports nothing, as an empty table does.
  Type(*history, hw::kUnit, QStringLiteral("200"));
  Click(*history, hw::kSearch);
  Click(*history, hw::kCsvExport);
  EXPECT_EQ(prompts.messages().back().text, Utf8("蓄積データがありません。"));
}

// "統計" opens the record statistics over what the search found, the same
// figures as the record table's rows of those records give.
TEST_F(ArchiveWindowsTest, TheStatisticsAreThoseOfTheRecordsTheSearchFound) {
  std::vector<StoredRecord> records = test::DemoRecords(20);                  // unit 3
  const auto others = MakeDemoRecords(7, {2026, 11, 1, 9, 0, 0, 0, 0}, DemoJudgeSettings(), 9, 4);  // unit 9
  records.insert(records.end(), others.begin(), others.end());
  ASSERT_TRUE(OpenStored()->AddDownload(records, {1, "pc"}).ok());
  auto history = OpenHistory();
  Type(*history, hw::kUnit, QStringLiteral("9"));
  Click(*history, hw::kSearch);
  ASSERT_EQ(Found(*history), Utf8("7件"));

  RecordStatistics expected;
  for (const StoredRecord& record : others) expected.Add(FiguresOfRow(FormatRecordRow(record)));
  std::vector<RecordGroup> shown;
  test::User user([&] {
    auto* dialog = test::ActiveModal<RecordStatisticsWindow>();
    if (dialog == nullptr) return false;
    shown = dialog->statistics().groups();
    dialog->accept();
    return true;
  });
  Click(*history, hw::kStatistics);
  ASSERT_TRUE(user.done());
  ASSERT_EQ(shown.size(), expected.groups().size());
  std::uint64_t counted = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const RecordGroup& want = expected.groups()[i];
    EXPECT_EQ(shown[i].selectionNumber, want.selectionNumber);
    EXPECT_EQ(shown[i].values.count(), want.values.count());
    EXPECT_DOUBLE_EQ(shown[i].values.mean(), want.values.mean());
    EXPECT_EQ(std::tie(shown[i].good, shown[i].high, shown[i].low), std::tie(want.good, want.high, want.low));
    counted += shown[i].values.count();
  }
  EXPECT_EQ(counted, 7u) << "each found record once, none of the others";
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(ArchiveWindowsTest, TheLocationIsChosenHereAndRememberedOnceItOpens) {
  auto history = OpenHistory();
  EXPECT_EQ(Found(*history), Utf8("0件"));
  auto* kind = history->form().ControlAs<QComboBox>(hw::kLocationKind);

  // A connection with a password is refused and not remembered.
  kind->setCurrentIndex(1);
  Type(*history, hw::kLocationText, QStringLiteral("postgresql://op:secret@line-server/plant"));
  Click(*history, hw::kConnect);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, Utf8(messages::kArchivePassword.text));
  EXPECT_EQ(store.Load(), ArchiveLocation::SqliteFile(folder.File("archive.sqlite")));

  // A newer program's archive is refused, left as it is and not remembered.
  const std::string newer = folder.File("newer.sqlite");
  { ASSERT_TRUE(OpenArchive(ArchiveLocation::SqliteFile(newer)).ok()); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE archive_version SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  kind->setCurrentIndex(0);
  Type(*history, hw::kLocationText, QString::fromStdString(newer));
  Click(*history, hw::kConnect);
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, Utf8("この履歴は新しいバージョンのDazozedaで作成されたため使用できません"));
  EXPECT_EQ(store.Load(), ArchiveLocation::SqliteFile(folder.File("archive.sqlite")));

  // Another file, chosen in the save dialog.
  const QString other = QString::fromStdString(folder.File("other.sqlite"));
  prompts.QueueSavePath(other);
  Click(*history, hw::kBrowse);
  EXPECT_EQ(history->form().ControlAs<QLineEdit>(hw::kLocationText)->text(), other);
  Click(*history, hw::kConnect);
  EXPECT_EQ(store.Load(), ArchiveLocation::SqliteFile(other.toStdString()));
  EXPECT_EQ(prompts.messages().size(), 2u);

  // Off.
  kind->setCurrentIndex(2);
  Click(*history, hw::kConnect);
  EXPECT_EQ(store.Load(), ArchiveLocation::Off());
  EXPECT_EQ(Found(*history), Utf8("0件"));
}

TEST_F(ArchiveWindowsTest, TheListTakesTheRoomTheWindowGains) {
  auto history = OpenHistory();
  QWidget* list = history->recordList();
  QWidget* close = history->form().ControlById(hw::kClose);
  QWidget* search = history->form().ControlById(hw::kSearch);
  const QRect listBefore = list->geometry();
  const QRect closeBefore = close->geometry();
  const QRect searchBefore = search->geometry();
  history->resize(history->size() + QSize(200, 120));
  QApplication::processEvents();
  EXPECT_EQ(list->geometry().size(), listBefore.size() + QSize(200, 120));
  EXPECT_EQ(close->geometry().topLeft(), closeBefore.topLeft() + QPoint(200, 120));
  EXPECT_EQ(search->geometry(), searchBefore) << "the search row stays where it is";
  history->resize(QSize(100, 100));
  QApplication::processEvents();
  EXPECT_GE(history->width(), history->minimumWidth());
  EXPECT_EQ(list->geometry(), listBefore) << "never smaller than its template";
}

}  // namespace
}  // namespace dz
