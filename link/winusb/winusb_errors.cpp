/*
 * Maps a finished WinUSB read's success flag, error code and byte count to one PipeReadEnd.
 */
#include "link/winusb/winusb_errors.h"

namespace dz {

PipeReadEnd ReadEndOfWinUsbRead(bool succeeded, DWORD error, DWORD transferred) {
  // After a pending read succeeds, `error` can still hold ERROR_IO_PENDING, so success is tested
  // first.
  if (succeeded) return transferred > 0 ? PipeReadEnd::Data : PipeReadEnd::Empty;
  switch (error) {
    case ERROR_OPERATION_ABORTED:
    case ERROR_SEM_TIMEOUT: return PipeReadEnd::TimedOut;
    case ERROR_GEN_FAILURE: return PipeReadEnd::Stalled;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_BAD_COMMAND:
    case ERROR_FILE_NOT_FOUND:
    case kErrorNoSuchDevice: return PipeReadEnd::DeviceGone;
    default: return PipeReadEnd::Failed;
  }
}

}  // namespace dz
