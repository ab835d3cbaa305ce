/*
 * Builds the request frames byte by byte and takes replies apart, with no state and no I/O. Each
 * builder clears its frame and writes the code and length, fills in the payload, and seals last,
 * because the check byte covers everything before it. A received reply goes through CheckReply
 * first; the decoders then read fixed offsets without checking again.
 */
#include "link/protocol.h"

#include <algorithm>

namespace dz {

std::uint8_t XorOf(std::span<const std::uint8_t> bytes) {
  std::uint8_t x = 0;
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

void SealFrame(std::span<std::uint8_t> frame) {
  if (frame.empty()) return;
  frame.back() = XorOf(frame.first(frame.size() - 1));
}

// Each decimal digit takes one nibble: 59 gives 5 * 16 + 9, which is 0x59. Only the low 8 bits
// count, so 300 becomes 44 and gives 0x44.
std::uint8_t ToBcd(unsigned value) {
  const unsigned b = value & 0xFFu;
  if (b >= 100) return 0x00;
  return static_cast<std::uint8_t>((b / 10) * 16 + b % 10);
}

namespace {

template <std::size_t N>
void StartFrame(std::array<std::uint8_t, N>& frame, CommandCode code) {
  frame.fill(0);
  frame[0] = static_cast<std::uint8_t>(code);
  // The code byte is not counted, so the 9-byte clock frame carries 8 here.
  frame[1] = static_cast<std::uint8_t>(N - 1);
}

}  // namespace

void BuildClockFrame(ClockFrame& frame, const SystemTime& t) {
  StartFrame(frame, CommandCode::SetClock);
  // (year - 2000) mod 256 equals the year's low byte plus 48, kept to 8 bits.
  frame[2] = ToBcd(static_cast<unsigned>(t.year - 2000u) & 0xFFu);
  frame[3] = ToBcd(t.month);
  frame[4] = ToBcd(t.day);
  frame[5] = ToBcd(t.hour);
  frame[6] = ToBcd(t.minute);
  frame[7] = ToBcd(t.second);
  SealFrame(frame);
}

void BuildCountFrame(CountFrame& frame) {
  StartFrame(frame, CommandCode::GetRecordCount);
  SealFrame(frame);
}

void BuildReadFrame(ReadFrame& frame, std::uint16_t index) {
  StartFrame(frame, CommandCode::ReadRecord);
  // The one number that travels low byte first.
  frame[2] = static_cast<std::uint8_t>(index & 0xFF);
  frame[3] = static_cast<std::uint8_t>(index >> 8);
  SealFrame(frame);
}

void BuildEraseFrame(EraseFrame& frame) {
  StartFrame(frame, CommandCode::EraseRecords);
  frame[2] = 0x00;
  SealFrame(frame);
}

void BuildJudgeFrame(JudgeFrame& frame, const LimitField& lower, const LimitField& upper,
                     JudgeMode mode, std::uint8_t selection) {
  StartFrame(frame, CommandCode::SendJudgeSettings);
  frame[2] = selection;
  frame[3] = static_cast<std::uint8_t>(mode);
  // The lower limit comes first in the frame.
  std::copy(lower.begin(), lower.end(), frame.begin() + 4);
  std::copy(upper.begin(), upper.end(), frame.begin() + 9);
  SealFrame(frame);
}

void BuildNumberFrame(NumberFrame& frame, std::uint8_t number) {
  StartFrame(frame, CommandCode::SetTerminalNumber);
  frame[2] = 0x01;
  frame[3] = number;
  SealFrame(frame);
}

ResultCode CheckReply(std::span<const std::uint8_t> reply, std::uint32_t acceptedLength) {
  if (reply.empty()) return kResultNoReply;
  // A damaged reply of the wrong length is reported as a bad check, since this test comes first.
  if (XorOf(reply.first(reply.size() - 1)) != reply.back()) return kResultBadCheck;
  if (reply.size() != acceptedLength) return kResultBadLength;
  return kResultOk;
}

RecordCount DecodeCountReply(std::span<const std::uint8_t, 38> reply) {
  RecordCount count;
  // Counts arrive high byte first: 0x01, 0x2C is 1 * 256 + 44 = 300.
  count.first = static_cast<std::uint16_t>(reply[4] * 256 + reply[5]);
  count.second = static_cast<std::uint16_t>(reply[6] * 256 + reply[7]);
  return count;
}

ResultCode DecodeRecordReply(std::span<const std::uint8_t, 37> reply, std::uint16_t index,
                             std::span<std::uint8_t, kRecordSize> record) {
  // The copy comes before the checks, so `record` is overwritten even when the reply is then
  // refused.
  std::copy(reply.begin() + 4, reply.begin() + 36, record.begin());
  if (reply[2] != 0) return kResultNoReply;
  // Compared without wrapping at 16 bits: index 65535 never matches.
  const std::uint32_t number = static_cast<std::uint32_t>(reply[4]) * 256u + reply[5];
  // The terminal numbers records from 1 while `index` starts at 0: a request for index 299 must
  // come back as 300.
  if (number != static_cast<std::uint32_t>(index) + 1u) return kResultNoReply;
  return kResultOk;
}

}  // namespace dz
