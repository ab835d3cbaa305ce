/*
 * Turns a JSON text into a Scenario, and a Scenario into virtual terminals added to a simulated
 * USB host. LoadScenario reads a file of bounded size and passes its text to ParseScenario, where
 * Read walks the JSON and calls itself for the entries of "terminals". The parsing helpers refuse
 * a value by throwing BadKey through Fail, and ParseScenario turns that or a standard exception
 * into an error text, so its result holds either a scenario or an error. MakeScenarioTerminal and
 * AttachScenario work on the finished Scenario and check no ranges again.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "sim/demo_data.h"

namespace dz {
namespace {

// Paths are UTF-8 in the scenario and on the command line, on every
// platform (std::string would be read in the ANSI code page on Windows).
std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The way back from PathOfUtf8, for error texts: u8string gives char8_t, so the bytes are copied
// one by one into a plain string.
std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

using Json = nlohmann::json;

// Thrown inside the parser only, turned into ScenarioResult::error.
struct BadKey {
  std::string message;
};

// Callers rely on this not returning: they use the checked value on the next line, and the switch
// in RecordsFromFile has no break after it. Read cuts the leading "scenario: " off again for
// nested terminals, so both places must keep the same prefix.
[[noreturn]] void Fail(const std::string& key, const std::string& what) {
  throw BadKey{"scenario: " + key + ": " + what};
}

// `object` must already be known to be a JSON object, which the callers check first. `where` is
// empty at the top level; otherwise it is put in front, so a stray "foo" inside "live" is reported
// as "live.foo".
void OnlyKnownKeys(const Json& object, const std::string& where,
                   std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) Fail(where.empty() ? key : where + "." + key, "unknown key");
  }
}

// Takes digits of either case, so "1F" gives 1 * 16 + 15 = 31. An empty text is valid and gives no
// bytes; limits on the length are left to the callers.
std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 2);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return out;
}

// The reference points into the JSON value and is good only as long as that value lives.
const std::string& String(const Json& value, const std::string& key) {
  if (!value.is_string()) Fail(key, "must be a string");
  return value.get_ref<const std::string&>();
}

std::uint64_t Unsigned(const Json& value, const std::string& key, std::uint64_t max) {
  // The library keeps a parsed number without a sign as unsigned and a negative one as signed. A
  // number with a fraction or exponent is a float, so 3.0 is refused as well.
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    Fail(key, "must be a whole number of 0 or more");
  }
  const auto number = value.get<std::uint64_t>();
  // The callers cast the result to narrower types, so `max` must fit the target type or the cast
  // would cut the value.
  if (number > max) Fail(key, "must not be above " + std::to_string(max));
  return number;
}

bool Boolean(const Json& value, const std::string& key) {
  if (!value.is_boolean()) Fail(key, "must be true or false");
  return value.get<bool>();
}

const Json& Array(const Json& value, const std::string& key) {
  if (!value.is_array()) Fail(key, "must be an array");
  return value;
}

StoredRecord RecordFromHex(const Json& value, const std::string& key) {
  const auto bytes = FromHex(String(value, key));
  if (!bytes) Fail(key, "is not a hex string");
  // The copy below goes into a record of fixed size, so a longer string would run over its end and
  // a shorter one would leave bytes unset.
  if (bytes->size() != kRecordSize) Fail(key, "must be 32 bytes (64 hex digits)");
  StoredRecord record;
  std::copy(bytes->begin(), bytes->end(), record.begin());
  return record;
}

enum class FileRead { Done, CannotOpen, NotAFile, TooLarge, ReadFailed };

// Reads a regular file of at most `maxBytes` bytes into `out`. A folder, a
// device or a pipe is refused before it is opened, and the read stops after
// `maxBytes` + 1 bytes whatever the file claims its size is. istream::read
// turns a failing read (a folder opened anyway) into a state, never an
// exception.
FileRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return FileRead::CannotOpen;
  if (!std::filesystem::is_regular_file(status)) return FileRead::NotAFile;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // This only saves reading a file known to be too large. If the size cannot be had, the loop
  // below still keeps the limit.
  if (!error && size > maxBytes) return FileRead::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileRead::CannotOpen;
  out.clear();
  constexpr std::size_t kChunk = 64 * 1024;
  char chunk[kChunk];
  while (out.size() <= maxBytes) {
    // Asks for one byte more than allowed, to tell a full file from an oversized one. With a limit
    // of 100, a file of 100 bytes ends at 100 and is Done, while a longer one reaches 101 and is
    // TooLarge.
    in.read(chunk, static_cast<std::streamsize>(std::min(kChunk, maxBytes + 1 - out.size())));
    out.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return FileRead::ReadFailed;
    // A short last chunk sets eofbit and failbit together, so the end must be tested before the
    // general state, or a normal end would count as a failed read.
    if (in.eof()) break;
    if (!in) return FileRead::ReadFailed;
  }
  return out.size() > maxBytes ? FileRead::TooLarge : FileRead::Done;
}

// Splits the file into records that follow each other without a header: 96 bytes give 3 records,
// 100 bytes are refused. An empty file gives an empty list, not an error.
std::vector<StoredRecord> RecordsFromFile(const std::filesystem::path& path, const std::string& key) {
  std::string bytes;
  switch (ReadBoundedFile(path, VirtualTerminal::kMaxRecords * kRecordSize, bytes)) {
    case FileRead::Done:
      break;
    case FileRead::NotAFile:
      Fail(key, Utf8OfPath(path) + " is not a file");
    case FileRead::TooLarge:
      Fail(key, "holds too many records");
    case FileRead::CannotOpen:
    case FileRead::ReadFailed:
      Fail(key, "cannot read " + Utf8OfPath(path));
  }
  if (bytes.size() % kRecordSize != 0) Fail(key, "the file's size is not a multiple of 32 bytes");
  std::vector<StoredRecord> records(bytes.size() / kRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize), kRecordSize, records[i].begin());
  }
  return records;
}

Bytes LivePacket(const Bytes& bytes, const std::string& key) {
  if (bytes.empty() || bytes.size() > 64) Fail(key, "a live packet holds 1 to 64 bytes");
  return bytes;
}

void ReadLive(const Json& live, LiveScript& script) {
  if (!live.is_object()) Fail("live", "must be an object");
  OnlyKnownKeys(live, "live", {"packets", "texts", "interval_ms", "repeat", "zero_length_after_full"});
  // Both keys append to the same packet list, so together they would run one after the other,
  // whatever their order in the file.
  if (live.contains("packets") && live.contains("texts")) Fail("live", "give packets or texts, not both");
  if (live.contains("packets")) {
    const Json& packets = Array(live["packets"], "live.packets");
    for (std::size_t i = 0; i < packets.size(); ++i) {
      const std::string key = "live.packets[" + std::to_string(i) + "]";
      const auto bytes = FromHex(String(packets[i], key));
      if (!bytes) Fail(key, "is not a hex string");
      script.packets.push_back(LivePacket(*bytes, key));
    }
  }
  if (live.contains("texts")) {
    const Json& texts = Array(live["texts"], "live.texts");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string key = "live.texts[" + std::to_string(i) + "]";
      const std::string& text = String(texts[i], key);
      // The limit in LivePacket counts the bytes of the UTF-8 text, so a character outside ASCII
      // uses up more than one of the 64.
      script.packets.push_back(LivePacket(Bytes(text.begin(), text.end()), key));
    }
  }
  if (live.contains("interval_ms")) {
    script.intervalMs = static_cast<std::uint32_t>(Unsigned(live["interval_ms"], "live.interval_ms", 3'600'000));
  }
  if (live.contains("repeat")) script.repeat = Boolean(live["repeat"], "live.repeat");
  if (live.contains("zero_length_after_full")) {
    script.zeroLengthAfterFull = Boolean(live["zero_length_after_full"], "live.zero_length_after_full");
  }
}

ReplyFault ReadFault(const Json& fault, const std::string& key) {
  if (!fault.is_object()) Fail(key, "must be an object");
  OnlyKnownKeys(fault, key, {"command", "at", "reply"});
  for (const char* required : {"command", "at", "reply"}) {
    // Reading a missing key of a const object with operator[] is undefined in the JSON library, so
    // presence is settled before the values are fetched.
    if (!fault.contains(required)) Fail(key + "." + required, "is missing");
  }
  ReplyFault out;
  const std::string& command = String(fault["command"], key + ".command");
  // The letter's character code becomes the CommandCode by a cast, so this test is what keeps
  // other characters out of the enum.
  if (command.size() != 1 || std::string_view("ACDFGH").find(command[0]) == std::string_view::npos) {
    Fail(key + ".command", "must be one of A, C, D, F, G, H");
  }
  out.command = static_cast<CommandCode>(command[0]);
  out.at = static_cast<std::uint32_t>(Unsigned(fault["at"], key + ".at", std::numeric_limits<std::uint32_t>::max()));
  if (out.at == 0) Fail(key + ".at", "counts from 1");
  const std::string& reply = String(fault["reply"], key + ".reply");
  if (reply == "bad_check") {
    out.reply = FaultReply::BadCheck;
  } else if (reply == "short") {
    out.reply = FaultReply::Short;
  } else if (reply == "long") {
    out.reply = FaultReply::Long;
  } else if (reply == "none") {
    out.reply = FaultReply::None;
  } else if (reply == "split") {
    out.reply = FaultReply::Split;
  } else {
    Fail(key + ".reply", "must be bad_check, short, long, none or split");
  }
  return out;
}

std::vector<PlugStep> ReadPlugSteps(const Json& value) {
  const Json& steps = Array(value, "plug");
  if (steps.size() > Scenario::kMaxPlugSteps) Fail("plug", "too many steps");
  std::vector<PlugStep> out;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string key = "plug[" + std::to_string(i) + "]";
    const Json& step = steps[i];
    if (!step.is_object()) Fail(key, "must be an object");
    OnlyKnownKeys(step, key, {"at_ms", "present"});
    if (!step.contains("at_ms") || !step.contains("present")) Fail(key, "needs at_ms and present");
    PlugStep parsed;
    parsed.atMs = static_cast<std::uint32_t>(Unsigned(step["at_ms"], key + ".at_ms", 24u * 3600 * 1000));
    parsed.present = Boolean(step["present"], key + ".present");
    // Equal times are allowed, going back is not: 0, 1500, 1500 passes, while 0, 1500, 1499 is
    // refused at plug[2].at_ms.
    if (!out.empty() && parsed.atMs < out.back().atMs) Fail(key + ".at_ms", "must not be before the step above");
    out.push_back(parsed);
  }
  return out;
}

// Starts from the defaults of Scenario and overwrites only what the JSON names. For a nested
// terminal `topLevel` is false, which makes "terminals" an unknown key and so ends the recursion
// after one level. Nested terminals share `folder` with the first.
Scenario Read(const Json& root, const std::filesystem::path& folder, bool topLevel) {
  if (!root.is_object()) Fail("(top level)", "must be an object");
  if (topLevel) {
    OnlyKnownKeys(root, "", {"present", "records", "records_file", "demo_records", "count", "past_end",
                             "latency_ms", "live", "faults", "unplug_after", "plug", "terminals"});
  } else {
    OnlyKnownKeys(root, "", {"present", "records", "records_file", "demo_records", "count", "past_end",
                             "latency_ms", "live", "faults", "unplug_after", "plug"});
  }
  // The three bools add up to the number of sources given. Two of them would overwrite the same
  // field, and demo_records would be ignored beside either.
  const int sources = root.contains("records") + root.contains("records_file") + root.contains("demo_records");
  if (sources > 1) Fail("records", "give one of records, records_file and demo_records");

  Scenario s;
  if (root.contains("present")) s.present = Boolean(root["present"], "present");
  if (root.contains("records")) {
    const Json& records = Array(root["records"], "records");
    if (records.size() > VirtualTerminal::kMaxRecords) Fail("records", "too many records");
    std::vector<StoredRecord> list;
    for (std::size_t i = 0; i < records.size(); ++i) {
      list.push_back(RecordFromHex(records[i], "records[" + std::to_string(i) + "]"));
    }
    // Setting the optional matters even for an empty array: it means a terminal without records,
    // where a missing key means demo records.
    s.records = std::move(list);
  }
  if (root.contains("records_file")) {
    const std::filesystem::path file = PathOfUtf8(String(root["records_file"], "records_file"));
    // For a scenario loaded from a file, a relative path starts at that file's folder, not at the
    // current directory.
    s.records = RecordsFromFile(file.is_absolute() ? file : folder / file, "records_file");
  }
  if (root.contains("demo_records")) {
    s.demoRecords = Unsigned(root["demo_records"], "demo_records", VirtualTerminal::kMaxRecords);
  }
  // Not compared with the number of records, so a terminal can report a count that differs from
  // what it holds.
  if (root.contains("count")) s.count = static_cast<std::uint16_t>(Unsigned(root["count"], "count", 65535));
  if (root.contains("past_end")) {
    const std::string& pastEnd = String(root["past_end"], "past_end");
    if (pastEnd == "refuse") {
      s.pastEnd = PastEnd::Refuse;
    } else if (pastEnd == "silent") {
      s.pastEnd = PastEnd::Silent;
    } else {
      Fail("past_end", "must be refuse or silent");
    }
  }
  if (root.contains("latency_ms")) {
    s.latencyMs = static_cast<std::uint32_t>(Unsigned(root["latency_ms"], "latency_ms", 60'000));
  }
  if (root.contains("live")) ReadLive(root["live"], s.live);
  if (root.contains("faults")) {
    const Json& faults = Array(root["faults"], "faults");
    for (std::size_t i = 0; i < faults.size(); ++i) {
      s.faults.push_back(ReadFault(faults[i], "faults[" + std::to_string(i) + "]"));
    }
  }
  if (root.contains("unplug_after")) {
    s.unplugAfter = static_cast<std::uint32_t>(
        Unsigned(root["unplug_after"], "unplug_after", std::numeric_limits<std::uint32_t>::max()));
  }
  if (root.contains("plug")) s.plug = ReadPlugSteps(root["plug"]);
  if (topLevel && root.contains("terminals")) {
    const Json& others = Array(root["terminals"], "terminals");
    if (others.size() > Scenario::kMaxOtherTerminals) Fail("terminals", "too many terminals");
    for (std::size_t i = 0; i < others.size(); ++i) {
      try {
        s.otherTerminals.push_back(Read(others[i], folder, false));
      } catch (const BadKey& bad) {
        // "scenario: KEY: ..." of the terminal becomes "scenario: terminals[i].KEY: ...".
        constexpr std::string_view kPrefix = "scenario: ";
        // A message "scenario: records[2]: is not a hex string" from the second entry becomes
        // "scenario: terminals[1].records[2]: is not a hex string".
        throw BadKey{std::string(kPrefix) + "terminals[" + std::to_string(i) + "]." +
                     bad.message.substr(kPrefix.size())};
      }
    }
  }
  return s;
}

}  // namespace

ScenarioResult ParseScenario(std::string_view json, const std::filesystem::path& folder) {
  ScenarioResult result;
  try {
    // With exceptions off, bad syntax comes back as a discarded value and gets its own message.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
      result.error = "scenario: not valid JSON";
      return result;
    }
    result.scenario = Read(root, folder, true);
  } catch (const BadKey& bad) {
    // BadKey is no std::exception, so it needs this handler. The scenario is still empty here, as
    // Read threw before the assignment.
    result.error = bad.message;
  } catch (const std::exception& e) {
    // The JSON library, the file system or an allocation gave up: the
    // scenario cannot be used, and the caller says so.
    result.scenario.reset();
    result.error = std::string("scenario: cannot be used: ") + e.what();
  }
  return result;
}

ScenarioResult LoadScenario(const std::filesystem::path& file) {
  std::string text;
  switch (ReadBoundedFile(file, kMaxScenarioBytes, text)) {
    case FileRead::Done:
      // For a bare file name the parent path is empty, which leaves a relative records_file
      // relative to the current directory.
      return ParseScenario(text, file.parent_path());
    case FileRead::NotAFile:
      return {std::nullopt, "scenario: " + Utf8OfPath(file) + " is not a file"};
    case FileRead::TooLarge:
      return {std::nullopt, "scenario: " + Utf8OfPath(file) + " is larger than " +
                                std::to_string(kMaxScenarioBytes / (1024 * 1024)) + " MiB"};
    case FileRead::CannotOpen:
    case FileRead::ReadFailed:
      break;
  }
  return {std::nullopt, "scenario: cannot read " + Utf8OfPath(file)};
}

// Looks neither at `present` nor at `otherTerminals`; AttachScenario deals with both.
// `demoRecords` counts only when no records were given.
std::shared_ptr<VirtualTerminal> MakeScenarioTerminal(const Scenario& s) {
  constexpr std::uint8_t kDemoUnitNumber = 7;
  constexpr std::uint32_t kDemoSeed = 20261216;
  auto terminal = std::make_shared<VirtualTerminal>();
  if (s.records) {
    terminal->SetRecords(*s.records);
  } else {
    // The last record was taken a little before the terminal's clock.
    const SystemTime last = FromSecondsSince2000(SecondsSince2000(terminal->ClockSetting()) - 420);
    terminal->SetRecords(MakeDemoRecords(s.demoRecords, last, DemoJudgeSettings(), kDemoUnitNumber, kDemoSeed));
  }
  terminal->SetJudgeSettings(DemoJudgeSettings());
  terminal->SetReportedCount(s.count);
  terminal->SetPastEnd(s.pastEnd);
  terminal->SetLatencyMs(s.latencyMs);
  terminal->SetLive(s.live);
  for (const ReplyFault& fault : s.faults) terminal->AddFault(fault);
  terminal->SetUnplugAfter(s.unplugAfter);
  if (s.plug) terminal->SetPlugSteps(*s.plug);
  return terminal;
}

// The result is null when the first terminal is not present, even though others may have been
// added. The order of adding counts, since the host searches its devices in that order.
std::shared_ptr<VirtualTerminal> AttachScenario(const Scenario& scenario, SimUsbHost& host) {
  std::shared_ptr<VirtualTerminal> first;
  if (scenario.present) {
    first = MakeScenarioTerminal(scenario);
    host.AddDevice(first, {});
  }
  for (const Scenario& other : scenario.otherTerminals) {
    if (other.present) host.AddDevice(MakeScenarioTerminal(other), {});
  }
  return first;
}

}  // namespace dz
