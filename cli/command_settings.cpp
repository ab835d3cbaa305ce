// judge, set-clock and set-number: the options pages' buttons, with the
// pages' own checks and messages.
#include <string>

#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/terminal_action.h"
#include "settings/clock_checks.h"
#include "settings/judge_checks.h"
#include "settings/terminal_number.h"

namespace dz::cli {
namespace {

// Parses the command's words; on a usage error reports it and returns nothing.
std::optional<ParsedArguments> Parse(const CliContext& context, std::string_view command, const Words& words,
                                     const std::vector<OptionSpec>& specs) {
  ParseOutcome parsed = ParseArguments(words, specs);
  // Only parse errors are reported here. The callers return kExitUsage without a second message,
  // and check the positional words themselves.
  if (!parsed.arguments) context.Report(std::string(command) + ": " + parsed.error);
  return parsed.arguments;
}

int Usage(const CliContext& context, const std::string& text) {
  context.Report(text);
  return kExitUsage;
}

// A whole decimal number from 0 to `max` written without sign or blanks.
std::optional<int> SmallNumber(const std::string& text, int max) {
  // Three digits keep the value at 999 or less, so the int cannot overflow; a `max` above 999
  // could not be reached. Leading zeros pass: "007" gives 7.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value <= max ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

int JudgeSettingsCommand(const CliContext& context, const Words& words) {
  const auto args = Parse(context, "judge", words,
                          {{"mode", ValueKind::Required}, {"upper", ValueKind::Required},
                           {"lower", ValueKind::Required}, {"sel", ValueKind::Required}});
  if (!args) return kExitUsage;
  if (!args->positional.empty()) return Usage(context, Filled(Tr("%s には位置引数を指定できません"), {"judge"}));
  const auto modeText = args->Value("mode");
  // A missing --mode equals none of the three words, so it ends in the same usage error as an
  // unknown one.
  std::optional<JudgeMode> mode;
  if (modeText == "none") mode = JudgeMode::None;
  if (modeText == "tension") mode = JudgeMode::Tension;
  if (modeText == "frequency") mode = JudgeMode::Frequency;
  if (!mode) return Usage(context, "judge: " + std::string(Tr("--mode には none、tension または frequency を指定してください")));
  // Item 0 is sent when --sel is not given.
  int selection = 0;
  if (const auto sel = args->Value("sel")) {
    // Items count from 0, so the highest number accepted is one below kSelectionItems; the message
    // shows the same bound.
    const auto number = SmallNumber(*sel, kSelectionItems - 1);
    if (!number) {
      return Usage(context, "judge: " + Filled(Tr("--sel には%dから%dまでの数を指定してください"),
                                                {"0", std::to_string(kSelectionItems - 1)}));
    }
    selection = *number;
  }

  // A limit not given goes in as empty text, leaving it to the check to decide whether the mode
  // allows that. A refusal here returns kExitInputError, unlike the kExitUsage of the checks
  // above.
  const JudgeCheck check =
      CheckJudgeSettings(*mode, args->Value("upper").value_or(""), args->Value("lower").value_or(""), selection);
  if (check.error) {
    context.Report(*check.error);
    return kExitInputError;
  }
  // `c` refers into `check`, and the lambda captures it by reference, so `check` has to stay alive
  // until `RunOneCommand` returns. Note the order below: the lower limit goes before the upper
  // one, the reverse of `CheckJudgeSettings`.
  const JudgeCommand& c = check.command;
  return RunOneCommand(context, [&](TerminalConnection& connection) {
    return connection.SendJudgeSettings(c.lower, c.upper, c.mode, c.selection);
  });
}

int SetClockCommand(const CliContext& context, const Words& words) {
  const auto args = Parse(context, "set-clock", words, {{"now", ValueKind::None}});
  if (!args) return kExitUsage;
  const bool now = args->Has("now");
  const auto& p = args->positional;
  // --now excludes a typed time, and without it exactly six words are needed: "--now 2030" and a
  // date without a time are both refused. This also makes p[0] to p[5] safe to index below.
  if (now ? !p.empty() : p.size() != 6) {
    return Usage(context, Filled(Tr("%s には --now か YEAR MONTH DAY HOUR MINUTE SECOND を指定してください"), {"set-clock"}));
  }
  const ClockTexts typed = now ? ClockTexts{} : ClockTexts{p[0], p[1], p[2], p[3], p[4], p[5]};
  // With --now the typed fields are all empty, so the flag has to be passed along to tell this
  // case from blank input.
  const ClockCheck check = CheckClockSettings(now, typed);
  if (check.error) {
    context.Report(*check.error);
    return kExitInputError;
  }
  return RunOneCommand(context, [&](TerminalConnection& connection) { return connection.SetClock(check.time); });
}

int SetNumberCommand(const CliContext& context, const Words& words) {
  const auto args = Parse(context, "set-number", words, {});
  if (!args) return kExitUsage;
  // The count of words is a matter of usage; what the one word says is judged by
  // `CheckTerminalNumber`, whose refusal gives kExitInputError. A script can tell the two apart by
  // the status.
  if (args->positional.size() != 1) {
    return Usage(context, Filled(Tr("%s には%dから%dまでの数を1つ指定してください"), {"set-number", "0", "255"}));
  }
  const TerminalNumberCheck check = CheckTerminalNumber(args->positional[0]);
  if (check.error) {
    context.Report(*check.error);
    return kExitInputError;
  }
  return RunOneCommand(context,
                       [&](TerminalConnection& connection) { return connection.SetTerminalNumber(check.number); });
}

}  // namespace dz::cli
