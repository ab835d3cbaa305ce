// The Microsoft OS descriptor parser (BOS platform capability, MS OS 2.0
// descriptor set, MS OS 1.0 string and extended properties), two ways:
//
// - any bytes into every parser: nothing is read past what was received,
//   and every GUID that comes out stands in the input as its text (UTF-16LE),
//   so the parser never invents one;
// - descriptors built the way a terminal presents them, from GUIDs, a
//   placement and vendor codes taken from the input: the parser finds
//   exactly those, and any cut-short copy of a set is rejected whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "bed/terminal_descriptors.h"
#include "fuzz/property.h"
#include "link/guid.h"
#include "link/libusb/ms_os_descriptors.h"

namespace {

using dz::usbbed::Bytes;

// The input as ASCII read from UTF-16LE code units, at both alignments, lower case.
std::string Utf16Texts(std::span<const std::uint8_t> bytes) {
  // Two passes start at offsets 0 and 1, because in arbitrary bytes a GUID's text may begin at an
  // odd offset. For 41 00 42 00 the first pass gives "ab", and the second reads the unit 0x4200,
  // which becomes \x01. A last byte without a partner is dropped.
  std::string out;
  for (std::size_t start = 0; start < 2; ++start) {
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
      const unsigned unit = bytes[i] | bytes[i + 1] << 8;
      // A unit outside ASCII keeps its place as \x01, so the characters on either side of it do
      // not join into a GUID's text.
      out.push_back(unit < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(unit))) : '\x01');
    }
    // The mark keeps a match from running out of one alignment's text into the other's.
    out.push_back('\x01');
  }
  return out;
}

void StandsInInput(const dz::Guid& guid, const std::string& texts) {
  std::string text = dz::FormatGuid(guid);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  // The input may hold the GUID without braces, so only the part between them is searched for.
  if (text.front() == '{') text = text.substr(1, text.size() - 2);
  DZ_PROPERTY(texts.find(text) != std::string::npos, "a GUID not in the input: " + text);
}

void AnyBytes(FuzzedDataProvider& in) {
  const auto configuration = in.ConsumeIntegral<std::uint8_t>();
  const auto dataType = in.ConsumeIntegralInRange<std::uint32_t>(0, 8);
  // This takes all that is left of the input, so the two numbers have to be drawn before it.
  const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
  const std::span<const std::uint8_t> all(bytes);
  const std::string texts = Utf16Texts(all);

  // A result is accepted only if the input holds at least a whole BOS header; the value itself is
  // not compared.
  if (const auto total = dz::msos::BosTotalLength(all)) DZ_PROPERTY(bytes.size() >= dz::msos::kBosHeaderLength, "BOS");
  if (const auto platform = dz::msos::FindMsOs20Platform(all)) DZ_PROPERTY(bytes.size() >= dz::msos::kBosHeaderLength, "BOS");
  for (const dz::msos::AnnouncedGuids& announced : dz::msos::ParseMsOs20Set(all, configuration)) {
    for (const dz::Guid& guid : announced.guids) StandsInInput(guid, texts);
  }
  (void)dz::msos::ParseMsOs10String(all);
  if (dz::msos::ExtendedPropertiesLength(all)) {
    DZ_PROPERTY(bytes.size() >= dz::msos::kExtendedPropertiesHeaderLength, "extended properties header");
  }
  for (const dz::Guid& guid : dz::msos::ParseExtendedProperties(all)) StandsInInput(guid, texts);
  // The remainder lies between 0 and the size, so either part can be empty. With 9 bytes of which
  // the first is 25, 25 % 10 gives 5: five bytes go in as the first part and four as the second.
  const std::size_t split = bytes.empty() ? 0 : bytes[0] % (bytes.size() + 1);
  for (const dz::Guid& guid : dz::msos::InterfaceGuidsOfProperty(dataType, all.first(split), all.subspan(split))) {
    // Only the second part is searched, so a GUID assembled from bytes of the first part breaks
    // the property.
    StandsInInput(guid, Utf16Texts(all.subspan(split)));
  }
}

