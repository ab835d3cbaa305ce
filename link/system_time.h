// A date and time in the form the clock command takes: the platform's
// SYSTEMTIME layout, eight unsigned 16-bit fields.
#pragma once

#include <cstdint>

namespace dz {

struct SystemTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;

  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The PC's local date and time now.
SystemTime LocalNow();

}  // namespace dz
