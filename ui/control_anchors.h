// Keeps the controls of a resizable window where their template anchors
// them when the window is made larger: a control anchored to the right edge
// moves with it, one anchored left and right grows with the window, and so
// on down (res::control_anchor). The builder sets it up for every template
// that is resizable; a window needs no placing code of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

class QWidget;

namespace dz::ui {

// Where a control placed at `rect` in a window of its template's size goes
// when the window is `grownBy` larger (a negative size: smaller).
QRect AnchoredRect(const QRect& rect, std::uint8_t anchor, QSize grownBy);

class ControlAnchors final : public QObject {
 public:
  // Watches `area` (the widget the controls sit on), whose size in the
  // template is `templateSize`. Belongs to `area`.
  ControlAnchors(QWidget& area, QSize templateSize);

  // `control` is at its template place now and follows `anchor` from here.
  void Add(QWidget& control, std::uint8_t anchor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceControls();

  struct Anchored {
    QPointer<QWidget> control;
    QRect templateRect;
    std::uint8_t anchor;
  };
  QWidget& area_;
  QSize templateSize_;
  std::vector<Anchored> controls_;
};

}  // namespace dz::ui
