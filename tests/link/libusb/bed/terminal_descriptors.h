// The USB descriptors of the virtual terminal as a real terminal would
// present them: device, configuration (one interface, a bulk IN and a bulk
// OUT pipe), BOS with the Microsoft OS 2.0 platform capability, the MS OS
// 2.0 descriptor set, string descriptors, and the MS OS 1.0 string 0xEE and
// extended properties.
//
// Every descriptor is kept as the raw bytes the device sends, so tests can
// corrupt any of them (truncate, overrun a length, break a signature) before
// the device is plugged in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/guid.h"

namespace dz::usbbed {

using Bytes = std::vector<std::uint8_t>;

// How the device announces its interface GUIDs.
enum class Announcement { MsOs20, MsOs10, None };

// Where the MS OS 2.0 set puts the registry property: straight after the
// set header, in a configuration subset, or in a function subset.
enum class Placement { Device, Configuration, Function };

struct TerminalDescriptorOptions {
  // Test ids: nothing on the host side looks at them.
  std::uint16_t vendorId = 0x1209;
  std::uint16_t productId = 0x0001;
  std::uint16_t bcdUsb = 0x0201;
  Announcement announcement = Announcement::MsOs20;
  Placement placement = Placement::Function;
  std::vector<std::string> guids{FormatGuid(kTerminalInterfaceClass)};
  bool multiString = true;  // DeviceInterfaceGUIDs; false: DeviceInterfaceGUID
  std::uint8_t interfaceNumber = 0;
  std::uint8_t msOs20VendorCode = 0x20;
  std::uint8_t msOs10VendorCode = 0x21;
};

struct SetupPacket;

struct DescriptorSet {
  Bytes device;
  Bytes configuration;          // with its interface and endpoint descriptors
  Bytes bos;                    // empty: GET_DESCRIPTOR(BOS) stalls
  Bytes msOs20Set;              // empty: the vendor request stalls
  Bytes extendedProperties;     // MS OS 1.0, wIndex 5; empty: stalls
  std::map<std::uint8_t, Bytes> strings;  // 0: language ids, 0xEE: MS OS 1.0
  std::uint8_t msOs20VendorCode = 0;
  std::uint8_t msOs10VendorCode = 0;
  // Control requests the device never answers, not even with a stall: they
  // stay pending until the host gives up on them. None when empty.
  std::function<bool(const SetupPacket&)> neverAnswers;
};

DescriptorSet BuildTerminalDescriptors(const TerminalDescriptorOptions& options = {});

// The bytes of the sysfs "descriptors" attribute: device, then configuration.
Bytes SysfsDescriptors(const DescriptorSet& set);

struct SetupPacket {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  std::uint16_t length = 0;
};

// Whether a request is a vendor request (as the Microsoft OS descriptors' are).
bool IsVendorRequest(const SetupPacket& setup);

// The device's answer to a control request on endpoint 0, at most `length`
// bytes (empty for a request without data stage); nothing: it stalls.
std::optional<Bytes> AnswerControlRequest(const DescriptorSet& set, const SetupPacket& setup);

// Little helpers for building descriptors, also used by the tests to make
// malformed ones.
void PutLe16(Bytes& out, std::uint16_t value);
void PutLe32(Bytes& out, std::uint32_t value);
Bytes Utf16(const std::string& ascii, bool terminated);
// A UUID as it travels on the bus.
Bytes GuidBytes(const Guid& guid);

}  // namespace dz::usbbed
