// How a WinUSB read ended, from what its calls reported.
//
// A read is WinUsb_ReadPipe with an OVERLAPPED, then (unless it failed at
// once) WinUsb_GetOverlappedResult. Whichever of the two failed gives the
// error (GetLastError); a read that succeeded gives its byte count:
//
//   outcome                                              PipeReadEnd
//   success with bytes                                   Data
//   success with none (a zero-length packet)             Empty
//   ERROR_OPERATION_ABORTED (our abort at the time-out),
//   ERROR_SEM_TIMEOUT (the pipe's own transfer time-out) TimedOut
//   ERROR_GEN_FAILURE (WinUSB's code for a stalled pipe) Stalled
//   ERROR_DEVICE_NOT_CONNECTED, ERROR_BAD_COMMAND,
//   ERROR_FILE_NOT_FOUND, ERROR_NO_SUCH_DEVICE (433)
//   (what a read on an unplugged device fails with)      DeviceGone
//   anything else                                        Failed
//
// WinUSB reports a stall only as ERROR_GEN_FAILURE, which it also gives for
// other failures of the transfer on the bus; either way the pipe reset after
// the read is what makes the next read worth trying.
#pragma once

#include <windows.h>

#include "link/usb_host.h"

namespace dz {

// ERROR_NO_SUCH_DEVICE, which mingw-w64's headers do not name.
inline constexpr DWORD kErrorNoSuchDevice = 433;

// `succeeded`: the read, or its overlapped result, reported success, with
// `transferred` bytes; otherwise `error` is the failed call's error code.
PipeReadEnd ReadEndOfWinUsbRead(bool succeeded, DWORD error, DWORD transferred);

}  // namespace dz
