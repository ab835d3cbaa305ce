// Saving a list as a CSV file the user names: the flow of questions and
// messages around the Qt-free writer (table/csv_file.h). The record
// table of the main window and the live list of the live monitor both come
// here, each with its own rows and column table.
#pragma once

#include "table/list_table.h"
#include "ui/prompts.h"

class QWidget;

namespace dz {

namespace ui {
class TextTableModel;
}

// Runs on the window thread of `owner`, which owns every message box. It
// only reads the rows, and tells the user of every outcome itself.
void ExportListToCsv(QWidget* owner, ui::Prompts& prompts, const RowSource& rows, ColumnTable columns);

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
