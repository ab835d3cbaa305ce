#include "cli/terminal_pull.h"

#include <cstdio>
#include <filesystem>

#include "archive/archive.h"
#include "archive/download_archiving.h"
#include "cli/exit_status.h"
#include "cli/cli_texts.h"
#include "link/terminal_connection.h"
#include "records/download.h"
#include "records/record_columns.h"
#include "table/csv_file.h"
#include "table/file_paths.h"
#include "table/list_table.h"
#include "workbook/workbook_file.h"

namespace dz::cli {
namespace {

class SilentSink final : public DownloadSink {
 public:
  void Progress(std::uint16_t, std::uint16_t) override {}
  void ShowMessage(const Message&) override {}
};

// A name in `folder` that nothing holds yet: STEM.EXT, else STEM-2.EXT, ...
std::optional<std::filesystem::path> FreeName(const std::string& folder, const std::string& stem,
                                              const char* extension) {
  const std::filesystem::path base = PathFromUtf8(folder);
  for (int n = 1; n <= 99; ++n) {
    const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
    std::filesystem::path path = base / PathFromUtf8(name);
    if (!PathExists(path)) return path;
  }
  return std::nullopt;
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Whether every record read is in the archive now: added in one
// transaction, then each read back by its 32 bytes.
bool ArchiveAndReadBack(const CliContext& context, std::span<const StoredRecord> records) {
  if (context.archive.kind == ArchiveLocation::Kind::Off) {
    context.Report("watch: " + std::string(Tr("履歴が無効です: データは保存されません")));
    return false;
  }
  auto opened = OpenArchive(context.archive);
  if (!opened.ok()) {
    context.Report(messages::kNotArchived);
    context.Report("archive: " + opened.error().detail);
    return false;
  }
  Archive& archive = *opened.value();
  if (records.empty()) return true;
  auto added = archive.AddDownload(records, ThisDownload());
  if (!added.ok()) {
    context.Report(messages::kNotArchived);
    context.Report("archive: " + added.error().detail);
    return false;
  }
  auto kept = archive.CountKept(records);
  if (!kept.ok()) {
    context.Report("watch: " + Filled(Tr("履歴を読み返せません: %s"), {kept.error().detail}));
    return false;
  }
  if (kept.value() != records.size()) {
    context.Report("watch: " + Filled(Tr("履歴にあるのは%d件です (取得したデータは%d件)"),
                                      {std::to_string(kept.value()), std::to_string(records.size())}));
    return false;
  }
  return true;
}

}  // namespace

std::string PullFileStem(std::uint16_t unitNumber, const SystemTime& when) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", unsigned{when.year}, unsigned{when.month},
                unsigned{when.day}, unsigned{when.hour}, unsigned{when.minute}, unsigned{when.second});
  return std::to_string(unitNumber) + "-" + stamp;
}

bool WritePullFiles(const CliContext& context, const PullFolders& folders, std::span<const StoredRecord> records,
                    std::uint16_t unitNumber, const SystemTime& when, std::vector<std::string>& written) {
  const std::string stem = PullFileStem(unitNumber, when);
  std::vector<RecordRow> rows;
  rows.reserve(records.size());
  for (const StoredRecord& record : records) rows.push_back(FormatRecordRow(record));
  const RecordRowSource source(rows);

  // One kind of file: a free name in its folder, then the file whole or
  // not at all; the write's own message and the path on a failure.
  const auto writeInto = [&](const std::string& folder, const char* suffix, auto&& write) {
    const auto path = FreeName(folder, stem, suffix);
    if (!path) {
      context.Report("watch: " + Filled(Tr("%s: %s の空いているファイル名がありません"), {folder, stem}));
      return false;
    }
    if (const Message* failure = write(*path)) {
      context.Report(*failure);
      context.Report("watch: " + Filled(Tr("%s は書き込まれませんでした"), {Utf8(*path)}));
      return false;
    }
    written.push_back(Utf8(*path));
    return true;
  };
  if (folders.csv && !writeInto(*folders.csv, ".csv", [&](const std::filesystem::path& path) {
        return CsvWriteMessage(WriteCsvFile(path, RecordColumns, source));
      })) {
    return false;
  }
  if (folders.xlsx && !writeInto(*folders.xlsx, ".xlsx", [&](const std::filesystem::path& path) {
        return WorkbookWriteMessage(WriteWorkbookFile(path, {RecordColumns, &source, true}));
      })) {
    return false;
  }
  return true;
}

