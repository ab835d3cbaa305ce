/*
 * Sends finished output to a file or standard output and turns the outcome into an exit status.
 * The two refusals come before any work: an empty optional means go on, a value is the status to
 * end with. File writes give a status that becomes a message pointer, null on success; a message
 * is reported and ends in kExitOutputFile. Standard output has no such message and is judged by
 * the stream's state.
 */
#include "cli/csv_output.h"

#include "cli/exit_status.h"
#include "cli/cli_texts.h"
#include "table/csv_file.h"
#include "table/file_paths.h"
#include "table/replacing_file.h"

namespace dz::cli {

std::optional<int> RefuseExistingOutput(const CliContext& context, const std::optional<std::string>& file,
                                        bool force) {
  // Without a file the output goes to standard output, where nothing can be overwritten, so the
  // disk is looked at only for a named file without force.
  if (!file || force || !PathExists(PathFromUtf8(*file))) return std::nullopt;
  context.Report(Filled(Tr("%s: ファイルが既に存在します (置き換えるには --force を指定してください)"), {*file}));
  return kExitOutputFile;
}

int WriteCsvOutput(const CliContext& context, const std::optional<std::string>& file, ColumnTable columns,
                   const RowSource& rows) {
  if (!file) {
    std::string text;
    AppendCsvHeader(text, columns);
    for (std::size_t row = 0; row < rows.RowCount(); ++row) AppendCsvRow(text, rows, row, columns.size());
    context.out->write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed before the state is tested, since an error may show only when buffered bytes go out.
    context.out->flush();
    return *context.out ? kExitDone : kExitOutputFile;
  }
  if (const Message* failure = CsvWriteMessage(WriteCsvFile(PathFromUtf8(*file), columns, rows))) {
    context.Report(*failure);
    return kExitOutputFile;
  }
  return kExitDone;
}

int WriteWorkbookOutput(const CliContext& context, const std::string& file, const WorkbookContent& content) {
  if (const Message* failure = WorkbookWriteMessage(WriteWorkbookFile(PathFromUtf8(file), content))) {
    context.Report(*failure);
    return kExitOutputFile;
  }
  return kExitDone;
}

std::optional<int> RefuseBothOutputs(const CliContext& context, std::string_view command,
                                     const std::optional<std::string>& csv, const std::optional<std::string>& xlsx) {
  if (!csv || !xlsx) return std::nullopt;
  context.Report(std::string(command) + ": " + std::string(Tr("--csv と --xlsx は同時に指定できません")));
  return kExitUsage;
}

int WriteCsvText(const CliContext& context, const std::optional<std::string>& file, std::string_view text) {
  if (!file) {
    context.out->write(text.data(), static_cast<std::streamsize>(text.size()));
    context.out->flush();
    return *context.out ? kExitDone : kExitOutputFile;
  }
  SystemFileCalls calls;
  ReplacingFile output(PathFromUtf8(*file), calls);
  // Keeps this value when the output was not created: Write and Commit are skipped, and the report
  // below still has a failure to name.
  FileWriteStatus status = FileWriteStatus::CannotCreate;
  if (output.Created()) {
    output.Write(text);
    status = output.Commit();
  }
  if (const Message* failure = CsvWriteMessage(status)) {
    context.Report(*failure);
    return kExitOutputFile;
  }
  return kExitDone;
}

}  // namespace dz::cli
