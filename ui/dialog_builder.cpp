/*
 * Turns a dialog template into live Qt widgets in a single pass over its controls. BuildDialog
 * sets the font first, because the pixel size of a dialog unit comes from it, then shapes the
 * window and creates the client area that the controls sit on. Each control record goes through
 * MakeControl, gets its place, its Tab position and its radio group, and is noted in the
 * DialogForm. Text growth and anchoring come last, when the widgets have their places. The form's
 * lookups afterwards are linear searches of the lists filled here.
 */
#include "ui/dialog_builder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "text/catalogue.h"
#include "ui/control_anchors.h"
#include "ui/dialog_fonts.h"
#include "ui/program_icon.h"
#include "ui/tab_control.h"
#include "ui/text_fit.h"

namespace dz::ui {
namespace {

using res::ControlKind;
using res::ControlTemplate;
namespace cs = res::control_style;
namespace ws = res::window_style;

// Templates and menus hold the Japanese texts; the window shows them in
// the program's language.
QString Text(std::string_view japanese) {
  // The view carries its own length, so the conversion passes the size along and relies on no
  // terminating zero.
  const std::string_view shown = dz::Tr(japanese);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

bool Has(std::uint32_t style, std::uint32_t flag) { return (style & flag) != 0; }

// Centre wins when both flags are set. Only the horizontal part is given; a caller that needs a
// vertical one adds it, as the static text does with AlignTop.
Qt::Alignment TextAlignment(std::uint32_t style) {
  if (Has(style, cs::kCenter)) return Qt::AlignHCenter;
  if (Has(style, cs::kRight)) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// A list view in report mode: rows of texts under column headers. The
// window that owns it sets the model, the columns and the grid.
QTableView* MakeListView(const ControlTemplate& c, QWidget& parent) {
  auto* view = new QTableView(&parent);
  view->setShowGrid(false);
  view->setWordWrap(false);
  view->setSortingEnabled(false);
  view->setCornerButtonEnabled(false);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);  // a list's items are its rows
  view->setSelectionMode(Has(c.style, cs::kSingleSelection) ? QAbstractItemView::SingleSelection
                                                             : QAbstractItemView::ExtendedSelection);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Read from the view's font, which it inherits from the parent, so the window's font has to be
  // set before its controls are made. A font 13 pixels high gives rows of 18.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 5);
  QHeaderView* header = view->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(false);  // a click on a title selects nothing
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  // Lets the owner make a column as narrow as it likes, down to nothing; otherwise the style's own
  // minimum would widen it.
  header->setMinimumSectionSize(0);
  if (!Has(c.style, cs::kBorder)) view->setFrameShape(QFrame::NoFrame);
  return view;
}

QComboBox* MakeComboBox(const ControlTemplate& c, QWidget& parent, const QRect& listRect) {
  auto* combo = new QComboBox(&parent);
  combo->setEditable(!Has(c.style, cs::kDropDownList));
  // The template's height includes the dropped-down list.
  const int closed = combo->sizeHint().height();
  // Both divisors are kept at 1 or more, and so is the result. A rectangle 100 high with a closed
  // box of 20 and rows of 15 shows 80 / 15 = 5 rows; a rectangle lower than the closed box still
  // shows one.
  const int itemHeight = combo->fontMetrics().height() + 2;
  combo->setMaxVisibleItems(std::max(1, (listRect.height() - closed) / std::max(1, itemHeight)));
  // The sort style is only recorded as a property here; the items are not put in order by this
  // function.
  combo->setProperty("dz_sorted", Has(c.style, cs::kSort));
  return combo;
}

// Creates the widget as a child of `parent`, which thereby owns it, and leaves placing it to
// BuildDialog. `rect` matters only to the combo box, which derives its list length from it. A kind
// that no case handles ends as a plain QWidget, so the caller can use the result without a null
// check.
QWidget* MakeControl(const ControlTemplate& c, QWidget& parent, const QRect& rect) {
  const QString text = Text(c.text);
  switch (c.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(text, &parent);
      button->setDefault(Has(c.style, cs::kDefaultButton));
      return button;
    }
    case ControlKind::StaticText: {
      auto* label = new QLabel(text, &parent);
      // Without this QLabel guesses the format, and a text that looks like markup would be
      // rendered instead of shown as written.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(TextAlignment(c.style) | Qt::AlignTop);
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::Icon: {
      auto* label = new QLabel(&parent);
      // An id IconPixmap does not know yields a null pixmap, so the label stays empty.
      label->setPixmap(IconPixmap(c.resource));
      return label;
    }
    case ControlKind::ListView:
      return MakeListView(c, parent);
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(&parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::TabControl:
      return new TabControl(&parent);
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(&parent);
      edit->setAlignment(TextAlignment(c.style));
      edit->setFrame(Has(c.style, cs::kBorder));
      return edit;
    }
    case ControlKind::ComboBox:
      return MakeComboBox(c, parent, rect);
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, &parent);
      radio->setAutoExclusive(false);  // its group is a QButtonGroup
      return radio;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, &parent);
    case ControlKind::Frame: {
      auto* frame = new QFrame(&parent);
      frame->setFrameShape(Has(c.style, cs::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
      return frame;
    }
  }
  return new QWidget(&parent);
}

// Kinds that only display something stay out of the Tab chain. Any other kind counts as focusable,
// so a new display-only kind has to be added here.
bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::StaticText && kind != ControlKind::Icon &&
         kind != ControlKind::ProgressBar && kind != ControlKind::Frame;
}

// Must run before the window is shown, since setWindowFlags hides a visible widget. A child page
// gets its object name and nothing else, so it stays embedded in its parent instead of becoming a
// top-level window.
void SetUpWindow(QWidget& window, const res::DialogTemplate& dialog) {
  window.setObjectName(QStringLiteral("dialog-%1").arg(dialog.id));
  if (Has(dialog.style, ws::kChild)) return;  // a page: its owner places it
  Qt::WindowFlags flags = Qt::Dialog;
  if (Has(dialog.style, ws::kCaption)) {
    // CustomizeWindowHint switches off the default title bar buttons, so just those added below
    // appear. The close button depends on the system menu style.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (Has(dialog.style, ws::kSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Has(dialog.style, ws::kMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
    if (Has(dialog.style, ws::kMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  window.setWindowFlags(flags);
  window.setWindowTitle(Text(dialog.caption));
}

// Fills `commands` with the entries that can be triggered, in template order. An entry with a
// submenu becomes a QMenu and its own id is not recorded, so MenuCommand does not find it. The
// checkable flag is read for submenu items, and nesting ends at that level.
QMenuBar* BuildMenuBar(QWidget& window, const res::MenuTemplate& menu,
                       std::vector<std::pair<int, QAction*>>& commands) {
  auto* bar = new QMenuBar(&window);
  bar->setNativeMenuBar(false);  // the menu belongs to this window, as its template says
  bar->setObjectName(QStringLiteral("menu-%1").arg(menu.id));
  for (const res::MenuPopup& popup : menu.popups) {
    QMenu* sub = bar->addMenu(Text(popup.text));
    for (const res::MenuCommand& command : popup.commands) {
      if (!command.submenu.empty()) {
        QMenu* inner = sub->addMenu(Text(command.text));
        for (const res::MenuCommand& item : command.submenu) {
          QAction* action = inner->addAction(Text(item.text));
          action->setObjectName(QStringLiteral("command-%1").arg(item.id));
          action->setCheckable(item.checkable);
          commands.emplace_back(item.id, action);
        }
        continue;
      }
      QAction* action = sub->addAction(Text(command.text));
      action->setObjectName(QStringLiteral("command-%1").arg(command.id));
      commands.emplace_back(command.id, action);
    }
  }
  return bar;
}

}  // namespace

QWidget* DialogForm::ControlById(int id) const {
  // Controls without an id all carry this value, so a search for it would return whichever came
  // first.
  if (id == res::kNoControlId) return nullptr;
  for (const Entry& entry : controls_) {
    if (entry.id == id) return entry.widget;
  }
  return nullptr;
}

QAction* DialogForm::MenuCommand(int id) const {
  for (const auto& [commandId, action] : commands_) {
    if (commandId == id) return action;
  }
  return nullptr;
}

// The key is the id of the group's first radio button, even when the group itself starts with
// another control, such as a label.
QButtonGroup* DialogForm::RadioGroup(int firstId) const {
  for (const auto& [id, group] : radioGroups_) {
    if (id == firstId) return group;
  }
  return nullptr;
}

QRect DialogForm::MapDialogRect(int x, int y, int width, int height) const {
  // The ui:: prefix reaches the free function, which this member of the same name would otherwise
  // hide.
  return ui::MapDialogRect(units_, x, y, width, height);
}

// Disabled controls are passed over. When no control qualifies, the focus stays where it is.
void DialogForm::FocusFirstTabStop() const {
  for (const Entry& entry : controls_) {
    if (entry.tabStop && entry.widget->isEnabled()) {
      entry.widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

DialogForm BuildDialog(QWidget& window, const res::DialogTemplate& dialog,
                       const res::MenuTemplate* menu) {
  DialogForm form;
  const QFont font = DialogFont(dialog.font);
  window.setFont(font);
  // Has to come before the first MapDialogRect call: the units start at zero, and every rectangle
  // would collapse to nothing.
  form.units_ = BaseUnitsOf(font);
  SetUpWindow(window, dialog);

  // With base units of 6 x 13, a template of 200 x 100 units gives 200 * 6 / 4 = 300 by 100 * 13 /
  // 8 = 162.5, rounded to 163 pixels.
  const QSize clientSize = form.MapDialogRect(0, 0, dialog.width, dialog.height).size();
  // A resizable window starts at its template's size and never gets smaller.
  const bool resizable = dialog.resizable && !Has(dialog.style, ws::kChild);
  form.client_ = &window;
  if (menu != nullptr) {
    // As on the platform, the menu bar comes on top of the template's area.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout decides the window's size from here on: menu bar plus client area, either as the
    // fixed size or as the minimum. The client's own size below is what feeds it.
    layout->setSizeConstraint(resizable ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
    form.menuBar_ = BuildMenuBar(window, *menu, form.commands_);
    layout->setMenuBar(form.menuBar_);
    form.client_ = new QWidget(&window);
    form.client_->setObjectName(QStringLiteral("client"));
    if (resizable) {
      form.client_->setMinimumSize(clientSize);
      form.client_->resize(clientSize);
    } else {
      form.client_->setFixedSize(clientSize);
    }
    layout->addWidget(form.client_);
    // The total hint includes the menu bar's height, so the client area starts at the full
    // template size.
    if (resizable) window.resize(layout->totalSizeHint());
  } else if (resizable) {
    window.setMinimumSize(clientSize);
    window.resize(clientSize);
  } else if (Has(dialog.style, ws::kModalFrame)) {
    // Only the modal frame style pins the size in this branch; other templates, such as a child
    // page without it, merely start at their size and can be resized by their owner.
    window.setFixedSize(clientSize);
  } else {
    window.resize(clientSize);
  }
  // Null for a window that does not resize, which also skips the anchoring step at the end.
  ControlAnchors* anchors = resizable ? new ControlAnchors(*form.client_, clientSize) : nullptr;

  std::vector<QWidget*> widgets;
  QWidget* previousFocusable = nullptr;
  QButtonGroup* group = nullptr;
  bool groupHasRadio = false;
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& c = dialog.controls[i];
    const QRect rect = form.MapDialogRect(c.x, c.y, c.width, c.height);
    QWidget* widget = MakeControl(c, *form.client_, rect);
    if (c.id != res::kNoControlId) widget->setObjectName(QString::number(c.id));

    if (c.kind == ControlKind::Icon) {
      widget->setGeometry(QRect(rect.topLeft(), widget->sizeHint()));  // an icon keeps its own size
    } else if (c.kind == ControlKind::ComboBox) {
      // The template's height would make the closed box as tall as its dropped-down list.
      widget->setGeometry(rect.x(), rect.y(), rect.width(), widget->sizeHint().height());
    } else {
      widget->setGeometry(rect);
    }
    // Runs parallel to dialog.controls, one widget per index; the anchoring loop relies on that,
    // so no control may be skipped.
    widgets.push_back(widget);

    const bool tabStop = Has(c.style, cs::kTabStop);
    if (TakesFocus(c.kind)) {
      // A focusable control without the tab stop style can still be clicked into, but Tab passes
      // it by. It is chained all the same, which keeps the order in step with the template.
      widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      if (previousFocusable != nullptr) QWidget::setTabOrder(previousFocusable, widget);
      previousFocusable = widget;
    } else {
      widget->setFocusPolicy(Qt::NoFocus);
    }

    // A group runs from a control marked as its start to the next such one.
    if (i == 0 || Has(c.style, cs::kGroup)) {
      // Only the pointer is dropped; the finished QButtonGroup lives on as a child of the window.
      group = nullptr;
      groupHasRadio = false;
    }
    if (c.kind == ControlKind::RadioButton) {
      // The group is made when its first radio button turns up. A label that starts a group,
      // followed by radio buttons 1010 and 1011, gives one group with the key 1010; a later button
      // 1012 marked as a start opens another under 1012.
      if (group == nullptr || !groupHasRadio) {
        group = new QButtonGroup(&window);
        group->setExclusive(true);
        form.radioGroups_.emplace_back(c.id, group);
        groupHasRadio = true;
      }
      // The cast holds because MakeControl creates a QRadioButton for this kind.
      group->addButton(static_cast<QRadioButton*>(widget), c.id);
    }
    form.controls_.push_back({c.id, widget, tabStop});
  }
  // The template's rectangles are kept unchanged for Japanese. Growing comes before anchoring, so
  // the anchors are given the controls as they finally stand.
  if (CurrentLanguage() != Language::Japanese) GrowControlsToFitTexts(widgets, clientSize.width());
  if (anchors != nullptr) {
    for (std::size_t i = 0; i < widgets.size(); ++i) anchors->Add(*widgets[i], dialog.controls[i].anchor);
  }
  return form;
}

}  // namespace dz::ui
