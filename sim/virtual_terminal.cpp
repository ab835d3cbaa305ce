/*
 * Plays the device end of the command protocol in memory. A host passes a written frame to
 * HandleFrame, which counts it, checks it, lets MakeReply change the stored state and build the
 * answer, then lets a scripted fault spoil that answer before it goes out as transfers. Live
 * reports take a separate path that the host polls. One mutex guards all state and is not
 * recursive, so public members lock it while the private helpers rely on the caller's lock. Being
 * unplugged is only reported, through IsPlugged and PlugGeneration: HandleFrame answers
 * regardless, so the host has to ask.
 */
#include "sim/virtual_terminal.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sim/demo_data.h"

namespace dz {
namespace {

// Reply lengths the program accepts, per command code.
std::size_t ReplyLengthOf(std::uint8_t code) {
  switch (static_cast<CommandCode>(code)) {
    case CommandCode::SetClock:
    case CommandCode::GetRecordCount:
    case CommandCode::ReadRecord:
    case CommandCode::EraseRecords:
    case CommandCode::SendJudgeSettings:
    case CommandCode::SetTerminalNumber:
      return TimingOf(static_cast<CommandCode>(code)).replyAccepted;
  }
  // Zero marks an unknown code; WellFormed relies on it to turn such a frame away.
  return 0;
}

// The order matters: the size test makes the indexing valid, and the code test comes before
// TimingOf so that it is asked about known codes only. The second byte counts everything but
// itself and the code, plus one: a frame of 8 bytes carries 7 there. The last byte is the XOR of
// all before it.
bool WellFormed(std::span<const std::uint8_t> frame) {
  if (frame.size() < 3) return false;
  if (ReplyLengthOf(frame[0]) == 0) return false;
  if (frame.size() != TimingOf(static_cast<CommandCode>(frame[0])).frameLength) return false;
  if (frame[1] != frame.size() - 1) return false;
  return XorOf(frame.first(frame.size() - 1)) == frame.back();
}

// One decimal digit per half byte: 0x26 gives 2 * 10 + 6 = 26. Digits above 9 are not refused, so
// 0x1F gives 25.
int FromBcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Returns the last transfer to send; an empty result means no answer at all. Only Split writes to
// `transfers` itself.
Bytes ApplyFault(Bytes reply, FaultReply fault, std::vector<Bytes>& transfers) {
  switch (fault) {
    case FaultReply::BadCheck:
      reply.back() ^= 0xFF;
      break;
    case FaultReply::Short:
      // Ends one byte shorter with a fresh check byte, so that the length alone is wrong: 8 bytes
      // lose two and gain one, leaving 7.
      reply.pop_back();
      if (!reply.empty()) reply.pop_back();
      reply.push_back(0);
      SealFrame(reply);
      break;
    case FaultReply::Long:
      reply.push_back(0);
      SealFrame(reply);
      break;
    case FaultReply::None:
      return {};
    case FaultReply::Split: {
      // The first half is queued here and the rest returned, so HandleFrame appends it second and
      // the order holds. An odd size puts the extra byte in the second part: 9 splits into 4 and
      // 5.
      const auto half = static_cast<std::ptrdiff_t>(reply.size() / 2);
      transfers.emplace_back(reply.begin(), reply.begin() + half);
      return Bytes(reply.begin() + half, reply.end());
    }
  }
  return reply;
}

}  // namespace

VirtualTerminal::VirtualTerminal() : clock_(LocalNow()) {}

void VirtualTerminal::SetRecords(std::vector<StoredRecord> records) {
  std::lock_guard lock(mutex_);
  // Keeps the first 65535 records, so the count still fits the reply's 16-bit fields.
  if (records.size() > kMaxRecords) records.resize(kMaxRecords);
  records_ = std::move(records);
}

void VirtualTerminal::SetReportedCount(std::optional<std::uint16_t> count) {
  std::lock_guard lock(mutex_);
  reportedCount_ = count;
}

void VirtualTerminal::SetPastEnd(PastEnd pastEnd) {
  std::lock_guard lock(mutex_);
  pastEnd_ = pastEnd;
}

void VirtualTerminal::SetLatencyMs(std::uint32_t ms) {
  std::lock_guard lock(mutex_);
  latencyMs_ = ms;
}

void VirtualTerminal::SetEraseMs(std::uint32_t ms) {
  std::lock_guard lock(mutex_);
  eraseMs_ = ms;
}

void VirtualTerminal::AddFault(const ReplyFault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void VirtualTerminal::SetUnplugAfter(std::optional<std::uint32_t> frames) {
  std::lock_guard lock(mutex_);
  unplugAfter_ = frames;
}

void VirtualTerminal::SetLive(LiveScript live) {
  std::lock_guard lock(mutex_);
  live_ = std::move(live);
  // A new script starts at its first packet; the total of reports sent runs on.
  nextLivePacket_ = 0;
}

void VirtualTerminal::SetJudgeSettings(const JudgeSettings& judge) {
  std::lock_guard lock(mutex_);
  judge_ = judge;
}

void VirtualTerminal::Unplug() {
  std::lock_guard lock(mutex_);
  // Nothing sets this back, and it outranks any timetable.
  unplugged_ = true;
}

void VirtualTerminal::SetPlugSteps(std::vector<PlugStep> steps) {
  std::lock_guard lock(mutex_);
  plugSteps_ = std::move(steps);
  // Step times count from here, on the steady clock, so a change of the system time does not shift
  // them.
  plugStart_ = std::chrono::steady_clock::now();
}

namespace {

// Whether the timetable has the terminal plugged in at `elapsedMs`, and how
// many times it was plugged in up to then.
std::pair<bool, std::uint32_t> PlugStateAt(const std::vector<PlugStep>& steps, std::int64_t elapsedMs) {
  bool present = false;
  std::uint32_t generation = 0;
  for (const PlugStep& step : steps) {
    // Steps must be in order of time, since the first one still ahead ends the search.
    if (step.atMs > elapsedMs) break;
    // Only a change from out to in counts. With steps in at 0, out at 1000 and in at 2000, 1500 ms
    // gives {false, 1} and 2000 ms gives {true, 2}; a second "in" step in a row would add nothing.
    if (step.present && !present) ++generation;
    present = step.present;
  }
  return {present, generation};
}

}  // namespace

bool VirtualTerminal::IsPlugged() const {
  std::lock_guard lock(mutex_);
  if (unplugged_) return false;
  // Garbled frames count here too, and plugging in again does not restart the count. A limit of 0
  // means gone from the outset.
  if (unplugAfter_ && framesHandled_ >= *unplugAfter_) return false;
  if (plugSteps_.empty()) return true;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - plugStart_);
  return PlugStateAt(plugSteps_, elapsed.count()).first;
}

std::uint32_t VirtualTerminal::PlugGeneration() const {
  std::lock_guard lock(mutex_);
  // Unplug and the frame limit do not alter this number. With a timetable it is 0 until the first
  // step that plugs the terminal in.
  if (plugSteps_.empty()) return 1;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - plugStart_);
  return PlugStateAt(plugSteps_, elapsed.count()).second;
}

