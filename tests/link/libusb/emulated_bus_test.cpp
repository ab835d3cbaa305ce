// The libusb backend end to end: TerminalConnection over the platform host
// (libusb) over umockdev's emulated usbfs, with the virtual terminal
// answering behind each device node. libusb busy-polls the emulated node,
// so the waits here are kept short.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "bed/emulated_usb_bus.h"
#include "link/libusb/ms_os_descriptors.h"
#include "link/plug_watch.h"
#include "live/live_run.h"
#include "link/platform_host.h"
#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "support/bytes.h"

namespace dz::usbbed {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::ToHex;

const std::string kOtherGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

class EmulatedBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EmulatedUsbBus::InMockEnvironment()) << "run this test under umockdev-wrapper";
    terminal->SetRecords(MakeDemoRecords(600, {2026, 1, 2, 3, 4, 5, 6, 0}, DemoJudgeSettings(), 1, 7));
    terminal->SetEraseMs(20);
  }

  // libusb lists the devices when its context starts: plug them in first.
  UsbHost& Host() {
    if (!host) host = MakePlatformUsbHost();
    return *host;
  }

  std::string LastFrame(const VirtualTerminal& t) const {
    const auto log = t.FrameLog();
    return log.empty() ? std::string() : ToHex(log.back());
  }

  EmulatedUsbBus bus;
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
  std::unique_ptr<UsbHost> host;
};

TEST_F(EmulatedBusTest, TerminalIsFoundOpenedAndAnswersAllSixCommands) {
  const int device = bus.Plug(terminal);
  TerminalConnection connection(Host());
  std::array<char, TerminalConnection::kMaxPathLength + 1> path{};
  ASSERT_TRUE(connection.FindDevicePath(path));
  EXPECT_STREQ(path.data(), "1-1:1.0@2");
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.bulkInPipe(), 0x81);
  EXPECT_EQ(connection.bulkOutPipe(), 0x02);

  SystemTime t{2024, 3, 5, 15, 10, 30, 45, 0};
  EXPECT_EQ(connection.SetClock(t), kResultOk);
  EXPECT_EQ(LastFrame(*terminal), "41 08 24 03 15 10 30 45 1E");
  EXPECT_EQ(terminal->ClockSetting().minute, 30);

  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(first, 600);

  StoredRecord record{};
  EXPECT_EQ(connection.ReadRecord(256, record), kResultOk);
  EXPECT_EQ(LastFrame(*terminal), "44 04 00 01 41");
  EXPECT_EQ(record, terminal->Records()[256]);

  const LimitField lower{'1', '2', '.', '5', 0};
  const LimitField upper{'1', '3', '0', 0, 0};
  EXPECT_EQ(connection.SendJudgeSettings(lower, upper, JudgeMode::Tension, 5), kResultOk);
  EXPECT_EQ(LastFrame(*terminal), "47 0E 05 01 31 32 2E 35 00 31 33 30 00 00 67");

  EXPECT_EQ(connection.SetTerminalNumber(7), kResultOk);
  EXPECT_EQ(terminal->TerminalNumber(), 7);

  EXPECT_EQ(connection.EraseRecords(), kResultOk);
  EXPECT_TRUE(terminal->Records().empty());

  // Open resets the IN pipe after its drain read and once more at its end,
  // and every read resets it: each a CLEAR_FEATURE(ENDPOINT_HALT) on the bus.
  const DeviceCounters counters = bus.Counters(device);
  EXPECT_EQ(counters.claims, 1);
  EXPECT_EQ(counters.bulkWrites, 6);
  EXPECT_EQ(counters.clearHalts, 2 + 6);
}

