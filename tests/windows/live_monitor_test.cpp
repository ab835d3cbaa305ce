// The live monitor window on the virtual terminal: its look, START's checks,
// runs with packets, STOP, the timer after a failed open, the basis during
// a run, closing during a run, the CSV export of the live list, the window
// made larger, the list following its newest row, and its size kept.
#include "windows/live_monitor.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QtTest/QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "live/live_reader.h"
#include "res/dialog_102_main_window.h"
#include "res/dialog_134_live_monitor.h"
#include "sim/sim_usb_host.h"
#include "support/settings_file.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"
#include "windows/main_window.h"
#include "windows/parked_live_readers.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
namespace lm = res::live_monitor;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A packet of ten bytes: the tension text, then the frequency text.
Bytes Packet(std::string_view tension, std::string_view frequency) {
  // Zeros fill what a text leaves of its five bytes, and a sixth character is dropped. An empty
  // text gives five zero bytes, which serve below as a field without a number.
  Bytes bytes(10, 0);
  std::copy_n(tension.begin(), std::min<std::size_t>(tension.size(), 5), bytes.begin());
  std::copy_n(frequency.begin(), std::min<std::size_t>(frequency.size(), 5), bytes.begin() + 5);
  return bytes;
}

// Holds one idle window on a scripted terminal. The window is not shown here, because some tests
// show it and others run it with exec(). The host and the prompts are declared first so that they
// outlive the window built from them.
class LiveMonitorTest : public ::testing::Test {
 protected:
  LiveMonitorTest() {
    host.SetEventLogging(false);
    terminal = std::make_shared<VirtualTerminal>();
    host.AddDevice(terminal);
    dialog = std::make_unique<LiveMonitor>(ui::WindowContext{host, prompts});
  }

  ~LiveMonitorTest() override {
    // Destroying the window ends a run that a test left going; only then is it known which readers
    // still have to be joined.
    dialog.reset();
    ParkedLiveReaders().JoinAll();  // before the host goes
  }

  // The terminal reports these packets, one every `intervalMs`.
  void Script(std::vector<Bytes> packets, std::uint32_t intervalMs, bool repeat = true,
              bool zeroLengthAfterFull = false) {
    // An interval of 0 floods the window. With repeat the packets start over until STOP; without
    // it a test knows exactly how many rows to expect.
    terminal->SetLive({.enabled = true, .packets = std::move(packets), .intervalMs = intervalMs,
                       .repeat = repeat, .zeroLengthAfterFull = zeroLengthAfterFull});
  }

  template <class T>
  T* Control(int id) const {
    return dialog->form().ControlAs<T>(id);
  }
  QPushButton* Button(int id) const { return Control<QPushButton>(id); }
  void Click(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
  void ClickRadio(int id) const { QTest::mouseClick(Control<QRadioButton>(id), Qt::LeftButton); }
  void SetLimits(const char* upper, const char* lower) const {
    Control<QLineEdit>(lm::kUpperLimit)->setText(QString::fromUtf8(upper));
    Control<QLineEdit>(lm::kLowerLimit)->setText(QString::fromUtf8(lower));
  }

  bool StartEnabled() const { return Button(lm::kStart)->isEnabled(); }
  bool StopEnabled() const { return Button(lm::kStop)->isEnabled(); }
  // Idle() and Running() each join the two buttons with the window's own state. If these disagree,
  // both return false, so one is not simply the opposite of the other.
  bool Idle() const { return StartEnabled() && !StopEnabled() && !dialog->IsRunning(); }
  bool Running() const { return !StartEnabled() && StopEnabled() && dialog->IsRunning(); }

  // Rows in the list (also those the view has not been told of yet).
  std::size_t Rows() const { return dialog->listModel().rows().size(); }
  // A row's four texts as the view shows them.
  std::vector<QString> Row(int row) const {
    // Rows reach the model before the view is told of them. Announcing them first lets index()
    // reach a row that has only just arrived.
    dialog->listModel().ShowPendingRows();
    std::vector<QString> texts;
    for (int column = 0; column < 4; ++column) {
      texts.push_back(dialog->listModel().index(row, column).data().toString());
    }
    return texts;
  }
  bool WaitForRows(std::size_t count, std::chrono::milliseconds timeout = 10s) const {
    // Returns false on a time-out, so callers wrap it in ASSERT_TRUE before they read rows by
    // index.
    return test::WaitUntil([&] { return Rows() >= count; }, timeout);
  }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal;
  ui::ScriptedPrompts prompts;
  std::unique_ptr<LiveMonitor> dialog;
};

// Takes Latin-1 only, so the test with katakana builds its expected row by itself.
std::vector<QString> Texts(const char* number, const char* tension, const char* frequency,
                           const char* grade) {
  return {QString::fromLatin1(number), QString::fromLatin1(tension), QString::fromLatin1(frequency),
          QString::fromLatin1(grade)};
}

TEST_F(LiveMonitorTest, ANewWindowIsIdleWithForceChosenEmptyLimitsAndAnEmptyListOfFourColumns) {
  dialog->show();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("KAVO"));
  EXPECT_EQ(dialog->size(), dialog->form().MapDialogRect(0, 0, 344, 186).size());
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Button(lm::kCsvExport)->isEnabled());
  EXPECT_TRUE(Button(lm::kClose)->isDefault());
  EXPECT_EQ(dialog->focusWidget(), Button(lm::kClose));
  EXPECT_TRUE(Control<QRadioButton>(lm::kForce)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(lm::kFrequency)->isChecked());
  // Both radio buttons share one group, so choosing one clears the other.
  EXPECT_EQ(dialog->form().RadioGroup(lm::kForce)->buttons().size(), 2);
  EXPECT_EQ(Control<QLabel>(lm::kUpperUnit)->text(), QStringLiteral("N"));
  EXPECT_EQ(Control<QLabel>(lm::kLowerUnit)->text(), QStringLiteral("N"));
  EXPECT_TRUE(Control<QLineEdit>(lm::kUpperLimit)->text().isEmpty());
  EXPECT_TRUE(Control<QLineEdit>(lm::kLowerLimit)->text().isEmpty());
  EXPECT_EQ(Button(lm::kCsvExport)->text(), QString::fromUtf8("CSV出力"));
  EXPECT_EQ(Button(lm::kClose)->text(), QString::fromUtf8("閉じる"));

  QTableView* list = dialog->liveList();
  EXPECT_EQ(list->model()->rowCount(), 0);
  ASSERT_EQ(list->model()->columnCount(), 4);
  const std::pair<const char*, int> columns[] = {
      {"No.", 42}, {"Tension(N)", 120}, {"Freq(Hz)", 120}, {"Judge", 60}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal).toString(),
              QString::fromLatin1(columns[i].first));
    EXPECT_EQ(list->horizontalHeader()->sectionSize(i), columns[i].second);
  }
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(list->isSortingEnabled());
  // The list's own font: a cell 18 pixels high; the other controls keep the dialog's.
  EXPECT_EQ(list->font().family(), QString::fromUtf8("ＭＳ ゴシック"));
  // The height may lie up to two pixels below the constant but not above it, which leaves room for
  // the font the system really supplies.
  EXPECT_LE(QFontMetrics(list->font()).height(), LiveMonitor::kListFontHeight);
  EXPECT_GE(QFontMetrics(list->font()).height(), LiveMonitor::kListFontHeight - 2);
  EXPECT_NE(Button(lm::kStart)->font(), list->font());
}

