// The builder on a template of every kind of control, and the foundation
// pieces that come with it (dialog units, fonts, the key filter).
#include "ui/dialog_builder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>
#include <array>

#include "res/dialog_102_main_window.h"
#include "res/menu_129_main_menu.h"
#include "ui/control_anchors.h"
#include "ui/dialog_fonts.h"
#include "ui/dialog_key_filter.h"
#include "ui/tab_control.h"

namespace dz::ui {
namespace {

namespace cs = res::control_style;
namespace ws = res::window_style;
using res::ControlKind;

// The order of the entries matters: the tab chain follows it, and a radio group runs from one
// kGroup entry to the next. The edit 1006 stands between the radio buttons 1004 and 1005 on
// purpose, to end the first group. Positions and sizes are in dialog units, not pixels.
constexpr std::array<res::ControlTemplate, 10> kControls{{
    {.id = 1, .kind = ControlKind::PushButton, .text = "閉じる", .x = 150, .y = 100, .width = 50,
     .height = 14, .style = cs::kDefaultButton | cs::kTabStop},
    {.id = 1002, .kind = ControlKind::TabControl, .x = 7, .y = 7, .width = 100, .height = 60},
    {.id = 1003, .kind = ControlKind::RadioButton, .text = "A", .x = 110, .y = 7, .width = 30,
     .height = 10, .style = cs::kGroup | cs::kTabStop},
    {.id = 1004, .kind = ControlKind::RadioButton, .text = "B", .x = 110, .y = 19, .width = 30,
     .height = 10},
    {.id = 1006, .kind = ControlKind::Edit, .x = 110, .y = 31, .width = 40, .height = 14,
     .style = cs::kBorder | cs::kTabStop | cs::kAutoHScroll | cs::kGroup},
    {.id = 1005, .kind = ControlKind::RadioButton, .text = "C", .x = 150, .y = 7, .width = 30,
     .height = 10, .style = cs::kGroup},
    {.id = 1019, .kind = ControlKind::ComboBox, .x = 110, .y = 50, .width = 42, .height = 70,
     .style = cs::kDropDownList | cs::kSort | cs::kVScroll | cs::kTabStop},
    {.id = 1012, .kind = ControlKind::CheckBox, .text = "現在時刻", .x = 7, .y = 80, .width = 48,
     .height = 10, .style = cs::kTabStop},
    {.id = res::kNoControlId, .kind = ControlKind::StaticText, .text = "上限値", .x = 7, .y = 100,
     .width = 25, .height = 8},
    {.id = 1020, .kind = ControlKind::ProgressBar, .x = 60, .y = 100, .width = 80, .height = 8},
}};

// A modal frame without the resizable flag, which gives a window of fixed size. Its measures
// become pixels through MapDialogRect, which depends on the font given here.
constexpr res::DialogTemplate kTemplate{
    .id = 999,
    .caption = "テスト",
    .width = 210,
    .height = 120,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = ws::kPopup | ws::kCaption | ws::kSystemMenu | ws::kModalFrame | ws::kSetFont,
    .controls = kControls,
};

// MulDiv(a, b, c) is a * b / c, rounded. The cases are the conversions the dialogs need: across,
// units * base x / 4; down, units * base y / 8. With base units of 6 and 13, the main window's 470
// by 305 units become 705 by 496 pixels.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(470, 6, 4), 705);
  EXPECT_EQ(MulDiv(7, 6, 4), 11);     // 10.5
  EXPECT_EQ(MulDiv(305, 13, 8), 496);  // 495.6
  // -42 / 4 is -10.5 and must give -11; plain integer division would cut it to -10.
  EXPECT_EQ(MulDiv(-7, 6, 4), -11);
  // Points to pixels at 96 dots per inch: 9 points are 864 / 72 = 12 pixels.
  EXPECT_EQ(MulDiv(9, 96, 72), 12);
  EXPECT_EQ(MulDiv(8, 96, 72), 11);   // 10.67
  // A zero divisor is answered with -1 and must not reach the division.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(DialogFonts, TheWindowsFontsFallBackOnIpaGothicWithItsBaseUnits) {
  for (const char* face : {"MS UI Gothic", "MS Shell Dlg", "ＭＳ ゴシック"}) {
    const QFont font = DialogFont({.face = face, .pointSize = 9});
    EXPECT_EQ(font.pixelSize(), 12) << face;
    // QFontInfo tells which font was really matched, while QFont would only repeat the request.
    // The test therefore needs IPAGothic installed on the machine.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic")) << face;
  }
  const DialogBaseUnits units = BaseUnitsOf(DialogFont({.face = "MS UI Gothic", .pointSize = 9}));
  // Base units of 6 and 13 make one dialog unit 1.5 pixels wide and 1.625 pixels high.
  EXPECT_EQ(units.x, 6);
  EXPECT_EQ(units.y, 13);
}

TEST(DialogBuilder, MakesEveryControlFindableByItsIdAtItsPlace) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, kTemplate);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog-999"));
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("テスト"));
  // Expected sizes go through the form's own mapping, so the test holds whatever pixel size the 8
  // point font leads to.
  EXPECT_EQ(dialog.size(), form.MapDialogRect(0, 0, 210, 120).size());
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a modal frame does not resize";

  struct Expect {
    int id;
    // Class names are compared exactly, so a subclass would not pass. The tab control is the
    // project's own class and carries its namespace.
    const char* className;
  } kinds[] = {{1, "QPushButton"},  {1002, "dz::ui::TabControl"}, {1003, "QRadioButton"},
               {1004, "QRadioButton"}, {1006, "QLineEdit"},      {1005, "QRadioButton"},
               {1019, "QComboBox"},   {1012, "QCheckBox"},         {1020, "QProgressBar"}};
  for (const Expect& e : kinds) {
    QWidget* widget = form.ControlById(e.id);
    ASSERT_NE(widget, nullptr) << e.id;
    EXPECT_STREQ(widget->metaObject()->className(), e.className) << e.id;
    // The object name is the id in decimal, which makes a control findable through Qt as well as
    // through the form.
    EXPECT_EQ(dialog.findChild<QWidget*>(QString::number(e.id)), widget) << e.id;
  }
  // The static text has kNoControlId and cannot be looked up, although it is in the template. It
  // gives null, just like an id that does not exist.
  EXPECT_EQ(form.ControlById(res::kNoControlId), nullptr);
  EXPECT_EQ(form.ControlById(4242), nullptr);
  EXPECT_EQ(form.ControlById(1)->geometry(), form.MapDialogRect(150, 100, 50, 14));
  EXPECT_EQ(form.ControlById(1006)->geometry(), form.MapDialogRect(110, 31, 40, 14));
  EXPECT_TRUE(form.ControlAs<QPushButton>(1)->isDefault());
  EXPECT_FALSE(form.ControlAs<QComboBox>(1019)->isEditable()) << "a drop-down list";
  EXPECT_FALSE(form.ControlAs<QProgressBar>(1020)->isTextVisible());
}

