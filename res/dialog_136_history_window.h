// Dialog 136: the history window, the archived records that match a search.
// It has a sizing frame: the list takes whatever room the window gains.
#pragma once

#include <array>

#include "res/dialog_template.h"

namespace dz::res {

namespace history_window {
inline constexpr int kId = 136;
inline constexpr int kClose = 2;  // the dialog's cancel: Escape and the close box do the same
// The template has no place for list items, so the box starts empty and the window must fill it
// from kHistoryLocationKinds. The selected index then names the kind: 0 is the SQLite file, 1
// PostgreSQL, 2 no archive.
inline constexpr int kLocationKind = 1000;
inline constexpr int kLocationText = 1001;
inline constexpr int kBrowse = 1002;
inline constexpr int kConnect = 1003;
// Both ends of the period are plain edits that accept any text, so the input has to be parsed and
// may be malformed. The hint in the bottom row names the forms, such as 2024-05-01 or
// 2024-05-01T08:30.
inline constexpr int kFrom = 1004;
inline constexpr int kTo = 1005;
inline constexpr int kUnit = 1006;
inline constexpr int kSelection = 1007;
inline constexpr int kGrade = 1008;
// This is the default button, so Enter in a field starts a search. In the live monitor and the
// live chart the close button has that role.
inline constexpr int kSearch = 1009;
inline constexpr int kRecordList = 1010;
// The template's text shows a count of zero until the window writes another.
inline constexpr int kFoundCount = 1011;
inline constexpr int kCsvExport = 1012;
inline constexpr int kDateHint = 1013;
inline constexpr int kStatistics = 1014;  // the record statistics of what the list shows
inline constexpr int kReport = 1015;      // the record report of what the list shows
}  // namespace history_window

// The items of the two drop-down lists, in order.
inline constexpr std::array<std::string_view, 3> kHistoryLocationKinds{"SQLiteファイル", "PostgreSQL", "使用しない"};
// The first item means all grades, so index 0 is no restriction and the grades proper start at 1:
// GOOD is 1, LOW is 3. The box has no kSort style, which would reorder the items and break this
// link between index and meaning.
inline constexpr std::array<std::string_view, 4> kHistoryGrades{"すべて", "GOOD", "HIGH", "LOW"};

// The entries run row by row, which makes Tab go from the search button to the report button and
// then into the list. Entries without an id take kNoControlId by default. The heights of the two
// combo boxes, 60 and 70, include the dropped-down list. If the window grows by 40 across and 30
// down, the list goes from 543 x 212 to 583 x 242, the bottom row moves down by 30 and its buttons
// also right by 40, while the two search rows stay where they are.
inline constexpr std::array<ControlTemplate, 23> kHistoryWindowControls{{
    {.kind = ControlKind::StaticText, .text = "保存先", .x = 7, .y = 9, .width = 30, .height = 8},
    {.id = history_window::kLocationKind, .kind = ControlKind::ComboBox,
     .x = 40, .y = 7, .width = 76, .height = 60,
     .style = control_style::kTabStop | control_style::kDropDownList | control_style::kVScroll},
    {.id = history_window::kLocationText, .kind = ControlKind::Edit,
     .x = 120, .y = 7, .width = 322, .height = 13,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.id = history_window::kBrowse, .kind = ControlKind::PushButton, .text = "参照...",
     .x = 446, .y = 7, .width = 50, .height = 13, .style = control_style::kTabStop},
    {.id = history_window::kConnect, .kind = ControlKind::PushButton, .text = "接続",
     .x = 500, .y = 7, .width = 50, .height = 13, .style = control_style::kTabStop},

    {.kind = ControlKind::StaticText, .text = "期間", .x = 7, .y = 28, .width = 30, .height = 8},
    {.id = history_window::kFrom, .kind = ControlKind::Edit,
     .x = 40, .y = 26, .width = 76, .height = 13,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.kind = ControlKind::StaticText, .text = "～", .x = 120, .y = 28, .width = 10, .height = 8},
    {.id = history_window::kTo, .kind = ControlKind::Edit,
     .x = 132, .y = 26, .width = 76, .height = 13,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.kind = ControlKind::StaticText, .text = "端末番号", .x = 218, .y = 28, .width = 36, .height = 8},
    {.id = history_window::kUnit, .kind = ControlKind::Edit,
     .x = 256, .y = 26, .width = 28, .height = 13,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.kind = ControlKind::StaticText, .text = "SelNo.", .x = 292, .y = 28, .width = 26, .height = 8},
    {.id = history_window::kSelection, .kind = ControlKind::Edit,
     .x = 320, .y = 26, .width = 28, .height = 13,
     .style = control_style::kBorder | control_style::kTabStop | control_style::kAutoHScroll},
    {.kind = ControlKind::StaticText, .text = "判定", .x = 356, .y = 28, .width = 20, .height = 8},
    {.id = history_window::kGrade, .kind = ControlKind::ComboBox,
     .x = 378, .y = 26, .width = 50, .height = 70,
     .style = control_style::kTabStop | control_style::kDropDownList | control_style::kVScroll},
    {.id = history_window::kSearch, .kind = ControlKind::PushButton, .text = "検索",
     .x = 446, .y = 26, .width = 50, .height = 13,
     .style = control_style::kDefaultButton | control_style::kTabStop},
    // In the free space right of "検索", under "接続"; nothing else moves.
    {.id = history_window::kReport, .kind = ControlKind::PushButton, .text = "レポート",
     .x = 500, .y = 26, .width = 50, .height = 13, .style = control_style::kTabStop},

    {.id = history_window::kRecordList, .kind = ControlKind::ListView,
     .x = 7, .y = 45, .width = 543, .height = 212,
     .style = control_style::kBorder | control_style::kTabStop, .anchor = control_anchor::kAllEdges},

    {.id = history_window::kFoundCount, .kind = ControlKind::StaticText, .text = "0件",
     .x = 7, .y = 265, .width = 120, .height = 8, .anchor = control_anchor::kLeft | control_anchor::kBottom},
    {.id = history_window::kDateHint, .kind = ControlKind::StaticText,
     .text = "日付は YYYY-MM-DD または YYYY-MM-DDThh:mm[:ss]",
     .x = 132, .y = 265, .width = 240, .height = 8, .anchor = control_anchor::kLeft | control_anchor::kBottom},
    // In the free space left of "CSV出力"; nothing else moves.
    {.id = history_window::kStatistics, .kind = ControlKind::PushButton, .text = "統計",
     .x = 392, .y = 262, .width = 50, .height = 14, .style = control_style::kTabStop, .anchor = control_anchor::kBottomRight},
    {.id = history_window::kCsvExport, .kind = ControlKind::PushButton, .text = "CSV出力",
     .x = 446, .y = 262, .width = 50, .height = 14, .style = control_style::kTabStop, .anchor = control_anchor::kBottomRight},
    {.id = history_window::kClose, .kind = ControlKind::PushButton, .text = "閉じる",
     .x = 500, .y = 262, .width = 50, .height = 14, .style = control_style::kTabStop, .anchor = control_anchor::kBottomRight},
}};

// The size is the list's right edge and the buttons' lower edge plus a margin of 7: 550 + 7 and
// 276 + 7. It is also the smallest size, so the gap between the date hint (ends at 372) and the
// statistics button (starts at 392) can only widen. Positions are in units of this font; another
// face or point size rescales the whole window.
inline constexpr DialogTemplate kHistoryWindowTemplate{
    .id = history_window::kId,
    .caption = "履歴",
    .width = 557,
    .height = 283,
    .font = {.face = "MS UI Gothic", .pointSize = 9},
    .style = window_style::kPopup | window_style::kCaption | window_style::kSystemMenu |
             window_style::kThickFrame | window_style::kSetFont,
    .resizable = true,
    .controls = kHistoryWindowControls,
};

}  // namespace dz::res
