// The record report: its page layout, and the PDF it makes read back
// with poppler's tools (pdfinfo, pdftotext, pdffonts, pdftoppm): the page
// count, every record's texts, the statistics' own strings, "n / N" on
// every page, the fonts embedded, and a first page that is not blank.
#include "ui/record_report.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/record_pages.h"
#include "records/record_columns.h"
#include "sim/demo_data.h"
#include "stats/stats_table.h"
#include "support/temp_folder.h"
#include "text/language.h"
#include "ui/prompts.h"

namespace dz::ui {
namespace {

// The layout is checked first as plain arithmetic, with nothing drawn. The other tests build a
// RecordReport from the fixture's records, print it into a PDF in a temporary folder and have
// poppler's command line tools read that file back. The expected record and statistics texts come
// from FormatRecordRow and StatsRowTexts, so the PDF is compared with those functions and not with
// copied strings. The tools have to be installed: RunTool reports a failure and returns an empty
// string when one cannot run.
TEST(ReportLayout, CountsItsPagesBeforeAnyIsDrawn) {
  // Taken from the layout itself, so the cases below stay at the page boundary when the row height
  // or the margins change.
  const std::size_t perPage = ReportLayout(1, 1).RowsPerPage();
  ASSERT_GT(perPage, 40u);
  struct Case {
    std::size_t groups, records;
    std::size_t summaryPages, recordPages;
  };
  // With no groups and no records there is still one summary page. For 200 groups, the 66 pages
  // after the table's four hold 3 * 66 = 198 chart blocks, so the other two share the table's last
  // page: 4 + 66 = 70. The record pages round up, so perPage + 1 records take two.
  const Case cases[] = {
      {1, 1, 1, 1},
      {1, perPage, 1, 1},
      {1, perPage + 1, 1, 2},
      {3, 100'000, 2, (100'000 + perPage - 1) / perPage},  // the head, the table and one chart block; then two more
      {0, 0, 1, 0},
      {200, 10, 70, 1},  // the table runs over four pages, then three chart blocks a page
  };
  for (const Case& c : cases) {
    const ReportLayout layout(c.groups, c.records);
    EXPECT_EQ(layout.SummaryPageCount(), c.summaryPages) << c.groups << " " << c.records;
    EXPECT_EQ(layout.RecordPageCount(), c.recordPages) << c.groups << " " << c.records;
    EXPECT_EQ(layout.PageCount(), c.summaryPages + c.recordPages);
  }

  // Every record on exactly one page, in order; every block inside the page.
  const ReportLayout layout(200, 1000);
  std::size_t next = 0;
  std::size_t statsRows = 0, charts = 0;
  for (std::size_t page = 0; page < layout.PageCount(); ++page) {
    const auto [first, end] = layout.RowsOf(page);
    // Pages without records give an empty range and are skipped. Each other range has to start
    // where the last one ended, which rules out gaps and overlaps; the check of next after the
    // loop shows that the end was reached.
    if (first < end) {
      EXPECT_EQ(first, next);
      next = end;
    }
    // True until this page's header has been met. It starts anew on every page, so a table that
    // runs over several pages has to repeat its header on each.
    bool headerFirst = true;
    for (const ReportBlock& block : layout.BlocksOf(page)) {
      EXPECT_GE(block.top, report_geometry::kContentTop);
      // The small tolerance allows for rounding when the top and height are added.
      EXPECT_LE(block.top + block.height, report_geometry::kContentBottom + 1e-9);
      if (block.kind == ReportBlock::Kind::StatsRow) {
        EXPECT_FALSE(headerFirst) << "a statistics row below its header on page " << page;
        // The counter lives outside the page loop, so it checks the order of the groups across
        // page breaks and also gives the total compared below.
        EXPECT_EQ(block.group, statsRows++);
      }
      if (block.kind == ReportBlock::Kind::StatsHeader) headerFirst = false;
      if (block.kind == ReportBlock::Kind::GroupCharts) {
        EXPECT_EQ(block.group, charts++);
      }
    }
  }
  EXPECT_EQ(next, 1000u);
  EXPECT_EQ(statsRows, 200u);
  EXPECT_EQ(charts, 200u);
  // One past the last page is a valid question and gives an empty range.
  EXPECT_EQ(layout.RowsOf(layout.PageCount()).first, layout.RowsOf(layout.PageCount()).second);
}

// Runs a poppler tool; its standard output.
QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // A tool that could not be started, ran longer than a minute, crashed or returned an error code
  // ends up here.
  if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils installed?): "
                  << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether `line` holds the texts in this order.
