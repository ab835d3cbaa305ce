// The terminal's replies: TerminalConnection driven through Open and its six
// commands by a USB host whose every answer (path, pipes, write results,
// the bytes and counts of each read) comes from the input.
//
// Properties: a command reports success only for a reply of exactly the
// accepted length whose last byte is the XOR of the others (and, for a
// record, status 0 and the asked record's number); what it decodes are the
// reply's own bytes; a failed write is reported as its own code; a path the
// connection cannot hold is never opened.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/property.h"
#include "link/protocol.h"
#include "link/terminal_connection.h"
#include "link/usb_host.h"

namespace {

// What the scripted host, its interface and the checks share. ReadPipe and WritePipe record here
// what they did, the main loop resets both records before each command, and CheckAccepted compares
// them with the command's result. The host and the interface hold references, so the Script must
// outlive them.
struct Script {
  FuzzedDataProvider& in;
  std::vector<std::uint8_t> lastReply;  // the bytes the last read delivered
  // 0 means that the last write went through.
  std::uint32_t lastWriteError = 0;
};

class ScriptedInterface : public dz::UsbInterface {
 public:
  explicit ScriptedInterface(Script& script) : s_(script) {}
  bool QueryDeviceSpeed(std::uint8_t& speed) override {
    speed = s_.in.ConsumeIntegral<std::uint8_t>();
    // A spent input draws false, so without the second test Open would meet a failure here
    // whenever the bytes had run out.
    return s_.in.ConsumeBool() || s_.in.remaining_bytes() == 0;
  }
  bool QueryInterfaceSettings(std::uint8_t, dz::InterfaceDescriptor& out) override {
    out.numEndpoints = s_.in.ConsumeIntegralInRange<std::uint8_t>(0, 4);
    return s_.in.ConsumeBool() || s_.in.remaining_bytes() == 0;
  }
  bool QueryPipe(std::uint8_t, std::uint8_t, dz::PipeInformation& out) override {
    out.type = static_cast<dz::PipeType>(s_.in.ConsumeIntegralInRange<int>(0, 3));
    out.pipeId = s_.in.ConsumeIntegral<std::uint8_t>();
    // A spent input draws 0 for the type; it is replaced by Bulk so that a short input can still
    // present bulk pipes.
    if (s_.in.remaining_bytes() == 0) out.type = dz::PipeType::Bulk;
    return true;
  }
  std::uint32_t WritePipe(std::uint8_t, std::span<const std::uint8_t> data) override {
    // The check byte is the XOR of all bytes before it: 10 02 must be followed by 12. Testing for
    // empty first keeps size() - 1 from wrapping.
    DZ_PROPERTY(!data.empty() && dz::XorOf(data.first(data.size() - 1)) == data.back(), "a frame without its check");
    // One value in eight fails the write, with a code from 1 to 100. On a spent input the draws
    // give 0 and then 1, so the write fails with code 1.
    s_.lastWriteError = s_.in.ConsumeIntegralInRange<int>(0, 7) == 0 ? s_.in.ConsumeIntegralInRange<std::uint32_t>(1, 100) : 0;
    return s_.lastWriteError;
  }
  dz::PipeReadResult ReadPipe(std::uint8_t, std::span<std::uint8_t> buffer, std::uint32_t) override {
    // Mostly data; else any other way a read ends, with no bytes.
    const auto end = s_.in.ConsumeIntegralInRange<int>(0, 7);
    // The values 6 and 7 stand for data too, which makes data more frequent than any other end.
    if (end > 5 || end == static_cast<int>(dz::PipeReadEnd::Data)) {
      // A backend may claim more than it was asked (the connection trusts no count).
      const std::uint32_t claimed = s_.in.ConsumeIntegralInRange<std::uint32_t>(0, 80);
      const std::vector<std::uint8_t> bytes =
          s_.in.ConsumeBytes<std::uint8_t>(std::min<std::size_t>(claimed, buffer.size()));
      std::copy(bytes.begin(), bytes.end(), buffer.begin());
      // The reply is recorded from the buffer, not from bytes, because ConsumeBytes returns fewer
      // than asked when the input runs short, and the connection then sees the buffer's old
      // contents in the rest. With a claim of 80 and a buffer of 64, 64 bytes are recorded and 80
      // is returned.
      const auto delivered = std::min<std::size_t>(claimed, buffer.size());
      s_.lastReply.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(delivered));
      return {dz::PipeReadEnd::Data, claimed};
    }
    // Data from an earlier read of the same command must not back a success after this one.
    s_.lastReply.clear();
    return {static_cast<dz::PipeReadEnd>(end), 0};
  }
  void AbortPipe(std::uint8_t) override {}
  void ResetPipe(std::uint8_t) override {}

 private:
  Script& s_;
};

class ScriptedHost : public dz::UsbHost {
 public:
  explicit ScriptedHost(Script& script) : s_(script) {}
  std::optional<std::string> FirstInterfacePath(const dz::Guid&) override {
    if (s_.in.ConsumeIntegralInRange<int>(0, 15) == 0) return std::nullopt;
    // The path is kept so that OpenDeviceFile can compare it. One draw in eight makes it 255 to
    // 300 characters long, to try the connection's length limit.
    path = s_.in.ConsumeIntegralInRange<int>(0, 7) == 0 ? std::string(s_.in.ConsumeIntegralInRange<std::size_t>(255, 300), 'p')
                                                        : std::string("/dev/bus/usb/001/002");
    return path;
  }
  std::unique_ptr<dz::UsbDeviceFile> OpenDeviceFile(const std::string& opened) override {
    // An overlong path has to be refused before this call; reaching it with one breaks the
    // property.
    DZ_PROPERTY(opened == path && opened.size() <= dz::TerminalConnection::kMaxPathLength, "opened " + opened);
    if (s_.in.ConsumeIntegralInRange<int>(0, 15) == 0) return nullptr;
    return std::make_unique<dz::UsbDeviceFile>();
  }
  std::unique_ptr<dz::UsbInterface> InitializeInterface(dz::UsbDeviceFile&) override {
    if (s_.in.ConsumeIntegralInRange<int>(0, 15) == 0) return nullptr;
    return std::make_unique<ScriptedInterface>(s_);
  }
  std::string path;

