/*
 * Makes paths from UTF-8 text and checks them, on the disk or by name alone.
 */
#include "table/file_paths.h"

#include <string>
#include <system_error>

namespace dz {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // The char8_t string makes the path read the bytes as UTF-8 on Windows too.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool PathExists(const std::filesystem::path& path) {
  std::error_code error;
  // Looks at a link itself, not its target.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::exists(status);
}

bool NameHoldsWildcard(const std::filesystem::path& path) {
  // The native string: narrow on POSIX, UTF-16 on Windows.
  using Char = std::filesystem::path::value_type;
  // The zero ends the set, which find_first_of reads as a C string.
  constexpr Char kWildcards[] = {Char('*'), Char('?'), Char(0)};
  return path.filename().native().find_first_of(kWildcards) != std::filesystem::path::string_type::npos;
}

}  // namespace dz
