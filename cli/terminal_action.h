// One settings command on its own connection, as the options pages send it:
// open (C1 on failure), one command (C2 on a non-zero result), close.
#pragma once

#include <functional>

#include "cli/cli_context.h"
#include "link/terminal_connection.h"

namespace dz::cli {

int RunOneCommand(const CliContext& context, const std::function<ResultCode(TerminalConnection&)>& command);

}  // namespace dz::cli
