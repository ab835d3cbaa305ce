// The main window driven as a user drives it: real widgets, offscreen, the
// in-process virtual terminal, and scripted prompts in place of the boxes.
#include "windows/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "records/record_columns.h"
#include "res/copyright.h"
#include "res/dialog_102_main_window.h"
#include "res/menu_129_main_menu.h"
#include "sim/sim_usb_host.h"
#include "support/settings_file.h"
#include "text/language.h"
#include "ui/window_language.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"
#include "windows/version_box.h"
#include "windows/progress_window.h"

namespace dz {
namespace {

namespace mw = res::main_window;
namespace mm = res::main_menu;
using ui::RecordedMessage;

// Clicks, keys and menu commands go to a real main window, and the tests then read its widgets,
// its table model and the message boxes recorded by the scripted prompts. A click on the download
// button returns once the whole exchange is over, so what holds while a box is up has to be
// captured in the onMessage hook, set before the click. Faults and record sets are put on the
// virtual terminal before the download that should meet them. The first fixture gives the window
// no settings store, while the second opens windows one after another on a single settings file to
// imitate restarts.
QString Utf8(std::string_view text) { return ui::FromUtf8(text); }

class MainWindowTest : public ::testing::Test {
 protected:
  // The window is shown without exec(), so a test keeps control and can send events itself. No
  // settings store goes into the context, so sizes and language start from the defaults whatever
  // another test did.
  MainWindowTest() {
    host.SetEventLogging(false);
    window = std::make_unique<MainWindow>(ui::WindowContext{host, prompts});
    window->show();
  }

  // The records are set before the terminal joins the host, so the window cannot find it half
  // prepared. The shared pointer lets a test change records, add faults or read the frame log
  // after the terminal is plugged in.
  std::shared_ptr<VirtualTerminal> Plug(std::size_t records) {
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(test::DemoRecords(records));
    host.AddDevice(terminal);
    return terminal;
  }

  QPushButton* Button(int id) const { return window->form().ControlAs<QPushButton>(id); }
  // Reads the model directly, without the view. The ten-record test compares one cell through the
  // Qt index as well, which ties the two paths together.
  const ui::TextTableModel& Table() const { return window->recordTableModel(); }

  // Clicks "データ取得"; returns once the download, its count message and
  // the table fill are over.
  void Download() { QTest::mouseClick(Button(mw::kDownload), Qt::LeftButton); }

  // Row and column count from 0, while the number shown in column 0 starts at 1. The text is
  // copied into a string, so a value taken before a download can still be compared after the rows
  // are replaced.
  std::string Cell(int row, int column) const { return std::string(Table().Cell(row, column)); }

