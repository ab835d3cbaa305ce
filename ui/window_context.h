// What every window of the program is given: the USB host its actions open
// connections on, the prompts it asks the user through, the settings store
// its sizes are kept in (ui/window_memory.h; none: nothing is kept), and
// where the record archive is.
#pragma once

#include "link/usb_host.h"
#include "ui/prompts.h"

class QSettings;
namespace dz {
class ArchiveLocationStore;
}

namespace dz::ui {

struct WindowContext {
  UsbHost& usbHost;
  Prompts& prompts;
  QSettings* settings = nullptr;
  // Where downloads are kept and the history window looks; none: nowhere.
  ArchiveLocationStore* archive = nullptr;
};

}  // namespace dz::ui