TEST(DialogBuilder, ChainsTabStopsInTemplateOrder) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, kTemplate);
  // The five controls with kTabStop, in the order of the template.
  for (int id : {1, 1003, 1006, 1019, 1012}) {
    EXPECT_EQ(form.ControlById(id)->focusPolicy(), Qt::StrongFocus) << id;
  }
  // A radio button without kTabStop can still take the focus from a click but is passed over by
  // Tab. The progress bar takes no focus at all.
  EXPECT_EQ(form.ControlById(1004)->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(form.ControlById(1020)->focusPolicy(), Qt::NoFocus);
  // Walks Qt's focus chain from control 1 and skips what Tab would not stop at. The chain is a
  // ring, so the inner loop ends as long as one widget in it has StrongFocus; control 1 was
  // checked for that above.
  QWidget* w = form.ControlById(1);
  std::vector<QString> order;
  for (int i = 0; i < 4; ++i) {
    w = w->nextInFocusChain();
    while (w->focusPolicy() != Qt::StrongFocus) w = w->nextInFocusChain();
    order.push_back(w->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"1003", "1006", "1019", "1012"}));
  form.FocusFirstTabStop();
  // The dialog was never shown, so this is the focus the dialog remembers for itself, not the
  // application's active focus.
  EXPECT_EQ(dialog.focusWidget(), form.ControlById(1));
}

