// The tool's commands. Each takes the words after its name and returns an
// exit status (cli/exit_status.h).
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace dz::cli {

using Words = std::vector<std::string>;

int EraseCommand(const CliContext& context, const Words& words);
int JudgeSettingsCommand(const CliContext& context, const Words& words);
int SetClockCommand(const CliContext& context, const Words& words);
int SetNumberCommand(const CliContext& context, const Words& words);
int DownloadCommand(const CliContext& context, const Words& words);
int LiveCommand(const CliContext& context, const Words& words);
int HistoryCommand(const CliContext& context, const Words& words);
int WatchCommand(const CliContext& context, const Words& words);

}  // namespace dz::cli
