/*
 * Supplies the dialogs' fonts and the arithmetic that ties pixel positions to them. A template's
 * font becomes a QFont of fixed pixel size, BaseUnitsOf measures that font, and MapDialogRect
 * scales template rectangles by the result, with MulDiv doing the rounding.
 */
#include "ui/dialog_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <cstdint>

namespace dz::ui {
namespace {

struct StandIn {
  const char* family;     // as the templates and the windows name it (UTF-8)
  const char* substitute;
};

constexpr StandIn kStandIns[] = {
    {"MS UI Gothic", "IPAGothic"},
    {"MS Shell Dlg", "IPAGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
};

// The face a dialog without a font of its own, a menu or a message box uses.
constexpr res::DialogFont kApplicationFont{.face = "MS UI Gothic", .pointSize = 9};

}  // namespace

void InstallFontSubstitutes() {
  for (const StandIn& standIn : kStandIns) {
    const QString family = QString::fromUtf8(standIn.family);
    // An installed font is used as it is; a substitution is registered just for a missing family.
    if (QFontDatabase::hasFamily(family)) continue;
    QFont::insertSubstitution(family, QString::fromUtf8(standIn.substitute));
  }
  QApplication::setFont(DialogFont(kApplicationFont));
}

QFont DialogFont(const res::DialogFont& font) {
  QFont result(QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size())));
  // 9 points become 9 * 96 / 72 = 12 pixels.
  result.setPixelSize(MulDiv(font.pointSize, 96, 72));
  result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  result.setStyleStrategy(QFont::PreferAntialias);
  return result;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Letters 6 pixels wide add up to 312; 312 / 26 = 12, and (12 + 1) / 2 = 6 in whole numbers.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits and rounded on its magnitude, with the sign put back last: 4
  // * 13 / 8 = 6.5 gives (52 + 4) / 8 = 7, and -4 gives -7. A zero divisor returns -1.
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = (c < 0 ? -c : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
  const int left = MulDiv(x, units.x, 4);
  const int top = MulDiv(y, units.y, 8);
  return {left, top, MulDiv(width, units.x, 4), MulDiv(height, units.y, 8)};
}

}  // namespace dz::ui
