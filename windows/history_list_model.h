// The history window's list: the records of one search, fourteen columns
// (the record table's thirteen and the download time), read from the
// archive a page at a time as the view shows them.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <optional>

#include "archive/record_pages.h"
#include "records/record_columns.h"

namespace dz {

// The record table's columns, then when the record was downloaded.
inline constexpr std::array<ColumnSpec, 14> HistoryColumns{{
    RecordColumns[0], RecordColumns[1], RecordColumns[2], RecordColumns[3], RecordColumns[4],
    RecordColumns[5], RecordColumns[6], RecordColumns[7], RecordColumns[8], RecordColumns[9],
    RecordColumns[10], RecordColumns[11], RecordColumns[12], {128, "取得日時"},
}};

class HistoryListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit HistoryListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows the rows of a new search (none: an empty list).
  void Show(std::optional<RecordPages> pages);
  RecordPages* pages() { return pages_ ? &*pages_ : nullptr; }

  // The text of one cell as bytes, as the CSV export would write it.
  std::string Cell(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // Pages are read as rows are asked for, also from the const calls of
  // the view: the rows' texts do not change, only what is held of them.
  mutable std::optional<RecordPages> pages_;
  mutable std::optional<int> textsRow_;
  mutable std::vector<std::string> texts_;
};

}  // namespace dz
