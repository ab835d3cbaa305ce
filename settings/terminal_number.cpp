/*
 * Trims the text, then builds the number digit by digit; the error result is prepared first, so
 * each early return refuses the input.
 */
#include "settings/terminal_number.h"

#include "text/char_classes.h"

namespace dz {

TerminalNumberCheck CheckTerminalNumber(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);

  TerminalNumberCheck check{.error = &messages::kTerminalNumberInvalid};
  if (text.empty()) return check;
  int value = 0;
  for (char c : text) {
    if (!IsDecimalDigit(c)) return check;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps value below 2560, so long input cannot overflow.
    if (value >= kTerminalNumberItems) return check;
  }
  return {.error = nullptr, .number = static_cast<std::uint8_t>(value)};
}

}  // namespace dz
