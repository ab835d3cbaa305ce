// Where the archive is: its text, the default file, and the password check.
// Needs no engine: built and run in every build, also one without them.
#include "archive/archive_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "archive/archive.h"
#include "table/file_paths.h"

namespace dz {
namespace {

using Kind = ArchiveLocation::Kind;

TEST(ArchiveLocation, IsOffAPostgresUriOrAFile) {
  struct Case {
    const char* text;
    std::optional<ArchiveLocation> location;
  };
  const Case cases[] = {
      {"off", ArchiveLocation::Off()},
      {"postgresql://line-server/plant", ArchiveLocation::Postgres("postgresql://line-server/plant")},
      {"postgres:///plant?service=plant", ArchiveLocation::Postgres("postgres:///plant?service=plant")},
      {"/home/op/archive.sqlite", ArchiveLocation::SqliteFile("/home/op/archive.sqlite")},
      {"records.sqlite", ArchiveLocation::SqliteFile("records.sqlite")},
      {"Off", ArchiveLocation::SqliteFile("Off")},
      {"postgresql:", ArchiveLocation::SqliteFile("postgresql:")},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseArchiveLocation(c.text), c.location) << c.text;
    if (c.location) {
      EXPECT_EQ(ArchiveLocationText(*c.location), c.text);
    }
  }
}

#ifndef _WIN32
// The default location of `file`: off in a build without SQLite.
ArchiveLocation DefaultOf(const std::string& file) {
  return ArchiveKindBuiltIn(Kind::Sqlite) ? ArchiveLocation::SqliteFile(file) : ArchiveLocation::Off();
}

TEST(ArchiveLocation, DefaultsToAFileInTheUsersDataFolder) {
  const char* savedData = getenv("XDG_DATA_HOME");
  const std::string data = savedData ? savedData : "";
  const char* savedHome = getenv("HOME");
  const std::string home = savedHome ? savedHome : "";

  setenv("HOME", "/home/op", 1);
  setenv("XDG_DATA_HOME", "/data/op", 1);
  EXPECT_EQ(DefaultArchiveFile(), "/data/op/dazozeda/archive.sqlite");
  EXPECT_EQ(DefaultArchiveLocation(), DefaultOf("/data/op/dazozeda/archive.sqlite"));
  setenv("XDG_DATA_HOME", "relative/data", 1);  // to be ignored
  EXPECT_EQ(DefaultArchiveFile(), "/home/op/.local/share/dazozeda/archive.sqlite");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultArchiveFile(), "/home/op/.local/share/dazozeda/archive.sqlite");
  unsetenv("HOME");
  EXPECT_EQ(DefaultArchiveLocation(), ArchiveLocation::Off()) << "no folder, no archive";

  if (savedData) setenv("XDG_DATA_HOME", data.c_str(), 1);
  if (savedHome) setenv("HOME", home.c_str(), 1);
}
#else
TEST(ArchiveLocation, DefaultsToAFileInTheLocalApplicationDataFolder) {
  const std::filesystem::path file = DefaultArchiveFile();
  ASSERT_FALSE(file.empty()) << "the shell knows the folder";
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_EQ(file.filename(), "archive.sqlite");
  EXPECT_EQ(file.parent_path().filename(), "Dazozeda");
  // The shell's folder, which the session also names in LOCALAPPDATA
  // (read here as wide characters, as the shell's path is).
  const wchar_t* named = _wgetenv(L"LOCALAPPDATA");
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(std::filesystem::equivalent(file.parent_path().parent_path(), std::filesystem::path(named)))
      << file;
  // The location holds the path as UTF-8, which names the same file again.
  const ArchiveLocation location = DefaultArchiveLocation();
  if (ArchiveKindBuiltIn(Kind::Sqlite)) {
    ASSERT_EQ(location.kind, Kind::Sqlite);
    EXPECT_EQ(PathFromUtf8(location.target), file);
  } else {
    EXPECT_EQ(location, ArchiveLocation::Off()) << "no SQLite engine, no default archive";
  }
}
#endif

TEST(ArchiveLocation, AConnectionWithAPasswordIsRefusedBeforeAnyConnection) {
  struct Case {
    const char* connection;
    bool password;
  };
  const Case cases[] = {
      {"postgresql://op:secret@line-server/plant", true},
      {"postgresql://line-server/plant?password=secret", true},
      {"host=line-server dbname=plant password=secret", true},
      {"postgresql://op@line-server/plant", false},
      {"postgresql:///plant?service=plant", false},
      {"service=plant", false},
      {"postgresql://op:@line-server/plant", false},
      {"postgresql://op:p@ss@line-server/plant", true},
      {"postgres://op:secret@[::1]:5432/plant", true},
      {"postgresql://op@[::1]:5432/plant", false},
      {"postgresql://[::1]:5432/plant", false},
      {"postgresql://line-server/plant?sslmode=require&password=secret", true},
      {"postgresql://line-server/plant?password=", false},
      {"host=line-server dbname=plant password = secret", true},
      {"password='se cret' host=line-server", true},
      {"host=line-server password=''", false},
      {"host=line-server application_name=password", false},
      // libpq reads credentials up to the first '/', past a '?'.
      {"postgresql://op?x:secret@line-server/plant", true},
      // ... and its query after them, where a '?' before the '@' starts none.
      {"postgresql://?@?password=x", true},
      {"postgresql://op?@line-server/plant?password=x", true},
      // ... and a keyword right after a quoted value.
      {"sslmode='' password=secret", true},
      {"sslmode=''password=secret", true},
  };
  // libpq's own reading where the PostgreSQL engine is built; the text's
  // reading of a build without it must say the same.
  for (const Case& c : cases) {
    EXPECT_EQ(ConnectionHasPassword(c.connection), c.password) << c.connection;
    EXPECT_EQ(ConnectionTextNamesPassword(c.connection), c.password) << c.connection;
  }

  // Refused as it is: no server at that address is ever asked (and a build
  // without the engine asks none either).
  auto opened = OpenArchive(ArchiveLocation::Postgres("postgresql://op:secret@192.0.2.1/plant"));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().failure, ArchiveKindBuiltIn(Kind::Postgres) ? ArchiveFailure::PasswordInLocation
                                                                       : ArchiveFailure::EngineMissing);
  EXPECT_EQ(opened.error().detail.find("secret"), std::string::npos) << "the password is never repeated";
}

// Never fewer words for a password than libpq reads: these have one for
// the text's reading, whatever libpq makes of them.
TEST(ArchiveLocation, TheTextsReadingRatherSeesAPasswordThanMissesOne) {
  for (const char* connection : {"postgresql://op:secret@line-server/db@x", "postgresql://h/p?pass%77ord=secret",
                                 "host=a options='-c password=x'"}) {
    EXPECT_TRUE(ConnectionTextNamesPassword(connection)) << connection;
  }
}

}  // namespace
}  // namespace dz
