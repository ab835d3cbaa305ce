// One press of a page's sending button, once its checks have passed: a
// connection of its own, opened, one command, closed; C1 when it cannot be
// opened, C2 when the command fails, each in a box over the page.
//
// The terminal takes up to 5 s to answer (the erase). Meanwhile the window
// must not take input, yet it should not freeze either: a short-lived
// worker thread owns the connection and runs the exchange, while the window
// thread waits in a loop that paints and runs timers but leaves user input
// for later, with the busy cursor up. A close request that comes meanwhile
// is held and carried out after the command has ended.
#pragma once

#include <functional>

#include "link/terminal_connection.h"
#include "ui/window_context.h"

class QWidget;

namespace dz {

// The command of the button, sent on the open connection.
using PageCommand = std::function<ResultCode(TerminalConnection&)>;

// Returns once the connection is closed and any box has been answered.
void RunPageCommand(QWidget& page, const ui::WindowContext& context, const PageCommand& command);

}  // namespace dz
