#include "ui/text_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace dz::ui {
namespace {

// Room a push button's frame and its margins take around the text.
constexpr int kButtonMargins = 8;
// The gap left between a grown control and the next one in its row.
constexpr int kGap = 2;

}  // namespace

int TextShortfall(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return 0;
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
      // A wrapped text is cut when its lines need more than the height.
      return label->heightForWidth(label->width()) > label->height() ? metrics.averageCharWidth() : 0;
    }
    return std::max(0, metrics.horizontalAdvance(label->text()) - label->width());
  }
  const auto* button = qobject_cast<const QAbstractButton*>(&control);
  if (button == nullptr || button->text().isEmpty()) return 0;
  const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  if (!radio && qobject_cast<const QCheckBox*>(button) == nullptr) {
    return std::max(0, text + kButtonMargins - button->width());  // a push or tool button
  }
  // A radio button's or check box's text sits beside its indicator.
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QRect contents = button->style()->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
  return std::max({0, text - contents.width(), contents.right() - button->rect().right()});
}

void GrowControlsToFitTexts(std::span<QWidget* const> controls, int clientWidth) {
  for (QWidget* control : controls) {
    const int shortfall = TextShortfall(*control);
    if (shortfall == 0) continue;
    const QRect own = control->geometry();
    int room = clientWidth - kGap - own.right();
    for (const QWidget* other : controls) {
      const QRect rect = other->geometry();
      const bool sameRow = rect.top() <= own.bottom() && rect.bottom() >= own.top();
      // Only what starts to the right limits it (a frame around it does not).
      if (other == control || !sameRow || rect.left() <= own.left() + own.width() / 2) continue;
      room = std::min(room, rect.left() - kGap - 1 - own.right());
    }
    if (room > 0) control->resize(own.width() + std::min(shortfall, room), own.height());
  }
}

}  // namespace dz::ui
