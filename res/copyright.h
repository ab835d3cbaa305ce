// Our copyright line, shown by the main window and the version box and
// held by the version block, and the licence notice both programs print
// with --version. The program is free software under the GNU GPL, version 3
// or later (LICENSE); the package's copyright file says the same.
#pragma once

#include <string_view>

namespace dz::res {

inline constexpr std::string_view kCopyrightLine = "Copyright (C) 2026 Dazozeda developers";

inline constexpr std::string_view kLicenseNotice =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace dz::res
