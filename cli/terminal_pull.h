// One pull of `watch`: every record a terminal reports, read on one
// connection, added to the archive, written to the pull's files, and, when
// asked and only when nothing can be lost, erased from the terminal on the
// same connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "records/stored_record.h"
#include "link/system_time.h"

namespace dz::cli {

// Where each pull's files go; a folder not given writes no file of its kind.
struct PullFolders {
  std::optional<std::string> csv;   // --csv-dir
  std::optional<std::string> xlsx;  // --xlsx-dir: the workbook, as download --xlsx writes it
};

struct PullOptions {
  PullFolders folders;
  bool eraseAfter = false;
};

struct PullResult {
  int status = 0;  // as `download` ends (cli/exit_status.h)
  std::uint16_t unitNumber = 0;
  std::size_t records = 0;
  std::vector<std::string> files;  // written, synced
  bool erased = false;
  bool interrupted = false;  // Ctrl+C or SIGTERM while the records were read: nothing kept
};

// "<UnitNo.>-<YYYYMMDD-hhmmss>" of a pull's files.
std::string PullFileStem(std::uint16_t unitNumber, const SystemTime& when);

// Writes the pull's files, one per folder given, each whole or not at all
// and synced; an existing name is never replaced (a "-2", "-3", ... is
// added). The one place a new kind of file is added. Reports a failure
// and returns false; `written` gets the paths written.
bool WritePullFiles(const CliContext& context, const PullFolders& folders, std::span<const StoredRecord> records,
                    std::uint16_t unitNumber, const SystemTime& when, std::vector<std::string>& written);

// Opens the terminal and pulls it. Every failure is reported on standard
// error with its reason; none erases anything.
PullResult PullTerminal(const CliContext& context, const PullOptions& options);

}  // namespace dz::cli
