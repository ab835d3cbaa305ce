// The options window as a whole: its look, its tabs and pages, how it ends,
// its opening from the main window, and what every button does when the
// terminal is missing, fails, or takes its time.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>
#include <functional>

#include "options_fixture.h"
#include "res/dialog_130_options_window.h"
#include "res/dialog_131_judgement_page.h"
#include "res/dialog_132_clock_page.h"
#include "res/dialog_133_data_page.h"
#include "res/menu_129_main_menu.h"
#include "support/window_test_support.h"
#include "ui/tab_control.h"
#include "windows/main_window.h"

namespace dz::test {
namespace {

namespace ow = res::options_window;
namespace jp = res::judgement_page;
namespace cp = res::clock_page;
namespace dp = res::data_page;

// Checks the options window for what its three pages have in common: layout, tab order, the ways
// it ends, the values it opens with, and what its send buttons do when the terminal is absent,
// answers badly or is slow. Most tests use the fixture's window on a virtual clock, with a host
// that counts connection attempts. Two build their own objects, one to open the window from the
// main window and one to let a command really take time. Button presses and modal runs block, so
// prompt answers, hooks and scripted users have to be in place before them.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

QPushButton* Button(const ui::DialogForm& form, int id) { return form.ControlAs<QPushButton>(id); }

// The tests' suite name; the window itself is written dz::OptionsWindow below.
using OptionsWindow = OptionsTest;

TEST_F(OptionsWindow, HasItsCaptionTabsAndCloseButton) {
  EXPECT_EQ(window->windowTitle(), Utf8("オプション"));
  // The expected size comes from the template in dialog units, turned into pixels by the form
  // itself, so the check holds for any font.
  EXPECT_EQ(window->size(), window->form().MapDialogRect(0, 0, 247, 175).size());
  QTabBar* bar = window->tabControl()->tabBar();
  ASSERT_EQ(bar->count(), 3);
  EXPECT_EQ(bar->tabText(0), Utf8("判定設定"));
  EXPECT_EQ(bar->tabText(1), Utf8("時計関連"));
  EXPECT_EQ(bar->tabText(2), Utf8("データ関連"));
  EXPECT_EQ(bar->currentIndex(), 0);
  auto* close = Button(window->form(), ow::kClose);
  EXPECT_EQ(close->text(), Utf8("閉じる"));
  // The default button is what Enter in a field presses. The EnterInALimit case below depends on
  // it.
  EXPECT_TRUE(close->isDefault());
  EXPECT_EQ(window->focusWidget(), close) << "the first tab stop";
}

TEST_F(OptionsWindow, PlacesEveryPageAt20By40WithTheJudgementPagesSize) {
  const QWidget* judgement = &window->judgementPage();
  // The judgement page's template gives the size for all three pages. The clock and data pages are
  // placed at this size whatever their own templates say.
  const QSize judgementSize = window->judgementPage().form().MapDialogRect(0, 0, 207, 120).size();
  for (const QWidget* page : {judgement, static_cast<const QWidget*>(&window->clockPage()),
                              static_cast<const QWidget*>(&window->dataPage())}) {
    // The position 20, 40 is in pixels and is not converted, unlike the size, which comes from
    // dialog units.
    EXPECT_EQ(page->geometry(), QRect(QPoint(20, 40), judgementSize)) << page->objectName().toStdString();
    EXPECT_EQ(page->parentWidget(), window.get()) << "a sibling of the tab control";
    // Inside the tab control's pane, below the titles.
    const QRect tabs = window->tabControl()->geometry();
    EXPECT_TRUE(tabs.contains(page->geometry())) << page->objectName().toStdString();
    // The page must start below the tab titles, or it would cover them and take their clicks,
    // being a sibling and not a child of the tab control.
    EXPECT_GE(page->y(), tabs.y() + window->tabControl()->tabBar()->height());
  }
}

TEST_F(OptionsWindow, ShowsOnlyThePageOfTheCurrentTab) {
  QWidget* pages[] = {&window->judgementPage(), &window->clockPage(), &window->dataPage()};
  QTabBar* bar = window->tabControl()->tabBar();
  // Starts with the tab that is already current, then jumps forwards and backwards, so a page that
  // is shown but not hidden again on some change is noticed.
  for (int current : {0, 1, 2, 0, 2, 1}) {
    // A real click in the middle of the title, so the path from the mouse to the page change is
    // tested and not just the index.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(current).center());
    ASSERT_EQ(bar->currentIndex(), current);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->isVisible(), i == current) << current << " " << i;
  }
  // Changing tabs must not talk to the terminal, even though every page has been shown by now.
  EXPECT_TRUE(Frames().empty());
}

TEST_F(OptionsWindow, TabRunsThroughTheShownPagesTabStopsButNotTheTabTitles) {
  window->activateWindow();
  // Key focus belongs to an active window. Without this wait QApplication::focusWidget() could be
  // null, and the key clicks below would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* close = Button(window->form(), ow::kClose);
  // The radio buttons of the page are not among the stops, nor are the controls of the two hidden
  // pages. The close button comes last and completes the circle.
  const std::vector<QWidget*> expected{
      Judge<QLineEdit>(jp::kUpperLimit), Judge<QLineEdit>(jp::kLowerLimit), Judge<QPushButton>(jp::kSend),
      Judge<QComboBox>(jp::kSelNo), close};
  // Starting on the close button makes the first Tab land on the first stop of the page. Five
  // presses then visit five widgets and end where they began.
  close->setFocus();
  std::vector<QWidget*> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each key goes to the widget that has the focus at that moment, as with a real keyboard, so
    // one wrong stop changes all those after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(OptionsWindow, EveryTextFitsItsControl) {
  for (QWidget* page : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&window->judgementPage()),
                        static_cast<QWidget*>(&window->clockPage()), static_cast<QWidget*>(&window->dataPage())}) {
    // Direct children only: the pages are children of the window, and a deeper search would
    // measure their labels again under the window.
    for (auto* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      const QFontMetrics metrics(label->font());
      EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
      EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
    }
    for (auto* button : page->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
      const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
      if (qobject_cast<QPushButton*>(button) != nullptr) {
        // A push button needs room around its text, so 8 pixels are added. A text 70 pixels wide
        // needs a button of at least 78.
        EXPECT_LE(text + 8, button->width()) << button->text().toStdString();
        continue;
      }
      // A radio button's or check box's text sits beside its indicator.
      QStyleOptionButton option;
      // Gives the style the button's own rectangle, font and state. Without them the contents
      // rectangle asked for below would not belong to this button.
      option.initFrom(button);
      option.text = button->text();
      const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
      // The style knows how much room the indicator takes. Measuring against the whole button
      // would accept a text that runs out at the right by the width of the indicator.
      const QRect contents = button->style()->subElementRect(
          radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
      EXPECT_LE(text, contents.width()) << button->text().toStdString();
      // The contents rectangle itself must lie inside the button, or a text that fits it could
      // still be cut off.
      EXPECT_LE(contents.right(), button->rect().right()) << button->text().toStdString();
    }
  }
}