  // The host and the prompts are declared before the window because members are destroyed in
  // reverse order: the window goes first, while what it was given still exists.
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  std::unique_ptr<MainWindow> window;
};

// The status line follows the terminal as it is plugged in and out, and
// asks it nothing.
TEST_F(MainWindowTest, TheStatusLineSaysWhetherTheTerminalIsThere) {
  using namespace std::chrono_literals;
  auto* status = window->form().ControlAs<QLabel>(mw::kTerminalStatus);
  const QString present = Utf8("端末: 接続"), absent = Utf8("端末: 未接続");
  EXPECT_EQ(status->text(), absent);
  EXPECT_TRUE(test::WaitUntil([&] { return status->text() == absent; }, 5s));
  auto terminal = std::make_shared<VirtualTerminal>();
  // The three waits below follow these steps in order: in at 0, out at 600, in again at 1200. This
  // test leaves the host on its ordinary clock, so the label has to keep up in real time.
  terminal->SetPlugSteps({{0, true}, {600, false}, {1200, true}});
  host.AddDevice(terminal);
  EXPECT_TRUE(test::WaitUntil([&] { return status->text() == present; }, 5s));
  EXPECT_TRUE(test::WaitUntil([&] { return status->text() == absent; }, 5s));
  EXPECT_TRUE(test::WaitUntil([&] { return status->text() == present; }, 5s));
  EXPECT_TRUE(terminal->FrameLog().empty()) << "no command was sent";
  // It sits in free space: no other control of the template overlaps it.
  const QRect line = status->geometry();
  // A widget's geometry is relative to its parent, so the rectangles can be compared between
  // siblings alone. Children deeper down would be measured in another coordinate system, and
  // hidden controls may share the space.
  for (QWidget* control : status->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control == status || !control->isVisible()) continue;
    EXPECT_FALSE(control->geometry().intersects(line)) << control->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, OpensWithItsCaptionMenuButtonsAndAnEmptyTableOfThirteenColumns) {
  EXPECT_EQ(window->windowTitle(), Utf8("Nerio アプリケーション"));
  EXPECT_EQ(Button(mw::kDownload)->text(), Utf8("データ取得"));
  EXPECT_EQ(Button(mw::kCsvExport)->text(), Utf8("CSV出力"));
  EXPECT_EQ(Button(mw::kKavo)->text(), Utf8("KAVO"));
  for (int id : {mw::kDownload, mw::kCsvExport, mw::kKavo}) {
    // With no default button, Enter in the window has nothing to press. EnterAndEscapeDoNothing
    // depends on this.
    EXPECT_FALSE(Button(id)->isDefault()) << id;
  }

  QStringList menus;
  // The ampersand marks the access key and is part of the action's text, so these comparisons
  // cover the keys as well as the words.
  for (QAction* menu : window->form().menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{Utf8("ファイル(&F)"), Utf8("ツール(&T)"), Utf8("ヘルプ(&H)")}));
  EXPECT_EQ(window->form().MenuCommand(mm::kSaveData)->text(), Utf8("データ保存(&S)"));
  EXPECT_EQ(window->form().MenuCommand(mm::kExit)->text(), Utf8("終了(&X)"));
  EXPECT_EQ(window->form().MenuCommand(mm::kOptions)->text(), Utf8("オプション(&O)"));
  EXPECT_EQ(window->form().MenuCommand(mm::kVersion)->text(), Utf8("バージョン(&V)"));

