/*
 * Turns the raw bytes of a record into display texts, reading each field at its record_field
 * offset. Numbers go through the padded decimal and tenths writers, measured values and limits
 * through the 4-bit code decoder, and the judgement byte through two lookups.
 */
#include "records/stored_record.h"

#include "records/number_text.h"

namespace dz {
namespace {

std::int16_t SignedWord(const StoredRecord& r, std::size_t at) {
  // The high byte comes first and the cast brings back the sign: FF 9C becomes -100.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(r[at] << 8 | r[at + 1]));
}

void AppendNibbleText(std::string& out, NibbleText bytes) {
  // The low half of the third byte is not read. Bytes 12 3F 4A give the codes 1, 2, 3, 15, 4 and
  // so "123.4".
  const std::uint8_t codes[5] = {
      static_cast<std::uint8_t>(bytes[0] >> 4), static_cast<std::uint8_t>(bytes[0] & 0x0F),
      static_cast<std::uint8_t>(bytes[1] >> 4), static_cast<std::uint8_t>(bytes[1] & 0x0F),
      static_cast<std::uint8_t>(bytes[2] >> 4)};
  for (std::uint8_t code : codes) {
    // Ends the whole text, not just this character: 45 A0 00 gives "45".
    if (code == 10) return;
    if (code <= 9) {
      out.push_back(static_cast<char>('0' + code));
    } else if (code == 15) {
      out.push_back('.');
    } else {
      out.push_back(' ');
    }
  }
}

NibbleText NibbleAt(const StoredRecord& r, std::size_t at) { return NibbleText(r.data() + at, 3); }

const char* JudgeTypeText(unsigned code) {
  switch (code) {
    case 1: return "N ";
    case 2: return "Hz";
    default: return "--";
  }
}

const char* JudgeResultText(unsigned code) {
  switch (code) {
    case 1: return "GOOD";
    case 2: return "HIGH";
    case 3: return "LOW";
    default: return "----";
  }
}

}  // namespace

std::string DecodeNibbleText(NibbleText bytes) {
  std::string text;
  AppendNibbleText(text, bytes);
  return text;
}

RecordRow FormatRecordRow(const StoredRecord& r) {
  namespace f = record_field;
  RecordRow row;
  // Width 0 means no padding zeros.
  AppendPaddedDecimal(row[0], SignedWord(r, f::kRecordNumber), 0);
  AppendPaddedDecimal(row[1], r[f::kUnitNumber], 3);
  AppendTenths(row[2], SignedWord(r, f::kMass));
  AppendTenths(row[3], SignedWord(r, f::kWidth));
  AppendPaddedDecimal(row[4], SignedWord(r, f::kSpan), 4);
  // The byte is read as signed, so FF shows as "-1" and 5 as "05".
  AppendPaddedDecimal(row[5], static_cast<std::int8_t>(r[f::kSelectionNumber]), 2);

  std::string& when = row[6];
  when.reserve(17);
  // Entry i - 1 goes before byte i: two slashes, a space, two colons. With six two-digit bytes
  // that makes the 17 characters reserved above.
  static constexpr char kSeparators[] = "// ::";
  for (std::size_t i = 0; i < 6; ++i) {
    if (i != 0) when.push_back(kSeparators[i - 1]);
    // Hex output shows each half of the byte as its own digit, so 0x31 reads "31", not 49.
    AppendHexByte(when, r[f::kDateTime + i]);
  }

  AppendNibbleText(row[7], NibbleAt(r, f::kTensionText));
  AppendNibbleText(row[8], NibbleAt(r, f::kFrequencyText));
  AppendNibbleText(row[9], NibbleAt(r, f::kLowerText));
  AppendNibbleText(row[10], NibbleAt(r, f::kUpperText));
  // One byte holds both verdicts: 0x21 gives "Hz" from the high half and "GOOD" from the low half.
  row[11] = JudgeTypeText(r[f::kJudgement] >> 4);
  row[12] = JudgeResultText(r[f::kJudgement] & 0x0F);
  return row;
}

}  // namespace dz
