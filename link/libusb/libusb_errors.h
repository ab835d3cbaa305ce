// The platform error codes of the libusb backend.
//
// A failed write reports a positive platform error code. On Linux the
// platform's own codes are errno values, and libusb's errors and transfer
// states are mapped onto the errno value that stands behind each:
//
//   libusb error / transfer state            errno (value on Linux)
//   LIBUSB_ERROR_IO, _OTHER, TRANSFER_ERROR  EIO (5)
//   LIBUSB_ERROR_INVALID_PARAM               EINVAL (22)
//   LIBUSB_ERROR_ACCESS                      EACCES (13)
//   LIBUSB_ERROR_NO_DEVICE, TRANSFER_NO_DEVICE  ENODEV (19)
//   LIBUSB_ERROR_NOT_FOUND                   ENOENT (2)
//   LIBUSB_ERROR_BUSY                        EBUSY (16)
//   LIBUSB_ERROR_TIMEOUT, TRANSFER_TIMED_OUT ETIMEDOUT (110)
//   LIBUSB_ERROR_OVERFLOW, TRANSFER_OVERFLOW EOVERFLOW (75)
//   LIBUSB_ERROR_PIPE, TRANSFER_STALL        EPIPE (32)
//   LIBUSB_ERROR_INTERRUPTED                 EINTR (4)
//   LIBUSB_ERROR_NO_MEM                      ENOMEM (12)
//   LIBUSB_ERROR_NOT_SUPPORTED               EOPNOTSUPP (95)
//   TRANSFER_CANCELLED                       ECANCELED (125)
//
// Anything else that is not success becomes EIO, so a failure never reads
// as 0.
//
// A read tells how it ended instead (ReadEndOfTransfer): a completed
// transfer is Data or Empty by its length; a time-out or a cancellation is
// TimedOut; a stall is Stalled; a device that is gone (libusb's NO_DEVICE,
// which usbfs gives for an unplugged device) is DeviceGone; the rest Failed.
#pragma once

#include <cstdint>

#include "link/usb_host.h"

namespace dz {

// `error` is a libusb_error value (negative); 0 gives 0.
std::uint32_t PlatformErrorOfLibusbError(int error);

// `status` is a libusb_transfer_status value; completed gives 0.
std::uint32_t PlatformErrorOfTransferStatus(int status);

// How a read ended: `submitError` is libusb_submit_transfer's result (a
// libusb_error, 0 when submitted); then `status` (a libusb_transfer_status)
// and `actualLength` of the ended transfer count.
PipeReadEnd ReadEndOfTransfer(int submitError, int status, int actualLength);

}  // namespace dz
