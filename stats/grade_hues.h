// The colours of the grades, as 0xRRGGBB: the lists, the charts and the
// workbook's grade cells all take them from here. GOOD green, HIGH red,
// LOW blue; "----" has none and keeps the surrounding text colour.
#pragma once

#include <cstdint>
#include <optional>

#include "stats/plot_points.h"

namespace dz {

constexpr std::optional<std::uint32_t> GradeRgb(Grade grade) {
  switch (grade) {
    case Grade::Good: return 0x008000;
    case Grade::High: return 0xC80000;
    case Grade::Low: return 0x0000E0;
    case Grade::None: break;
  }
  return std::nullopt;
}

}  // namespace dz
