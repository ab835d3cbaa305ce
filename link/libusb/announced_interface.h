// Which interface of an open USB device announces a device-interface GUID.
//
// The device is asked for its Microsoft OS descriptors over control
// transfers: the BOS descriptor (only from devices of USB 2.01 or later) and
// the MS OS 2.0 descriptor set it points to; failing that, the MS OS 1.0
// string descriptor 0xEE and each interface's extended properties. A device
// that leaves one request unanswered (500 ms) is asked nothing more.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <optional>

#include "link/guid.h"

namespace dz {

// The number of the interface to which the device gives `guid`, in the
// active configuration `config` (whose index is `configIndex`); nothing
// when the device does not announce it.
std::optional<std::uint8_t> FindAnnouncedInterface(libusb_device_handle* handle,
                                                   const libusb_device_descriptor& device,
                                                   const libusb_config_descriptor& config,
                                                   std::uint8_t configIndex, const Guid& guid);

}  // namespace dz
