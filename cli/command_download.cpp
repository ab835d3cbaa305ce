// download: the progress window's loop, then the record table's CSV.
#include <cstdio>
#include <memory>

#include "archive/download_archiving.h"
#include "cli/arguments.h"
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
  void ShowMessage(const Message& message) override {
    context_.Report(message);
    failure_ = &message;
  }
  const Message* failure() const { return failure_; }

 private:
  const CliContext& context_;
  const Message* failure_ = nullptr;
};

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
  const ParseOutcome parsed = ParseArguments(words, {{"csv", ValueKind::Required}, {"force", ValueKind::None}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? "download takes no positional arguments" : "download: " + parsed.error);
    return kExitUsage;
  }
  const auto file = parsed.arguments->Value("csv");
  if (const auto refused = RefuseExistingOutput(context, file, parsed.arguments->Has("force"))) return *refused;

  auto buffer = std::make_unique<DownloadBuffer>();
  ReportingSink sink(context);
  const std::uint16_t count = dz::RunDownload(*context.host, *buffer, *context.interrupted, sink);
  const bool archived = ArchiveRecordsRead(context, std::span<const StoredRecord>(buffer->records).first(count));
  context.Report(DownloadedMessage(count));
  if (sink.failure() == &messages::kConnectFailed) return kExitConnectFailed;
  if (sink.failure()) return kExitCommandFailed;

  std::vector<RecordRow> rows;
  rows.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) rows.push_back(FormatRecordRow(buffer->records[i]));
  if (rows.empty()) {
    // As the windows' export does with an empty table: nothing is written.
    context.Report(messages::kNothingToSave);
    return archived ? kExitDone : kExitArchive;
  }
  const int written = WriteCsvOutput(context, file, RecordColumns, RecordRowSource(rows));
  // The records are in the CSV, but a script must not take them for kept.
  return written == kExitDone && !archived ? kExitArchive : written;
}

}  // namespace dz::cli
