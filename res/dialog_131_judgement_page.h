// Dialog 131: the options window's judgement page ("判定設定"), a child
// page without caption or border, hidden until its tab is chosen.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace judgement_page {
inline constexpr int kId = 131;
// main_window::kDownload is 1000 as well, so an id names a control only together with its dialog.
inline constexpr int kSend = 1000;
// The three radio ids follow one another, so an id less 1003 is its mode; keep them consecutive
// and in this order.
inline constexpr int kNoJudgement = 1003;  // the radio group's first button: mode 0
inline constexpr int kByTension = 1004;    // mode 1
inline constexpr int kByFrequency = 1005;  // mode 2
inline constexpr int kUpperLimit = 1006;
inline constexpr int kLowerLimit = 1007;
inline constexpr int kSelNo = 1019;
}  // namespace judgement_page

// The size is written out: an eleventh entry would not compile until it is raised, and a missing
// one would leave an empty control at the end. Only the first radio button carries kGroup, which
// makes it the start of the group. Each caption sits 3 units below the top of its field (66 beside
// 63, 83 beside 80, 48 beside 45), so move the two together. The fields and the send button share
// the right edge at 90.
inline constexpr std::array<ControlTemplate, 10> kJudgementPageControls{{
    {.id = judgement_page::kNoJudgement, .kind = ControlKind::RadioButton, .text = "判定しない",
     .x = 18, .y = 7, .width = 51, .height = 10, .style = control_style::kGroup},
    {.id = judgement_page::kByTension, .kind = ControlKind::RadioButton, .text = "張力値で判定",
     .x = 18, .y = 19, .width = 63, .height = 10},
    {.id = judgement_page::kByFrequency, .kind = ControlKind::RadioButton, .text = "周波数で判定",
     .x = 18, .y = 32, .width = 63, .height = 10},
    {.id = judgement_page::kUpperLimit, .kind = ControlKind::Edit,
     .x = 48, .y = 63, .width = 42, .height = 14,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.id = judgement_page::kLowerLimit, .kind = ControlKind::Edit,
     .x = 48, .y = 80, .width = 42, .height = 14,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.id = judgement_page::kSend, .kind = ControlKind::PushButton, .text = "判定データ配信",
     .x = 18, .y = 99, .width = 72, .height = 14, .style = control_style::kTabStop},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "上限値",
     .x = 18, .y = 66, .width = 25, .height = 8},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "下限値",
     .x = 18, .y = 83, .width = 25, .height = 8},
    // The height includes the dropped-down list.
    {.id = judgement_page::kSelNo, .kind = ControlKind::ComboBox,
     .x = 48, .y = 45, .width = 42, .height = 70,
     .style = control_style::kDropDownList | control_style::kSort | control_style::kVScroll |
              control_style::kTabStop},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "SelNo.",
     .x = 18, .y = 48, .width = 22, .height = 8},
}};

// Uses the same face and point size as the options window, so that units measure the same in both.
// At 207 by 120 the page fits inside that window's 233 by 142 tab control, and the send button,
// ending at 113, stays within the page's height.
inline constexpr DialogTemplate kJudgementPageTemplate{
    .id = judgement_page::kId,
    .width = 207,
    .height = 120,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kChild | window_style::kSetFont | window_style::kFixedSys,
    .controls = kJudgementPageControls,
};

}  // namespace dz::res
