// Scenario files for the virtual terminal: a JSON description of what the
// terminal holds and how it misbehaves, used by the command-line tool and
// by the program's --virtual-terminal=SCENARIO.
//
//   { "present": true,
//     "records": ["<64 hex digits>", ...] | "records_file": "memory.bin" | "demo_records": 120,
//     "count": 10, "past_end": "refuse" | "silent", "latency_ms": 0,
//     "live": { "packets": ["<hex>", ...] | "texts": ["12.3456.78", ...],
//               "interval_ms": 100, "repeat": false, "zero_length_after_full": false },
//     "faults": [ { "command": "D", "at": 3,
//                   "reply": "bad_check" | "short" | "long" | "none" | "split" } ],
//     "unplug_after": 40,
//     "plug": [ { "at_ms": 0, "present": true }, { "at_ms": 1500, "present": false }, ... ],
//     "terminals": [ { <the same keys, but no "terminals"> }, ... ] }
//
// "plug" is the terminal's timetable of plugging in and out, counted from
// the start of the program (before its first step it is not plugged in);
// each plugging-in is a new device to the program, as on a real bus.
// "terminals" are further terminals on the same host, listed after the
// first one; with their own timetables they come one after the other.
//
// A missing key takes the demo terminal's default. An unknown key, a bad
// hex string, a record that is not 32 bytes, or a records_file that is no
// regular file or holds more than 65,535 records is refused with a message
// that names the key. Nothing here throws: every refusal is an error text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_usb_host.h"
#include "sim/virtual_terminal.h"

namespace dz {

struct Scenario {
  // The demo terminal: about 120 records, a few milliseconds per reply as
  // on a real bus, a live measurement every half second.
  static constexpr std::size_t kDefaultDemoRecords = 120;
  static constexpr std::uint32_t kDefaultLatencyMs = 3;
  static constexpr std::uint32_t kDefaultLiveIntervalMs = 500;

  bool present = true;
  std::optional<std::vector<StoredRecord>> records;  // nothing: demo records
  std::size_t demoRecords = kDefaultDemoRecords;
  std::optional<std::uint16_t> count;
  PastEnd pastEnd = PastEnd::Refuse;
  std::uint32_t latencyMs = kDefaultLatencyMs;
  LiveScript live{.enabled = true, .packets = {}, .intervalMs = kDefaultLiveIntervalMs, .repeat = false};
  std::vector<ReplyFault> faults;
  std::optional<std::uint32_t> unplugAfter;
  std::optional<std::vector<PlugStep>> plug;  // nothing: plugged in all the time
  std::vector<Scenario> otherTerminals;       // "terminals"

  static constexpr std::size_t kMaxPlugSteps = 100'000;
  static constexpr std::size_t kMaxOtherTerminals = 64;
};

struct ScenarioResult {
  std::optional<Scenario> scenario;
  std::string error;  // names the offending key when scenario is empty
};

// A scenario file is read only when it is a regular file of at most this
// size; a records_file holds at most VirtualTerminal::kMaxRecords records.
inline constexpr std::size_t kMaxScenarioBytes = 16 * 1024 * 1024;

// Reads a scenario from JSON text; `folder` anchors a relative records_file.
ScenarioResult ParseScenario(std::string_view json, const std::filesystem::path& folder);

// Reads a scenario file.
ScenarioResult LoadScenario(const std::filesystem::path& file);

// A terminal set up as the scenario says (its records dated from the PC clock).
std::shared_ptr<VirtualTerminal> MakeScenarioTerminal(const Scenario& scenario);

// Plugs the scenario's terminal into the host, if it is present. Returns it.
std::shared_ptr<VirtualTerminal> AttachScenario(const Scenario& scenario, SimUsbHost& host);

}  // namespace dz