void AsATerminalPresentsThem(FuzzedDataProvider& in) {
  dz::usbbed::TerminalDescriptorOptions options;
  options.announcement = in.ConsumeBool() ? dz::usbbed::Announcement::MsOs20 : dz::usbbed::Announcement::MsOs10;
  options.placement = static_cast<dz::usbbed::Placement>(in.ConsumeIntegralInRange<int>(0, 2));
  options.multiString = in.ConsumeBool();
  options.interfaceNumber = in.ConsumeIntegralInRange<std::uint8_t>(0, 3);
  options.msOs20VendorCode = in.ConsumeIntegral<std::uint8_t>();
  options.msOs10VendorCode = in.ConsumeIntegral<std::uint8_t>();
  // Without multiString there is exactly one GUID; with it, one to four.
  std::vector<dz::Guid> guids(options.multiString ? in.ConsumeIntegralInRange<std::size_t>(1, 4) : 1);
  options.guids.clear();
  for (dz::Guid& g : guids) {
    g.data1 = in.ConsumeIntegral<std::uint32_t>();
    g.data2 = in.ConsumeIntegral<std::uint16_t>();
    g.data3 = in.ConsumeIntegral<std::uint16_t>();
    for (auto& b : g.data4) b = in.ConsumeIntegral<std::uint8_t>();
    // The builder gets the text while guids keeps the binary value. The later comparisons are on
    // binary values, so the case chosen here must make no difference.
    std::string text = dz::FormatGuid(g);
    if (in.ConsumeBool()) {  // the registry takes either case
      std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    }
    options.guids.push_back(text);
  }
  const dz::usbbed::DescriptorSet set = dz::usbbed::BuildTerminalDescriptors(options);

  if (options.announcement == dz::usbbed::Announcement::MsOs20) {
    const auto platform = dz::msos::FindMsOs20Platform(set.bos);
    DZ_PROPERTY(platform && platform->vendorCode == options.msOs20VendorCode &&
                    platform->setLength == set.msOs20Set.size(),
                "the platform capability was not found as built");
    const auto announced = dz::msos::ParseMsOs20Set(set.msOs20Set, 0);
    bool found = false;
    // One entry has to carry all the GUIDs in the order they were drawn. The interface number
    // counts only when the set was placed at a function.
    for (const dz::msos::AnnouncedGuids& a : announced) {
      found = found || (a.guids == guids && (options.placement != dz::usbbed::Placement::Function ||
                                             a.firstInterface == options.interfaceNumber));
    }
    DZ_PROPERTY(found, "the set's GUIDs were not found as built");
    // The cut is at least one byte short of the whole set. The set must not be empty, or size() -
    // 1 would wrap around.
    const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, set.msOs20Set.size() - 1);
    DZ_PROPERTY(dz::msos::ParseMsOs20Set(std::span(set.msOs20Set).first(cut), 0).empty(),
                "a set cut to " + std::to_string(cut) + " bytes was taken");
  } else {
    const auto vendor = dz::msos::ParseMsOs10String(set.strings.at(dz::msos::kMsOs10StringIndex));
    DZ_PROPERTY(vendor == options.msOs10VendorCode, "the MS OS 1.0 vendor code");
    DZ_PROPERTY(dz::msos::ExtendedPropertiesLength(set.extendedProperties) == set.extendedProperties.size(),
                "the extended properties' length");
    // Comparing whole vectors also catches a GUID that is missing, added or out of order.
    DZ_PROPERTY(dz::msos::ParseExtendedProperties(set.extendedProperties) == guids,
                "the extended properties' GUIDs were not found as built");
    const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, set.extendedProperties.size() - 1);
    DZ_PROPERTY(dz::msos::ParseExtendedProperties(std::span(set.extendedProperties).first(cut)).empty(),
                "extended properties cut to " + std::to_string(cut) + " bytes were taken");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // FuzzedDataProvider draws numbers from the end of the input and byte runs from the front. The
  // bytes that AnyBytes parses are therefore the input's leading bytes, unshifted, which lets a
  // captured descriptor followed by a few control bytes serve as a seed.
  if (in.ConsumeBool()) {
    AnyBytes(in);
  } else {
    AsATerminalPresentsThem(in);
  }
  return 0;
}
