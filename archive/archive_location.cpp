#include "archive/archive_location.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif
#ifdef DZ_ARCHIVE_POSTGRESQL
#include <libpq-fe.h>
#endif

namespace dz {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsConnectionUri(std::string_view text) {
  return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://");
}

#ifdef _WIN32
// The user's local application data folder, as the shell knows it (the
// environment may lack it or hold it in the ANSI code page). Wide
// characters, so that a Japanese user name survives.
std::filesystem::path LocalAppDataFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder != nullptr) {
    path = std::filesystem::path(folder);
  }
  CoTaskMemFree(folder);  // also when the call failed
  return path;
}
#else
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  return std::filesystem::path(value);
}
#endif

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; a malformed escape stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

// name=value&... with a non-empty "password" among the names.
bool QueryNamesPassword(std::string_view query) {
  for (;;) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && equals + 1 < pair.size() &&
        PercentDecoded(pair.substr(0, equals)) == "password") {
      return true;
    }
    if (amp == std::string_view::npos) return false;
    query.remove_prefix(amp + 1);
  }
}

// postgresql://[user[:password]@][host][/dbname][?name=value&...]
bool UriNamesPassword(std::string_view uri) {
  const std::size_t start = uri.find("://") + 3;
  const std::size_t queryAt = uri.find('?', start);
  // The credentials end at an '@' before the first '/': libpq takes the
  // first, a password may itself hold one, and a '?' does not end them for
  // libpq. Any of those '@' with "user:something" before it counts.
  const std::size_t slash = uri.find('/', start);
  const std::string_view beforePath =
      uri.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
  for (std::size_t at = beforePath.find('@'); at != std::string_view::npos; at = beforePath.find('@', at + 1)) {
    const std::string_view user = beforePath.substr(0, at);
    const std::size_t colon = user.find(':');
    if (colon != std::string_view::npos && colon + 1 < user.size()) return true;
  }
  // libpq's query starts at the first '?' after the credentials, which
  // may themselves hold a '?': every '?' is taken as a query's start.
  for (std::size_t mark = queryAt; mark != std::string_view::npos; mark = uri.find('?', mark + 1)) {
    if (QueryNamesPassword(uri.substr(mark + 1))) return true;
  }
  return false;
}

// keyword = value words, a value perhaps in single quotes.
bool WordsNamePassword(std::string_view text) {
  constexpr std::string_view kWord = "password";
  for (std::size_t at = text.find(kWord); at != std::string_view::npos; at = text.find(kWord, at + 1)) {
    // Not only after a blank: libpq reads a keyword right after a quoted
    // value ("a='' password=x" and "a=''password=x" alike).
    std::size_t i = at + kWord.size();
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) continue;  // nothing after the '='
    const bool emptyQuotes = text.substr(i, 2) == "''" && (i + 2 == text.size() || IsSpace(text[i + 2]));
    if (!emptyQuotes) return true;
  }
  return false;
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

bool ArchiveKindBuiltIn(ArchiveLocation::Kind kind) {
  switch (kind) {
    case ArchiveLocation::Kind::Off:
      return true;
    case ArchiveLocation::Kind::Sqlite:
#ifdef DZ_ARCHIVE_SQLITE
      return true;
#else
      return false;
#endif
    case ArchiveLocation::Kind::Postgres:
#ifdef DZ_ARCHIVE_POSTGRESQL
      return true;
#else
      return false;
#endif
  }
  return false;
}

std::filesystem::path DefaultArchiveFile() {
#ifdef _WIN32
  const std::filesystem::path folder = LocalAppDataFolder();
  if (folder.empty()) return {};
  return folder / "Dazozeda" / "archive.sqlite";
#else
  std::filesystem::path folder = FromEnvironment("XDG_DATA_HOME");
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
  if (!ArchiveKindBuiltIn(ArchiveLocation::Kind::Sqlite)) return ArchiveLocation::Off();
  const std::filesystem::path file = DefaultArchiveFile();
  if (file.empty()) return ArchiveLocation::Off();
  const auto text = file.u8string();
  return ArchiveLocation::SqliteFile(std::string(text.begin(), text.end()));
}

bool ConnectionTextNamesPassword(std::string_view connection) {
  return IsConnectionUri(connection) ? UriNamesPassword(connection) : WordsNamePassword(connection);
}

bool ConnectionHasPassword(std::string_view connection) {
#ifndef DZ_ARCHIVE_POSTGRESQL
  return ConnectionTextNamesPassword(connection);
#else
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
#endif
}

}  // namespace dz
