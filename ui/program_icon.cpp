/*
 * Builds Qt pixmaps from the program's embedded icon, pixel by pixel, from a colour array and an
 * opacity array.
 */
#include "ui/program_icon.h"

#include <QImage>

#include "res/icon_128.h"

namespace dz::ui {

QPixmap IconPixmap(int resourceId) {
  if (resourceId != res::kProgramIconId) return {};
  const res::IconImage& icon = res::ProgramIcon();
  constexpr int kSize = res::kProgramIconSize;
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Pixels are stored row by row: (2, 1) is entry kSize + 2, and its three colour values start
      // at three times that.
      const auto at = static_cast<std::size_t>(y * kSize + x);
      image.setPixel(x, y, icon.opaque[at] ? qRgb(icon.rgb[at * 3], icon.rgb[at * 3 + 1], icon.rgb[at * 3 + 2])
                                          : qRgba(0, 0, 0, 0));
    }
  }
  return QPixmap::fromImage(image);
}

QIcon ProgramIcon() { return QIcon(IconPixmap(res::kProgramIconId)); }

}  // namespace dz::ui
