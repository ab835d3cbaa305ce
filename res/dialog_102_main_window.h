// Dialog 102: the main window.
#pragma once

#include <array>

#include "res/copyright.h"
#include "res/dialog_template.h"
#include "res/menu_129_main_menu.h"

namespace dz::res {

namespace main_window {
inline constexpr int kId = 102;
inline constexpr int kDownload = 1000;
inline constexpr int kRecordTable = 1001;
inline constexpr int kKavo = 1014;
inline constexpr int kCsvExport = 1015;
inline constexpr int kTerminalStatus = 1016;  // "端末: 接続" / "端末: 未接続"
}  // namespace main_window

// In a larger window the table takes the extra room; the buttons stay at
// the top left and the copyright line at the bottom right.
inline constexpr std::array<ControlTemplate, 6> kMainWindowControls{{
    {.id = main_window::kDownload, .kind = ControlKind::PushButton, .text = "データ取得",
     .x = 7, .y = 7, .width = 83, .height = 23, .style = control_style::kTabStop},
    {.id = main_window::kRecordTable, .kind = ControlKind::ListView,
     .x = 7, .y = 42, .width = 456, .height = 240,
     .style = control_style::kBorder | control_style::kTabStop, .anchor = control_anchor::kAllEdges},
    {.id = kNoControlId, .kind = ControlKind::StaticText, .text = kCopyrightLine,
     .x = 310, .y = 291, .width = 153, .height = 8, .anchor = control_anchor::kBottomRight},
    {.id = main_window::kKavo, .kind = ControlKind::PushButton, .text = "KAVO",
     .x = 192, .y = 7, .width = 83, .height = 23, .style = control_style::kTabStop},
    {.id = main_window::kCsvExport, .kind = ControlKind::PushButton, .text = "CSV出力",
     .x = 96, .y = 7, .width = 83, .height = 23, .style = control_style::kTabStop},
    // In the free space right of the buttons; nothing else moves.
    {.id = main_window::kTerminalStatus, .kind = ControlKind::StaticText, .text = "端末: 未接続",
     .x = 288, .y = 15, .width = 90, .height = 8},
}};

inline constexpr DialogTemplate kMainWindowTemplate{
    .id = main_window::kId,
    .caption = "Nerio アプリケーション",
    .width = 470,
    .height = 305,
    .font = {.face = "MS UI Gothic", .pointSize = 9},
    .style = window_style::kPopup | window_style::kVisible | window_style::kCaption |
             window_style::kSystemMenu | window_style::kModalFrame | window_style::kSetFont,
    .exStyle = window_style::kExAppWindow,
    .menu = kMainMenu.id,
    .resizable = true,
    .controls = kMainWindowControls,
};

}  // namespace dz::res