TEST_F(LiveMonitorTest, TheUnitTextsFollowTheRadioButtons) {
  dialog->show();
  // The order covers both changes and also a click on the button already chosen, which must leave
  // the units alone.
  for (const auto& [radio, unit] : {std::pair{lm::kFrequency, "Hz"}, std::pair{lm::kForce, "N"},
                                    std::pair{lm::kForce, "N"}, std::pair{lm::kFrequency, "Hz"}}) {
    ClickRadio(radio);
    EXPECT_TRUE(Control<QRadioButton>(radio)->isChecked());
    EXPECT_EQ(Control<QLabel>(lm::kUpperUnit)->text(), QString::fromLatin1(unit));
    EXPECT_EQ(Control<QLabel>(lm::kLowerUnit)->text(), QString::fromLatin1(unit));
  }
}

TEST_F(LiveMonitorTest, StartWithEmptyLimitsRunsAndGradesEveryRowAsNoLimit) {
  Script({Packet("12.34", "56.78"), Packet("abc", ""), Packet("-5", "99")}, 10);
  dialog->show();
  Click(lm::kStart);
  EXPECT_TRUE(Running());
  // Six rows are two rounds of the three packets, so the numbering is seen to run on when the
  // script repeats.
  ASSERT_TRUE(WaitForRows(6));
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(Row(row)[0], QString::number(row + 1));
    EXPECT_EQ(Row(row)[3], QStringLiteral("----"));
  }
  Click(lm::kStop);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(LiveMonitorTest, LimitsThatStartRefusesLeaveTheButtonsAndTheListAsTheyWere) {
  // Rows of an earlier run stay through every refused START.
  Script({Packet("12.34", "56.78")}, 5);
  dialog->show();
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(3));
  Click(lm::kStop);
  // Counted after STOP, when the list no longer grows; each refused START is compared with this
  // number.
  const std::size_t rows = Rows();

  struct Case {
    const char* upper;
    const char* lower;
    const Message* message;
  };
  // A limit passes when its tenfold is at most 99999: "1e4" gives 100000 and is refused. The
  // length is counted in bytes of code page 932 and checked before the value, so "100000" fails by
  // its length. An empty field is allowed here and means no limit, unlike on the judgement page.
  const Case cases[] = {
      {"123456", "", &messages::kUpperLength},        // U1: six bytes
      {"１２３", "", &messages::kUpperLength},         // full-width digits count two bytes each
      {"abc", "", &messages::kUpperValue},            // U2: no number
      {"99999", "", &messages::kUpperValue},          // tenfold 999990
      {"-1", "", &messages::kUpperValue},
      {"1e4", "", &messages::kUpperValue},
      {"１", "", &messages::kUpperValue},              // two bytes, not a number
      {"15", "abcdef", &messages::kLowerLength},      // L1 after a valid upper limit
      {"abc", "123456", &messages::kUpperValue},      // the upper limit first, and only it
      {"", "xyz", &messages::kLowerValue},            // L2
      {"", "100000", &messages::kLowerLength},
      {"", "-0.5", &messages::kLowerValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
    // Drops the box of the case before, so that exactly one message can be expected each time.
    prompts.Clear();
    SetLimits(c.upper, c.lower);
    Click(lm::kStart);
    ASSERT_EQ(prompts.messages().size(), 1u);
    const ui::RecordedMessage& box = prompts.messages()[0];
    EXPECT_EQ(box.text, ui::FromUtf8(c.message->text));
    EXPECT_EQ(box.caption, QString::fromUtf8("判定設定"));
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, ui::PromptButtons::Ok);
    EXPECT_EQ(box.owner, dialog.get());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Rows(), rows);
  }
  EXPECT_EQ(host.OpenFiles(), 0) << "no reader was started";
}

