// The WinUSB backend under TerminalConnection, on scripted SetupAPI and
// WinUSB calls: the cases the in-process host covers for the connection,
// replayed through the real backend, plus the Win32 calls it makes and
// what it leaves behind; how each read ended, and the live reader on it.
// The last group uses the platform's own calls.
#include "link/winusb/winusb_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "link/plug_watch.h"
#include "link/terminal_connection.h"
#include "link/winusb/winusb_errors.h"
#include "live/live_reader.h"
#include "scripted_winusb.h"
#include "sim/demo_data.h"
#include "support/bytes.h"

namespace dz {
namespace {

using test::Hex;
using test::ScriptedDevice;
using test::ScriptedWinUsb;

// Fixture for the tests that need one script and one host over it. Its helpers look only at what
// the script logged and counted, so each check is on the Win32 calls made and the handles left,
// not on the backend's own state.
class WinUsbTest : public ::testing::Test {
 protected:
  // Matches the whole log entry, arguments included, so a call with another pipe or size does not
  // count. The log is taken once into a local because Calls() returns a new vector each time, and
  // begin and end must come from the same one.
  bool Called(const std::string& call) const {
    const auto calls = script.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int CountOf(const std::string& call) const {
    const auto calls = script.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // Holds only once the connections of the test are closed or out of scope, since an open one
  // still owns its file and its interface. Call it after the block that holds the connection, or
  // after Close.
  void ExpectNothingLeft() const {
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.deviceSets, 0);
    EXPECT_EQ(counts.blocks, 0);
    EXPECT_EQ(counts.files, 0);
    EXPECT_EQ(counts.interfaces, 0);
    EXPECT_EQ(counts.events, 0);
    EXPECT_EQ(counts.pendingReads, 0);
  }

  // Declared before the host on purpose: members are built in this order and destroyed in reverse,
  // so the host's initialiser finds a finished script, and the script is still there while the
  // host goes away.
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
  // 0x12 is DIGCF_PRESENT (0x02) with DIGCF_DEVICEINTERFACE (0x10). The list ends with the release
  // of the set, so it also shows that neither Close on a connection that never opened makes a
  // call.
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
  // The block is the header up to DevicePath plus the path and its terminating null, in wide
  // characters. The path here has 66 characters, so with DevicePath at offset 4 the size is 4 + 67
  // * 2 = 138 bytes. The host returns narrow text, but the path is plain ASCII, so its size()
  // equals the count of wide characters.
  const std::vector<std::string> expected = {
      "SetupDiGetClassDevsW 0x12",         "SetupDiEnumDeviceInterfaces 0",
      "SetupDiGetDeviceInterfaceDetailW size", "LocalAlloc 0 " + size,
      "SetupDiGetDeviceInterfaceDetailW " + size, "LocalFree",
      "SetupDiDestroyDeviceInfoList"};
  EXPECT_EQ(script.Calls(), expected);
  ExpectNothingLeft();
}

// The log shows the access and the flags by their top byte: 0x80000000 with 0x40000000 is
// 0xC0000000, written 0xC0, and 0x40000000 is written 0x40. Without the overlapped flag a read
// could not stay pending while the backend waits on its event.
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
  // One command is sent so that the terminals themselves tell which was opened: the count request
  // is a single frame, and it must reach the first terminal and leave the second at zero.
  std::uint16_t count = 0, other = 0;
  EXPECT_EQ(connection.GetRecordCount(count, other), kResultOk);
  EXPECT_EQ(first->FramesHandled(), 1u);
  EXPECT_EQ(second->FramesHandled(), 0u);
  EXPECT_EQ(CountOf("SetupDiEnumDeviceInterfaces 0"), 1);
  EXPECT_FALSE(Called("SetupDiEnumDeviceInterfaces 1")) << "only member index 0 is asked for";
}

// The limit counts characters without the terminating null: 260 is still found, 261 is the first
// length refused. A refused path must release its block and its set just as a found one does.
TEST(WinUsbPaths, LongerThan260CharactersCountsAsNotFound) {
  struct Case { std::size_t length; bool found; };
  for (const Case c : {Case{260, true}, {261, false}, {2000, false}}) {
    // Made anew in each round, because the table's functions reach the script through one global
    // and two scripts must not be alive together. Leaving the loop body destroys the connection
    // first, then the host, then the script.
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
  // One way through the search and whether it should still yield a path. The arrange member is a
  // plain function pointer, so the lambdas in the table may not capture anything.
  struct Case {
    const char* name;
    void (*arrange)(ScriptedWinUsb&);
    bool found;
  };
  // The last two rows differ only in the size reported for the same short path: 64 bytes too many
  // is accepted, 1 << 20 too many is refused. So the reported size is itself held to a limit,
  // whatever the length of the path inside.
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
    // At most one, not exactly one: a search that fails before it has a block or a set has nothing
    // to release. The counts above show that nothing is left, and these two lines show that
    // nothing is released twice.
    EXPECT_LE(std::count(calls.begin(), calls.end(), "LocalFree"), 1) << c.name;
    EXPECT_LE(std::count(calls.begin(), calls.end(), "SetupDiDestroyDeviceInfoList"), 1) << c.name;
  }
}

TEST(WinUsbOpen, FailuresLeaveHandlesForCloseWhichFreesBeforeClosing) {
  // The two flags tell which handles a failed Open leaves in the connection. A failure to open the
  // file leaves none, a failed initialisation leaves the file, and a failure in a later query
  // leaves both the file and the interface.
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
    // Drops the calls made by Open, so the list compared below holds only what the two Close calls
    // did.
    script.ClearCalls();
    connection.Close();
    connection.Close();
    std::vector<std::string> expected;
    // The interface comes first because a WinUSB handle is built on the file handle and has to be
    // freed while that file is still open. The second Close must add no entry, so each handle
    // appears once.
    if (c.iface) expected.push_back("WinUsb_Free");
    if (c.file) expected.push_back("CloseHandle file");
    EXPECT_EQ(script.Calls(), expected) << c.name;
    const test::ScriptedCounts counts = script.Counts();
    EXPECT_EQ(counts.files + counts.interfaces + counts.events + counts.pendingReads, 0) << c.name;
  }
}

TEST(WinUsbOpen, PipeLayouts) {
  using P = WINUSB_PIPE_INFORMATION;
  // The pipe addresses are expected even where Open fails, which shows how far the walk over the
  // pipes got before it stopped.
  struct Case {
    const char* name;
    std::vector<P> pipes;
    bool opens;
    std::uint8_t in;
    std::uint8_t out;
  };
  // Bit 0x80 of an address marks an IN pipe, so 0x81 and 0x84 are read from and 0x02 is written
  // to. In the isochronous row the bulk pipe comes first, so 0x81 is already noted when Open
  // fails. In the control row the refused pipe comes first, so the 0x81 behind it is never taken
  // and both addresses stay 0.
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

// With no pipes the OUT address stays 0, and Open does not object. The error shows up at the first
// command, whose write WinUSB refuses, and the Win32 code comes back unchanged as the command's
// result.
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
  // The order matters after the time-out: the abort only asks for the read to end, and the waiting
  // WinUsb_GetOverlappedResult sees it end. Until then the system may still write to the buffer
  // and the OVERLAPPED, so neither may be given up. The first reset belongs to the timed-out read,
  // the second, with its abort, to Open itself. The path "t" needs room for two wide characters,
  // hence the 2 in the size.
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
  // Queued before Open, so it is the drain read that takes it. Left in the queue, it would be the
  // first thing read after the count request and would be taken for its reply.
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
  // Everything counted below comes from the commands alone. The time-out on the OUT pipe must
  // therefore be set by the first write after Open and not repeated by the three that follow.
  script.ClearCalls();
  std::uint16_t first = 0, second = 0;
  ASSERT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(first, 3);
  std::array<std::uint8_t, kRecordSize> record{};
  EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
  EXPECT_EQ(connection.ReadRecord(2, record), kResultOk);
  // The demo terminal holds records 0 to 2, so index 3 is one past the end. The request is still
  // written, which is why three writes of 5 bytes are expected below although only two records
  // come back.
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
  // The check on the waits below expects 120 alone, so this call has to clear the recorded waits
  // as well as the calls; otherwise the 100 ms of Open's drain read would stand in front.
  script.ClearCalls();
  std::array<std::uint8_t, 64> destination;
  // The fill pattern and the 99 are values the read would not produce here. They show that a
  // timed-out read leaves the destination untouched, yet does set the received count to 0.
  destination.fill(0xCC);
  std::uint32_t received = 99;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connection.TimedRead(destination, 64, 120, received), -1);
  // The bound lies 10 ms below the time-out, since the system's wait and steady_clock need not
  // round alike.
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
  // The destination still holds the fill pattern, so two bytes from the transfer followed by CC
  // show that the read wrote only what it received.
  EXPECT_EQ(connection.TimedRead(destination, 64, 500, received), 0);
  EXPECT_EQ(received, 2u);
  EXPECT_EQ(test::ToHex(std::span(destination).first(3)), "01 02 CC");
}

