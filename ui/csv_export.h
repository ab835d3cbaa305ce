// Saving a list as a CSV file the user names: the flow of questions and
// messages around the Qt-free writers (table/csv_file.h and, when the
// dialog offers a workbook and the user names a .xlsx file,
// workbook/workbook_file.h). The record table of the main window, the live
// list of the live monitor and the history window's records all come here,
// each with its own rows and column tables.
#pragma once

#include <optional>

#include "table/list_table.h"
#include "ui/prompts.h"

class QWidget;

namespace dz {

namespace ui {
class TextTableModel;
}

// What the workbook of a list holds, for a dialog that offers it beside the CSV.
struct WorkbookOffer {
  ColumnTable columns;      // may be more than the CSV's (the history's 取得日時)
  bool statistics = false;  // a "統計" sheet (rows in the record table's order)
};

// The save dialog's types when a workbook is offered: "CSV(*.csv)" first
// (and chosen), then "Excelブック(*.xlsx)".
ui::SaveFileRequest CsvOrWorkbookRequest();

// Runs on the window thread of `owner`, which owns every message box. It
// only reads the rows, and tells the user of every outcome itself. The
// CSV holds the `columns`; with a workbook offered, a chosen name ending
// in .xlsx is written as a workbook instead. Gives the number of rows
// written, 0 when no file was.
std::size_t ExportListToCsv(QWidget* owner, ui::Prompts& prompts, const RowSource& rows, ColumnTable columns,
                     const std::optional<WorkbookOffer>& workbook = std::nullopt);

// The rows of a TextTableModel as the writer reads them.
class TextTableRows final : public RowSource {
 public:
  explicit TextTableRows(const ui::TextTableModel& model) : model_(model) {}
  std::size_t RowCount() const override;
  std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const override;

 private:
  const ui::TextTableModel& model_;
};

}  // namespace dz
