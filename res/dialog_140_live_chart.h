// Dialog 140: the live chart, opened by the live monitor's "グラフ".
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace live_chart {
inline constexpr int kId = 140;
// The default button and the one tab stop of the window, so Enter closes the chart.
inline constexpr int kClose = 1;
// Both charts are empty frames in the template; the window has to put its own drawing widget into
// each.
inline constexpr int kTrend = 1000;     // the newest packets, with the limits
inline constexpr int kOverview = 1001;  // the whole run
// The figures have no separate controls for label and value. The template's text is the bare
// label, and a value has to be written into the same control together with it.
inline constexpr int kCount = 1002;     // the running figures
inline constexpr int kMean = 1003;
inline constexpr int kSd = 1004;
inline constexpr int kMin = 1005;
inline constexpr int kMax = 1006;
inline constexpr int kGoodShare = 1007;
inline constexpr int kHighShare = 1008;
inline constexpr int kLowShare = 1009;
}  // namespace live_chart

// The anchors keep the parts from overlapping. With 50 more across and 100 more down, the trend
// becomes 396 x 250 and ends at 257, and the overview, 396 x 56, starts at 261, so the gap of 4
// stays. The figures move down with the lower edge but keep their widths.
inline constexpr std::array<ControlTemplate, 11> kLiveChartControls{{
    {.id = live_chart::kTrend, .kind = ControlKind::Frame,
     .x = 7, .y = 7, .width = 346, .height = 150, .style = control_style::kBorder,
     .anchor = control_anchor::kAllEdges},
    {.id = live_chart::kOverview, .kind = ControlKind::Frame,
     .x = 7, .y = 161, .width = 346, .height = 56, .style = control_style::kBorder,
     .anchor = control_anchor::kLeft | control_anchor::kRight | control_anchor::kBottom},
    {.id = live_chart::kCount, .kind = ControlKind::StaticText, .text = "件数",
     .x = 7, .y = 222, .width = 66, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kMean, .kind = ControlKind::StaticText, .text = "平均",
     .x = 75, .y = 222, .width = 70, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kSd, .kind = ControlKind::StaticText, .text = "標準偏差",
     .x = 147, .y = 222, .width = 70, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kMin, .kind = ControlKind::StaticText, .text = "最小",
     .x = 219, .y = 222, .width = 66, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kMax, .kind = ControlKind::StaticText, .text = "最大",
     .x = 287, .y = 222, .width = 66, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kGoodShare, .kind = ControlKind::StaticText, .text = "GOOD",
     .x = 7, .y = 233, .width = 66, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kHighShare, .kind = ControlKind::StaticText, .text = "HIGH",
     .x = 75, .y = 233, .width = 70, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kLowShare, .kind = ControlKind::StaticText, .text = "LOW",
     .x = 147, .y = 233, .width = 70, .height = 8, .style = control_style::kNoPrefix,
     .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = live_chart::kClose, .kind = ControlKind::PushButton, .text = "閉じる",
     .x = 303, .y = 240, .width = 50, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop,
     .anchor = control_anchor::kBottomRight},
}};

// A window of its own beside the live monitor, with a sizing border: the
// trend chart takes the room the window is given, the overview its width.
inline constexpr DialogTemplate kLiveChartTemplate{
    .id = live_chart::kId,
    .caption = "グラフ",
    .width = 360,
    .height = 261,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kThickFrame | window_style::kMinimizeBox | window_style::kMaximizeBox |
             window_style::kSetFont | window_style::kFixedSys,
    .resizable = true,
    .controls = kLiveChartControls,
};

}  // namespace dz::res
