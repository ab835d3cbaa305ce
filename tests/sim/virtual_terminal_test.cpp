// The virtual terminal as a device model and through the in-process host.
#include "sim/virtual_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/terminal_connection.h"
#include "sim/sim_usb_host.h"
#include "support/bytes.h"

namespace dz {
namespace {

using test::Hex;
using test::ToHex;

// A frame is the command byte, a length that counts all bytes but the last, the data, and a check
// byte that is the exclusive or of everything before it. For 43 02 the check byte is 43 xor 02 =
// 41.
TEST(VirtualTerminal, AnswersEveryCommandWithTheAcceptedLengthAndARightCheckByte) {
  VirtualTerminal terminal;
  terminal.SetRecords({StoredRecord{0x00, 0x01}});
  for (const char* frame : {"41 08 24 03 15 10 30 45 1E", "43 02 41", "44 04 00 00 40", "46 03 00 45",
                            "47 0E 00 00 00 00 00 00 00 00 00 00 00 00 49", "48 04 01 01 4C"}) {
    const auto bytes = Hex(frame);
    const TerminalReply reply = terminal.HandleFrame(bytes);
    ASSERT_EQ(reply.transfers.size(), 1u) << frame;
    const auto code = static_cast<CommandCode>(bytes[0]);
    // The command byte selects the timing entry, whose accepted length the reply must have.
    EXPECT_EQ(CheckReply(reply.transfers[0], TimingOf(code).replyAccepted), kResultOk) << frame;
  }
  EXPECT_EQ(terminal.FrameLog().size(), 6u);
}

TEST(VirtualTerminal, LeavesGarbledFramesUnansweredButLogsThem) {
  VirtualTerminal terminal;
  // In order: a wrong check byte (40 where 41 is right), a frame without its check byte, an
  // unknown command with a right check byte, and a valid frame with one byte too many.
  for (const char* frame : {"43 02 40", "43 02", "58 02 5A", "44 04 00 00 40 00"}) {
    EXPECT_TRUE(terminal.HandleFrame(Hex(frame)).transfers.empty()) << frame;
  }
  EXPECT_EQ(terminal.FrameLog().size(), 4u);
}

// A long session turns the frame log off; the count and unplug_after go on.
TEST(VirtualTerminal, WithoutTheFrameLogFramesAreStillCounted) {
  VirtualTerminal terminal;
  terminal.SetFrameLogging(false);
  terminal.SetUnplugAfter(3);
  for (int i = 0; i < 3; ++i) {
    // Asked before each frame, as the terminal must still be there for the third one, answer it,
    // and be gone afterwards.
    EXPECT_TRUE(terminal.IsPlugged()) << i;
    EXPECT_EQ(terminal.HandleFrame(Hex("43 02 41")).transfers.size(), 1u) << i;
  }
  EXPECT_TRUE(terminal.FrameLog().empty());
  EXPECT_EQ(terminal.FramesHandled(), 3u);
  EXPECT_FALSE(terminal.IsPlugged());
  terminal.SetFrameLogging(true);
  // Handing a frame straight to the terminal works even when it is unplugged. The log then holds
  // this one frame; the three earlier ones are not added later.
  terminal.HandleFrame(Hex("43 02 41"));
  EXPECT_EQ(terminal.FrameLog().size(), 1u);
}

TEST(VirtualTerminal, FaultsHitTheNthFrameOfTheirCommand) {
  VirtualTerminal terminal;
  // The 2 counts frames of this command from 1, so the first and third requests get a whole reply
  // and the second a split one.
  terminal.AddFault({CommandCode::GetRecordCount, 2, FaultReply::Split});
  const auto count = Hex("43 02 41");
  EXPECT_EQ(terminal.HandleFrame(count).transfers.size(), 1u);
  const TerminalReply split = terminal.HandleFrame(count);
  ASSERT_EQ(split.transfers.size(), 2u);
  EXPECT_EQ(split.transfers[0].size() + split.transfers[1].size(), 38u);
  EXPECT_EQ(terminal.HandleFrame(count).transfers.size(), 1u);
}

TEST(VirtualTerminal, ScriptedLivePacketsArePacedByTheClock) {
  SimUsbHost host;
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetLive({.packets = {Hex("31 32 2E 33 34 35 36 2E 37 38"), Hex("00")}, .intervalMs = 150});
  host.AddDevice(terminal, {});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::array<std::uint8_t, 64> buffer{};
  std::uint32_t received = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(connection.TimedRead(buffer, 64, 1000, received), 0);
  EXPECT_EQ(ToHex(std::span(buffer).first(received)), "31 32 2E 33 34 35 36 2E 37 38");
  ASSERT_EQ(connection.TimedRead(buffer, 64, 1000, received), 0);
  EXPECT_EQ(received, 1u);
  // Just a lower bound is tested, 10 ms under one interval, so a slow machine cannot make it fail.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140)) << "two intervals after opening";
  // The wait of 200 ms is longer than the interval of 150 ms, so a third packet would have arrived
  // in time.
  EXPECT_EQ(connection.TimedRead(buffer, 64, 200, received), -1) << "the script has run out";
}

TEST(VirtualTerminal, AFullReportCanBeFollowedByAZeroLengthTransfer) {
  // 64 bytes fill a transfer completely. In USB a full transfer does not show that the data ends
  // there, which a zero-length one after it can do; 63 bytes are short and end by themselves.
  const Bytes full(64, '1');
  const Bytes shorter(63, '2');
  for (const bool zeroLength : {false, true}) {
    SCOPED_TRACE(zeroLength);
    VirtualTerminal terminal;
    terminal.SetLive({.packets = {full, shorter}, .intervalMs = 10, .zeroLengthAfterFull = zeroLength});
    std::vector<Bytes> expected{full};
    // Adds an empty Bytes, which stands for the zero-length transfer.
    if (zeroLength) expected.emplace_back();
    EXPECT_EQ(terminal.NextLiveTransfers(), expected);
    EXPECT_EQ(terminal.NextLiveTransfers(), std::vector<Bytes>{shorter}) << "only a whole packet";
    EXPECT_TRUE(terminal.NextLiveTransfers().empty()) << "the script has run out";
    EXPECT_EQ(terminal.LiveReportsSent(), 2u) << "reports, not transfers";
  }
}

TEST(VirtualTerminal, LiveReportsDoNotDisturbCommandReplies) {
  SimUsbHost host;
  host.UseVirtualClock();
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetLive({.intervalMs = 0});  // a flood
  // The erase gets no reply while live reports arrive without a pause. The connection must not
  // take one of them for the answer, and must still give up in the end.
  terminal->AddFault({CommandCode::EraseRecords, 1, FaultReply::None});
  host.AddDevice(terminal, {});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  EXPECT_EQ(connection.EraseRecords(), kResultNoReply);
}

TEST(VirtualTerminal, EraseTakesAWhile) {
  SimUsbHost host;
  host.UseVirtualClock();
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetEraseMs(1200);
  host.AddDevice(terminal, {});
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  const auto before = host.VirtualElapsed();
  EXPECT_EQ(connection.EraseRecords(), kResultOk);
  // The virtual clock moves by exactly the simulated time, so equality can be tested where a real
  // clock would allow no more than a bound.
  EXPECT_EQ(host.VirtualElapsed() - before, std::chrono::milliseconds(1200));
}

// A timetable plugs the terminal in and out; each plugging-in is a new
// device: a connection of an earlier one fails, a new one works, and the
// faults count their frames from the plugging-in.
TEST(VirtualTerminal, APlugTimetableMakesEachPluggingInANewDevice) {
  using namespace std::chrono_literals;
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(std::vector<StoredRecord>(4));
  // The first count request after a plugging-in gets a bad check byte and the second a good one. A
  // failure followed by a success therefore shows that the frame count has started again.
  terminal->AddFault({CommandCode::GetRecordCount, 1, FaultReply::BadCheck});
  SimUsbHost host;
  host.AddDevice(terminal);
  // Taken before the timetable is set, so the unplugging cannot come earlier than start + 1000 ms.
  // The assertion further down relies on this to prove that both requests were made while the
  // terminal was plugged in.
  const auto start = std::chrono::steady_clock::now();
  terminal->SetPlugSteps({{0, true}, {1000, false}, {2000, true}});
  EXPECT_TRUE(terminal->IsPlugged());
  EXPECT_EQ(terminal->PlugGeneration(), 1u);

  TerminalConnection before(host);
  ASSERT_TRUE(before.Open());
  std::uint16_t count = 0, second = 0;
  EXPECT_NE(before.GetRecordCount(count, second), kResultOk) << "the fault of the first plugging-in";
  EXPECT_EQ(before.GetRecordCount(count, second), kResultOk);

  ASSERT_LT(std::chrono::steady_clock::now(), start + 1000ms) << "the machine is too slow for this timetable";
  // Halfway between the unplugging at 1000 ms and the return at 2000 ms, which leaves 500 ms of
  // room on either side.
  std::this_thread::sleep_until(start + 1500ms);
  EXPECT_FALSE(terminal->IsPlugged());
  EXPECT_EQ(host.FirstInterfacePath(kTerminalInterfaceClass), std::nullopt);
  TerminalConnection absent(host);
  EXPECT_FALSE(absent.Open());

  while (!terminal->IsPlugged()) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(terminal->PlugGeneration(), 2u);
  EXPECT_EQ(terminal->NextPlugChange(), std::nullopt) << "the timetable has run out";
  // The same VirtualTerminal object is back, but this connection belongs to generation 1 and stays
  // dead; a new one has to be opened.
  EXPECT_NE(before.GetRecordCount(count, second), kResultOk) << "a connection of the first plugging-in";
  before.Close();
  TerminalConnection after(host);
  ASSERT_TRUE(after.Open());
  EXPECT_NE(after.GetRecordCount(count, second), kResultOk) << "the fault counts again from the plugging-in";
  EXPECT_EQ(after.GetRecordCount(count, second), kResultOk);
  EXPECT_EQ(count, 4u) << "the records stay";
}

}  // namespace
}  // namespace dz