// How the window ends, with nothing sent on the way.
struct EndCase {
  const char* name;
  // Called from inside the modal run, so it has to do something that ends the run. Otherwise
  // exec() would not return.
  std::function<void(dz::OptionsWindow&)> act;
  int result;
};

// Lets GoogleTest print the case's name in its output. It has to stay in the namespace of the type
// to be found.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class OptionsWindowEnds : public OptionsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OptionsWindowEnds, ByItsButtonEscapeTheCloseBoxOrEnter) {
  // The fixture has already shown the window, and Qt applies modality on showing, so it is hidden
  // before exec().
  window->hide();
  Judge<QRadioButton>(jp::kByTension)->click();
  // "abc" is no valid limit, and with judgement by tension selected, sending would complain about
  // it. No message may appear, so closing neither checks nor sends what was typed.
  Judge<QLineEdit>(jp::kUpperLimit)->setText(QStringLiteral("abc"));
  User user([&] {
    // Waits until this very window is the active modal one, so the action cannot run before exec()
    // has started.
    if (ActiveModal<dz::OptionsWindow>() != window.get()) return false;
    GetParam().act(*window);
    return true;
  });
  EXPECT_EQ(window->exec(), GetParam().result);
  EXPECT_TRUE(user.done());
  EXPECT_TRUE(prompts.messages().empty());
  ExpectNoConnectionAttempt();
}