TEST_F(EmulatedBusTest, EveryWayOfAnnouncingTheGuidIsRecognised) {
  const std::string terminalGuid = FormatGuid(kTerminalInterfaceClass);
  struct Case {
    const char* what;
    TerminalDescriptorOptions options;
    const char* path;
  };
  const Case cases[] = {
      {"MS OS 2.0, function subset", {.placement = Placement::Function}, "1-1:1.0@2"},
      {"MS OS 2.0, function subset of interface 3",
       {.placement = Placement::Function, .interfaceNumber = 3}, "1-2:1.3@3"},
      {"MS OS 2.0, configuration subset", {.placement = Placement::Configuration}, "1-3:1.0@4"},
      {"MS OS 2.0, whole device", {.placement = Placement::Device}, "1-4:1.0@5"},
      {"MS OS 2.0, one of several GUIDs", {.guids = {kOtherGuid, terminalGuid}}, "1-5:1.0@6"},
      {"MS OS 2.0, DeviceInterfaceGUID", {.multiString = false}, "1-6:1.0@7"},
      {"MS OS 1.0", {.announcement = Announcement::MsOs10}, "1-7:1.0@8"},
      {"MS OS 1.0, DeviceInterfaceGUID",
       {.announcement = Announcement::MsOs10, .multiString = false}, "1-8:1.0@9"},
  };
  // All on one bus at once; each is found once those before it are
  // unplugged (a device still listed stays the one the host knows).
  std::vector<std::shared_ptr<VirtualTerminal>> terminals;
  std::vector<int> devices;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    terminals.push_back(std::make_shared<VirtualTerminal>());
    devices.push_back(bus.Plug(terminals.back(), {.port = static_cast<std::uint8_t>(i + 1),
                                                  .descriptors = BuildTerminalDescriptors(cases[i].options)}));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    TerminalConnection connection(Host());
    std::array<char, TerminalConnection::kMaxPathLength + 1> path{};
    ASSERT_TRUE(connection.FindDevicePath(path));
    EXPECT_STREQ(path.data(), cases[i].path);
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(connection.SetTerminalNumber(9), kResultOk);
    EXPECT_EQ(terminals[i]->TerminalNumber(), 9);
    connection.Close();
    bus.Unplug(devices[i]);
  }
}

TEST_F(EmulatedBusTest, DevicesThatDoNotAnnounceTheGuidAreIgnored) {
  struct Case {
    const char* what;
    TerminalDescriptorOptions options;
    std::function<void(DescriptorSet&)> change = [](DescriptorSet&) {};
  };
  const Case cases[] = {
      {"no Microsoft OS descriptors", {.announcement = Announcement::None}},
      {"another GUID, MS OS 2.0", {.guids = {kOtherGuid}}},
      {"another GUID, MS OS 1.0", {.announcement = Announcement::MsOs10, .guids = {kOtherGuid}}},
      {"MS OS 2.0 on a USB 2.00 device, which has no BOS to read", {.bcdUsb = 0x0200}},
      {"the GUID given to an interface the device does not have", {},
       [](DescriptorSet& d) { d.msOs20Set[18 + 4] = 5; }},  // the function subset's first interface
  };
  std::vector<std::shared_ptr<VirtualTerminal>> others;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    DescriptorSet descriptors = BuildTerminalDescriptors(cases[i].options);
    cases[i].change(descriptors);
    others.push_back(std::make_shared<VirtualTerminal>());
    bus.Plug(others.back(), {.port = static_cast<std::uint8_t>(i + 1), .descriptors = descriptors});
  }
  TerminalConnection nothing(Host());
  EXPECT_FALSE(nothing.Open());
  EXPECT_FALSE(nothing.holdsFile());

  // A terminal behind all of them is still found.
  bus.Plug(terminal, {.port = 9});
  host.reset();
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.SetTerminalNumber(3), kResultOk);
  EXPECT_EQ(terminal->TerminalNumber(), 3);
  for (const auto& other : others) EXPECT_EQ(other->FramesHandled(), 0u);
}

