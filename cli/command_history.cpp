// history: the archived records that match, oldest measurement first, as
// the record table's CSV -- the same bytes as the history window's export.
#include "archive/archive.h"
#include "archive/download_archiving.h"
#include "archive/record_pages.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/exit_status.h"
#include "records/record_columns.h"

namespace dz::cli {

int HistoryCommand(const CliContext& context, const Words& words) {
  const ParseOutcome parsed = ParseArguments(words, {{"from", ValueKind::Required},
                                                     {"to", ValueKind::Required},
                                                     {"unit", ValueKind::Required},
                                                     {"sel", ValueKind::Required},
                                                     {"grade", ValueKind::Required},
                                                     {"csv", ValueKind::Required},
                                                     {"force", ValueKind::None}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? "history takes no positional arguments" : "history: " + parsed.error);
    return kExitUsage;
  }
  const ParsedArguments& options = *parsed.arguments;
  const SearchCheck search = CheckSearch({options.Value("from").value_or(""), options.Value("to").value_or(""),
                                          options.Value("unit").value_or(""), options.Value("sel").value_or(""),
                                          options.Value("grade").value_or("")});
  if (search.error) {
    context.Report(*search.error);
    return kExitInputError;
  }
  const auto file = options.Value("csv");
  if (const auto refused = RefuseExistingOutput(context, file, options.Has("force"))) return *refused;

  if (context.archive.kind == ArchiveLocation::Kind::Off) {
    context.Report(messages::kArchiveCannotOpen);
    context.Report("archive: --archive=off keeps no history");
    return kExitArchive;
  }
  auto opened = OpenArchive(context.archive);
  if (!opened.ok()) {
    context.Report(ArchiveFailureMessage(opened.error().failure));
    context.Report("archive: " + opened.error().detail);
    return kExitArchive;
  }
  auto records = ReadAllRecords(*opened.value(), search.query);
  if (!records.ok()) {
    context.Report(messages::kArchiveReadFailed);
    context.Report("archive: " + records.error().detail);
    return kExitArchive;
  }
  if (records.value().empty()) {
    // As the windows' export does with an empty list: nothing is written.
    context.Report(messages::kNothingToSave);
    return kExitDone;
  }
  return WriteCsvOutput(context, file, RecordColumns, StoredRecordRows(records.value()));
}

}  // namespace dz::cli
