// What every window of the program is given: the USB host its actions open
// connections on, the prompts it asks the user through, and the settings
// store its sizes are kept in (ui/window_memory.h; none: nothing is kept).
#pragma once

#include "link/usb_host.h"
#include "ui/prompts.h"

class QSettings;

namespace dz::ui {

struct WindowContext {
  UsbHost& usbHost;
  Prompts& prompts;
  QSettings* settings = nullptr;
};

}  // namespace dz::ui
