// The history window's list: the records of one search, fourteen columns
// (the record table's thirteen and the download time), read from the
// archive a page at a time as the view shows them.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <optional>

#include "archive/kept_records.h"
#include "archive/record_pages.h"
#include "records/record_columns.h"

namespace dz {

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
