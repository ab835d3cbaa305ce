// A device-interface class GUID and the terminal's own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend bool operator==(const Guid&, const Guid&) = default;
};

// Upper-case registry form with braces: {D814A85C-8CE7-4EA9-8D08-78E34F87DF4E}.
std::string FormatGuid(const Guid& guid);

// Reads the registry form, with or without braces, in either case.
std::optional<Guid> ParseGuid(std::string_view text);

// The device-interface class by which the terminal is recognised, and the
// only thing that is looked at to recognise it.
inline constexpr Guid kTerminalInterfaceClass{
    0xD814A85C, 0x8CE7, 0x4EA9, {0x8D, 0x08, 0x78, 0xE3, 0x4F, 0x87, 0xDF, 0x4E}};

}  // namespace dz
