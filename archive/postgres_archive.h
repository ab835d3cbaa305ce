// The PostgreSQL engine: one database that several PCs share, reached
// through libpq with the connection text as given (a URI or key=value
// words, a service name), its password from libpq's password file.
#pragma once

#include <memory>
#include <string>

#include "archive/archive.h"

namespace dz {

ArchiveOutcome<std::unique_ptr<Archive>> OpenPostgresArchive(const std::string& connection,
                                                             const ArchiveOptions& options);

}  // namespace dz
