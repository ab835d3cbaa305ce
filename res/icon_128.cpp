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

// Coverage of a line of the given half-width at distance d (one pixel of
// soft edge, so the curves do not look jagged at this size).
double LineCover(double d, double halfWidth) { return std::clamp(halfWidth + 0.5 - d, 0.0, 1.0); }

// Distance from the pixel centre (px, py) to the rounded square of the tile.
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

IconImage Draw() {
  IconImage image;
  for (int row = 0; row < kProgramIconSize; ++row) {
    for (int col = 0; col < kProgramIconSize; ++col) {
      const double px = col + 0.5, py = row + 0.5;
      const double outside = OutsideTile(px, py);
      const std::size_t at = static_cast<std::size_t>(row * kProgramIconSize + col);
      if (outside > 0.5) continue;  // transparent, black under the mask

      Colour c = Mix(kTileEdge, kTile, -outside);  // a darker rim
      // The line at rest, faint, between the bridges.
      if (px >= 7 && px <= 25) c = Mix(c, kRest, 0.6 * LineCover(std::abs(py - 16.0), 0.4));
      // The two extremes of the standing wave.
      c = Mix(c, kString, LineCover(WaveDistance(px, py, +1.0), 0.75));
      c = Mix(c, kString, 0.7 * LineCover(WaveDistance(px, py, -1.0), 0.6));
      // Two bridges: small triangles the span rests on.
      for (double bx : {7.0, 25.0}) {
        const double dx = std::abs(px - bx);
        if (py >= 16.0 && py <= 23.0 && dx <= (py - 16.0) * 0.3 + 0.6) c = kBridge;
      }

      image.opaque[at] = 1;
      image.rgb[at * 3 + 0] = static_cast<std::uint8_t>(std::lround(c.r));
      image.rgb[at * 3 + 1] = static_cast<std::uint8_t>(std::lround(c.g));
      image.rgb[at * 3 + 2] = static_cast<std::uint8_t>(std::lround(c.b));
    }
  }
  return image;
}

}  // namespace

const IconImage& ProgramIcon() {
  static const IconImage image = Draw();
  return image;
}

}  // namespace dz::res
