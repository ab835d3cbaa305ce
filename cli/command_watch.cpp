// watch: waits for terminals and pulls each one as it is plugged in, for a
// line PC that nobody sits at. See terminal_pull.h for one pull.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/terminal_pull.h"
#include "link/plug_watch.h"

namespace dz::cli {
namespace {

// How often the wait looks at the Ctrl+C / SIGTERM flag.
constexpr std::chrono::milliseconds kInterruptCheck{100};

// The watch's changes, handed from its thread to this one in order.
class PresenceQueue {
 public:
  void Push(bool present) {
    {
      std::lock_guard lock(mutex_);
      changes_.push_back(present);
    }
    changed_.notify_all();
  }
  // The next change, or nothing when none came within `wait`.
  std::optional<bool> Next(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, wait, [this] { return !changes_.empty(); })) return std::nullopt;
    const bool present = changes_.front();
    changes_.pop_front();
    return present;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<bool> changes_;
};

void PrintPull(const CliContext& context, const PullResult& pull) {
  // One line per pull: terminal number, records, files ("-" for none).
  std::string line = std::to_string(pull.unitNumber) + '\t' + std::to_string(pull.records) + '\t';
  if (pull.files.empty()) line += '-';
  for (std::size_t i = 0; i < pull.files.size(); ++i) line += (i ? "\t" : "") + pull.files[i];
  if (pull.erased) line += "\terased";
  line += '\n';
  context.out->write(line.data(), static_cast<std::streamsize>(line.size()));
  context.out->flush();
}

}  // namespace

int WatchCommand(const CliContext& context, const Words& words) {
  const ParseOutcome parsed = ParseArguments(
      words, {{"csv-dir", ValueKind::Required},
              {"xlsx-dir", ValueKind::Required},
              {"erase-after", ValueKind::None},
              {"once", ValueKind::None}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? Filled(Tr("%s には位置引数を指定できません"), {"watch"}) : "watch: " + parsed.error);
    return kExitUsage;
  }
  PullOptions options;
  options.folders.csv = parsed.arguments->Value("csv-dir");
  options.folders.xlsx = parsed.arguments->Value("xlsx-dir");
  options.eraseAfter = parsed.arguments->Has("erase-after");
  const bool once = parsed.arguments->Has("once");

  PresenceQueue changes;
  PlugWatch watch(*context.host, kTerminalInterfaceClass, [&changes](bool present) { changes.Push(present); });
  bool waitingForLeave = false;  // pulled: the same terminal is not pulled again until it has gone
  while (!context.interrupted->load()) {
    const std::optional<bool> present = changes.Next(kInterruptCheck);
    if (!present) continue;
    if (!*present) {
      waitingForLeave = false;
      continue;
    }
    if (waitingForLeave) continue;
    const PullResult pull = PullTerminal(context, options);
    if (!pull.interrupted && pull.status != kExitConnectFailed) PrintPull(context, pull);
    waitingForLeave = true;
    if (once) return pull.status;
  }
  // Interrupted between pulls: a service's normal end. With --once no
  // terminal came, as `download` ends without one.
  return once ? kExitConnectFailed : kExitDone;
}

}  // namespace dz::cli
