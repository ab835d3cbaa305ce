#include "ui/chart_panel.h"

#include <qcustomplot.h>

#include <QAction>
#include <QBuffer>
#include <QFrame>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "stats/histogram.h"
#include "table/file_paths.h"
#include "table/replacing_file.h"
#include "text/messages.h"
#include "ui/grade_colors.h"

namespace dz::ui {
namespace {

struct FormatText {
  const char* action;
  const char* filter;
  const char* extension;
};

FormatText TextsOf(ImageFormat format) {
  return format == ImageFormat::Png ? FormatText{"PNG形式で保存...", "PNG(*.png)", "png"}
                                    : FormatText{"PDF形式で保存...", "PDF(*.pdf)", "pdf"};
}

MessageBoxRequest OverwriteQuestion(const QString& path) {
  QString text = Tr(messages::kOverwriteFormat);
  text.replace(QStringLiteral("%s"), path);
  return {text, Tr(messages::kImageSaveCaption), MessageIcon::Warning, PromptButtons::YesNo};
}

// White, no legend, grey axes with light solid grid lines and short ticks
// outside, everything in `font`; room above the data for the save button.
void ApplyChartLook(QCustomPlot& plot, const QFont& font, int top) {
  plot.setBackground(Qt::white);
  plot.setFont(font);
  // Tick labels drawn once and copied after; a line in one polyline (one
  // call for a thin line without smoothing, where drawing it segment by
  // segment costs more).
  plot.setPlottingHints(QCP::phCacheLabels);
  // No legend, not even a hidden one to lay out on every replot.
  plot.setAutoAddPlottableToLegend(false);
  plot.legend->setVisible(false);
  // Nothing is drawn on the layer above the others: every layer goes into
  // one buffer, one less to clear on each replot and to copy on each paint.
  plot.layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  plot.axisRect()->setMinimumMargins(QMargins(4, top, 16, 4));
  const QPen axisPen(QColor(120, 120, 120), 1);
  const QPen gridPen(QColor(225, 225, 225), 1);
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
    axis->setLabelFont(font);
    axis->setTickLabelFont(font);
    axis->setLabelColor(QColor(60, 60, 60));
    axis->setTickLabelColor(QColor(60, 60, 60));
    axis->setBasePen(axisPen);
    axis->setTickPen(axisPen);
    axis->setTickLength(0, 4);
    axis->setSubTicks(false);
    axis->grid()->setPen(gridPen);
    axis->grid()->setZeroLinePen(gridPen);
  }
}

}  // namespace

ChartPanel::ChartPanel(QFrame& frame, Prompts& prompts) : QWidget(&frame), prompts_(prompts) {
  setObjectName(QStringLiteral("chart-panel"));
  auto* frameLayout = new QVBoxLayout(&frame);
  frameLayout->setContentsMargins(frame.frameWidth(), frame.frameWidth(), frame.frameWidth(), frame.frameWidth());
  frameLayout->addWidget(this);

  saveButton_ = new QToolButton(this);
  saveButton_->setObjectName(QStringLiteral("save-chart"));
  saveButton_->setText(Tr("保存"));
  saveButton_->setPopupMode(QToolButton::InstantPopup);
  saveButton_->setAutoRaise(true);
  saveButton_->setFocusPolicy(Qt::NoFocus);
  auto* menu = new QMenu(saveButton_);
  savePng_ = menu->addAction(Tr(TextsOf(ImageFormat::Png).action));
  savePng_->setObjectName(QStringLiteral("save-png"));
  savePdf_ = menu->addAction(Tr(TextsOf(ImageFormat::Pdf).action));
  savePdf_->setObjectName(QStringLiteral("save-pdf"));
  saveButton_->setMenu(menu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  plot_ = new QCustomPlot(this);
  plot_->setObjectName(QStringLiteral("chart-plot"));
  // The data area starts below the save button, which sits in the corner.
  ApplyChartLook(*plot_, frame.font(), saveButton_->sizeHint().height() + 2);
  layout->addWidget(plot_);

  connect(savePng_, &QAction::triggered, this,
          [this] { SaveChartImage(window(), prompts_, *plot_, ImageFormat::Png); });
  connect(savePdf_, &QAction::triggered, this,
          [this] { SaveChartImage(window(), prompts_, *plot_, ImageFormat::Pdf); });
  saveButton_->raise();
}

QAction* ChartPanel::saveAction(ImageFormat format) const {
  return format == ImageFormat::Png ? savePng_ : savePdf_;
}

int ChartPanel::dataWidth() const { return plot_->axisRect()->width(); }

std::chrono::nanoseconds ChartPanel::lastReplotTime() const {
  return std::chrono::nanoseconds(static_cast<std::int64_t>(plot_->replotTime(false) * 1e6));
}

void ChartPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Over the chart's top right corner, outside its data area.
  const QSize size = saveButton_->sizeHint();
  saveButton_->setGeometry(width() - size.width() - 2, 2, size.width(), size.height());
  saveButton_->raise();
}

