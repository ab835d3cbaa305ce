// The clock page's checks before "時刻設定" sends anything.
//
// With the "現在時刻" box checked the PC's local time is sent as it is.
// Otherwise the six texts are read as decimal integers (strtol's base-10
// syntax: "08" is 8, what follows the digits is ignored) in the order
// year, month, day, hour, minute, second; the year text is the year minus
// 2000. Each value is stored in its 16-bit field (modulo 65536) and the
// fields are tested in the same order: year 2000-2099, month 1-12, day
// 1-31, hour 0-23, minute and second 0-59; then the day must be one the
// month has in that year (no 31 February, 29 February only in a leap
// year). Any failure gives the one message T1.
#pragma once

#include <string_view>

#include "link/system_time.h"
#include "text/messages.h"

namespace dz {

struct ClockTexts {
  std::string_view year;  // year minus 2000
  std::string_view month;
  std::string_view day;
  std::string_view hour;
  std::string_view minute;
  std::string_view second;
};

struct ClockCheck {
  const Message* error = nullptr;  // T1, or none
  SystemTime time;                 // to be sent when there is no error
};

// The typed date and time; day of week and milliseconds stay 0.
ClockCheck CheckClockTexts(const ClockTexts& typed);

// The page's button: `now` is asked only when `currentTime` is set.
ClockCheck CheckClockSettings(bool currentTime, const ClockTexts& typed,
                              SystemTime (*now)() = LocalNow);

}  // namespace dz
