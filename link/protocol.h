// The terminal's command protocol as pure functions: request frames, the
// XOR check byte, the BCD rule, reply checking and reply decoding.
//
// A request frame is a command code, a length byte (bytes that follow the
// code, check byte included), a payload and the XOR of all bytes before it.
// A reply is one transfer whose last byte is the XOR of the bytes before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/system_time.h"

namespace dz {

// Command result code: 0 success; a positive platform error code when the
// write failed; the values below otherwise. Callers only test it against 0.
using ResultCode = std::int32_t;
inline constexpr ResultCode kResultOk = 0;
inline constexpr ResultCode kResultNoReply = -1;    // nothing arrived, or a refused record
inline constexpr ResultCode kResultBadCheck = 1;    // the check byte is wrong
inline constexpr ResultCode kResultBadLength = 3;   // right check byte, wrong length

enum class CommandCode : std::uint8_t {
  SetClock = 'A',
  GetRecordCount = 'C',
  ReadRecord = 'D',
  EraseRecords = 'F',
  SendJudgeSettings = 'G',
  SetTerminalNumber = 'H',
};

struct CommandTiming {
  std::size_t frameLength;
  std::uint32_t replyRequested;  // bytes asked of the timed read
  std::uint32_t replyAccepted;   // the only reply length accepted
  std::uint32_t timeoutMs;
};

constexpr CommandTiming TimingOf(CommandCode code) {
  switch (code) {
    case CommandCode::SetClock: return {9, 5, 5, 500};
    case CommandCode::GetRecordCount: return {3, 38, 38, 500};
    case CommandCode::ReadRecord: return {5, 37, 37, 500};
    case CommandCode::EraseRecords: return {4, 5, 5, 5000};
    case CommandCode::SendJudgeSettings: return {15, 15, 5, 500};
    case CommandCode::SetTerminalNumber: return {5, 6, 6, 500};
  }
  return {0, 0, 0, 0};
}

inline constexpr std::size_t kRecordSize = 32;
inline constexpr std::size_t kLimitFieldSize = 5;
using LimitField = std::array<std::uint8_t, kLimitFieldSize>;

using ClockFrame = std::array<std::uint8_t, 9>;
using CountFrame = std::array<std::uint8_t, 3>;
using ReadFrame = std::array<std::uint8_t, 5>;
using EraseFrame = std::array<std::uint8_t, 4>;
using JudgeFrame = std::array<std::uint8_t, 15>;
using NumberFrame = std::array<std::uint8_t, 5>;

// The judgement basis of the 'G' frame, also kept in the high nibble of
// each stored record's judgement byte. (The live monitor grades on its own
// GradingBasis, which has no value for grading nothing.)
enum class JudgeMode : std::uint8_t { None = 0, Tension = 1, Frequency = 2 };

// XOR of every byte; 0 for no bytes.
std::uint8_t XorOf(std::span<const std::uint8_t> bytes);

// Sets the last byte to the XOR of the bytes before it. Empty: no effect.
void SealFrame(std::span<std::uint8_t> frame);

// BCD of the value's low 8 bits: 0..99 as two digits, 100 and above as 0x00.
std::uint8_t ToBcd(unsigned value);

// Each builder rewrites every byte of its frame.
void BuildClockFrame(ClockFrame& frame, const SystemTime& time);
void BuildCountFrame(CountFrame& frame);
void BuildReadFrame(ReadFrame& frame, std::uint16_t index);
void BuildEraseFrame(EraseFrame& frame);
void BuildJudgeFrame(JudgeFrame& frame, const LimitField& lower, const LimitField& upper,
                     JudgeMode mode, std::uint8_t selection);
void BuildNumberFrame(NumberFrame& frame, std::uint8_t number);

// Checks a received reply: the check byte first, then the length.
ResultCode CheckReply(std::span<const std::uint8_t> reply, std::uint32_t acceptedLength);

struct RecordCount {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

// Decodes an accepted 38-byte count reply.
RecordCount DecodeCountReply(std::span<const std::uint8_t, 38> reply);

// Decodes an accepted 37-byte record reply: copies the 32 record bytes to
// `record` first, then judges the status byte and the record number.
ResultCode DecodeRecordReply(std::span<const std::uint8_t, 37> reply, std::uint16_t index,
                             std::span<std::uint8_t, kRecordSize> record);

}  // namespace dz
