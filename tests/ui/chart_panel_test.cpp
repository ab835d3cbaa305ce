// A chart in a frame and its "保存" menu: the save dialog per format, the
// PNG and SVG files it writes (they open, at the chart's size), the
// question before a file is replaced, and the two failure messages.
#include "ui/chart_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QSvgRenderer>
#include <QToolButton>
#include <QValueAxis>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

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

class ChartPanelTest : public ::testing::Test {
 protected:
  ChartPanelTest() {
    folder = fs::temp_directory_path() / ("dz-chart-panel-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    window.resize(400, 300);
    frame = new QFrame(&window);
    frame->setGeometry(10, 10, 380, 280);
    QChart* chart = ui::NewChart(window.font());
    chart->setTitle(QString::fromUtf8("張力のトレンド"));
    auto* series = new QLineSeries;
    series->append({{1, 10.0}, {2, 12.5}, {3, 11.0}});
    chart->addSeries(series);
    QValueAxis* x = ui::NewValueAxis(QStringLiteral("No."), window.font());
    QValueAxis* y = ui::NewValueAxis(QStringLiteral("Tension(N)"), window.font());
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    panel = new ui::ChartPanel(*frame, prompts, chart);
    window.show();
    test::WaitUntil([&] { return panel->view()->isVisible() && panel->view()->width() > 300; });
  }
  ~ChartPanelTest() override { fs::remove_all(folder); }

  QString PathOf(const char* name) const { return QString::fromStdString((folder / name).string()); }
  void Save(ImageFormat format) { panel->saveAction(format)->trigger(); }

  fs::path folder;
  ui::ScriptedPrompts prompts;
  QWidget window;
  QFrame* frame = nullptr;
  ui::ChartPanel* panel = nullptr;
};

TEST_F(ChartPanelTest, FillsItsFrameAndOffersBothFormatsFromItsSaveButton) {
  EXPECT_EQ(panel->parentWidget(), frame);
  EXPECT_GT(panel->view()->width(), frame->width() - 10);
  EXPECT_GT(panel->view()->height(), frame->height() - 10);
  QToolButton* save = panel->saveButton();
  EXPECT_EQ(save->text(), QString::fromUtf8("保存"));
  EXPECT_TRUE(save->isVisible());
  EXPECT_LE(save->geometry().right(), panel->width());
  ASSERT_NE(save->menu(), nullptr);
  ASSERT_EQ(save->menu()->actions().size(), 2);
  EXPECT_EQ(save->menu()->actions()[0]->text(), QString::fromUtf8("PNG形式で保存..."));
  EXPECT_EQ(save->menu()->actions()[1]->text(), QString::fromUtf8("SVG形式で保存..."));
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

  QImage image(PathOf("chart.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), panel->view()->size() * panel->view()->devicePixelRatio());
  // Not a blank picture: the chart's white and some darker ink.
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 50);
}

TEST_F(ChartPanelTest, SavesAnSvgThatOpens) {
  prompts.QueueSavePath(PathOf("chart.svg"));
  Save(ImageFormat::Svg);
  ASSERT_EQ(prompts.saveDialogs().size(), 1u);
  EXPECT_EQ(prompts.saveDialogs()[0].request.filter, QStringLiteral("SVG(*.svg)"));
  EXPECT_EQ(prompts.saveDialogs()[0].request.defaultExtension, QStringLiteral("svg"));
  EXPECT_TRUE(prompts.messages().empty());

  QSvgRenderer svg(PathOf("chart.svg"));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), panel->view()->viewport()->size()));
  const std::string text = ReadFile(folder / "chart.svg");
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("張力のトレンド"), std::string::npos) << "the title, as UTF-8 text";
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
  prompts.QueueSavePath(std::nullopt);
  Save(ImageFormat::Svg);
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

TEST_F(ChartPanelTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  const fs::path existing = folder / "old.svg";
  std::ofstream(existing, std::ios::binary) << "old bytes";
  // Files may grow to 100 bytes only: the picture's bytes fail to go out.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  prompts.QueueSavePath(PathOf("old.svg"));
  prompts.QueueAnswer(ui::PromptAnswer::Yes);
  Save(ImageFormat::Svg);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, QString::fromUtf8("画像ファイルの書き込みに失敗しました"));
  EXPECT_EQ(ReadFile(existing), "old bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no file left beside";
}

}  // namespace
}  // namespace dz
