// Dialog 135: the download's progress window, a plain pop-up without a
// caption bar or frame.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace progress_window {
inline constexpr int kId = 135;
// The platform's number for a dialog's OK, not for its cancel (2), so code that waits for the
// abort has to compare with this id.
inline constexpr int kCancel = 1;
inline constexpr int kProgressBar = 1020;
inline constexpr int kStatusText = 1021;
}  // namespace progress_window

inline constexpr std::array<ControlTemplate, 3> kProgressWindowControls{{
    {.id = progress_window::kCancel, .kind = ControlKind::PushButton, .text = "中止",
     .x = 81, .y = 85, .width = 50, .height = 14,
     .style = control_style::kDefaultButton | control_style::kTabStop},
    {.id = progress_window::kProgressBar, .kind = ControlKind::ProgressBar,
     .x = 18, .y = 53, .width = 174, .height = 14, .style = control_style::kBorder},
    {.id = progress_window::kStatusText, .kind = ControlKind::StaticText, .text = "データ取得中",
     .x = 81, .y = 26, .width = 44, .height = 8, .style = control_style::kCenter},
}};

// Without a caption bar the system menu style has no close box to show, which leaves the button as
// the visible way out.
inline constexpr DialogTemplate kProgressWindowTemplate{
    .id = progress_window::kId,
    .width = 210,
    .height = 119,
    .font = {.face = "MS Shell Dlg", .pointSize = 8},
    .style = window_style::kPopup | window_style::kSystemMenu | window_style::kSetFont |
             window_style::kFixedSys,
    .controls = kProgressWindowControls,
};

}  // namespace dz::res
