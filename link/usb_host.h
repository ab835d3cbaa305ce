// The platform layer under TerminalConnection.
//
// TerminalConnection is written once against this small interface. Each
// backend (the in-process virtual terminal, libusb, WinUSB) maps these calls
// onto its own platform. The shape follows what the connection needs: find
// the first device interface of a class, open its device file, initialise
// the USB interface on it, query speed, settings and pipes, write a pipe,
// read a pipe with a time-out, abort and reset a pipe. Errors are values.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "link/guid.h"

namespace dz {

// Pipe types as the USB endpoint descriptor numbers them.
enum class PipeType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

struct PipeInformation {
  PipeType type = PipeType::Control;
  std::uint8_t pipeId = 0;  // endpoint address; bit 7 set for IN
  std::uint16_t maximumPacketSize = 0;
  std::uint8_t interval = 0;
};

// The fields of a USB interface descriptor that the connection reads.
struct InterfaceDescriptor {
  std::uint8_t interfaceNumber = 0;
  std::uint8_t alternateSetting = 0;
  std::uint8_t numEndpoints = 0;
  std::uint8_t interfaceClass = 0;
};

// How one pipe read ended. Only a read that brought bytes delivers any;
// the others tell a caller that reads in a loop whether reading again at
// once makes sense (an empty transfer, a stall that the reset after the
// read clears) or whether the device is no longer there.
enum class PipeReadEnd : std::uint8_t {
  Data,        // a transfer with bytes
  Empty,       // a transfer that completed with no bytes (a zero-length packet)
  TimedOut,    // nothing within the time-out (or cancelled); nothing of it counts
  Stalled,     // the device stalled the pipe
  DeviceGone,  // the device was unplugged: every further read fails at once
  Failed,      // any other failure (a transfer too long for the read, a bus error, no such pipe)
};

// Outcome of one pipe read: how it ended and the bytes received (0 unless
// it ended with Data).
struct PipeReadResult {
  PipeReadEnd end = PipeReadEnd::TimedOut;
  std::uint32_t count = 0;
};

// An initialised USB interface on an open device file. Destroying it frees
// the interface (WinUsb_Free, or releasing a claimed libusb interface).
class UsbInterface {
 public:
  virtual ~UsbInterface() = default;

  virtual bool QueryDeviceSpeed(std::uint8_t& speed) = 0;
  virtual bool QueryInterfaceSettings(std::uint8_t alternateSetting, InterfaceDescriptor& out) = 0;
  virtual bool QueryPipe(std::uint8_t alternateSetting, std::uint8_t pipeIndex,
                         PipeInformation& out) = 0;

  // Writes the whole buffer and returns when the write is done: 0 on
  // success, otherwise the platform's positive error code.
  virtual std::uint32_t WritePipe(std::uint8_t pipeId, std::span<const std::uint8_t> data) = 0;

  // Reads one transfer of at most buffer.size() bytes. Blocks natively for
  // at most timeoutMs; a transfer still pending then is cancelled and
  // nothing of it counts. Never writes past buffer.
  virtual PipeReadResult ReadPipe(std::uint8_t pipeId, std::span<std::uint8_t> buffer,
                                  std::uint32_t timeoutMs) = 0;

  virtual void AbortPipe(std::uint8_t pipeId) = 0;
  virtual void ResetPipe(std::uint8_t pipeId) = 0;
};

// An open device file. Destroying it closes the file.
class UsbDeviceFile {
 public:
  virtual ~UsbDeviceFile() = default;
};

// How a watch for the terminal's arrival and removal (link/plug_watch.h)
// waits between two looks at the present devices: until the platform tells
// that a device came or went, until its interval has passed, or until it
// is woken to end. A backend without notifications looks every second.
class PlugSignal {
 public:
  virtual ~PlugSignal() = default;

  // Watch thread: blocks until the platform tells of a change, `most` has
  // passed, or Wake() is called (also a Wake() made before this Wait).
  virtual void Wait(std::chrono::milliseconds most) = 0;

  // Any thread: ends the current or the next Wait at once.
  virtual void Wake() = 0;

  // The longest a watch waits before it looks again without being told.
  virtual std::chrono::milliseconds Interval() const = 0;

  // Watch thread: whether the platform told of a removal since the last
  // call, so that a device that went and came back (at the same place)
  // before the watch looked is still told as gone and arrived.
  virtual bool TakeRemovalTold() { return false; }
};

class UsbHost {
 public:
  virtual ~UsbHost() = default;

  // What tells a watch that devices came or went. The default looks every
  // second (link/plug_watch.cpp); backends with notifications override it.
  // The signal may use the host until it is destroyed.
  virtual std::unique_ptr<PlugSignal> MakePlugSignal();

  // The path of the first present device interface of the class, in the
  // platform's order, or nothing.
  virtual std::optional<std::string> FirstInterfacePath(const Guid& interfaceClass) = 0;

  // Opens the device file for reading and writing; nullptr on failure.
  virtual std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string& path) = 0;

  // Initialises the USB interface on an open file; nullptr on failure.
  virtual std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile& file) = 0;
};

}  // namespace dz
