// Our copyright line, shown by the main window and the version box and
// held by the version block.
#pragma once

#include <string_view>

namespace dz::res {

inline constexpr std::string_view kCopyrightLine = "Copyright (C) Dazozeda developers";

}  // namespace dz::res
