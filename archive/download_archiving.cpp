/*
 * Stores one download in the archive and picks the message for an archive failure. The archive is
 * opened for this one call and closed on return, when `opened` goes out of scope.
 */
#include "archive/download_archiving.h"

namespace dz {

DownloadArchiving ArchiveDownload(const ArchiveLocation& location, std::span<const StoredRecord> records,
                                  const ArchiveOptions& options) {
  DownloadArchiving outcome;
  // With no records the archive is not even opened, so no file is created for an empty download.
  if (location.kind == ArchiveLocation::Kind::Off || records.empty()) return outcome;
  // Set before opening, so a failed opening also counts as attempted.
  outcome.attempted = true;
  auto opened = OpenArchive(location, options);
  if (!opened.ok()) {
    outcome.error = opened.error();
    return outcome;
  }
  auto added = opened.value()->AddDownload(records, ThisDownload());
  if (!added.ok()) {
    outcome.error = added.error();
    return outcome;
  }
  outcome.added = added.value();
  return outcome;
}

const Message& ArchiveFailureMessage(ArchiveFailure failure) {
  switch (failure) {
    case ArchiveFailure::NotAnArchive:
      return messages::kArchiveNotAnArchive;
    case ArchiveFailure::NewerSchema:
      return messages::kArchiveNewerSchema;
    case ArchiveFailure::PasswordInLocation:
      return messages::kArchivePassword;
    case ArchiveFailure::ReadFailed:
      return messages::kArchiveReadFailed;
    // These three share the general message after the switch.
    case ArchiveFailure::CannotOpen:
    case ArchiveFailure::Busy:
    case ArchiveFailure::WriteFailed:
      break;
  }
  return messages::kArchiveCannotOpen;
}

}  // namespace dz