// A device that stops answering control requests is given up after its
// first unanswered one (the request's 500 ms): the search asks it nothing
// more, however many interfaces it has, and goes on to the terminal.
TEST_F(EmulatedBusTest, ADeviceThatNeverAnswersIsAskedOnceMoreAndPassedOver) {
  struct Case {
    const char* what;
    Announcement announcement;
    int answered;  // control requests answered before it falls silent
  };
  const Case cases[] = {
      {"silent from the first request", Announcement::MsOs20, 0},
      {"silent after the BOS header", Announcement::MsOs20, 1},
      {"silent after the MS OS 1.0 string", Announcement::MsOs10, 2},
  };
  std::vector<int> silent;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    silent.push_back(bus.Plug(std::make_shared<VirtualTerminal>(),
                              {.port = static_cast<std::uint8_t>(i + 1),
                               .descriptors = BuildTerminalDescriptors({.announcement = cases[i].announcement}),
                               .answeredControlRequests = cases[i].answered}));
  }
  bus.Plug(terminal, {.port = 9});
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.SetTerminalNumber(5), kResultOk);
  EXPECT_EQ(terminal->TerminalNumber(), 5);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DeviceCounters counters = bus.Counters(silent[i]);
    EXPECT_EQ(counters.controlRequests, cases[i].answered + 1) << cases[i].what;
    EXPECT_EQ(counters.discards, 1) << cases[i].what;  // the one that ran out of time
  }
}

TEST_F(EmulatedBusTest, OfTwoTerminalsTheFirstByBusAndPortIsUsed) {
  // Plugged in the other order, so neither the address nor the order of
  // plugging decides; port 10 comes after port 9 although "1-10" sorts first.
  auto later = std::make_shared<VirtualTerminal>();
  auto otherBus = std::make_shared<VirtualTerminal>();
  bus.Plug(otherBus, {.bus = 2, .port = 1});
  bus.Plug(later, {.port = 10});
  bus.Plug(terminal, {.port = 9});
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.SetTerminalNumber(4), kResultOk);
  EXPECT_EQ(terminal->FramesHandled(), 1u);
  EXPECT_EQ(later->FramesHandled(), 0u);
  EXPECT_EQ(otherBus->FramesHandled(), 0u);
}

TEST_F(EmulatedBusTest, MalformedMicrosoftDescriptorsAreSkippedSafely) {
  struct Case {
    const char* what;
    std::function<void(DescriptorSet&)> apply;
  };
  const Case cases[] = {
      {"BOS cut short of its total length", [](DescriptorSet& d) { d.bos.resize(d.bos.size() - 3); }},
      {"BOS capability overrunning the BOS", [](DescriptorSet& d) { d.bos[12] = 0xF0; }},
      {"BOS with a capability of length 0", [](DescriptorSet& d) { d.bos[5] = 0; }},
      {"wrong platform UUID", [](DescriptorSet& d) { d.bos[16] ^= 0xFF; }},
      {"descriptor set longer than the BOS said",
       [](DescriptorSet& d) { d.bos[36] = static_cast<std::uint8_t>(d.msOs20Set.size() - 4); }},
      {"descriptor set whose total overruns it", [](DescriptorSet& d) { d.msOs20Set[8] = 0xFF; }},
      {"registry property overrunning its subset", [](DescriptorSet& d) { d.msOs20Set[47] = 0x10; }},
      {"MS OS 1.0 string with another signature",
       [](DescriptorSet& d) {
         d = BuildTerminalDescriptors({.announcement = Announcement::MsOs10});
         d.strings[0xEE][4] = 'X';
       }},
      {"MS OS 1.0 properties longer than sent",
       [](DescriptorSet& d) {
         d = BuildTerminalDescriptors({.announcement = Announcement::MsOs10});
         d.extendedProperties[1] = 0x40;
       }},
  };
  std::vector<std::shared_ptr<VirtualTerminal>> broken;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    DescriptorSet descriptors = BuildTerminalDescriptors();
    cases[i].apply(descriptors);
    broken.push_back(std::make_shared<VirtualTerminal>());
    bus.Plug(broken.back(), {.port = static_cast<std::uint8_t>(i + 1), .descriptors = descriptors});
  }
  bus.Plug(terminal, {.port = 20});
  TerminalConnection connection(Host());
  std::array<char, TerminalConnection::kMaxPathLength + 1> path{};
  ASSERT_TRUE(connection.FindDevicePath(path));
  EXPECT_STREQ(path.data(), "1-20:1.0@11");
  for (const auto& b : broken) EXPECT_EQ(b->FramesHandled(), 0u);
}

