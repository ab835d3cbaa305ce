// The tool's exit statuses; scripts depend on them.
#pragma once

namespace dz::cli {

enum ExitStatus : int {
  kExitDone = 0,
  kExitInputError = 1,      // a check refused the input; nothing was sent
  kExitConnectFailed = 2,   // the connection could not be opened
  kExitCommandFailed = 3,   // a command failed
  kExitOutputFile = 4,      // the output file exists without --force, or cannot be written
  kExitArchive = 5,         // the archive cannot be used: not opened, not written, or a newer program's
  kExitUsage = 64,          // the command line or a scenario file is wrong
};

}  // namespace dz::cli
