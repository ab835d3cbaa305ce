/*
 * Finds a grade's hue and adjusts a colour until it stands out from its background. ReadableOn
 * compares luminances through ContrastRatio and mixes toward black or white in steps of 5 percent,
 * returning the first mix that suffices.
 */
#include "ui/grade_colors.h"

#include <algorithm>
#include <cmath>

#include "stats/grade_hues.h"

namespace dz::ui {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

// Blends the channels linearly and keeps the alpha of `from`; t = 0 gives `from`, t = 1 the colour
// of `to`.
QColor Mix(const QColor& from, const QColor& to, double t) {
  const QColor a = from.toRgb();
  const QColor b = to.toRgb();
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t), a.alphaF());
}

}  // namespace

QColor GradeHue(Grade grade) {
  const std::optional<std::uint32_t> rgb = GradeRgb(grade);
  return rgb ? QColor::fromRgb(static_cast<QRgb>(*rgb)) : QColor();
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& color, const QColor& background, double minimum) {
  // An invalid colour, as for a grade without a hue, passes through unchanged.
  if (!color.isValid() || ContrastRatio(color, background) >= minimum) return color;
  // Toward black on a background lighter than the point where black and
  // white give the same contrast, toward white otherwise.
  const QColor target = Luminance(background) > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
  for (int step = 1; step <= 20; ++step) {
    const QColor mixed = Mix(color, target, step / 20.0);
    if (ContrastRatio(mixed, background) >= minimum) return mixed;
  }
  // Reached when even pure black or white falls short of `minimum`.
  return target;
}

}  // namespace dz::ui
