// Looking at the colour a picture's text was drawn in, for the tests of
// the grades' colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <cmath>

#include "stats/plot_points.h"

namespace dz::test {

// The mean colour of the pixels in `area` that stand out from `background`
// (the ink of a text), or an invalid colour when none does.
inline QColor InkIn(const QImage& image, const QRect& area, const QColor& background) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  const QRect inside = area.intersected(image.rect()).adjusted(1, 1, -1, -1);
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                           std::abs(c.blue() - background.blue());
      if (distance < 120) continue;
      r += c.red();
      g += c.green();
      b += c.blue();
      ++n;
    }
  }
  if (n == 0) return {};
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// Which grade's hue a colour is of: one channel clearly above the other
// two (green GOOD, red HIGH, blue LOW); Grade::None for a grey or none.
inline Grade InkFamily(const QColor& color) {
  if (!color.isValid()) return Grade::None;
  const int r = color.red(), g = color.green(), b = color.blue();
  constexpr int kMargin = 40;
  if (g > r + kMargin && g > b + kMargin) return Grade::Good;
  if (r > g + kMargin && r > b + kMargin) return Grade::High;
  if (b > r + kMargin && b > g + kMargin) return Grade::Low;
  return Grade::None;
}

}  // namespace dz::test
