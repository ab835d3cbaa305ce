// Scenario files for the virtual terminal, on any text.
//
// Properties: nothing escapes ParseScenario (a refusal is an error text that
// starts with "scenario: "); an accepted scenario stays inside its bounds
// (at most 65,535 records, live packets of 1 to 64 bytes, faults that count
// from 1); written back as JSON it reads back the same; and a terminal made
// from it holds exactly its records.
//
// records_file names a file relative to a scratch folder that holds one
// small records file; inputs that name an absolute path or climb out with
// ".." are passed over, so the run reads nothing else on the machine.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "fuzz/property.h"
#include "sim/scenario.h"

namespace {

using Json = nlohmann::json;

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("dz-scenario-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::ofstream records(path / "r.bin", std::ios::binary);
    for (int i = 0; i < 3; ++i) {
      std::string record(32, '\0');
      record[1] = static_cast<char>(i + 1);
      records << record;
    }
    return path;
  }();
  return folder;
}

bool NamesAFileOutside(const Json& root) {
  if (!root.is_object() || !root.contains("records_file") || !root["records_file"].is_string()) return false;
  const std::filesystem::path file = root["records_file"].get<std::string>();
  if (file.is_absolute()) return true;
  for (const auto& part : file) {
    if (part == "..") return true;
  }
  return false;
}

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

// The scenario written back with explicit keys only.
Json Written(const dz::Scenario& s) {
  Json root = Json::object();
  root["present"] = s.present;
  if (s.records) {
    Json records = Json::array();
    for (const dz::StoredRecord& r : *s.records) records.push_back(HexOf({r.begin(), r.end()}));
    root["records"] = records;
  } else {
    root["demo_records"] = s.demoRecords;
  }
  if (s.count) root["count"] = *s.count;
  root["past_end"] = s.pastEnd == dz::PastEnd::Refuse ? "refuse" : "silent";
  root["latency_ms"] = s.latencyMs;
  Json packets = Json::array();
  for (const auto& p : s.live.packets) packets.push_back(HexOf(p));
  root["live"] = {{"packets", packets}, {"interval_ms", s.live.intervalMs}, {"repeat", s.live.repeat}};
  Json faults = Json::array();
  static const char* const kReplies[] = {"bad_check", "short", "long", "none", "split"};
  for (const dz::ReplyFault& f : s.faults) {
    faults.push_back({{"command", std::string(1, static_cast<char>(f.command))},
                      {"at", f.at},
                      {"reply", kReplies[static_cast<int>(f.reply)]}});
  }
  root["faults"] = faults;
  if (s.unplugAfter) root["unplug_after"] = *s.unplugAfter;
  return root;
}

bool Same(const dz::Scenario& a, const dz::Scenario& b) {
  bool same = a.present == b.present && a.records == b.records && a.count == b.count && a.pastEnd == b.pastEnd &&
              a.latencyMs == b.latencyMs && a.live.packets == b.live.packets &&
              a.live.intervalMs == b.live.intervalMs && a.live.repeat == b.live.repeat &&
              a.unplugAfter == b.unplugAfter && a.faults.size() == b.faults.size();
  if (!a.records) same = same && a.demoRecords == b.demoRecords;
  for (std::size_t i = 0; same && i < a.faults.size(); ++i) {
    same = a.faults[i].command == b.faults[i].command && a.faults[i].at == b.faults[i].at &&
           a.faults[i].reply == b.faults[i].reply;
  }
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json peek = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (NamesAFileOutside(peek)) return 0;

  const dz::ScenarioResult result = dz::ParseScenario(text, ScratchFolder());
  if (!result.scenario) {
    DZ_PROPERTY(result.error.rfind("scenario: ", 0) == 0, result.error);
    return 0;
  }
  DZ_PROPERTY(result.error.empty(), result.error);
  const dz::Scenario& s = *result.scenario;
  if (s.records) DZ_PROPERTY(s.records->size() <= dz::VirtualTerminal::kMaxRecords, "too many records");
  DZ_PROPERTY(s.demoRecords <= dz::VirtualTerminal::kMaxRecords, "too many demo records");
  for (const auto& packet : s.live.packets) {
    DZ_PROPERTY(!packet.empty() && packet.size() <= 64, "a live packet of " + std::to_string(packet.size()));
  }
  for (const dz::ReplyFault& fault : s.faults) DZ_PROPERTY(fault.at >= 1, "a fault at 0");

  const std::string written = Written(s).dump();
  const dz::ScenarioResult again = dz::ParseScenario(written, ScratchFolder());
  DZ_PROPERTY(again.scenario && Same(s, *again.scenario), written + " -> " + again.error);

  if (s.records && s.records->size() <= 600) {
    const auto terminal = dz::MakeScenarioTerminal(s);
    DZ_PROPERTY(terminal->Records() == *s.records, "the terminal's records differ");
  }
  return 0;
}
