// Dialog 134: the live monitor.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace live_monitor {
inline constexpr int kId = 134;
inline constexpr int kClose = 1;
inline constexpr int kStart = 1000;
inline constexpr int kForce = 1003;      // starts the radio group of the grading basis
inline constexpr int kFrequency = 1004;
inline constexpr int kUpperLimit = 1006;
inline constexpr int kLowerLimit = 1007;
inline constexpr int kStop = 1014;
inline constexpr int kLowerUnit = 1015;
inline constexpr int kUpperUnit = 1016;
inline constexpr int kLiveList = 1017;
inline constexpr int kCsvExport = 1018;
inline constexpr int kChart = 1019;  // opens the live chart
inline constexpr int kTerminalStatus = 1020;  // the terminal went, or came back, during a run
}  // namespace live_monitor

// In a larger window the list takes the extra room; the buttons and fields
// keep to the right edge, "閉じる" to the bottom right corner.
inline constexpr std::array<ControlTemplate, 15> kLiveMonitorControls{{
    {.id = live_monitor::kClose, .kind = ControlKind::PushButton, .text = "閉じる",
     .x = 252, .y = 165, .width = 48, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop,
     .anchor = control_anchor::kBottomRight},
    {.id = live_monitor::kStart, .kind = ControlKind::PushButton, .text = "START",
     .x = 252, .y = 7, .width = 48, .height = 14, .style = control_style::kTabStop,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kStop, .kind = ControlKind::PushButton, .text = "STOP",
     .x = 252, .y = 23, .width = 48, .height = 14, .style = control_style::kTabStop,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kForce, .kind = ControlKind::RadioButton, .text = "Force",
     .x = 252, .y = 44, .width = 34, .height = 10, .style = control_style::kGroup,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kFrequency, .kind = ControlKind::RadioButton, .text = "Frequency",
     .x = 252, .y = 53, .width = 48, .height = 10, .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kUpperLimit, .kind = ControlKind::Edit,
     .x = 252, .y = 79, .width = 40, .height = 14,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll,
     .anchor = control_anchor::kTopRight},
    // The two titles are wider than 31 and 30 units in the dialog font; they
    // get the room they need, up to the unit texts' column.
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "High Limit",
     .x = 252, .y = 70, .width = 40, .height = 8, .style = control_style::kGroup,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kLowerLimit, .kind = ControlKind::Edit,
     .x = 252, .y = 107, .width = 40, .height = 14,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll,
     .anchor = control_anchor::kTopRight},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Low Limit",
     .x = 252, .y = 99, .width = 40, .height = 8, .style = control_style::kGroup,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kUpperUnit, .kind = ControlKind::StaticText, .text = "スタティック",
     .x = 304, .y = 83, .width = 33, .height = 8, .style = control_style::kGroup,
     .anchor = control_anchor::kTopRight},
    {.id = live_monitor::kLowerUnit, .kind = ControlKind::StaticText, .text = "スタティック",
     .x = 304, .y = 112, .width = 33, .height = 8, .style = control_style::kGroup,
     .anchor = control_anchor::kTopRight},
    // Report view, several rows selectable, not sorted.
    {.id = live_monitor::kLiveList, .kind = ControlKind::ListView,
     .x = 7, .y = 7, .width = 239, .height = 172,
     .style = control_style::kBorder | control_style::kTabStop, .anchor = control_anchor::kAllEdges},
    {.id = live_monitor::kCsvExport, .kind = ControlKind::PushButton, .text = "CSV出力",
     .x = 252, .y = 128, .width = 50, .height = 14, .style = control_style::kTabStop,
     .anchor = control_anchor::kTopRight},
    // In the free space between "CSV出力" and "閉じる"; nothing else moves.
    {.id = live_monitor::kChart, .kind = ControlKind::PushButton, .text = "グラフ",
     .x = 252, .y = 146, .width = 48, .height = 14, .style = control_style::kTabStop,
     .anchor = control_anchor::kTopRight},
    // In the free space right of START and STOP, wrapped over its lines;
    // empty unless the terminal went or came back during the run.
    {.id = live_monitor::kTerminalStatus, .kind = ControlKind::StaticText,
     .x = 304, .y = 7, .width = 36, .height = 64, .anchor = control_anchor::kTopRight},
}};

inline constexpr DialogTemplate kLiveMonitorTemplate{
    .id = live_monitor::kId,
    .caption = "KAVO",
    .width = 344,
    .height = 186,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kModalFrame | window_style::kSetFont | window_style::kFixedSys,
    .resizable = true,
    .controls = kLiveMonitorControls,
};

}  // namespace dz::res
