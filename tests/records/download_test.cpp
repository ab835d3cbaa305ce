// The download loop as the progress window runs it, without Qt: the worker
// thread runs RunDownload and hands every progress report and message box
// to the test's main thread, which plays the window thread through the
// waiting side of WindowHandoff. Run under ThreadSanitizer too.
#include "records/download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"
#include "sync/window_handoff.h"
#include "text/language.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

// Comparable as a whole, so a test can check the total and the number read in one expectation.
struct ProgressReport {
  std::uint16_t total;
  std::uint16_t read;
  friend bool operator==(const ProgressReport&, const ProgressReport&) = default;
};

// What the window thread saw, in order; touched by the window thread only.
struct WindowSide {
  std::vector<ProgressReport> progress;
  std::vector<std::string_view> messages;
  // Runs on the window thread from within the delivery of a report. An empty function means that
  // nobody acts.
  std::function<void(const ProgressReport&)> onProgress;  // a user acting meanwhile
};

// The download calls this sink on the worker thread, but the window's lists are touched only
// inside the closures, which run on the thread that delivers. That is why WindowSide needs no
// lock. The closures hold a pointer to the sink, so it has to live until they have run.
class HandoffSink final : public DownloadSink {
 public:
  HandoffSink(WindowHandoff& handoff, WindowSide& window) : handoff_(handoff), window_(window) {}
  void Progress(std::uint16_t total, std::uint16_t read) override {
    handoff_.Send([this, total, read] {
      // Stored before the callback runs, so the callback gets the entry just added. It is passed
      // by reference into the vector, so a callback must not add reports itself.
      window_.progress.push_back({total, read});
      if (window_.onProgress) window_.onProgress(window_.progress.back());
    });
  }
  void ShowMessage(const Message& message) override {
    // The list keeps views, so the text behind a message has to stay alive until the checks have
    // run.
    handoff_.Send([this, text = message.text] { window_.messages.push_back(text); });
  }

 private:
  WindowHandoff& handoff_;
  WindowSide& window_;
};

std::vector<StoredRecord> Records(std::size_t count) {
  return MakeDemoRecords(count, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 7);
}

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() { host.SetEventLogging(false); }

  // Hands the terminal back, so a test can still set its latency or compare its records after it
  // was added to the host.
  std::shared_ptr<VirtualTerminal> AddTerminal(std::size_t records) {
    auto terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(Records(records));
    host.AddDevice(terminal);
    return terminal;
  }

  // Runs the download on a worker thread while this thread delivers; gives
  // the number read.
  std::uint16_t Download() {
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      HandoffSink sink(handoff, window);
      // The worker writes the outcome and the test reads it only after the join, which puts the
      // two in order without a lock.
      outcome = RunDownload(host, buffer, cancel, sink);
      // Set last: it ends the delivering loop, and after that no one would take a further report.
      finished = true;
    });
    // EXPECT and not ASSERT, because the join below has to run even after a failure: destroying a
    // thread that can still be joined ends the process.
    EXPECT_TRUE(handoff.DeliverWhileWaiting(finished, 30s));
    worker.join();
    return outcome.recordCount;
  }

  SimUsbHost host;
  WindowHandoff handoff{nullptr};
  WindowSide window;
  DownloadBuffer buffer;
  DownloadOutcome outcome;
  // Atomic because the window thread or a third thread sets it while the worker reads it.
  std::atomic<bool> cancel{false};
};

TEST_F(DownloadTest, ReadsUntilTheTerminalRefusesTheIndexPastItsLastRecord) {
  host.UseVirtualClock();
  auto terminal = AddTerminal(10);
  EXPECT_EQ(Download(), 10);
  EXPECT_EQ(buffer.recordCount, 10);
  ASSERT_EQ(window.progress.size(), 10u);
  // One report follows each record and counts it already: slot 0 goes with {10, 1}, slot 9 with
  // {10, 10}.
  for (std::uint16_t i = 0; i < 10; ++i) {
    EXPECT_EQ(window.progress[i], (ProgressReport{10, static_cast<std::uint16_t>(i + 1)}));
    EXPECT_EQ(buffer.records[i], terminal->Records()[i]) << "slot " << i;
  }
  // The refusal of index 10 is the normal end of the list and shows the user nothing.
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(host.OpenFiles(), 0) << "the connection is closed";
}

