// A list that follows its newest row while the person reads at the bottom,
// stays where they scrolled to, and follows again back at the bottom or
// once it is emptied.
#include "ui/newest_row_follower.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace dz::ui {
namespace {

class NewestRowFollowerTest : public ::testing::Test {
 protected:
  NewestRowFollowerTest() : model(0, 2) {
    view.setModel(&model);
    view.resize(200, 150);  // some ten rows in sight
    follower = new NewestRowFollower(view);
    view.show();
    QApplication::processEvents();
  }

  // `count` rows in one insertion, as a model that batches its rows does.
  void Append(int count) {
    const int first = model.rowCount();
    model.insertRows(first, count);
    for (int row = first; row < first + count; ++row) {
      model.setData(model.index(row, 0), row + 1);
    }
    QApplication::processEvents();
  }
  bool InSight(int row) const {
    return view.viewport()->rect().contains(view.visualRect(model.index(row, 0)));
  }
  bool NewestInSight() const { return InSight(model.rowCount() - 1); }
  int TopRow() const { return view.rowAt(0); }

  QStandardItemModel model;
  QTableView view;
  NewestRowFollower* follower = nullptr;
};

TEST_F(NewestRowFollowerTest, FollowsAtTheBottomStaysWhereScrolledAndFollowsAgainAtTheBottom) {
  for (int i = 0; i < 30; ++i) Append(1);
  EXPECT_TRUE(NewestInSight());

  view.scrollTo(model.index(4, 0), QAbstractItemView::PositionAtTop);  // reading row 5
  EXPECT_FALSE(follower->following());
  for (int i = 0; i < 10; ++i) Append(1);
  EXPECT_EQ(TopRow(), 4);
  EXPECT_FALSE(NewestInSight());

  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());  // back to the end
  EXPECT_TRUE(follower->following());
  Append(3);
  EXPECT_TRUE(NewestInSight());
}

TEST_F(NewestRowFollowerTest, OneScrollForEachInsertionHoweverManyRowsItBrings) {
  Append(20);
  int moves = 0;
  QObject::connect(view.verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++moves; });
  Append(500);
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(NewestInSight());
}

TEST_F(NewestRowFollowerTest, AListThatStartsOverFollowsAgain) {
  Append(40);
  view.verticalScrollBar()->setValue(3);
  ASSERT_FALSE(follower->following());
  // Emptied with a reset, as the live list is at START, and the first rows
  // come before the view has laid itself out again.
  model.clear();
  model.setColumnCount(2);
  EXPECT_TRUE(follower->following());
  Append(30);
  EXPECT_TRUE(NewestInSight());
}

TEST_F(NewestRowFollowerTest, AListMadeTallEnoughToShowItsEndFollowsFromThere) {
  Append(40);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() - 2);
  ASSERT_FALSE(follower->following());
  view.resize(200, 2000);  // every row in sight now
  QApplication::processEvents();
  Append(5);
  view.resize(200, 150);
  QApplication::processEvents();
  Append(1);
  EXPECT_TRUE(NewestInSight());
}

}  // namespace
}  // namespace dz::ui
