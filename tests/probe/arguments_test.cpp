/*
 * Checks which lists of words ParseDeviceNumber turns into a bus and an address, and which give an
 * empty optional.
 */
#include <gtest/gtest.h>

#include <vector>

#include "probe/terminal_probe.h"

namespace dz::probe {
namespace {

std::optional<DeviceNumber> Parse(std::vector<std::string_view> words) { return ParseDeviceNumber(words); }

TEST(ProbeArguments, BusAndAddressAsUdevGivesThem) {
  const auto device = Parse({"1", "7"});
  ASSERT_TRUE(device);
  EXPECT_EQ(device->bus, 1);
  EXPECT_EQ(device->address, 7);

  // The largest values taken; 256 and 128, one past each, are among the refused words below.
  const auto widest = Parse({"255", "127"});
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->bus, 255);
  EXPECT_EQ(widest->address, 127);

  const auto padded = Parse({"001", "007"});  // as /dev/bus/usb names them
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->address, 7);
}

TEST(ProbeArguments, AnythingElseIsRefused) {
  // A word has to be digits from end to end: no sign, blank, prefix, point or line end. Neither
  // number may be 0.
  const std::vector<std::vector<std::string_view>> refused = {
      {},         {"1"},        {"1", "7", "x"}, {"0", "7"},  {"1", "0"},   {"256", "7"},
      {"1", "128"}, {"1000", "7"}, {"-1", "7"},  {"+1", "7"}, {" 1", "7"},  {"1", "7 "},
      {"0x1", "7"}, {"", "7"},   {"1", "7\n"},  {"1.0", "7"},
  };
  for (const auto& words : refused) {
    std::string shown;
    for (std::string_view w : words) shown += "[" + std::string(w) + "]";
    EXPECT_FALSE(Parse(words)) << shown;
  }
}

}  // namespace
}  // namespace dz::probe
