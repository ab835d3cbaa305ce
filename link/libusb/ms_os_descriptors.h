// The Microsoft OS descriptors by which a device announces its
// device-interface GUIDs, read from raw bytes.
//
// A host that is not Windows learns a device's interface GUID only from the
// device itself: from the Microsoft OS 2.0 descriptor set that a platform
// capability in the BOS descriptor points to, or from the older Microsoft OS
// 1.0 string descriptor 0xEE and its extended properties. Everything here is
// untrusted input: every length is checked against the bytes actually
// received, and a structure that does not add up is rejected whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/guid.h"

namespace dz::msos {

// Descriptor types and request indexes that USB and Microsoft OS descriptors define.
inline constexpr std::uint8_t kBosDescriptorType = 0x0F;
inline constexpr std::uint8_t kStringDescriptorType = 0x03;
inline constexpr std::uint8_t kMsOs10StringIndex = 0xEE;
inline constexpr std::uint16_t kMsOs20DescriptorIndex = 7;
inline constexpr std::uint16_t kMsOs10ExtendedPropertiesIndex = 5;
inline constexpr std::size_t kBosHeaderLength = 5;
inline constexpr std::size_t kExtendedPropertiesHeaderLength = 10;

// The platform capability UUID of Microsoft OS 2.0 descriptors,
// {D8DD60DF-4589-4CC7-9CD2-659D9E648A9F}.
inline constexpr Guid kMsOs20PlatformCapability{
    0xD8DD60DF, 0x4589, 0x4CC7, {0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F}};

// Registry property data types.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegMultiSz = 7;

// What the MS OS 2.0 platform capability tells: the vendor request that
// fetches the descriptor set, and the set's length.
struct MsOs20Platform {
  std::uint8_t vendorCode = 0;
  std::uint16_t setLength = 0;
};

// The GUIDs that one part of a descriptor set gives. A function subset
// gives them to the function that starts at `firstInterface`; the set
// header and a configuration subset give them to the whole device.
struct AnnouncedGuids {
  std::optional<std::uint8_t> firstInterface;
  std::vector<Guid> guids;

  friend bool operator==(const AnnouncedGuids&, const AnnouncedGuids&) = default;
};

// wTotalLength of a BOS descriptor from its first bytes, or nothing when
// they are no BOS header.
std::optional<std::uint16_t> BosTotalLength(std::span<const std::uint8_t> header);

// The MS OS 2.0 platform capability of a BOS descriptor as received. Of
// several descriptor set entries the one for the newest Windows version is
// taken. Nothing when the BOS is malformed or has no such capability.
std::optional<MsOs20Platform> FindMsOs20Platform(std::span<const std::uint8_t> bos);

// The interface GUIDs an MS OS 2.0 descriptor set announces for the
// configuration with index `configurationIndex`: the registry properties
// DeviceInterfaceGUIDs (multi-string) and DeviceInterfaceGUID (string).
// Empty when the set is malformed anywhere.
std::vector<AnnouncedGuids> ParseMsOs20Set(std::span<const std::uint8_t> set,
                                           std::uint8_t configurationIndex);

// The vendor code of an MS OS 1.0 string descriptor ("MSFT100"), or nothing.
std::optional<std::uint8_t> ParseMsOs10String(std::span<const std::uint8_t> descriptor);

// dwLength of an MS OS 1.0 extended properties descriptor from its header.
std::optional<std::uint32_t> ExtendedPropertiesLength(std::span<const std::uint8_t> header);

// The interface GUIDs of an MS OS 1.0 extended properties descriptor.
// Empty when it is malformed anywhere.
std::vector<Guid> ParseExtendedProperties(std::span<const std::uint8_t> descriptor);

// The GUIDs of one registry property: DeviceInterfaceGUIDs as a
// multi-string or DeviceInterfaceGUID as a string (names compared without
// regard to case, as the registry does); nothing for any other property.
// `name` and `data` are UTF-16LE; texts that are no GUID are passed over.
std::vector<Guid> InterfaceGuidsOfProperty(std::uint32_t dataType,
                                           std::span<const std::uint8_t> name,
                                           std::span<const std::uint8_t> data);

}  // namespace dz::msos
