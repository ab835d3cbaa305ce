// A chart in a frame and its "保存" menu: the save dialog per format, the
// PNG and PDF files it writes (a PNG at the chart's size, a PDF of one page
// at the chart's size), the question before a file is replaced, the two
// failure messages, and a write that fails at any step keeping the old
// file whole.
#include "ui/chart_panel.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "support/failing_file_calls.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using ui::ImageFormat;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bytes of every PNG file, and of every PDF document.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
const std::string kPdfHeader = "%PDF-";

// A PDF document of one page: its header, the end of the file, and the
// size of its only page in points.
struct PdfPages {
  bool whole = false;
  int pages = 0;
  QSizeF pageSize;
};
PdfPages ReadPdf(const std::string& bytes) {
  PdfPages pdf;
  const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  pdf.whole = bytes.rfind(kPdfHeader, 0) == 0 && text.trimmed().endsWith(QStringLiteral("%%EOF"));
  for (auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")).globalMatch(text); pages.hasNext();
       pages.next()) {
    ++pdf.pages;
  }
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]")).match(text);
  if (box.hasMatch()) pdf.pageSize = QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble());
  return pdf;
}

class ChartPanelTest : public ::testing::Test {
 protected:
  ChartPanelTest() {
    folder = fs::temp_directory_path() / ("dz-chart-panel-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    window.resize(400, 300);
    frame = new QFrame(&window);
    frame->setGeometry(10, 10, 380, 280);
    panel = new ui::ChartPanel(*frame, prompts);
    QCustomPlot& plot = *panel->plot();
    QCPGraph* line = ui::AddLineGraph(plot, "values", QPen(Qt::black, 2));
    line->data()->set({{1, 10.0}, {2, 12.5}, {3, 11.0}}, true);
    QCPGraph* points = ui::AddMarkerGraph(plot, "high", ui::ChartGradeColor(Grade::High), 6);
    points->data()->set({{2, 12.5}}, true);
    ui::SetUpValueAxis(*plot.xAxis, QStringLiteral("No."), 0);
    ui::SetUpValueAxis(*plot.yAxis, QString::fromUtf8("張力"), 1);
    plot.xAxis->setRange(1, 3);
    plot.yAxis->setRange(9, 13);
    window.show();
    test::WaitUntil([&] { return panel->plot()->isVisible() && panel->plot()->width() > 300; });
  }
  ~ChartPanelTest() override { fs::remove_all(folder); }

  QString PathOf(const char* name) const { return QString::fromStdString((folder / name).string()); }
  void Save(ImageFormat format) { panel->saveAction(format)->trigger(); }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  // The plot's size as a PDF page: its pixels at the screen's resolution.
  QSizeF PageSizeInPoints() const {
    return QSizeF(panel->plot()->size()) * 72.0 / panel->plot()->logicalDpiX();
  }

  fs::path folder;
  ui::ScriptedPrompts prompts;
  QWidget window;
  QFrame* frame = nullptr;
  ui::ChartPanel* panel = nullptr;
};

TEST_F(ChartPanelTest, FillsItsFrameAndOffersBothFormatsFromItsSaveButton) {
  EXPECT_EQ(panel->parentWidget(), frame);
  EXPECT_GT(panel->plot()->width(), frame->width() - 10);
  EXPECT_GT(panel->plot()->height(), frame->height() - 10);
  QToolButton* save = panel->saveButton();
  EXPECT_EQ(save->text(), QString::fromUtf8("保存"));
  EXPECT_TRUE(save->isVisible());
  EXPECT_LE(save->geometry().right(), panel->width());
  ASSERT_NE(save->menu(), nullptr);
  ASSERT_EQ(save->menu()->actions().size(), 2);
  EXPECT_EQ(save->menu()->actions()[0]->text(), QString::fromUtf8("PNG形式で保存..."));
  EXPECT_EQ(save->menu()->actions()[1]->text(), QString::fromUtf8("PDF形式で保存..."));
  // The button sits above the data area, not over the data.
  EXPECT_LE(save->geometry().bottom(), panel->plot()->axisRect()->top());
  EXPECT_EQ(panel->dataWidth(), panel->plot()->axisRect()->width());
  EXPECT_GT(panel->dataWidth(), 250);
}

TEST_F(ChartPanelTest, TheChartsShareOneLookInTheWindowsFont) {
  QCustomPlot& plot = *panel->plot();
  EXPECT_FALSE(plot.legend->visible());
  EXPECT_EQ(plot.xAxis->labelFont(), frame->font());
  EXPECT_EQ(plot.yAxis->tickLabelFont(), frame->font());
  EXPECT_EQ(plot.yAxis->label(), QString::fromUtf8("張力"));
  EXPECT_EQ(plot.yAxis->numberFormat(), QStringLiteral("f"));
  EXPECT_EQ(plot.yAxis->numberPrecision(), 1);

  QCPGraph* markers = ui::AddMarkerGraph(plot, "good", ui::ChartGradeColor(Grade::Good), 6);
  EXPECT_EQ(markers->objectName(), QStringLiteral("good"));
  EXPECT_EQ(plot.findChild<QCPGraph*>(QStringLiteral("good")), markers);
  EXPECT_EQ(markers->lineStyle(), QCPGraph::lsNone);
  EXPECT_EQ(markers->pen().color(), ui::ChartGradeColor(Grade::Good));
  // Stamped from a round image of that colour, 6 pixels across.
  const QImage marker = markers->scatterStyle().pixmap().toImage();
  EXPECT_EQ(markers->scatterStyle().shape(), QCPScatterStyle::ssPixmap);
  EXPECT_EQ(marker.size(), QSize(6, 6));
  EXPECT_EQ(marker.pixelColor(3, 3), ui::ChartGradeColor(Grade::Good));
  EXPECT_LT(marker.pixelColor(0, 0).alpha(), 32) << "round: its corners all but clear";
  QCPItemRect* band = ui::AddBand(plot, "band");
  EXPECT_EQ(band->pen().style(), Qt::NoPen);
  EXPECT_EQ(band->brush().color(), ui::ChartBandColor());
  EXPECT_LT(ui::ChartBandColor().alpha(), 64) << "faint: the points stay readable over it";
}

TEST_F(ChartPanelTest, ANiceRangeWidensToRoundStepsAroundTheValues) {
  struct Case {
    double low, high, lower, upper;
  };
  const Case cases[] = {
      {9.4, 15.6, 8.0, 16.0},      // steps of 2
      {50.0, 200.0, 50.0, 200.0},  // already round: kept
      {0.0, 1.1, 0.0, 1.5},        // steps of 0.5
      {-3.3, 2.1, -4.0, 4.0},      // across 0
  };
  QCPAxis& axis = *panel->plot()->yAxis;
  for (const Case& c : cases) {
    ui::SetNiceRange(axis, c.low, c.high);
    EXPECT_DOUBLE_EQ(axis.range().lower, c.lower) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(axis.range().upper, c.upper) << c.low << ".." << c.high;
  }
}

TEST_F(ChartPanelTest, SavesAPngThatOpensAtTheChartsSize) {
  prompts.QueueSavePath(PathOf("chart.png"));
  Save(ImageFormat::Png);
  ASSERT_EQ(prompts.saveDialogs().size(), 1u);
  const ui::SaveFileRequest& request = prompts.saveDialogs()[0].request;
  EXPECT_EQ(request.filter, QStringLiteral("PNG(*.png)"));
  EXPECT_EQ(request.defaultExtension, QStringLiteral("png"));
  EXPECT_EQ(request.initialName, QStringLiteral("*.png"));
  EXPECT_TRUE(prompts.messages().empty());

  EXPECT_EQ(ReadFile(folder / "chart.png").substr(0, 8), kPngSignature);
  QImage image(PathOf("chart.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), panel->plot()->size() * panel->plot()->devicePixelRatio());
  // Not a blank picture: the chart's white and some darker ink.
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 50);
  EXPECT_EQ(image.pixelColor(2, image.height() - 2), QColor(Qt::white)) << "the chart's white";
}

TEST_F(ChartPanelTest, SavesAPdfOfOnePageAtTheChartsSize) {
  prompts.QueueSavePath(PathOf("chart.pdf"));
  Save(ImageFormat::Pdf);
  ASSERT_EQ(prompts.saveDialogs().size(), 1u);
  const ui::SaveFileRequest& request = prompts.saveDialogs()[0].request;
  EXPECT_EQ(request.filter, QStringLiteral("PDF(*.pdf)"));
  EXPECT_EQ(request.defaultExtension, QStringLiteral("pdf"));
  EXPECT_EQ(request.initialName, QStringLiteral("*.pdf"));
  EXPECT_TRUE(prompts.messages().empty());

  const std::string bytes = ReadFile(folder / "chart.pdf");
  const PdfPages pdf = ReadPdf(bytes);
  EXPECT_TRUE(pdf.whole) << "from %PDF- to %%EOF";
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_NEAR(pdf.pageSize.width(), PageSizeInPoints().width(), 1.0);
  EXPECT_NEAR(pdf.pageSize.height(), PageSizeInPoints().height(), 1.0);
  // Vector graphics with the window's font embedded for the Japanese axis
  // title, the markers as circles: no picture in it.
  EXPECT_NE(bytes.find("/FontFile"), std::string::npos);
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
  EXPECT_EQ(panel->plot()->findChild<QCPGraph*>(QStringLiteral("high"))->scatterStyle().shape(),
            QCPScatterStyle::ssPixmap)
      << "the screen's markers as they were";
}

TEST_F(ChartPanelTest, AsksBeforeReplacingAFileAndKeepsItOnNo) {
  const fs::path existing = folder / "old.png";
  std::ofstream(existing, std::ios::binary) << "old bytes";
  const QString path = PathOf("old.png");

  prompts.QueueSavePath(path);
  prompts.QueueAnswer(ui::PromptAnswer::No);
  Save(ImageFormat::Png);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, path + QString::fromUtf8("\nは既に存在します。\n上書きしますか?"));
  EXPECT_EQ(prompts.messages()[0].caption, QString::fromUtf8("画像保存"));
  EXPECT_EQ(prompts.messages()[0].buttons, ui::PromptButtons::YesNo);
  EXPECT_EQ(ReadFile(existing), "old bytes");

  prompts.QueueSavePath(path);
  prompts.QueueAnswer(ui::PromptAnswer::Yes);
  Save(ImageFormat::Png);
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ChartPanelTest, ACancelledDialogWritesNothing) {
  for (ImageFormat format : {ImageFormat::Png, ImageFormat::Pdf}) {
    prompts.QueueSavePath(std::nullopt);
    Save(format);
  }
  EXPECT_EQ(prompts.saveDialogs().size(), 2u);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ChartPanelTest, AFileThatCannotBeCreatedIsReported) {
  prompts.QueueSavePath(PathOf("no-such-folder/chart.png"));
  Save(ImageFormat::Png);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("画像ファイルが作成できません"));
  EXPECT_EQ(prompts.messages()[0].owner, &window);
}