template <class Texts>
bool HoldsInOrder(const QString& line, const Texts& texts) {
  qsizetype at = 0;
  for (const auto& text : texts) {
    const QString wanted = QString::fromStdString(std::string(TrimBlanks(text)));
    if (wanted.isEmpty()) continue;
    // Each search starts behind the previous match, so the order counts: "1" then "12" is found in
    // "1   12" but not in "12   1", where the "1" is taken from the front of "12". Empty texts are
    // skipped, since they leave nothing to find on the page.
    at = line.indexOf(wanted, at);
    if (at < 0) return false;
    at += wanted.size();
  }
  return true;
}

class ReportPdfTest : public ::testing::Test {
 protected:
  ReportPdfTest() {
    records = MakeDemoRecords(150, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 3, 5);
    // A second terminal's records graded by frequency, and one with no limits.
    auto more = MakeDemoRecords(12, {2026, 12, 4, 8, 0, 0, 0, 0}, DemoJudgeSettings(), 9, 2);
    // Only the upper half of the byte changes, the lower half stays: 0x15 becomes 0x25. These
    // edits have to come before the insert below, which copies the records.
    for (StoredRecord& r : more) r[30] = static_cast<std::uint8_t>(0x20 | (r[30] & 0x0F));
    more.back()[24] = 0xA0;
    more.back()[27] = 0xA0;
    records.insert(records.end(), more.begin(), more.end());
  }

  std::vector<StoredRecord> records;
  test::TempFolder folder;
};

TEST_F(ReportPdfTest, ThePdfHoldsEveryRecordTheStatisticsAndItsPageNumbersAsText) {
  const StoredRecordRows rows(records);
  // Every time and name is fixed here, so the tests can look for literal strings on the pages.
  const RecordReport report(rows, RecordColumns,
                                {QStringLiteral("データ取得日時"), QDateTime(QDate(2026, 12, 5), QTime(9, 30, 0)),
                                 QStringLiteral("line-pc-3"), QStringLiteral("Dazozeda 9.8.7")},
                                QDateTime(QDate(2026, 12, 6), QTime(10, 11, 12)));
  const QString pdf = QString::fromStdString(folder.File("report.pdf"));
  {
    // The block ends the writer's life before any tool opens the file.
    QPdfWriter writer(pdf);
    RecordReport::SetUpDevice(writer);
    ASSERT_TRUE(report.Print(writer));
  }
  // Setting the variable to a path keeps a copy of the PDF to look at. QFile::copy does not
  // overwrite, so a file already there stays as it is.
  if (const char* keep = std::getenv("DZ_KEEP_REPORT_PDF")) QFile::copy(pdf, QString::fromLocal8Bit(keep));
  const std::size_t pages = report.PageCount();
  ASSERT_GE(report.layout().RecordPageCount(), 3u);

  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
  // A4 is 210 x 297 mm, about 595.28 x 841.89 points; the pattern accepts the size with or without
  // decimals.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))))
      << info.toStdString();

  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QStringList pageTexts = text.split(QChar('\f'));
  // pdftotext ends each page with a form feed, so splitting leaves an empty piece behind the last
  // page. It has to go before the count is compared, and the loop below relies on that count for
  // its indexing.
  if (!pageTexts.isEmpty() && pageTexts.back().trimmed().isEmpty()) pageTexts.removeLast();
  ASSERT_EQ(static_cast<std::size_t>(pageTexts.size()), pages);
  for (std::size_t page = 0; page < pages; ++page) {
    const QString& p = pageTexts[static_cast<qsizetype>(page)];
    EXPECT_TRUE(p.contains(QStringLiteral("%1 / %2").arg(page + 1).arg(pages))) << "page " << page + 1;
    EXPECT_TRUE(p.contains(QStringLiteral("作成日時 2026/12/06 10:11:12"))) << "page " << page + 1;
  }
  // The period: the first and the last measurement time of the records.
  std::vector<std::string> times;
  for (const StoredRecord& r : records) times.push_back(FormatRecordRow(r)[6]);
  // The times have fixed width and run from year to second, so sorting them as text puts them in
  // order of time, as long as they lie in one century.
  std::sort(times.begin(), times.end());
  auto shown = [](const std::string& t) {  // YY/MM/DD hh:mm:ss as 20YY/MM/DD hh:mm:ss
    return QStringLiteral("20") + QString::fromStdString(t);
  };
  const QString& head = pageTexts.front();
  for (const QString& wanted : {QStringLiteral("検査レポート"), QStringLiteral("003, 009"), shown(times.front()),
                                shown(times.back()), QStringLiteral("データ取得日時"),
                                QStringLiteral("2026/12/05 09:30:00"), QStringLiteral("line-pc-3"),
                                QStringLiteral("Dazozeda 9.8.7"), QStringLiteral("162件")}) {
    EXPECT_TRUE(head.contains(wanted)) << wanted.toStdString();
  }

  // The statistics: the same strings as the window and history --stats.
  const QStringList lines = text.split(QChar('\n'));
  ASSERT_GE(report.statistics().groups().size(), 2u);
  for (const RecordGroup& group : report.statistics().groups()) {
    const auto texts = StatsRowTexts(group, "—");
    // All of a group's texts have to stand on one line, in their column order.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return HoldsInOrder(l, texts); }))
        << "statistics of SelNo. " << group.selectionNumber << " mean " << texts[5];
  }

  // Every record's thirteen texts, in the table's order, record after record.
  qsizetype line = 0;
  // The line index only moves forward, so the records have to appear in their own order. Stepping
  // past each match makes two records with equal texts need two lines, and a missing record uses
  // up the remaining lines and stops the test.
  for (std::size_t row = 0; row < records.size(); ++row) {
    const RecordRow texts = FormatRecordRow(records[row]);
    while (line < lines.size() && !HoldsInOrder(lines[line], texts)) ++line;
    ASSERT_LT(line, lines.size()) << "record " << row + 1 << " not found in order";
    ++line;
  }

  // Real fonts, every one embedded.
  const QStringList fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).split(QChar('\n'), Qt::SkipEmptyParts);
  // The first two lines pdffonts prints are its heading and a rule, so a third is needed for there
  // to be any font.
  ASSERT_GT(fonts.size(), 2) << "no fonts";
  for (qsizetype i = 2; i < fonts.size(); ++i) {
    const QStringList columns = fonts[i].split(QChar(' '), Qt::SkipEmptyParts);
    ASSERT_GE(columns.size(), 5);
    // Counted from the right because a font type such as "CID TrueType" contains a space. A line
    // ends in emb, sub, uni and the two numbers of the object ID, so in "yes yes yes 12 0" the
    // fifth from the end is the embedded flag.
    EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << fonts[i].toStdString();
  }

  // The first page and the first chart page drawn: not blank.
  const QString png = QString::fromStdString(folder.File("page"));
  // With -singlefile only the first page is drawn, and no page number is added to the name. At 40
  // dots per inch an A4 page is about 331 x 468 pixels, so the one percent asked for below is some
  // 1,550 dark ones.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf, png});
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  qsizetype inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
  }
  EXPECT_GT(inked, image.width() * image.height() / 100) << "the first page looks blank";
}

