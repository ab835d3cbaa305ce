/*
 * Checks how a 32-byte stored record becomes the thirteen texts of one table row. The row tests
 * start from the bytes of kExample, overwrite some at fixed offsets and look at the cells that
 * depend on them, so a cell's index has to match its place in RecordColumns. The packed nibble
 * texts are also decoded on their own.
 */
#include "records/stored_record.h"

#include <gtest/gtest.h>

#include "records/record_columns.h"
#include "support/bytes.h"

namespace dz {
namespace {

// Shorter input leaves the remaining bytes zero and longer input is cut, so the copy stays within
// the record.
StoredRecord Record(std::string_view hex) {
  StoredRecord record{};
  const auto bytes = test::Hex(hex);
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return record;
}

// Numbers have their high byte first: 00 7B at byte 6 is 123, shown in tenths as 012.3.
const char* const kExample =
    "00 01 05 07 00 00 00 7B 01 F4 02 58 24 03 15 10 30 45 12 3F 4A 05 6F 70 10 0F 0A 15 0A 00 11 00";

TEST(FormatRecordRow, TheWorkedExampleGivesItsThirteenTexts) {
  const RecordRow expected = {"1",     "007",   "012.3", "050.0", "0600", "05", "24/03/15 10:30:45",
                              "123.4", "056.7", "100.0", "150",   "N ",   "GOOD"};
  EXPECT_EQ(FormatRecordRow(Record(kExample)), expected);
  EXPECT_EQ(RecordColumns.size(), expected.size());
}

// The high nibble picks the type (1 N, 2 Hz), the low one the result (1 GOOD, 2 HIGH, 3 LOW); the
// other values tried here give dashes.
TEST(FormatRecordRow, JudgementByteGivesTypeAndResult) {
  struct Case { std::uint8_t byte; const char* type; const char* result; };
  for (const Case c : {Case{0x11, "N ", "GOOD"}, {0x23, "Hz", "LOW"}, {0x00, "--", "----"},
                       {0x3F, "--", "----"}, {0x12, "N ", "HIGH"}, {0xF4, "--", "----"}}) {
    StoredRecord r = Record(kExample);
    r[30] = c.byte;
    const RecordRow row = FormatRecordRow(r);
    EXPECT_EQ(row[11], c.type) << int(c.byte);
    EXPECT_EQ(row[12], c.result) << int(c.byte);
  }
}

TEST(FormatRecordRow, SignedFieldsKeepTheirSign) {
  struct Case { std::size_t at; std::vector<std::uint8_t> bytes; std::size_t column; const char* text; };
  // The padded width includes the minus sign: FF F1 is -15 and fills four places as -015. Byte 2
  // is signed, so FF gives -1, while byte 3 is unsigned and gives 255.
  const Case cases[] = {
      {2, {0xFF}, 5, "-1"},          {2, {0x64}, 5, "100"},        {2, {0x80}, 5, "-128"},
      {3, {0xFF}, 1, "255"},         {10, {0xFF, 0xF1}, 4, "-015"}, {10, {0x00, 0x05}, 4, "0005"},
      {10, {0x30, 0x39}, 4, "12345"}, {6, {0x80, 0x00}, 2, "-3276.8"}, {8, {0xFF, 0xFF}, 3, "-00.1"},
      {0, {0xFF, 0xFF}, 0, "-1"},     {0, {0x7F, 0xFF}, 0, "32767"},
  };
  for (const Case& c : cases) {
    StoredRecord r = Record(kExample);
    std::copy(c.bytes.begin(), c.bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(c.at));
    EXPECT_EQ(FormatRecordRow(r)[c.column], c.text) << "byte " << c.at;
  }
}

TEST(FormatRecordRow, DateTimeShowsEachByteAsTwoHexDigits) {
  StoredRecord r = Record(kExample);
  const std::uint8_t stamp[6] = {0xAB, 0x00, 0x99, 0x0F, 0xF0, 0x59};
  std::copy(std::begin(stamp), std::end(stamp), r.begin() + 12);
  EXPECT_EQ(FormatRecordRow(r)[6], "AB/00/99 0F:F0:59");
}

TEST(FormatRecordRow, UnexaminedBytesChangeNoText) {
  const RecordRow reference = FormatRecordRow(Record(kExample));
  for (std::size_t at : {4, 5, 31}) {
    StoredRecord r = Record(kExample);
    r[at] = 0xA5;
    EXPECT_EQ(FormatRecordRow(r), reference) << at;
  }
}

TEST(DecodeNibbleText, CodesGiveDigitsPointsSpacesAndAnEnd) {
  struct Case { const char* bytes; const char* text; };
  // Only the first five nibbles count, so 12 3F 40 and 12 3F 4F both read 123.4. A ends the text,
  // B to E give spaces and F the point.
  for (const Case c : {Case{"00 00 00", "00000"}, {"BB 12 00", "  120"}, {"A1 23 45", ""},
                       {"15 0A 00", "150"}, {"CD E0 00", "   00"}, {"12 3F 40", "123.4"},
                       {"12 3F 4F", "123.4"}, {"FF FF F0", "....."}, {"12 34 5A", "12345"},
                       {"1A 34 56", "1"}}) {
    const auto bytes = test::Hex(c.bytes);
    EXPECT_EQ(DecodeNibbleText(NibbleText(bytes.data(), 3)), c.text) << c.bytes;
  }
}

TEST(RecordColumns, TitlesAndWidthsInTableOrder) {
  const char* titles[] = {"RecNo.", "UnitNo.", "Mass",  "Width", "Span",    "SelNo.", "DateTime",
                          "Tension(N)", "Freq(Hz)", "Lower", "Upper", "JdgType", "JdgRslt"};
  const int widths[] = {48, 52, 48, 48, 48, 56, 105, 72, 64, 48, 48, 56, 56};
  for (std::size_t i = 0; i < RecordColumns.size(); ++i) {
    EXPECT_EQ(RecordColumns[i].title, titles[i]);
    EXPECT_EQ(RecordColumns[i].width, widths[i]);
  }
}

}  // namespace
}  // namespace dz
