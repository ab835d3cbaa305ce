// The terminal's 32-byte stored record and its thirteen display texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "link/protocol.h"

namespace dz {

// Exactly the bytes the terminal sent; two-byte numbers are big-endian.
using StoredRecord = std::array<std::uint8_t, kRecordSize>;

// Three bytes carrying up to five characters as 4-bit codes.
using NibbleText = std::span<const std::uint8_t, 3>;

// Byte offsets of the fields.
namespace record_field {
inline constexpr std::size_t kRecordNumber = 0;
inline constexpr std::size_t kSelectionNumber = 2;
inline constexpr std::size_t kUnitNumber = 3;
inline constexpr std::size_t kMass = 6;
inline constexpr std::size_t kWidth = 8;
inline constexpr std::size_t kSpan = 10;
inline constexpr std::size_t kDateTime = 12;
inline constexpr std::size_t kTensionText = 18;
inline constexpr std::size_t kFrequencyText = 21;
inline constexpr std::size_t kLowerText = 24;
inline constexpr std::size_t kUpperText = 27;
inline constexpr std::size_t kJudgement = 30;
}  // namespace record_field

// Codes 0-9 give digits, 15 a point, 11-14 a space; 10 ends the text.
std::string DecodeNibbleText(NibbleText bytes);

using RecordRow = std::array<std::string, 13>;

// The thirteen texts of a record in the order of RecordColumns.
RecordRow FormatRecordRow(const StoredRecord& record);

}  // namespace dz
