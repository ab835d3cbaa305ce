// The WinUSB backend under TerminalConnection, on scripted SetupAPI and
// WinUSB calls: the cases the in-process host covers for the connection,
// replayed through the real backend, plus the Win32 calls it makes and
// what it leaves behind. The last group uses the platform's own calls.
#include "link/winusb/winusb_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "link/terminal_connection.h"
#include "scripted_winusb.h"
#include "sim/demo_data.h"
#include "support/bytes.h"

namespace dz {
namespace {

using test::Hex;
using test::ScriptedDevice;
using test::ScriptedWinUsb;

class WinUsbTest : public ::testing::Test {
 protected:
  bool Called(const std::string& call) const {
    const auto calls = script.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int CountOf(const std::string& call) const {
    const auto calls = script.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  void ExpectNothingLeft() const {
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.deviceSets, 0);
    EXPECT_EQ(counts.blocks, 0);
    EXPECT_EQ(counts.files, 0);
    EXPECT_EQ(counts.interfaces, 0);
    EXPECT_EQ(counts.events, 0);
    EXPECT_EQ(counts.pendingReads, 0);
  }

  ScriptedWinUsb script;
  WinUsbHost host{script.api()};
};

TEST_F(WinUsbTest, NoTerminalOpensNoFileAndReleasesTheSet) {
  {
    TerminalConnection connection(host);
    EXPECT_FALSE(connection.Open());
    EXPECT_FALSE(connection.holdsFile());
    connection.Close();
    connection.Close();
  }
  const std::vector<std::string> expected = {"SetupDiGetClassDevsW 0x12", "SetupDiEnumDeviceInterfaces 0",
                                             "SetupDiDestroyDeviceInfoList"};
  EXPECT_EQ(script.Calls(), expected);
  ExpectNothingLeft();
}

TEST_F(WinUsbTest, TheSearchAsksTwiceForTheDetailAndReleasesEverything) {
  script.AddDevice({.path = L"\\\\?\\usb#vid_1234&pid_5678#1#{d814a85c-8ce7-4ea9-8d08-78e34f87df4e}"});
  const auto path = host.FirstInterfacePath(kTerminalInterfaceClass);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "\\\\?\\usb#vid_1234&pid_5678#1#{d814a85c-8ce7-4ea9-8d08-78e34f87df4e}");
  // The size, then the data into a fixed block of that size; the header's
  // own size in its size field (checked by the stand-in).
  const std::string size = std::to_string(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                          (path->size() + 1) * sizeof(WCHAR));
  const std::vector<std::string> expected = {
      "SetupDiGetClassDevsW 0x12",         "SetupDiEnumDeviceInterfaces 0",
      "SetupDiGetDeviceInterfaceDetailW size", "LocalAlloc 0 " + size,
      "SetupDiGetDeviceInterfaceDetailW " + size, "LocalFree",
      "SetupDiDestroyDeviceInfoList"};
  EXPECT_EQ(script.Calls(), expected);
  ExpectNothingLeft();
}

TEST_F(WinUsbTest, OpensTheDeviceFileForOverlappedReadingAndWriting) {
  script.AddDevice({.path = L"\\\\?\\first"});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  // GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
  // OPEN_EXISTING, FILE_FLAG_OVERLAPPED.
  EXPECT_TRUE(Called("CreateFileW \\\\?\\first 0xC0 0x03 3 0x40"));
}

TEST_F(WinUsbTest, OpensTheFirstOfTwoTerminals) {
  auto first = std::make_shared<VirtualTerminal>();
  auto second = std::make_shared<VirtualTerminal>();
  script.AddDevice({.path = L"first", .terminal = first});
  script.AddDevice({.path = L"second", .terminal = second});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::uint16_t count = 0, other = 0;
  EXPECT_EQ(connection.GetRecordCount(count, other), kResultOk);
  EXPECT_EQ(first->FramesHandled(), 1u);
  EXPECT_EQ(second->FramesHandled(), 0u);
  EXPECT_EQ(CountOf("SetupDiEnumDeviceInterfaces 0"), 1);
  EXPECT_FALSE(Called("SetupDiEnumDeviceInterfaces 1")) << "only member index 0 is asked for";
}

TEST(WinUsbPaths, LongerThan260CharactersCountsAsNotFound) {
  struct Case { std::size_t length; bool found; };
  for (const Case c : {Case{260, true}, {261, false}, {2000, false}}) {
    ScriptedWinUsb script;
    WinUsbHost host(script.api());
    script.AddDevice({.path = std::wstring(c.length, L'p')});
    TerminalConnection connection(host);
    EXPECT_EQ(connection.Open(), c.found) << c.length;
    connection.Close();
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.blocks + counts.deviceSets + counts.files + counts.interfaces, 0) << c.length;
  }
}

TEST(WinUsbSearch, EveryWayOutReleasesTheBlockAndTheSet) {
  struct Case {
    const char* name;
    void (*arrange)(ScriptedWinUsb&);
    bool found;
  };
  const Case cases[] = {
      {"the set cannot be made", [](ScriptedWinUsb& s) { s.failClassDevs = true; }, false},
      {"a required size of 0", [](ScriptedWinUsb& s) { s.detailSizeZero = true; }, false},
      {"no memory for the block", [](ScriptedWinUsb& s) { s.failAlloc = true; }, false},
      {"the detail call fails", [](ScriptedWinUsb& s) { s.failDetail = true; }, false},
      {"a block larger than the path", [](ScriptedWinUsb& s) { s.detailSizeExtra = 64; }, true},
      {"a block far too large to be a path", [](ScriptedWinUsb& s) { s.detailSizeExtra = 1u << 20; }, false},
  };
  for (const Case& c : cases) {
    ScriptedWinUsb script;
    WinUsbHost host(script.api());
    script.AddDevice({});
    c.arrange(script);
    EXPECT_EQ(host.FirstInterfacePath(kTerminalInterfaceClass).has_value(), c.found) << c.name;
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.deviceSets, 0) << c.name;
    EXPECT_EQ(counts.blocks, 0) << c.name;
    const auto calls = script.Calls();
    EXPECT_LE(std::count(calls.begin(), calls.end(), "LocalFree"), 1) << c.name;
    EXPECT_LE(std::count(calls.begin(), calls.end(), "SetupDiDestroyDeviceInfoList"), 1) << c.name;
  }
}

