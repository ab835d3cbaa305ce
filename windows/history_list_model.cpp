/*
 * Serves the rows of one search to a Qt view, fetching a record from pages_ only when one of its
 * cells is asked for. Show swaps the whole result inside a model reset. Both data and the public
 * Cell go through one cached row of texts, so painting a row's cells one after another converts
 * its record once.
 */
#include "windows/history_list_model.h"

#include <limits>

#include "stats/plot_points.h"
#include "ui/grade_colors.h"
#include "ui/prompts.h"

namespace dz {
namespace {

constexpr int kGradeColumn = 12;
// data picks the coloured column by number, so the build stops if the columns are reordered and 12
// is no longer the grade.
static_assert(HistoryColumns[kGradeColumn].title == "JdgRslt");

}  // namespace

void HistoryListModel::Show(std::optional<RecordPages> pages) {
  beginResetModel();
  pages_ = std::move(pages);
  // Without this, a cached row 0 of the previous search would answer for row 0 of the new one.
  textsRow_.reset();
  endResetModel();
}

std::string HistoryListModel::Cell(int row, int column) const {
  if (row < 0 || column < 0 || column >= static_cast<int>(HistoryColumns.size()) || !pages_) return {};
  if (textsRow_ != row) {
    const ArchivedRecord* record = pages_->At(static_cast<std::uint64_t>(row));
    if (record == nullptr) return {};
    texts_ = HistoryRowTexts(*record);
    textsRow_ = row;
  }
  return texts_[static_cast<std::size_t>(column)];
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !pages_) return 0;
  // Qt counts rows in int, so a larger result is cut at 2147483647 rows.
  return static_cast<int>(std::min<std::uint64_t>(pages_->size(), std::numeric_limits<int>::max()));
}

int HistoryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(HistoryColumns.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::ForegroundRole && index.column() == kGradeColumn) {
    // The grade in its colour, as the record table and the live list show it.
    const QColor hue = ui::GradeHue(GradeOfText(Cell(index.row(), index.column())));
    return hue.isValid() ? QVariant(hue) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  return ui::FromUtf8(Cell(index.row(), index.column()));
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(HistoryColumns.size())) {
    return {};
  }
  return ui::Tr(HistoryColumns[static_cast<std::size_t>(section)].title);
}

}  // namespace dz
