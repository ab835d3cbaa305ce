/*
 * Turns the place of a terminal's interface into text and back, and puts devices in order. Parsing
 * is one pass from left to right: ReadNumber and Expect advance a shared position, so their calls
 * must follow the order in which FormatUsbDevicePath writes the fields.
 */
#include "link/libusb/device_path.h"

#include <algorithm>

namespace dz {
namespace {

// Reads a decimal number of 1 to 3 digits that fits 8 bits.
std::optional<std::uint8_t> ReadNumber(std::string_view text, std::size_t& pos) {
  unsigned value = 0;
  std::size_t digits = 0;
  // Takes up to four digits so that a number too long is seen and refused: "1234" fails on its
  // digit count, "256" on its value.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// On a mismatch the position stays put, which lets the port loop use this to test for another dot.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string FormatUsbDevicePath(const UsbDevicePath& path) {
  std::string out = std::to_string(path.bus) + "-";
  for (std::size_t i = 0; i < path.ports.size(); ++i) {
    if (i) out += '.';
    out += std::to_string(path.ports[i]);
  }
  out += ':' + std::to_string(path.configuration) + '.' + std::to_string(path.interfaceNumber);
  out += '@' + std::to_string(path.address);
  return out;
}

std::optional<UsbDevicePath> ParseUsbDevicePath(std::string_view text) {
  UsbDevicePath path;
  std::size_t pos = 0;
  const auto bus = ReadNumber(text, pos);
  if (!bus || !Expect(text, pos, '-')) return std::nullopt;
  path.bus = *bus;
  // The body runs at least once, so a parsed path has at least one port.
  do {
    const auto port = ReadNumber(text, pos);
    if (!port) return std::nullopt;
    path.ports.push_back(*port);
  } while (Expect(text, pos, '.'));
  if (!Expect(text, pos, ':')) return std::nullopt;
  const auto configuration = ReadNumber(text, pos);
  if (!configuration || !Expect(text, pos, '.')) return std::nullopt;
  const auto interfaceNumber = ReadNumber(text, pos);
  if (!interfaceNumber || !Expect(text, pos, '@')) return std::nullopt;
  const auto address = ReadNumber(text, pos);
  if (!address || pos != text.size()) return std::nullopt;
  path.configuration = *configuration;
  path.interfaceNumber = *interfaceNumber;
  path.address = *address;
  return path;
}

// Ports {1} come before {1, 4}, and those before {2}. Address, configuration and interface play no
// part.
bool ComesBefore(const UsbDevicePath& a, const UsbDevicePath& b) {
  if (a.bus != b.bus) return a.bus < b.bus;
  return std::lexicographical_compare(a.ports.begin(), a.ports.end(), b.ports.begin(),
                                      b.ports.end());
}

}  // namespace dz