TEST_F(WinUsbTest, ATransferArrivingDuringTheWaitEndsItAtOnce) {
  const std::size_t device = script.AddDevice({});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  script.ClearCalls();
  // Sent from another thread 30 ms from now, while the read below is pending. The full 5000 ms is
  // logged as the wait because that is what was asked for, though the event ends it early. As the
  // read ended by itself, there must be no abort.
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
  // Room for 8 bytes does not make the read go on: it ends with the 3 bytes of the first transfer,
  // and the second transfer stays queued for the next call.
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(test::ToHex(destination), "11 22 33 CC CC CC CC CC");
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(received, 1u);
  EXPECT_EQ(destination[0], 0x44);
}

TEST_F(WinUsbTest, AnUnplugMidLoopFailsTheNextCommandAndTheNextOpen) {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(10, LocalNow(), DemoJudgeSettings(), 1, 7));
  // Each command is one frame: the count is the first, records 0 and 1 are the second and third.
  // The request for record 2 then finds no device and returns the Win32 code as its result.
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
  // The connection was never closed by hand, so this shows that its destructor gives back the file
  // and the interface even when the device is already gone.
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

TEST(WinUsbReadEnd, EachOutcomeOfAReadTellsHowItEnded) {
  // The rows go straight to the mapping function, with no script or host. On success the count
  // alone decides between Data and Empty; on failure the error alone decides, as the last row
  // shows with a count of 5 that changes nothing.
  const struct {
    bool succeeded;
    DWORD error;
    DWORD transferred;
    PipeReadEnd end;
  } cases[] = {
      {true, 0, 64, PipeReadEnd::Data},
      {true, 0, 1, PipeReadEnd::Data},
      {true, 0, 0, PipeReadEnd::Empty},  // a zero-length packet
      {false, ERROR_OPERATION_ABORTED, 0, PipeReadEnd::TimedOut},  // our abort at the time-out
      {false, ERROR_SEM_TIMEOUT, 0, PipeReadEnd::TimedOut},        // the pipe's own time-out
      {false, ERROR_GEN_FAILURE, 0, PipeReadEnd::Stalled},
      {false, ERROR_DEVICE_NOT_CONNECTED, 0, PipeReadEnd::DeviceGone},
      {false, ERROR_BAD_COMMAND, 0, PipeReadEnd::DeviceGone},
      {false, ERROR_FILE_NOT_FOUND, 0, PipeReadEnd::DeviceGone},
      {false, kErrorNoSuchDevice, 0, PipeReadEnd::DeviceGone},
      {false, ERROR_INVALID_HANDLE, 0, PipeReadEnd::Failed},
      {false, ERROR_INVALID_PARAMETER, 0, PipeReadEnd::Failed},
      {false, ERROR_NOT_ENOUGH_MEMORY, 0, PipeReadEnd::Failed},
      {false, ERROR_CRC, 0, PipeReadEnd::Failed},
      {false, ERROR_IO_PENDING, 0, PipeReadEnd::Failed},  // never the end of a read
      {false, ERROR_GEN_FAILURE, 5, PipeReadEnd::Stalled},  // a failed read's count does not count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadEndOfWinUsbRead(c.succeeded, c.error, c.transferred), c.end)
        << c.succeeded << " " << c.error << " " << c.transferred;
  }
}

