// Where the archive is: its text, the default file, and the password check.
#include "archive/archive_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "archive/archive.h"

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

TEST(ArchiveLocation, DefaultsToAFileInTheUsersDataFolder) {
  const char* savedData = getenv("XDG_DATA_HOME");
  const std::string data = savedData ? savedData : "";
  const char* savedHome = getenv("HOME");
  const std::string home = savedHome ? savedHome : "";

  setenv("HOME", "/home/op", 1);
  setenv("XDG_DATA_HOME", "/data/op", 1);
  EXPECT_EQ(DefaultArchiveFile(), "/data/op/dazozeda/archive.sqlite");
  EXPECT_EQ(DefaultArchiveLocation(), ArchiveLocation::SqliteFile("/data/op/dazozeda/archive.sqlite"));
  setenv("XDG_DATA_HOME", "relative/data", 1);  // to be ignored
  EXPECT_EQ(DefaultArchiveFile(), "/home/op/.local/share/dazozeda/archive.sqlite");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultArchiveFile(), "/home/op/.local/share/dazozeda/archive.sqlite");
  unsetenv("HOME");
  EXPECT_EQ(DefaultArchiveLocation(), ArchiveLocation::Off()) << "no folder, no archive";

  if (savedData) setenv("XDG_DATA_HOME", data.c_str(), 1);
  if (savedHome) setenv("HOME", home.c_str(), 1);
}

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
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectionHasPassword(c.connection), c.password) << c.connection;

  // Refused as it is: no server at that address is ever asked.
  auto opened = OpenArchive(ArchiveLocation::Postgres("postgresql://op:secret@192.0.2.1/plant"));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().failure, ArchiveFailure::PasswordInLocation);
  EXPECT_EQ(opened.error().detail.find("secret"), std::string::npos) << "the password is never repeated";
}

}  // namespace
}  // namespace dz
