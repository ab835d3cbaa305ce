// The dialog font and its units.
//
// The fonts the templates name, and what stands in for them where they are
// missing: the Windows Japanese UI fonts map onto IPA Gothic. Its Latin
// letters are half an em wide, which gives the dialogs the same base units
// as the fonts they were laid out with (6 x 13 pixels at 9 points), so
// texts fit their controls; the proportional IPA P Gothic is wider.
//
// Dialog units: positions and sizes in templates are measured in the
// dialog font's average character width (a quarter of it across) and its
// height (an eighth of it down), so a window keeps its proportions with
// any font.
#pragma once

#include <QFont>
#include <QRect>

#include "res/dialog_template.h"

namespace dz::ui {

// Registers the stand-ins for every named font the system lacks, and makes
// the dialogs' font the application's font (menus, message boxes). Once,
// after the application object exists.
void InstallFontSubstitutes();

// The font of a template: its face at its point size, as pixels at the
// platform's 96 dots per inch, so the layout does not follow the screen.
QFont DialogFont(const res::DialogFont& font);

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
