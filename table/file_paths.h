// Paths as the windows hand them over, and whether something is there.
#pragma once

#include <filesystem>
#include <string_view>

namespace dz {

// A path from the UTF-8 text a file dialog gave.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// Whether anything (a file, a folder, even a dangling link) exists at the
// path; false also when the path cannot be looked at.
bool PathExists(const std::filesystem::path& path);

// Whether the file name at the end of the path holds a wildcard ('*' or
// '?'): a name pattern, such as "*.csv", that a save dialog may hand back
// as it stands. Such a name is never written.
bool NameHoldsWildcard(const std::filesystem::path& path);

}  // namespace dz
