// A tab control as the templates mean it: a row of tab titles over a
// framed pane. The pages are not its children: the window that owns them
// places them over the pane and shows the one whose tab is current.
#pragma once

#include <QTabBar>
#include <QWidget>

namespace dz::ui {

class TabControl : public QWidget {
  Q_OBJECT
 public:
  explicit TabControl(QWidget* parent = nullptr);
  QTabBar* tabBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* bar_;
};

}  // namespace dz::ui
