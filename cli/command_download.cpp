// download: the progress window's loop, then the record table's CSV.
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "archive/download_archiving.h"
#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/exit_status.h"
#include "records/download.h"
#include "records/record_columns.h"
#include "table/list_table.h"

namespace dz::cli {
namespace {

// The worker's messages go to standard error; progress shows nothing.
class ReportingSink final : public DownloadSink {
 public:
  explicit ReportingSink(const CliContext& context) : context_(context) {}
  void Progress(std::uint16_t, std::uint16_t) override {}
  void ShowMessage(const Message& message) override { context_.Report(message); }

 private:
  const CliContext& context_;
};

// --max: a whole decimal number from 1 to 65535, written without sign or
// blanks; the record index goes out in 16 bits.
std::optional<std::uint16_t> MaxRecords(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The records read, added to the archive as the main window adds them:
// after the worker, before the count message. False when they could not be.
bool ArchiveRecordsRead(const CliContext& context, std::span<const StoredRecord> records) {
  const DownloadArchiving archiving = ArchiveDownload(context.archive, records);
  if (!archiving.failed()) return true;
  context.Report(messages::kNotArchived);
  context.Report("archive: " + archiving.error->detail);
  return false;
}

}  // namespace

int DownloadCommand(const CliContext& context, const Words& words) {
  const ParseOutcome parsed = ParseArguments(
      words, {{"csv", ValueKind::Required},
              {"xlsx", ValueKind::Required},
              {"force", ValueKind::None},
              {"max", ValueKind::Required}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? Filled(Tr("%s には位置引数を指定できません"), {"download"}) : "download: " + parsed.error);
    return kExitUsage;
  }
  std::uint16_t maxRecords = kMaxDownloadRecords;
  if (const auto text = parsed.arguments->Value("max")) {
    const auto number = MaxRecords(*text);
    if (!number) {
      context.Report("download: " + Filled(Tr("--max には%dから%dまでの数を指定してください"), {"1", "65535"}));
      return kExitUsage;
    }
    maxRecords = *number;
  }
  const auto file = parsed.arguments->Value("csv");
  const auto workbook = parsed.arguments->Value("xlsx");
  if (const auto refused = RefuseBothOutputs(context, "download", file, workbook)) return *refused;
  if (const auto refused = RefuseExistingOutput(context, file ? file : workbook, parsed.arguments->Has("force"))) {
    return *refused;
  }

  std::vector<StoredRecord> slots(maxRecords);
  ReportingSink sink(context);
  const DownloadOutcome outcome = dz::RunDownload(*context.host, slots, *context.interrupted, sink);
  const bool archived =
      ArchiveRecordsRead(context, std::span<const StoredRecord>(slots).first(outcome.recordCount));
  context.Report(DownloadedMessage(outcome.recordCount));
  if (outcome.moreThanTaken) context.Report(MoreThanTakenMessage(outcome.reportedCount, outcome.recordCount));
  if (outcome.failure == &messages::kConnectFailed) return kExitConnectFailed;

  std::vector<RecordRow> rows;
  rows.reserve(outcome.recordCount);
  for (std::uint16_t i = 0; i < outcome.recordCount; ++i) rows.push_back(FormatRecordRow(slots[i]));
  if (rows.empty()) {
    if (outcome.failure) return kExitCommandFailed;
    // As the windows' export does with an empty table: nothing is written.
    context.Report(messages::kNothingToSave);
    return archived ? kExitDone : kExitArchive;
  }
  // The records read before a failure stand: they are written, and the
  // status still tells that the download failed.
  const RecordRowSource source(rows);
  const int written = workbook ? WriteWorkbookOutput(context, *workbook, {RecordColumns, &source, true})
                               : WriteCsvOutput(context, file, RecordColumns, source);
  if (written != kExitDone) return written;
  if (outcome.failure) return kExitCommandFailed;
  // The records are in the CSV, but a script must not take them for kept.
  return archived ? kExitDone : kExitArchive;
}

}  // namespace dz::cli
