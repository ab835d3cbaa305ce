/*
 * Checks that a JSON scenario becomes a simulated terminal or is refused with an error that names
 * the key. ParseScenario takes the text and a folder for relative file names, LoadScenario takes a
 * path, and both return a result with a scenario or an error. AttachScenario then plugs the
 * described terminal into a SimUsbHost, where a TerminalConnection can open it. The tests that
 * need files make a folder under the temporary directory and remove it as their last step.
 */
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/terminal_connection.h"

namespace dz {
namespace {

// 64 hex digits, so 32 bytes. Byte 1 is 01 and byte 30 is 11, which ReadsEveryKey looks at to see
// that the bytes keep their places.
const std::string kRecord1 = "000105070000007B01F40258240315103045123F4A056F70100F0A150A001100";

// The second argument is the folder in which a relative records_file is looked up, so
// no-such-file.bin below is sought in the temporary directory.
ScenarioResult Parse(const std::string& json) { return ParseScenario(json, std::filesystem::temp_directory_path()); }

TEST(Scenario, AnEmptyObjectIsTheDemoTerminal) {
  const ScenarioResult r = Parse("{}");
  ASSERT_TRUE(r.scenario) << r.error;
  EXPECT_TRUE(r.scenario->present);
  // Without the key, records stays unset instead of becoming an empty list; the demo records
  // appear when MakeScenarioTerminal builds the terminal.
  EXPECT_FALSE(r.scenario->records.has_value());
  EXPECT_EQ(MakeScenarioTerminal(*r.scenario)->Records().size(), Scenario::kDefaultDemoRecords);
  EXPECT_TRUE(r.scenario->live.enabled);
  EXPECT_EQ(r.scenario->live.intervalMs, 500u);
  EXPECT_FALSE(r.scenario->live.zeroLengthAfterFull);
}

TEST(Scenario, ReadsEveryKey) {
  // The raw string is cut in two to put kRecord1 between JSON quotes, which belong to the raw
  // pieces.
  const ScenarioResult r = Parse(R"({
    "present": true, "records": [")" + kRecord1 + R"("], "count": 10, "past_end": "silent",
    "latency_ms": 3, "unplug_after": 40,
    "live": {"texts": ["12.3456.78"], "interval_ms": 100, "repeat": true, "zero_length_after_full": true},
    "faults": [{"command": "D", "at": 3, "reply": "split"}]})");
  ASSERT_TRUE(r.scenario) << r.error;
  const Scenario& s = *r.scenario;
  ASSERT_EQ(s.records->size(), 1u);
  EXPECT_EQ((*s.records)[0][1], 0x01);
  EXPECT_EQ((*s.records)[0][30], 0x11);
  EXPECT_EQ(s.count, 10);
  EXPECT_EQ(s.pastEnd, PastEnd::Silent);
  EXPECT_EQ(s.latencyMs, 3u);
  EXPECT_EQ(s.unplugAfter, 40u);
  ASSERT_EQ(s.live.packets.size(), 1u);
  // A live text becomes its plain characters, here two numbers of five run together, 12.34 and
  // 56.78.
  EXPECT_EQ(std::string(s.live.packets[0].begin(), s.live.packets[0].end()), "12.3456.78");
  EXPECT_TRUE(s.live.repeat);
  EXPECT_TRUE(s.live.zeroLengthAfterFull);
  ASSERT_EQ(s.faults.size(), 1u);
  // The letter D stands for ReadRecord. The frame number in at counts from 1; the next test has 0
  // refused.
  EXPECT_EQ(s.faults[0].command, CommandCode::ReadRecord);
  EXPECT_EQ(s.faults[0].at, 3u);
  EXPECT_EQ(s.faults[0].reply, FaultReply::Split);
}

TEST(Scenario, RefusalsNameTheKey) {
  // The key is the path to the faulty place, with list positions from 0: when the second of two
  // records is bad, the error names records[1]. A required key that is left out is named as well,
  // as in faults[0].at.
  struct Case { std::string json; std::string key; };
  // Some cases sit just past a rule. kRecord1 with 00 added is 33 bytes, one more than a record. A
  // count of 70000 is beyond 65535, the most that the 16-bit count of GetRecordCount can carry.
  // Plug times may not go backwards, so 100 after 500 is refused at the second step. demo_records
  // and records exclude each other, and an entry of terminals may not hold terminals of its own.
  const Case cases[] = {
      {R"({"colour": 1})", "colour"},
      {R"({"live": {"speed": 1}})", "live.speed"},
      {R"({"records": ["00"]})", "records[0]"},
      {R"({"records": [")" + kRecord1 + R"(", "zz"]})", "records[1]"},
      {R"({"records": [")" + kRecord1 + R"(00"]})", "records[0]"},
      {R"({"live": {"packets": ["1"]}})", "live.packets[0]"},
      {R"({"live": {"packets": [""]}})", "live.packets[0]"},
      {R"({"live": {"zero_length_after_full": 1}})", "live.zero_length_after_full"},
      {R"({"faults": [{"command": "X", "at": 1, "reply": "none"}]})", "faults[0].command"},
      {R"({"faults": [{"command": "D", "at": 0, "reply": "none"}]})", "faults[0].at"},
      {R"({"faults": [{"command": "D", "at": 1, "reply": "late"}]})", "faults[0].reply"},
      {R"({"faults": [{"command": "D", "reply": "none"}]})", "faults[0].at"},
      {R"({"count": -1})", "count"},
      {R"({"count": 70000})", "count"},
      {R"({"present": "yes"})", "present"},
      {R"({"past_end": "explode"})", "past_end"},
      {R"({"demo_records": 3, "records": []})", "records"},
      {R"({"records_file": "no-such-file.bin"})", "records_file"},
      {R"({"plug": {"at_ms": 0}})", "plug"},
      {R"({"plug": [{"at_ms": 0}]})", "plug[0]"},
      {R"({"plug": [{"at_ms": 0, "present": true, "after": 1}]})", "plug[0].after"},
      {R"({"plug": [{"at_ms": 500, "present": true}, {"at_ms": 100, "present": false}]})", "plug[1].at_ms"},
      {R"({"plug": [{"at_ms": -1, "present": true}]})", "plug[0].at_ms"},
      {R"({"terminals": [{"colour": 1}]})", "terminals[0].colour"},
      {R"({"terminals": [{"terminals": []}]})", "terminals[0].terminals"},
      {R"({"terminals": [{"plug": [{"at_ms": 0, "present": 1}]}]})", "terminals[0].plug[0].present"},
  };
  for (const Case& c : cases) {
    const ScenarioResult r = Parse(c.json);
    EXPECT_FALSE(r.scenario) << c.json;
    // The key is searched for inside the message, so the wording around it is free to change.
    EXPECT_NE(r.error.find(c.key), std::string::npos) << c.json << " -> " << r.error;
  }
  // Broken JSON and a top level that is no object have no key to name, so just the refusal is
  // checked.
  EXPECT_FALSE(Parse("{").scenario);
  EXPECT_FALSE(Parse("[]").scenario);
}

TEST(Scenario, RecordsFileIsReadRelativeToTheScenarioFolder) {
  const auto folder = std::filesystem::temp_directory_path() / "dz-scenario-test";
  std::filesystem::create_directories(folder);
  {
    // The enclosing block closes bin before LoadScenario reads the file; bytes still in the
    // stream's buffer would otherwise be missing from it.
    std::ofstream bin(folder / "memory.bin", std::ios::binary);
    for (int i = 0; i < 3; ++i) {
      StoredRecord r{};
      // Numbering byte 1 as 1, 2, 3 shows that the file order is kept: the third record must come
      // back with 3.
      r[1] = static_cast<std::uint8_t>(i + 1);
      bin.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
    std::ofstream(folder / "s.json") << R"({"records_file": "memory.bin"})";
    // Three bytes are not a whole number of records, which is refused instead of being rounded
    // down to none.
    std::ofstream(folder / "odd.bin", std::ios::binary) << "abc";
    std::ofstream(folder / "odd.json") << R"({"records_file": "odd.bin"})";
  }
  const ScenarioResult r = LoadScenario(folder / "s.json");
  ASSERT_TRUE(r.scenario) << r.error;
  EXPECT_EQ(r.scenario->records->size(), 3u);
  EXPECT_EQ((*r.scenario->records)[2][1], 3);
  const ScenarioResult odd = LoadScenario(folder / "odd.json");
  EXPECT_FALSE(odd.scenario);
  EXPECT_NE(odd.error.find("records_file"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// Files a scenario names are read only when they are regular files of a
// bounded size; anything else is a refusal naming the key, never an abort
// and never a read without end.
TEST(Scenario, RefusesFilesThatAreNoBoundedRegularFile) {
  const auto folder = std::filesystem::temp_directory_path() / "dz-scenario-files-test";
  // Leftovers of a run that was broken off are cleared, so that the files start empty and get
  // exactly the sizes set below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "sub");
  {
    // One record more than a terminal holds, sparse on disk.
    std::ofstream(folder / "huge.bin", std::ios::binary).close();
    std::filesystem::resize_file(folder / "huge.bin", (VirtualTerminal::kMaxRecords + 1) * kRecordSize);
    std::ofstream(folder / "full.bin", std::ios::binary).close();
    // Exactly the limit, which is still accepted. The added bytes read as zeros, and records of
    // zeros count like others.
    std::filesystem::resize_file(folder / "full.bin", VirtualTerminal::kMaxRecords * kRecordSize);
  }
  struct Case {
    std::string recordsFile;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {".", "scenario: records_file: " + (folder / ".").string() + " is not a file"},
      {"sub", "scenario: records_file: " + (folder / "sub").string() + " is not a file"},
#ifndef _WIN32
      {"/dev/zero", "scenario: records_file: /dev/zero is not a file"},
#endif
      {"huge.bin", "scenario: records_file: holds too many records"},
      {"full.bin", ""},
  };
  for (const Case& c : cases) {
    // The name goes into the JSON unescaped, so a case may not contain quotes or backslashes. An
    // absolute name such as /dev/zero replaces the folder when the two paths are joined.
    const ScenarioResult r = ParseScenario(R"({"records_file": ")" + c.recordsFile + R"("})", folder);
    EXPECT_EQ(r.error, c.error) << c.recordsFile;
    // Scenario and error exclude each other: full.bin gives a scenario and an empty error, the
    // other cases the reverse.
    EXPECT_EQ(r.scenario.has_value(), c.error.empty()) << c.recordsFile;
    if (r.scenario) {
      EXPECT_EQ(r.scenario->records->size(), VirtualTerminal::kMaxRecords);
    }
  }

  // The scenario file itself.
  EXPECT_EQ(LoadScenario(folder).error, "scenario: " + folder.string() + " is not a file");
#ifndef _WIN32
  EXPECT_EQ(LoadScenario("/dev/zero").error, "scenario: /dev/zero is not a file");
#endif
  EXPECT_EQ(LoadScenario(folder / "missing.json").error,
            "scenario: cannot read " + (folder / "missing.json").string());
  std::ofstream(folder / "big.json", std::ios::binary).close();
  // One byte over the limit. The content is all zeros and no JSON either, so the exact message
  // below proves that the size is checked before the text is parsed.
  std::filesystem::resize_file(folder / "big.json", kMaxScenarioBytes + 1);
  EXPECT_EQ(LoadScenario(folder / "big.json").error,
            "scenario: " + (folder / "big.json").string() + " is larger than 16 MiB");
  std::filesystem::remove_all(folder);
}

TEST(Scenario, PlugTimetablesAndFurtherTerminals) {
  const ScenarioResult r = Parse(R"({"demo_records": 3,
    "plug": [{"at_ms": 0, "present": true}, {"at_ms": 1500, "present": false}],
    "terminals": [{"demo_records": 5, "plug": [{"at_ms": 2000, "present": true}]}, {"present": false}]})");
  ASSERT_TRUE(r.scenario) << r.error;
  const Scenario& s = *r.scenario;
  EXPECT_EQ(s.plug, (std::vector<PlugStep>{{0, true}, {1500, false}}));
  ASSERT_EQ(s.otherTerminals.size(), 2u);
  EXPECT_EQ(s.otherTerminals[0].demoRecords, 5u);
  EXPECT_EQ(s.otherTerminals[0].plug, (std::vector<PlugStep>{{2000, true}}));

  // The first is plugged in at once; the second only later; the absent one never.
  SimUsbHost host;
  // AttachScenario returns the terminal of the top-level object, not those listed under terminals.
  // Everything from here on has to finish before the timetable unplugs that terminal at 1500 ms.
  const auto first = AttachScenario(s, host);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Records().size(), 3u);
  TerminalConnection connection(host);
  ASSERT_TRUE(connection.Open());
  std::uint16_t count = 0, second = 0;
  EXPECT_EQ(connection.GetRecordCount(count, second), kResultOk);
  // 3 and not 5: the connection has reached the first terminal, as the second is not plugged in
  // before 2000 ms.
  EXPECT_EQ(count, 3u);
}

TEST(Scenario, AbsentTerminalIsNotPlugged) {
  const ScenarioResult r = Parse(R"({"present": false})");
  ASSERT_TRUE(r.scenario);
  SimUsbHost host;
  // An absent terminal gives a null pointer, so a caller has to test the result before using it.
  EXPECT_EQ(AttachScenario(*r.scenario, host), nullptr);
  TerminalConnection connection(host);
  EXPECT_FALSE(connection.Open());
}

}  // namespace
}  // namespace dz
