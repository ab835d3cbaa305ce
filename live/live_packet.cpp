/*
 * Copies a read into a fixed array and cuts its texts out as views, which are valid only while the
 * packet lives.
 */
#include "live/live_packet.h"

#include <algorithm>

namespace dz {

LivePacket::LivePacket(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min(bytes.size(), bytes_.size());
  std::copy_n(bytes.begin(), n, bytes_.begin());
  size_ = static_cast<std::uint8_t>(n);
}

std::string_view LivePacket::FieldAt(std::size_t offset) const {
  const auto* begin = bytes_.data() + offset;
  // Without a zero byte the field ends after its full five.
  const auto* end = std::find(begin, begin + kLiveFieldSize, std::uint8_t{0});
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace dz