TEST(DialogBuilder, RadioButtonsFormGroupsFromOneGroupStartToTheNext) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, kTemplate);
  // A group is looked up by the id of the radio button that starts it: 1003 for the pair 1003 and
  // 1004, and 1005 for the group it forms alone.
  QButtonGroup* first = form.RadioGroup(1003);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->buttons().size(), 2);
  // The id inside the button group is the control id, so a checked id can be compared with
  // template ids directly.
  EXPECT_EQ(first->id(form.ControlAs<QRadioButton>(1004)), 1004);
  ASSERT_NE(form.RadioGroup(1005), nullptr) << "the edit between them started a new group";
  // Clicking 1004 must clear 1003, and clicking 1005 must leave 1004 alone. Without separate
  // button groups, Qt would make radio buttons of one parent exclude each other, and the last
  // click would clear 1004.
  form.ControlAs<QRadioButton>(1003)->click();
  form.ControlAs<QRadioButton>(1004)->click();
  form.ControlAs<QRadioButton>(1005)->click();
  EXPECT_FALSE(form.ControlAs<QRadioButton>(1003)->isChecked());
  EXPECT_TRUE(form.ControlAs<QRadioButton>(1004)->isChecked());
  EXPECT_TRUE(form.ControlAs<QRadioButton>(1005)->isChecked());
}

TEST(DialogBuilder, PutsTheMenuBarAboveTheTemplatesArea) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, res::kMainWindowTemplate, &res::kMainMenu);
  ASSERT_NE(form.menuBar(), nullptr);
  // A native menu bar can sit outside the window, where it would take no room above the controls.
  EXPECT_FALSE(form.menuBar()->isNativeMenuBar());
  ASSERT_NE(form.MenuCommand(32771), nullptr);
  EXPECT_EQ(form.MenuCommand(32771)->objectName(), QStringLiteral("command-32771"));
  EXPECT_EQ(form.MenuCommand(4242), nullptr);
  dialog.show();
  // The client area keeps the template's full 470 by 305 units; the menu bar's height is added to
  // the window and not taken from the controls.
  EXPECT_EQ(form.client()->size(), form.MapDialogRect(0, 0, 470, 305).size());
  EXPECT_GE(form.client()->y(), form.menuBar()->height());
  // Controls are children of the client area, not of the dialog, so their template coordinates
  // start below the menu bar.
  EXPECT_EQ(form.ControlById(1001)->parentWidget(), form.client());
}

TEST(DialogBuilder, BuildsAChildPageWithoutWindowDecorations) {
  constexpr res::DialogTemplate kPage{.id = 131, .width = 100, .height = 50,
                                      .font = {.face = "MS Shell Dlg", .pointSize = 8},
                                      .style = ws::kChild, .controls = kControls};
  QWidget parent;
  // The parent owns the page and deletes it; the form goes first, being declared later.
  auto* page = new QWidget(&parent);
  const DialogForm form = BuildDialog(*page, kPage);
  // With kChild the page must stay inside its parent. Its size still comes from the template.
  EXPECT_FALSE(page->isWindow());
  EXPECT_EQ(page->size(), form.MapDialogRect(0, 0, 100, 50).size());
}

