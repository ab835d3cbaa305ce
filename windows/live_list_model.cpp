/*
 * Stores live packets as rows and feeds them to a table view in batches. Append writes to rows_
 * and arms a single-shot timer; when that fires, ShowPendingRows raises shown_ to the store's size
 * and announces the difference as one insertion. The view's queries answer from shown_, so rows
 * still waiting stay invisible to it.
 */
#include "windows/live_list_model.h"

#include <algorithm>
#include <climits>
#include <string>

#include "live/live_rows.h"
#include "stats/plot_points.h"
#include "ui/grade_colors.h"
#include "ui/text_table_model.h"

namespace dz {

LiveListModel::LiveListModel(QObject* parent) : QAbstractTableModel(parent) {
  showTimer_.setSingleShot(true);
  showTimer_.setInterval(kShowIntervalMs);
  connect(&showTimer_, &QTimer::timeout, this, &LiveListModel::ShowPendingRows);
}

void LiveListModel::Append(const LivePacket& packet, LiveGrade grade) {
  rows_.Append(packet, grade);
  // A running timer is left alone: restarting it for each packet would keep putting the insertion
  // off during a flood. Packets at 0, 5 and 10 ms all appear together at about 16 ms.
  if (!showTimer_.isActive()) showTimer_.start();
}

void LiveListModel::Clear() {
  showTimer_.stop();
  beginResetModel();
  rows_.Clear();
  shown_ = 0;
  endResetModel();
}

void LiveListModel::ShowPendingRows() {
  showTimer_.stop();
  // A view counts its rows in an int; rows past that stay in the store
  // (and in a CSV export) without being shown.
  const int total = static_cast<int>(std::min<std::size_t>(rows_.size(), INT_MAX));
  // Qt needs a last row no smaller than the first, so an empty range must not be announced. With
  // 10 rows shown and 13 stored, rows 10 to 12 are inserted.
  if (total <= shown_) return;
  beginInsertRows({}, shown_, total - 1);
  // rowCount returns shown_, so it may change only between the begin and end calls.
  shown_ = total;
  endInsertRows();
}

int LiveListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int LiveListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(LiveColumns.size());
}

QVariant LiveListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  if (role == Qt::ForegroundRole && index.column() == LiveRowStore::kGrade) {
    // The grade in its colour; "----" in the list's own.
    const QColor hue = ui::GradeHue(GradeOf(rows_.Grade(static_cast<std::size_t>(index.row()))));
    return hue.isValid() ? QVariant(hue) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  std::string scratch;
  return ui::FromCp932(rows_.Cell(static_cast<std::size_t>(index.row()),
                         static_cast<std::size_t>(index.column()), scratch));
}

QVariant LiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(LiveColumns.size())) {
    return {};
  }
  return ui::FromCp932(LiveColumns[static_cast<std::size_t>(section)].title);
}

}  // namespace dz
