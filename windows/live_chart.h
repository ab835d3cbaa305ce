// The live chart: the live monitor's run as a picture, beside its list.
//
// The trend shows the newest packets' graded quantity (tension or
// frequency, as "Force" and "Frequency" choose) against the packet number,
// the two limits as lines with the band between them shaded, each point in
// its grade's colour; below it an overview of the whole run, and the
// running figures. It reads the monitor's LiveTrend, whose memory is fixed,
// and draws at display rate while shown, never more than a few points per
// pixel column (min/max decimation), and never taking more than about a
// sixteenth of the window thread from the packets: a frame that took long
// to draw makes the next one wait longer.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "live/live_grading.h"
#include "stats/live_trend.h"
#include "ui/chart_panel.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QCPAxis;
class QCPAxisTickerFixed;
class QCPGraph;
class QCPItemRect;
class QLabel;

namespace dz {

class LiveChart final : public QDialog {
  Q_OBJECT
 public:
  // The fastest the chart follows a run, and the slowest.
  static constexpr int kFrameMs = 16;
  static constexpr int kSlowestFrameMs = 500;
  // A frame's drawing may take this share of the time until the next one.
  // Not all that a frame costs can be timed (the events that carry it, the
  // caches it disturbs): with a sixteenth timed the chart takes under a
  // tenth of the window thread, and a flood keeps nine tenths of its rate.
  static constexpr int kPaceDivisor = 16;

  // `basis` tells which quantity the monitor grades now. The window keeps
  // its size and place in the context's settings.
  LiveChart(const ui::WindowContext& context, const LiveTrend& trend, std::function<GradingBasis()> basis,
                QWidget* parent = nullptr);

  const ui::DialogForm& form() const { return form_; }
  ui::ChartPanel* trendPanel() const { return trendPanel_; }
  ui::ChartPanel* overviewPanel() const { return overviewPanel_; }
  // Draws the run as it stands now; the timer calls it while the window is shown.
  void Refresh();
  // The time until the next frame, as the last ones paced it.
  int frameIntervalMs() const { return frameTimer_.interval(); }
  // Frames that showed something new.
  std::uint64_t framesDrawn() const { return framesDrawn_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The graphs of one chart, named for the tests: "values", "good",
  // "high", "low", "none", "upper-limit", "lower-limit", and the item
  // "band". Made once; each frame gives them new data.
  struct Plot {
    ui::ChartPanel* panel = nullptr;
    QCPGraph* values = nullptr;
    std::array<QCPGraph*, kGradeCount> points{};
    QCPGraph* upper = nullptr;
    QCPGraph* lower = nullptr;
    QCPItemRect* band = nullptr;
    QCPAxis* x = nullptr;
    QCPAxis* y = nullptr;
    QCPAxisTickerFixed* xTicks = nullptr;  // the axis holds it
  };
  Plot MakePlot(ui::ChartPanel& panel, int markerSize);
  void Draw(Plot& plot, const std::vector<PlotPoint>& points, double xMin, double xMax, double xTick);
  void ShowFigures(GradingBasis basis);
  void OnFrame();

  ui::DialogForm form_;
  const LiveTrend& trend_;
  std::function<GradingBasis()> basis_;
  ui::ChartPanel* trendPanel_ = nullptr;
  ui::ChartPanel* overviewPanel_ = nullptr;
  Plot trendPlot_;
  Plot overviewPlot_;
  QTimer frameTimer_;

  // What the last frame showed: a frame that would show the same is skipped.
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  GradingBasis shownBasis_ = GradingBasis::Tension;
  int shownWidth_ = -1;
  std::uint64_t framesDrawn_ = 0;
  // How long the window's last paint took: the figures, and both charts'
  // buffers copied to the screen.
  std::chrono::nanoseconds lastWindowPaint_{0};
};

}  // namespace dz
