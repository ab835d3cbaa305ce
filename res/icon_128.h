// Icon 128: the program's icon, one 32 x 32 image at 24 bits per pixel
// with a transparency mask, as the platform's icon resources hold it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dz::res {

inline constexpr int kProgramIconId = 128;
inline constexpr int kProgramIconSize = 32;

struct IconImage {
  // Rows from the top, three bytes (red, green, blue) per pixel.
  std::array<std::uint8_t, kProgramIconSize * kProgramIconSize * 3> rgb{};
  // 1 where the pixel is drawn, 0 where the background shows through.
  std::array<std::uint8_t, kProgramIconSize * kProgramIconSize> opaque{};
};

// A span plucked between two bridges, drawn as its standing wave on a
// rounded tile: the terminal measures exactly that.
const IconImage& ProgramIcon();

// The same drawing at `size` x `size` pixels (1 to 1024), for the desktop's
// icon theme: rows from the top, four bytes (red, green, blue, alpha) per
// pixel, not premultiplied, the edges smoothed.
std::vector<std::uint8_t> DrawProgramIconRgba(int size);

}  // namespace dz::res
