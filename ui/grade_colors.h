// The colours of the grades, for the lists and the charts: GOOD green,
// HIGH red, LOW blue; "----" keeps the list's own text colour.
//
// A colour is made readable on the background it is drawn on: where the
// plain hue has too little contrast (a dark theme, a tinted row), it is
// mixed toward black or white until it has.
#pragma once

#include <QColor>

#include "stats/plot_points.h"

namespace dz::ui {

// The grade's hue; an invalid colour for Grade::None.
QColor GradeHue(Grade grade);

// The contrast ratio of two colours, 1 to 21, as the accessibility
// guidelines define it from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// Text needs 4.5:1 against its background; lines and markers 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

// `color` itself when it has `minimum` contrast on `background`, else the
// least mix of it with black (on a light background) or white (on a dark
// one) that has.
QColor ReadableOn(const QColor& color, const QColor& background, double minimum = kTextContrast);

}  // namespace dz::ui
