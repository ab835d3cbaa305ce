// The six commands through the connection, against the virtual terminal.
#include <gtest/gtest.h>

#include <chrono>

#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "support/bytes.h"

namespace dz {
namespace {

using test::ToHex;

// Each test gets its own host, terminal and unopened connection. The terminal is shared with the
// host, so a test can script it and look inside it while the connection talks to it. host comes
// before connection, which is built on it, and so outlives it.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time-outs move the virtual clock, which lets tests compare exact durations.
    host.UseVirtualClock();
    // Ten records: indexes 0 to 9 can be read, and 10 is the first past the end.
    terminal->SetRecords(MakeDemoRecords(10, LocalNow(), DemoJudgeSettings(), 1, 7));
    host.AddDevice(terminal, options);
  }

  // Opens a connection; the frame log then holds only what the test sends.
  TerminalConnection& Open() {
    EXPECT_TRUE(connection.Open());
    return connection;
  }

  std::string LastFrame() const {
    const auto log = terminal->FrameLog();
    return log.empty() ? std::string() : ToHex(log.back());
  }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
  SimDeviceOptions options;
  TerminalConnection connection{host};
};

// A frame is the command byte, a length that counts itself and what follows, the data, and the XOR
// of the bytes before it: 43 02 gives 43 ^ 02 = 41. Erasing comes last because the steps before it
// need the records.
TEST_F(CommandTest, EveryCommandSendsItsFrameAndSucceeds) {
  Open();
  SystemTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 15;
  t.hour = 10;
  t.minute = 30;
  t.second = 45;
  EXPECT_EQ(connection.SetClock(t), kResultOk);
  // Two decimal digits go into each byte, so 2024 is sent as 24 and the terminal puts the century
  // back.
  EXPECT_EQ(LastFrame(), "41 08 24 03 15 10 30 45 1E");
  EXPECT_EQ(terminal->ClockSetting().year, 2024);

  std::uint16_t first = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultOk);
  EXPECT_EQ(LastFrame(), "43 02 41");
  EXPECT_EQ(first, 10);

  StoredRecord record{};
  EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
  EXPECT_EQ(LastFrame(), "44 04 00 00 40");
  EXPECT_EQ(record, terminal->Records()[0]);

  LimitField lower{'1', '2', '.', '5', 0};
  LimitField upper{'1', '3', '0', 0, 0};
  EXPECT_EQ(connection.SendJudgeSettings(lower, upper, JudgeMode::Tension, 5), kResultOk);
  // The 5 goes before the mode, then both five-byte limits with their zero padding; the length 0E
  // is 1 + 2 + 10 + 1 = 14.
  EXPECT_EQ(LastFrame(), "47 0E 05 01 31 32 2E 35 00 31 33 30 00 00 67");
  EXPECT_EQ(terminal->Judge().upper, upper);

  EXPECT_EQ(connection.SetTerminalNumber(1), kResultOk);
  EXPECT_EQ(LastFrame(), "48 04 01 01 4C");

  EXPECT_EQ(connection.EraseRecords(), kResultOk);
  EXPECT_EQ(LastFrame(), "46 03 00 45");
  EXPECT_TRUE(terminal->Records().empty());
}

TEST_F(CommandTest, ReplyTimeOutsAreThoseOfEachCommand) {
  Open();
  // Drops the drain read made by Open, which would otherwise head the list.
  host.ClearEvents();
  std::uint16_t a = 0, b = 0;
  connection.GetRecordCount(a, b);
  connection.EraseRecords();
  LimitField none{};
  connection.SendJudgeSettings(none, none, JudgeMode::None, 0);
  connection.SetTerminalNumber(3);
  StoredRecord record{};
  connection.ReadRecord(1, record);
  // In the order of the calls above: the bytes asked for, then the time-out in milliseconds, ten
  // times longer for erasing.
  const std::vector<std::string> reads = {"read 0x81 38 500", "read 0x81 5 5000", "read 0x81 15 500",
                                          "read 0x81 6 500", "read 0x81 37 500"};
  std::vector<std::string> seen;
  for (const auto& e : host.Events()) {
    if (e.rfind("read", 0) == 0) seen.push_back(e);
  }
  EXPECT_EQ(seen, reads);
}

TEST_F(CommandTest, NoReplyGivesMinusOneAfterTheCommandsTimeOut) {
  terminal->AddFault({CommandCode::GetRecordCount, 1, FaultReply::None});
  terminal->AddFault({CommandCode::EraseRecords, 1, FaultReply::None});
  Open();
  std::uint16_t first = 77, second = 77;
  auto before = host.VirtualElapsed();
  EXPECT_EQ(connection.GetRecordCount(first, second), kResultNoReply);
  EXPECT_EQ(host.VirtualElapsed() - before, std::chrono::milliseconds(500));
  EXPECT_EQ(first, 77) << "the numbers are written only on success";
  before = host.VirtualElapsed();
  EXPECT_EQ(connection.EraseRecords(), kResultNoReply);
  EXPECT_EQ(host.VirtualElapsed() - before, std::chrono::milliseconds(5000));
}

