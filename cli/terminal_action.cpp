/*
 * Runs one caller-supplied command on a fresh connection and maps the outcome to an exit status,
 * without calling the command when opening fails.
 */
#include "cli/terminal_action.h"

#include "cli/exit_status.h"

namespace dz::cli {

int RunOneCommand(const CliContext& context, const std::function<ResultCode(TerminalConnection&)>& command) {
  TerminalConnection connection(*context.host);
  if (!connection.Open()) {
    connection.Close();
    context.Report(messages::kConnectFailed);
    return kExitConnectFailed;
  }
  const ResultCode result = command(connection);
  // Closed before the result is checked, so success and failure both pass here.
  connection.Close();
  if (result != kResultOk) {
    context.Report(messages::kCommandFailed);
    return kExitCommandFailed;
  }
  return kExitDone;
}

}  // namespace dz::cli