TEST_F(LiveMonitorTest, AcceptedLimitsGradeTheRowsInTenths) {
  // " 12" is 12.0 N, "-0.05" cuts to 0: no lower limit, so at or below
  // 12.0 N is GOOD, whatever the sign.
  Script({Packet("12.00", "1"), Packet("12.09", "1"), Packet("12.10", "1"), Packet("0.0", "1"),
          Packet("-0.50", "1"), Packet("-0.1", "1"), Packet("  ", "1")},
         5, false);
  dialog->show();
  // Both texts are accepted here although the judgement page refuses a leading blank and a minus
  // sign. Tenfold, "-0.05" is -0.5, which is cut to 0; "-0.5" would give -5 and be refused.
  SetLimits(" 12", "-0.05");
  Click(lm::kStart);
  EXPECT_TRUE(prompts.messages().empty());
  ASSERT_TRUE(Running());
  ASSERT_TRUE(WaitForRows(7));
  Click(lm::kStop);
  // 12.09 is cut to 120 tenths, equal to the limit, and is GOOD; 12.10 gives 121 and is HIGH. Only
  // the grading works in tenths: the list shows the texts as they came, even the two blanks of the
  // last row.
  const std::vector<std::vector<QString>> expected = {
      Texts("1", "12.00", "1", "GOOD"), Texts("2", "12.09", "1", "GOOD"),
      Texts("3", "12.10", "1", "HIGH"), Texts("4", "0.0", "1", "GOOD"),
      Texts("5", "-0.50", "1", "GOOD"), Texts("6", "-0.1", "1", "----"),
      Texts("7", "  ", "1", "----")};
  ASSERT_EQ(Rows(), expected.size());
  for (int row = 0; row < 7; ++row) EXPECT_EQ(Row(row), expected[static_cast<std::size_t>(row)]);

  // Both texts lie within the range: "9999." gives 99990 and "1e3" gives 10000 tenths. The form
  // with an exponent is a number for this window, while the judgement page refuses it.
  for (const char* upper : {"9999.", "1e3"}) {
    SetLimits(upper, "");
    Click(lm::kStart);
    EXPECT_TRUE(Running()) << upper;
    Click(lm::kStop);
  }
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(LiveMonitorTest, ALoneLimitGradesOnItsSideOnly) {
  dialog->show();
  // The grades stand in the order of the four packets scripted below: 9.9, 10.0, 50.0 and -1.0. A
  // value equal to a limit is GOOD, and -1.0 is graded like any other number: LOW under a lower
  // limit, GOOD under a lone upper one.
  const struct {
    const char* upper;
    const char* lower;
    std::vector<const char*> grades;
  } cases[] = {
      {"", "10", {"LOW", "GOOD", "GOOD", "LOW"}},    // a lone lower limit
      {"0", "10", {"LOW", "GOOD", "GOOD", "LOW"}},   // an upper limit of 0 is none
      {"10", "", {"GOOD", "GOOD", "HIGH", "GOOD"}},  // a lone upper limit
      {"", "", {"----", "----", "----", "----"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
    // Scripted anew for each case and without repeat, so exactly four rows come and each has its
    // expected grade.
    Script({Packet("9.9", "1"), Packet("10.0", "1"), Packet("50.0", "1"), Packet("-1.0", "1")}, 5, false);
    SetLimits(c.upper, c.lower);
    Click(lm::kStart);
    ASSERT_TRUE(WaitForRows(4));
    Click(lm::kStop);
    ASSERT_EQ(Rows(), 4u);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(Row(row)[3], QString::fromLatin1(c.grades[static_cast<std::size_t>(row)])) << row;
    }
  }
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(LiveMonitorTest, ASecondStartEmptiesTheListAndNumbersFromOneAgain) {
  Script({Packet("12.34", "56.78")}, 5);
  dialog->show();
  SetLimits("15", "10");
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(5));
  Click(lm::kStop);
  const std::size_t first = Rows();
  EXPECT_EQ(dialog->runningCount(), static_cast<std::int64_t>(first));
  EXPECT_EQ(Row(static_cast<int>(first) - 1)[0], QString::number(first));
  // The condition can never hold, so this is a plain pause of 100 ms. Packets came every 5 ms, so
  // a reader still at work would have added rows by now.
  test::WaitUntil([] { return false; }, 100ms);
  EXPECT_EQ(Rows(), first) << "nothing is listed after STOP";

  Click(lm::kStart);
  // Checked directly after the click: START empties the list itself and does not leave that to the
  // first new packet. The view's model must agree, or old rows would stay on the screen.
  EXPECT_EQ(Rows(), 0u);
  EXPECT_EQ(dialog->liveList()->model()->rowCount(), 0);
  ASSERT_TRUE(WaitForRows(2));
  EXPECT_EQ(Row(0), Texts("1", "12.34", "56.78", "GOOD"));
  EXPECT_EQ(Row(1), Texts("2", "12.34", "56.78", "GOOD"));
  Click(lm::kStop);
}

// The cable knocked out during a run: the rows stay, the window says so,
// and the run goes on by itself with the same limits when the terminal is
// back, numbered on; STOP still ends it, also while it waits.
TEST_F(LiveMonitorTest, ARunGoesOnAcrossAReplugAndSaysSo) {
  std::vector<Bytes> packets;
  // Odd packets are GOOD and even ones HIGH under the limits 15 and 10. The alternation reveals a
  // lost, doubled or swapped row later.
  for (int i = 1; i <= 300; ++i) packets.push_back(Packet(i % 2 ? "12.34" : "16.00", "56.78"));
  Script(std::move(packets), 20, false);
  // Each step pairs a time with whether the terminal is plugged in: it is gone from 400 to 900,
  // then back until 5000. The 300 packets, one every 20 ms, last about six seconds, so the script
  // does not run out during the gap.
  terminal->SetPlugSteps({{0, true}, {400, false}, {900, true}, {5000, false}});
  auto* status = Control<QLabel>(lm::kTerminalStatus);
  dialog->show();
  EXPECT_EQ(status->text(), QString());
  SetLimits("15", "10");
  Click(lm::kStart);
  ASSERT_TRUE(test::WaitUntil([&] { return status->text() == ui::FromUtf8(messages::kLiveTerminalLost); }, 10s));
  EXPECT_TRUE(Running());
  // The loss must come after at least one row; otherwise the test would not show that earlier rows
  // survive it.
  const std::size_t beforeLoss = Rows();
  EXPECT_GT(beforeLoss, 0u);
  ASSERT_TRUE(test::WaitUntil([&] { return status->text() == ui::FromUtf8(messages::kLiveTerminalBack); }, 10s));
  ASSERT_TRUE(WaitForRows(beforeLoss + 5));
  Click(lm::kStop);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(status->text(), QString());
  // STOP comes first, so both numbers are final. Equality means that the reconnection neither
  // dropped nor repeated a report.
  ASSERT_EQ(Rows(), terminal->LiveReportsSent()) << "every report sent while connected is listed";
  // Row index 0 is packet 1, so an odd index belongs to an even packet, 16.00 and HIGH. The
  // running numbers must continue over the gap, and the grades show that the limits stayed in
  // force.
  for (int row = 0; row < static_cast<int>(Rows()); ++row) {
    EXPECT_EQ(Row(row), Texts(std::to_string(row + 1).c_str(), row % 2 ? "16.00" : "12.34", "56.78",
                              row % 2 ? "HIGH" : "GOOD"))
        << "row " << row + 1;
  }

  // Gone again while nothing comes back: STOP ends the wait.
  terminal->SetPlugSteps({{0, true}, {300, false}});
  // In this second run the terminal does not return, so STOP has to interrupt the wait for it.
  Click(lm::kStart);
  ASSERT_TRUE(test::WaitUntil([&] { return status->text() == ui::FromUtf8(messages::kLiveTerminalLost); }, 10s));
  Click(lm::kStop);
  EXPECT_TRUE(Idle());
}

TEST_F(LiveMonitorTest, WithoutATerminalC1IsShownAndTheWindowIsIdleAgainSoonAfter) {
  terminal->Unplug();
  dialog->show();
  bool runningBehindTheBox = false;
  Clock::time_point boxClosed;
  // Called while the box counts as open, which lets the test look at the window behind it. The
  // state is read before and after the pause, and both readings must say that the run is still on.
  prompts.onMessage = [&](const ui::RecordedMessage&) {
    runningBehindTheBox = Running();
    // Longer than the window's 100 ms timer, so the timer has had its chance to end the run too
    // early.
    test::WaitUntil([] { return false; }, 250ms);  // the user reads the box
    runningBehindTheBox = runningBehindTheBox && Running();
    boxClosed = Clock::now();
  };
  Click(lm::kStart);
  ASSERT_TRUE(test::WaitUntil([&] { return !prompts.messages().empty(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }, 2s));
  // Measured from the closing of the box, not from START, since the time a person takes to read
  // the box must not count.
  const auto idleAfter = Clock::now() - boxClosed;
  EXPECT_TRUE(runningBehindTheBox) << "the run lasts until the box is closed";
  EXPECT_LT(idleAfter, 1s) << "the 100 ms timer notices the reader's end";
  ASSERT_EQ(prompts.messages().size(), 1u);
  const ui::RecordedMessage& box = prompts.messages()[0];
  EXPECT_EQ(box.text, QString::fromUtf8("デバイスとの接続に失敗しました"));
  EXPECT_EQ(box.caption, QString::fromUtf8("USB通信"));
  EXPECT_EQ(box.icon, MessageIcon::Error);
  EXPECT_EQ(box.owner, dialog.get());
  EXPECT_EQ(box.ownerClass, QStringLiteral("dz::LiveMonitor"));
  EXPECT_TRUE(box.ownerVisible);
  EXPECT_EQ(Rows(), 0u);
  EXPECT_EQ(host.OpenFiles(), 0);
}

TEST_F(LiveMonitorTest, StopEndsARunWithinAboutASecondAndKeepsItsRows) {
  struct Case {
    const char* name;
    std::uint32_t intervalMs;  // 0: a flood
    bool unplug;               // the terminal goes during the run
  };
  // The cases put the reader in different states when STOP comes: busy without pause, waiting
  // between two packets, waiting after the last one, and without a terminal.
  for (const Case& c : {Case{"flood", 0, false}, Case{"one a second", 1000, false},
                        Case{"quiet", 40, false}, Case{"unplugged last", 20, true}}) {
    SCOPED_TRACE(c.name);
    // The case of 40 ms is the one that does not repeat: after its two packets the terminal falls
    // silent, and STOP meets a reader with nothing to read.
    Script({Packet("12.34", "56.78"), Packet("1.5", "2.5")}, c.intervalMs, c.intervalMs != 40);
    dialog->show();
    // The terminal's counter runs on over all cases, so each case works with the difference.
    const std::uint64_t sentBefore = terminal->LiveReportsSent();
    Click(lm::kStart);
    ASSERT_TRUE(WaitForRows(1, 5s));
    if (c.unplug) terminal->Unplug();
    test::WaitUntil([] { return false; }, 100ms);
    const auto stopped = Clock::now();
    Click(lm::kStop);
    EXPECT_LT(Clock::now() - stopped, 1500ms);
    EXPECT_TRUE(Idle());
    const std::size_t rows = Rows();
    const std::uint64_t sent = terminal->LiveReportsSent() - sentBefore;
    // STOP must also list the packets that had been read but not yet shown; dropping them would
    // make this smaller than the number sent.
    EXPECT_EQ(rows, sent) << "every packet the terminal sent is listed";
    EXPECT_EQ(dialog->runningCount(), static_cast<std::int64_t>(sent));
    EXPECT_EQ(dialog->liveList()->model()->rowCount(), static_cast<int>(rows));
    test::WaitUntil([] { return false; }, 50ms);
    EXPECT_EQ(Rows(), rows);
    // The window may be idle before its reader has quite ended. Joining the parked readers first
    // keeps the check for open files from racing with them.
    ParkedLiveReaders().JoinAll();
    EXPECT_EQ(host.OpenFiles(), 0);
  }
}

TEST_F(LiveMonitorTest, AZeroLengthTransferAfterEachFullReportDelaysNoRow) {
  // Reports of a whole packet (64 bytes), each ended by a zero-length transfer.
  constexpr std::size_t kReports = 10;
  std::vector<Bytes> reports;
  for (std::size_t i = 0; i < kReports; ++i) {
    Bytes report = Packet(std::to_string(10 + i) + ".0", "56.78");
    // Blanks fill the report up to 64 bytes. The tensions run from 10.0 to 19.0, so with the upper
    // limit 15 the rows up to index 5 are GOOD and those from 16.0 on are HIGH.
    report.resize(64, ' ');
    reports.push_back(std::move(report));
  }
  Script(std::move(reports), 50, false, /*zeroLengthAfterFull=*/true);
  host.SetEventLogging(true);  // keeps when each report was due
  dialog->show();
  SetLimits("15", "10");
  Click(lm::kStart);
  std::vector<Clock::time_point> listedAt;
  // The condition doubles as a stopwatch: each time it is polled it notes the time for every row
  // that is new, so listedAt[i] belongs to row i.
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        while (listedAt.size() < Rows()) listedAt.push_back(Clock::now());
        return listedAt.size() >= kReports;
      },
      20s))
      << Rows();
  Click(lm::kStop);
  // One due time for each report, in the same order as the rows; the loop pairs the two lists by
  // index.
  const std::vector<Clock::time_point> due = host.LiveReportsDue();
  ASSERT_EQ(due.size(), kReports);
  ASSERT_EQ(Rows(), kReports);
  for (std::size_t i = 0; i < kReports; ++i) {
    // Waiting out the read time-out after each empty transfer would list
    // every report most of a second late.
    EXPECT_LT(listedAt[i] - due[i], kLiveReadTimeout / 2) << "row " << i + 1 << " was listed late";
    const QString tension = QString::number(10 + i) + QStringLiteral(".0");
    EXPECT_EQ(Row(static_cast<int>(i)),
              Texts(std::to_string(i + 1).c_str(), tension.toLatin1().constData(), "56.78",
                    i <= 5 ? "GOOD" : "HIGH"));
  }
}

