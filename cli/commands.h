// The tool's commands. Each takes the words after its name and returns an
// exit status (cli/exit_status.h).
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace dz::cli {

using Words = std::vector<std::string>;

int RunErase(const CliContext& context, const Words& words);
int RunJudge(const CliContext& context, const Words& words);
int RunSetClock(const CliContext& context, const Words& words);
int RunSetNumber(const CliContext& context, const Words& words);

}  // namespace dz::cli
