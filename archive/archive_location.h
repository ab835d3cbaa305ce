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

// Whether this build of the program has the engine for archives of this
// kind (Off: always). Each engine is built only where its library was
// found; a location of a missing kind cannot be opened.
bool ArchiveKindBuiltIn(ArchiveLocation::Kind kind);

// The file the archive is kept in unless the user chose another: in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share), then
// dazozeda/archive.sqlite; on Windows in the local application data folder
// (FOLDERID_LocalAppData), then Dazozeda\archive.sqlite. Empty when no such
// folder is known.
std::filesystem::path DefaultArchiveFile();
// That file; off when it is unknown or when this build has no SQLite
// engine (a download then neither fails nor warns).
ArchiveLocation DefaultArchiveLocation();

// Whether a libpq connection text carries a password (password=... or
// user:password@ in a URI). Such a text is refused: the program keeps no
// password, libpq reads it from its password file or service file. Read by
// libpq itself where the PostgreSQL engine is built, else by
// ConnectionTextNamesPassword.
bool ConnectionHasPassword(std::string_view connection);
// The same check without libpq, for a build without the PostgreSQL engine
// (whose history window still refuses to keep such a text). Rather says
// yes than no: a word "password=" anywhere among key=value words counts.
bool ConnectionTextNamesPassword(std::string_view connection);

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
