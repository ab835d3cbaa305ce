// Which interface of a USB device announces a device-interface GUID.
//
// The device is asked for its Microsoft OS descriptors over control
// transfers: the BOS descriptor (only from devices of USB 2.01 or later) and
// the MS OS 2.0 descriptor set it points to; failing that, the MS OS 1.0
// string descriptor 0xEE and each interface's extended properties. Only
// requests that read (device to host) are sent: asking changes nothing on
// the device, whatever it answers.
#pragma once

#include <libusb.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "link/guid.h"

namespace dz {

// How long a device is given to answer. Each control request waits at
// most `requestTimeoutMs`; from `deadline` on no request is sent, and one
// still waiting then waits no longer.
struct AnswerLimits {
  unsigned requestTimeoutMs = 500;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The number of the interface to which the open device gives `guid`, in
// the active configuration `config` (whose index is `configIndex`);
// nothing when the device does not announce it or does not answer in time.
std::optional<std::uint8_t> FindAnnouncedInterface(libusb_device_handle* handle,
                                                   const libusb_device_descriptor& device,
                                                   const libusb_config_descriptor& config,
                                                   std::uint8_t configIndex, const Guid& guid,
                                                   const AnswerLimits& limits = {});

// What a device told about itself in one configuration.
struct DeviceAnnouncement {
  std::uint8_t configuration = 0;               // the bConfigurationValue asked about
  std::optional<std::uint8_t> interfaceNumber;  // the interface given the GUID, if any
};

// Asks one device in its active configuration: opens it, asks, closes it.
// A hub is no terminal and is not asked. Nothing when the device could not
// be asked at all (it has no active configuration, or it is not ours to
// open); the answer otherwise, "no interface" included, is what the device
// gives for as long as it stays plugged in.
std::optional<DeviceAnnouncement> AskDevice(libusb_device* device, const Guid& guid,
                                            const AnswerLimits& limits = {});

}  // namespace dz