// Every way the download can end: the messages, the records read and the
// progress reports (their number and the last one).
struct EndCase {
  const char* name;
  std::function<void(SimUsbHost&)> setUp;
  std::vector<std::string_view> messages;
  std::uint16_t count;
  // Empty when no record was read, since no progress is reported then.
  std::optional<ProgressReport> lastProgress;
  bool moreThanTaken = false;  // the terminal reports more than the 500 taken
  // GoogleTest finds this by argument lookup and prints the case by its name.
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadEnds : public DownloadTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DownloadEnds, AsTheTerminalAnswers) {
  host.UseVirtualClock();
  // The terminal and its faults have to be in place before the worker opens the connection.
  GetParam().setUp(host);
  EXPECT_EQ(Download(), GetParam().count);
  EXPECT_EQ(buffer.recordCount, GetParam().count);
  EXPECT_EQ(window.messages, GetParam().messages);
  // One report for each record read, so the two numbers agree even when the download ends in a
  // failure.
  EXPECT_EQ(window.progress.size(), GetParam().count);
  if (GetParam().lastProgress) {
    // Calling back() on an empty vector is undefined, so the test stops here in that case.
    ASSERT_FALSE(window.progress.empty());
    EXPECT_EQ(window.progress.back(), *GetParam().lastProgress);
  }
  // The outcome names the failure that was shown, if any.
  EXPECT_EQ(outcome.failure == nullptr, GetParam().messages.empty());
  if (outcome.failure != nullptr) {
    // A failure is shown once: one message, with the text that the outcome carries.
    ASSERT_EQ(GetParam().messages.size(), 1u);
    EXPECT_EQ(outcome.failure->text, GetParam().messages.front());
  }
  EXPECT_EQ(outcome.moreThanTaken, GetParam().moreThanTaken);
  EXPECT_EQ(host.OpenFiles(), 0) << "the connection is closed on every way out";
}

// The table's functions are given only the host, so they cannot use the fixture's AddTerminal.
std::shared_ptr<VirtualTerminal> Plug(SimUsbHost& host, std::size_t records) {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(Records(records));
  host.AddDevice(terminal);
  return terminal;
}