 private:
  Script& s_;
};

// A success is backed by the reply the read delivered.
void CheckAccepted(const Script& s, dz::ResultCode result, dz::CommandCode code) {
  // A failed write settles the result by itself, so the reply is not looked at.
  if (s.lastWriteError != 0) {
    DZ_PROPERTY(result == static_cast<dz::ResultCode>(s.lastWriteError), "a failed write not reported as itself");
    return;
  }
  if (result != dz::kResultOk) return;
  const std::vector<std::uint8_t>& r = s.lastReply;
  // The length is checked first because the next line needs a reply with at least one byte, and a
  // cleared one has none.
  DZ_PROPERTY(r.size() == dz::TimingOf(code).replyAccepted, "accepted a reply of " + std::to_string(r.size()) + " bytes");
  DZ_PROPERTY(dz::XorOf(std::span(r).first(r.size() - 1)) == r.back(), "accepted a wrong check byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Declared in this order, the connection is destroyed before the host, and the host before the
  // script it refers to.
  Script script{in, {}, 0};
  ScriptedHost host(script);
  dz::TerminalConnection connection(host);
  const bool opened = connection.Open();
  if (opened) DZ_PROPERTY(!host.path.empty() && host.path.size() <= dz::TerminalConnection::kMaxPathLength, host.path);
  if (!opened) return 0;

  for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
    // Without this reset, a command that ends before it writes or reads would be judged by the
    // previous command's error or reply.
    script.lastReply.clear();
    script.lastWriteError = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: {
        const auto index = in.ConsumeIntegral<std::uint16_t>();
        std::array<std::uint8_t, dz::kRecordSize> record{};
        const dz::ResultCode result = connection.ReadRecord(index, record);
        CheckAccepted(script, result, dz::CommandCode::ReadRecord);
        if (result == dz::kResultOk) {
          const std::vector<std::uint8_t>& r = script.lastReply;
          // CheckAccepted has already aborted on a wrong length, so the fixed offsets below rest
          // on the accepted reply size.
          DZ_PROPERTY(r[2] == 0, "accepted a refusal");
          DZ_PROPERTY(std::equal(record.begin(), record.end(), r.begin() + 4), "record is not the reply's bytes");
          // The number is high byte first and counts from 1: index 258 needs the bytes 01 03,
          // which is 259. For index 65535 no two bytes can match, so any success there breaks the
          // property.
          DZ_PROPERTY(record[0] * 256u + record[1] == index + 1u, "accepted another record's number");
        }
        break;
      }
      case 1: {
        // Two different starting values make it likely that an output left unwritten shows up as a
        // mismatch.
        std::uint16_t first = 1, second = 2;
        const dz::ResultCode result = connection.GetRecordCount(first, second);
        CheckAccepted(script, result, dz::CommandCode::GetRecordCount);
        if (result == dz::kResultOk) {
          const std::vector<std::uint8_t>& r = script.lastReply;
          // Both counts are high byte first: 01 2C is 300.
          DZ_PROPERTY(first == r[4] * 256u + r[5] && second == r[6] * 256u + r[7], "count is not the reply's");
        }
        break;
      }
      case 2: {
        // Fields take any 16-bit value, so dates and times that do not exist reach SetClock too.
        // Braces evaluate left to right, which fixes the order of the draws.
        dz::SystemTime time{in.ConsumeIntegral<std::uint16_t>(), in.ConsumeIntegral<std::uint16_t>(), 0,
                            in.ConsumeIntegral<std::uint16_t>(), in.ConsumeIntegral<std::uint16_t>(),
                            in.ConsumeIntegral<std::uint16_t>(), in.ConsumeIntegral<std::uint16_t>(), 0};
        // The command runs while the arguments are evaluated; the script goes in by reference, so
        // the check sees what that command recorded.
        CheckAccepted(script, connection.SetClock(time), dz::CommandCode::SetClock);
        break;
      }
      case 3:
        CheckAccepted(script, connection.EraseRecords(), dz::CommandCode::EraseRecords);
        break;
      case 4: {
        dz::LimitField lower{}, upper{};
        for (auto& b : lower) b = in.ConsumeIntegral<std::uint8_t>();
        for (auto& b : upper) b = in.ConsumeIntegral<std::uint8_t>();
        const auto mode = static_cast<dz::JudgeMode>(in.ConsumeIntegralInRange<int>(0, 2));
        CheckAccepted(script, connection.SendJudgeSettings(lower, upper, mode, in.ConsumeIntegral<std::uint8_t>()),
                      dz::CommandCode::SendJudgeSettings);
        break;
      }
      default:
        CheckAccepted(script, connection.SetTerminalNumber(in.ConsumeIntegral<std::uint8_t>()),
                      dz::CommandCode::SetTerminalNumber);
        break;
    }
  }
  connection.Close();
  return 0;
}