// The same through the backend: each way a read can end, from WinUsb_ReadPipe
// at once or from the overlapped result of a read that was under way.
TEST(WinUsbReadEnd, TheBackendReportsHowEachReadEnded) {
  // The two routes by which a read can end. What is queued before the read starts ends it inside
  // WinUsb_ReadPipe; what comes 30 ms later finds it pending and ends it through its event and the
  // overlapped result.
  enum class When { AtOnce, WhileWaiting };
  // Here arrange is a std::function, not a function pointer, because the cases built in the loop
  // below capture their error code and route.
  struct Case {
    std::string name;
    std::function<void(ScriptedWinUsb&, std::size_t)> arrange;
    PipeReadEnd end;
    std::uint32_t count;
    std::uint32_t timeoutMs = 5000;  // long enough for what comes while the read waits
  };
  std::vector<Case> cases = {
      {"a transfer with bytes", [](ScriptedWinUsb& s, std::size_t d) { s.QueueTransfer(d, Hex("01 02 03")); },
       PipeReadEnd::Data, 3},
      {"a zero-length transfer", [](ScriptedWinUsb& s, std::size_t d) { s.QueueTransfer(d, {}); },
       PipeReadEnd::Empty, 0},
      {"a zero-length transfer while waiting",
       [](ScriptedWinUsb& s, std::size_t d) { s.QueueTransferAfter(d, {}, 30); }, PipeReadEnd::Empty, 0},
      {"nothing within the time-out", [](ScriptedWinUsb&, std::size_t) {}, PipeReadEnd::TimedOut, 0, 50},
      {"a terminal already unplugged", [](ScriptedWinUsb& s, std::size_t d) { s.Unplug(d); },
       PipeReadEnd::DeviceGone, 0},
  };
  const struct {
    DWORD error;
    PipeReadEnd end;
  } errors[] = {
      {ERROR_GEN_FAILURE, PipeReadEnd::Stalled},
      {ERROR_SEM_TIMEOUT, PipeReadEnd::TimedOut},
      {ERROR_OPERATION_ABORTED, PipeReadEnd::TimedOut},
      {ERROR_DEVICE_NOT_CONNECTED, PipeReadEnd::DeviceGone},
      {ERROR_BAD_COMMAND, PipeReadEnd::DeviceGone},
      {ERROR_FILE_NOT_FOUND, PipeReadEnd::DeviceGone},
      {kErrorNoSuchDevice, PipeReadEnd::DeviceGone},
      {ERROR_CRC, PipeReadEnd::Failed},
      {ERROR_NOT_ENOUGH_MEMORY, PipeReadEnd::Failed},
  };
  // Nine errors by two routes give 18 cases, which join the five above for 23. Both routes must
  // map an error to the same end.
  for (const auto& e : errors) {
    for (const When when : {When::AtOnce, When::WhileWaiting}) {
      const DWORD error = e.error;
      cases.push_back({"error " + std::to_string(error) + (when == When::AtOnce ? " at once" : " while waiting"),
                       [error, when](ScriptedWinUsb& s, std::size_t d) {
                         if (when == When::AtOnce) {
                           s.QueueReadError(d, error);
                         } else {
                           s.QueueReadErrorAfter(d, error, 30);
                         }
                       },
                       e.end, 0});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWinUsb script;
    WinUsbHost host(script.api());
    const std::size_t device = script.AddDevice({});
    const auto path = host.FirstInterfacePath(kTerminalInterfaceClass);
    ASSERT_TRUE(path);
    {
      // The file and the interface are opened directly, without TerminalConnection, so no drain
      // read comes before the read under test. The interface is declared after the file and is
      // therefore freed before the file is closed.
      auto file = host.OpenDeviceFile(*path);
      ASSERT_NE(file, nullptr);
      auto usb = host.InitializeInterface(*file);
      ASSERT_NE(usb, nullptr);
      // Arranged only now that both handles exist: a terminal unplugged earlier could not be
      // opened, and the read would never be reached.
      c.arrange(script, device);
      std::array<std::uint8_t, 64> buffer{};
      const PipeReadResult read = usb->ReadPipe(0x81, buffer, c.timeoutMs);
      EXPECT_EQ(read.end, c.end);
      EXPECT_EQ(read.count, c.count);
      // Checked while the interface is still open, so the read and its event must have been
      // finished by ReadPipe itself and not by the clean-up at the end of the block.
      EXPECT_EQ(script.Counts().pendingReads, 0);
      EXPECT_EQ(script.Counts().events, 0);
    }
    EXPECT_EQ(script.Counts().files + script.Counts().interfaces, 0);
  }
}

// The live reader on the WinUSB backend: a zero-length transfer is read past
// at once, as on Linux, while a terminal that is gone makes it pause.
TEST(WinUsbLiveReader, AnEmptyTransferIsReadPastAtOnceAndAnUnpluggedTerminalMakesItPause) {
  using Clock = std::chrono::steady_clock;
  ScriptedWinUsb script;
  WinUsbHost host(script.api());
  const std::size_t device = script.AddDevice({});
  StopFlag stop;
  std::mutex mutex;
  std::vector<std::pair<std::string, Clock::time_point>> packets;  // under the mutex
  std::atomic<bool> openFailed{false};
  // Both sinks run on the reader's thread, hence the atomic flag and the mutex. The time is taken
  // on delivery, so the polling of the test's own thread adds nothing to the measured delay.
  const LiveReaderSinks sinks{[&] { openFailed = true; },
                              [&](LivePacket&& packet) {
                                std::lock_guard lock(mutex);
                                packets.emplace_back(std::string(packet.TensionText()), Clock::now());
                                return true;
                              }};
  // Counts the reads that went pending with the live reader's own time-out. The drain read of Open
  // waits 100 ms and is left out, so a count of 1 means that Open is over and the reader is
  // waiting for a report.
  const auto liveReads = [&] {
    const auto waits = script.Waits();
    return std::count(waits.begin(), waits.end(), static_cast<DWORD>(kLiveReadTimeout.count()));
  };
  // Counts the reads started, whether they ended at once or went pending, the drain read included.
  // It is therefore used only as a difference between two moments.
  const auto readsStarted = [&] {
    const auto calls = script.Calls();
    return std::count(calls.begin(), calls.end(), "WinUsb_ReadPipe 0x81 64");
  };
  // Asks once more after the loop, so a condition that comes true just as the deadline passes
  // still counts. The condition may be called many times and must not change anything.
  const auto waitUntil = [](auto done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  };
  std::thread reader([&] { LiveReaderThread(host, stop, sinks); });

  // The reader waits in its first read; four empty transfers, then a report.
  ASSERT_TRUE(waitUntil([&] { return liveReads() >= 1; }, std::chrono::seconds(10)));
  ASSERT_FALSE(openFailed);
  const auto readsBefore = readsStarted();
  const auto sent = Clock::now();
  for (int i = 0; i < 4; ++i) script.QueueTransfer(device, {});
  script.QueueTransfer(device, Hex("31 32 2E 33 34 35 36 2E 37 38"));  // "12.3456.78"
  ASSERT_TRUE(waitUntil([&] { std::lock_guard lock(mutex); return !packets.empty(); }, std::chrono::seconds(10)));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(packets.size(), 1u);
    // The tension is the first five characters of the report: "12.3456.78" splits into "12.34" and
    // "56.78".
    EXPECT_EQ(packets[0].first, "12.34");
    // Waiting out the read time-out after each empty transfer would list
    // the report about four seconds late.
    EXPECT_LT(packets[0].second - sent, 2 * kLiveReadTimeout);
  }
  EXPECT_GE(readsStarted() - readsBefore, 5) << "each empty transfer was followed by a read";

  // Unplugged: the read under way fails, and so does every later one at
  // once; the reader pauses for the rest of each read time-out.
  ASSERT_TRUE(waitUntil([&] { return liveReads() >= 2; }, std::chrono::seconds(10)));
  const auto readsAtUnplug = readsStarted();
  script.Unplug(device);
  // One and a half time-outs leave room for two new reads at most: one when the pause after the
  // broken read ends, and one a full time-out later. A reader that did not pause would start far
  // more in that time.
  std::this_thread::sleep_for(kLiveReadTimeout * 3 / 2);
  EXPECT_LE(readsStarted() - readsAtUnplug, 2) << "no read after read on a terminal that is gone";

  // The flag must be set before the join, or the reader would go on and the join would not return.
  // The join must come before the counts, since the reader's connection is given back on its
  // thread.
  stop.Set();
  reader.join();
  const test::ScriptedCounts counts = script.Counts();
  EXPECT_EQ(counts.files + counts.interfaces + counts.events + counts.pendingReads, 0);
}