// The close button and Enter in a field give Accepted, the second by way of the default button.
// Escape and the close box give Rejected. In the case with Escape inside a page, the key is sent
// to a field and has to travel up through the page to the window, which a page that swallowed it
// would prevent.
const EndCase kEndCases[] = {
    {"CloseButton", [](dz::OptionsWindow& w) { QTest::mouseClick(Button(w.form(), ow::kClose), Qt::LeftButton); },
     QDialog::Accepted},
    {"Escape", [](dz::OptionsWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, QDialog::Rejected},
    {"EscapeInAPage",
     [](dz::OptionsWindow& w) {
       QTest::keyClick(w.judgementPage().form().ControlAs<QLineEdit>(jp::kUpperLimit), Qt::Key_Escape);
     },
     QDialog::Rejected},
    {"CloseBox", [](dz::OptionsWindow& w) { w.close(); }, QDialog::Rejected},
    // Enter in a field presses the window's default button.
    {"EnterInALimit",
     [](dz::OptionsWindow& w) {
       QTest::keyClick(w.judgementPage().form().ControlAs<QLineEdit>(jp::kUpperLimit), Qt::Key_Return);
     },
     QDialog::Accepted},
};

INSTANTIATE_TEST_SUITE_P(Cases, OptionsWindowEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

// What the pages show, as a user reads them.
struct PageState {
  // The number and the flags start at the opposite of what the opening test expects, so a value
  // that was not read cannot pass by accident.
  int tab = -1;
  bool judgementShown = false;
  bool noJudgement = false;
  QString upper, lower, selNo, year, number;
  bool currentTime = false;
  bool yearEnabled = true;
};

// The values are listed in the order of the fields in PageState. A field added or moved there has
// to be added or moved here too, since two neighbouring strings could change places without a
// compile error.
PageState Read(dz::OptionsWindow& w) {
  const ui::DialogForm& judge = w.judgementPage().form();
  const ui::DialogForm& clock = w.clockPage().form();
  const ui::DialogForm& data = w.dataPage().form();
  return {w.tabControl()->tabBar()->currentIndex(),
          w.judgementPage().isVisible(),
          judge.ControlAs<QRadioButton>(jp::kNoJudgement)->isChecked(),
          judge.ControlAs<QLineEdit>(jp::kUpperLimit)->text(),
          judge.ControlAs<QLineEdit>(jp::kLowerLimit)->text(),
          judge.ControlAs<QComboBox>(jp::kSelNo)->currentText(),
          clock.ControlAs<QLineEdit>(cp::kYear)->text(),
          data.ControlAs<QComboBox>(dp::kTerminalNumber)->currentText(),
          clock.ControlAs<QCheckBox>(cp::kCurrentTime)->isChecked(),
          clock.ControlAs<QLineEdit>(cp::kYear)->isEnabled()};
}

// Moves each value that Read reports away from its opening state, so anything carried over to the
// next opening is seen. The current-time box is cleared before the year is entered, because the
// year field is disabled while the box is ticked.
void Change(dz::OptionsWindow& w) {
  const ui::DialogForm& judge = w.judgementPage().form();
  const ui::DialogForm& clock = w.clockPage().form();
  judge.ControlAs<QRadioButton>(jp::kByFrequency)->click();
  judge.ControlAs<QLineEdit>(jp::kUpperLimit)->setText(QStringLiteral("130"));
  judge.ControlAs<QLineEdit>(jp::kLowerLimit)->setText(QStringLiteral("12.5"));
  judge.ControlAs<QComboBox>(jp::kSelNo)->setCurrentIndex(7);
  clock.ControlAs<QCheckBox>(cp::kCurrentTime)->click();
  clock.ControlAs<QLineEdit>(cp::kYear)->setText(QStringLiteral("77"));
  w.dataPage().form().ControlAs<QComboBox>(dp::kTerminalNumber)->setCurrentIndex(9);
  w.tabControl()->tabBar()->setCurrentIndex(2);
}

TEST(OptionsWindowFromTheMainWindow, EveryOpeningStartsFromTheFixedValues) {
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  MainWindow mainWindow(ui::WindowContext{host, prompts});
  mainWindow.show();
  QAction* options = mainWindow.form().MenuCommand(res::main_menu::kOptions);

  std::vector<PageState> seen;
  std::vector<SystemTime> openedAround;
  QWidget* parent = nullptr;
  auto openChangeAndClose = [&] {
    // This window runs on the PC's own clock, not on the fixture's. The time is taken just before
    // opening, and the year shown is later compared with it.
    const SystemTime before = LocalNow();
    User user([&] {
      auto* w = ActiveModal<dz::OptionsWindow>();
      if (w == nullptr) return false;
      parent = w->parentWidget();
      // Read comes before Change, so the state is the one the window opened with. The parent is
      // noted here because the window may be gone once it is closed.
      seen.push_back(Read(*w));
      Change(*w);
      QTest::mouseClick(Button(w->form(), ow::kClose), Qt::LeftButton);
      return true;
    });
    // Opens the window and returns after it has been closed by the user callback.
    options->trigger();
    EXPECT_TRUE(user.done());
    openedAround.push_back(before);
  };
  openChangeAndClose();
  // The second opening is the real test: it must show the same fixed values although the first one
  // was left with everything changed.
  openChangeAndClose();

  EXPECT_EQ(parent, &mainWindow);
  ASSERT_EQ(seen.size(), 2u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const PageState& s = seen[i];
    EXPECT_EQ(s.tab, 0) << i;
    EXPECT_TRUE(s.judgementShown) << i;
    EXPECT_TRUE(s.noJudgement) << i;
    EXPECT_TRUE(s.upper.isEmpty()) << i;
    EXPECT_TRUE(s.lower.isEmpty()) << i;
    EXPECT_EQ(s.selNo, QStringLiteral("0")) << i;
    EXPECT_TRUE(s.currentTime) << i;
    EXPECT_FALSE(s.yearEnabled) << i;
    // The field holds the year without its century: 2026 is shown as 26.
    EXPECT_EQ(s.year, QString::number(openedAround[i].year - 2000)) << i;
    EXPECT_EQ(s.number, QStringLiteral("1")) << i;
  }
  EXPECT_TRUE(prompts.messages().empty());
}

// The four buttons, each with what it needs to pass its checks.
struct PressCase {
  const char* name;
  // The page is returned because its message boxes must name it as their owner, and the tests pass
  // it on to ExpectBoxes.
  std::function<QWidget*(dz::OptionsWindow&)> press;  // returns the page
  // Tells CommandFails which command to answer badly. It must be the one the button really sends,
  // or the fault would not be met.
  CommandCode command;
  bool asksFirst = false;  // a Yes/No question comes before anything is sent
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

// Six cases for four buttons: judgement and clock are pressed once as they open and once with
// typed values, because the two take different paths before sending. The limits 130 and 12.5 keep
// within 5 characters, point included, and the upper one is the larger. The typed clock changes
// the year alone and leaves the other fields as they were filled on opening. Only the erase asks
// first.
const PressCase kPresses[] = {
    {"JudgementNone",
     [](dz::OptionsWindow& w) {
       Click(w.judgementPage().form().ControlAs<QPushButton>(jp::kSend));
       return static_cast<QWidget*>(&w.judgementPage());
     },
     CommandCode::SendJudgeSettings},
    {"JudgementChecked",
     [](dz::OptionsWindow& w) {
       const ui::DialogForm& f = w.judgementPage().form();
       f.ControlAs<QRadioButton>(jp::kByTension)->click();
       f.ControlAs<QLineEdit>(jp::kUpperLimit)->setText(QStringLiteral("130"));
       f.ControlAs<QLineEdit>(jp::kLowerLimit)->setText(QStringLiteral("12.5"));
       Click(f.ControlAs<QPushButton>(jp::kSend));
       return static_cast<QWidget*>(&w.judgementPage());
     },
     CommandCode::SendJudgeSettings},
    {"ClockNow",
     [](dz::OptionsWindow& w) {
       Click(w.clockPage().form().ControlAs<QPushButton>(cp::kSetClock));
       return static_cast<QWidget*>(&w.clockPage());
     },
     CommandCode::SetClock},
    {"ClockTyped",
     [](dz::OptionsWindow& w) {
       const ui::DialogForm& f = w.clockPage().form();
       f.ControlAs<QCheckBox>(cp::kCurrentTime)->click();
       f.ControlAs<QLineEdit>(cp::kYear)->setText(QStringLiteral("24"));
       Click(f.ControlAs<QPushButton>(cp::kSetClock));
       return static_cast<QWidget*>(&w.clockPage());
     },
     CommandCode::SetClock},
    {"Erase",
     [](dz::OptionsWindow& w) {
       Click(w.dataPage().form().ControlAs<QPushButton>(dp::kErase));
       return static_cast<QWidget*>(&w.dataPage());
     },
     CommandCode::EraseRecords, true},
    {"TerminalNumber",
     [](dz::OptionsWindow& w) {
       Click(w.dataPage().form().ControlAs<QPushButton>(dp::kSetNumber));
       return static_cast<QWidget*>(&w.dataPage());
     },
     CommandCode::SetTerminalNumber},
};

class NoTerminal : public OptionsTest, public ::testing::WithParamInterface<PressCase> {
 protected:
  // The terminal object still exists but is not added to the host. The fixture's helpers can go on
  // using it while every search finds nothing.
  NoTerminal() : OptionsTest(/*plugged=*/false) {}
};

TEST_P(NoTerminal, EveryButtonWhoseChecksPassShowsC1) {
  // The answer is queued before the press, since the question is asked and answered inside it.
  if (GetParam().asksFirst) prompts.QueueAnswer(ui::PromptAnswer::Yes);
  QWidget* page = GetParam().press(*window);
  ExpectBoxes(GetParam().asksFirst ? std::vector<Box>{kEraseQuestion, kC1} : std::vector<Box>{kC1}, page);
  // One search means that one connection was attempted. A failed attempt is reported and not
  // repeated.
  EXPECT_EQ(counting.searches(), 1);
  EXPECT_EQ(host.OpenFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTerminal, ::testing::ValuesIn(kPresses),
                         [](const auto& param) { return std::string(param.param.name); });

// A plain test on the parameterized fixture: it runs once and must not call GetParam(). With no
// terminal, a connection attempt would add its own box, so three boxes mean that the input checks
// came first.
TEST_F(NoTerminal, AnInputErrorComesWithoutAnyConnectionAttempt) {
  Judge<QRadioButton>(jp::kByTension)->click();
  // Both limits are empty, yet only the upper one is reported: the check stops at the first error.
  Click(Judge<QPushButton>(jp::kSend));
  Clock<QCheckBox>(cp::kCurrentTime)->click();
  Clock<QLineEdit>(cp::kMonth)->setText(QStringLiteral("13"));
  Click(Clock<QPushButton>(cp::kSetClock));
  // The number is typed into the combo box instead of chosen from its list, so the text itself has
  // to be checked.
  Data<QComboBox>(dp::kTerminalNumber)->setEditText(QStringLiteral("300"));
  Click(Data<QPushButton>(dp::kSetNumber));
  const auto& shown = prompts.messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, Utf8(kU1.text));
  EXPECT_EQ(shown[1].text, Utf8(kT1.text));
  EXPECT_EQ(shown[2].text, Utf8(kN1.text));
  EXPECT_EQ(counting.searches(), 0);
}

class CommandFails : public OptionsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(CommandFails, ShowsC2WhileTheConnectionIsStillOpenThenClosesIt) {
  // Spoils the check byte of the first reply to this command. One fault is enough: if the command
  // were sent again, the frame count below would show it.
  terminal->AddFault({GetParam().command, 1, FaultReply::BadCheck});
  int openBehindTheBox = -1;
  // Taken while the box is up. The value 1 shows that the connection is closed after the box and
  // not before it; -1 would mean that no box came.
  prompts.onMessage = [&](const ui::RecordedMessage&) { openBehindTheBox = host.OpenFiles(); };
  if (GetParam().asksFirst) prompts.QueueAnswer(ui::PromptAnswer::Yes);
  QWidget* page = GetParam().press(*window);
  ExpectBoxes(GetParam().asksFirst ? std::vector<Box>{kEraseQuestion, kC2} : std::vector<Box>{kC2}, page);
  EXPECT_EQ(openBehindTheBox, 1);
  // The frame log holds what the terminal received, so its size is the number of commands sent.
  EXPECT_EQ(terminal->FrameLog().size(), 1u) << "nothing is retried";
  ExpectOneConnectionClosed();
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandFails, ::testing::ValuesIn(kPresses),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(OptionsWindowWhileACommandWaits, StaysPaintedShowsTheBusyCursorAndHoldsACloseRequest) {
  SimUsbHost host;  // the wall clock: the erase really takes its time
  auto terminal = std::make_shared<VirtualTerminal>();
  // The wait has to be long compared with the watcher's interval of 5, so that the watcher gets
  // many turns while the command is pending.
  terminal->SetEraseMs(1000);
  host.AddDevice(terminal);
  ui::ScriptedPrompts prompts;
  dz::OptionsWindow window(ui::WindowContext{host, prompts});
  window.show();
  // The page must be visible, because Qt sends no paint events to a hidden widget.
  window.tabControl()->tabBar()->setCurrentIndex(2);
  QWidget& page = window.dataPage();

  // Counts paint events on their way to the page. Returning false passes each one on, so the page
  // still draws itself.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  page.installEventFilter(&counter);

  bool busyCursor = false, openDuringTheWait = false, stillShownAfterClose = false;
  int paintsDuringTheWait = -1;
  int step = 0;
  QTimer watcher;  // timers still run while the window waits
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // An open connection and one handled frame mean that the erase has been sent and is now being
    // waited for. The step number makes this branch run once.
    if (step == 0 && host.OpenFiles() == 1 && terminal->FramesHandled() == 1) {
      busyCursor = QApplication::overrideCursor() != nullptr &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      openDuringTheWait = true;
      // Paints from before the wait are discarded. update() only asks for a repaint, which a later
      // turn of the event loop carries out, so the count is read in a later tick.
      counter.paints = 0;
      page.update();
      window.close();  // the close box
      // Read straight after close(), while the command is pending. The window must still be
      // visible, since the request is held and not carried out.
      stillShownAfterClose = window.isVisible();
      step = 1;
    } else if (step == 1 && counter.paints > 0) {
      paintsDuringTheWait = counter.paints;
      step = 2;
    }
  });
  watcher.start(5);
  prompts.QueueAnswer(ui::PromptAnswer::Yes);  // the erase's question
  // Returns when the command is over. The watcher's steps all happen inside this call, in the
  // event loop that runs during the wait.
  Click(window.dataPage().form().ControlAs<QPushButton>(dp::kErase));
  watcher.stop();

  EXPECT_TRUE(openDuringTheWait);
  EXPECT_TRUE(busyCursor);
  EXPECT_TRUE(stillShownAfterClose) << "the close waits for the command";
  EXPECT_GT(paintsDuringTheWait, 0) << "the page repainted while the command waited";
  // The busy cursor is set for the whole application, so it has to be taken back, or it would stay
  // on the other windows too.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_EQ(prompts.messages().size(), 1u) << "only the question, answered Yes";
  EXPECT_EQ(prompts.messages()[0].buttons, ui::PromptButtons::YesNo);
  EXPECT_EQ(terminal->FrameLog().size(), 1u);
  EXPECT_EQ(host.OpenFiles(), 0);
  // The held close may need another turn of the event loop after the click has returned, so it is
  // waited for and not checked at once.
  ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); })) << "then the held close is carried out";
}

}  // namespace
}  // namespace dz::test
