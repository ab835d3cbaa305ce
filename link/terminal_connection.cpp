/*
 * Finds the terminal, opens it and runs one command at a time over its two bulk pipes. Open gets
 * the file, then the interface on it, then the pipe addresses, and discards stale input; the
 * commands depend on what it stored. Each command builds its frame in its own member buffer and
 * passes it to Exchange, which writes, reads through TimedRead and checks the reply. Only the
 * count and record commands decode anything further.
 */
#include "link/terminal_connection.h"

#include <algorithm>
#include <cstring>

namespace dz {

TerminalConnection::TerminalConnection(UsbHost& host) : host_(host) {}

TerminalConnection::~TerminalConnection() { Close(); }

bool TerminalConnection::FindDevicePath(std::array<char, kMaxPathLength + 1>& path) {
  const std::optional<std::string> found = host_.FirstInterfacePath(kTerminalInterfaceClass);
  // A path of exactly 260 characters still fits, because the array has one more place for the
  // terminating zero. An empty path counts as not found.
  if (!found || found->empty() || found->size() > kMaxPathLength) return false;
  std::memcpy(path.data(), found->data(), found->size());
  path[found->size()] = '\0';
  return true;
}

// Walks the endpoints of alternate setting 0 and keeps the bulk addresses, told apart by bit 7:
// 0x81 would be an IN pipe, 0x01 an OUT pipe. One failed query or unexpected pipe type fails the
// whole call, though addresses already stored stay.
bool TerminalConnection::QueryPipes() {
  std::uint8_t speed = 0;
  if (!usbHandle_->QueryDeviceSpeed(speed)) return false;  // only the success counts

  InterfaceDescriptor descriptor;
  if (!usbHandle_->QueryInterfaceSettings(0, descriptor)) return false;

  for (std::uint8_t index = 0; index < descriptor.numEndpoints; ++index) {
    PipeInformation pipe;
    if (!usbHandle_->QueryPipe(0, index, pipe)) return false;
    switch (pipe.type) {
      case PipeType::Bulk:
        // A later bulk pipe of the same direction replaces an earlier one.
        if (pipe.pipeId & 0x80) {
          bulkInPipe_ = pipe.pipeId;
        } else {
          bulkOutPipe_ = pipe.pipeId;
        }
        break;
      case PipeType::Interrupt:
        break;  // accepted and otherwise ignored
      default:
        return false;  // control or isochronous: not the terminal's interface
    }
  }
  return true;
}

// On failure the handles obtained so far stay held until Close or destruction.
bool TerminalConnection::Open() {
  std::array<char, kMaxPathLength + 1> path{};
  if (!FindDevicePath(path)) return false;

  bool opened = false;
  fileHandle_ = host_.OpenDeviceFile(path.data());
  if (fileHandle_) {
    usbHandle_ = host_.InitializeInterface(*fileHandle_);
    if (usbHandle_ && QueryPipes()) {
      // Throw away whatever the terminal queued before this connection.
      std::array<std::uint8_t, kDrainLength> scratch{};
      std::uint32_t received = 0;
      // The result is ignored on purpose: a time-out just means that nothing was queued. This must
      // follow QueryPipes, which supplies the IN pipe address.
      TimedRead(scratch, kDrainLength, kDrainTimeoutMs, received);
      opened = true;
    }
  }

  // This also runs when QueryPipes failed, as long as the interface was obtained.
  if (usbHandle_) {
    usbHandle_->ResetPipe(bulkInPipe_);
    usbHandle_->AbortPipe(bulkInPipe_);
  }
  return opened;
}

std::int32_t TerminalConnection::TimedRead(std::span<std::uint8_t> destination,
                                           std::uint32_t requested, std::uint32_t timeoutMs,
                                           std::uint32_t& received) {
  // Both outcomes are set before the length check, so a refused request also leaves 0 bytes and
  // Failed rather than the values of an earlier read.
  received = 0;
  lastReadEnd_ = PipeReadEnd::Failed;
  if (requested > kReceiveBufferSize || requested > destination.size()) return -1;

  // Reading into a local buffer keeps the destination untouched unless bytes arrived.
  std::array<std::uint8_t, kReceiveBufferSize> buffer{};
  std::uint32_t count = 0;
  if (usbHandle_) {
    const PipeReadResult read =
        usbHandle_->ReadPipe(bulkInPipe_, std::span(buffer).first(requested), timeoutMs);
    count = std::min(read.count, requested);  // a backend never reports more than asked
    // The byte count decides, not the backend's word: any bytes mean Data, and a reported Data
    // with a count of 0 becomes Empty. Other endings pass through unchanged.
    lastReadEnd_ = count != 0 ? PipeReadEnd::Data
                   : read.end == PipeReadEnd::Data ? PipeReadEnd::Empty
                                                   : read.end;
  }

  std::int32_t result = -1;
  if (count != 0) {
    std::copy_n(buffer.begin(), count, destination.begin());
    received = count;
    result = 0;
  }
  // The pipe is reset after every read, successful or not, so a stall does not carry over into the
  // next one.
  if (usbHandle_) usbHandle_->ResetPipe(bulkInPipe_);
  return result;
}

void TerminalConnection::Close() {
  // The interface is always freed before the file is closed.
  usbHandle_.reset();
  fileHandle_.reset();
}

// A failed write returns the platform's error and skips the read, as no reply can be expected.
// Every failed read, whether timed out, stalled or unplugged, becomes kResultNoReply; LastReadEnd
// still tells them apart.
ResultCode TerminalConnection::Exchange(std::span<const std::uint8_t> frame, CommandCode code,
                                        ReplyBuffer& reply, std::uint32_t& received) {
  const CommandTiming timing = TimingOf(code);
  received = 0;
  if (!usbHandle_) return static_cast<ResultCode>(kInvalidHandleError);
  const std::uint32_t writeError = usbHandle_->WritePipe(bulkOutPipe_, frame);
  if (writeError != 0) return static_cast<ResultCode>(writeError);

  if (TimedRead(reply, timing.replyRequested, timing.timeoutMs, received) != 0) {
    return kResultNoReply;
  }
  return CheckReply(std::span<const std::uint8_t>(reply).first(received), timing.replyAccepted);
}

ResultCode TerminalConnection::SetClock(const SystemTime& time) {
  BuildClockFrame(clockFrame_, time);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  return Exchange(clockFrame_, CommandCode::SetClock, reply, received);
}

ResultCode TerminalConnection::GetRecordCount(std::uint16_t& first, std::uint16_t& second) {
  BuildCountFrame(countFrame_);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  const ResultCode result = Exchange(countFrame_, CommandCode::GetRecordCount, reply, received);
  if (result != kResultOk) return result;
  // The fixed 38-byte view is fully received data here, because Exchange accepts no other length
  // for this command. On an error `first` and `second` keep their old values.
  const RecordCount count = DecodeCountReply(std::span<const std::uint8_t, 38>(reply.data(), 38));
  first = count.first;
  second = count.second;
  return kResultOk;
}

ResultCode TerminalConnection::ReadRecord(std::uint16_t index,
                                          std::span<std::uint8_t, kRecordSize> record) {
  BuildReadFrame(readFrame_, index);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  const ResultCode result = Exchange(readFrame_, CommandCode::ReadRecord, reply, received);
  if (result != kResultOk) return result;
  // `record` is untouched when Exchange fails, but is already filled when the decoder refuses the
  // reply.
  return DecodeRecordReply(std::span<const std::uint8_t, 37>(reply.data(), 37), index, record);
}

ResultCode TerminalConnection::EraseRecords() {
  BuildEraseFrame(eraseFrame_);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  // The timing table gives erasing 5000 ms to answer, where the other commands get 500, so this
  // call can block much longer.
  return Exchange(eraseFrame_, CommandCode::EraseRecords, reply, received);
}

ResultCode TerminalConnection::SendJudgeSettings(const LimitField& lower, const LimitField& upper,
                                                 JudgeMode mode, std::uint8_t selection) {
  BuildJudgeFrame(judgeFrame_, lower, upper, mode, selection);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  // The read asks for up to 15 bytes, yet only a 5-byte reply is accepted; a longer one with a
  // right check byte gives kResultBadLength.
  return Exchange(judgeFrame_, CommandCode::SendJudgeSettings, reply, received);
}

ResultCode TerminalConnection::SetTerminalNumber(std::uint8_t number) {
  BuildNumberFrame(numberFrame_, number);
  ReplyBuffer reply{};
  std::uint32_t received = 0;
  return Exchange(numberFrame_, CommandCode::SetTerminalNumber, reply, received);
}

}  // namespace dz
