#include "link/libusb/device_path.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(UsbDevicePath, Placeholder) {}

}  // namespace
}  // namespace dz
