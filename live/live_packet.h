// What one read of a live run delivers: 1 to 64 bytes, of which only the
// first ten are read, as two texts of at most five characters: the tension
// (bytes 0-4) and the frequency (bytes 5-9). Each ends at its first zero
// byte. A shorter packet reads as if zero bytes followed it. Nothing here
// is trusted: no byte past the packet is ever read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dz {

inline constexpr std::size_t kLivePacketMaxSize = 64;
inline constexpr std::size_t kLiveFieldSize = 5;

class LivePacket {
 public:
  LivePacket() = default;
  // Keeps the first kLivePacketMaxSize bytes at most.
  explicit LivePacket(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const { return std::span(bytes_).first(size_); }
  std::string_view TensionText() const { return FieldAt(0); }
  std::string_view FrequencyText() const { return FieldAt(kLiveFieldSize); }

 private:
  std::string_view FieldAt(std::size_t offset) const;

  std::array<std::uint8_t, kLivePacketMaxSize> bytes_{};  // zeros past size_
  std::uint8_t size_ = 0;
};

}  // namespace dz