std::optional<std::chrono::steady_clock::time_point> VirtualTerminal::NextPlugChange() const {
  std::lock_guard lock(mutex_);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - plugStart_);
  for (const PlugStep& step : plugSteps_) {
    if (step.atMs > elapsed.count()) return plugStart_ + std::chrono::milliseconds(step.atMs);
  }
  return std::nullopt;
}

// Leaves the fault in the list, so it strikes again when the counts restart after a new
// plugging-in. The first match in order of adding wins.
std::optional<FaultReply> VirtualTerminal::TakeFault(std::uint8_t code, std::uint32_t nth) const {
  for (const ReplyFault& f : faults_) {
    if (static_cast<std::uint8_t>(f.command) == code && f.at == nth) return f.reply;
  }
  return std::nullopt;
}

// Needs a frame that passed WellFormed, as the fields are read without further checks. The command
// takes effect here, before any fault is applied: an erase whose reply is then suppressed has
// still erased the records.
Bytes VirtualTerminal::MakeReply(const Bytes& frame, std::uint8_t code) {
  Bytes reply(ReplyLengthOf(code), 0);
  reply[0] = code;
  reply[1] = static_cast<std::uint8_t>(reply.size() - 1);
  switch (static_cast<CommandCode>(code)) {
    case CommandCode::SetClock:
      clock_.year = static_cast<std::uint16_t>(2000 + FromBcd(frame[2]));
      clock_.month = static_cast<std::uint16_t>(FromBcd(frame[3]));
      clock_.day = static_cast<std::uint16_t>(FromBcd(frame[4]));
      clock_.hour = static_cast<std::uint16_t>(FromBcd(frame[5]));
      clock_.minute = static_cast<std::uint16_t>(FromBcd(frame[6]));
      clock_.second = static_cast<std::uint16_t>(FromBcd(frame[7]));
      break;
    case CommandCode::GetRecordCount: {
      // A scripted count replaces only the first number; with 5 scripted and 3 records held, the
      // reply says 5 and 3. Both go high byte first: 300 is sent as 0x01, 0x2C.
      const std::uint16_t first =
          reportedCount_ ? *reportedCount_ : static_cast<std::uint16_t>(records_.size());
      const auto second = static_cast<std::uint16_t>(records_.size());
      reply[4] = static_cast<std::uint8_t>(first >> 8);
      reply[5] = static_cast<std::uint8_t>(first & 0xFF);
      reply[6] = static_cast<std::uint8_t>(second >> 8);
      reply[7] = static_cast<std::uint8_t>(second & 0xFF);
      break;
    }
    case CommandCode::ReadRecord: {
      // The index comes low byte first, unlike the count reply: 0x2C, 0x01 is record 300. Counting
      // starts at 0, so an index equal to the number of records is already past the end.
      const std::size_t index = frame[2] | static_cast<std::size_t>(frame[3]) << 8;
      if (index < records_.size()) {
        std::copy(records_[index].begin(), records_[index].end(), reply.begin() + 4);
      } else if (pastEnd_ == PastEnd::Silent) {
        return {};
      } else {
        reply[2] = 0x01;  // refused: no such record
      }
      break;
    }
    case CommandCode::EraseRecords:
      records_.clear();
      break;
    case CommandCode::SendJudgeSettings:
      judge_.selection = frame[2];
      judge_.mode = frame[3];
      // Five bytes of lower limits, then five of upper limits.
      std::copy(frame.begin() + 4, frame.begin() + 9, judge_.lower.begin());
      std::copy(frame.begin() + 9, frame.begin() + 14, judge_.upper.begin());
      break;
    case CommandCode::SetTerminalNumber:
      terminalNumber_ = frame[3];
      break;
  }
  SealFrame(reply);
  return reply;
}

