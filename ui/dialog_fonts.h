// The fonts the templates name, and what stands in for them where they are
// missing: the Windows Japanese UI fonts map onto IPA Gothic. Its Latin
// letters are half an em wide, which gives the dialogs the same base units
// as the fonts they were laid out with (6 x 13 pixels at 9 points), so
// texts fit their controls; the proportional IPA P Gothic is wider.
#pragma once

#include <QFont>

#include "res/dialog_template.h"

namespace dz::ui {

// Registers the stand-ins for every named font the system lacks, and makes
// the dialogs' font the application's font (menus, message boxes). Once,
// after the application object exists.
void InstallFontSubstitutes();

// The font of a template: its face at its point size, as pixels at the
// platform's 96 dots per inch, so the layout does not follow the screen.
QFont DialogFont(const res::DialogFont& font);

}  // namespace dz::ui