// A file size limit (POSIX); the failing file calls show the same flow on
// every platform.
#ifndef _WIN32
TEST_F(ChartPanelTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  const fs::path existing = folder / "old.pdf";
  std::ofstream(existing, std::ios::binary) << "old bytes";
  // Files may grow to 100 bytes only: the document's bytes fail to go out.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  prompts.QueueSavePath(PathOf("old.pdf"));
  prompts.QueueAnswer(ui::PromptAnswer::Yes);
  Save(ImageFormat::Pdf);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, QString::fromUtf8("画像ファイルの書き込みに失敗しました"));
  EXPECT_EQ(ReadFile(existing), "old bytes");
  EXPECT_EQ(FilesInFolder(), 1u) << "no file left beside";
}
#endif

// Each format written over an old file through file calls that fail at one
// step: the old file stays as it was and nothing is left beside it; with
// no step failing the new file is whole.
TEST_F(ChartPanelTest, EveryFormatIsWrittenWholeOrNotAtAll) {
  using Step = test::FailingCalls::Step;
  struct Case {
    std::optional<Step> failing;
    ui::ImageWriteStatus status;
  };
  const Case cases[] = {
      {Step::Write, ui::ImageWriteStatus::WriteFailed}, {Step::Sync, ui::ImageWriteStatus::WriteFailed},
      {Step::Close, ui::ImageWriteStatus::WriteFailed}, {Step::Rename, ui::ImageWriteStatus::WriteFailed},
      {std::nullopt, ui::ImageWriteStatus::Written},
  };
  for (ImageFormat format : {ImageFormat::Png, ImageFormat::Pdf}) {
    const bool png = format == ImageFormat::Png;
    const fs::path target = folder / (png ? "old.png" : "old.pdf");
    for (const Case& c : cases) {
      SCOPED_TRACE((png ? "PNG, step " : "PDF, step ") + std::to_string(c.failing ? static_cast<int>(*c.failing) : -1));
      std::ofstream(target, std::ios::binary) << "old bytes";
      test::FailingCalls calls(c.failing ? std::initializer_list<Step>{*c.failing} : std::initializer_list<Step>{});
      EXPECT_EQ(ui::WriteChartImage(*panel->plot(), QString::fromStdString(target.string()), format, calls), c.status);
      EXPECT_EQ(FilesInFolder(), 1u) << "nothing left beside";
      const std::string bytes = ReadFile(target);
      if (c.failing) {
        EXPECT_EQ(bytes, "old bytes");
      } else if (png) {
        EXPECT_EQ(bytes.substr(0, 8), kPngSignature);
        EXPECT_FALSE(QImage(QString::fromStdString(target.string())).isNull());
      } else {
        EXPECT_TRUE(ReadPdf(bytes).whole);
      }
    }
    fs::remove(target);
  }
  // A new file that cannot be made is said to be so, and nothing is made.
  test::FailingCalls noNewFile(Step::Create);
  EXPECT_EQ(ui::WriteChartImage(*panel->plot(), PathOf("new.pdf"), ImageFormat::Pdf, noNewFile),
            ui::ImageWriteStatus::CannotCreate);
  EXPECT_FALSE(fs::exists(folder / "new.pdf"));
}

}  // namespace
}  // namespace dz
