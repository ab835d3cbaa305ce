// What a build has when it was made without an archive engine (the Windows
// cross build here has neither): a location of that kind is refused with
// its own message, nothing touched, and without SQLite the default archive
// is off, so a download neither fails nor warns. Built and run in every
// build; where an engine is built its cases are the archive tests' own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "archive/download_archiving.h"
#include "sim/demo_data.h"
#include "support/temp_folder.h"

namespace dz::test {
namespace {

using Kind = ArchiveLocation::Kind;

std::vector<StoredRecord> ThreeRecords() {
  return MakeDemoRecords(3, {2026, 5, 20, 17, 0, 0, 0, 0}, DemoJudgeSettings(), 3, 1);
}

TEST(ArchiveEngines, OnLinuxBothAreBuiltUnlessTheBuildSaysOtherwise) {
#if DZ_TEST_ENGINES_REQUIRED
  EXPECT_TRUE(ArchiveKindBuiltIn(Kind::Sqlite));
  EXPECT_TRUE(ArchiveKindBuiltIn(Kind::Postgres));
#endif
  EXPECT_TRUE(ArchiveKindBuiltIn(Kind::Off));
}

TEST(ArchiveEngines, ALocationWhoseEngineIsMissingIsRefusedWithItsMessage) {
  TempFolder folder;
  const std::string file = folder.File("data/archive.sqlite");
  const struct {
    ArchiveLocation location;
    const char* engine;
  } cases[] = {
      {ArchiveLocation::SqliteFile(file), "SQLite"},
      {ArchiveLocation::Postgres("postgresql://192.0.2.1/plant"), "PostgreSQL"},
  };
  int missing = 0;
  for (const auto& c : cases) {
    if (ArchiveKindBuiltIn(c.location.kind)) continue;
    ++missing;
    SCOPED_TRACE(c.engine);
    auto opened = OpenArchive(c.location);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().failure, ArchiveFailure::EngineMissing);
    EXPECT_NE(opened.error().detail.find(c.engine), std::string::npos) << opened.error().detail;
    EXPECT_EQ(&ArchiveFailureMessage(opened.error().failure), &messages::kArchiveEngineMissing);

    // A download into it: the records stay the download's, the failure is told.
    const DownloadArchiving archiving = ArchiveDownload(c.location, ThreeRecords());
    EXPECT_TRUE(archiving.attempted);
    ASSERT_TRUE(archiving.failed());
    EXPECT_EQ(archiving.error->failure, ArchiveFailure::EngineMissing);
    EXPECT_EQ(archiving.added, AddedDownload{});
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "data")) << "no folder or file made";
  if (missing == 0) GTEST_SKIP() << "this build has both engines";
}

TEST(ArchiveEngines, WithoutSqliteTheDefaultIsOffAndADownloadTriesNothing) {
  if (ArchiveKindBuiltIn(Kind::Sqlite)) GTEST_SKIP() << "this build has SQLite: the default is its file";
  EXPECT_EQ(DefaultArchiveLocation(), ArchiveLocation::Off());
  const DownloadArchiving archiving = ArchiveDownload(DefaultArchiveLocation(), ThreeRecords());
  EXPECT_FALSE(archiving.attempted);
  EXPECT_FALSE(archiving.failed());
  EXPECT_FALSE(std::filesystem::exists(DefaultArchiveFile())) << "the default file is never made";
}

}  // namespace
}  // namespace dz::test