PullResult PullTerminal(const CliContext& context, const PullOptions& options) {
  PullResult result;
  const SystemTime when = LocalNow();
  TerminalConnection connection(*context.host);
  if (!connection.Open()) {
    context.Report(messages::kConnectFailed);
    result.status = kExitConnectFailed;
    return result;
  }
  // Every record the terminal may hold: the record index goes out in 16 bits.
  std::vector<StoredRecord> slots(VirtualTerminal::kMaxRecords);
  SilentSink sink;
  const DownloadOutcome outcome = ReadStoredRecords(connection, slots, *context.interrupted, sink);
  const std::span<const StoredRecord> records = std::span<const StoredRecord>(slots).first(outcome.recordCount);
  result.records = outcome.recordCount;
  if (!records.empty()) result.unitNumber = records.front()[record_field::kUnitNumber];

  if (outcome.cancelled) {
    // Cut short by Ctrl+C or SIGTERM: nothing of it is kept, and the
    // terminal keeps every record for the next arrival.
    context.Report("watch: " + std::string(Tr("取得中に中断されました: 何も保存も削除もしていません")));
    result.interrupted = true;
    result.status = kExitCommandFailed;
    connection.Close();
    return result;
  }
  if (outcome.failure) context.Report(*outcome.failure);

  // The records read stand, also before a failure: they are kept.
  const bool archived = ArchiveAndReadBack(context, records);
  const bool filesWritten =
      records.empty() || WritePullFiles(context, options.folders, records, result.unitNumber, when, result.files);
  if (outcome.failure) {
    result.status = kExitCommandFailed;
  } else if (!filesWritten) {
    result.status = kExitOutputFile;
  } else if (!archived) {
    result.status = kExitArchive;
  }

  if (options.eraseAfter && !records.empty()) {
    // Only when nothing can be lost: a normal end with exactly the count
    // the terminal reported, every record in the archive, the files on disk.
    const bool whole = !outcome.failure && !outcome.moreThanTaken && outcome.recordCount == outcome.reportedCount;
    if (!whole) {
      context.Report("watch: " + Filled(Tr("削除しませんでした: 端末の蓄積データは%d件で、取得したのは%d件です"),
                                        {std::to_string(outcome.reportedCount), std::to_string(outcome.recordCount)}));
      // Every other reason not to erase has its status already; this one
      // would otherwise end `--once` with 0, as if all had gone well.
      if (result.status == kExitDone) result.status = kExitCommandFailed;
    } else if (!archived || !filesWritten) {
      context.Report("watch: " + std::string(Tr("削除しませんでした: 全てのデータを保存できていません")));
    } else if (connection.EraseRecords() != kResultOk) {
      context.Report(messages::kCommandFailed);
      context.Report("watch: " + std::string(Tr("削除に失敗しました")));
      result.status = kExitCommandFailed;
    } else {
      result.erased = true;
      std::uint16_t left = 0, second = 0;
      if (connection.GetRecordCount(left, second) != kResultOk) {
        context.Report(messages::kCommandFailed);
        context.Report("watch: " + std::string(Tr("削除後の件数を読み取れませんでした")));
        result.status = kExitCommandFailed;
      } else if (left != 0) {
        context.Report("watch: " + Filled(Tr("削除後も端末の蓄積データが%d件あります"), {std::to_string(left)}));
        result.status = kExitCommandFailed;
      }
    }
  }
  connection.Close();
  return result;
}

}  // namespace dz::cli