TEST_F(CommandTest, GarbledRepliesGiveTheirCodes) {
  // 'G' asks for 15 bytes but accepts 5, so a longer reply is read whole.
  struct Case { FaultReply fault; ResultCode result; };
  for (const Case c : {Case{FaultReply::BadCheck, kResultBadCheck}, {FaultReply::Short, kResultBadLength},
                       {FaultReply::Long, kResultBadLength}, {FaultReply::Split, kResultBadCheck}}) {
    // A host and terminal per case keep one case's fault or leftover bytes from reaching the next.
    SimUsbHost local;
    local.UseVirtualClock();
    auto device = std::make_shared<VirtualTerminal>();
    device->AddFault({CommandCode::SendJudgeSettings, 1, c.fault});
    local.AddDevice(device, {});
    TerminalConnection link(local);
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.SendJudgeSettings(LimitField{}, LimitField{}, JudgeMode::None, 0), c.result) << static_cast<int>(c.fault);
  }
}

TEST_F(CommandTest, ReplyLongerThanTheReadFails) {
  // This command asks for 6 bytes, so unlike 'G' it has no room for a longer reply and the read
  // itself fails.
  terminal->AddFault({CommandCode::SetTerminalNumber, 1, FaultReply::Long});
  Open();
  EXPECT_NE(connection.SetTerminalNumber(2), kResultOk);
}

TEST_F(CommandTest, RefusedRecordsLeaveTheRefusedBytesInTheBuffer) {
  Open();
  StoredRecord record;
  // With this fill, zeros can only have come from the reply: a refused read still writes the
  // record, while a failed count leaves its numbers alone.
  record.fill(0xCC);
  EXPECT_EQ(connection.ReadRecord(10, record), kResultNoReply);  // past the last record
  EXPECT_EQ(record, StoredRecord{}) << "the terminal's refusal carries zero bytes";
  EXPECT_EQ(connection.ReadRecord(65535, record), kResultNoReply);
}

TEST_F(CommandTest, SilentPastEndTimesOut) {
  terminal->SetPastEnd(PastEnd::Silent);
  Open();
  StoredRecord record{};
  const auto before = host.VirtualElapsed();
  EXPECT_EQ(connection.ReadRecord(10, record), kResultNoReply);
  // Silence gives the same code as a refusal, but costs the full time-out.
  EXPECT_EQ(host.VirtualElapsed() - before, std::chrono::milliseconds(500));
}

TEST_F(CommandTest, FailedWriteReturnsThePlatformCodeAndReadsNothing) {
  SimUsbHost local;
  local.UseVirtualClock();
  local.AddDevice(terminal, {.writeError = 31});
  TerminalConnection link(local);
  ASSERT_TRUE(link.Open());
  local.ClearEvents();
  EXPECT_EQ(link.EraseRecords(), 31);
  // The 4 bytes are the erase frame; a read after the failed write would add a second event.
  EXPECT_EQ(local.Events(), (std::vector<std::string>{"write 0x02 4"}));
}

TEST_F(CommandTest, LatencyWithinTheTimeOutIsWaitedFor) {
  terminal->SetLatencyMs(450);
  Open();
  std::uint16_t a = 0, b = 0;
  EXPECT_EQ(connection.GetRecordCount(a, b), kResultOk);
  // Past the 500 ms limit. This case comes last, so a late reply has no later command to confuse.
  terminal->SetLatencyMs(600);
  EXPECT_EQ(connection.GetRecordCount(a, b), kResultNoReply);
}

TEST_F(CommandTest, UnpluggedTerminalFailsTheNextCommand) {
  terminal->SetUnplugAfter(2);
  Open();
  std::uint16_t a = 0, b = 0;
  StoredRecord record{};
  EXPECT_EQ(connection.GetRecordCount(a, b), kResultOk);
  EXPECT_EQ(connection.ReadRecord(0, record), kResultOk);
  EXPECT_EQ(connection.ReadRecord(1, record),
            static_cast<ResultCode>(SimUsbHost::kErrorDeviceNotConnected));
  connection.Close();
  TerminalConnection again(host);
  EXPECT_FALSE(again.Open()) << "the terminal is no longer listed";
}

TEST_F(CommandTest, ManyCommandsFollowOneAnotherOnOneConnection) {
  Open();
  std::uint16_t first = 0, second = 0;
  ASSERT_EQ(connection.GetRecordCount(first, second), kResultOk);
  StoredRecord record{};
  int read = 0;
  // The loop ends at the first refusal, index 10. The bound of 500 stops a terminal that never
  // refuses, and the count then fails the test.
  for (std::uint16_t i = 0; i < 500; ++i) {
    if (connection.ReadRecord(i, record) != kResultOk) break;
    ++read;
  }
  EXPECT_EQ(read, 10);
}

}  // namespace
}  // namespace dz
