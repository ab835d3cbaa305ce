// The one call a download makes once its worker has ended.
#include "archive/download_archiving.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "archive_fixture.h"

namespace dz::test {
namespace {

// The file's folders, data/dazozeda, have to be created by the call itself, since SQLite creates a
// missing database file but not a missing folder.
TEST(DownloadArchiving, AddsTheRecordsReadToTheArchive) {
  TempFolder folder;
  const auto location = ArchiveLocation::SqliteFile(folder.File("data/dazozeda/archive.sqlite"));
  const auto records = Demo(12, 1);
  const DownloadArchiving first = ArchiveDownload(location, records);
  EXPECT_TRUE(first.attempted);
  EXPECT_FALSE(first.failed());
  EXPECT_EQ(first.added, (AddedDownload{12, 0})) << "the folder is made as needed";

  // These five are among the twelve already stored, so they count as kept and not as added, and
  // the archive still holds 12 records, not 17.
  const DownloadArchiving again = ArchiveDownload(location, std::span(records).first(5));
  EXPECT_EQ(again.added, (AddedDownload{0, 5}));
  auto archive = OpenArchive(location);
  ASSERT_TRUE(archive.ok());
  EXPECT_EQ(archive.value()->Count({}).value(), 12u);
  EXPECT_EQ(All(*archive.value()).front().download.computer, ThisDownload().computer);
}

TEST(DownloadArchiving, TriesNothingWhenOffOrWhenNoRecordWasRead) {
  TempFolder folder;
  const auto records = Demo(3, 1);
  EXPECT_FALSE(ArchiveDownload(ArchiveLocation::Off(), records).attempted);
  const auto location = ArchiveLocation::SqliteFile(folder.File("archive.sqlite"));
  // An empty span ends the call before the archive is opened; opening it would create the file
  // that the next check looks for.
  EXPECT_FALSE(ArchiveDownload(location, {}).attempted);
  EXPECT_FALSE(std::filesystem::exists(location.target)) << "not even created";
}

TEST(DownloadArchiving, TellsWhyAnArchiveCannotBeUsed) {
  TempFolder folder;
  std::ofstream(folder.File("not-a-folder")) << "x";
  // SQLite expects a fixed header at the start of a database file, so these bytes are refused. An
  // empty file would not do here, since SQLite takes one as a new database.
  std::ofstream(folder.File("not-a-database.sqlite")) << std::string(4096, 'x');
  struct Case {
    ArchiveLocation location;
    ArchiveFailure failure;
    const Message* message;
  };
  const Case cases[] = {
      {ArchiveLocation::SqliteFile(folder.File("not-a-folder") + "/archive.sqlite"), ArchiveFailure::CannotOpen,
       &messages::kArchiveCannotOpen},
      {ArchiveLocation::SqliteFile(folder.File("not-a-database.sqlite")), ArchiveFailure::NotAnArchive,
       &messages::kArchiveNotAnArchive},
      {ArchiveLocation::Postgres("postgresql://op:pw@localhost/x"), ArchiveFailure::PasswordInLocation,
       &messages::kArchivePassword},
  };
  for (const Case& c : cases) {
    const DownloadArchiving outcome = ArchiveDownload(c.location, Demo(3, 1));
    // ASSERT_TRUE leaves the test on failure, so error is not dereferenced below while it is
    // empty.
    ASSERT_TRUE(outcome.failed()) << c.location.target;
    EXPECT_EQ(outcome.error->failure, c.failure) << outcome.error->detail;
    // Compares addresses: it must be this very message object, not another with the same text.
    EXPECT_EQ(&ArchiveFailureMessage(outcome.error->failure), c.message);
  }
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(folder.File("not-a-database.sqlite")).rdbuf()), {}),
            std::string(4096, 'x'))
      << "a file that is no archive is left alone";
}

TEST(DownloadArchiving, AnotherDatabaseIsNoArchiveAndIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder.File("other.sqlite");
  {
    // made is destroyed at the closing brace, before the test opens the same file itself.
    auto made = OpenArchive(ArchiveLocation::SqliteFile(path));  // an archive...
    ASSERT_TRUE(made.ok());
  }
  // ...turned into someone else's database.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Unlike the file of x bytes, this one stays a valid SQLite database, so it has to be turned
  // down for the tables it holds.
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE archive_version; CREATE TABLE orders (n INTEGER)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const DownloadArchiving outcome = ArchiveDownload(ArchiveLocation::SqliteFile(path), Demo(3, 1));
  ASSERT_TRUE(outcome.failed());
  EXPECT_EQ(outcome.error->failure, ArchiveFailure::NotAnArchive);
}

}  // namespace
}  // namespace dz::test
