// What every window of the program is given: the USB host its actions open
// connections on, the prompts it asks the user through, and where the
// record archive is.
#pragma once

#include "link/usb_host.h"
#include "ui/prompts.h"

namespace dz {
class ArchiveLocationStore;
}

namespace dz::ui {

struct WindowContext {
  UsbHost& usbHost;
  Prompts& prompts;
  // Where downloads are kept and the history window looks; none: nowhere.
  ArchiveLocationStore* archive = nullptr;
};

}  // namespace dz::ui