TEST_F(LiveMonitorTest, AnotherBasisDuringARunGradesTheFollowingRowsWithTheSameLimits) {
  // 12.3 N lies inside 10.0 to 15.0; 56.7 Hz lies above 15.0.
  Script({Packet("12.34", "56.78")}, 5);
  dialog->show();
  SetLimits("15", "10");
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(3));
  // A limit edited during the run changes nothing until the next START.
  SetLimits("1", "");
  // Rows listed before the click are graded on the tension, rows after it
  // on the frequency, with the limits START computed.
  const std::size_t beforeFrequency = Rows();
  // Packets may arrive while the click is handled. The count is therefore taken before and after
  // it, and rows between the two counts can have either grade.
  ClickRadio(lm::kFrequency);
  const std::size_t afterFrequency = Rows();
  ASSERT_TRUE(WaitForRows(afterFrequency + 3));
  const std::size_t beforeForce = Rows();
  ClickRadio(lm::kForce);
  const std::size_t afterForce = Rows();
  ASSERT_TRUE(WaitForRows(afterForce + 3));
  Click(lm::kStop);
  for (std::size_t row = 0; row < Rows(); ++row) {
    const QString grade = Row(static_cast<int>(row))[3];
    // Rows before the first click or after the second are graded on 12.3 N and are GOOD. Rows
    // surely between the clicks are graded on 56.7 Hz and are HIGH. The few around each click fall
    // in neither branch and are not checked.
    if (row < beforeFrequency || row >= afterForce) {
      EXPECT_EQ(grade, QStringLiteral("GOOD")) << row;
    } else if (row >= afterFrequency && row < beforeForce) {
      EXPECT_EQ(grade, QStringLiteral("HIGH")) << row;
    }
  }
}

