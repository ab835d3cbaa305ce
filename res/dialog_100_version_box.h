// Dialog 100: the version box.
#pragma once

#include <array>

#include "res/copyright.h"
#include "res/dialog_template.h"
#include "res/icon_128.h"

namespace dz::res {

namespace version_box {
inline constexpr int kId = 100;
inline constexpr int kOk = 1;
inline constexpr int kVersionText = 1013;
}  // namespace version_box

inline constexpr std::array<ControlTemplate, 5> kVersionBoxControls{{
    {.id = kNoControlId, .kind = ControlKind::Icon, .x = 14, .y = 14, .width = 20, .height = 20,
     .resource = kProgramIconId},
    {.id = version_box::kVersionText, .kind = ControlKind::StaticText, .text = " Version ",
     .x = 122, .y = 16, .width = 63, .height = 8, .style = control_style::kNoPrefix},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = kCopyrightLine,
     .x = 36, .y = 29, .width = 156, .height = 8},
    {.id = version_box::kOk, .kind = ControlKind::PushButton, .text = "OK",
     .x = 142, .y = 46, .width = 50, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop},
    // The name is wider than 55 units in the dialog font; it gets the room
    // it needs, and the version text moves right by as much (from 92).
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = "Nerioアプリケーション",
     .x = 36, .y = 16, .width = 85, .height = 8},
}};

inline constexpr DialogTemplate kVersionBoxTemplate{
    .id = version_box::kId,
    .caption = "バージョン情報",
    .width = 199,
    .height = 67,
    .font = {.face = "MS UI Gothic", .pointSize = 9},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kModalFrame | window_style::kSetFont,
    .controls = kVersionBoxControls,
};

}  // namespace dz::res