TEST(WinUsbOpen, FailuresLeaveHandlesForCloseWhichFreesBeforeClosing) {
  struct Case { const char* name; ScriptedDevice device; bool file; bool iface; };
  const Case cases[] = {
      {"file cannot be opened", {.createFileError = ERROR_ACCESS_DENIED}, false, false},
      {"initialisation fails", {.failInitialize = true}, true, false},
      {"speed query fails", {.failSpeedQuery = true}, true, true},
      {"interface query fails", {.failInterfaceQuery = true}, true, true},
      {"pipe query fails", {.failPipeQueryAt = 1}, true, true},
  };
  for (const Case& c : cases) {
    ScriptedWinUsb script;
    WinUsbHost host(script.api());
    script.AddDevice(c.device);
    TerminalConnection connection(host);
    EXPECT_FALSE(connection.Open()) << c.name;
    EXPECT_EQ(connection.holdsFile(), c.file) << c.name;
    EXPECT_EQ(connection.holdsInterface(), c.iface) << c.name;
    script.ClearCalls();
    connection.Close();
    connection.Close();
    std::vector<std::string> expected;
    if (c.iface) expected.push_back("WinUsb_Free");
    if (c.file) expected.push_back("CloseHandle file");
    EXPECT_EQ(script.Calls(), expected) << c.name;
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.files + counts.interfaces + counts.events + counts.pendingReads, 0) << c.name;
  }
}

