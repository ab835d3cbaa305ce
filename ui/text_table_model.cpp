/*
 * Holds a list's rows as raw bytes and converts them to Unicode only when a view asks for display
 * text. Rows come in through ReplaceRows or AppendRow, which first bring each one to the column
 * count, so Cell can index a row once its bounds check has passed. SetUpListView joins a view to
 * its model and to a delegate that draws the text itself and takes a grade's colour from the
 * model's foreground role.
 */
#include "ui/text_table_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "text/cp932.h"

#include "stats/plot_points.h"
#include "ui/grade_colors.h"

namespace dz::ui {
namespace {

// Draws a cell's text with the narrow margins of the platform's list view
// (the toolkit's own leave three pixels each side), so a text that fits its
// column's width, like a date and time under "DateTime", is not cut short.
class ListTextDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // Left in place, the text would also be drawn by the style, at its own margins, beneath the
    // one drawn below.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);  // background, selection

    const QRect area = item.rect.adjusted(kLeftMargin, 0, 0, 0);
    QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal
                                                                        : QPalette::Disabled;
    // Being enabled does not settle the colour group: a list in an inactive window has palette
    // colours of its own, while a disabled cell stays with the disabled ones.
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    QColor pen = item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // A selected cell skips the model's colour, because ReadableOn fits it to the Base background
    // and not to the highlight.
    if (const QVariant foreground = index.data(Qt::ForegroundRole); !selected && foreground.userType() == QMetaType::QColor) {
      pen = ReadableOn(foreground.value<QColor>(), item.palette.color(group, QPalette::Base));
    }
    painter->save();
    painter->setFont(item.font);
    painter->setPen(pen);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      item.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
  }

 private:
  static constexpr int kLeftMargin = 2;
};

}  // namespace

QString FromCp932(std::string_view bytes) {
  // Most cells are ASCII, which is the same in both: no conversion for them.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  const std::string utf8 = Cp932ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

TextTableModel::TextTableModel(ColumnTable columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

std::string_view TextTableModel::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(columns_.size())) {
    return {};
  }
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// With three columns, a row of two cells gains an empty third and a row of five loses its last
// two.
void TextTableModel::Fit(Row& row) const { row.resize(columns_.size()); }

void TextTableModel::ReplaceRows(std::vector<Row> rows) {
  for (Row& row : rows) Fit(row);
  // Attached views drop what they hold about the old rows around this pair of calls, so rows_ may
  // be swapped only between them.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TextTableModel::AppendRow(Row row) {
  Fit(row);
  // The count before the push is the new row's index: with 5 rows it is 5, given as both first and
  // last, and announced before rows_ grows.
  const int at = RowCount();
  beginInsertRows({}, at, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void TextTableModel::Clear() { ReplaceRows({}); }

int TextTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  return parent.isValid() ? 0 : RowCount();
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // gradeColumn_ starts at -1, which no valid index has, so nothing is coloured until a column is
  // set. A text with no valid hue gives an empty variant, and the delegate then keeps the
  // palette's text colour.
  if (role == Qt::ForegroundRole && index.column() == gradeColumn_) {
    const QColor hue = GradeHue(GradeOfText(Cell(index.row(), index.column())));
    return hue.isValid() ? QVariant(hue) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  return FromCp932(Cell(index.row(), index.column()));
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(columns_.size())) {
    return {};
  }
  return FromCp932(columns_[static_cast<std::size_t>(section)].title);
}

void SetUpListView(QTableView& view, TextTableModel& model, bool gridLines) {
  SetUpListView(view, model, model.columns(), gridLines);
}

void SetUpListView(QTableView& view, QAbstractItemModel& model, ColumnTable columns, bool gridLines) {
  // The model goes in first: until then the header has no sections for the widths set below.
  view.setModel(&model);
  // setItemDelegate takes no ownership; the view as parent is what frees the delegate.
  view.setItemDelegate(new ListTextDelegate(&view));
  view.setShowGrid(gridLines);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab and Shift+Tab go on to the window's next control; the arrow keys
  // move within the list.
  view.setTabKeyNavigation(false);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    view.horizontalHeader()->resizeSection(static_cast<int>(i), columns[i].width);
  }
}

}  // namespace dz::ui
