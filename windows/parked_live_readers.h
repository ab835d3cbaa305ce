// The program's park of live readers whose run was given up while they were
// still reading (see LiveReaderPark). It is joined when the application
// object goes: the program makes its UsbHost before the application object,
// so no reader outlives the host. Code that owns a host for a shorter time
// (a test) joins it itself before the host goes.
#pragma once

#include "live/live_run.h"

namespace dz {

// Window thread, with the application object alive.
LiveReaderPark& ParkedLiveReaders();

}  // namespace dz
