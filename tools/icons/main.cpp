// dazozeda_icons DIR SIZE...: the program's icon drawn at each SIZE, written
// to DIR/SIZE.png for the desktop's icon theme. Run by the build.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "res/icon_128.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: dazozeda_icons DIR SIZE...\n", stderr);
    return 64;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > 1024) {
      std::fprintf(stderr, "dazozeda_icons: not a size: %s\n", argv[i]);
      return 64;
    }
    const int side = static_cast<int>(size);
    const std::vector<std::uint8_t> rgba = dz::res::DrawProgramIconRgba(side);
    const QImage view(rgba.data(), side, side, side * 4, QImage::Format_RGBA8888);
    const std::string file = dir + "/" + std::to_string(side) + ".png";
    if (!view.save(QString::fromStdString(file), "PNG")) {
      std::fprintf(stderr, "dazozeda_icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
