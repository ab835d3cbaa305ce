// A WindowHandoff whose jobs run in the Qt event loop of the window thread.
//
// The worker's Send wakes the window thread with a queued call that runs
// Deliver there. The queued call holds the hand-off only weakly and goes
// through the application object, so a wake that arrives after the window
// closed its hand-off finds nothing to do and touches no window.
#pragma once

#include <memory>

#include "sync/window_handoff.h"

namespace dz::ui {

// Call on the window thread, with the application object alive.
std::shared_ptr<WindowHandoff> MakeWindowHandoff();

}  // namespace dz::ui
