// The data page's terminal number before "端末番号設定" sends it.
//
// The box has an edit field, so its text is the user's choice: a decimal
// number from 0 to 255 (white space around it allowed, leading zeros read
// as decimal) is that item and is sent; anything else is an input error and
// sends nothing. Picking an item from the list puts its number in the field,
// so both ways end here; no typing can send 255 by accident.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/messages.h"

namespace dz {

// The box holds "0" to "255"; item i shows the number i; item 1 is chosen first.
inline constexpr int kTerminalNumberItems = 256;
inline constexpr int kInitialTerminalNumber = 1;

struct TerminalNumberCheck {
  const Message* error = nullptr;  // kTerminalNumberInvalid, or none
  std::uint8_t number = 0;         // the item to select and send when there is no error
};

TerminalNumberCheck CheckTerminalNumber(std::string_view boxTextUtf8);

}  // namespace dz