TEST_F(EmulatedBusTest, BrokenMsOs20SetFallsBackToMsOs10) {
  DescriptorSet descriptors = BuildTerminalDescriptors();
  const DescriptorSet msOs10 = BuildTerminalDescriptors({.announcement = Announcement::MsOs10});
  descriptors.strings[0xEE] = msOs10.strings.at(0xEE);
  descriptors.extendedProperties = msOs10.extendedProperties;
  descriptors.msOs10VendorCode = msOs10.msOs10VendorCode;
  descriptors.msOs20Set.resize(12);  // cut short
  bus.Plug(terminal, {.descriptors = descriptors});
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.SetTerminalNumber(5), kResultOk);
}

TEST_F(EmulatedBusTest, BusyInterfaceFailsOpen) {
  const int device = bus.Plug(terminal, {.busy = true});
  TerminalConnection connection(Host());
  EXPECT_FALSE(connection.Open());
  EXPECT_TRUE(connection.holdsFile());  // half open until Close
  EXPECT_FALSE(connection.holdsInterface());
  connection.Close();
  EXPECT_EQ(bus.Counters(device).claims, 1);
  EXPECT_EQ(terminal->FramesHandled(), 0u);
}

TEST_F(EmulatedBusTest, ReplyThatNeverComesTimesOutAfterTheRequestedTime) {
  terminal->AddFault({CommandCode::GetRecordCount, 1, FaultReply::None});
  const int device = bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());

  std::uint16_t first = 0, second = 0;
  auto start = Clock::now();
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultNoReply);
  const milliseconds waited = Since(start);
  EXPECT_GE(waited, milliseconds(500));
  EXPECT_LT(waited, milliseconds(5000));  // not hung

  // A shorter read waits its own time, leaves its destination alone and
  // leaves no transfer behind: the next reply is not swallowed.
  std::array<std::uint8_t, 64> destination;
  destination.fill(0xAA);
  std::uint32_t received = 7;
  start = Clock::now();
  EXPECT_EQ(connection.TimedRead(destination, 64, 30, received), -1);
  EXPECT_GE(Since(start), milliseconds(30));
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(destination[0], 0xAA);
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(first, 600);
  EXPECT_GE(bus.Counters(device).discards, 2);
}

TEST_F(EmulatedBusTest, TransferPushedWhileAReadWaitsArrives) {
  const int device = bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());

  const Bytes packet{'1', '2', '3', '.', '4', ' ', '8', '5', '.', '0'};
  const int readsBefore = bus.Counters(device).bulkReads;
  std::thread pusher([&] {
    // Push only once the read's URB is waiting on the bus.
    const auto start = Clock::now();
    while (bus.Counters(device).bulkReads == readsBefore && Since(start) < milliseconds(2000)) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    std::this_thread::sleep_for(milliseconds(20));
    bus.QueueTransfer(device, packet);
  });
  std::array<std::uint8_t, 64> destination{};
  std::uint32_t received = 0;
  const auto start = Clock::now();
  const std::int32_t result = connection.TimedRead(destination, 64, 2000, received);
  const milliseconds waited = Since(start);
  pusher.join();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(received, packet.size());
  EXPECT_TRUE(std::equal(packet.begin(), packet.end(), destination.begin()));
  EXPECT_LT(waited, milliseconds(1500));
}

