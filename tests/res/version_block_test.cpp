/*
 * Checks the program's version data and the lookups on it. A translation's language and code page,
 * written as eight hex digits, name the string table in a query path, and the version line is
 * built from the file version found that way. Lookups that fail give an empty result, which
 * callers have to test before use.
 */
#include "res/version_block.h"

#include <gtest/gtest.h>

namespace dz::res {
namespace {

TEST(VersionBlock, TheVersionBoxLineComesFromTheFirstTranslationsFileVersion) {
  const VersionBlock& block = ProgramVersionBlock();
  const auto translations = QueryTranslations(block);
  ASSERT_TRUE(translations);
  ASSERT_EQ(translations->size(), 1u);
  // These two values in hex, 0411 and 03A4, make up the 041103a4 of the paths queried below.
  EXPECT_EQ(translations->front().language, 0x0411);
  EXPECT_EQ(translations->front().codePage, 0x03A4);
  EXPECT_EQ(VersionLine(block), "Version 1.0.0.6");
}

TEST(VersionBlock, HoldsTheProgramsNamesAndVersions) {
  const VersionBlock& block = ProgramVersionBlock();
  EXPECT_EQ(block.fileVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 6}));
  EXPECT_EQ(block.productVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 6}));
  struct Case {
    const char* path;
    const char* value;
  } cases[] = {
      {"\\StringFileInfo\\041103a4\\FileVersion", "1.0.0.6"},
      {"\\StringFileInfo\\041103A4\\ProductVersion", "1.0.0.6"},  // hex digits in any case
      {"\\StringFileInfo\\041103a4\\FileDescription", "Dazozeda"},
      {"\\StringFileInfo\\041103a4\\InternalName", "Dazozeda.exe"},
      {"\\StringFileInfo\\041103a4\\OriginalFilename", "Dazozeda.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryVersionString(block, c.path), c.value) << c.path;
  EXPECT_EQ(QueryVersionString(block, "\\StringFileInfo\\041103a4\\CompanyName"),
            QueryVersionString(block, "\\StringFileInfo\\041103a4\\LegalCopyright"));
}

TEST(VersionBlock, AQueryThatFindsNothingGivesNothing) {
  const VersionBlock& block = ProgramVersionBlock();
  // A path has to match in full: a different table, an absent name, a path that stops at the
  // table, a missing leading backslash and an empty path each find nothing.
  for (const char* path : {"\\StringFileInfo\\040904b0\\FileVersion",  // another translation
                           "\\StringFileInfo\\041103a4\\Comments", "\\StringFileInfo\\041103a4",
                           "StringFileInfo\\041103a4\\FileVersion", ""}) {
    EXPECT_FALSE(QueryVersionString(block, path)) << path;
  }
  // With no translation there is no table to look in, so the version line fails as well.
  const VersionBlock empty{};
  EXPECT_FALSE(QueryTranslations(empty));
  EXPECT_FALSE(VersionLine(empty)) << "the version box then keeps its template text";
}

}  // namespace
}  // namespace dz::res
