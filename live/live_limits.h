// START's checks of the live monitor's two limit texts.
//
// The upper limit text is checked completely before the lower one. An empty
// text is the limit 0 (not set). Otherwise it must be at most five bytes in
// code page 932 (else U1 / L1) and start with a number whose tenfold lies
// from 0 to 99999 (else U2 / L2); the limit is that tenfold.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/messages.h"

namespace dz {

struct LiveLimits {
  std::int32_t upper = 0;  // tenths of the unit; 0 when the text was empty
  std::int32_t lower = 0;
};

struct LiveLimitsCheck {
  const Message* error = nullptr;  // U1, U2, L1 or L2, or none
  LiveLimits limits;               // when there is no error
};

LiveLimitsCheck CheckLiveLimits(std::string_view upperUtf8, std::string_view lowerUtf8);

}  // namespace dz
