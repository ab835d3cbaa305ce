/*
 * Catches whatever an event handler throws, writes it to standard error and then, if prompts are
 * set, shows a message box. The written line comes first, so a report exists even if the box
 * fails.
 */
#include "ui/guarded_application.h"

#include <QWidget>
#include <cstdio>
#include <exception>
#include <string>

#include "text/escaped_error.h"
#include "ui/prompts.h"

namespace dz::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::string what = DescribeEscapedException(std::current_exception());
    std::fprintf(stderr, "dazozeda: unexpected error: %s\n", what.c_str());
    if (prompts_) {
      // A receiver that is no widget has no window, so the active one, possibly null, owns the
      // box.
      auto* widget = qobject_cast<QWidget*>(receiver);
      QWidget* owner = widget ? widget->window() : QApplication::activeWindow();
      try {
        prompts_->ShowMessage(owner, MessageBoxRequest::From(messages::kUnexpectedError));
      } catch (...) {
        // The box itself failed (memory): the line above stays the report.
      }
    }
    return false;
  }
}

}  // namespace dz::ui
