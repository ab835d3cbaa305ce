// Dialog 132: the options window's clock page ("時計関連"), a child page
// without caption or border, hidden until its tab is chosen. Each label
// stands above the edit of its value.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace clock_page {
// The control ids below count only within this dialog: 1000 is the set button here and the erase
// button on the data page, so a lookup has to go through the page's own window.
inline constexpr int kId = 132;
inline constexpr int kSetClock = 1000;
// The year 2024 stands in the field as 24, so code that fills or reads it has to convert by 2000.
inline constexpr int kYear = 1006;  // the year minus 2000
inline constexpr int kMonth = 1007;
inline constexpr int kDay = 1008;
inline constexpr int kHour = 1009;
inline constexpr int kMinute = 1010;
inline constexpr int kSecond = 1011;
inline constexpr int kCurrentTime = 1012;
// The style of the six fields.
inline constexpr std::uint32_t kFieldStyle = control_style::kCenter | control_style::kBorder |
                                             control_style::kTabStop | control_style::kAutoHScroll;
}  // namespace clock_page

// Tab follows this order, not the layout: it starts at the set button at the bottom, then runs
// from year to second and ends at the check box. The fields step by 28 units (7, 35, 63 ...), 24
// wide with a gap of 4. The labels have no tab stop, so "Hour" may precede "Day" here; their x
// places them. The array size must follow the entries: one too few leaves an empty static text at
// 0, 0.
inline constexpr std::array<ControlTemplate, 14> kClockPageControls{{
    {.id = clock_page::kSetClock, .kind = ControlKind::PushButton, .text = "時刻設定",
     .x = 7, .y = 60, .width = 50, .height = 14, .style = control_style::kTabStop},
    {.id = clock_page::kYear, .kind = ControlKind::Edit, .x = 7, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kMonth, .kind = ControlKind::Edit, .x = 35, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kDay, .kind = ControlKind::Edit, .x = 63, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kHour, .kind = ControlKind::Edit, .x = 91, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kMinute, .kind = ControlKind::Edit, .x = 119, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kSecond, .kind = ControlKind::Edit, .x = 147, .y = 21, .width = 24, .height = 14,
     .style = clock_page::kFieldStyle},
    {.id = clock_page::kCurrentTime, .kind = ControlKind::CheckBox, .text = "現在時刻",
     .x = 7, .y = 42, .width = 48, .height = 10, .style = control_style::kTabStop},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Year",
     .x = 11, .y = 10, .width = 16, .height = 8},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Month",
     .x = 37, .y = 10, .width = 21, .height = 11},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Hour",
     .x = 95, .y = 10, .width = 21, .height = 11},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Day",
     .x = 68, .y = 10, .width = 21, .height = 11},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Min",
     .x = 125, .y = 10, .width = 21, .height = 11},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Sec",
     .x = 152, .y = 10, .width = 21, .height = 11},
}};

// The controls member is a span that only points at the array above, which therefore needs static
// storage. The page does not resize, so the controls need no anchors.
inline constexpr DialogTemplate kClockPageTemplate{
    .id = clock_page::kId,
    .width = 188,
    .height = 92,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kChild | window_style::kSetFont | window_style::kFixedSys,
    .controls = kClockPageControls,
};

}  // namespace dz::res
