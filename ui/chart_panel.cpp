#include "ui/chart_panel.h"

#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLegend>
#include <QMenu>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "table/file_paths.h"
#include "table/replacing_file.h"
#include "text/messages.h"
#include "ui/grade_colors.h"

namespace dz::ui {
namespace {

// A chart view that knows how long its last paint took.
class TimedChartView final : public QChartView {
 public:
  TimedChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {}
  std::chrono::nanoseconds lastPaintTime() const { return lastPaint_; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QElapsedTimer timer;
    timer.start();
    QChartView::paintEvent(event);
    lastPaint_ = std::chrono::nanoseconds(timer.nsecsElapsed());
  }

 private:
  std::chrono::nanoseconds lastPaint_{0};
};

struct FormatText {
  const char* action;
  const char* filter;
  const char* extension;
};

FormatText TextsOf(ImageFormat format) {
  return format == ImageFormat::Png ? FormatText{"PNG形式で保存...", "PNG(*.png)", "png"}
                                    : FormatText{"SVG形式で保存...", "SVG(*.svg)", "svg"};
}

MessageBoxRequest OverwriteQuestion(const QString& path) {
  QString text = FromUtf8(messages::kOverwriteFormat);
  text.replace(QStringLiteral("%s"), path);
  return {text, FromUtf8(messages::kImageSaveCaption), MessageIcon::Warning, PromptButtons::YesNo};
}

}  // namespace

ChartPanel::ChartPanel(QFrame& frame, Prompts& prompts, QChart* chart)
    : QWidget(&frame), prompts_(prompts) {
  setObjectName(QStringLiteral("chart-panel"));
  auto* frameLayout = new QVBoxLayout(&frame);
  frameLayout->setContentsMargins(frame.frameWidth(), frame.frameWidth(), frame.frameWidth(), frame.frameWidth());
  frameLayout->addWidget(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new TimedChartView(chart, this);
  view_->setObjectName(QStringLiteral("chart-view"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(view_);

  saveButton_ = new QToolButton(this);
  saveButton_->setObjectName(QStringLiteral("save-chart"));
  saveButton_->setText(QString::fromUtf8("保存"));
  saveButton_->setPopupMode(QToolButton::InstantPopup);
  saveButton_->setAutoRaise(true);
  saveButton_->setFocusPolicy(Qt::NoFocus);
  auto* menu = new QMenu(saveButton_);
  savePng_ = menu->addAction(QString::fromUtf8(TextsOf(ImageFormat::Png).action));
  savePng_->setObjectName(QStringLiteral("save-png"));
  saveSvg_ = menu->addAction(QString::fromUtf8(TextsOf(ImageFormat::Svg).action));
  saveSvg_->setObjectName(QStringLiteral("save-svg"));
  saveButton_->setMenu(menu);
  connect(savePng_, &QAction::triggered, this,
          [this] { SaveChartImage(window(), prompts_, *view_, ImageFormat::Png); });
  connect(saveSvg_, &QAction::triggered, this,
          [this] { SaveChartImage(window(), prompts_, *view_, ImageFormat::Svg); });
  saveButton_->raise();
}

QChart* ChartPanel::chart() const { return view_->chart(); }

QAction* ChartPanel::saveAction(ImageFormat format) const {
  return format == ImageFormat::Png ? savePng_ : saveSvg_;
}

std::chrono::nanoseconds ChartPanel::lastPaintTime() const {
  return static_cast<const TimedChartView*>(view_)->lastPaintTime();
}

void ChartPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Over the chart's top right corner, outside its plot area.
  const QSize size = saveButton_->sizeHint();
  saveButton_->setGeometry(width() - size.width() - 2, 2, size.width(), size.height());
  saveButton_->raise();
}

QChart* NewChart(const QFont& font) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setFont(font);
  chart->setTitleFont(font);
  return chart;
}

QValueAxis* NewValueAxis(const QString& title, const QFont& font) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setTitleFont(font);
  axis->setLabelsFont(font);
  return axis;
}

std::optional<QByteArray> RenderChartImage(QChartView& view, ImageFormat format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (format == ImageFormat::Png) {
    if (!view.grab().toImage().save(&buffer, "PNG")) return std::nullopt;
    return bytes;
  }
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(view.viewport()->size());
  svg.setResolution(96);  // CSS pixels: a browser shows it at the chart's size
  svg.setViewBox(QRect(QPoint(0, 0), view.viewport()->size()));
  svg.setTitle(view.chart() ? view.chart()->title() : QString());
  QPainter painter;
  if (!painter.begin(&svg)) return std::nullopt;
  view.render(&painter, QRectF(), view.viewport()->rect());
  if (!painter.end()) return std::nullopt;
  return bytes;
}

QColor ChartGradeColor(Grade grade) {
  const QColor hue = GradeHue(grade);
  return hue.isValid() ? ReadableOn(hue, Qt::white, kGraphicContrast) : QColor(110, 110, 110);
}

QScatterSeries* NewMarkerSeries(const QColor& color, int diameter) {
  QImage marker(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
  marker.fill(Qt::transparent);
  QPainter painter(&marker);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0, 0, diameter, diameter));
  painter.end();
  auto* series = new QScatterSeries;
  series->setColor(color);
  series->setBorderColor(color);
  series->setMarkerSize(diameter);
  series->setLightMarker(marker);
  return series;
}

ImageWriteStatus WriteChartImage(QChartView& view, const QString& path, ImageFormat format, FileCalls& calls) {
  // Made in memory first, then written as the CSV export writes: beside
  // the target, flushed, and renamed over it only when all of it is out.
  // (Qt's own QSaveFile commits a file cut short by a full disk.)
  const std::optional<QByteArray> bytes = RenderChartImage(view, format);
  if (!bytes) return ImageWriteStatus::WriteFailed;
  ReplacingFile file(PathFromUtf8(path.toUtf8().toStdString()), calls);
  if (!file.Created()) return ImageWriteStatus::CannotCreate;
  file.Write(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
  switch (file.Commit()) {
    case FileWriteStatus::Written: return ImageWriteStatus::Written;
    case FileWriteStatus::CannotCreate: return ImageWriteStatus::CannotCreate;
    case FileWriteStatus::WriteFailed: break;
  }
  return ImageWriteStatus::WriteFailed;
}

ImageWriteStatus WriteChartImage(QChartView& view, const QString& path, ImageFormat format) {
  SystemFileCalls calls;
  return WriteChartImage(view, path, format, calls);
}

void SaveChartImage(QWidget* owner, Prompts& prompts, QChartView& view, ImageFormat format) {
  const FormatText texts = TextsOf(format);
  const QString extension = QString::fromLatin1(texts.extension);
  SaveFileRequest request{QString::fromLatin1(texts.filter), extension, QStringLiteral("*.") + extension};
  const std::optional<QString> chosen = prompts.AskSaveFileName(nullptr, request);
  if (!chosen) return;
  if (PathExists(PathFromUtf8(chosen->toUtf8().toStdString())) &&
      prompts.ShowMessage(owner, OverwriteQuestion(*chosen)) != PromptAnswer::Yes) {
    return;
  }
  switch (WriteChartImage(view, *chosen, format)) {
    case ImageWriteStatus::Written: return;
    case ImageWriteStatus::CannotCreate:
      prompts.ShowMessage(owner, MessageBoxRequest::From(messages::kImageCannotCreate));
      return;
    case ImageWriteStatus::WriteFailed:
      prompts.ShowMessage(owner, MessageBoxRequest::From(messages::kImageWriteFailed));
      return;
  }
}

}  // namespace dz::ui
