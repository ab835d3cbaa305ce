// Plausible demo data for the virtual terminal.
//
// Values come from a vibrating-span model: a belt of mass per length m
// (kg/m), held over a span L (m) and plucked, sounds at f (Hz) under the
// tension T = 4 * m * L^2 * f^2 (N). Dates run back from the terminal's
// clock; grades follow its judgement settings.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "link/system_time.h"
#include "records/stored_record.h"
#include "sim/virtual_terminal.h"

namespace dz {

// Digits, '.' and ' ' as 4-bit codes, ended by code 10 when shorter than five.
std::array<std::uint8_t, 3> EncodeNibbleText(std::string_view text);

// A value in hundredths as a text of at most five characters, with as many
// decimals as fit ("56.78", "128.3", " 9.50").
std::string FormatFiveCharacters(std::int32_t hundredths);

// Seconds since 2000-01-01 00:00:00 and back, by the proleptic Gregorian calendar.
std::int64_t SecondsSince2000(const SystemTime& t);
SystemTime FromSecondsSince2000(std::int64_t seconds);

// `count` records numbered from 1, the last one measured at `last`.
std::vector<StoredRecord> MakeDemoRecords(std::size_t count, const SystemTime& last,
                                          const JudgeSettings& judge, std::uint8_t unit,
                                          std::uint32_t seed);

// A live report: a tension text and a frequency text of five bytes each.
Bytes MakeDemoLivePacket(std::mt19937& random);

// The judgement settings the demo terminal starts with: by tension, 100.0 to 150.
JudgeSettings DemoJudgeSettings();

}  // namespace dz