TEST_F(LiveMonitorTest, ClosingDuringARunStopsTheReaderWhicheverWayTheWindowIsClosed) {
  enum class Way { CloseButton, Enter, Escape, CloseBox };
  for (const Way way : {Way::CloseButton, Way::Enter, Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Each way of closing needs a window of its own, since the one before was closed and
    // destroyed.
    dialog = std::make_unique<LiveMonitor>(ui::WindowContext{host, prompts});
    Script({Packet("12.34", "56.78"), Packet("9.99", "1")}, 0);
    prompts.QueueAnswer(ui::PromptAnswer::Yes);  // close all the same: the rows were never saved
    // exec() blocks the test, so this function acts as the user and is called again and again
    // until it returns true. It does nothing until this very window is the active modal one.
    test::User user([&] {
      if (test::ActiveModal<LiveMonitor>() != dialog.get()) return false;
      // The first useful call only presses START; later calls wait for 50 rows, so the window is
      // closed while the reader is busy.
      if (!dialog->IsRunning()) {
        Click(lm::kStart);
        return false;
      }
      if (Rows() < 50) return false;  // packets are flowing
      switch (way) {
        case Way::CloseButton: Click(lm::kClose); break;
        case Way::Enter:
          // The focus must be on the list: there Enter presses the default button "閉じる", while in
          // a limit field it does nothing.
          dialog->liveList()->setFocus();
          QTest::keyClick(dialog->liveList(), Qt::Key_Return);
          break;
        case Way::Escape: QTest::keyClick(dialog->liveList(), Qt::Key_Escape); break;
        case Way::CloseBox: dialog->close(); break;
      }
      return true;
    });
    const int result = dialog->exec();
    EXPECT_TRUE(user.done());
    // "閉じる" and Enter accept the dialog; Escape and the title bar's close box reject it. Both
    // paths have to end the run.
    EXPECT_EQ(result, way == Way::CloseButton || way == Way::Enter ? QDialog::Accepted
                                                                   : QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    const auto closed = Clock::now();
    // Destroying the window has to end the reader in bounded time. A reader that outlived the wait
    // would show up in ParkedLiveReaders().
    dialog.reset();
    EXPECT_LT(Clock::now() - closed, 1500ms);
    EXPECT_EQ(ParkedLiveReaders().size(), 0u) << "the reader ended within the wait";
    EXPECT_EQ(host.OpenFiles(), 0) << "the reader closed its connection";
    ASSERT_EQ(prompts.messages().size(), 1u) << "the question about the unsaved rows, and nothing else";
    EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8(messages::kLiveUnsavedQuestion.text));
    // Makes the check for exactly one message hold again in the next round.
    prompts.Clear();
  }
}

// Enter typed in a limit field (to "confirm" the number) must not press
// the default button "閉じる" and throw the run away; closing a list that
// no file holds asks, "いいえ" keeping the window and its rows.
TEST_F(LiveMonitorTest, EnterInALimitFieldKeepsTheWindowAndClosingUnsavedRowsAsksFirst) {
  Script({Packet("12.34", "56.78")}, 1);
  SetLimits("20", "10");
  bool answeredNo = false, enterKeptIt = false;
  test::User user([&] {
    if (test::ActiveModal<LiveMonitor>() != dialog.get()) return false;
    if (!dialog->IsRunning()) {
      Click(lm::kStart);
      return false;
    }
    if (Rows() < 20) return false;
    // The first pass tries Enter and then a close answered with No; the second closes for good.
    // The flag is set only if Enter left the window open and silent, and until then the first pass
    // is repeated.
    if (!enterKeptIt) {
      for (int id : {lm::kUpperLimit, lm::kLowerLimit}) {
        Control<QLineEdit>(id)->setFocus();
        // Key_Return is the main keyboard's key and Key_Enter the number pad's; both must be
        // harmless.
        QTest::keyClick(Control<QLineEdit>(id), Qt::Key_Return);
        QTest::keyClick(Control<QLineEdit>(id), Qt::Key_Enter);
      }
      enterKeptIt = dialog->isVisible() && prompts.messages().empty();
      Click(lm::kClose);  // answered "いいえ" (the scripted default): it stays
      // The run itself must go on as well: asking the question may not stop the reader when the
      // answer is No.
      answeredNo = dialog->isVisible() && dialog->IsRunning();
      return false;
    }
    prompts.QueueAnswer(ui::PromptAnswer::Yes);
    Click(lm::kClose);
    return true;
  });
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_TRUE(user.done());
  EXPECT_TRUE(enterKeptIt) << "Enter in a limit field closed the window or asked something";
  EXPECT_TRUE(answeredNo) << "the window went although the question was answered No";
  // One question for each press of "閉じる", the first answered No and the second Yes. A third would
  // mean that Enter had asked too.
  ASSERT_EQ(prompts.messages().size(), 2u);
  for (const auto& question : prompts.messages()) {
    EXPECT_EQ(question.text, QString::fromUtf8(messages::kLiveUnsavedQuestion.text));
    EXPECT_EQ(question.buttons, ui::PromptButtons::YesNo);
    EXPECT_TRUE(question.noIsDefault);
  }
}

TEST_F(LiveMonitorTest, ClosingAsksNothingWhenTheListIsEmptyOrSavedSinceItsLastRow) {
  // The process number in the name keeps test programs that run at the same time out of each
  // other's folder.
  const fs::path folder = fs::temp_directory_path() / ("dz-live-saved-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  dialog->show();
  dialog->reject();  // an empty list
  EXPECT_TRUE(prompts.messages().empty());

  dialog->show();
  // Without repeat there is exactly one row, so no row can arrive between the save and the
  // closing.
  Script({Packet("12.34", "56.78")}, 1, /*repeat=*/false);
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(1));
  Click(lm::kStop);
  // The path has to be queued before the click, because the save dialog is answered from the queue
  // while the click is being handled.
  prompts.QueueSavePath(QString::fromStdString((folder / "saved.csv").string()));
  Click(lm::kCsvExport);
  ASSERT_TRUE(fs::exists(folder / "saved.csv"));
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(prompts.messages().empty()) << "every row is in the file";

  // A row after the save is unsaved again.
  dialog->show();
  // Adds a row directly, without a run, so the new row alone makes the list unsaved again.
  // reject() then asks, and the scripted default No keeps the window open.
  dialog->OnLivePacket(LivePacket(Packet("1.00", "2.00")));
  dialog->reject();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(prompts.messages().size(), 1u);
  fs::remove_all(folder);
}

TEST_F(LiveMonitorTest, TheLimitFieldsAreReadOnlyDuringARunAndSayWhy) {
  Script({Packet("12.34", "56.78")}, 5);
  dialog->show();
  auto* upper = Control<QLineEdit>(lm::kUpperLimit);
  auto* lower = Control<QLineEdit>(lm::kLowerLimit);
  SetLimits("20", "10");
  Click(lm::kStart);
  ASSERT_TRUE(Running());
  for (QLineEdit* field : {upper, lower}) {
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->toolTip(), QString::fromUtf8(messages::kLiveLimitsLocked));
    field->setFocus();
    // The key goes to the focused field but must not change it; the texts are compared after the
    // loop.
    QTest::keyClicks(field, "9");
  }
  EXPECT_EQ(upper->text(), QStringLiteral("20")) << "typing changes nothing during a run";
  EXPECT_EQ(lower->text(), QStringLiteral("10"));
  Click(lm::kStop);
  for (QLineEdit* field : {upper, lower}) {
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_TRUE(field->toolTip().isEmpty());
  }
  // Typing works again after STOP. The cursor still stands at the end, where setText left it, so 5
  // turns "20" into "205".
  QTest::keyClicks(upper, "5");
  EXPECT_EQ(upper->text(), QStringLiteral("205"));
}

