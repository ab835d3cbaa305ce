// The libusb backend end to end: TerminalConnection over libusb over
// umockdev's emulated usbfs, with the virtual terminal behind the node.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bed/emulated_usb_bus.h"
#include "link/libusb/libusb_host.h"
#include "link/platform_host.h"
#include "link/terminal_connection.h"
#include "sim/demo_data.h"

namespace dz::usbbed {
namespace {

class EmulatedBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EmulatedUsbBus::InMockEnvironment()) << "run this test under umockdev-wrapper";
    terminal->SetRecords(MakeDemoRecords(3, {2026, 1, 2, 3, 4, 5, 6, 0}, DemoJudgeSettings(), 1, 7));
  }

  // libusb lists the devices when its context starts: plug them in first.
  UsbHost& Host() {
    if (!host) host = MakePlatformUsbHost();
    return *host;
  }

  EmulatedUsbBus bus;
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
  std::unique_ptr<UsbHost> host;
};

TEST_F(EmulatedBusTest, Smoke) {
  bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(first, 3);
}

}  // namespace
}  // namespace dz::usbbed
