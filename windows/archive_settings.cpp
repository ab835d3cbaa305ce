/*
 * Loads and saves the archive's location as one text value. Each call opens its own settings
 * object, so nothing is cached between them, and a text that does not parse gives the default
 * location.
 */
#include "windows/archive_settings.h"

#include <QSettings>

namespace dz {
namespace {

constexpr const char* kKey = "archive/location";

// QSettings cannot be copied; this works because the returned object is built directly in the
// caller.
QSettings ProgramSettings() { return QSettings(QStringLiteral("Dazozeda"), QStringLiteral("Dazozeda")); }

}  // namespace

ArchiveLocation SettingsArchiveLocationStore::Load() const {
  const QString text = ProgramSettings().value(QLatin1String(kKey)).toString();
  const auto location = ParseArchiveLocation(text.toStdString());
  // Never a password from the settings, should one have been put there by hand.
  if (!location || (location->kind == ArchiveLocation::Kind::Postgres && ConnectionHasPassword(location->target))) {
    return DefaultArchiveLocation();
  }
  return *location;
}

void SettingsArchiveLocationStore::Save(const ArchiveLocation& location) {
  QSettings settings = ProgramSettings();
  settings.setValue(QLatin1String(kKey), QString::fromStdString(ArchiveLocationText(location)));
  settings.sync();
}

}  // namespace dz
