// The virtual terminal: a device model that plays the terminal's part.
//
// It answers the six command frames with replies of the accepted length and
// a right check byte, keeps stored records, a clock, judgement settings and
// a terminal number, and reports live measurements. It knows nothing of the
// transport: a host (in-process, or an emulated USB bus) hands it each frame
// the program wrote and delivers the reply transfers it returns.
//
// It can be scripted for faults, and logs every frame it receives. All
// members may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "link/protocol.h"
#include "link/system_time.h"
#include "records/stored_record.h"

namespace dz {

using Bytes = std::vector<std::uint8_t>;

enum class FaultReply { BadCheck, Short, Long, None, Split };

// Replaces the reply to the `at`-th frame (from 1, since the terminal was
// plugged in) of one command code.
struct ReplyFault {
  CommandCode command = CommandCode::ReadRecord;
  std::uint32_t at = 1;
  FaultReply reply = FaultReply::None;
};

// What the terminal does when asked for a record past its last one.
enum class PastEnd { Refuse, Silent };

struct LiveScript {
  bool enabled = true;
  std::vector<Bytes> packets;  // empty: measurements of the demo model
  std::uint32_t intervalMs = 500;
  bool repeat = false;
  // A report that fills a whole packet (64 bytes) is followed by a
  // zero-length transfer, as a terminal ends a transfer of a whole number
  // of packets.
  bool zeroLengthAfterFull = false;
};

// One step of the terminal's plugging timetable: from `atMs` after the
// timetable was set, it is plugged in (present) or not.
struct PlugStep {
  std::uint32_t atMs = 0;
  bool present = true;

  friend bool operator==(const PlugStep&, const PlugStep&) = default;
};

struct JudgeSettings {
  std::uint8_t selection = 0;
  std::uint8_t mode = 0;
  LimitField lower{};
  LimitField upper{};
};

// The reply to one frame: no transfer, one, or two when split.
struct TerminalReply {
  std::vector<Bytes> transfers;
  std::uint32_t delayMs = 0;  // how long the terminal takes before replying
};

class VirtualTerminal {
 public:
  static constexpr std::size_t kMaxRecords = 65535;

  VirtualTerminal();

  // --- Scripting ---------------------------------------------------------
  void SetRecords(std::vector<StoredRecord> records);
  // The first number of the count reply; by default the number of records.
  void SetReportedCount(std::optional<std::uint16_t> count);
  void SetPastEnd(PastEnd pastEnd);
  void SetLatencyMs(std::uint32_t ms);
  void SetEraseMs(std::uint32_t ms);
  void AddFault(const ReplyFault& fault);
  // After this many frames the terminal is gone, as if unplugged.
  void SetUnplugAfter(std::optional<std::uint32_t> frames);
  void SetLive(LiveScript live);
  void SetJudgeSettings(const JudgeSettings& judge);
  void Unplug();
  // Plugs the terminal in and out on a timetable counted from now (steps in
  // order of time): until the first step it is not plugged in. Each time it
  // is plugged in again it is a new device to the host, so a connection
  // opened before fails as on a real bus; its records stay.
  void SetPlugSteps(std::vector<PlugStep> steps);

  // --- Transport side ----------------------------------------------------
  // Handles one frame written by the program.
  TerminalReply HandleFrame(std::span<const std::uint8_t> frame);
  // The next live report, or nothing when the script has run out.
  std::optional<Bytes> NextLivePacket();
  // The transfers of the next live report: the report, then a zero-length
  // transfer where the script asks for one; none when the script has run out.
  std::vector<Bytes> NextLiveTransfers();
  bool LiveEnabled() const;
  std::uint32_t LiveIntervalMs() const;
  bool IsPlugged() const;
  // How many times it has been plugged in so far: 1 without a timetable. A
  // connection belongs to the plugging-in during which it was opened.
  std::uint32_t PlugGeneration() const;
  // When the timetable next plugs it in or out, if it ever does again.
  std::optional<std::chrono::steady_clock::time_point> NextPlugChange() const;

  // Whether every frame received is kept for FrameLog() (on at first). A
  // long session that never looks at the frames turns it off, so that they
  // do not pile up; FramesHandled() and unplug_after count on regardless.
  void SetFrameLogging(bool on);

  // --- Inspection --------------------------------------------------------
  std::vector<Bytes> FrameLog() const;
  std::vector<StoredRecord> Records() const;
  JudgeSettings Judge() const;
  std::uint8_t TerminalNumber() const;
  // The terminal's clock as last set (or the PC's time at construction).
  SystemTime ClockSetting() const;
  std::uint32_t FramesHandled() const;
  // Live reports handed to a host so far (zero-length transfers not counted).
  std::uint64_t LiveReportsSent() const;

 private:
  Bytes MakeReply(const Bytes& frame, std::uint8_t code);
  std::optional<FaultReply> TakeFault(std::uint8_t code, std::uint32_t nth) const;

  mutable std::mutex mutex_;
  std::vector<StoredRecord> records_;
  std::optional<std::uint16_t> reportedCount_;
  PastEnd pastEnd_ = PastEnd::Refuse;
  std::uint32_t latencyMs_ = 0;
  std::uint32_t eraseMs_ = 300;
  std::vector<ReplyFault> faults_;
  std::optional<std::uint32_t> unplugAfter_;
  bool unplugged_ = false;
  std::vector<PlugStep> plugSteps_;
  std::chrono::steady_clock::time_point plugStart_{};
  // The plugging-in that framesPerCode_ counts for (faults count from it).
  std::uint32_t framesGeneration_ = 1;
  LiveScript live_{.enabled = false};  // no live reports until scripted
  std::size_t nextLivePacket_ = 0;
  std::uint64_t liveReportsSent_ = 0;
  std::mt19937 liveRandom_{20241216};

  std::vector<Bytes> frameLog_;
  bool frameLogging_ = true;
  std::uint64_t framesHandled_ = 0;
  std::uint32_t framesPerCode_[256] = {};
  JudgeSettings judge_;
  std::uint8_t terminalNumber_ = 1;
  SystemTime clock_;
};

}  // namespace dz
