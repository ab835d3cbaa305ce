// erase: the data page's "端末データクリア".
#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/terminal_action.h"

namespace dz::cli {

int EraseCommand(const CliContext& context, const Words& words) {
  // No option is accepted, and a leftover word ends the command before `RunOneCommand`, so a
  // mistyped line does not erase the terminal's records.
  const ParseOutcome parsed = ParseArguments(words, {});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? Filled(Tr("%s には引数を指定できません"), {"erase"}) : "erase: " + parsed.error);
    return kExitUsage;
  }
  return RunOneCommand(context, [](TerminalConnection& connection) { return connection.EraseRecords(); });
}

}  // namespace dz::cli
