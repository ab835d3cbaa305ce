// The judgement page's checks before "判定データ配信" sends anything.
//
// With a judgement mode other than none the two limit texts are checked in a
// fixed order, stopping at the first failure: both lengths first (upper,
// then lower: 1 to 5 bytes in code page 932), then the upper limit's
// number, then the lower limit's (the whole text digits with at most one
// decimal point, its tenfold from 0 to 99999: "12abc", " 12", "1e3" and
// "-0.05" are refused). Mode none checks nothing and sends zeros. What is
// sent is the typed text's bytes, never the number.
#pragma once

#include <cstdint>
#include <string_view>

#include "link/protocol.h"
#include "text/messages.h"

namespace dz {

// The SelNo. box holds "0" to "39"; item i shows the number i.
inline constexpr int kSelectionItems = 40;

// The arguments of TerminalConnection::SendJudgeSettings.
struct JudgeCommand {
  LimitField lower{};  // the text's bytes, zero padded; no terminator when 5 bytes
  LimitField upper{};
  JudgeMode mode = JudgeMode::None;
  std::uint8_t selection = 0;  // the low byte of the SelNo. index
};

struct JudgeCheck {
  const Message* error = nullptr;  // the failed check's message (U1, L1, U2, L2), or none
  JudgeCommand command;            // to be sent when there is no error
};

// `mode` is the radio group's choice; the limit texts are the edits'
// UTF-8; `selection` is the SelNo. box's selected index.
JudgeCheck CheckJudgeSettings(JudgeMode mode, std::string_view upperUtf8, std::string_view lowerUtf8,
                              int selection);

}  // namespace dz
