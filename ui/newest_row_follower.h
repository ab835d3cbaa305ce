// Keeps a list's newest row in sight while the person reads at the bottom,
// as a terminal or a log viewer does: rows appended while the view is
// scrolled to its end scroll it on to the new end; once the person scrolls
// up, the view stays where they put it; back at the bottom, it follows
// again. A model that is reset (an emptied list) follows from its start.
//
// It acts once per insertion the model reports, so a model that batches
// its new rows (one insertion per display frame) costs one scroll a frame.
#pragma once

#include <QObject>

class QAbstractItemView;

namespace dz::ui {

class NewestRowFollower final : public QObject {
 public:
  // Follows the view's current model; belongs to the view.
  explicit NewestRowFollower(QAbstractItemView& view);

  // The next rows appended will be scrolled into sight.
  bool following() const { return following_; }

 private:
  void OnScrolled(int value);
  void OnRowsAppended();

  QAbstractItemView& view_;
  bool following_ = true;
};

}  // namespace dz::ui