  QTableView* table = window->recordTable();
  ASSERT_EQ(table->model()->columnCount(), 13);
  for (int i = 0; i < 13; ++i) {
    // Title, width and order are all taken from RecordColumns, so a change there is followed here
    // without an edit. Only the number of columns, 13, is fixed by hand.
    const ColumnSpec& column = RecordColumns[static_cast<std::size_t>(i)];
    EXPECT_EQ(table->model()->headerData(i, Qt::Horizontal).toString(), Utf8(column.title)) << i;
    EXPECT_EQ(table->horizontalHeader()->sectionSize(i), column.width) << i;
    // The visual index equals the logical one as long as no column has been moved.
    EXPECT_EQ(table->horizontalHeader()->visualIndex(i), i);
  }
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_TRUE(table->showGrid());
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Asking the window, not the application, gives the child that will have the focus once the
  // window is active, so the check does not need an active window.
  EXPECT_EQ(window->focusWidget(), Button(mw::kDownload)) << "the first tab stop";
}

TEST_F(MainWindowTest, ADownloadOfTenRecordsShowsTheCountThenFillsTheTable) {
  host.UseVirtualClock();
  auto terminal = Plug(10);
  const std::vector<StoredRecord> old = test::DemoRecords(3, 99);
  // Three rows from another record set are put in first. They show that the table is untouched
  // while the box is up, and that the download replaces rows where appending would give 13.
  window->FillRecordTable(old, 3);
  const std::string oldFirstRow = Cell(0, 6);

  // No row count can be -1, so the check below fails if the hook did not run.
  int rowsBehindTheBox = -1;
  std::string firstRowBehindTheBox;
  // The hook runs while the box counts as open. It stores what it sees, and the expectations come
  // after the download.
  prompts.onMessage = [&](const RecordedMessage&) {
    rowsBehindTheBox = Table().RowCount();
    firstRowBehindTheBox = Cell(0, 6);
  };
  Download();

  // The assertion stops the test before an element that may not exist is read.
  ASSERT_EQ(prompts.messages().size(), 1u);
  const RecordedMessage& box = prompts.messages()[0];
  EXPECT_EQ(box.text, Utf8("10件取得しました。"));
  EXPECT_EQ(box.caption, Utf8("USB通信"));
  EXPECT_EQ(box.icon, MessageIcon::None);
  EXPECT_EQ(box.buttons, ui::PromptButtons::Ok);
  EXPECT_EQ(box.owner, window.get());
  EXPECT_EQ(rowsBehindTheBox, 3) << "the table is filled only after the box is closed";
  EXPECT_EQ(firstRowBehindTheBox, oldFirstRow);

  ASSERT_EQ(Table().RowCount(), 10);
  const auto records = terminal->Records();
  for (int row = 0; row < 10; ++row) {
    // Column 0 is checked twice, here against row + 1 and in the inner loop against the formatted
    // record. Both agree only if the records number themselves from 1 in the order they were read.
    EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
    const RecordRow texts = FormatRecordRow(records[static_cast<std::size_t>(row)]);
    for (int column = 0; column < 13; ++column) {
      EXPECT_EQ(Cell(row, column), texts[static_cast<std::size_t>(column)]) << row << "," << column;
    }
  }
  // The last row is read once through the view's model, as the table itself would read it: index
  // 9, 6 must give the same text as the direct call.
  EXPECT_EQ(window->recordTable()->model()->index(9, 6).data().toString().toStdString(), Cell(9, 6));
}

TEST_F(MainWindowTest, ASecondDownloadReplacesTheRows) {
  host.UseVirtualClock();
  auto terminal = Plug(10);
  Download();
  ASSERT_EQ(Table().RowCount(), 10);
  // The second set is smaller, 4 after 10, so rows left over from the first download would show in
  // the row count.
  terminal->SetRecords(test::DemoRecords(4, 5));
  Download();
  ASSERT_EQ(prompts.messages().size(), 2u);
  // The recorded messages add up over the whole test, so index 1 is the box of the second
  // download.
  EXPECT_EQ(prompts.messages()[1].text, Utf8("4件取得しました。"));
  ASSERT_EQ(Table().RowCount(), 4);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
  EXPECT_EQ(Cell(0, 6), FormatRecordRow(terminal->Records()[0])[6]);
}

// A download that reads nothing: the worker's own message over the progress
// window (if any), then the count of 0 over the main window. A failure
// leaves the rows the table held; a terminal with no records empties it.
struct NothingReadCase {
  // Also used as the suffix of the test's name, so it has to be unique in the array and made of
  // letters, digits or underscores.
  const char* name;
  // Runs after the switch to the virtual clock and before the download. It decides whether a
  // terminal is there at all and which fault it carries.
  std::function<void(SimUsbHost&)> setUp;
  // Empty means that no failure is expected: one box in place of two, and a table that ends up
  // empty instead of keeping its rows.
  std::optional<Message> workerMessage;
  // GoogleTest finds this by argument lookup and prints the name. Without it a failed case would
  // be shown as raw bytes.
  friend void PrintTo(const NothingReadCase& c, std::ostream* os) { *os << c.name; }
};

class NothingRead : public MainWindowTest, public ::testing::WithParamInterface<NothingReadCase> {};

TEST_P(NothingRead, ReportsZeroAndKeepsTheTableUnlessTheTerminalHasNoRecords) {
  host.UseVirtualClock();
  GetParam().setUp(host);
  const std::vector<StoredRecord> old = test::DemoRecords(6);
  window->FillRecordTable(old, 6);
  // Starts as true so that the final check fails if the count box did not appear.
  bool progressWindowOpenAtTheCount = true;
  prompts.onMessage = [&](const RecordedMessage& box) {
    // The failure box comes while the progress window is still up, so only the box owned by the
    // main window is looked at. A progress window that is gone and one that is merely hidden both
    // count as closed.
    if (box.owner == window.get()) {
      auto* progress = window->findChild<ProgressWindow*>();
      progressWindowOpenAtTheCount = progress != nullptr && progress->isVisible();
    }
  };
  Download();

  const auto& boxes = prompts.messages();
  // The size is asserted before boxes[0] and back() are used. With a failure the worker's box
  // comes first and the count last; without one, the single box is both first and last.
  ASSERT_EQ(boxes.size(), GetParam().workerMessage ? 2u : 1u);
  if (GetParam().workerMessage) {
    const RecordedMessage& failure = boxes[0];
    EXPECT_EQ(failure.text, Utf8(GetParam().workerMessage->text));
    EXPECT_EQ(failure.caption, Utf8("USB通信"));
    EXPECT_EQ(failure.icon, MessageIcon::Error);
    EXPECT_EQ(failure.buttons, ui::PromptButtons::Ok);
    // The owner is compared by the class name recorded with the box, because the progress window
    // may no longer exist when the download has returned.
    EXPECT_EQ(failure.ownerClass, QStringLiteral("dz::ProgressWindow")) << "over the progress window";
    EXPECT_TRUE(failure.ownerVisible);
  }
  const RecordedMessage& count = boxes.back();
  EXPECT_EQ(count.text, Utf8("0件取得しました。"));
  EXPECT_EQ(count.caption, Utf8("USB通信"));
  EXPECT_EQ(count.owner, window.get());
  EXPECT_FALSE(progressWindowOpenAtTheCount);
  if (GetParam().workerMessage) {
    ASSERT_EQ(Table().RowCount(), 6) << "a failure keeps the rows";
    // Row 5 is the last of the six, so the whole old table is still in place and not just its
    // start.
    EXPECT_EQ(Cell(5, 6), FormatRecordRow(old[5])[6]);
  } else {
    EXPECT_EQ(Table().RowCount(), 0);
  }
}

// The four ways to end with nothing read. With no terminal the connection fails; in the next two
// the first count query gets no reply, or the first record comes back with a bad check byte. The
// second number of a fault says which occurrence of the command it hits. The last case has an
// empty terminal: its refusal of the first read is the normal end of the data, so no worker
// message is expected.
const NothingReadCase kNothingReadCases[] = {
    {"NoTerminal", [](SimUsbHost&) {}, messages::kConnectFailed},
    {"FailedCount",
     [](SimUsbHost& host) {
       auto terminal = std::make_shared<VirtualTerminal>();
       terminal->SetRecords(test::DemoRecords(10));
       terminal->AddFault({CommandCode::GetRecordCount, 1, FaultReply::None});
       host.AddDevice(terminal);
     },
     messages::kCommandFailed},
    {"FirstReadGarbled",
     [](SimUsbHost& host) {
       auto terminal = std::make_shared<VirtualTerminal>();
       terminal->SetRecords(test::DemoRecords(10));
       terminal->AddFault({CommandCode::ReadRecord, 1, FaultReply::BadCheck});
       host.AddDevice(terminal);
     },
     messages::kCommandFailed},
    {"CountZeroAndTheFirstReadRefused",
     [](SimUsbHost& host) { host.AddDevice(std::make_shared<VirtualTerminal>()); }, std::nullopt},
};

// The lambda turns each case into a test name. The outer param is GoogleTest's description of the
// case and the inner one the case itself.
INSTANTIATE_TEST_SUITE_P(MainWindow, NothingRead, ::testing::ValuesIn(kNothingReadCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainWindowTest, ACountOfZeroWithARefusedFirstReadSendsNoProgress) {
  host.UseVirtualClock();
  host.AddDevice(std::make_shared<VirtualTerminal>());
  int minimum = -1, maximum = -1, value = -1;
  prompts.onMessage = [&](const RecordedMessage&) {
    // When the count box is shown the progress window is already closed, but it is still a child
    // of the main window, so the bar can be read with the last values it was given.
    auto* bar = window->findChild<ProgressWindow*>()->findChild<QProgressBar*>(QStringLiteral("1020"));
    minimum = bar->minimum();
    maximum = bar->maximum();
    value = bar->value();
  };
  Download();
  EXPECT_EQ(minimum, 0);
  // The range 0 to 499 covers the 500 records that one download may take. A count of 0 does not
  // replace it, as a range ending at -1 would make no sense.
  EXPECT_EQ(maximum, 499) << "the first range stands";
  EXPECT_EQ(value, 0);
}

TEST_F(MainWindowTest, ATerminalWithMoreThan500RecordsGivesThe500FirstAndSaysSo) {
  host.UseVirtualClock();
  Plug(600);
  int rowsBehindTheNotice = -1;
  // Each box overwrites the value, so what remains is the row count behind the second box, the
  // notice.
  prompts.onMessage = [&](const RecordedMessage&) { rowsBehindTheNotice = Table().RowCount(); };
  Download();
  const auto& boxes = prompts.messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Utf8("500件取得しました。"));
  const RecordedMessage& notice = boxes[1];
  // The notice names both numbers: the 600 the terminal reported and the 500 that were taken. The
  // line break is CR LF, and the comparison is exact.
  EXPECT_EQ(notice.text, Utf8("端末の蓄積データは600件です。\r\n先頭の500件を取得しました。"));
  EXPECT_EQ(notice.caption, Utf8("USB通信"));
  EXPECT_EQ(notice.icon, MessageIcon::Information);
  EXPECT_EQ(notice.buttons, ui::PromptButtons::Ok);
  EXPECT_EQ(notice.owner, window.get());
  EXPECT_EQ(rowsBehindTheNotice, 0) << "the table is filled after both boxes";
  ASSERT_EQ(Table().RowCount(), 500);
  // Rows count from 0, so row 499 shows number 500 and is the last one.
  EXPECT_EQ(Cell(499, 0), "500");
}

// The edge of the limit: 500 records are all taken, so the notice must wait for a count above 500,
// and one box is all that appears.
TEST_F(MainWindowTest, Exactly500RecordsGiveNoNotice) {
  host.UseVirtualClock();
  Plug(500);
  Download();
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, Utf8("500件取得しました。"));
  EXPECT_EQ(Table().RowCount(), 500);
}

