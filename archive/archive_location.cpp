#include "archive/archive_location.h"

#include <cstdlib>

#include <libpq-fe.h>

namespace dz {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsConnectionUri(std::string_view text) {
  return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://");
}

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  return std::filesystem::path(value);
}

}  // namespace

std::optional<ArchiveLocation> ParseArchiveLocation(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text == "off") return ArchiveLocation::Off();
  if (IsConnectionUri(text)) return ArchiveLocation::Postgres(std::string(text));
  return ArchiveLocation::SqliteFile(std::string(text));
}

std::string ArchiveLocationText(const ArchiveLocation& location) {
  switch (location.kind) {
    case ArchiveLocation::Kind::Off:
      return "off";
    case ArchiveLocation::Kind::Sqlite:
    case ArchiveLocation::Kind::Postgres:
      return location.target;
  }
  return "off";
}

std::filesystem::path DefaultArchiveFile() {
  std::filesystem::path folder;
#ifdef _WIN32
  folder = FromEnvironment("LOCALAPPDATA");
  if (folder.empty()) return {};
  return folder / "Dazozeda" / "archive.sqlite";
#else
  folder = FromEnvironment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored.
  if (folder.empty() || folder.is_relative()) {
    const std::filesystem::path home = FromEnvironment("HOME");
    if (home.empty()) return {};
    folder = home / ".local" / "share";
  }
  return folder / "dazozeda" / "archive.sqlite";
#endif
}

ArchiveLocation DefaultArchiveLocation() {
  const std::filesystem::path file = DefaultArchiveFile();
  if (file.empty()) return ArchiveLocation::Off();
  const auto text = file.u8string();
  return ArchiveLocation::SqliteFile(std::string(text.begin(), text.end()));
}

bool ConnectionHasPassword(std::string_view connection) {
  const std::string text(connection);
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
  if (options == nullptr) {
    // Not readable as a connection text; the connection will say so.
    PQfreemem(error);
    return false;
  }
  bool found = false;
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val != nullptr && *option->val != '\0') {
      found = true;
    }
  }
  PQconninfoFree(options);
  return found;
}

}  // namespace dz