// What ends a download quietly is a refusal or silence once the reported count is reached, or 500
// records. The count itself does not stop the reading: with 3 reported and 12 held, all 12 are
// read and the last report is {3, 12}.
const EndCase kEndCases[] = {
    {"NoTerminal", [](SimUsbHost&) {}, {messages::kConnectFailed.text}, 0, std::nullopt},
    {"TerminalThatCannotBeOpened",
     [](SimUsbHost& host) {
       // A terminal that is present but cannot be opened gives the same message as none at all.
       host.AddDevice(std::make_shared<VirtualTerminal>(), {.failOpenFile = true});
     },
     {messages::kConnectFailed.text}, 0, std::nullopt},
    {"CountUnanswered",
     [](SimUsbHost& host) {
       Plug(host, 10)->AddFault({CommandCode::GetRecordCount, 1, FaultReply::None});
     },
     {messages::kCommandFailed.text}, 0, std::nullopt},
    {"CountWithABadCheckByte",
     [](SimUsbHost& host) {
       Plug(host, 10)->AddFault({CommandCode::GetRecordCount, 1, FaultReply::BadCheck});
     },
     {messages::kCommandFailed.text}, 0, std::nullopt},
    {"PastTheLastRecordTheTerminalStaysSilent",
     [](SimUsbHost& host) { Plug(host, 7)->SetPastEnd(PastEnd::Silent); }, {}, 7,
     ProgressReport{7, 7}},
    {"MoreThan500RecordsStopsAt500", [](SimUsbHost& host) { Plug(host, 600); }, {}, 500,
     ProgressReport{600, 500}, true},
    {"Exactly500RecordsAreAllOfThem", [](SimUsbHost& host) { Plug(host, 500); }, {}, 500,
     ProgressReport{500, 500}, false},
    {"FiveHundredAndOneRecords", [](SimUsbHost& host) { Plug(host, 501); }, {}, 500,
     ProgressReport{501, 500}, true},
    {"ACountBelowTheRecordsBoundsNothing",
     [](SimUsbHost& host) { Plug(host, 12)->SetReportedCount(3); }, {}, 12,
     ProgressReport{3, 12}},
    {"ACountAbove500StillStopsAt500",
     [](SimUsbHost& host) { Plug(host, 520)->SetReportedCount(65535); }, {}, 500,
     ProgressReport{65535, 500}, true},
    {"CountZeroAndTheFirstReadRefused", [](SimUsbHost& host) { Plug(host, 0); }, {}, 0,
     std::nullopt},
    // A read that fails otherwise than by the terminal's refusal or silence
    // at or past its count is a communication failure; what came before stands.
    {"AGarbledReplyIsACommunicationFailure",
     [](SimUsbHost& host) {
       // The number in a fault counts the frames of that command from 1. Spoiling the sixth read
       // leaves the five records before it.
       Plug(host, 10)->AddFault({CommandCode::ReadRecord, 6, FaultReply::BadCheck});
     },
     {messages::kCommandFailed.text}, 5, ProgressReport{10, 5}},
    {"AGarbledReplyAtRecord5Of12",
     [](SimUsbHost& host) {
       Plug(host, 12)->AddFault({CommandCode::ReadRecord, 5, FaultReply::BadCheck});
     },
     {messages::kCommandFailed.text}, 4, ProgressReport{12, 4}},
    {"AGarbledFirstRecord",
     [](SimUsbHost& host) {
       Plug(host, 12)->AddFault({CommandCode::ReadRecord, 1, FaultReply::BadCheck});
     },
     {messages::kCommandFailed.text}, 0, std::nullopt},
    {"AShortReply",
     [](SimUsbHost& host) { Plug(host, 12)->AddFault({CommandCode::ReadRecord, 3, FaultReply::Short}); },
     {messages::kCommandFailed.text}, 2, ProgressReport{12, 2}},
    {"ALongReply",
     [](SimUsbHost& host) { Plug(host, 12)->AddFault({CommandCode::ReadRecord, 3, FaultReply::Long}); },
     {messages::kCommandFailed.text}, 2, ProgressReport{12, 2}},
    {"AGarbledReplyPastTheCountIsStillAFailure",
     [](SimUsbHost& host) {
       // The eleventh read lies past the count of 10, where a refusal or silence would end the
       // download quietly. A bad check byte is neither, so the message is shown, though all 10
       // records are in.
       Plug(host, 10)->AddFault({CommandCode::ReadRecord, 11, FaultReply::BadCheck});
     },
     {messages::kCommandFailed.text}, 10, ProgressReport{10, 10}},
    {"UnpluggedDuringTheDownload",
     [](SimUsbHost& host) { Plug(host, 10)->SetUnplugAfter(4); }, {messages::kCommandFailed.text}, 3,
     ProgressReport{10, 3}},
    {"UnpluggedAtRecord37Of120",  // the count and 36 records, then gone
     [](SimUsbHost& host) { Plug(host, 120)->SetUnplugAfter(37); }, {messages::kCommandFailed.text}, 36,
     ProgressReport{120, 36}},
    {"ARefusalBelowTheCount",
     [](SimUsbHost& host) { Plug(host, 10)->SetReportedCount(12); }, {messages::kCommandFailed.text}, 10,
     ProgressReport{12, 10}},
    {"SilenceBelowTheCount",
     [](SimUsbHost& host) {
       // The terminal holds 10 records but reports 12. Silence at the eleventh read comes with 10
       // of 12 read, so it is a failure, unlike the silence after 7 of 7 above.
       auto terminal = Plug(host, 10);
       terminal->SetReportedCount(12);
       terminal->SetPastEnd(PastEnd::Silent);
     },
     {messages::kCommandFailed.text}, 10, ProgressReport{12, 10}},
    {"NoReplyBelowTheCount",
     [](SimUsbHost& host) { Plug(host, 10)->AddFault({CommandCode::ReadRecord, 4, FaultReply::None}); },
     {messages::kCommandFailed.text}, 3, ProgressReport{10, 3}},
};