// In English every heading of the report is English: no Japanese text is
// left on any page.
TEST_F(ReportPdfTest, InEnglishEveryHeadingIsEnglish) {
  // The language is switched before the report and its source are built and stays until the PDF is
  // printed, so a heading translated at any of these points comes out in English.
  SetCurrentLanguage(Language::English);
  const StoredRecordRows rows(records);
  const RecordReport report(rows, RecordColumns,
                            MakeReportSource(Tr("データ取得日時"), QDateTime(QDate(2026, 12, 5), QTime(9, 30, 0))),
                            QDateTime(QDate(2026, 12, 6), QTime(10, 11, 12)));
  const QString pdf = QString::fromStdString(folder.File("report-english.pdf"));
  {
    QPdfWriter writer(pdf);
    RecordReport::SetUpDevice(writer);
    ASSERT_TRUE(report.Print(writer));
  }
  SetCurrentLanguage(Language::Japanese);
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const QString& wanted : {QStringLiteral("Measurement Report"), QStringLiteral("Unit No."),
                                QStringLiteral("Downloaded at"), QStringLiteral("162 records"),
                                QStringLiteral("Computer"), QStringLiteral("Histogram "), QStringLiteral("Trend "),
                                QStringLiteral("Made at 2026/12/06 10:11:12")}) {
    EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString();
  }
  // The range covers Japanese punctuation, kana and the common kanji, such as 件 at U+4EF6. An
  // empty text would pass this loop, so the headings looked up above are what prove that the pages
  // were read.
  for (const QChar c : text) {
    ASSERT_FALSE(c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) << "a Japanese character: " << QString(c).toStdString();
  }
}

}  // namespace
}  // namespace dz::ui
