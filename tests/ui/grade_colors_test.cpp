// The grades' colours: GOOD green, HIGH red, LOW blue, "----" unchanged,
// readable on any background; and a list that draws them in its grade
// column while its texts stay as they are.
#include "ui/grade_colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QTableView>

#include "records/record_columns.h"
#include "support/grade_ink.h"
#include "support/window_test_support.h"
#include "ui/text_table_model.h"

namespace dz {
namespace {

TEST(GradeColors, EachGradeHasItsHueAndNoGradeHasNone) {
  EXPECT_EQ(test::InkFamily(ui::GradeHue(Grade::Good)), Grade::Good);
  EXPECT_EQ(test::InkFamily(ui::GradeHue(Grade::High)), Grade::High);
  EXPECT_EQ(test::InkFamily(ui::GradeHue(Grade::Low)), Grade::Low);
  EXPECT_FALSE(ui::GradeHue(Grade::None).isValid());
}

TEST(GradeColors, ContrastFollowsTheGuidelinesFormula) {
  EXPECT_NEAR(ui::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ui::ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
  EXPECT_NEAR(ui::ContrastRatio(QColor(0, 128, 0), Qt::white), 5.14, 0.01);
  EXPECT_NEAR(ui::ContrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
}

// The backgrounds of light and dark themes and their selections. (On a mid
// grey no hue can reach 4.5:1 and stay a hue: the colour then goes nearly
// black, still readable.)
TEST(GradeColors, AreReadableOnEveryBackgroundAndKeepTheirHue) {
  const QColor backgrounds[] = {
      Qt::white, QColor(240, 240, 240), QApplication::palette().color(QPalette::Base), QColor(204, 232, 255),
      QColor(192, 192, 192), QColor(48, 48, 48), QColor(30, 30, 40), Qt::black,
  };
  for (const QColor& background : backgrounds) {
    for (Grade grade : {Grade::Good, Grade::High, Grade::Low}) {
      SCOPED_TRACE(background.name().toStdString() + " " + std::to_string(static_cast<int>(grade)));
      const QColor text = ui::ReadableOn(ui::GradeHue(grade), background);
      EXPECT_GE(ui::ContrastRatio(text, background), ui::kTextContrast);
      EXPECT_EQ(test::InkFamily(text), grade);
      const QColor mark = ui::ReadableOn(ui::GradeHue(grade), background, ui::kGraphicContrast);
      EXPECT_GE(ui::ContrastRatio(mark, background), ui::kGraphicContrast);
    }
  }
  // On white the hues are kept as they are.
  for (Grade grade : {Grade::Good, Grade::High, Grade::Low}) {
    EXPECT_EQ(ui::ReadableOn(ui::GradeHue(grade), Qt::white), ui::GradeHue(grade));
  }
}

TEST(GradeColors, AListDrawsItsGradeColumnInTheGradesColoursAndKeepsItsTexts) {
  ui::TextTableModel model(RecordColumns);
  std::vector<ui::TextTableModel::Row> rows;
  for (const char* grade : {"GOOD", "HIGH", "LOW", "----", "GOOD"}) {
    ui::TextTableModel::Row row(13, "1");
    row[12] = grade;
    rows.push_back(row);
  }
  model.ReplaceRows(rows);
  model.SetGradeColumn(12);
  QTableView view;
  ui::SetUpListView(view, model, /*gridLines=*/true);
  view.resize(900, 200);
  view.selectRow(4);  // a selected row keeps the selection's text colour
  view.show();
  ASSERT_TRUE(test::WaitUntil([&] { return view.isVisible(); }));

  EXPECT_EQ(model.index(0, 12).data().toString(), QStringLiteral("GOOD"));
  EXPECT_FALSE(model.index(0, 11).data(Qt::ForegroundRole).isValid()) << "only the grade column";
  EXPECT_FALSE(model.index(3, 12).data(Qt::ForegroundRole).isValid()) << "\"----\" keeps the list's colour";

  const QImage image = view.viewport()->grab().toImage();
  auto cell = [&](int row) { return view.visualRect(model.index(row, 12)); };
  const QColor base = view.palette().color(QPalette::Base);
  EXPECT_EQ(test::InkFamily(test::InkIn(image, cell(0), base)), Grade::Good);
  EXPECT_EQ(test::InkFamily(test::InkIn(image, cell(1), base)), Grade::High);
  EXPECT_EQ(test::InkFamily(test::InkIn(image, cell(2), base)), Grade::Low);
  EXPECT_EQ(test::InkFamily(test::InkIn(image, cell(3), base)), Grade::None);
  const QColor highlight = view.palette().color(QPalette::Highlight);
  EXPECT_EQ(test::InkFamily(test::InkIn(image, cell(4), highlight)),
            test::InkFamily(view.palette().color(QPalette::HighlightedText)));
}

}  // namespace
}  // namespace dz