TEST_F(LiveMonitorTest, CsvOutputWritesTheLiveListInEveryState) {
  const fs::path folder = fs::temp_directory_path() / ("dz-live-csv-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Binary mode keeps the CR LF line ends as they are in the file. The stream closes when the
  // function returns, so the folder can be removed later.
  const auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  dialog->show();

  // An empty list: the empty-list message, no dialog.
  Click(lm::kCsvExport);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("蓄積データがありません。"));
  EXPECT_EQ(prompts.messages()[0].owner, dialog.get());
  EXPECT_TRUE(prompts.saveDialogs().empty());

  Script({Packet("12.34", "56.78"), Packet("9.99", "")}, 30, false);
  SetLimits("15", "10");
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(1));
  // During the run: the rows present when the file is written.
  EXPECT_TRUE(Button(lm::kCsvExport)->isEnabled());
  prompts.QueueSavePath(QString::fromStdString((folder / "running.csv").string()));
  Click(lm::kCsvExport);
  // Only the start is compared: the second packet may or may not have arrived when the file is
  // written.
  EXPECT_TRUE(read(folder / "running.csv").starts_with("No.,Tension(N),Freq(Hz),Judge,\r\n1,"));
  ASSERT_TRUE(WaitForRows(2));
  Click(lm::kStop);

  prompts.QueueSavePath(QString::fromStdString((folder / "live.csv").string()));
  Click(lm::kCsvExport);
  EXPECT_TRUE(Button(lm::kCsvExport)->isEnabled());
  // Every line ends with a comma before CR LF. The empty frequency leaves two commas together, and
  // 9.99, cut to 9.9, is LOW under the lower limit 10.
  EXPECT_EQ(read(folder / "live.csv"),
            "No.,Tension(N),Freq(Hz),Judge,\r\n1,12.34,56.78,GOOD,\r\n2,9.99,,LOW,\r\n");
  EXPECT_EQ(prompts.saveDialogs().back().request.filter, QString::fromUtf8("CSV(*.csv);;Excelブック(*.xlsx)"));
  // The same list as a workbook.
  prompts.QueueSavePath(QString::fromStdString((folder / "live.xlsx").string()));
  Click(lm::kCsvExport);
  // An xlsx workbook is a ZIP package, and those begin with the letters PK. This tells it from a
  // CSV that was merely given the other name.
  EXPECT_EQ(read(folder / "live.xlsx").substr(0, 2), "PK");
  // Still only the message about the empty list from the beginning: the three exports after it
  // reported nothing.
  EXPECT_EQ(prompts.messages().size(), 1u);
  fs::remove_all(folder);
}

