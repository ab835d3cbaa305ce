// Dialog 130: the options window, a tab control over its three pages
// (templates 131 to 133) and the button that closes it.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace options_window {
inline constexpr int kId = 130;
inline constexpr int kClose = 1;
inline constexpr int kTabs = 1002;
}  // namespace options_window

inline constexpr std::array<ControlTemplate, 2> kOptionsWindowControls{{
    {.id = options_window::kClose, .kind = ControlKind::PushButton, .text = "閉じる",
     .x = 190, .y = 154, .width = 50, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop},
    {.id = options_window::kTabs, .kind = ControlKind::TabControl,
     .x = 7, .y = 7, .width = 233, .height = 142},
}};

inline constexpr DialogTemplate kOptionsWindowTemplate{
    .id = options_window::kId,
    .caption = "オプション",
    .width = 247,
    .height = 175,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kModalFrame | window_style::kSetFont | window_style::kFixedSys,
    .controls = kOptionsWindowControls,
};

}  // namespace dz::res
