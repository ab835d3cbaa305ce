// Keeps a resizable window's controls where its template puts them, each
// taking a given share of the room the window gains: a chart that takes
// all of it, two charts side by side that take half each, a button that
// moves with the bottom right corner. The window never gets smaller than
// its template.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace dz {

// Shares of the window's growth (0 to 1): how far the control moves right
// and down, and how much wider and taller it gets.
struct Stretch {
  double x = 0, y = 0, width = 0, height = 0;
};

class StretchLayout final : public QObject {
 public:
  // `client` holds the controls at their template places and sizes now.
  explicit StretchLayout(QWidget& client);

  void Add(QWidget* control, Stretch stretch);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();

  struct Entry {
    QWidget* control;
    QRect base;
    Stretch stretch;
  };
  QWidget& client_;
  QSize base_;
  std::vector<Entry> entries_;
};

}  // namespace dz