QColor ChartGradeColor(Grade grade) {
  const QColor hue = GradeHue(grade);
  return hue.isValid() ? ReadableOn(hue, Qt::white, kGraphicContrast) : QColor(110, 110, 110);
}

QColor ChartBandColor() {
  QColor band = GradeHue(Grade::Good);
  band.setAlpha(36);
  return band;
}

void SetUpValueAxis(QCPAxis& axis, const QString& title, int decimals) {
  axis.setLabel(title);
  axis.setNumberFormat(QStringLiteral("f"));
  axis.setNumberPrecision(decimals);
}

void SetNiceRange(QCPAxis& axis, double low, double high) {
  const double step = RoundStep((high - low) / 4);
  axis.setRange(std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step);
}

QCPGraph* AddLineGraph(QCustomPlot& plot, const char* name, const QPen& pen) {
  QCPGraph* graph = plot.addGraph();
  graph->setObjectName(QString::fromLatin1(name));
  graph->setName(graph->objectName());
  graph->setPen(pen);
  graph->setAdaptiveSampling(true);
  return graph;
}

QCPGraph* AddMarkerGraph(QCustomPlot& plot, const char* name, const QColor& color, int diameter) {
  // The graph's pen keeps the colour (no line is drawn with it); each
  // marker is one image stamped per point: thousands of points cost a copy
  // of a few pixels each, not a round path each.
  QCPGraph* graph = AddLineGraph(plot, name, QPen(color));
  graph->setLineStyle(QCPGraph::lsNone);
  QPixmap marker(diameter, diameter);
  marker.fill(Qt::transparent);
  QPainter painter(&marker);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0, 0, diameter, diameter));
  painter.end();
  graph->setScatterStyle(QCPScatterStyle(marker));
  return graph;
}

QCPItemRect* AddBand(QCustomPlot& plot, const char* name) {
  auto* band = new QCPItemRect(&plot);
  band->setObjectName(QString::fromLatin1(name));
  band->setPen(Qt::NoPen);
  band->setBrush(ChartBandColor());
  band->setSelectable(false);
  return band;
}

std::optional<QByteArray> RenderChartImage(QCustomPlot& plot, ImageFormat format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QSize size = plot.size();
  if (size.isEmpty()) return std::nullopt;
  if (format == ImageFormat::Png) {
    const QPixmap picture = plot.toPixmap(size.width(), size.height(), plot.devicePixelRatioF());
    if (picture.isNull() || !picture.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
  }
  // One page the plot's size at the screen's resolution, drawn with the
  // same pixel sizes (pens, fonts) as on the screen, as vector graphics.
  const int dpi = std::max(1, plot.logicalDpiX());
  QPdfWriter pdf(&buffer);
  pdf.setResolution(dpi);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / dpi, QPageSize::Point, QString(), QPageSize::ExactMatch))) {
    return std::nullopt;
  }
  // The markers as circles, not as the screen's stamped images.
  std::vector<std::pair<QCPGraph*, QCPScatterStyle>> stamped;
  for (int i = 0; i < plot.graphCount(); ++i) {
    QCPGraph* graph = plot.graph(i);
    const QCPScatterStyle style = graph->scatterStyle();
    if (style.shape() != QCPScatterStyle::ssPixmap) continue;
    stamped.emplace_back(graph, style);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, graph->pen().color(), style.pixmap().width()));
  }
  QCPPainter painter;
  bool drawn = painter.begin(&pdf);
  if (drawn) {
    painter.setMode(QCPPainter::pmVectorized);
    plot.toPainter(&painter, size.width(), size.height());
    drawn = painter.end();
  }
  for (const auto& [graph, style] : stamped) graph->setScatterStyle(style);
  if (!drawn) return std::nullopt;
  return bytes;
}

ImageWriteStatus WriteChartImage(QCustomPlot& plot, const QString& path, ImageFormat format, FileCalls& calls) {
  // Made in memory first, then written as the CSV export writes: beside
  // the target, flushed, and renamed over it only when all of it is out.
  // (Qt's own QSaveFile commits a file cut short by a full disk.)
  const std::optional<QByteArray> bytes = RenderChartImage(plot, format);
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

ImageWriteStatus WriteChartImage(QCustomPlot& plot, const QString& path, ImageFormat format) {
  SystemFileCalls calls;
  return WriteChartImage(plot, path, format, calls);
}

void SaveChartImage(QWidget* owner, Prompts& prompts, QCustomPlot& plot, ImageFormat format) {
  const FormatText texts = TextsOf(format);
  const QString extension = QString::fromLatin1(texts.extension);
  SaveFileRequest request{QString::fromLatin1(texts.filter), extension, QStringLiteral("*.") + extension};
  const std::optional<QString> chosen = prompts.AskSaveFileName(nullptr, request);
  if (!chosen) return;
  if (PathExists(PathFromUtf8(chosen->toUtf8().toStdString())) &&
      prompts.ShowMessage(owner, OverwriteQuestion(*chosen)) != PromptAnswer::Yes) {
    return;
  }
  switch (WriteChartImage(plot, *chosen, format)) {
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
