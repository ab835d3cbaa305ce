// The terminal the program talks to with --virtual-terminal: about 120
// stored records measured over the hours before its clock, graded by the
// demo judgement settings, a couple of milliseconds per reply as on a real
// bus, and a live measurement every half second.
#pragma once

#include <memory>

#include "sim/scenario.h"
#include "sim/virtual_terminal.h"

namespace dz {

inline constexpr std::size_t kDemoRecordCount = Scenario::kDefaultDemoRecords;

std::shared_ptr<VirtualTerminal> MakeDemoTerminal();

}  // namespace dz
