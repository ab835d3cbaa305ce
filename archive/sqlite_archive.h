// The SQLite engine: one file, WAL journal, fully synced commits.
#pragma once

#include <memory>
#include <string>

#include "archive/archive.h"

namespace dz {

// `path` is UTF-8; its folder is created when missing.
ArchiveOutcome<std::unique_ptr<Archive>> OpenSqliteArchive(const std::string& path, const ArchiveOptions& options);

}  // namespace dz