// GoogleTest needs test names that are unique and made of letters, digits and underscores, so the
// case names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Download, DownloadEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadTest, ACancelSeenAfterARecordsProgressEndsRightThere) {
  host.UseVirtualClock();
  AddTerminal(20);
  window.onProgress = [&](const ProgressReport& report) {
    // Set while the second report is being delivered. The count of 2 holds only if the worker
    // waits for the delivery and looks at the flag before it asks for the next record.
    if (report.read == 2) cancel = true;  // the user presses "中止" while the bar moves
  };
  EXPECT_EQ(Download(), 2);
  EXPECT_EQ(window.progress.back(), (ProgressReport{20, 2}));
}

TEST_F(DownloadTest, ACancelWhileIndex4IsReadStillDeliversThatRecord) {
  auto terminal = AddTerminal(20);
  terminal->SetLatencyMs(100);  // real time: the user acts during a read
  // The user: presses "中止" once the frame asking for index 4 (the sixth,
  // after the count) has reached the terminal, and again a moment later.
  std::atomic<bool> done{false};
  std::thread user([&] {
    while (!done && terminal->FramesHandled() < 6) std::this_thread::sleep_for(1ms);
    // By now the count and the requests for indices 0 to 4 have reached the terminal, six frames
    // in all. The latency of 100 ms leaves time to set the flag before the reply is in.
    cancel = true;
    std::this_thread::sleep_for(5ms);
    cancel = true;
  });
  const std::uint16_t count = Download();
  // Ends the user's loop if the download stopped before its sixth frame; without it the join could
  // wait for ever.
  done = true;
  user.join();
  // The cancel takes effect between reads: index 4 was already asked for, so its record is the
  // fifth and is kept.
  EXPECT_EQ(count, 5);
  ASSERT_EQ(window.progress.size(), 5u);
  EXPECT_EQ(window.progress.back(), (ProgressReport{20, 5}));
  EXPECT_EQ(terminal->FramesHandled(), 6u) << "no read after the cancelled one";
}

// dazozeda-cli reads into as many slots as it is told.
TEST_F(DownloadTest, FewerSlotsTakeTheFirstRecordsAndSaySoMoreSlotsTakeThemAll) {
  host.UseVirtualClock();
  auto terminal = AddTerminal(10);
  std::vector<StoredRecord> three(3);
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    HandoffSink sink(handoff, window);
    outcome = RunDownload(host, std::span<StoredRecord>(three), cancel, sink);
    finished = true;
  });
  EXPECT_TRUE(handoff.DeliverWhileWaiting(finished, 30s));
  worker.join();
  EXPECT_EQ(outcome.recordCount, 3);
  EXPECT_EQ(outcome.reportedCount, 10);
  EXPECT_TRUE(outcome.moreThanTaken);
  EXPECT_EQ(outcome.failure, nullptr);
  EXPECT_EQ(three[2], terminal->Records()[2]);
  // The count and the reads of indices 0, 1 and 2 make four frames. That more records exist is
  // known from the count of 10, not from a further read.
  EXPECT_EQ(terminal->FramesHandled(), 4u) << "no read past the last slot";

  std::vector<StoredRecord> many(600);
  // Still true from the first run. Left so, the delivering loop could end before the second worker
  // has sent its reports.
  finished = false;
  std::thread again([&] {
    HandoffSink sink(handoff, window);
    outcome = RunDownload(host, std::span<StoredRecord>(many), cancel, sink);
    finished = true;
  });
  EXPECT_TRUE(handoff.DeliverWhileWaiting(finished, 30s));
  again.join();
  // With slots to spare, the refusal of index 10 ends the download, and nothing was left behind.
  EXPECT_EQ(outcome.recordCount, 10);
  EXPECT_FALSE(outcome.moreThanTaken);
  EXPECT_EQ(outcome.failure, nullptr);
}

