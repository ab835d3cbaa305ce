// What every window of the program is given: the USB host its actions open
// connections on, and the prompts it asks the user through.
#pragma once

#include "link/usb_host.h"
#include "ui/prompts.h"

namespace dz::ui {

struct WindowContext {
  UsbHost& usbHost;
  Prompts& prompts;
};

}  // namespace dz::ui
