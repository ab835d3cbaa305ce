#include "ui/dialog_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include "ui/dialog_units.h"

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
    if (QFontDatabase::hasFamily(family)) continue;
    QFont::insertSubstitution(family, QString::fromUtf8(standIn.substitute));
  }
  QApplication::setFont(DialogFont(kApplicationFont));
}

QFont DialogFont(const res::DialogFont& font) {
  QFont result(QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size())));
  result.setPixelSize(MulDiv(font.pointSize, 96, 72));
  result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  result.setStyleStrategy(QFont::PreferAntialias);
  return result;
}

}  // namespace dz::ui
