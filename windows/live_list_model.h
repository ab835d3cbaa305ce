// The live list's rows as the list view sees them: a LiveRowStore (11 bytes
// a row, no row limit) behind a table model.
//
// Each packet's row goes into the store at once, so the running count, the
// CSV export and the next row's number never lag. The view learns of new
// rows at display rate instead: one insertion per display frame for all the
// rows of that frame, so a flood of packets costs the view one layout per
// frame rather than one per packet, and the window stays responsive.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include "live/live_rows.h"

namespace dz {

class LiveListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // How long a new row may wait before the view is told of it.
  static constexpr int kShowIntervalMs = 16;

  explicit LiveListModel(QObject* parent = nullptr);

  // Every row of the list, shown or not yet: what the CSV export writes.
  const LiveRowStore& rows() const { return rows_; }

  // One row for a packet. Throws std::bad_alloc when no memory is left,
  // and then holds what it held.
  void Append(const LivePacket& packet, LiveGrade grade);
  // Deletes every row.
  void Clear();
  // Tells the view of every row appended so far, now.
  void ShowPendingRows();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  LiveRowStore rows_;
  int shown_ = 0;  // the rows the view knows of: the first ones of rows_
  QTimer showTimer_;
};

}  // namespace dz
