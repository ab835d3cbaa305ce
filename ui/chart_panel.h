// Charts in a window: a QCustomPlot that fills a frame of the window's
// template, with a "保存" button in its corner that saves the chart as a
// PNG picture or a PDF document, and the look every chart of the program
// shares.
//
//   auto* panel = new ui::ChartPanel(*form.ControlAs<QFrame>(1000), prompts);
//   QCPGraph* values = ui::AddLineGraph(*panel->plot(), "values", QPen(Qt::gray));
//   values->data()->set(points, /*alreadySorted=*/true);
//   panel->plot()->replot(QCustomPlot::rpQueuedReplot);
//
// Every graph and item the program adds carries an object name, so that a
// test finds it with plot()->findChild<QCPGraph*>("values").
#pragma once

#include <QByteArray>
#include <QPen>
#include <QString>
#include <QWidget>
#include <chrono>
#include <optional>

#include "stats/plot_points.h"
#include "table/file_calls.h"
#include "ui/prompts.h"

class QAction;
class QCPAxis;
class QCPGraph;
class QCPItemRect;
class QCustomPlot;
class QFrame;
class QToolButton;

namespace dz::ui {

enum class ImageFormat { Png, Pdf };

class ChartPanel final : public QWidget {
  Q_OBJECT
 public:
  // Fills `frame` with a plot in the program's look, in the frame's font
  // (the window's, so Japanese titles render), and the save button. Its
  // owner's prompts ask for the file.
  ChartPanel(QFrame& frame, Prompts& prompts);

  QCustomPlot* plot() const { return plot_; }
  QToolButton* saveButton() const { return saveButton_; }
  QAction* saveAction(ImageFormat format) const;
  // The width of the plot's data area in pixels, as it was last laid out
  // (the plot lays itself out whenever it is resized or replotted).
  int dataWidth() const;
  // How long the plot's last replot took (drawing into its buffers; the
  // paint that copies them to the screen is its window's): a chart that
  // follows a run paces itself by it.
  std::chrono::nanoseconds lastReplotTime() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Prompts& prompts_;
  QCustomPlot* plot_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QAction* savePng_ = nullptr;
  QAction* savePdf_ = nullptr;
};

// A grade's colour on a chart's white: its hue, readable as a line or a
// marker; grey for no grade.
QColor ChartGradeColor(Grade grade);
// The limit band's fill: GOOD's hue, faint.
QColor ChartBandColor();

// An axis in the program's look: its title, and its tick labels as fixed
// numbers with `decimals` decimals.
void SetUpValueAxis(QCPAxis& axis, const QString& title, int decimals);
// Sets `axis` to [low, high] widened to round steps, about five ticks
// across, as a person would draw the scale by hand.
void SetNiceRange(QCPAxis& axis, double low, double high);

// A graph on the plot's axes, named `name`, drawn as a line with `pen`.
QCPGraph* AddLineGraph(QCustomPlot& plot, const char* name, const QPen& pen);
// A graph of round markers of `color` without a line: on the screen one
// small image stamped per point, in a PDF a circle per point.
QCPGraph* AddMarkerGraph(QCustomPlot& plot, const char* name, const QColor& color, int diameter);
// A shaded rectangle in the plot's coordinates, without an outline, for
// the band between two limits; its corners are set by the caller.
QCPItemRect* AddBand(QCustomPlot& plot, const char* name);

// What `plot` shows at its size, as the bytes of a PNG file or a PDF
// document of one page (vector graphics, the page the plot's size in
// points); none when the picture could not be made.
std::optional<QByteArray> RenderChartImage(QCustomPlot& plot, ImageFormat format);

// Writes what `plot` shows to `path`, whole or not at all (an old file
// stays until the new one is complete), with the file calls given (the
// system's by default).
enum class ImageWriteStatus { Written, CannotCreate, WriteFailed };
ImageWriteStatus WriteChartImage(QCustomPlot& plot, const QString& path, ImageFormat format);
ImageWriteStatus WriteChartImage(QCustomPlot& plot, const QString& path, ImageFormat format, FileCalls& calls);

// The save flow: the save dialog for the format, the question before an
// existing file is replaced, the write, and its failure message.
void SaveChartImage(QWidget* owner, Prompts& prompts, QCustomPlot& plot, ImageFormat format);

}  // namespace dz::ui
