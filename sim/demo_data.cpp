/*
 * Makes up measurements by drawing a frequency and computing the tension from it, then packs them
 * as stored records or as a live text packet. MakeDemoRecords first lays out the times backwards
 * from the last one, then fills and grades each record against the limits it also writes into it.
 * The calendar functions turn dates into seconds and back so that gaps can simply be subtracted.
 * Random draws are taken in a fixed order, so adding or moving one changes the records a seed
 * gives.
 */
#include "sim/demo_data.h"

#include <algorithm>
#include <cmath>

#include "records/number_text.h"

namespace dz {
namespace {

constexpr double kSpanMetres = 0.600;

// Tension in newtons of the vibrating-span model.
double TensionOf(double massPerMetreKg, double spanMetres, double frequencyHz) {
  // At 0.0123 kg/m, 0.6 m and 85 Hz this gives about 127.97 N.
  return 4.0 * massPerMetreKg * spanMetres * spanMetres * frequencyHz * frequencyHz;
}

std::int32_t ToTenths(double value) { return static_cast<std::int32_t>(std::lround(value * 10)); }
std::int32_t ToHundredths(double value) {
  return static_cast<std::int32_t>(std::lround(value * 100));
}

// Reads the digits and point of a limit field as tenths; -1 when empty.
std::int32_t LimitTenths(const LimitField& field) {
  std::int64_t whole = 0;
  std::int64_t tenths = 0;
  bool point = false;
  bool any = false;
  for (std::uint8_t c : field) {
    // Short fields are zero padded, so a zero ends the text: "150" gives 1500 and "100.0" gives
    // 1000, the same unit as ToTenths.
    if (c == 0) break;
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
      } else if (tenths == 0) {
        tenths = c - '0';
      }
    }
  }
  // MakeDemoRecords takes a negative limit as no limit on that side.
  return any ? static_cast<std::int32_t>(whole * 10 + tenths) : -1;
}

// Puts one decimal digit in each half byte, for values from 0 to 99: 26 becomes 0x26.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) * 16 + value % 10); }

