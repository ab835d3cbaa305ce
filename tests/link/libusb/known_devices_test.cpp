/*
 * Checks that an answer remembered for a USB device is found again just while the device keeps its
 * bus, port chain, configuration and address, and while the same GUID is asked about. The first
 * test stores one answer and looks it up from slightly altered paths. The second prunes the store
 * against a list of present devices and follows its size down to zero.
 */
#include "link/libusb/known_devices.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

constexpr Guid kOther{0x0F1E2D3C, 0x4B5A, 0x6978, {0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};

TEST(KnownDevices, AnswerIsKeptForTheSameDeviceOnly) {
  KnownDevices known;
  const UsbDevicePath terminal{1, {4, 2}, 1, 0, 7};
  known.Remember(terminal, {kTerminalInterfaceClass, 3});

  UsbDevicePath otherInterface = terminal;
  otherInterface.interfaceNumber = 5;  // not part of what a device is known by
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(known.Find(otherInterface, kTerminalInterfaceClass), nullptr);
  EXPECT_EQ(known.Find(otherInterface, kTerminalInterfaceClass)->interfaceNumber, 3);

  struct Case {
    const char* what;
    UsbDevicePath place;
  };
  const Case others[] = {
      {"plugged in again: a new address", {1, {4, 2}, 1, 0, 8}},
      {"another port", {1, {4, 3}, 1, 0, 7}},
      {"a port further down", {1, {4, 2, 1}, 1, 0, 7}},
      {"another bus", {2, {4, 2}, 1, 0, 7}},
      {"another configuration", {1, {4, 2}, 2, 0, 7}},
  };
  for (const Case& c : others) {
    EXPECT_EQ(known.Find(c.place, kTerminalInterfaceClass), nullptr) << c.what;
  }
  EXPECT_EQ(known.Find(terminal, kOther), nullptr) << "asked about another GUID";
}

TEST(KnownDevices, DevicesNoLongerListedAreForgotten) {
  KnownDevices known;
  const UsbDevicePath stays{1, {1}, 1, 0, 2};
  const UsbDevicePath goes{1, {2}, 1, 0, 3};
  // An answer without an interface number is still an answer: Find must return an entry for it,
  // not null.
  known.Remember(stays, {kTerminalInterfaceClass, std::nullopt});
  known.Remember(goes, {kTerminalInterfaceClass, 0});

  // The second path was never remembered. KeepOnly must not add it, so the size ends at 1.
  const UsbDevicePath present[] = {stays, {1, {3}, 1, 0, 4}};
  known.KeepOnly(present);
  EXPECT_NE(known.Find(stays, kTerminalInterfaceClass), nullptr);
  EXPECT_EQ(known.Find(goes, kTerminalInterfaceClass), nullptr);
  EXPECT_EQ(known.size(), 1u);

  known.KeepOnly({});
  EXPECT_EQ(known.size(), 0u);
}

}  // namespace
}  // namespace dz