TEST_F(EmulatedBusTest, LiveReportsOfTheTerminalArrive) {
  const Bytes packet{' ', '9', '8', '.', '7', ' ', '8', '4', '.', '2'};
  terminal->SetLive({.packets = {packet}, .intervalMs = 20, .repeat = true});
  bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  for (int i = 0; i < 3; ++i) {
    std::array<std::uint8_t, 64> destination{};
    std::uint32_t received = 0;
    ASSERT_EQ(connection.TimedRead(destination, 64, 1000, received), 0);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + received), packet);
  }
}

TEST_F(EmulatedBusTest, AReadTellsHowItEnded) {
  const int device = bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  std::array<std::uint8_t, 64> destination{};
  std::uint32_t received = 0;

  // A report that fills the packet, then the zero-length transfer that ends it.
  bus.QueueTransfer(device, Bytes(64, '7'));
  bus.QueueTransfer(device, Bytes());
  EXPECT_EQ(connection.TimedRead(destination, 64, 1000, received), 0);
  EXPECT_EQ(received, 64u);
  EXPECT_EQ(connection.LastReadEnd(), PipeReadEnd::Data);
  auto start = Clock::now();
  EXPECT_EQ(connection.TimedRead(destination, 64, 1000, received), -1);
  EXPECT_EQ(connection.LastReadEnd(), PipeReadEnd::Empty);
  EXPECT_LT(Since(start), milliseconds(900)) << "it completed at once";

  EXPECT_EQ(connection.TimedRead(destination, 64, 30, received), -1);
  EXPECT_EQ(connection.LastReadEnd(), PipeReadEnd::TimedOut);

  bus.Unplug(device);
  start = Clock::now();
  EXPECT_EQ(connection.TimedRead(destination, 64, 1000, received), -1);
  EXPECT_EQ(connection.LastReadEnd(), PipeReadEnd::DeviceGone);
  EXPECT_LT(Since(start), milliseconds(900)) << "it failed at once";
}

TEST_F(EmulatedBusTest, TransferQueuedBeforeOpenIsDrained) {
  const int device = bus.Plug(terminal);
  bus.QueueTransfer(device, Bytes(37, 0x55));
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());
  StoredRecord record{};
  EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
  EXPECT_EQ(record, terminal->Records()[0]);
}

TEST_F(EmulatedBusTest, UnplugDuringALoopOfCommandsFailsTheNextCommand) {
  const int device = bus.Plug(terminal);
  TerminalConnection connection(Host());
  ASSERT_TRUE(connection.Open());

  std::atomic<bool> unplugged{false};
  std::thread unplugger([&] {
    const auto start = Clock::now();
    while (terminal->FramesHandled() < 20 && Since(start) < milliseconds(5000)) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    bus.Unplug(device);
    unplugged = true;
  });
  const auto start = Clock::now();
  std::uint16_t index = 0;
  StoredRecord record{};
  ResultCode result = kResultOk;
  for (; index < 500; ++index) {
    result = connection.ReadRecord(index, record);
    if (result != kResultOk) break;
  }
  unplugger.join();
  EXPECT_NE(result, kResultOk);
  EXPECT_GE(index, 19);  // the 20th frame, index 19, may be the one cut off
  EXPECT_LT(index, 500);
  EXPECT_LT(Since(start), milliseconds(5000));

  // Once the device is gone, writing fails with the platform's code.
  ASSERT_TRUE(unplugged);
  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), ENODEV);
  connection.Close();

  TerminalConnection again(Host());
  EXPECT_FALSE(again.Open());
}

TEST_F(EmulatedBusTest, EachActionHasItsOwnConnection) {
  const int device = bus.Plug(terminal);
  for (int i = 0; i < 3; ++i) {
    TerminalConnection connection(Host());
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(connection.SetTerminalNumber(static_cast<std::uint8_t>(i)), kResultOk);
  }
  EXPECT_EQ(terminal->TerminalNumber(), 2);
  EXPECT_EQ(bus.Counters(device).claims, 3);
}

