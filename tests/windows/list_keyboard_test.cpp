// The windows' lists and the keyboard: Tab and Shift+Tab move from a list
// to the controls around it in the template's order, so that the buttons
// can be reached without a mouse; the arrow keys move within the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>

#include "archive/archive.h"
#include "archive/archive_location.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "support/temp_folder.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"
#include "windows/history_window.h"
#include "windows/live_monitor.h"
#include "windows/main_window.h"

namespace dz {
namespace {

class ListKeyboard : public ::testing::Test {
 protected:
  ui::WindowContext Context() { return {host, prompts, nullptr, &store}; }

  // Tab from the list reaches the next tab stop after it, Shift+Tab comes
  // back; with the list's tab navigation on, both would stay in the list.
  static void ExpectTabLeavesAndReturns(QWidget& window, QTableView& list, const char* name) {
    SCOPED_TRACE(name);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    QWidget* next = list.nextInFocusChain();
    while (next != &list && !(next->focusPolicy() & Qt::TabFocus && next->isVisible() && next->isEnabled())) {
      next = next->nextInFocusChain();
    }
    ASSERT_NE(next, &list) << "no other tab stop";
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << "Tab stayed in the list or skipped a control";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), &list) << "Shift+Tab did not come back to the list";
  }

  static void AddLiveRows(LiveMonitor& monitor) {
    for (const char* tension : {"1.00", "2.00", "3.00"}) {
      Bytes bytes(16, ' ');
      std::copy_n(tension, 4, bytes.begin());
      monitor.OnLivePacket(LivePacket(bytes));
    }
    monitor.listModel().ShowPendingRows();
  }

  test::TempFolder folder;
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  MemoryArchiveLocationStore store{ArchiveLocation::SqliteFile((folder.path() / "archive.sqlite").string())};
};

// Each list holds rows and a current cell: an empty list lets Tab go
// whatever its setting.
TEST_F(ListKeyboard, TabMovesFromEachListToTheNextControlAndShiftTabBack) {
  const std::vector<StoredRecord> records = MakeDemoRecords(3, {2026, 1, 2, 3, 4, 5, 6, 0}, DemoJudgeSettings(), 1, 7);
  {
    MainWindow main(Context());
    for (int row = 0; row < 3; ++row) main.recordTableModel().AppendRow({"1", "2", "3"});
    main.recordTable()->setCurrentIndex(main.recordTable()->model()->index(1, 1));
    ExpectTabLeavesAndReturns(main, *main.recordTable(), "record table");
  }
  {
    LiveMonitor monitor(Context());
    AddLiveRows(monitor);
    monitor.liveList()->setCurrentIndex(monitor.liveList()->model()->index(1, 1));
    ExpectTabLeavesAndReturns(monitor, *monitor.liveList(), "live list");
  }
  {
    auto archive = OpenArchive(store.Load());
    ASSERT_TRUE(archive.ok());
    ASSERT_TRUE(archive.value()->AddDownload(records, {1, "pc"}).ok());
  }
  {
    HistoryWindow history(Context());
    history.show();
    ASSERT_TRUE(test::WaitUntil([&] { return history.ready(); }));
    ASSERT_GT(history.recordList()->model()->rowCount(), 1);
    history.recordList()->setCurrentIndex(history.recordList()->model()->index(1, 1));
    ExpectTabLeavesAndReturns(history, *history.recordList(), "history list");
  }
}

TEST_F(ListKeyboard, ArrowKeysStillMoveWithinTheLiveList) {
  LiveMonitor monitor(Context());
  AddLiveRows(monitor);
  monitor.show();
  QApplication::setActiveWindow(&monitor);
  QTableView& list = *monitor.liveList();
  list.setFocus();
  list.setCurrentIndex(list.model()->index(0, 0));
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentIndex().row(), 1);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentIndex().row(), 2);
}

}  // namespace
}  // namespace dz
