// The live list's four columns, in the order the rows fill them.
#pragma once

#include <array>

#include "table/column_table.h"

namespace dz {

inline constexpr std::array<ColumnSpec, 4> LiveColumns{{
    {42, "No."},
    {120, "Tension(N)"},
    {120, "Freq(Hz)"},
    {60, "Judge"},
}};

}  // namespace dz