TerminalReply VirtualTerminal::HandleFrame(std::span<const std::uint8_t> frame) {
  std::lock_guard lock(mutex_);
  // Counted and logged before the check, so garbled frames appear in both.
  ++framesHandled_;
  if (frameLogging_) frameLog_.emplace_back(frame.begin(), frame.end());
  TerminalReply out;
  if (!WellFormed(frame)) return out;  // a garbled frame is left unanswered

  if (!plugSteps_.empty()) {
    // Faults count their frames from the plugging-in.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - plugStart_);
    const std::uint32_t generation = PlugStateAt(plugSteps_, elapsed.count()).second;
    // Each plugging-in starts the per-command counts afresh, so a fault at frame 3 means the third
    // since then. The frame total is left alone.
    if (generation != framesGeneration_) {
      framesGeneration_ = generation;
      std::fill(std::begin(framesPerCode_), std::end(framesPerCode_), 0u);
    }
  }
  const std::uint8_t code = frame[0];
  // Counts from 1, to match ReplyFault::at; a read met with silence past the end still uses up a
  // number.
  const std::uint32_t nth = ++framesPerCode_[code];
  Bytes reply = MakeReply(Bytes(frame.begin(), frame.end()), code);
  if (reply.empty()) return out;

  if (const auto fault = TakeFault(code, nth)) {
    reply = ApplyFault(std::move(reply), *fault, out.transfers);
    if (reply.empty()) return {};
  }
  out.transfers.push_back(std::move(reply));
  // The erase time comes on top of the latency: 2 ms and 300 ms make 302.
  out.delayMs = latencyMs_ + (code == 'F' ? eraseMs_ : 0);
  return out;
}