// A read that fails during the download: C2 over the progress window, then
// the count of the records read before it, which the table shows.
struct FailedReadCase {
  const char* name;
  std::size_t records;
  // Applied after the terminal is plugged in and before the click, so the window's first command
  // already meets it.
  std::function<void(VirtualTerminal&)> fault;
  // The number of records read in full before the failure. It is expected in the count box and as
  // the row count of the table.
  int kept;
  friend void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }
};

class FailedRead : public MainWindowTest, public ::testing::WithParamInterface<FailedReadCase> {};

// The counterpart of NothingRead. There a failure before the first record leaves the old rows
// alone; here at least one record arrived, so the new rows replace the old ones even though the
// download failed.
TEST_P(FailedRead, ShowsC2ThenTheCountOfTheRecordsReadWhichTheTableShows) {
  host.UseVirtualClock();
  const FailedReadCase& c = GetParam();
  auto terminal = Plug(c.records);
  c.fault(*terminal);
  // Three old rows again. The case that keeps 2 records would show a third row if the old ones
  // were not cleared.
  window->FillRecordTable(test::DemoRecords(3, 99), 3);
  Download();

  const auto& boxes = prompts.messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Utf8("デバイスとの通信に失敗しました"));
  EXPECT_EQ(boxes[0].caption, Utf8("USB通信"));
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(boxes[0].ownerClass, QStringLiteral("dz::ProgressWindow")) << "over the progress window";
  EXPECT_TRUE(boxes[0].ownerVisible);
  EXPECT_EQ(boxes[1].text, Utf8(std::to_string(c.kept) + "件取得しました。"));
  EXPECT_EQ(boxes[1].owner, window.get());

  ASSERT_EQ(Table().RowCount(), c.kept);
  const auto records = terminal->Records();
  for (int row = 0; row < c.kept; ++row) {
    EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
    // Column 6 is compared with the terminal's own record, so the rows must be the first ones in
    // order and not just the right number of them.
    EXPECT_EQ(Cell(row, 6), FormatRecordRow(records[static_cast<std::size_t>(row)])[6]) << row;
  }
}

