// The terminal a program talks to, chosen the same way by the program and
// by dazozeda-cli: the platform's USB host, or with
// --virtual-terminal[=SCENARIO] a virtual terminal in this process.
//
// The demo terminal (no scenario file) holds about 120 stored records
// measured over the hours before its clock, graded by the demo judgement
// settings, takes a couple of milliseconds per reply as on a real bus, and
// reports a live measurement every half second.
#pragma once

#include <memory>
#include <string>

#include "link/usb_host.h"
#include "sim/scenario.h"
#include "sim/virtual_terminal.h"

namespace dz {

inline constexpr std::size_t kDemoRecordCount = Scenario::kDefaultDemoRecords;

struct TerminalChoice {
  std::unique_ptr<UsbHost> host;                     // none when `error` is set
  std::shared_ptr<VirtualTerminal> virtualTerminal;  // the virtual one, when it is plugged in
  std::string error;                                 // why a scenario file cannot be used
};

// `virtualTerminal` false: the platform's host. Otherwise the terminal
// `scenarioFile` describes, or the demo terminal when it is empty.
TerminalChoice ChooseTerminal(bool virtualTerminal, const std::string& scenarioFile);

std::shared_ptr<VirtualTerminal> MakeDemoTerminal();

}  // namespace dz
