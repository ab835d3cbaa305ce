// Whether a control shows its whole text, and room for English texts.
//
// The templates were laid out for the Japanese texts; English ones are
// often longer. A window built in English lets each control whose text
// would be cut grow to the right, into free room of its row, up to the
// window's edge; the Japanese layout is never touched (its texts fit, and
// a test says so for every template in both languages).
#pragma once

#include <span>

class QWidget;

namespace dz::ui {

// How many pixels wider the control must be to show its text whole (0
// when it fits or has no text): labels, push buttons, radio buttons and
// check boxes.
int TextShortfall(const QWidget& control);

// Grows each of `controls` whose text is cut by as much as it needs and
// its row has room for, within `clientWidth`.
void GrowControlsToFitTexts(std::span<QWidget* const> controls, int clientWidth);

}  // namespace dz::ui