// A fault at read 5 leaves 4 records, and one at read 3 leaves 2. The unplug number counts every
// frame, the count query included: 37 frames are 1 query and 36 reads, so 36 records stay. In the
// last case the terminal holds 10 but reports 12. The read of index 10 is refused before the
// reported count is reached, so this refusal is a failure, unlike that of an empty terminal.
const FailedReadCase kFailedReads[] = {
    {"AGarbledReplyAtRecord5Of12", 12,
     [](VirtualTerminal& t) { t.AddFault({CommandCode::ReadRecord, 5, FaultReply::BadCheck}); }, 4},
    {"AReplyOfTheWrongLengthAtRecord3", 12,
     [](VirtualTerminal& t) { t.AddFault({CommandCode::ReadRecord, 3, FaultReply::Short}); }, 2},
    {"UnpluggedAtRecord37Of120", 120, [](VirtualTerminal& t) { t.SetUnplugAfter(37); }, 36},
    {"ARefusalBelowTheReportedCount", 10, [](VirtualTerminal& t) { t.SetReportedCount(12); }, 10},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, FailedRead, ::testing::ValuesIn(kFailedReads),
                         [](const auto& param) { return std::string(param.param.name); });

// The read in progress is completed and its record kept, and no further read is sent. The click
// comes while index 4 is being read, so indexes 0 to 4 stay, which is 5 records.
TEST_F(MainWindowTest, CancellingWhileIndex4IsReadKeepsFiveRecords) {
  auto terminal = Plug(20);
  terminal->SetLatencyMs(150);  // real time: the click lands during a read
  int clicks = 0;
  // The download click blocks until everything is over, so the press has to come from a callback
  // that runs meanwhile. It returns false while its moment has not come and true once it has
  // acted.
  test::User user([&] {
    auto* progress = test::ActiveModal<ProgressWindow>();
    if (progress == nullptr || terminal->FramesHandled() < 6) return false;  // count + index 0..4
    // The controls carry their template number as object name, so the button is found by "1".
    auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("1"));
    EXPECT_EQ(cancel->text(), Utf8("中止"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);  // a second press changes nothing more
    clicks = 2;
    return true;
  });
  Download();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(prompts.messages().back().text, Utf8("5件取得しました。"));
  EXPECT_EQ(Table().RowCount(), 5);
  // One count query and five reads. A seventh frame would mean that the download went on after the
  // button was pressed.
  EXPECT_EQ(terminal->FramesHandled(), 6u);
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothing) {
  host.UseVirtualClock();
  // Three records wait in the terminal, so a download started by mistake would leave both a
  // message and rows behind.
  Plug(3);
  for (QWidget* target : {static_cast<QWidget*>(Button(mw::kDownload)),
                          static_cast<QWidget*>(window->recordTable())}) {
    target->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(target, key);
      EXPECT_TRUE(window->isVisible()) << key;
    }
  }
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(prompts.messages().empty()) << "Enter pressed no button";
  EXPECT_EQ(Table().RowCount(), 0);

  // The space bar proves that keys reach the button. Without this step the checks above would also
  // hold for a window that received no keys at all.
  QTest::keyClick(Button(mw::kDownload), Qt::Key_Space);  // the space bar still presses it
  EXPECT_EQ(Table().RowCount(), 3);
}

