/*
 * Measures a font's base units and scales dialog rectangles by them, a quarter unit across and an
 * eighth down, rounding through MulDiv.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <cstdint>

namespace dz::ui {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = (c < 0 ? -c : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Position and size are rounded separately. With a unit height of 13, y 1 and height 1 each become
// 2 pixels, so the rectangle ends at 4, while y 2 maps to 3.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
  const int left = MulDiv(x, units.x, 4);
  const int top = MulDiv(y, units.y, 8);
  return {left, top, MulDiv(width, units.x, 4), MulDiv(height, units.y, 8)};
}

}  // namespace dz::ui
