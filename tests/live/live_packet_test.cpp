/*
 * Builds LivePacket objects from raw bytes and checks how the two text fields are cut out and how
 * many bytes are kept.
 */
#include "live/live_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dz {
namespace {

// The view carries its own length, so zero bytes inside the data reach the packet instead of
// ending it.
LivePacket PacketOf(std::string_view bytes) {
  return LivePacket(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(LivePacket, TwoFiveByteFieldsEndingAtTheirFirstZero) {
  const std::string sixtyFour = "12.3456.78" + std::string(54, 'X');
  const struct {
    // Cases with a zero byte pass the length 10 explicitly, and their literals are split after \0
    // because digits following it would be read as part of an octal escape.
    std::string_view bytes;
    std::string_view tension;
    std::string_view frequency;
  } cases[] = {
      {"12.3456.78", "12.34", "56.78"},
      {"7.5", "7.5", ""},                                  // 3 bytes: as if zeros followed
      {"12.34", "12.34", ""},                              // 5 bytes: no frequency
      {"12.345", "12.34", "5"},
      {std::string_view("12\0" "4556.78", 10), "12", "56.78"},  // a zero at byte 2
      {std::string_view("\0" "234556.78", 10), "", "56.78"},
      {std::string_view("12.34\0" "6.78", 10), "12.34", ""},
      {"     -0.1 ", "     ", "-0.1 "},
      {sixtyFour, "12.34", "56.78"},                       // bytes 10-63 are not read
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const LivePacket packet = PacketOf(c.bytes);
    EXPECT_EQ(packet.TensionText(), c.tension);
    EXPECT_EQ(packet.FrequencyText(), c.frequency);
    // The size counts bytes after a field's zero too.
    EXPECT_EQ(packet.bytes().size(), c.bytes.size());
  }
}

TEST(LivePacket, KeepsNoMoreThan64Bytes) {
  const std::vector<std::uint8_t> flood(1000, '9');
  const LivePacket packet(flood);
  EXPECT_EQ(packet.bytes().size(), kLivePacketMaxSize);
  EXPECT_EQ(packet.TensionText(), "99999");
  EXPECT_EQ(packet.FrequencyText(), "99999");
}

}  // namespace
}  // namespace dz
