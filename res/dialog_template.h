// Dialog templates as data: what a window looks like, not how it behaves.
//
// A template lists its controls in template order, which is also the tab
// order. Positions and sizes are in dialog units: a quarter of the dialog
// font's average character width across, an eighth of its height down.
// The window styles keep the platform's values, so a template reads like
// the resource it stands for; control styles are our own flags.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dz::res {

// Window styles of a dialog (the platform's numbering).
namespace window_style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSystemMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;  // a sizing frame: the user resizes the window
inline constexpr std::uint32_t kModalFrame = 0x00000080;
// The caption's maximise and minimise boxes.
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kSetFont = 0x00000040;
inline constexpr std::uint32_t kFixedSys = 0x00000008;
// Extended style: the window has a button on the task bar.
inline constexpr std::uint32_t kExAppWindow = 0x00040000;
}  // namespace window_style

enum class ControlKind {
  PushButton,
  StaticText,
  Icon,         // a static picture of an icon resource, shown at its own size
  ListView,     // report view: a table of text rows under column headers
  ProgressBar,
  TabControl,
  Edit,
  ComboBox,
  RadioButton,  // automatic: checking one unchecks the others of its group
  CheckBox,     // automatic
  Frame,        // an empty frame that its window fills with a widget of its own (a chart)
};

namespace control_style {
inline constexpr std::uint32_t kTabStop = 1u << 0;
inline constexpr std::uint32_t kGroup = 1u << 1;          // starts a group
inline constexpr std::uint32_t kBorder = 1u << 2;
inline constexpr std::uint32_t kDefaultButton = 1u << 3;
inline constexpr std::uint32_t kCenter = 1u << 4;         // centred text
inline constexpr std::uint32_t kRight = 1u << 5;          // right-aligned text
inline constexpr std::uint32_t kNoPrefix = 1u << 6;       // '&' is shown, not a mnemonic
inline constexpr std::uint32_t kAutoHScroll = 1u << 7;
inline constexpr std::uint32_t kVScroll = 1u << 8;
inline constexpr std::uint32_t kSort = 1u << 9;           // a combo box keeps its list sorted
inline constexpr std::uint32_t kDropDownList = 1u << 10;  // a combo box without an edit field
inline constexpr std::uint32_t kSingleSelection = 1u << 11;  // a list view selects one row at most
}  // namespace control_style

// Controls without an id of their own (static texts) carry this one.
inline constexpr int kNoControlId = -1;

// The edges of a resizable window that a control keeps its distance to
// when the window grows. A control anchored left and right (or top and
// bottom) grows with the window; one anchored right only moves with the
// right edge. Every control keeps the top-left corner unless it says
// otherwise.
namespace control_anchor {
inline constexpr std::uint8_t kLeft = 1u << 0;
inline constexpr std::uint8_t kTop = 1u << 1;
inline constexpr std::uint8_t kRight = 1u << 2;
inline constexpr std::uint8_t kBottom = 1u << 3;
inline constexpr std::uint8_t kTopLeft = kLeft | kTop;
inline constexpr std::uint8_t kTopRight = kRight | kTop;
inline constexpr std::uint8_t kBottomRight = kRight | kBottom;
inline constexpr std::uint8_t kAllEdges = kLeft | kTop | kRight | kBottom;
}  // namespace control_anchor

struct ControlTemplate {
  int id = kNoControlId;
  ControlKind kind = ControlKind::StaticText;
  std::string_view text;  // UTF-8
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::uint32_t style = 0;  // control_style flags
  int resource = 0;         // the icon resource of an Icon control
  std::uint8_t anchor = control_anchor::kTopLeft;  // matters only in a resizable window
};

struct DialogFont {
  std::string_view face;
  int pointSize = 8;
  int weight = 400;  // 400 normal, 700 bold
};

struct DialogTemplate {
  int id = 0;
  std::string_view caption;  // UTF-8; empty: none
  int width = 0;             // dialog units
  int height = 0;
  DialogFont font;
  std::uint32_t style = 0;    // window_style flags
  std::uint32_t exStyle = 0;  // window_style::kEx* flags
  int menu = 0;               // the menu resource of the window, 0: none
  // The person may make the window larger than its template (never
  // smaller); its controls follow by their anchors. Otherwise the window
  // keeps the template's size.
  bool resizable = false;
  std::span<const ControlTemplate> controls;  // template order = tab order
};

}  // namespace dz::res
