// The live packet and its grading on any transfer of up to 64 bytes: the two
// five-byte fields end at their first zero byte and never reach past the
// packet, the values are ParseTenths of those fields, and the grade follows
// from the value and the limits as the live monitor states it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/property.h"
#include "live/live_grading.h"
#include "live/live_packet.h"
#include "text/tenths.h"

namespace {

std::string FieldOf(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::string field;
  for (std::size_t i = offset; i < offset + dz::kLiveFieldSize; ++i) {
    const std::uint8_t b = i < bytes.size() ? bytes[i] : 0;  // past the transfer: zeros
    if (b == 0) break;
    field.push_back(static_cast<char>(b));
  }
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto basis = in.ConsumeBool() ? dz::GradingBasis::Frequency : dz::GradingBasis::Tension;
  const auto upper = in.ConsumeIntegralInRange<std::int32_t>(0, 99999);
  const auto lower = in.ConsumeIntegralInRange<std::int32_t>(0, 99999);
  const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();

  const dz::LivePacket packet(bytes);
  const std::size_t kept = std::min(bytes.size(), dz::kLivePacketMaxSize);
  DZ_PROPERTY(packet.bytes().size() == kept && std::equal(packet.bytes().begin(), packet.bytes().end(), bytes.begin()),
              "the packet is not the transfer's bytes");
  const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
  const std::string tension = FieldOf(first, 0), frequency = FieldOf(first, dz::kLiveFieldSize);
  DZ_PROPERTY(packet.TensionText() == tension, dz::fuzz::Hex(tension));
  DZ_PROPERTY(packet.FrequencyText() == frequency, dz::fuzz::Hex(frequency));

  const auto valueOf = [](const std::string& field) {
    const dz::Tenths t = dz::ParseTenths(field);
    return t.read ? t.value : dz::kNoLiveValue;
  };
  DZ_PROPERTY(dz::LiveValue(tension) == valueOf(tension), dz::fuzz::Hex(tension));
  const std::int32_t value = valueOf(basis == dz::GradingBasis::Tension ? tension : frequency);
  dz::LiveGrade expected = dz::LiveGrade::Good;
  if (upper == 0 && lower == 0) expected = dz::LiveGrade::None;       // no limits: no grading
  else if (value == dz::kNoLiveValue) expected = dz::LiveGrade::None;  // no number in the field
  else if (lower != 0 && value < lower) expected = dz::LiveGrade::Low;   // a limit of 0 is not set
  else if (upper != 0 && value > upper) expected = dz::LiveGrade::High;
  const dz::LiveGrade grade = dz::GradeLivePacket(packet, basis, upper, lower);
  DZ_PROPERTY(grade == expected, dz::fuzz::Hex(std::string(first.begin(), first.end())));
  const std::string_view text = dz::GradeText(grade);
  DZ_PROPERTY(text == "GOOD" || text == "LOW" || text == "HIGH" || text == "----", std::string(text));
  return 0;
}
