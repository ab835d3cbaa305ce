#include "res/icon_128.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dz::res {
namespace {

struct Colour {
  double r, g, b;
};

constexpr Colour kTile{25, 72, 120};
constexpr Colour kTileEdge{14, 42, 74};
constexpr Colour kBridge{214, 222, 230};
constexpr Colour kString{255, 190, 40};
constexpr Colour kRest{150, 180, 210};

Colour Mix(Colour under, Colour over, double cover) {
  cover = std::clamp(cover, 0.0, 1.0);
  return {under.r + (over.r - under.r) * cover, under.g + (over.g - under.g) * cover,
          under.b + (over.b - under.b) * cover};
}

// Coverage of a line of the given half-width at distance d, with a soft
// edge one pixel wide (`pixel`, in the drawing's units), so the curves do
// not look jagged at small sizes.
double LineCover(double d, double halfWidth, double pixel) {
  return std::clamp((halfWidth - d) / pixel + 0.5, 0.0, 1.0);
}

// Distance from the point (px, py) to the rounded square of the tile.
double OutsideTile(double px, double py) {
  constexpr double kInset = 1.0, kRadius = 6.0, kSize = kProgramIconSize;
  const double cx = std::clamp(px, kInset + kRadius, kSize - kInset - kRadius);
  const double cy = std::clamp(py, kInset + kRadius, kSize - kInset - kRadius);
  return std::hypot(px - cx, py - cy) - kRadius;
}

// Vertical distance to the wave y = mid -/+ amplitude * sin(pi * t), t over
// the span between the bridges, measured along the curve's normal.
double WaveDistance(double px, double py, double sign) {
  constexpr double kLeft = 7.0, kRight = 25.0, kMid = 16.0, kAmplitude = 6.5;
  if (px < kLeft || px > kRight) return 99.0;
  const double t = (px - kLeft) / (kRight - kLeft);
  const double y = kMid - sign * kAmplitude * std::sin(std::numbers::pi * t);
  const double slope =
      -sign * kAmplitude * std::numbers::pi / (kRight - kLeft) * std::cos(std::numbers::pi * t);
  return std::abs(py - y) / std::sqrt(1.0 + slope * slope);
}

// Whether the point (px, py) of the 32-unit drawing lies on the tile.
bool OnTile(double px, double py) { return OutsideTile(px, py) <= 0.5; }

// The colour at the point (px, py) of the 32-unit drawing, on the tile;
// `pixel` is the size of one output pixel in those units.
Colour ColourAt(double px, double py, double pixel) {
  Colour c = Mix(kTileEdge, kTile, -OutsideTile(px, py));  // a darker rim
  // The line at rest, faint, between the bridges.
  if (px >= 7 && px <= 25) c = Mix(c, kRest, 0.6 * LineCover(std::abs(py - 16.0), 0.4, pixel));
  // The two extremes of the standing wave.
  c = Mix(c, kString, LineCover(WaveDistance(px, py, +1.0), 0.75, pixel));
  c = Mix(c, kString, 0.7 * LineCover(WaveDistance(px, py, -1.0), 0.6, pixel));
  // Two bridges: small triangles the span rests on.
  for (double bx : {7.0, 25.0}) {
    const double dx = std::abs(px - bx);
    if (py >= 16.0 && py <= 23.0 && dx <= (py - 16.0) * 0.3 + 0.6) c = kBridge;
  }
  return c;
}

std::uint8_t Byte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

IconImage Draw() {
  IconImage image;
  for (int row = 0; row < kProgramIconSize; ++row) {
    for (int col = 0; col < kProgramIconSize; ++col) {
      const double px = col + 0.5, py = row + 0.5;
      if (!OnTile(px, py)) continue;  // transparent, black under the mask
      const Colour c = ColourAt(px, py, 1.0);
      const std::size_t at = static_cast<std::size_t>(row * kProgramIconSize + col);
      image.opaque[at] = 1;
      image.rgb[at * 3 + 0] = Byte(c.r);
      image.rgb[at * 3 + 1] = Byte(c.g);
      image.rgb[at * 3 + 2] = Byte(c.b);
    }
  }
  return image;
}

}  // namespace

const IconImage& ProgramIcon() {
  static const IconImage image = Draw();
  return image;
}

std::vector<std::uint8_t> DrawProgramIconRgba(int size) {
  size = std::clamp(size, 1, 1024);
  // Each pixel is the mean of 4 x 4 samples, which smooths the tile's edge
  // and the bridges; the lines are soft over one pixel by themselves.
  constexpr int kSamples = 4;
  const double pixel = static_cast<double>(kProgramIconSize) / size;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      Colour sum{0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = (col + (sx + 0.5) / kSamples) * pixel;
          const double py = (row + (sy + 0.5) / kSamples) * pixel;
          if (!OnTile(px, py)) continue;
          const Colour c = ColourAt(px, py, pixel);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++covered;
        }
      }
      const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                              static_cast<std::size_t>(col)) * 4;
      if (covered == 0) continue;  // fully transparent
      rgba[at + 0] = Byte(sum.r / covered);
      rgba[at + 1] = Byte(sum.g / covered);
      rgba[at + 2] = Byte(sum.b / covered);
      rgba[at + 3] = Byte(255.0 * covered / (kSamples * kSamples));
    }
  }
  return rgba;
}

}  // namespace dz::res