TEST_F(MainWindowTest, ExitAndTheCloseBoxEndTheModalRun) {
  // The fixture has already shown the window as non-modal. Qt applies modality when a window is
  // shown, so it has to be hidden before exec() shows it again.
  window->hide();
  // exec() blocks, so the command is queued first. A timer of 0 fires as soon as the event loop
  // inside exec() runs.
  QTimer::singleShot(0, window->form().MenuCommand(mm::kExit), &QAction::trigger);
  EXPECT_EQ(window->exec(), QDialog::Accepted);
  QTimer::singleShot(0, window.get(), &QWidget::close);
  // The menu command ends the run as accepted and the close box as rejected, so a caller can tell
  // the two apart. The first run left the window hidden, ready for the second.
  EXPECT_EQ(window->exec(), QDialog::Rejected);
}

TEST_F(MainWindowTest, VersionOpensTheVersionBox) {
  QString shown;
  test::User user([&] {
    auto* about = test::ActiveModal<VersionBox>();
    if (about == nullptr) return false;
    // The text is copied before accept(), because the box may be destroyed as soon as its modal
    // run ends.
    shown = about->findChild<QLabel*>(QStringLiteral("1013"))->text();
    about->accept();
    return true;
  });
  window->form().MenuCommand(mm::kVersion)->trigger();
  // trigger() returns when the box is closed. This check separates a box that did not open from
  // one with the wrong text.
  EXPECT_TRUE(user.done());
  EXPECT_EQ(shown, QStringLiteral("Version 1.0.0.6"));
}

// Finds the label by its text, at any depth below the window. The first match is returned, or null
// if there is none, so the caller has to check before using it.
QLabel* CopyrightLine(const MainWindow& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text() == Utf8(res::kCopyrightLine)) return label;
  }
  return nullptr;
}