TEST(WinUsbOpen, PipeLayouts) {
  using P = WINUSB_PIPE_INFORMATION;
  struct Case {
    const char* name;
    std::vector<P> pipes;
    bool opens;
    std::uint8_t in;
    std::uint8_t out;
  };
  const Case cases[] = {
      {"bulk in and out", {P{UsbdPipeTypeBulk, 0x81, 64, 0}, P{UsbdPipeTypeBulk, 0x02, 64, 0}}, true, 0x81, 0x02},
      {"extra interrupt pipe",
       {P{UsbdPipeTypeBulk, 0x81, 64, 0}, P{UsbdPipeTypeInterrupt, 0x83, 8, 10}, P{UsbdPipeTypeBulk, 0x02, 64, 0}},
       true, 0x81, 0x02},
      {"later bulk replaces earlier",
       {P{UsbdPipeTypeBulk, 0x81, 64, 0}, P{UsbdPipeTypeBulk, 0x02, 64, 0}, P{UsbdPipeTypeBulk, 0x84, 64, 0}},
       true, 0x84, 0x02},
      {"isochronous pipe",
       {P{UsbdPipeTypeBulk, 0x81, 64, 0}, P{UsbdPipeTypeIsochronous, 0x85, 64, 1}}, false, 0x81, 0},
      {"control pipe", {P{UsbdPipeTypeControl, 0x00, 64, 0}, P{UsbdPipeTypeBulk, 0x81, 64, 0}}, false, 0, 0},
      {"a type no USB pipe has", {P{static_cast<USBD_PIPE_TYPE>(7), 0x81, 64, 0}}, false, 0, 0},
      {"no endpoints", {}, true, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedWinUsb script;
    WinUsbHost host(script.api());
    script.AddDevice({.pipes = c.pipes});
    TerminalConnection connection(host);
    EXPECT_EQ(connection.Open(), c.opens) << c.name;
    EXPECT_EQ(connection.bulkInPipe(), c.in) << c.name;
    EXPECT_EQ(connection.bulkOutPipe(), c.out) << c.name;
  }
}

TEST_F(WinUsbTest, NoEndpointsOpensAndTheFirstWriteFailsWithThePlatformCode) {
  script.AddDevice({.pipes = {}});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.EraseRecords(), static_cast<ResultCode>(ERROR_INVALID_PARAMETER));
}

TEST_F(WinUsbTest, OpenQueriesDrainsThenResetsAndAbortsTheInPipe) {
  script.AddDevice({.path = L"t"});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  const std::string size = std::to_string(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + 2 * sizeof(WCHAR));
  const std::vector<std::string> expected = {
      "SetupDiGetClassDevsW 0x12", "SetupDiEnumDeviceInterfaces 0", "SetupDiGetDeviceInterfaceDetailW size",
      "LocalAlloc 0 " + size, "SetupDiGetDeviceInterfaceDetailW " + size, "LocalFree", "SetupDiDestroyDeviceInfoList",
      "CreateFileW t 0xC0 0x03 3 0x40", "WinUsb_Initialize", "WinUsb_QueryDeviceInformation 1 1",
      "WinUsb_QueryInterfaceSettings 0", "WinUsb_QueryPipe 0 0", "WinUsb_QueryPipe 0 1",
      // The drain read: nothing queued, so it waits its 100 ms on the
      // event, aborts and lets the transfer end.
      "WinUsb_ReadPipe 0x81 64", "wait 100", "WinUsb_AbortPipe 0x81", "WinUsb_GetOverlappedResult wait",
      "WinUsb_ResetPipe 0x81",
      // The end of Open.
      "WinUsb_ResetPipe 0x81", "WinUsb_AbortPipe 0x81"};
  EXPECT_EQ(script.Calls(), expected);
  EXPECT_EQ(script.Counts().pendingReads, 0);
  EXPECT_EQ(script.Counts().events, 0);
}

TEST_F(WinUsbTest, DrainReadConsumesAStaleTransfer) {
  const std::size_t device = script.AddDevice({});
  script.QueueTransfer(device, Hex("43 25 00 00 00 09"));
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
}

TEST_F(WinUsbTest, CommandsWriteWithoutOverlappedAndABoundSetOncePerPipe) {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(3, LocalNow(), DemoJudgeSettings(), 1, 7));
  script.AddDevice({.terminal = terminal});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.ClearCalls();
  std::uint16_t first = 0, second = 0;
  ASSERT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(first, 3);
  std::array<std::uint8_t, kRecordSize> record{};
  EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
  EXPECT_EQ(connection.ReadRecord(2, record), kResultOk);
  EXPECT_EQ(connection.ReadRecord(3, record), kResultNoReply) << "refused past the last record";
  EXPECT_EQ(CountOf("WinUsb_SetPipePolicy 0x02 3 5000"), 1);  // PIPE_TRANSFER_TIMEOUT
  EXPECT_EQ(CountOf("WinUsb_WritePipe 0x02 3"), 1);
  EXPECT_EQ(CountOf("WinUsb_WritePipe 0x02 5"), 3);
  EXPECT_EQ(script.Counts().pendingReads, 0);
}

