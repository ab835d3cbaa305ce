/*
 * Draws a row of tabs with a pane frame beneath it; resizing lays the row across the top, and
 * painting works the frame out from the same size hint, so the two stay aligned.
 */
#include "ui/tab_control.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace dz::ui {

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  // The frame is drawn with the selected tab's rectangle, so a new selection needs a repaint.
  connect(bar_, &QTabBar::currentChanged, this, [this] { update(); });
}

void TabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

void TabControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  const int barHeight = bar_->sizeHint().height();
  // The frame overlaps the row by one pixel: with a 24-pixel row and a height of 200 it starts at
  // y 23 and is 177 high.
  frame.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
  frame.tabBarSize = bar_->sizeHint();
  frame.shape = bar_->shape();
  frame.tabBarRect = QRect(QPoint(0, 0), bar_->sizeHint());
  frame.selectedTabRect = bar_->tabRect(bar_->currentIndex());
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace dz::ui
