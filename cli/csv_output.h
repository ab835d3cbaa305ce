// Where a command's CSV goes: a file (written whole or not at all, as the
// windows' export writes it) or standard output; or, with --xlsx, an Excel
// workbook file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "table/list_table.h"
#include "workbook/workbook_file.h"

namespace dz::cli {

// Before anything is done: an existing file without --force is refused
// (exit status 4, reported). Nothing when the output may be written.
std::optional<int> RefuseExistingOutput(const CliContext& context, const std::optional<std::string>& file,
                                        bool force);

// Writes the header and every row to `file`, or to standard output without
// one. Returns the exit status: 0, or 4 (reported) when the file could not
// be created or written.
int WriteCsvOutput(const CliContext& context, const std::optional<std::string>& file, ColumnTable columns,
                   const RowSource& rows);
// Writes the rows as an Excel workbook to `file`. Returns the exit status:
// 0, or 4 (reported) when the file could not be created or written.
int WriteWorkbookOutput(const CliContext& context, const std::string& file, const WorkbookContent& content);

// --csv FILE and --xlsx FILE name one output each; a command takes one of
// them. Reports and gives the usage status when both are given.
std::optional<int> RefuseBothOutputs(const CliContext& context, std::string_view command,
                                     const std::optional<std::string>& csv, const std::optional<std::string>& xlsx);

// The same for CSV text made whole beforehand (the statistics: a line per
// group, a few lines however many records).
int WriteCsvText(const CliContext& context, const std::optional<std::string>& file, std::string_view text);

}  // namespace dz::cli
