// Charts in a window: a chart view that fills a frame of the window's
// template, with a "保存" button in its corner that saves the chart as a
// PNG or an SVG picture, and the look every chart of the program shares.
//
//   auto* panel = new ui::ChartPanel(*form.ControlAs<QFrame>(1000), prompts, ui::NewChart(font()));
//   panel->chart()->addSeries(series);
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <chrono>
#include <optional>

#include "stats/plot_points.h"
#include "table/file_calls.h"
#include "ui/prompts.h"

class QAction;
class QChart;
class QChartView;
class QFrame;
class QScatterSeries;
class QToolButton;
class QValueAxis;

namespace dz::ui {

enum class ImageFormat { Png, Svg };

class ChartPanel final : public QWidget {
  Q_OBJECT
 public:
  // Fills `frame` with a view of `chart` (which the panel takes) and the
  // save button. Its owner's prompts ask for the file.
  ChartPanel(QFrame& frame, Prompts& prompts, QChart* chart);

  QChart* chart() const;
  QChartView* view() const { return view_; }
  QToolButton* saveButton() const { return saveButton_; }
  QAction* saveAction(ImageFormat format) const;
  // How long the view's last paint took: a chart that follows a run
  // paces itself by it.
  std::chrono::nanoseconds lastPaintTime() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Prompts& prompts_;
  QChartView* view_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QAction* savePng_ = nullptr;
  QAction* saveSvg_ = nullptr;
};

// The chart as the program draws them: white, without animation or legend,
// narrow margins, in `font` (the window's, so Japanese titles render).
QChart* NewChart(const QFont& font);
// A value axis with a title, in the chart's font.
QValueAxis* NewValueAxis(const QString& title, const QFont& font);
// A grade's colour on a chart's white: its hue, readable as a line or a
// marker; grey for no grade.
QColor ChartGradeColor(Grade grade);
// Round markers of `color`, one image stamped per point: thousands of
// points cost an image each, not a scene item each.
QScatterSeries* NewMarkerSeries(const QColor& color, int diameter);

// What `view` shows, as the bytes of a PNG or an SVG file; none when the
// picture could not be made.
std::optional<QByteArray> RenderChartImage(QChartView& view, ImageFormat format);

// Writes what `view` shows to `path`, whole or not at all (an old file
// stays until the new one is complete), with the file calls given (the
// system's by default).
enum class ImageWriteStatus { Written, CannotCreate, WriteFailed };
ImageWriteStatus WriteChartImage(QChartView& view, const QString& path, ImageFormat format);
ImageWriteStatus WriteChartImage(QChartView& view, const QString& path, ImageFormat format, FileCalls& calls);

// The save flow: the save dialog for the format, the question before an
// existing file is replaced, the write, and its failure message.
void SaveChartImage(QWidget* owner, Prompts& prompts, QChartView& view, ImageFormat format);

}  // namespace dz::ui
