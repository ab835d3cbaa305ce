// How the libusb backend tells a read's end and a write's error code.
#include "link/libusb/libusb_errors.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <cerrno>

namespace dz {
namespace {

// The submit error is judged before the status and the byte count. LIBUSB_ERROR_IO with a
// completed status and 5 bytes gives Failed, although the last two alone would give Data. With a
// successful submit the status decides, and the count separates Data (10) from Empty (0) once the
// transfer has completed.
TEST(LibusbReadEnd, EachTransferOutcomeTellsHowTheReadEnded) {
  const struct {
    int submitError;
    int status;
    int actual;
    // A cancelled transfer is expected to end as TimedOut, the same as one that libusb timed out
    // itself.
    PipeReadEnd end;
  } cases[] = {
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_COMPLETED, 10, PipeReadEnd::Data},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_COMPLETED, 0, PipeReadEnd::Empty},  // a zero-length packet
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_TIMED_OUT, 0, PipeReadEnd::TimedOut},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_CANCELLED, 0, PipeReadEnd::TimedOut},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_STALL, 0, PipeReadEnd::Stalled},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_NO_DEVICE, 0, PipeReadEnd::DeviceGone},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_OVERFLOW, 0, PipeReadEnd::Failed},
      {LIBUSB_SUCCESS, LIBUSB_TRANSFER_ERROR, 0, PipeReadEnd::Failed},
      {LIBUSB_ERROR_NO_DEVICE, LIBUSB_TRANSFER_ERROR, 0, PipeReadEnd::DeviceGone},
      {LIBUSB_ERROR_PIPE, LIBUSB_TRANSFER_ERROR, 0, PipeReadEnd::Stalled},
      {LIBUSB_ERROR_IO, LIBUSB_TRANSFER_COMPLETED, 5, PipeReadEnd::Failed},  // never submitted
      {LIBUSB_ERROR_NO_MEM, LIBUSB_TRANSFER_ERROR, 0, PipeReadEnd::Failed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadEndOfTransfer(c.submitError, c.status, c.actual), c.end)
        << c.submitError << " " << c.status << " " << c.actual;
  }
}

// Two mappings lead to errno values: one from the code a libusb call returns, one from a finished
// transfer's status. A lost device must give ENODEV by either route, and a completed transfer
// gives 0.
TEST(LibusbWriteError, TheDeviceGoneAndAStallKeepTheirPlatformCodes) {
  EXPECT_EQ(PlatformErrorOfLibusbError(LIBUSB_ERROR_NO_DEVICE), static_cast<std::uint32_t>(ENODEV));
  EXPECT_EQ(PlatformErrorOfTransferStatus(LIBUSB_TRANSFER_NO_DEVICE), static_cast<std::uint32_t>(ENODEV));
  EXPECT_EQ(PlatformErrorOfTransferStatus(LIBUSB_TRANSFER_STALL), static_cast<std::uint32_t>(EPIPE));
  EXPECT_EQ(PlatformErrorOfTransferStatus(LIBUSB_TRANSFER_COMPLETED), 0u);
}

}  // namespace
}  // namespace dz
