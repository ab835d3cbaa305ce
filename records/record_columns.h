// The record table's thirteen columns, in the order FormatRecordRow fills them.
#pragma once

#include <array>

#include "table/column_table.h"

namespace dz {

inline constexpr std::array<ColumnSpec, 13> RecordColumns{{
    {48, "RecNo."},
    {52, "UnitNo."},
    {48, "Mass"},
    {48, "Width"},
    {48, "Span"},
    {56, "SelNo."},
    {105, "DateTime"},
    {72, "Tension(N)"},
    {64, "Freq(Hz)"},
    {48, "Lower"},
    {48, "Upper"},
    {56, "JdgType"},
    {56, "JdgRslt"},
}};

}  // namespace dz