// Stores the low 16 bits, high byte first: 500 becomes 0x01, 0xF4.
void PutWord(StoredRecord& r, std::size_t at, std::int32_t value) {
  const auto word = static_cast<std::uint16_t>(value);
  r[at] = static_cast<std::uint8_t>(word >> 8);
  r[at + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

void PutText(StoredRecord& r, std::size_t at, std::string_view text) {
  const auto codes = EncodeNibbleText(text);
  std::copy(codes.begin(), codes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}

// A text of five bytes fills the field and has no terminator, so the loop ends at a zero or at the
// field's end.
std::string FieldText(const LimitField& field) {
  std::string text;
  for (std::uint8_t c : field) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// Days from 2000-01-01 to y-m-d (Howard Hinnant's civil calendar algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 2000-01-01 that means year 1999, day 306 of it, and a result of 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 730425;  // 730425: 0000-03-01 to 2000-01-01
}

}  // namespace

// Packs five codes and a closing 10 into three bytes, high half first. "56.78" becomes 0x56, 0xF7,
// 0x8A and "150" becomes 0x15, 0x0A, 0xAA. Text past five characters is dropped, and a character
// other than a digit or point becomes 11.
std::array<std::uint8_t, 3> EncodeNibbleText(std::string_view text) {
  std::array<std::uint8_t, 5> codes{};
  std::size_t n = 0;
  for (; n < 5 && n < text.size(); ++n) {
    const char c = text[n];
    if (c >= '0' && c <= '9') {
      codes[n] = static_cast<std::uint8_t>(c - '0');
    } else if (c == '.') {
      codes[n] = 15;
    } else {
      codes[n] = 11;
    }
  }
  for (std::size_t i = n; i < 5; ++i) codes[i] = 10;
  return {static_cast<std::uint8_t>(codes[0] << 4 | codes[1]),
          static_cast<std::uint8_t>(codes[2] << 4 | codes[3]),
          static_cast<std::uint8_t>(codes[4] << 4 | 0x0A)};
}

// Gives up decimals as the value grows: 950 becomes " 9.50" and 12834 becomes "128.3". Negative
// values count as 0.
std::string FormatFiveCharacters(std::int32_t hundredths) {
  std::string text;
  if (hundredths < 0) hundredths = 0;
  if (hundredths < 10000) {  // dd.dd
    AppendPaddedDecimal(text, hundredths / 100, 0);
    text.push_back('.');
    AppendPaddedDecimal(text, hundredths % 100, 2);
  } else if (hundredths < 100000) {  // ddd.d
    AppendTenths(text, (hundredths + 5) / 10);
  } else {
    AppendPaddedDecimal(text, std::min(hundredths / 100, 99999), 0);
  }
  while (text.size() < 5) text.insert(text.begin(), ' ');
  return text;
}

std::int64_t SecondsSince2000(const SystemTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

SystemTime FromSecondsSince2000(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division truncates toward zero, so a time before 2000 needs a day borrowed: -1 becomes day -1
  // with 86399 seconds left, 1999-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Inverse of DaysFromCivil.
  const std::int64_t z = days + 730425;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The correction terms take out the leap days before the division by 365, so the last day of a
  // leap year stays in its own year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  SystemTime t;
  t.year = static_cast<std::uint16_t>(y);
  t.month = static_cast<std::uint16_t>(m);
  t.day = static_cast<std::uint16_t>(d);
  // The added 7 keeps the sum from going negative; day 0 gives 6, Saturday, counting from Sunday
  // as 0.
  t.dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 7 + 6) % 7);  // 2000-01-01 was a Saturday
  t.hour = static_cast<std::uint16_t>(rest / 3600);
  t.minute = static_cast<std::uint16_t>(rest / 60 % 60);
  t.second = static_cast<std::uint16_t>(rest % 60);
  return t;
}

JudgeSettings DemoJudgeSettings() {
  JudgeSettings judge;
  judge.selection = 5;
  judge.mode = static_cast<std::uint8_t>(JudgeMode::Tension);
  judge.lower = {'1', '0', '0', '.', '0'};
  judge.upper = {'1', '5', '0', 0, 0};
  return judge;
}

std::vector<StoredRecord> MakeDemoRecords(std::size_t count, const SystemTime& last,
                                          const JudgeSettings& judge, std::uint8_t unit,
                                          std::uint32_t seed) {
  std::mt19937 random(seed);
  // Around 12.3 g/m the demo limits of 100 and 150 N lie near 75 and 92 Hz, so this spread yields
  // passes as well as failures on both sides.
  std::normal_distribution<double> frequency(85.0, 7.0);
  std::uniform_int_distribution<int> massTenths(118, 128);  // g/m
  std::uniform_int_distribution<int> gapSeconds(180, 660);

  std::vector<std::int64_t> times(count);
  std::int64_t when = SecondsSince2000(last);
  // Counting down this way also ends properly for a count of 0. The last record gets the given
  // time itself, and each earlier one lies 180 to 660 seconds before the next.
  for (std::size_t i = count; i-- > 0;) {
    times[i] = when;
    when -= gapSeconds(random);
  }

  const std::int32_t lower = LimitTenths(judge.lower);
  const std::int32_t upper = LimitTenths(judge.upper);
  std::vector<StoredRecord> records(count);
  for (std::size_t i = 0; i < count; ++i) {
    StoredRecord& r = records[i];
    r.fill(0);
    const int mass = massTenths(random);
    const double f = std::clamp(frequency(random), 20.0, 400.0);
    // The mass is in tenths of a gram per metre, so 123 / 10000 is 0.0123 kg/m.
    const double tension = TensionOf(mass / 10000.0, kSpanMetres, f);

    PutWord(r, record_field::kRecordNumber, static_cast<std::int32_t>(i + 1));
    r[record_field::kSelectionNumber] = judge.selection;
    r[record_field::kUnitNumber] = unit;
    PutWord(r, record_field::kMass, mass);
    PutWord(r, record_field::kWidth, 500);
    PutWord(r, record_field::kSpan, static_cast<std::int32_t>(kSpanMetres * 1000));

    const SystemTime t = FromSecondsSince2000(times[i]);
    const int stamp[6] = {t.year % 100, t.month, t.day, t.hour, t.minute, t.second};
    for (std::size_t k = 0; k < 6; ++k) r[record_field::kDateTime + k] = Bcd(stamp[k]);

    std::string tensionText;
    AppendTenths(tensionText, ToTenths(tension));
    std::string frequencyText;
    AppendTenths(frequencyText, ToTenths(f));
    PutText(r, record_field::kTensionText, tensionText);
    PutText(r, record_field::kFrequencyText, frequencyText);
    PutText(r, record_field::kLowerText, FieldText(judge.lower));
    PutText(r, record_field::kUpperText, FieldText(judge.upper));

    std::uint8_t result = 0;
    if (const auto mode = static_cast<JudgeMode>(judge.mode);
        mode == JudgeMode::Tension || mode == JudgeMode::Frequency) {
      const std::int32_t value = mode == JudgeMode::Tension ? ToTenths(tension) : ToTenths(f);
      // Value and limits are compared as whole tenths, and a value equal to a limit passes. With
      // limits 1000 and 1500, 998 gives 3, 1280 gives 1 and 1501 gives 2; other modes leave 0.
      result = (lower >= 0 && value < lower) ? 3 : (upper >= 0 && value > upper) ? 2 : 1;
    }
    // The mode goes in the high half byte and the result in the low one.
    r[record_field::kJudgement] = static_cast<std::uint8_t>((judge.mode & 0x0F) << 4 | result);
  }
  return records;
}

// The caller's generator moves on with each call, so successive packets vary. At 85 Hz the ten
// bytes are "128.085.00", with no separator between tension and frequency.
Bytes MakeDemoLivePacket(std::mt19937& random) {
  std::normal_distribution<double> frequency(85.0, 7.0);
  const double f = std::clamp(frequency(random), 20.0, 400.0);
  const double tension = TensionOf(0.0123, kSpanMetres, f);
  const std::string text =
      FormatFiveCharacters(ToHundredths(tension)) + FormatFiveCharacters(ToHundredths(f));
  return Bytes(text.begin(), text.end());
}

}  // namespace dz
