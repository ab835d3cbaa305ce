#include "sim/demo_terminal.h"

#include "sim/scenario.h"

namespace dz {

// The demo terminal is the scenario with every key left at its default.
std::shared_ptr<VirtualTerminal> MakeDemoTerminal() { return MakeScenarioTerminal(Scenario{}); }

}  // namespace dz
