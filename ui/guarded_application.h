// The program's application object: a QApplication whose event delivery is
// the boundary of every window action.
//
// Every handler a window has (a button's slot, a timer, a queued call from
// a worker) runs inside QApplication::notify. An exception that leaves such
// a handler would otherwise cross Qt's event loop, which Qt does not allow,
// and end the program. Here it ends only the action: the window that
// received the event shows "予期しないエラーが発生しました" and the program
// goes on.
#pragma once

#include <QApplication>

namespace dz::ui {

class Prompts;

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);

  // Where the message goes; none: standard error only. Not owned.
  void SetPrompts(Prompts* prompts) { prompts_ = prompts; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Prompts* prompts_ = nullptr;
};

}  // namespace dz::ui