TEST_F(MainWindowTest, MadeLargerTheTableTakesTheRoomTheButtonsStayTopLeftTheCopyrightBottomRight) {
  const ui::DialogForm& form = window->form();
  // The size is given in dialog units, which depend on the font. MapDialogRect turns them into
  // pixels, so no pixel size is written here.
  const QSize templateArea = form.MapDialogRect(0, 0, 470, 305).size();
  EXPECT_EQ(form.client()->size(), templateArea) << "it opens at the template's size";
  const QSize opened = window->size();
  EXPECT_EQ(window->minimumSize(), opened) << "and can be made no smaller";
  QLabel* copyright = CopyrightLine(*window);
  ASSERT_NE(copyright, nullptr);
  QTableView* table = window->recordTable();
  const QRect tableAt = table->geometry();
  const QRect copyrightAt = copyright->geometry();
  // At the opening size the header is longer than the visible area, so the last columns are
  // reached by scrolling. The check after the resize is the opposite of this one.
  EXPECT_GT(table->horizontalHeader()->length(), table->viewport()->width())
      << "the thirteen columns need more than the template's width";

  window->resize(opened + QSize(300, 300));
  // Delivers the pending resize and layout events. Without it the geometries below could still be
  // the old ones.
  QApplication::processEvents();
  EXPECT_EQ(table->geometry(), tableAt.adjusted(0, 0, 300, 300));
  EXPECT_EQ(copyright->geometry(), copyrightAt.translated(300, 300));
  for (const auto& [id, x] : {std::pair{mw::kDownload, 7}, std::pair{mw::kCsvExport, 96},
                              std::pair{mw::kKavo, 192}}) {
    // The buttons are compared with their template rectangles, not with positions taken earlier,
    // so they must be right in themselves and not merely unmoved.
    EXPECT_EQ(Button(id)->geometry(), form.MapDialogRect(x, 7, 83, 23)) << id;
  }
  EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width())
      << "every column in sight, the judgement ones too";

  // Below the minimum size, so the request is cut back to the opening size. The table must then
  // return exactly to its first rectangle, with nothing left over from growing and shrinking.
  window->resize(opened - QSize(100, 100));
  QApplication::processEvents();
  EXPECT_EQ(window->size(), opened);
  EXPECT_EQ(table->geometry(), tableAt);
}

// The main window closed and opened again on the same settings file, as the
// program is ended and started again.
class MainWindowSizesTest : public ::testing::Test {
 protected:
  // The store is passed by address, so it has to outlive the window. Callers declare the store
  // first, which destroys the window before it.
  std::unique_ptr<MainWindow> Open(QSettings& store) {
    auto opened = std::make_unique<MainWindow>(ui::WindowContext{host, prompts, &store});
    opened->show();
    QApplication::processEvents();
    return opened;
  }
  // Widths in the logical order of the columns, the same order as in TemplateWidths, so the two
  // lists can be compared directly.
  static std::vector<int> Widths(const MainWindow& window) {
    std::vector<int> widths;
    const QHeaderView* header = window.recordTable()->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
    return widths;
  }
  static std::vector<int> TemplateWidths() {
    std::vector<int> widths;
    for (const ColumnSpec& column : RecordColumns) widths.push_back(column.width);
    return widths;
  }

  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  test::SettingsFile file;
};

TEST_F(MainWindowSizesTest, SizePlaceAndColumnWidthsComeBackAfterARestart) {
  QRect left;
  std::vector<int> widths;
  {
    auto store = file.Open();
    auto first = Open(*store);
    // Larger than the opening size by 60 and 40, so the minimum size does not interfere, and away
    // from the place where the window opened.
    left = QRect(QPoint(12, 8), first->size() + QSize(60, 40));
    first->setGeometry(left);
    QHeaderView* header = first->recordTable()->horizontalHeader();
    // Two columns are changed, one widened or narrowed near the end and one at the very start, so
    // a list restored with a shift would not match.
    header->resizeSection(11, 90);  // as the person drags a title's edge
    header->resizeSection(0, 30);
    widths = Widths(*first);
    // Leaving the block destroys the window and then the store, whose destructor writes pending
    // changes to the file. The second part therefore reads what really reached the file.
    first->form().MenuCommand(mm::kExit)->trigger();
    EXPECT_FALSE(first->isVisible());
  }
  auto store = file.Open();
  auto second = Open(*store);
  EXPECT_EQ(second->geometry(), left);
  EXPECT_EQ(second->form().client()->size(), second->form().MapDialogRect(0, 0, 470, 305).size() +
                                                 QSize(60, 40));
  EXPECT_EQ(Widths(*second), widths);
  // The list is compared as a whole, so any new setting the main window starts to keep has to be
  // added here.
  EXPECT_EQ(store->allKeys(), (QStringList{"dialog-102/columns-1001", "dialog-102/geometry"}))
      << "nothing else is kept";
}

