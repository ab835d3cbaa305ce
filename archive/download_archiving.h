// What the main window and dazozeda-cli do with a download's records once
// its worker has ended, before the count message: add them to the archive
// in one transaction. The download's own result never depends on it.
#pragma once

#include <optional>
#include <span>

#include "archive/archive.h"
#include "text/messages.h"

namespace dz {

struct DownloadArchiving {
  bool attempted = false;  // false: the archive is off, or no record was read
  std::optional<ArchiveError> error;
  AddedDownload added;

  bool failed() const { return error.has_value(); }
};

// Opens the archive at `location`, adds the records read (all of them,
// also those of a download that ended early), and closes it.
DownloadArchiving ArchiveDownload(const ArchiveLocation& location, std::span<const StoredRecord> records,
                                  const ArchiveOptions& options = {});

// The message that tells the user why an archive cannot be used.
const Message& ArchiveFailureMessage(ArchiveFailure failure);

}  // namespace dz
