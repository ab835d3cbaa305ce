#include "sim/demo_terminal.h"

#include "sim/demo_data.h"

namespace dz {
namespace {
constexpr std::uint32_t kReplyLatencyMs = 3;
constexpr std::uint32_t kLiveIntervalMs = 500;
constexpr std::uint8_t kUnitNumber = 7;
constexpr std::uint32_t kSeed = 20261216;
}  // namespace

std::shared_ptr<VirtualTerminal> MakeDemoTerminal() {
  auto terminal = std::make_shared<VirtualTerminal>();
  // The last record was taken a little before the terminal's clock.
  const SystemTime last = FromSecondsSince2000(SecondsSince2000(terminal->ClockSetting()) - 420);
  terminal->SetRecords(
      MakeDemoRecords(kDemoRecordCount, last, DemoJudgeSettings(), kUnitNumber, kSeed));
  terminal->SetLatencyMs(kReplyLatencyMs);
  terminal->SetLive({.enabled = true, .intervalMs = kLiveIntervalMs});
  return terminal;
}

}  // namespace dz
