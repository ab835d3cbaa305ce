// Dialog 133: the options window's data page ("データ関連"), a child page
// without caption or border, hidden until its tab is chosen.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace data_page {
inline constexpr int kId = 133;
inline constexpr int kErase = 1000;
inline constexpr int kSetNumber = 1001;
inline constexpr int kTerminalNumber = 1019;
}  // namespace data_page

inline constexpr std::array<ControlTemplate, 4> kDataPageControls{{
    // Seventeen full-width characters are wider than 118 units in the
    // dialog font; the warning gets the room it needs (from 118).
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "端末の蓄積データを全て削除します。",
     .x = 7, .y = 33, .width = 126, .height = 8},
    {.id = data_page::kErase, .kind = ControlKind::PushButton, .text = "端末データクリア",
     .x = 7, .y = 12, .width = 65, .height = 14, .style = control_style::kTabStop},
    // A drop-down with an edit field; the height includes the dropped-down list.
    {.id = data_page::kTerminalNumber, .kind = ControlKind::ComboBox,
     .x = 7, .y = 58, .width = 48, .height = 79,
     .style = control_style::kSort | control_style::kVScroll | control_style::kTabStop},
    {.id = data_page::kSetNumber, .kind = ControlKind::PushButton, .text = "端末番号設定",
     .x = 7, .y = 73, .width = 65, .height = 14, .style = control_style::kTabStop},
}};

inline constexpr DialogTemplate kDataPageTemplate{
    .id = data_page::kId,
    .width = 162,
    .height = 94,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kChild | window_style::kSetFont | window_style::kFixedSys,
    .controls = kDataPageControls,
};

}  // namespace dz::res