// Each device is asked for its descriptors once: a later action lists the
// devices again but sends those it knows no control request and does not
// even open those that are not the terminal.
TEST_F(EmulatedBusTest, DevicesAlreadyAskedAreNotAskedAgain) {
  struct Other {
    const char* what;
    TerminalDescriptorOptions options;
  };
  const Other others[] = {
      {"no Microsoft OS descriptors", {.announcement = Announcement::None}},
      {"another GUID, MS OS 2.0", {.guids = {kOtherGuid}}},
      {"another GUID, MS OS 1.0", {.announcement = Announcement::MsOs10, .guids = {kOtherGuid}}},
  };
  std::vector<int> devices;
  for (std::size_t i = 0; i < std::size(others); ++i) {
    devices.push_back(bus.Plug(std::make_shared<VirtualTerminal>(),
                               {.port = static_cast<std::uint8_t>(i + 1),
                                .descriptors = BuildTerminalDescriptors(others[i].options)}));
  }
  const int terminalDevice = bus.Plug(terminal, {.port = 9});
  devices.push_back(terminalDevice);

  auto action = [&](std::uint8_t number) {
    TerminalConnection connection(Host());
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(connection.SetTerminalNumber(number), kResultOk);
  };
  action(1);
  std::vector<DeviceCounters> afterFirst;
  for (int device : devices) {
    afterFirst.push_back(bus.Counters(device));
    EXPECT_GT(afterFirst.back().controlRequests, 0) << "every device is asked by the first search";
  }
  action(2);
  action(3);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(i < std::size(others) ? others[i].what : "the terminal");
    const DeviceCounters now = bus.Counters(devices[i]);
    EXPECT_EQ(now.controlRequests, afterFirst[i].controlRequests);
    if (devices[i] != terminalDevice) {
      EXPECT_EQ(now.opens, afterFirst[i].opens);
    }
  }
  EXPECT_EQ(terminal->TerminalNumber(), 3);
  EXPECT_EQ(bus.Counters(terminalDevice).claims, 3);
}

TEST_F(EmulatedBusTest, DevicePluggedInAgainIsAskedAgain) {
  // The first port holds a device that is no terminal; it is known after
  // the first search. Plugged in again it has a new address and is asked
  // again, and this time it is a terminal.
  auto first = std::make_shared<VirtualTerminal>();
  const int before = bus.Plug(first, {.port = 1, .descriptors = BuildTerminalDescriptors(
                                                       {.guids = {kOtherGuid}})});
  bus.Plug(terminal, {.port = 2});
  {
    TerminalConnection connection(Host());
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(connection.SetTerminalNumber(1), kResultOk);
    EXPECT_EQ(terminal->TerminalNumber(), 1);
  }
  bus.Unplug(before);
  auto replugged = std::make_shared<VirtualTerminal>();
  const int after = bus.Plug(replugged, {.port = 1});
  EXPECT_NE(bus.Address(after), bus.Address(before));

  TerminalConnection connection(Host());
  std::array<char, TerminalConnection::kMaxPathLength + 1> path{};
  ASSERT_TRUE(connection.FindDevicePath(path));
  EXPECT_EQ(std::string(path.data()), "1-1:1.0@" + std::to_string(bus.Address(after)));
  EXPECT_GT(bus.Counters(after).controlRequests, 0);
}

// A device that never answers its vendor request costs one time-out, in
// the first search only.
TEST_F(EmulatedBusTest, DeviceThatNeverAnswersIsWaitedForOnce) {
  DescriptorSet silent = BuildTerminalDescriptors({.guids = {kOtherGuid}});
  silent.neverAnswers = IsVendorRequest;
  const int quiet = bus.Plug(std::make_shared<VirtualTerminal>(), {.port = 1, .descriptors = silent});
  bus.Plug(terminal, {.port = 2});
  for (int i = 0; i < 2; ++i) {
    TerminalConnection connection(Host());
    ASSERT_TRUE(connection.Open());
  }
  const DeviceCounters counters = bus.Counters(quiet);
  EXPECT_EQ(counters.discards, 1);  // the vendor request, given up on once
  EXPECT_EQ(counters.controlRequestsToDevice, 0);
}

