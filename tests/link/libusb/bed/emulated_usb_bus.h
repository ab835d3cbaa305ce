// An emulated USB bus on which virtual terminals are plugged in as real USB
// devices, for the libusb backend to find, open and talk to.
//
// It is built on umockdev: a test bed supplies the sysfs entries and device
// nodes, and a custom ioctl handler answers what libusb asks of each node
// through the kernel's usbfs interface (capabilities, claiming, control
// transfers, URBs submitted, reaped and discarded). Behind each node the
// same VirtualTerminal device model answers the frames the program writes,
// live, so replies can come late, never, or be pushed while a read waits.
//
// The process must run under umockdev-wrapper, and the bus must be created
// before the libusb context. umockdev runs the ioctl handler on a thread of
// its own; all state here is guarded for that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bed/terminal_descriptors.h"
#include "sim/virtual_terminal.h"

namespace dz::usbbed {

struct PlugOptions {
  std::uint8_t bus = 1;
  std::uint8_t port = 1;  // on the root hub; the device is "<bus>-<port>"
  DescriptorSet descriptors = BuildTerminalDescriptors();
  bool busy = false;      // another driver holds the interface: claiming fails
};

// What a device was asked, for tests that look at the bus side.
struct DeviceCounters {
  int opens = 0;            // clients that opened the node
  int claims = 0;
  int controlRequests = 0;
  int controlRequestsToDevice = 0;  // of those, host to device (the others read)
  int clearHalts = 0;
  int bulkWrites = 0;
  int bulkReads = 0;        // IN URBs submitted
  int discards = 0;
};

class EmulatedUsbBus {
 public:
  // True when the process runs under umockdev-wrapper.
  static bool InMockEnvironment();

  EmulatedUsbBus();
  ~EmulatedUsbBus();
  EmulatedUsbBus(const EmulatedUsbBus&) = delete;
  EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

  // Plugs a terminal in and returns its device number on the bus.
  int Plug(std::shared_ptr<VirtualTerminal> terminal, PlugOptions options = {});

  // The device goes, as usbfs shows it: the URBs in flight come back with
  // -ESHUTDOWN, every other request fails with ENODEV, a remove uevent goes
  // out, and its sysfs entry and node disappear.
  void Unplug(int device);

  // A transfer that the terminal sends on its own.
  void QueueTransfer(int device, Bytes transfer);

  DeviceCounters Counters(int device) const;

  // "<bus>-<port>", the device's name in sysfs.
  std::string SysfsName(int device) const;

  // The device's address on its bus (its devnum).
  unsigned Address(int device) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dz::usbbed
