#include "ui/newest_row_follower.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QScrollBar>

namespace dz::ui {

NewestRowFollower::NewestRowFollower(QAbstractItemView& view) : QObject(&view), view_(view) {
  // Any move of the scroll bar, the person's or the view's own (a range
  // that shrank under it), says whether the end is in sight.
  connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, &NewestRowFollower::OnScrolled);
  QAbstractItemModel* model = view_.model();
  if (model == nullptr) return;
  connect(model, &QAbstractItemModel::rowsInserted, this, &NewestRowFollower::OnRowsAppended);
  connect(model, &QAbstractItemModel::modelReset, this, [this] { following_ = true; });
}

void NewestRowFollower::OnScrolled(int value) {
  following_ = value >= view_.verticalScrollBar()->maximum();
}

void NewestRowFollower::OnRowsAppended() {
  // scrollToBottom lays the view out first, so the scroll bar knows the
  // new rows before it moves to its end.
  if (following_) view_.scrollToBottom();
}

}  // namespace dz::ui
