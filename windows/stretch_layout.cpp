/*
 * Recomputes each control's rectangle from its place at Add and the client's growth since
 * construction, on each Resize event and after each Add.
 */
#include "windows/stretch_layout.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

namespace dz {

StretchLayout::StretchLayout(QWidget& client) : QObject(&client), client_(client), base_(client.size()) {
  client.setMinimumSize(base_);
  client.installEventFilter(this);
}

void StretchLayout::Add(QWidget* control, Stretch stretch) {
  entries_.push_back({control, control->geometry(), stretch});
  Apply();
}

bool StretchLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &client_ && event->type() == QEvent::Resize) Apply();
  // False passes the event on, so the client still handles its own resize.
  return false;
}

void StretchLayout::Apply() {
  const int dx = std::max(0, client_.width() - base_.width());
  const int dy = std::max(0, client_.height() - base_.height());
  // Shares are added to the base rectangle, not the current one, so rounding does not build up:
  // 101 * 0.5 gives 51.
  auto share = [](int room, double part) { return static_cast<int>(std::lround(room * part)); };
  for (const Entry& e : entries_) {
    e.control->setGeometry(e.base.x() + share(dx, e.stretch.x), e.base.y() + share(dy, e.stretch.y),
                           e.base.width() + share(dx, e.stretch.width),
                           e.base.height() + share(dy, e.stretch.height));
  }
}

}  // namespace dz
