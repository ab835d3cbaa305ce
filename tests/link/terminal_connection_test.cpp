// Finding and opening the terminal, the timed read, and closing.
#include "link/terminal_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "sim/sim_usb_host.h"
#include "support/bytes.h"

namespace dz {
namespace {

using test::Hex;

// Tests plug the terminal in themselves, because many need their own device options or several
// hosts. What the connection did is judged from the host's event log and its count of open files.
class ConnectionTest : public ::testing::Test {
 protected:
  // Done in the constructor and not in SetUp, because TimedReadTest overrides SetUp without
  // calling this class's.
  ConnectionTest() { host.UseVirtualClock(); }

  // The number returned names the device when a test queues a transfer or a stall for it.
  std::size_t Plug(SimDeviceOptions options = {}) { return host.AddDevice(terminal, std::move(options)); }

  // Matches the whole event text, so "query-pipe 1" does not stand for a longer event that starts
  // the same way.
  bool Logged(const std::string& event) const {
    const auto events = host.Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
};

TEST_F(ConnectionTest, NoTerminalOpensNoFileAndClosesCleanly) {
  {
    TerminalConnection connection(host);
    EXPECT_FALSE(connection.Open());
    EXPECT_FALSE(connection.holdsFile());
    connection.Close();
    // A second Close must do no harm, and leaving the scope adds the destructor's before the
    // checks below.
    connection.Close();
  }
  EXPECT_TRUE(host.Events().empty());
  EXPECT_EQ(host.OpenFiles(), 0);
}

TEST_F(ConnectionTest, OpensTheFirstOfTwoTerminals) {
  auto second = std::make_shared<VirtualTerminal>();
  Plug({.path = "first"});
  host.AddDevice(second, {.path = "second"});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::uint16_t first = 0, count2 = 0;
  EXPECT_EQ(connection.GetRecordCount(first, count2), kResultOk);
  // The frame counts show which terminal was really addressed, beyond which path was opened.
  EXPECT_EQ(terminal->FramesHandled(), 1u);
  EXPECT_EQ(second->FramesHandled(), 0u);
  EXPECT_TRUE(Logged("open-file first"));
}

TEST_F(ConnectionTest, PathsUpTo260CharactersAreUsed) {
  struct Case { std::size_t length; bool opens; };
  // The limit is inclusive: 260 characters open, 261 are refused before a file is touched.
  for (const Case c : {Case{260, true}, {261, false}, {400, false}}) {
    SimUsbHost local;
    local.UseVirtualClock();
    local.AddDevice(terminal, {.path = std::string(c.length, 'p')});
    TerminalConnection connection(local);
    EXPECT_EQ(connection.Open(), c.opens) << c.length;
    if (!c.opens) {
      EXPECT_TRUE(local.Events().empty()) << "no file is opened";
    }
  }
}

TEST_F(ConnectionTest, PipeLayouts) {
  using P = PipeInformation;
  struct Case {
    const char* name;
    std::vector<PipeInformation> pipes;
    bool opens;
    // The pipe ids expected after Open, also when it fails: what was found before the failure
    // stays set.
    std::uint8_t in;
    std::uint8_t out;
  };
  // An id with the top bit set, such as 0x81, is an in pipe. The last bulk pipe of a direction
  // wins, so 0x84 replaces 0x81. The isochronous case keeps the 0x81 found before it, while the
  // control pipe ends the search before the bulk pipe after it is seen, leaving both ids 0. Having
  // no endpoints is no failure at this stage.
  const Case cases[] = {
      {"bulk in and out", {P{PipeType::Bulk, 0x81, 64, 0}, P{PipeType::Bulk, 0x02, 64, 0}}, true, 0x81, 0x02},
      {"out listed first", {P{PipeType::Bulk, 0x02, 64, 0}, P{PipeType::Bulk, 0x81, 64, 0}}, true, 0x81, 0x02},
      {"extra interrupt pipe",
       {P{PipeType::Bulk, 0x81, 64, 0}, P{PipeType::Interrupt, 0x83, 8, 10}, P{PipeType::Bulk, 0x02, 64, 0}},
       true, 0x81, 0x02},
      {"later bulk replaces earlier",
       {P{PipeType::Bulk, 0x81, 64, 0}, P{PipeType::Bulk, 0x02, 64, 0}, P{PipeType::Bulk, 0x84, 64, 0}},
       true, 0x84, 0x02},
      {"isochronous pipe", {P{PipeType::Bulk, 0x81, 64, 0}, P{PipeType::Isochronous, 0x85, 64, 1}}, false, 0x81, 0},
      {"control pipe", {P{PipeType::Control, 0x00, 64, 0}, P{PipeType::Bulk, 0x81, 64, 0}}, false, 0, 0},
      {"no endpoints", {}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SimUsbHost local;
    local.UseVirtualClock();
    local.AddDevice(terminal, {.pipes = c.pipes});
    TerminalConnection connection(local);
    EXPECT_EQ(connection.Open(), c.opens) << c.name;
    EXPECT_EQ(connection.bulkInPipe(), c.in) << c.name;
    EXPECT_EQ(connection.bulkOutPipe(), c.out) << c.name;
  }
}

TEST_F(ConnectionTest, QueryingStopsAtTheIsochronousPipe) {
  // The unusable pipe comes first, so a query of the bulk pipe behind it would show that the
  // search went on.
  Plug({.pipes = {{PipeType::Isochronous, 0x81, 64, 1}, {PipeType::Bulk, 0x82, 64, 0}}});
  TerminalConnection connection(host);
  EXPECT_FALSE(connection.Open());
  EXPECT_TRUE(Logged("query-pipe 0"));
  EXPECT_FALSE(Logged("query-pipe 1"));
}

TEST_F(ConnectionTest, NoEndpointsOpensAndTheFirstWriteFailsWithThePlatformCode) {
  Plug({.pipes = {}});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  // Both pipe ids are still 0, so the host refuses the write and the frame does not reach the
  // terminal.
  EXPECT_EQ(connection.EraseRecords(), static_cast<ResultCode>(SimUsbHost::kErrorInvalidParameter));
  EXPECT_TRUE(terminal->FrameLog().empty());
}

TEST_F(ConnectionTest, FailuresDuringOpenLeaveHandlesForClose) {
  // file and iface tell which handles a failed Open still holds. Open does not release them
  // itself; Close or the destructor has to.
  struct Case { const char* name; SimDeviceOptions options; bool file; bool iface; };
  // In the order Open takes its steps, so each row gets further than, or as far as, the one
  // before. The last fails on the second pipe, index 1, after the first was accepted.
  const Case cases[] = {
      {"file cannot be opened", {.failOpenFile = true}, false, false},
      {"initialisation fails", {.failInitialize = true}, true, false},
      {"speed query fails", {.failSpeedQuery = true}, true, true},
      {"interface query fails", {.failInterfaceQuery = true}, true, true},
      {"pipe query fails", {.failPipeQueryAt = 1}, true, true},
  };
  for (const Case& c : cases) {
    SimUsbHost local;
    local.UseVirtualClock();
    local.AddDevice(terminal, c.options);
    TerminalConnection connection(local);
    EXPECT_FALSE(connection.Open()) << c.name;
    EXPECT_EQ(connection.holdsFile(), c.file) << c.name;
    EXPECT_EQ(connection.holdsInterface(), c.iface) << c.name;
    connection.Close();
    EXPECT_EQ(local.OpenFiles(), 0) << c.name;
  }
}

TEST_F(ConnectionTest, OpenDrainsThenResetsAndAbortsTheInPipe) {
  Plug();
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  // The drain read finds nothing in its 100 ms. A read that times out resets the pipe itself,
  // which accounts for the first reset; the second and the abort are further steps of Open.
  const std::vector<std::string> expected = {
      "open-file virtual-terminal-0", "initialize", "query-speed", "query-interface",
      "query-pipe 0", "query-pipe 1", "read 0x81 64 100", "reset 0x81", "reset 0x81", "abort 0x81"};
  EXPECT_EQ(host.Events(), expected);
  EXPECT_GE(host.VirtualElapsed(), std::chrono::milliseconds(100));
}

TEST_F(ConnectionTest, DrainReadConsumesAStaleTransfer) {
  const std::size_t device = Plug();
  // Queued before Open, so the drain read takes it. Left in the pipe, it would reach the count
  // command ahead of the real reply.
  host.QueueTransfer(device, Hex("43 25 00 00 00 09"));
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
}

TEST_F(ConnectionTest, CloseFreesTheInterfaceBeforeClosingTheFile) {
  Plug();
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  host.ClearEvents();
  connection.Close();
  connection.Close();
  // One pair of events for two calls: the second Close finds nothing held. The interface goes
  // first because it was made from the file.
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"free", "close-file"}));
  EXPECT_EQ(host.OpenFiles(), 0);
}

TEST_F(ConnectionTest, DestructionClosesWhatIsStillHeld) {
  Plug();
  {
    TerminalConnection connection(host);
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(host.OpenFiles(), 1);
  }
  EXPECT_EQ(host.OpenFiles(), 0);
}

// Starts each test with an open connection and an empty event log, so the events are those of the
// test's own reads. connection belongs to the derived class and is therefore destroyed before the
// host it uses.
class TimedReadTest : public ConnectionTest {
 protected:
  void SetUp() override {
    device = Plug();
    ASSERT_TRUE(connection.Open());
    host.ClearEvents();
  }
  std::size_t device = 0;
  TerminalConnection connection{host};
};

TEST_F(TimedReadTest, NothingArrivingLeavesTheDestinationUntouched) {
  std::array<std::uint8_t, 64> destination;
  destination.fill(0xCC);
  // Set to a value that no read here gives, to show that a failed read writes 0.
  std::uint32_t received = 99;
  const auto before = host.VirtualElapsed();
  EXPECT_EQ(connection.TimedRead(destination, 64, 500, received), -1);
  EXPECT_EQ(received, 0u);
  EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](auto b) { return b == 0xCC; }));
  EXPECT_EQ(host.VirtualElapsed() - before, std::chrono::milliseconds(500));
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"read 0x81 64 500", "reset 0x81"}));
  // Nothing stays outstanding: a transfer queued now goes to the next read.
  host.QueueTransfer(device, Hex("01 02"));
  EXPECT_EQ(connection.TimedRead(destination, 64, 500, received), 0);
  EXPECT_EQ(received, 2u);
}

