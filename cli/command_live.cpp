// live: the live monitor's run without its window. START's checks on the
// limits, then every packet graded and listed as a CSV row, until N
// packets, S seconds, or Ctrl+C; the rows received are all kept. A terminal
// unplugged during the run is waited for, and the run goes on when it is back.
#include <chrono>
#include <memory>

#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/exit_status.h"
#include "live/live_grading.h"
#include "live/live_rows.h"
#include "live/live_run.h"
#include "table/csv_file.h"

namespace dz::cli {
namespace {

std::optional<std::uint64_t> WholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

int LiveCommand(const CliContext& context, const Words& words) {
  const ParseOutcome parsed = ParseArguments(
      words, {{"basis", ValueKind::Required}, {"upper", ValueKind::Required}, {"lower", ValueKind::Required},
              {"count", ValueKind::Required}, {"seconds", ValueKind::Required}, {"csv", ValueKind::Required},
              {"xlsx", ValueKind::Required}, {"force", ValueKind::None}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? Filled(Tr("%s には位置引数を指定できません"), {"live"}) : "live: " + parsed.error);
    return kExitUsage;
  }
  const ParsedArguments& args = *parsed.arguments;
  // The graded quantity has the name `judge --mode` gives it; "force", the
  // window's word, is still taken.
  const std::string basisText = args.Value("basis").value_or("tension");
  if (basisText != "tension" && basisText != "force" && basisText != "frequency") {
    context.Report("live: " + std::string(Tr("--basis には tension または frequency を指定してください")));
    return kExitUsage;
  }
  const GradingBasis basis = basisText == "frequency" ? GradingBasis::Frequency : GradingBasis::Tension;
  std::optional<std::uint64_t> count;
  std::optional<std::uint64_t> seconds;
  if (const auto text = args.Value("count"); text && !(count = WholeNumber(*text))) {
    context.Report("live: " + Filled(Tr("%s には0以上の整数を指定してください"), {"--count"}));
    return kExitUsage;
  }
  if (const auto text = args.Value("seconds"); text && !(seconds = WholeNumber(*text))) {
    context.Report("live: " + Filled(Tr("%s には0以上の整数を指定してください"), {"--seconds"}));
    return kExitUsage;
  }
  const auto file = args.Value("csv");
  const auto workbook = args.Value("xlsx");
  if (const auto refused = RefuseBothOutputs(context, "live", file, workbook)) return *refused;
  if (const auto refused = RefuseExistingOutput(context, file ? file : workbook, args.Has("force"))) return *refused;
  const bool toStandardOutput = !file && !workbook;

  const LiveLimitsCheck check = CheckLiveLimits(args.Value("upper").value_or(""), args.Value("lower").value_or(""));
  if (check.error) {
    context.Report(*check.error);
    return kExitInputError;
  }

  // Without a file the rows go out as they arrive, for a script to follow.
  LiveRowStore rows;
  std::string line;
  if (toStandardOutput) {
    AppendCsvHeader(line, LiveColumns);
    context.out->write(line.data(), static_cast<std::streamsize>(line.size()));
    context.out->flush();
  }
  bool openFailed = false;
  // The window's run, on a hand-off whose deliveries this thread runs itself.
  LiveReaderPark park;  // declared before the run: a reader it gives up is joined here
  LiveRun run(
      *context.host, std::make_shared<WindowHandoff>(nullptr),
      [&](const LivePacket& packet) {
        if (count && rows.size() >= *count) return;  // arrived after the last one wanted
        rows.Append(packet, GradeLivePacket(packet, basis, check.limits.upper, check.limits.lower));
        if (toStandardOutput) {
          line.clear();
          AppendCsvRow(line, rows, rows.size() - 1, LiveColumns.size());
          context.out->write(line.data(), static_cast<std::streamsize>(line.size()));
          context.out->flush();
        }
      },
      [&] {
        context.Report(messages::kConnectFailed);
        openFailed = true;
      },
      // The run goes on across a replug: one line when the terminal goes,
      // one when it is back.
      [&](bool present) {
        context.Report(present ? messages::kLiveTerminalBack : messages::kLiveTerminalLost);
      });

  const auto deadline = seconds ? std::chrono::steady_clock::now() + std::chrono::seconds(*seconds)
                                : std::chrono::steady_clock::time_point::max();
  while (!run.DeliverFor(std::chrono::milliseconds(50))) {
    if (context.interrupted->load() || (count && rows.size() >= *count) ||
        std::chrono::steady_clock::now() >= deadline) {
      break;
    }
  }
  // A read under way ends within its time-out; a packet whose delivery has
  // begun is still listed.
  run.Stop(2 * kLiveReadTimeout, park);

  if (openFailed) return kExitConnectFailed;
  if (toStandardOutput) return *context.out ? kExitDone : kExitOutputFile;
  if (workbook) return WriteWorkbookOutput(context, *workbook, {LiveColumns, &rows, false});
  return WriteCsvOutput(context, file, LiveColumns, rows);
}

}  // namespace dz::cli
