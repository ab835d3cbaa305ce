// The statistics of record groups as texts: the fourteen columns of the
// record statistics window, and the same figures as CSV lines.
//
// Figures are printed with three decimals (mean, sd, min, max, Cp, Cpk),
// counts in decimal; a figure without a value (no number in the group, sd
// below two values, Cp or Cpk undefined) is the caller's placeholder in the
// window and an empty field in the CSV. These texts are the one source of
// the figures wherever they are shown or written, so that every place
// shows the same strings.
//
// Rounding is that of a spreadsheet's display: half away from zero. The
// mean is exact (its sum kept in integers, DecimalSum) and rounded from the
// exact fraction; sd, min, max, Cp and Cpk are doubles, taken at fifteen
// significant digits (as a spreadsheet holds a cell's value) and rounded
// from those digits, so that 124.28749999999997 shows "124.288" as it does
// in the spreadsheet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "stats/record_stats.h"
#include "table/list_table.h"

namespace dz {

inline constexpr std::array<ColumnSpec, 14> StatsColumns{{
    {44, "SelNo."},
    {52, "JdgType"},
    {44, "Lower"},
    {44, "Upper"},
    {40, "n"},
    {60, "mean"},
    {52, "sd"},
    {52, "min"},
    {52, "max"},
    {44, "GOOD"},
    {44, "HIGH"},
    {36, "LOW"},
    {48, "Cp"},
    {48, "Cpk"},
}};

// A value with three decimals, from its fifteen significant digits rounded
// half away from zero, independent of the locale; -0.000 is written 0.000.
void AppendFixed3(std::string& out, double value);
// The exact mean sum / count of ten-thousandths (count > 0) with three
// decimals, rounded half away from zero; -0.000 is written 0.000.
void AppendMeanFixed3(std::string& out, std::int64_t sumUnits, std::uint64_t count);
// AppendFixed3 of the value, or `undefined` without one (or for a value
// that is not finite).
void AppendFigure(std::string& out, std::optional<double> value, std::string_view undefined);

// The group's fourteen texts in the order of StatsColumns.
std::array<std::string, 14> StatsRowTexts(const RecordGroup& group, std::string_view undefined);

// The header line "SelNo.,JdgType,Lower,Upper,n,mean,sd,min,max,GOOD,HIGH,
// LOW,Cp,Cpk" and one line per group: fields separated by commas, quoted
// only where they must be, each line ended by CR LF.
void AppendStatsCsv(std::string& out, std::span<const RecordGroup> groups);

}  // namespace dz
