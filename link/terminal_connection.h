// One USB connection to the terminal, for one user action.
//
// Every action constructs its own connection, calls Open once, and only if
// that succeeded runs its command, loop of commands or loop of reads; then
// Close (or destruction) releases what is held. A connection is used by the
// thread that constructed it only and is never copied.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "link/protocol.h"
#include "link/usb_host.h"

namespace dz {

class TerminalConnection {
 public:
  static constexpr std::size_t kMaxPathLength = 260;
  static constexpr std::uint32_t kReceiveBufferSize = 1024;
  static constexpr std::uint32_t kDrainLength = 64;
  static constexpr std::uint32_t kDrainTimeoutMs = 100;
  // Error code of a write on a connection whose interface is not held
  // (ERROR_INVALID_HANDLE); the program never writes in that state.
  static constexpr std::uint32_t kInvalidHandleError = 6;

  explicit TerminalConnection(UsbHost& host);
  ~TerminalConnection();
  TerminalConnection(const TerminalConnection&) = delete;
  TerminalConnection& operator=(const TerminalConnection&) = delete;

  // Copies the path of the first present terminal, zero-terminated, into
  // `path`. A path longer than 260 characters does not fit: not found.
  bool FindDevicePath(std::array<char, kMaxPathLength + 1>& path);

  // Finds and opens the terminal and learns its pipes. True when open.
  bool Open();

  // Reads one transfer of at most `requested` bytes (not above 1024, and
  // not above the destination's size) within `timeoutMs`. 0 when at least
  // one byte arrived; -1 otherwise, with `received` 0 and the destination
  // untouched.
  std::int32_t TimedRead(std::span<std::uint8_t> destination, std::uint32_t requested,
                         std::uint32_t timeoutMs, std::uint32_t& received);
  // How the last TimedRead ended (Data exactly when it returned 0). The live
  // reader reads again at once after an empty transfer or a stall, and
  // pauses only for a terminal that is gone.
  PipeReadEnd LastReadEnd() const { return lastReadEnd_; }

  // Frees the interface, then closes the file. Safe twice, and after a
  // failed Open.
  void Close();

  ResultCode SetClock(const SystemTime& time);
  ResultCode GetRecordCount(std::uint16_t& first, std::uint16_t& second);
  ResultCode ReadRecord(std::uint16_t index, std::span<std::uint8_t, kRecordSize> record);
  ResultCode EraseRecords();
  ResultCode SendJudgeSettings(const LimitField& lower, const LimitField& upper,
                               JudgeMode mode, std::uint8_t selection);
  ResultCode SetTerminalNumber(std::uint8_t number);

  std::uint8_t bulkInPipe() const { return bulkInPipe_; }
  std::uint8_t bulkOutPipe() const { return bulkOutPipe_; }
  bool holdsFile() const { return fileHandle_ != nullptr; }
  bool holdsInterface() const { return usbHandle_ != nullptr; }

 private:
  using ReplyBuffer = std::array<std::uint8_t, 64>;

  // Writes the frame, reads the reply and checks it. On 0 the reply is in
  // `reply` with its length in `received`.
  ResultCode Exchange(std::span<const std::uint8_t> frame, CommandCode code, ReplyBuffer& reply,
                      std::uint32_t& received);
  bool QueryPipes();

  UsbHost& host_;
  std::unique_ptr<UsbDeviceFile> fileHandle_;
  std::unique_ptr<UsbInterface> usbHandle_;
  std::uint8_t bulkInPipe_ = 0;
  std::uint8_t bulkOutPipe_ = 0;
  PipeReadEnd lastReadEnd_ = PipeReadEnd::Failed;

  // One transmit buffer per command, each exactly as long as its frame.
  ClockFrame clockFrame_{};
  CountFrame countFrame_{};
  ReadFrame readFrame_{};
  EraseFrame eraseFrame_{};
  JudgeFrame judgeFrame_{};
  NumberFrame numberFrame_{};
};

}  // namespace dz
