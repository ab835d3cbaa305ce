/*
 * Matches a bus and address pair against libusb's device list and puts the question to that one
 * device through AskDevice. ProbeDevice takes its numbers unchecked, so ParseDeviceNumber has to
 * succeed first. Failures of libusb_init, a missing device and an announcement without an
 * interface number all end in the same NotTerminal.
 */
#include "probe/terminal_probe.h"

#include <libusb.h>

#include "link/guid.h"
#include "link/libusb/announced_interface.h"

namespace dz::probe {
namespace {

// Three decimal digits at most, no sign, no spaces, within [low, high].
std::optional<std::uint8_t> ReadNumber(std::string_view text, unsigned low, unsigned high) {
  // Checked before the loop, so value stays at 999 or less; "007" reads as 7 and "0255" is
  // refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<DeviceNumber> ParseDeviceNumber(std::span<const std::string_view> arguments) {
  if (arguments.size() != 2) return std::nullopt;
  const auto bus = ReadNumber(arguments[0], 1, 255);
  const auto address = ReadNumber(arguments[1], 1, 127);
  if (!bus || !address) return std::nullopt;
  return DeviceNumber{*bus, *address};
}

ProbeAnswer ProbeDevice(DeviceNumber device, unsigned requestTimeoutMs,
                        std::chrono::steady_clock::time_point deadline) {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != LIBUSB_SUCCESS) return ProbeAnswer::NotTerminal;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);

  std::optional<DeviceAnnouncement> answer;
  // A failed listing gives a negative count, which skips the loop and leaves answer empty.
  for (ssize_t i = 0; i < count; ++i) {
    if (libusb_get_bus_number(list[i]) != device.bus ||
        libusb_get_device_address(list[i]) != device.address) {
      continue;
    }
    answer = AskDevice(list[i], kTerminalInterfaceClass,
                       {.requestTimeoutMs = requestTimeoutMs, .deadline = deadline});
    break;
  }
  // The 1 also drops the list's reference on each device, which has to happen before libusb_exit.
  if (list) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return answer && answer->interfaceNumber ? ProbeAnswer::Terminal : ProbeAnswer::NotTerminal;
}

}  // namespace dz::probe