// "表示言語": the chosen item is checked and kept; a change is said in the
// language chosen and takes effect at the next start.
TEST_F(MainWindowSizesTest, TheLanguageChosenIsKeptAndSaidInThatLanguage) {
  {
    auto store = file.Open();
    auto window = Open(*store);
    EXPECT_TRUE(window->form().MenuCommand(mm::kJapanese)->isChecked());
    EXPECT_FALSE(window->form().MenuCommand(mm::kEnglish)->isChecked());
    // Japanese is in use because it is the default, not because it was stored. The two have to
    // stay distinct until someone chooses.
    EXPECT_EQ(ui::RememberedLanguage(store.get()), std::nullopt);
    window->form().MenuCommand(mm::kJapanese)->trigger();  // the language it has: nothing to say
    EXPECT_TRUE(prompts.messages().empty());
    window->form().MenuCommand(mm::kEnglish)->trigger();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("The language changes the next time Dazozeda starts."));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Language"));
    // The check mark moves at once to show the choice, although the menu texts stay Japanese until
    // the window is built again.
    EXPECT_TRUE(window->form().MenuCommand(mm::kEnglish)->isChecked());
    EXPECT_FALSE(window->form().MenuCommand(mm::kJapanese)->isChecked());
    EXPECT_EQ(window->form().MenuCommand(mm::kOptions)->text(), Utf8("オプション(&O)")) << "not before a restart";
  }
  auto store = file.Open();
  EXPECT_EQ(ui::RememberedLanguage(store.get()), Language::English);
  // The next start builds the windows in English.
  SetCurrentLanguage(Language::English);
  // The texts are taken while the window is built, so the language is needed for this one line. It
  // is set back right after, and the window still shows English below.
  auto window = Open(*store);
  SetCurrentLanguage(Language::Japanese);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Nerio Application"));
  EXPECT_EQ(window->form().MenuCommand(mm::kOptions)->text(), QStringLiteral("&Options"));
  EXPECT_EQ(window->form().ControlAs<QPushButton>(mw::kDownload)->text(), QStringLiteral("Download"));
  EXPECT_TRUE(window->form().MenuCommand(mm::kEnglish)->isChecked());
  window->form().MenuCommand(mm::kJapanese)->trigger();
  // The prompts belong to the fixture and serve both windows, so this is the second message. It
  // appears although the current language is already Japanese again, so the change is not judged
  // by that alone.
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, Utf8("表示言語は次回の起動時に切り替わります。"));
  EXPECT_EQ(ui::RememberedLanguage(store.get()), Language::Japanese);
}

TEST_F(MainWindowSizesTest, ASettingsFileWithGarbageGivesTheDefaults) {
  QSize opened;
  {
    // A window without a store shows the default opening size. It is measured, not written down,
    // because it depends on the font.
    SimUsbHost otherHost;
    MainWindow plain({otherHost, prompts});
    plain.show();
    opened = plain.size();
  }
  using namespace std::string_view_literals;
  // The literal is split after \x7f because the E would otherwise be read as another hexadecimal
  // digit. The sv suffix keeps the full length, since a plain C string would end at the zero byte.
  // The geometry value is not a saved geometry, and the width list has three entries for thirteen
  // columns, one of them not a number.
  file.Write("\x7f" "ELF\x02\x01[dialog-102]\ngeometry=@ByteArray(\\xff\\xfe)\n"
             "columns-1001=48, 52, forty-eight\n\n\xe3\x81\x82=\x00\x01"sv);
  auto store = file.Open();
  auto window = Open(*store);
  EXPECT_EQ(window->size(), opened);
  EXPECT_EQ(Widths(*window), TemplateWidths());
}

}  // namespace
}  // namespace dz