// The literals are split after the hex escape because C++ would otherwise read the digits of "12"
// as part of it.
TEST_F(LiveMonitorTest, TheTerminalsBytesShowAsCodePage932AndTheCsvKeepsThem) {
  // 0xB1 is the half-width katakana "ｱ" in code page 932 (Latin-1 would show "±").
  Script({Packet("\xB1" "12", "\xB2\xB3")}, 10, false);
  dialog->show();
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(1));
  Click(lm::kStop);
  EXPECT_EQ(Row(0), (std::vector<QString>{QStringLiteral("1"), QString::fromUtf8("ｱ12"),
                                          QString::fromUtf8("ｲｳ"), QStringLiteral("----")}));

  const fs::path folder = fs::temp_directory_path() / ("dz-live-cp932-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  prompts.QueueSavePath(QString::fromStdString((folder / "live.csv").string()));
  Click(lm::kCsvExport);
  {  // closed before the folder goes: Windows removes no open file
    std::ifstream in(folder / "live.csv", std::ios::binary);
    // The file must hold the terminal's bytes themselves, B1 and not the UTF-8 form of the
    // character, so the comparison is made on raw bytes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "No.,Tension(N),Freq(Hz),Judge,\r\n1,\xB1" "12,\xB2\xB3,----,\r\n");
  }
  fs::remove_all(folder);
}

TEST_F(LiveMonitorTest, MadeLargerTheListTakesTheRoomAndTheControlsKeepToTheRightEdge) {
  dialog->show();
  const QSize opened = dialog->size();
  EXPECT_EQ(opened, dialog->form().MapDialogRect(0, 0, 344, 186).size());
  EXPECT_EQ(dialog->minimumSize(), opened);
  std::vector<std::pair<QWidget*, QRect>> before;
  // Only direct children are placed by the window; what lies inside the list follows the list
  // itself and would spoil the comparison.
  for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    before.emplace_back(control, control->geometry());
  }
  const QRect listAt = dialog->liveList()->geometry();

  dialog->resize(opened + QSize(300, 200));
  QApplication::processEvents();
  EXPECT_EQ(dialog->liveList()->geometry(), listAt.adjusted(0, 0, 300, 200));
  int alongTheRight = 0;
  for (const auto& [control, at] : before) {
    if (control == dialog->liveList() || !control->isWidgetType() || control->isWindow()) continue;
    // "閉じる" stays in the lower right corner and moves both ways; the others keep their height and
    // move only to the right.
    const QPoint moved = control == Button(lm::kClose) ? QPoint(300, 200) : QPoint(300, 0);
    EXPECT_EQ(control->geometry(), at.translated(moved)) << control->objectName().toStdString() << " "
                                                         << control->metaObject()->className();
    ++alongTheRight;
  }
  // Counts what the loop really compared, so it cannot pass by skipping controls. Adding a control
  // to the window means changing this number.
  EXPECT_EQ(alongTheRight, 14) << "every control but the list, with \"グラフ\" and the terminal's status";
}

