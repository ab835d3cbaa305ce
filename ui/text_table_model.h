// The rows of a list view: texts kept as the bytes they were made of, so
// a CSV export writes exactly the bytes received; the list shows them as
// code page 932 text.
//
// One model serves every list of the program (the record table, the live
// list); its column titles and widths come from a column table.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <string_view>
#include <vector>

#include "table/list_table.h"

class QTableView;

namespace dz::ui {

class TextTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Row = std::vector<std::string>;

  explicit TextTableModel(ColumnTable columns, QObject* parent = nullptr);

  ColumnTable columns() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The bytes of one cell; empty for a cell outside the table.
  std::string_view Cell(int row, int column) const;

  // Replaces every row at once (a row shorter than the columns leaves the
  // rest empty; longer ones are cut).
  void ReplaceRows(std::vector<Row> rows);
  void AppendRow(Row row);
  void Clear();

  // The column whose texts are grades ("GOOD", "HIGH", "LOW"): they are
  // drawn in their grade's colour; the texts themselves stay as they are.
  void SetGradeColumn(int column) { gradeColumn_ = column; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  void Fit(Row& row) const;

  ColumnTable columns_;
  std::vector<Row> rows_;
  int gradeColumn_ = -1;
};

// How a list shows the bytes of a cell: as code page 932, the terminal's
// code page (a half-width katakana byte 0xB1 is "ｱ"); a byte or pair that
// the code page does not define shows as '?'. The cell keeps its bytes.
QString FromCp932(std::string_view bytes);

// Sets the model on a list view built from a template and gives each
// column its width in pixels; grid lines and full-row selection as asked.
// A cell whose model gives a foreground colour (a grade) is drawn in it,
// made readable on the list's background, unless its row is selected.
void SetUpListView(QTableView& view, TextTableModel& model, bool gridLines);
// The same for any model whose columns are those of `columns`.
void SetUpListView(QTableView& view, QAbstractItemModel& model, ColumnTable columns, bool gridLines);

}  // namespace dz::ui
