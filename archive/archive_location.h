// Where the archive is: nowhere (off), a SQLite file, or a PostgreSQL
// database given by a libpq connection string or service.
//
// As text (dazozeda-cli's --archive, the history window's field):
//   off                         no archive
//   postgresql://... or         a libpq connection URI, e.g.
//   postgres://...              postgresql://line-server/plant or
//                               postgresql:///plant?service=plant
//   anything else               the path of a SQLite file
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

struct ArchiveLocation {
  enum class Kind { Off, Sqlite, Postgres };
  Kind kind = Kind::Off;
  std::string target;  // the file's path (UTF-8), or the libpq connection text

  static ArchiveLocation Off() { return {}; }
  static ArchiveLocation SqliteFile(std::string path) { return {Kind::Sqlite, std::move(path)}; }
  static ArchiveLocation Postgres(std::string connection) { return {Kind::Postgres, std::move(connection)}; }

  friend bool operator==(const ArchiveLocation&, const ArchiveLocation&) = default;
};

// The text of --archive as above; an empty text is no location.
std::optional<ArchiveLocation> ParseArchiveLocation(std::string_view text);
// The same text back.
std::string ArchiveLocationText(const ArchiveLocation& location);

// The file the archive is kept in unless the user chose another: in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share; on Windows the
// local application data folder), dazozeda/archive.sqlite. Empty when
// neither is known.
std::filesystem::path DefaultArchiveFile();
ArchiveLocation DefaultArchiveLocation();

// Whether a libpq connection text carries a password (password=... or
// user:password@ in a URI). Such a text is refused: the program keeps no
// password, libpq reads it from its password file or service file.
bool ConnectionHasPassword(std::string_view connection);

// Where the program keeps its archive, remembered between runs by its
// owner (the program: its settings; tests: memory).
class ArchiveLocationStore {
 public:
  virtual ~ArchiveLocationStore() = default;
  virtual ArchiveLocation Load() const = 0;
  virtual void Save(const ArchiveLocation& location) = 0;
};

class MemoryArchiveLocationStore final : public ArchiveLocationStore {
 public:
  explicit MemoryArchiveLocationStore(ArchiveLocation location = {}) : location_(std::move(location)) {}
  ArchiveLocation Load() const override { return location_; }
  void Save(const ArchiveLocation& location) override { location_ = location; }

 private:
  ArchiveLocation location_;
};

}  // namespace dz