TEST(ControlAnchors, EachEdgeAControlIsAnchoredToCarriesItAlong) {
  namespace ca = res::control_anchor;
  const QRect at(10, 20, 30, 40);
  // This is how much the window has grown, not its new size. A control anchored to the right alone
  // moves by it, 10 + 300 = 310, while one anchored left and right stretches, 30 + 300 = 330.
  const QSize grown(300, 200);
  struct Case {
    std::uint8_t anchor;
    QRect expected;
    const char* what;
  } cases[] = {
      {ca::kTopLeft, at, "stays"},
      {0, at, "no anchor: stays as well"},
      {ca::kTopRight, QRect(310, 20, 30, 40), "moves with the right edge"},
      {ca::kBottomRight, QRect(310, 220, 30, 40), "moves with the corner"},
      {ca::kLeft | ca::kBottom, QRect(10, 220, 30, 40), "moves with the bottom edge"},
      {ca::kAllEdges, QRect(10, 20, 330, 240), "grows both ways"},
      {ca::kLeft | ca::kRight | ca::kTop, QRect(10, 20, 330, 40), "grows across only"},
      {ca::kTop | ca::kBottom | ca::kRight, QRect(310, 20, 30, 240), "grows down, moves across"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnchoredRect(at, c.anchor, grown), c.expected) << c.what;
  // Shrinking by 50 would leave 30 - 50 = -20 across and 40 - 50 = -10 down; both stop at 0 and
  // the top left corner stays.
  EXPECT_EQ(AnchoredRect(at, ca::kAllEdges, QSize(-50, -50)), QRect(10, 20, 0, 0))
      << "never a negative size";
}

// One control for each way of following: the list stretches, START moves across, the close button
// moves with the corner, and the check box has no anchor and stays.
constexpr std::array<res::ControlTemplate, 4> kSizableControls{{
    {.id = 1001, .kind = ControlKind::ListView, .x = 7, .y = 7, .width = 150, .height = 100,
     .anchor = res::control_anchor::kAllEdges},
    {.id = 1000, .kind = ControlKind::PushButton, .text = "START", .x = 165, .y = 7, .width = 40,
     .height = 14, .anchor = res::control_anchor::kTopRight},
    {.id = 1, .kind = ControlKind::PushButton, .text = "閉じる", .x = 165, .y = 93, .width = 40,
     .height = 14, .anchor = res::control_anchor::kBottomRight},
    {.id = 1002, .kind = ControlKind::CheckBox, .text = "A", .x = 7, .y = 110, .width = 40,
     .height = 10},
}};

// The same style bits as kTemplate, modal frame included; the resizable flag alone lets this
// window change its size.
constexpr res::DialogTemplate kSizableTemplate{
    .id = 998,
    .caption = "テスト",
    .width = 212,
    .height = 124,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = ws::kPopup | ws::kCaption | ws::kSystemMenu | ws::kModalFrame | ws::kSetFont,
    .resizable = true,
    .controls = kSizableControls,
};

TEST(DialogBuilder, AResizableWindowStartsAtItsTemplateSizeAndItsControlsFollowTheirAnchors) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, kSizableTemplate);
  const QSize templateSize = form.MapDialogRect(0, 0, 212, 124).size();
  dialog.show();
  EXPECT_EQ(dialog.size(), templateSize);
  EXPECT_EQ(dialog.minimumSize(), templateSize);
  // The wide margin tells a window that is free to grow from one whose maximum was fixed at the
  // template size.
  EXPECT_GT(dialog.maximumWidth(), templateSize.width() + 1000);

  dialog.resize(templateSize + QSize(300, 200));
  // Lets pending resize and layout events reach the controls before their geometry is read.
  QApplication::processEvents();
  EXPECT_EQ(form.ControlById(1001)->geometry(), form.MapDialogRect(7, 7, 150, 100).adjusted(0, 0, 300, 200));
  EXPECT_EQ(form.ControlById(1000)->geometry(), form.MapDialogRect(165, 7, 40, 14).translated(300, 0));
  EXPECT_EQ(form.ControlById(1)->geometry(), form.MapDialogRect(165, 93, 40, 14).translated(300, 200));
  EXPECT_EQ(form.ControlById(1002)->geometry(), form.MapDialogRect(7, 110, 40, 10));

  // Asks for 100 pixels less each way; the minimum size holds the window at the template size.
  dialog.resize(templateSize - QSize(100, 100));
  QApplication::processEvents();
  EXPECT_EQ(dialog.size(), templateSize) << "never smaller than the template";
  // The button is back exactly where it began, so growing and shrinking leaves no drift behind.
  EXPECT_EQ(form.ControlById(1)->geometry(), form.MapDialogRect(165, 93, 40, 14));
}

