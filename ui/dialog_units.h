// Dialog units: positions and sizes in templates are measured in the
// dialog font's average character width (a quarter of it across) and its
// height (an eighth of it down), so a window keeps its proportions with
// any font.
#pragma once

#include <QFont>
#include <QRect>

namespace dz::ui {

struct DialogBaseUnits {
  int x = 0;  // average character width in pixels
  int y = 0;  // character height in pixels
};

// The base units of a font, computed as the platform does: the width of
// the 52 Latin letters, halved per pair and rounded; the font's height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// a * b / c rounded half away from zero, without overflow for 32-bit inputs.
int MulDiv(int a, int b, int c);

// Dialog units to pixels.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);

}  // namespace dz::ui
