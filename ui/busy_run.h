// A job that may take a while (an archive on a server that does not
// answer), run on a short-lived thread while the window thread waits: the
// window stays painted with the busy cursor up, takes no user input, and
// holds a close request until the job is done.
#pragma once

#include <functional>

class QWidget;

namespace dz::ui {

// Returns when `job` has returned. The job must not touch any widget.
void RunBusy(QWidget& window, const std::function<void()>& job);

}  // namespace dz::ui
