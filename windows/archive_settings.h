// The program's one setting: where the record archive is, remembered with
// QSettings (on Linux ~/.config/Dazozeda/Dazozeda.conf, key
// archive/location, in the text of dazozeda-cli's --archive). Without it,
// the archive is the SQLite file in the user's data folder.
#pragma once

#include "archive/archive_location.h"

namespace dz {

class SettingsArchiveLocationStore final : public ArchiveLocationStore {
 public:
  ArchiveLocation Load() const override;
  void Save(const ArchiveLocation& location) override;
};

}  // namespace dz
