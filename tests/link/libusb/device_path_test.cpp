/*
 * Pins down the text form of a USB device path, bus-ports:configuration.interface@address, by
 * formatting and parsing it both ways, refusing near misses, and checking the order used to choose
 * between paths.
 */
#include "link/libusb/device_path.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(UsbDevicePath, ReadsWhatItWrites) {
  const UsbDevicePath nested{1, {4, 2}, 1, 0, 7};
  EXPECT_EQ(FormatUsbDevicePath(nested), "1-4.2:1.0@7");
  EXPECT_EQ(ParseUsbDevicePath("1-4.2:1.0@7"), nested);

  // With seven ports and three digits in each number the text is 43 characters long, well inside
  // the 260 checked below.
  const UsbDevicePath widest{255, {255, 255, 255, 255, 255, 255, 255}, 255, 255, 255};
  EXPECT_EQ(ParseUsbDevicePath(FormatUsbDevicePath(widest)), widest);
  EXPECT_LE(FormatUsbDevicePath(widest).size(), 260u);
}

TEST(UsbDevicePath, RefusesOtherTexts) {
  // 256 no longer fits a byte, and 0007 is refused for its extra digits although its value would
  // fit.
  for (const char* text : {"", "1", "1-", "1-4:1.0", "1-4:1@7", "1-4.:1.0@7", "1-4:1.0@",
                           "1-4:1.0@7 ", "256-4:1.0@7", "1-4:1.0@0007", "x-4:1.0@7",
                           "/dev/bus/usb/001/007", "1-4:1.0@7@8"}) {
    EXPECT_FALSE(ParseUsbDevicePath(text)) << text;
  }
}

TEST(UsbDevicePath, OrdersByBusThenPortPath) {
  const UsbDevicePath a{1, {9}, 1, 0, 20};
  const UsbDevicePath b{1, {10}, 1, 0, 3};
  const UsbDevicePath c{1, {10, 1}, 1, 0, 2};
  const UsbDevicePath d{2, {1}, 1, 0, 2};
  EXPECT_TRUE(ComesBefore(a, b));  // port 9 before port 10, whatever the addresses
  EXPECT_TRUE(ComesBefore(b, c));  // a hub's port comes after the hub's own place
  EXPECT_TRUE(ComesBefore(c, d));
  EXPECT_FALSE(ComesBefore(b, a));
  // Equal paths must not precede each other, as sorting needs a strict order.
  EXPECT_FALSE(ComesBefore(a, a));
}

}  // namespace
}  // namespace dz
