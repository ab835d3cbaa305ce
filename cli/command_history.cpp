// history: the archived records that match, oldest measurement first, as
// the record table's CSV -- the same bytes as the history window's export --
// or with --xlsx as its workbook (with 取得日時 and the statistics). With
// --stats, their statistics per SelNo. and limit pair instead, read a page
// at a time.
#include "archive/archive.h"
#include "archive/download_archiving.h"
#include "archive/kept_records.h"
#include "archive/record_pages.h"
#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/exit_status.h"
#include "records/record_columns.h"
#include "stats/record_stats.h"
#include "stats/stats_table.h"

namespace dz::cli {
namespace {

// The statistics of the matching records as CSV, each record counted as
// the record table's row of it would be, fed to the groups one at a time.
int WriteStatistics(const CliContext& context, Archive& archive, const RecordQuery& query,
                    const std::optional<std::string>& file) {
  RecordStatistics statistics;
  std::uint64_t records = 0;
  const auto error = ForEachRecord(archive, query, [&](const ArchivedRecord& record) {
    statistics.Add(record.bytes);
    ++records;
    return true;
  });
  if (error) {
    context.Report(messages::kArchiveReadFailed);
    context.Report("archive: " + error->detail);
    return kExitArchive;
  }
  if (records == 0) {
    context.Report(messages::kNothingToSave);
    return kExitDone;
  }
  std::string text;
  AppendStatsCsv(text, statistics.groups());
  return WriteCsvText(context, file, text);
}

}  // namespace

int HistoryCommand(const CliContext& context, const Words& words) {
  const ParseOutcome parsed = ParseArguments(words, {{"from", ValueKind::Required},
                                                     {"to", ValueKind::Required},
                                                     {"unit", ValueKind::Required},
                                                     {"sel", ValueKind::Required},
                                                     {"grade", ValueKind::Required},
                                                     {"csv", ValueKind::Required},
                                                     {"xlsx", ValueKind::Required},
                                                     {"force", ValueKind::None},
                                                     {"stats", ValueKind::None}});
  if (!parsed.arguments || !parsed.arguments->positional.empty()) {
    context.Report(parsed.error.empty() ? Filled(Tr("%s には位置引数を指定できません"), {"history"}) : "history: " + parsed.error);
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
  const auto workbook = options.Value("xlsx");
  if (const auto refused = RefuseBothOutputs(context, "history", file, workbook)) return *refused;
  if (workbook && options.Has("stats")) {
    context.Report("history: " + std::string(Tr("--xlsx のブックには統計のシートがあります。--stats は --csv と共に指定してください")));
    return kExitUsage;
  }
  if (const auto refused = RefuseExistingOutput(context, file ? file : workbook, options.Has("force"))) {
    return *refused;
  }

  if (context.archive.kind == ArchiveLocation::Kind::Off) {
    context.Report(messages::kArchiveCannotOpen);
    if (context.archiveGiven) {
      context.Report("archive: " + std::string(Tr("--archive=off では履歴を保存しません")));
    } else if (!ArchiveKindBuiltIn(ArchiveLocation::Kind::Sqlite)) {
      context.Report("archive: " +
                     std::string(Tr("既定の履歴がありません: このビルドにはSQLiteのエンジンがありません。"
                                    "--archive=postgresql://... を指定してください")));
    } else {
      context.Report("archive: " +
                     std::string(Tr("既定の履歴がありません: ユーザーのデータフォルダが不明です。--archive を指定してください")));
    }
    return kExitArchive;
  }
  auto opened = OpenArchive(context.archive);
  if (!opened.ok()) {
    context.Report(ArchiveFailureMessage(opened.error().failure));
    context.Report("archive: " + opened.error().detail);
    return kExitArchive;
  }
  if (options.Has("stats")) return WriteStatistics(context, *opened.value(), search.query, file);
  auto records = ReadKeptRecords(*opened.value(), search.query);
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
  // The CSV keeps the record table's columns; the workbook adds 取得日時.
  const KeptRecordRows rows(records.value());
  if (workbook) return WriteWorkbookOutput(context, *workbook, {HistoryColumns, &rows, true});
  return WriteCsvOutput(context, file, RecordColumns, rows);
}

}  // namespace dz::cli