TEST_F(WinUsbTest, AReadThatTimesOutWaitsOnItsEventAndLeavesNothingOutstanding) {
  const std::size_t device = script.AddDevice({});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.ClearCalls();
  std::array<std::uint8_t, 64> destination;
  destination.fill(0xCC);
  std::uint32_t received = 99;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connection.TimedRead(destination, 64, 120, received), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(110));
  EXPECT_EQ(received, 0u);
  EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](auto b) { return b == 0xCC; }));
  // One native wait for the whole time-out, no polling.
  EXPECT_EQ(script.Waits(), std::vector<DWORD>{120});
  const std::vector<std::string> expected = {"WinUsb_ReadPipe 0x81 64", "wait 120", "WinUsb_AbortPipe 0x81",
                                             "WinUsb_GetOverlappedResult wait", "WinUsb_ResetPipe 0x81"};
  EXPECT_EQ(script.Calls(), expected);
  EXPECT_EQ(script.Counts().pendingReads, 0);
  EXPECT_EQ(script.Counts().events, 0);
  // Nothing of the cancelled read counts: a transfer queued now goes to
  // the next read, whole.
  script.QueueTransfer(device, Hex("01 02"));
  EXPECT_EQ(connection.TimedRead(destination, 64, 500, received), 0);
  EXPECT_EQ(received, 2u);
  EXPECT_EQ(test::ToHex(std::span(destination).first(3)), "01 02 CC");
}

TEST_F(WinUsbTest, ATransferArrivingDuringTheWaitEndsItAtOnce) {
  const std::size_t device = script.AddDevice({});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.ClearCalls();
  script.QueueTransferAfter(device, Hex("11 22 33"), 30);
  std::array<std::uint8_t, 8> destination{};
  std::uint32_t received = 0;
  EXPECT_EQ(connection.TimedRead(destination, 8, 5000, received), 0);
  EXPECT_EQ(received, 3u);
  EXPECT_EQ(test::ToHex(destination), "11 22 33 00 00 00 00 00");
  EXPECT_FALSE(Called("WinUsb_AbortPipe 0x81"));
  EXPECT_EQ(script.Waits(), std::vector<DWORD>{5000});
  EXPECT_EQ(script.Counts().pendingReads, 0);
}

TEST_F(WinUsbTest, OneReadDeliversOneTransfer) {
  const std::size_t device = script.AddDevice({});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.QueueTransfer(device, Hex("11 22 33"));
  script.QueueTransfer(device, Hex("44"));
  std::array<std::uint8_t, 8> destination;
  destination.fill(0xCC);
  std::uint32_t received = 0;
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(test::ToHex(destination), "11 22 33 CC CC CC CC CC");
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(received, 1u);
  EXPECT_EQ(destination[0], 0x44);
}

TEST_F(WinUsbTest, AnUnplugMidLoopFailsTheNextCommandAndTheNextOpen) {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(10, LocalNow(), DemoJudgeSettings(), 1, 7));
  terminal->SetUnplugAfter(3);  // the count and two records, then gone
  script.AddDevice({.terminal = terminal});
  {
    TerminalConnection connection(host);
    ASSERT_TRUE(connection.Open());
    std::uint16_t first = 0, second = 0;
    ASSERT_EQ(connection.GetRecordCount(first, second), kResultOk);
    std::array<std::uint8_t, kRecordSize> record{};
    EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
    EXPECT_EQ(connection.ReadRecord(1, record), kResultOk);
    EXPECT_EQ(connection.ReadRecord(2, record), static_cast<ResultCode>(ScriptedWinUsb::kDeviceGone));
  }
  ExpectNothingLeft();
  TerminalConnection again(host);
  EXPECT_FALSE(again.Open());
  EXPECT_FALSE(again.holdsFile());
}

TEST_F(WinUsbTest, CloseFreesTheInterfaceBeforeClosingTheFileOnce) {
  script.AddDevice({});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.ClearCalls();
  connection.Close();
  connection.Close();
  EXPECT_EQ(script.Calls(), (std::vector<std::string>{"WinUsb_Free", "CloseHandle file"}));
  ExpectNothingLeft();
}

// The platform's own SetupAPI and WinUSB (under wine in CI: no terminal,
// but the search makes its real calls).
TEST(WinUsbSystem, WithNoTerminalTheRealSearchFindsNothing) {
  WinUsbHost host;
  EXPECT_FALSE(host.FirstInterfacePath(kTerminalInterfaceClass).has_value());
  TerminalConnection connection(host);
  EXPECT_FALSE(connection.Open());
  EXPECT_FALSE(connection.holdsFile());
}

TEST(WinUsbSystem, AMissingDeviceFileIsNotOpened) {
  WinUsbHost host;
  EXPECT_EQ(host.OpenDeviceFile("\\\\?\\usb#vid_0000&pid_0000#none#{d814a85c-8ce7-4ea9-8d08-78e34f87df4e}"),
            nullptr);
}

}  // namespace
}  // namespace dz