TEST(DialogBuilder, AResizableWindowWithAMenuGrowsBelowItsMenuBar) {
  QDialog dialog;
  const DialogForm form = BuildDialog(dialog, res::kMainWindowTemplate, &res::kMainMenu);
  const QSize templateSize = form.MapDialogRect(0, 0, 470, 305).size();
  dialog.show();
  EXPECT_EQ(form.client()->size(), templateSize);
  const QSize shown = dialog.size();
  // The minimum covers the menu bar too; otherwise the window could shrink until the client area
  // was smaller than the template.
  EXPECT_EQ(dialog.minimumSize(), shown) << "the template's area and the menu bar";
  dialog.resize(shown + QSize(120, 80));
  QApplication::processEvents();
  // The whole growth goes to the client area, and the menu bar only gets wider.
  EXPECT_EQ(form.client()->size(), templateSize + QSize(120, 80));
  EXPECT_EQ(form.menuBar()->width(), dialog.width());
  // The list takes all 120 by 80 pixels, which shows that anchors count from the client area's
  // growth with a menu present as well.
  EXPECT_EQ(form.ControlById(1001)->size(), form.MapDialogRect(7, 42, 456, 240).size() + QSize(120, 80));
}

// Two windows come from the same template and only one has the filter, so a filter that acted on
// the whole application would show up in the plain one.
TEST(DialogKeyFilter, SwallowsEnterAndEscapeOnlyInItsWindow) {
  QDialog filtered;
  const DialogForm form = BuildDialog(filtered, kTemplate);
  DialogKeyFilter::Install(filtered);
  QDialog plain;
  const DialogForm plainForm = BuildDialog(plain, kTemplate);
  int filteredClicks = 0, plainClicks = 0;
  QObject::connect(form.ControlAs<QPushButton>(1), &QPushButton::clicked, [&] { ++filteredClicks; });
  QObject::connect(plainForm.ControlAs<QPushButton>(1), &QPushButton::clicked, [&] { ++plainClicks; });
  filtered.show();
  plain.show();
  for (QDialog* d : {&filtered, &plain}) {
    // Enter is sent before Escape, because Escape closes the plain dialog and its default button
    // could not be tried afterwards.
    QTest::keyClick(d, Qt::Key_Return);
    QTest::keyClick(d, Qt::Key_Escape);
  }
  EXPECT_EQ(filteredClicks, 0);
  EXPECT_TRUE(filtered.isVisible());
  EXPECT_EQ(plainClicks, 1) << "Enter pressed the default button";
  EXPECT_FALSE(plain.isVisible()) << "Escape closed the unfiltered dialog";
  // Typing goes on as before in an edit of the filtered window.
  QTest::keyClicks(form.ControlAs<QLineEdit>(1006), "12.5");
  // Enter inside the edit must leave the typed text as it is; the characters before it show that
  // ordinary keys pass the filter.
  QTest::keyClick(form.ControlAs<QLineEdit>(1006), Qt::Key_Return);
  EXPECT_EQ(form.ControlAs<QLineEdit>(1006)->text(), QStringLiteral("12.5"));
}

}  // namespace
}  // namespace dz::ui
