#include "ui/window_memory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dz::ui {
namespace {

// A width beyond any screen is no width the person gave.
constexpr int kWidestColumn = 8192;
// Nor is a window larger than this.
constexpr int kLargestWindow = 16384;
// A window stays where it was kept if this much of its title bar is on a
// screen: enough to take it with the mouse.
constexpr int kTitleBarHeight = 24;
constexpr int kGrip = 64;

QString GeometryKey(const QWidget& window) { return window.objectName() + QStringLiteral("/geometry"); }

QString ColumnsKey(const QTableView& list) {
  return list.window()->objectName() + QStringLiteral("/columns-") + list.objectName();
}

// Calls `closed` each time `window` is closed (hidden by the program, not
// minimised), while the window is still whole.
class OnClose final : public QObject {
 public:
  template <class F>
  OnClose(QWidget& window, F closed) : QObject(&window), closed_(std::move(closed)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent()) closed_();
    return false;
  }

 private:
  std::function<void()> closed_;
};

// Where the window is and how large, as it will be shown again: the
// top-left corner of its frame and the size inside the frame, of its
// normal state if it is maximised.
QRect PlaceOf(const QWidget& window) {
  const QPoint frame = window.geometry().topLeft() - window.pos();  // the title bar and border
  const bool normal = !window.isMaximized() && !window.isFullScreen();
  const QRect inside = normal ? window.geometry() : window.normalGeometry();
  return {inside.topLeft() - frame, inside.size()};
}

// A kept place, if it is one: a rectangle of a plausible size at a
// plausible point. Anything else (a value of another kind, text) is none.
std::optional<QRect> ReadPlace(const QVariant& stored) {
  if (stored.typeId() != QMetaType::QRect) return std::nullopt;
  const QRect place = stored.toRect();
  const auto plausible = [](int value, int low, int high) { return value >= low && value <= high; };
  if (!plausible(place.width(), 1, kLargestWindow) || !plausible(place.height(), 1, kLargestWindow) ||
      !plausible(place.x(), -kLargestWindow, 4 * kLargestWindow) ||
      !plausible(place.y(), -kLargestWindow, 4 * kLargestWindow)) {
    return std::nullopt;
  }
  return place;
}

// The screen on which the window at `place` can be taken by its title
// bar: the top strip of the window lies on the screen, for some width.
const QScreen* ScreenHolding(const QRect& place) {
  const QRect titleBar(place.topLeft(), QSize(place.width(), kTitleBarHeight));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect onScreen = titleBar & screen->availableGeometry();
    if (onScreen.height() == kTitleBarHeight && onScreen.width() >= std::min(place.width(), kGrip)) {
      return screen;
    }
  }
  return nullptr;
}

// The stored widths, if there is one for every column and each is a
// plain number of pixels; otherwise none at all.
std::vector<int> ReadWidths(const QVariant& stored, int columns) {
  const QStringList texts = stored.toStringList();
  if (texts.size() != columns) return {};
  std::vector<int> widths;
  for (const QString& text : texts) {
    bool ok = false;
    const int width = text.trimmed().toInt(&ok, 10);
    if (!ok || width < 0 || width > kWidestColumn) return {};
    widths.push_back(width);
  }
  return widths;
}

}  // namespace

void RememberSizeAndPlace(QSettings* store, QWidget& window) {
  if (store == nullptr) return;
  const QString key = GeometryKey(window);
  if (const std::optional<QRect> kept = ReadPlace(store->value(key))) {
    const QScreen* screen = ScreenHolding(*kept);
    // A size no screen could show is cut to the screen's; the minimum wins.
    const QSize room = (screen != nullptr ? screen : QGuiApplication::primaryScreen())->availableSize();
    window.resize(kept->size().boundedTo(room));
    // Off every screen (the one it was on is gone): the platform places it
    // as a new window.
    if (screen != nullptr) window.move(kept->topLeft());
  }
  new OnClose(window, [store, key, &window] { store->setValue(key, PlaceOf(window)); });
}

void RememberColumnWidths(QSettings* store, QTableView& list) {
  if (store == nullptr || list.model() == nullptr) return;
  QHeaderView* header = list.horizontalHeader();
  const QString key = ColumnsKey(list);
  const std::vector<int> widths = ReadWidths(store->value(key), header->count());
  for (std::size_t i = 0; i < widths.size(); ++i) header->resizeSection(static_cast<int>(i), widths[i]);

  auto changed = std::make_shared<bool>(false);
  QObject::connect(header, &QHeaderView::sectionResized, header, [changed] { *changed = true; });
  new OnClose(*list.window(), [store, key, header, changed] {
    if (!*changed) return;
    QStringList texts;
    for (int i = 0; i < header->count(); ++i) texts << QString::number(header->sectionSize(i));
    store->setValue(key, texts);
    *changed = false;
  });
}

}  // namespace dz::ui