std::optional<Bytes> VirtualTerminal::NextLivePacket() {
  std::lock_guard lock(mutex_);
  if (!live_.enabled) return std::nullopt;
  // Without scripted packets the reports never run out, whatever `repeat` says.
  if (live_.packets.empty()) {
    ++liveReportsSent_;
    return MakeDemoLivePacket(liveRandom_);
  }
  if (nextLivePacket_ >= live_.packets.size()) {
    if (!live_.repeat) return std::nullopt;
    nextLivePacket_ = 0;
  }
  ++liveReportsSent_;
  return live_.packets[nextLivePacket_++];
}

// Takes the lock twice, briefly, because NextLivePacket locks for itself and holding the mutex
// across that call would deadlock.
std::vector<Bytes> VirtualTerminal::NextLiveTransfers() {
  constexpr std::size_t kPacketSize = 64;  // the bulk IN pipe's largest packet
  std::vector<Bytes> transfers;
  std::optional<Bytes> report = NextLivePacket();
  if (!report) return transfers;
  // Decided before the report is moved away, while its size can still be read. Exactly 64 bytes
  // qualifies: 63 yields one transfer, 64 can yield two, the second empty.
  const bool endWithEmpty = report->size() == kPacketSize && [this] {
    std::lock_guard lock(mutex_);
    return live_.zeroLengthAfterFull;
  }();
  transfers.push_back(std::move(*report));
  if (endWithEmpty) transfers.emplace_back();
  return transfers;
}

std::uint64_t VirtualTerminal::LiveReportsSent() const {
  std::lock_guard lock(mutex_);
  return liveReportsSent_;
}

bool VirtualTerminal::LiveEnabled() const {
  std::lock_guard lock(mutex_);
  return live_.enabled;
}

std::uint32_t VirtualTerminal::LiveIntervalMs() const {
  std::lock_guard lock(mutex_);
  return live_.intervalMs;
}

void VirtualTerminal::SetFrameLogging(bool on) {
  std::lock_guard lock(mutex_);
  // Turning it off keeps the frames already logged.
  frameLogging_ = on;
}

std::vector<Bytes> VirtualTerminal::FrameLog() const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller can go through it while further frames arrive.
  return frameLog_;
}

std::vector<StoredRecord> VirtualTerminal::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

JudgeSettings VirtualTerminal::Judge() const {
  std::lock_guard lock(mutex_);
  return judge_;
}

std::uint8_t VirtualTerminal::TerminalNumber() const {
  std::lock_guard lock(mutex_);
  return terminalNumber_;
}

SystemTime VirtualTerminal::ClockSetting() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

std::uint32_t VirtualTerminal::FramesHandled() const {
  std::lock_guard lock(mutex_);
  // Narrowed for callers; the unplug limit is compared with the full 64-bit count.
  return static_cast<std::uint32_t>(framesHandled_);
}

}  // namespace dz
