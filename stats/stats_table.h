// The statistics of record groups as texts: the fourteen columns of the
// record statistics window, and the same figures as CSV lines.
//
// Figures are printed with three decimals (mean, sd, min, max, Cp, Cpk),
// counts in decimal; a figure without a value (no number in the group, sd
// below two values, Cp or Cpk undefined) is the caller's placeholder in the
// window and an empty field in the CSV.
#pragma once

#include <array>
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

// A value with three decimals, rounded to nearest, independent of the
// locale; -0.000 is written 0.000.
void AppendFixed3(std::string& out, double value);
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
