// String 101: the system-menu item that opens the version box.
#pragma once

#include <string_view>

namespace dz::res {

inline constexpr int kAboutMenuStringId = 101;
inline constexpr std::string_view kAboutMenuString = "バージョン情報 Dazozeda(&A)...";
// The system command of that item.
inline constexpr int kAboutSystemCommand = 0x0010;

}  // namespace dz::res