// Adding and removing the device on the bus reaches the program as events
// (libusb's hotplug callbacks, or its one-second look where it has none),
// and the watch asks the terminal nothing once it knows it.
TEST_F(EmulatedBusTest, PluggingAndUnpluggingReachTheWatchAsEvents) {
  UsbHost& platform = Host();
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<bool> told;
  PlugWatch watch(platform, kTerminalInterfaceClass, [&](bool present) {
    std::lock_guard lock(mutex);
    told.push_back(present);
    changed.notify_all();
  });
  auto waitFor = [&](std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return told.size() >= count; });
    return told;
  };
  EXPECT_EQ(waitFor(1), std::vector<bool>{false});
  const int first = bus.Plug(terminal);
  EXPECT_EQ(waitFor(2), (std::vector<bool>{false, true}));
  const int requestsKnown = bus.Counters(first).controlRequests;
  bus.Unplug(first);
  EXPECT_EQ(waitFor(3), (std::vector<bool>{false, true, false}));
  const int again = bus.Plug(terminal);
  EXPECT_EQ(waitFor(4), (std::vector<bool>{false, true, false, true}));
  EXPECT_GT(requestsKnown, 0) << "asked once for its descriptors";
  EXPECT_TRUE(terminal->FrameLog().empty()) << "no command was sent";
  EXPECT_EQ(bus.Counters(again).claims, 0) << "nothing was opened for talking";
}

// The cable knocked out during a live run on the real backend: rows before
// and after, numbered on, none lost of the reports sent while connected.
TEST_F(EmulatedBusTest, ALiveRunGoesOnAcrossAReplug) {
  std::vector<Bytes> packets;
  for (int i = 1; i <= 2000; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d56.78", i);
    packets.push_back(Bytes(text, text + 10));
  }
  terminal->SetLive({.packets = packets, .intervalMs = 20, .repeat = false});
  const int device = bus.Plug(terminal);
  UsbHost& platform = Host();
  auto handoff = std::make_shared<WindowHandoff>(nullptr);
  std::vector<std::string> tensions;
  std::vector<bool> presence;
  LiveReaderPark park;
  LiveRun run(
      platform, handoff, [&](const LivePacket& packet) { tensions.emplace_back(packet.TensionText()); },
      [] { ADD_FAILURE() << "the first Open failed"; }, [&](bool present) { presence.push_back(present); });
  auto deliverUntil = [&](auto done) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!done() && Clock::now() < deadline) run.DeliverFor(milliseconds(5));
    return done();
  };
  ASSERT_TRUE(deliverUntil([&] { return tensions.size() >= 5; }));
  bus.Unplug(device);
  ASSERT_TRUE(deliverUntil([&] { return presence.size() == 1; }));
  const std::size_t beforeReplug = tensions.size();
  bus.Plug(terminal);
  ASSERT_TRUE(deliverUntil([&] { return presence.size() == 2 && tensions.size() >= beforeReplug + 5; }));
  EXPECT_TRUE(run.Stop(milliseconds(3000), park));
  EXPECT_EQ(presence, (std::vector<bool>{false, true}));
  // Each report the terminal handed to the bus while connected is a row,
  // in order: those in flight when the cable went are the only ones a
  // real bus may lose, and the emulated one hands a report over only to a
  // read that waits for it.
  ASSERT_EQ(tensions.size(), terminal->LiveReportsSent());
  for (std::size_t i = 0; i < tensions.size(); ++i) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%05d", static_cast<int>(i + 1));
    EXPECT_EQ(tensions[i], expected) << "row " << i + 1;
  }
}

}  // namespace
}  // namespace dz::usbbed
