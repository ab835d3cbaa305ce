/*
 * Holds the program's version numbers and strings as constant tables and looks strings up in them
 * by path, much as the platform's version queries do. VersionLine ties the two queries together:
 * it takes the first translation, turns it into a table key, and asks QueryVersionString for the
 * file version under that key. An empty result at any step is passed on to the caller.
 */
#include "res/version_block.h"

#include <algorithm>
#include <cstdio>

#include "res/copyright.h"
#include "res/program_version.h"

namespace dz::res {
namespace {

constexpr std::array<std::uint16_t, 4> kVersion{DZ_VERSION_MAJOR, DZ_VERSION_MINOR, DZ_VERSION_PATCH,
                                                 DZ_VERSION_TWEAK};

// The pair must spell the key in kStringTables as hexadecimal digits, or VersionLine finds no
// table.
constexpr std::array<VersionTranslation, 1> kTranslations{{{0x0411, 0x03A4}}};  // Japanese, cp 932

constexpr std::array<VersionString, 8> kJapaneseStrings{{
    {"CompanyName", kCopyrightLine},
    {"FileDescription", "Dazozeda"},
    {"FileVersion", DZ_VERSION_TEXT},
    {"InternalName", "Dazozeda.exe"},
    {"LegalCopyright", kCopyrightLine},
    {"OriginalFilename", "Dazozeda.exe"},
    {"ProductName", "Dazozeda"},
    {"ProductVersion", DZ_VERSION_TEXT},
}};

constexpr std::array<VersionStringTable, 1> kStringTables{{{"041103a4", kJapaneseStrings}}};

// The spans in the block refer to the arrays above, whose static storage keeps them valid for the
// whole run.
constexpr VersionBlock kBlock{
    .fileVersion = kVersion,
    .productVersion = kVersion,
    .translations = kTranslations,
    .stringTables = kStringTables,
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // The size test comes first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

const VersionBlock& ProgramVersionBlock() { return kBlock; }

std::optional<std::span<const VersionTranslation>> QueryTranslations(const VersionBlock& block) {
  // Returning nothing for an empty list lets VersionLine call front() without a further test.
  if (block.translations.empty()) return std::nullopt;
  return block.translations;
}

std::optional<std::string_view> QueryVersionString(const VersionBlock& block,
                                                   std::string_view path) {
  constexpr std::string_view kPrefix = "\\StringFileInfo\\";
  if (!path.starts_with(kPrefix)) return std::nullopt;
  path.remove_prefix(kPrefix.size());
  // With the prefix gone, "041103a4\FileVersion" splits at index 8 into table and key; unlike the
  // table, the key must match in case.
  const auto slash = path.find('\\');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view table = path.substr(0, slash);
  const std::string_view key = path.substr(slash + 1);
  for (const VersionStringTable& t : block.stringTables) {
    if (!EqualNoCase(t.key, table)) continue;
    for (const VersionString& s : t.strings) {
      if (s.key == key) return s.value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> VersionLine(const VersionBlock& block) {
  const auto translations = QueryTranslations(block);
  if (!translations) return std::nullopt;
  const VersionTranslation first = translations->front();
  char path[256];
  // 0x0411 * 65536 + 0x03A4 prints as "041103a4"; the unsigned cast keeps a large language number
  // from overflowing int.
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%08x\\%s",
                static_cast<unsigned>(first.language) * 65536u + first.codePage, "FileVersion");
  const auto value = QueryVersionString(block, path);
  if (!value) return std::nullopt;
  return "Version " + std::string(*value);
}

}  // namespace dz::res
