// Dialog 141: the record statistics, opened by the menu item "統計(&S)".
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace record_statistics {
inline constexpr int kId = 141;
inline constexpr int kClose = 1;
inline constexpr int kGroups = 1000;               // one row per SelNo. and limit pair
inline constexpr int kTensionHistogram = 1001;
inline constexpr int kFrequencyHistogram = 1002;
inline constexpr int kTrend = 1003;                // the graded value over the measurement time
}  // namespace record_statistics

// In a larger window the trend takes the room, the list grows across, the
// histograms keep their size under the trend.
inline constexpr std::array<ControlTemplate, 5> kRecordStatisticsControls{{
    {.id = record_statistics::kGroups, .kind = ControlKind::ListView,
     .x = 7, .y = 7, .width = 456, .height = 84,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kSingleSelection,
     .anchor = control_anchor::kLeft | control_anchor::kTop | control_anchor::kRight},
    {.id = record_statistics::kTrend, .kind = ControlKind::Frame,
     .x = 7, .y = 96, .width = 456, .height = 92, .style = control_style::kBorder,
     .anchor = control_anchor::kAllEdges},
    {.id = record_statistics::kTensionHistogram, .kind = ControlKind::Frame,
     .x = 7, .y = 193, .width = 226, .height = 112, .style = control_style::kBorder,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = record_statistics::kFrequencyHistogram, .kind = ControlKind::Frame,
     .x = 237, .y = 193, .width = 226, .height = 112, .style = control_style::kBorder,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = record_statistics::kClose, .kind = ControlKind::PushButton, .text = "閉じる",
     .x = 413, .y = 310, .width = 50, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop,
     .anchor = control_anchor::kBottomRight},
}};

inline constexpr DialogTemplate kRecordStatisticsTemplate{
    .id = record_statistics::kId,
    .caption = "統計",
    .width = 470,
    .height = 331,
    .font = {.face = "MS UI Gothic", .pointSize = 9},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kThickFrame | window_style::kMaximizeBox | window_style::kSetFont,
    .resizable = true,
    .controls = kRecordStatisticsControls,
};

}  // namespace dz::res
