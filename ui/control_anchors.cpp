#include "ui/control_anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "res/dialog_template.h"

namespace dz::ui {

namespace ca = res::control_anchor;

namespace {

// One axis: the near edge at `start`, the far edge at `start + length`.
// Anchored to both window edges, the control stretches; to the far one
// only, it moves; otherwise it stays.
void Follow(int& start, int& length, bool nearEdge, bool farEdge, int grownBy) {
  if (!farEdge) return;
  if (nearEdge) {
    length += grownBy;
  } else {
    start += grownBy;
  }
}

}  // namespace

QRect AnchoredRect(const QRect& rect, std::uint8_t anchor, QSize grownBy) {
  int x = rect.x();
  int y = rect.y();
  int width = rect.width();
  int height = rect.height();
  Follow(x, width, (anchor & ca::kLeft) != 0, (anchor & ca::kRight) != 0, grownBy.width());
  Follow(y, height, (anchor & ca::kTop) != 0, (anchor & ca::kBottom) != 0, grownBy.height());
  return {x, y, std::max(0, width), std::max(0, height)};
}

ControlAnchors::ControlAnchors(QWidget& area, QSize templateSize)
    : QObject(&area), area_(area), templateSize_(templateSize) {
  area_.installEventFilter(this);
}

void ControlAnchors::Add(QWidget& control, std::uint8_t anchor) {
  controls_.push_back({&control, control.geometry(), anchor});
}

bool ControlAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &area_ && event->type() == QEvent::Resize) PlaceControls();
  return false;
}

void ControlAnchors::PlaceControls() {
  const QSize grownBy = area_.size() - templateSize_;
  for (const Anchored& anchored : controls_) {
    if (anchored.control) {
      anchored.control->setGeometry(AnchoredRect(anchored.templateRect, anchored.anchor, grownBy));
    }
  }
}

}  // namespace dz::ui