TEST_F(TimedReadTest, WritesExactlyTheBytesOfOneTransfer) {
  host.QueueTransfer(device, Hex("11 22 33"));
  host.QueueTransfer(device, Hex("44"));
  std::array<std::uint8_t, 8> destination;
  destination.fill(0xCC);
  std::uint32_t received = 0;
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(received, 3u);
  // A read ends with one transfer even when there is room for more: 44 waits for the next read,
  // and the bytes past the third keep their fill.
  EXPECT_EQ(test::ToHex(destination), "11 22 33 CC CC CC CC CC");
  EXPECT_EQ(connection.TimedRead(destination, 8, 100, received), 0);
  EXPECT_EQ(received, 1u);
  EXPECT_EQ(destination[0], 0x44);
}

TEST_F(TimedReadTest, RefusesLengthsBeyondItsBufferOrTheDestination) {
  std::vector<std::uint8_t> big(2048, 0xCC);
  std::uint32_t received = 7;
  // big has room for 2048 bytes, so it is the limit of 1024 that refuses 1025; the next call fails
  // on the destination's size instead.
  EXPECT_EQ(connection.TimedRead(big, 1025, 100, received), -1);
  EXPECT_EQ(received, 0u);
  std::array<std::uint8_t, 4> small{};
  EXPECT_EQ(connection.TimedRead(small, 5, 100, received), -1);
  EXPECT_TRUE(host.Events().empty()) << "nothing is read";
  host.QueueTransfer(device, std::vector<std::uint8_t>(1024, 0x5A));
  EXPECT_EQ(connection.TimedRead(big, 1024, 100, received), 0);
  EXPECT_EQ(received, 1024u);
  // The first byte past the 1024 asked for.
  EXPECT_EQ(big[1024], 0xCC);
}

