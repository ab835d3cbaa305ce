// The program's version block, and the two queries the version box makes
// on it: the translation list, and a string of one translation by its path
// ("\StringFileInfo\041103a4\FileVersion").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dz::res {

struct VersionTranslation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
};

struct VersionString {
  std::string_view key;
  std::string_view value;
};

// The strings of one translation, under its key: language and code page as
// eight hexadecimal digits ("041103a4").
struct VersionStringTable {
  std::string_view key;
  std::span<const VersionString> strings;
};

struct VersionBlock {
  std::array<std::uint16_t, 4> fileVersion{};
  std::array<std::uint16_t, 4> productVersion{};
  std::span<const VersionTranslation> translations;  // \VarFileInfo\Translation
  std::span<const VersionStringTable> stringTables;  // \StringFileInfo
};

const VersionBlock& ProgramVersionBlock();

// "\VarFileInfo\Translation": the translations, or nothing when none.
std::optional<std::span<const VersionTranslation>> QueryTranslations(const VersionBlock& block);

// "\StringFileInfo\<table>\<key>": the value, or nothing when absent. Table
// keys compare without regard to the case of the hexadecimal digits.
std::optional<std::string_view> QueryVersionString(const VersionBlock& block,
                                                   std::string_view path);

// What the version box shows in control 1013: "Version " and the file
// version string of the first translation. Nothing when a query fails.
std::optional<std::string> VersionLine(const VersionBlock& block);

}  // namespace dz::res