TEST_F(DownloadTest, ACancelledDownloadOfMoreThan500TookNotTheFirst500) {
  host.UseVirtualClock();
  AddTerminal(600);
  window.onProgress = [&](const ProgressReport& report) {
    if (report.read == 20) cancel = true;
  };
  EXPECT_EQ(Download(), 20);
  EXPECT_EQ(outcome.reportedCount, 600);
  // 600 reported and 20 taken, yet the flag stays false: it stands for slots that ran out, not for
  // a cancel. A cancel brings no message either.
  EXPECT_FALSE(outcome.moreThanTaken);
  EXPECT_TRUE(window.messages.empty());
}

TEST(MoreThanTakenMessage, CarriesTheTerminalsCountAndTheNumberTaken) {
  EXPECT_EQ(MoreThanTakenMessage(600, 500), "端末の蓄積データは600件です。\r\n先頭の500件を取得しました。");
  EXPECT_EQ(MoreThanTakenMessage(65535, 1), "端末の蓄積データは65535件です。\r\n先頭の1件を取得しました。");
}

TEST(DownloadedMessage, CarriesTheNumberRead) {
  // Zero goes through the same form as any other number and has no wording of its own.
  EXPECT_EQ(DownloadedMessage(10), "10件取得しました。");
  EXPECT_EQ(DownloadedMessage(0), "0件取得しました。");
  EXPECT_EQ(DownloadedMessage(500), "500件取得しました。");
}

// In English the numbers go into the English form, in the same order.
TEST(DownloadedMessage, FollowsTheCurrentLanguage) {
  SetCurrentLanguage(Language::English);
  const std::string counted = DownloadedMessage(36);
  const std::string more = MoreThanTakenMessage(600, 500);
  // The language holds for the whole process. Both English texts are built first and Japanese is
  // set again before the checks, because the last check and other tests expect it.
  SetCurrentLanguage(Language::Japanese);
  EXPECT_EQ(counted, "36 records downloaded.");
  EXPECT_NE(more.find("600"), std::string::npos);
  EXPECT_LT(more.find("600"), more.find("500"));
  // No placeholder may be left over once both numbers are filled in.
  EXPECT_EQ(more.find("%d"), std::string::npos);
  EXPECT_EQ(DownloadedMessage(36), "36件取得しました。");
}

}  // namespace

namespace {

// The upper bound is the total less one, but at least 1, and the position is the number read, held
// down to that bound. For 600 and 500 this gives 599 and 500; for 3 and 12 it gives 2 and 2.
TEST(ProgressFor, RangeIsZeroToCountLessOneAndThePositionStaysInside) {
  struct Case {
    std::uint16_t total, read;
    ProgressBarSetting bar;
  } cases[] = {
      {10, 1, {0, 9, 1}},
      {10, 9, {0, 9, 9}},
      {10, 10, {0, 9, 9}},    // the records read reach the count: full
      {3, 12, {0, 2, 2}},     // more records than the count said
      {600, 500, {0, 599, 500}},
      {65535, 500, {0, 65534, 500}},
      {2, 1, {0, 1, 1}},
      // A range of one value or none (a count of 1, or of 0: upper bound -1).
      {1, 1, {0, 1, 1}},
      {0, 1, {0, 1, 1}},
      {0, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressFor(c.total, c.read), c.bar) << c.total << " " << c.read;
  }
}

}  // namespace

}  // namespace dz