// The platform's own SetupAPI and WinUSB (under wine in CI: no terminal,
// but the search makes its real calls).
// The plug watch on Windows: registered for the terminal's interface class,
// woken by cfgmgr32's arrival and removal notifications (its own look
// comes only once a minute, so a change told within the wait below came
// through them), sending the terminal nothing, unregistered when it ends.
TEST(WinUsbPlugWatch, ArrivalsAndRemovalsReachTheWatchThroughNotifications) {
  ScriptedWinUsb script;
  WinUsbHost host(script.api());
  const std::size_t device = script.AddDevice({});
  // Added and then unplugged, so the device has an index for PlugIn while the watch's first look
  // finds nothing and reports false.
  script.Unplug(device);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<bool> told;
  // Returns a copy of the whole list, made under the lock, whether or not enough reports came.
  // After 20 seconds without them the comparison fails instead of the test hanging, and 20 seconds
  // is well short of the watch's own next look.
  const auto waitFor = [&](std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return told.size() >= count; });
    return told;
  };
  {
    // The callback uses the mutex, the condition variable and the list, so all three are declared
    // before the watch and outlive it. The inner block ends the watch before the registrations are
    // counted again.
    PlugWatch watch(host, kTerminalInterfaceClass, [&](bool present) {
      std::lock_guard lock(mutex);
      told.push_back(present);
      changed.notify_all();
    });
    EXPECT_EQ(waitFor(1), std::vector<bool>{false});
    ASSERT_EQ(script.Registrations(), 1);
    const GUID asked = script.RegisteredClass();
    EXPECT_EQ(asked.Data1, kTerminalInterfaceClass.data1);
    EXPECT_EQ(asked.Data2, kTerminalInterfaceClass.data2);
    EXPECT_EQ(asked.Data3, kTerminalInterfaceClass.data3);

    script.PlugIn(device);
    // The whole history is compared, not just the last state, so a report that was repeated or
    // came out of order shows up in the list.
    EXPECT_EQ(waitFor(2), (std::vector<bool>{false, true}));
    script.Unplug(device);
    EXPECT_EQ(waitFor(3), (std::vector<bool>{false, true, false}));
    script.PlugIn(device);
    EXPECT_EQ(waitFor(4), (std::vector<bool>{false, true, false, true}));
  }
  EXPECT_EQ(script.Registrations(), 0) << "the watch unregisters when it ends";
  const auto calls = script.Calls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.starts_with("CreateFileW"); }),
            0)
      << "a look opens no device file";
}

TEST(WinUsbSystem, WithNoTerminalTheRealSearchFindsNothing) {
  // Built without a table, the host uses the system's real functions, so this test holds only on a
  // machine with no terminal attached.
  WinUsbHost host;
  EXPECT_FALSE(host.FirstInterfacePath(kTerminalInterfaceClass).has_value());
  TerminalConnection connection(host);
  EXPECT_FALSE(connection.Open());
  EXPECT_FALSE(connection.holdsFile());
}

TEST(WinUsbSystem, AMissingDeviceFileIsNotOpened) {
  WinUsbHost host;
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null. The host has to turn
  // that into an empty pointer, so a caller can simply test the result.
  EXPECT_EQ(host.OpenDeviceFile("\\\\?\\usb#vid_0000&pid_0000#none#{d814a85c-8ce7-4ea9-8d08-78e34f87df4e}"),
            nullptr);
}

}  // namespace
}  // namespace dz
