// The stored record's thirteen texts for any 32 bytes, against the C
// library's formats they are defined by ("%d", "%03d", "%05.1f", "%04d",
// "%02d", "%02X/%02X/%02X %02X:%02X:%02X"), the nibble texts' code table,
// and the CSV rule that no text of the record table needs quotes. The
// number texts are also compared on their whole input range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/property.h"
#include "records/number_text.h"
#include "records/stored_record.h"

namespace {

std::string Printf(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

int SignedWord(const dz::StoredRecord& r, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(r[at] << 8 | r[at + 1]));
}

// The nibble codes: 0-9 digits, 10 ends the text, 15 the point, others a blank.
std::string NibbleText(const dz::StoredRecord& r, std::size_t at) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t byte = r[at + i / 2];
    const int code = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
    if (code == 10) break;
    text.push_back(code <= 9 ? static_cast<char>('0' + code) : code == 15 ? '.' : ' ');
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  dz::StoredRecord r{};
  const auto bytes = in.ConsumeBytes<std::uint8_t>(r.size());
  std::copy(bytes.begin(), bytes.end(), r.begin());
  const dz::RecordRow row = dz::FormatRecordRow(r);
  namespace f = dz::record_field;

  const std::string expected[] = {
      Printf("%d", SignedWord(r, f::kRecordNumber)),
      Printf("%03d", r[f::kUnitNumber]),
      Printf("%05.1f", SignedWord(r, f::kMass) / 10.0),
      Printf("%05.1f", SignedWord(r, f::kWidth) / 10.0),
      Printf("%04d", SignedWord(r, f::kSpan)),
      Printf("%02d", static_cast<std::int8_t>(r[f::kSelectionNumber])),
      Printf("%02X/%02X/%02X %02X:%02X:%02X", r[12], r[13], r[14], r[15], r[16], r[17]),
      NibbleText(r, f::kTensionText),
      NibbleText(r, f::kFrequencyText),
      NibbleText(r, f::kLowerText),
      NibbleText(r, f::kUpperText),
  };
  for (std::size_t column = 0; column < std::size(expected); ++column) {
    DZ_PROPERTY(row[column] == expected[column], "column " + std::to_string(column) + ": \"" + row[column] +
                                                     "\", expected \"" + expected[column] + "\"");
  }
  const unsigned type = r[f::kJudgement] >> 4, result = r[f::kJudgement] & 0x0F;
  DZ_PROPERTY(row[11] == (type == 1 ? "N " : type == 2 ? "Hz" : "--"), row[11]);
  DZ_PROPERTY(row[12] == (result == 1 ? "GOOD" : result == 2 ? "HIGH" : result == 3 ? "LOW" : "----"), row[12]);
  for (const std::string& text : row) {
    DZ_PROPERTY(text.find_first_of(",\"\r\n") == std::string::npos, "a record text that needs quotes: " + text);
  }

  // The number texts on values beyond a record's 16 bits.
  const auto tenths = in.ConsumeIntegral<std::int32_t>();
  std::string text;
  dz::AppendTenths(text, tenths);
  DZ_PROPERTY(text == Printf("%05.1f", tenths / 10.0), std::to_string(tenths) + " -> " + text);
  const auto value = in.ConsumeIntegral<std::int64_t>();
  const int width = in.ConsumeIntegralInRange<int>(0, 24);
  text.clear();
  dz::AppendPaddedDecimal(text, value, width);
  DZ_PROPERTY(text == Printf("%0*" PRId64, width, value), std::to_string(value) + " -> " + text);
  const auto byte = in.ConsumeIntegral<std::uint8_t>();
  text.clear();
  dz::AppendHexByte(text, byte);
  DZ_PROPERTY(text == Printf("%02X", byte), text);
  return 0;
}
