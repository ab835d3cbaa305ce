// Whether one USB device is the terminal: the question the udev rule asks
// when a device with a vendor-specific interface arrives, answered by the
// device's own Microsoft OS descriptors, read with the program's parser.
//
// The probe runs as root for every such device, so it is quick and leaves
// the device as it was: it only reads descriptors (no claim, no reset, no
// request that writes), each request has a short time-out, no request is
// sent once its asking time is up, and a watchdog ends the whole run at a
// hard cap whatever libusb is doing. A device that answers badly, late or
// never is simply not the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dz::probe {

inline constexpr int kExitTerminal = 0;
inline constexpr int kExitNotTerminal = 1;
inline constexpr int kExitUsage = 64;

// A device answers a descriptor request within a few milliseconds.
inline constexpr unsigned kRequestTimeoutMs = 250;
// No request is sent after this time from the start...
inline constexpr std::chrono::milliseconds kAskingTime{750};
// ...and the run ends here at the latest, answering "not the terminal".
inline constexpr std::chrono::milliseconds kWholeRunCap{1000};

// The device as udev names it: $attr{busnum} and $attr{devnum}.
struct DeviceNumber {
  std::uint8_t bus = 0;
  std::uint8_t address = 0;
};

// Reads the two arguments: decimal numbers, a bus from 1 to 255 and an
// address from 1 to 127. Nothing for anything else.
std::optional<DeviceNumber> ParseDeviceNumber(std::span<const std::string_view> arguments);

enum class ProbeAnswer { Terminal, NotTerminal };

// Finds the device on the bus and asks it, giving it until `deadline`.
// A device that is not there, cannot be opened or does not answer in time
// is not the terminal.
ProbeAnswer ProbeDevice(DeviceNumber device, unsigned requestTimeoutMs,
                        std::chrono::steady_clock::time_point deadline);

}  // namespace dz::probe
