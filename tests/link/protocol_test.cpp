/*
 * Compares the frames sent to the terminal with exact bytes, and feeds hand-made replies to the
 * checking and decoding functions. In the frames shown, the first byte is the command letter, the
 * second counts the bytes before the check byte, and the last is the XOR of all before it. Replies
 * are covered in two stages: CheckReply judges the check byte and the length, and the decoders
 * read fields at fixed positions without needing a valid check byte.
 */
#include "link/protocol.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace dz {
namespace {

using test::Hex;
using test::ToHex;

SystemTime At(int year, int month, int day, int hour, int minute, int second) {
  SystemTime t;
  t.year = static_cast<std::uint16_t>(year);
  t.month = static_cast<std::uint16_t>(month);
  t.day = static_cast<std::uint16_t>(day);
  t.hour = static_cast<std::uint16_t>(hour);
  t.minute = static_cast<std::uint16_t>(minute);
  t.second = static_cast<std::uint16_t>(second);
  return t;
}

// Copies at most the field's 5 bytes and leaves the rest zero: "130" becomes 31 33 30 00 00.
// Longer text is cut without notice.
LimitField Limit(std::string_view text) {
  LimitField field{};
  for (std::size_t i = 0; i < text.size() && i < field.size(); ++i) {
    field[i] = static_cast<std::uint8_t>(text[i]);
  }
  return field;
}

TEST(Bcd, FollowsTheRuleForEveryByteValue) {
  struct Case { unsigned value; std::uint8_t bcd; };
  // The value is cut to its low byte first, and a result above 99 gives 0. So 280 becomes 24 and
  // then 0x24, while 65535 becomes 255 and then 0x00.
  for (const Case c : {Case{0, 0x00}, {9, 0x09}, {10, 0x10}, {45, 0x45}, {99, 0x99}, {100, 0x00},
                       {255, 0x00}, {256 + 24, 0x24}, {65535, 0x00}}) {
    EXPECT_EQ(ToBcd(c.value), c.bcd) << c.value;
  }
}

TEST(ClockFrame, MatchesTheWorkedExamplesAndTheYearRule) {
  struct Case { SystemTime time; const char* frame; };
  const Case cases[] = {
      {At(2024, 3, 15, 10, 30, 45), "41 08 24 03 15 10 30 45 1E"},
      {At(2000, 1, 1, 0, 0, 0), "41 08 00 01 01 00 00 00 49"},
  };
  for (const Case& c : cases) {
    ClockFrame frame{};
    BuildClockFrame(frame, c.time);
    EXPECT_EQ(ToHex(frame), c.frame);
  }
  // The year byte: (year - 2000) mod 256 through the BCD rule.
  struct YearCase { int year; std::uint8_t byte; };
  // 1999 gives -1, which is 255 mod 256 and so 0x00. 2280 gives 280, then 24, and 2355 gives 355,
  // then 99, so years 256 apart share a byte.
  for (const YearCase y : {YearCase{2099, 0x99}, {1999, 0x00}, {2100, 0x00}, {2150, 0x00},
                           {2255, 0x00}, {2256, 0x00}, {2280, 0x24}, {2355, 0x99}}) {
    ClockFrame frame{};
    BuildClockFrame(frame, At(y.year, 1, 1, 0, 0, 0));
    EXPECT_EQ(frame[2], y.byte) << y.year;
  }
}

TEST(Frames, FixedAndIndexedFramesMatchTheirExamples) {
  CountFrame count{};
  BuildCountFrame(count);
  EXPECT_EQ(ToHex(count), "43 02 41");

  EraseFrame erase{};
  BuildEraseFrame(erase);
  EXPECT_EQ(ToHex(erase), "46 03 00 45");

  struct Case { std::uint16_t index; const char* frame; };
  // The index goes low byte first: 300 is 0x012C, sent as 2C 01, and 44 ^ 04 ^ 2C ^ 01 = 6D is the
  // check byte.
  for (const Case c : {Case{0, "44 04 00 00 40"}, {256, "44 04 00 01 41"}, {300, "44 04 2C 01 6D"}}) {
    ReadFrame frame{};
    BuildReadFrame(frame, c.index);
    EXPECT_EQ(ToHex(frame), c.frame) << c.index;
  }

  NumberFrame number{};
  BuildNumberFrame(number, 1);
  EXPECT_EQ(ToHex(number), "48 04 01 01 4C");
}

// After the two leading bytes come the number (5) and the mode (1), then the lower limit at 4 to
// 8, the upper at 9 to 13 and the check byte at 14.
TEST(Frames, JudgeFrameCarriesLowerBeforeUpperWithoutTerminatorWhenFull) {
  JudgeFrame frame{};
  BuildJudgeFrame(frame, Limit("12.5"), Limit("130"), JudgeMode::Tension, 5);
  EXPECT_EQ(ToHex(frame), "47 0E 05 01 31 32 2E 35 00 31 33 30 00 00 67");

  BuildJudgeFrame(frame, LimitField{}, LimitField{}, JudgeMode::None, 0);
  EXPECT_EQ(ToHex(frame), "47 0E 00 00 00 00 00 00 00 00 00 00 00 00 49");

  BuildJudgeFrame(frame, Limit("0"), Limit("9999."), JudgeMode::Frequency, 39);
  // These 10 bytes are the two limit fields. "9999." fills its field, so the check byte follows
  // directly with no zero between.
  EXPECT_EQ(ToHex(std::span(frame).subspan(4, 10)), "30 00 00 00 00 39 39 39 39 2E");
}

TEST(Frames, EveryBuilderRewritesItsWholeBuffer) {
  ReadFrame frame;
  // Any byte a builder failed to write would still be 0xEE.
  frame.fill(0xEE);
  BuildReadFrame(frame, 0);
  EXPECT_EQ(ToHex(frame), "44 04 00 00 40");
  JudgeFrame judge;
  judge.fill(0xEE);
  BuildJudgeFrame(judge, LimitField{}, LimitField{}, JudgeMode::None, 0);
  // The last byte of the upper limit, which an empty limit must still clear.
  EXPECT_EQ(judge[13], 0x00);
}

TEST(CheckReply, TestsTheCheckByteBeforeTheLength) {
  // The accepted length counts the whole reply, check byte included. When both tests fail, as with
  // the 4-byte reply ending in 44, the check byte's result is the one returned.
  struct Case { const char* reply; std::uint32_t accepted; ResultCode result; };
  const Case cases[] = {
      {"41 04 06 00 43", 5, kResultOk},
      {"41 04 06 00 44", 5, kResultBadCheck},        // wrong check byte
      {"41 04 06 44", 5, kResultBadCheck},           // wrong check byte and wrong length
      {"41 04 06 00 00 43", 5, kResultBadLength},    // one byte too many
      {"41 04 45", 5, kResultBadLength},             // too few
      {"00", 5, kResultBadLength},                   // the XOR of no bytes is 0
      {"47 0E 00 00 00 00 00 00 00 00 00 00 00 00 49", 5, kResultBadLength},  // 15 bytes to 'G'
  };
  for (const Case& c : cases) {
    const auto bytes = Hex(c.reply);
    EXPECT_EQ(CheckReply(bytes, c.accepted), c.result) << c.reply;
  }
}

// Numbers in replies are high byte first, unlike the index in a read frame: 01 F4 at 4 and 5 is
// 500.
TEST(DecodeReply, CountTakesTwoBigEndianNumbers) {
  std::array<std::uint8_t, 38> reply{};
  reply[4] = 0x01;
  reply[5] = 0xF4;
  reply[6] = 0x00;
  reply[7] = 0x05;
  const RecordCount count = DecodeCountReply(reply);
  EXPECT_EQ(count.first, 500);
  EXPECT_EQ(count.second, 5);
}

// A reply is accepted when its status is 0 and its number is the index plus 1. In the last case
// that sum is 65536; kept in 16 bits it would wrap to 0 and match the reply's number.
TEST(DecodeReply, RecordIsCopiedBeforeStatusAndNumberAreJudged) {
  struct Case {
    std::uint8_t status;
    std::uint16_t number;
    std::uint16_t index;
    ResultCode result;
  };
  const Case cases[] = {
      {0, 1, 0, kResultOk},
      {0, 300, 299, kResultOk},
      {1, 1, 0, kResultNoReply},         // refused by status
      {0, 5, 5, kResultNoReply},         // number equal to the index
      {0, 0, 65535, kResultNoReply},     // index + 1 does not wrap to 0
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 37> reply{};
    reply[2] = c.status;
    reply[4] = static_cast<std::uint8_t>(c.number >> 8);
    reply[5] = static_cast<std::uint8_t>(c.number & 0xFF);
    for (std::size_t i = 6; i < 36; ++i) reply[i] = static_cast<std::uint8_t>(i);
    std::array<std::uint8_t, 32> record{};
    EXPECT_EQ(DecodeRecordReply(reply, c.index, record), c.result) << c.index;
    // The record is the 32 bytes from position 4, so it begins with the number itself. It must be
    // filled even when the result is a refusal, so callers have to go by the result and not by the
    // record's contents.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), reply.begin() + 4)) << c.index;
  }
}

}  // namespace
}  // namespace dz