TEST_F(TimedReadTest, TellsHowEachReadEnded) {
  std::array<std::uint8_t, 64> destination{};
  std::uint32_t received = 0;
  // The rows share one connection and their order matters: the transfer after the stall shows that
  // the pipe recovered, and unplugging comes last because the terminal does not come back.
  const struct {
    const char* what;
    std::function<void()> before;
    PipeReadEnd end;
    std::int32_t result;
  } cases[] = {
      {"a transfer with bytes", [&] { host.QueueTransfer(device, Hex("31 32")); }, PipeReadEnd::Data, 0},
      {"a zero-length transfer", [&] { host.QueueTransfer(device, {}); }, PipeReadEnd::Empty, -1},
      {"nothing", [] {}, PipeReadEnd::TimedOut, -1},
      {"a stall", [&] { host.QueueStall(device); }, PipeReadEnd::Stalled, -1},
      {"a transfer too long for the read", [&] { host.QueueTransfer(device, Bytes(65, 1)); },
       PipeReadEnd::Failed, -1},
      {"a transfer after the stall was cleared", [&] { host.QueueTransfer(device, Hex("33")); },
       PipeReadEnd::Data, 0},
      {"an unplugged terminal", [&] { terminal->Unplug(); }, PipeReadEnd::DeviceGone, -1},
  };
  for (const auto& c : cases) {
    c.before();
    EXPECT_EQ(connection.TimedRead(destination, 64, 100, received), c.result) << c.what;
    EXPECT_EQ(connection.LastReadEnd(), c.end) << c.what;
    EXPECT_EQ(received != 0, c.end == PipeReadEnd::Data) << c.what;
  }
  // A length the read cannot take reads nothing and fails.
  EXPECT_EQ(connection.TimedRead(destination, 65, 100, received), -1);
  // The row before left DeviceGone, so this shows that a refused call records its end too.
  EXPECT_EQ(connection.LastReadEnd(), PipeReadEnd::Failed);
}

// Runs without the virtual clock. The bounds are lower ones only, since a real wait may last
// longer than asked.
TEST(TimedReadWallClock, WaitsItsTimeOutForReal) {
  SimUsbHost host;
  host.AddDevice(std::make_shared<VirtualTerminal>(), {});
  TerminalConnection connection(host);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(connection.Open());
  const auto opened = std::chrono::steady_clock::now();
  EXPECT_GE(opened - start, std::chrono::milliseconds(100)) << "the drain read";
  std::array<std::uint8_t, 64> buffer{};
  std::uint32_t received = 0;
  EXPECT_EQ(connection.TimedRead(buffer, 64, 150, received), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace dz