TEST_F(LiveMonitorTest, TheListFollowsTheNewestRowUnlessThePersonScrolledUp) {
  // 120 measurements, one every 5 ms: the rows grow only while the test
  // lets the window thread run, so each step below acts between packets.
  std::vector<Bytes> packets;
  // Each packet carries its own number as the tension, so the text of a row tells which packet it
  // holds.
  for (int i = 1; i <= 120; ++i) packets.push_back(Packet(std::to_string(i), "56.78"));
  Script(packets, 5, false);
  dialog->show();
  Click(lm::kStart);
  QTableView* list = dialog->liveList();
  // Takes a row number from 1, as shown in the "No." column, hence row - 1. Pending rows are
  // announced first, and the whole rectangle of the cell must lie in the viewport, not just a
  // part.
  const auto inSight = [&](int row) {
    dialog->listModel().ShowPendingRows();
    return list->viewport()->rect().contains(list->visualRect(list->model()->index(row - 1, 0)));
  };
  // rowAt(0) is the row at the viewport's upper edge, counted from 0; adding 1 gives its "No.".
  const auto topRow = [&] { return list->rowAt(0) + 1; };
  const auto newest = [&] { return static_cast<int>(Rows()); };

  ASSERT_TRUE(WaitForRows(40));
  EXPECT_TRUE(inSight(40));
  EXPECT_TRUE(inSight(newest())) << newest();
  EXPECT_GT(topRow(), 5) << "the list did scroll";

  // The person scrolls up to read row 5: the next packets leave it there.
  list->verticalScrollBar()->setValue(4);
  // The scroll bar counts whole rows, so the value 4 puts the fifth row at the top. The check
  // makes sure of that before more packets come.
  ASSERT_EQ(topRow(), 5);
  ASSERT_TRUE(WaitForRows(80));
  EXPECT_FALSE(inSight(newest()));
  EXPECT_EQ(topRow(), 5);

  // Back at the bottom, it follows again.
  QApplication::processEvents();  // laid out, as the person sees it
  // The maximum is read only after the pending events ran; an older one would stop short of the
  // last row and the list would not count as being at the bottom.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  ASSERT_TRUE(WaitForRows(120));
  EXPECT_TRUE(inSight(120));
  EXPECT_EQ(list->model()->index(119, 1).data().toString(), QStringLiteral("120"));
  Click(lm::kStop);
}

TEST_F(LiveMonitorTest, AFloodOfPacketsScrollsTheListOncePerShownFrameAtMost) {
  Script({Packet("12.34", "56.78")}, 0);
  dialog->show();
  // rowsInserted comes once for each batch shown, not once for each packet, so the number of
  // batches stands for the number of updates the view got.
  int insertions = 0, scrolls = 0;
  QObject::connect(dialog->liveList()->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  QObject::connect(dialog->liveList()->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++scrolls; });
  Click(lm::kStart);
  ASSERT_TRUE(WaitForRows(2000));
  Click(lm::kStop);
  EXPECT_GT(scrolls, 0);
  // A batch may move the scroll bar once at most. Scrolling for every packet would go far beyond
  // the number of batches during a flood.
  EXPECT_LE(scrolls, insertions) << Rows() << " rows";
}

TEST(LiveMonitorSizes, SizeAndPlaceComeBackWhenItOpensAgainAndAfterARestart) {
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  test::SettingsFile file;
  QRect left;
  {
    auto store = file.Open();
    LiveMonitor first({host, prompts, store.get()});
    first.show();
    // Larger than the opening size, which is also the minimum, so the window neither refuses this
    // geometry nor has it by default.
    left = QRect(QPoint(30, 20), first.size() + QSize(90, 70));
    first.setGeometry(left);
    QApplication::processEvents();
    first.reject();
    // Opened again in the same run.
    LiveMonitor again({host, prompts, store.get()});
    again.show();
    // The first window still exists but was closed by reject(), so the geometry must have been
    // stored at closing and not at destruction.
    EXPECT_EQ(again.geometry(), left);
    again.accept();
  }
  // The first store went with the block above. Opening the file again stands for a restart,
  // because only what reached the file can come back.
  auto store = file.Open();
  LiveMonitor restarted({host, prompts, store.get()});
  restarted.show();
  QApplication::processEvents();
  EXPECT_EQ(restarted.geometry(), left);
  EXPECT_EQ(store->allKeys(), QStringList{"dialog-134/geometry"}) << "nothing else is kept";
}

TEST(LiveMonitorFromMainWindow, KavoOpensTheLiveMonitorModallyOverTheMainWindow) {
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  MainWindow mainWindow({host, prompts});
  mainWindow.show();
  LiveMonitor* opened = nullptr;
  // The click below opens a modal window and returns only when that closes, so this user has to be
  // set up beforehand to look at the window and dismiss it.
  test::User user([&] {
    auto* kavo = test::ActiveModal<LiveMonitor>();
    if (kavo == nullptr) return false;
    opened = kavo;
    EXPECT_EQ(kavo->parentWidget(), &mainWindow);
    EXPECT_EQ(kavo->windowTitle(), QStringLiteral("KAVO"));
    kavo->reject();
    return true;
  });
  QTest::mouseClick(mainWindow.form().ControlAs<QPushButton>(res::main_window::kKavo), Qt::LeftButton);
  EXPECT_TRUE(user.done());
  // The window is gone by now, so the pointer only shows that one was seen and must not be
  // dereferenced.
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(mainWindow.findChild<LiveMonitor*>(), nullptr) << "destroyed when it closed";
  EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace dz
