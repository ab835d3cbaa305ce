/*
 * Reads the Microsoft OS descriptors of a USB device, the 2.0 set as well as the 1.0 extended
 * properties, and gathers the device-interface GUIDs announced in them. For 2.0, the BOS yields a
 * vendor code and a set length, and the set itself is then walked as a tree of subsets. For 1.0, a
 * string descriptor yields the vendor code and the extended properties form a flat list. Both ways
 * end in InterfaceGuidsOfProperty, which decides whether a property names GUIDs. The functions
 * work on bytes already fetched and keep no state between calls; a malformed structure gives an
 * empty result, not the part read so far.
 */
#include "link/libusb/ms_os_descriptors.h"

#include <string>
#include <string_view>

namespace dz::msos {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Callers check the bounds before they read.
std::uint16_t Le16(Bytes b, std::size_t pos) {
  return static_cast<std::uint16_t>(b[pos] | b[pos + 1] << 8);
}

std::uint32_t Le32(Bytes b, std::size_t pos) {
  // Each byte is widened before its shift: a plain byte promotes to int, where a value of 0x80 or
  // more shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(b[pos]) | static_cast<std::uint32_t>(b[pos + 1]) << 8 |
         static_cast<std::uint32_t>(b[pos + 2]) << 16 | static_cast<std::uint32_t>(b[pos + 3]) << 24;
}

// A UUID as it travels on the bus: three little-endian fields, then eight bytes.
Guid GuidFromWire(Bytes b, std::size_t pos) {
  Guid g;
  g.data1 = Le32(b, pos);
  g.data2 = Le16(b, pos + 4);
  g.data3 = Le16(b, pos + 6);
  for (std::size_t i = 0; i < 8; ++i) g.data4[i] = b[pos + 8 + i];
  return g;
}

// UTF-16LE to text when every code unit is ASCII; the units are cut at the
// first zero. Nothing for an odd length or any other character.
std::optional<std::string> AsciiOfUtf16(Bytes units) {
  if (units.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < units.size(); i += 2) {
    const std::uint16_t unit = Le16(units, i);
    // Names match whether or not the device counts a closing zero in their length; units after the
    // zero are not checked.
    if (unit == 0) break;
    if (unit >= 0x80) return std::nullopt;
    out.push_back(static_cast<char>(unit));
  }
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z only, so the result does not depend on the locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// MS OS 2.0 descriptor types.
constexpr std::uint16_t kSetHeader = 0x00;
constexpr std::uint16_t kConfigurationSubset = 0x01;
constexpr std::uint16_t kFunctionSubset = 0x02;
constexpr std::uint16_t kRegistryProperty = 0x04;
constexpr std::size_t kSetHeaderLength = 10;
constexpr std::size_t kSubsetHeaderLength = 8;

// Where a walk stands in the tree. A configuration subset may occur only directly in the set, a
// function subset in the set or in a configuration, so the recursion is at most three walks deep.
enum class Level { Set, Configuration, Function };

// Walks one descriptor set and collects its GUIDs by function. GUIDs found before an error stay in
// found_, so Take is meant only for after a Walk that returned true.
class SetParser {
 public:
  SetParser(Bytes set, std::uint8_t configurationIndex)
      : set_(set), configurationIndex_(configurationIndex) {}

  // Walks [pos, end) at one nesting level; false when anything does not add up.
  bool Walk(std::size_t pos, std::size_t end, Level level, bool counts,
            std::optional<std::uint8_t> function) {
    while (pos < end) {
      if (end - pos < 4) return false;
      const std::size_t length = Le16(set_, pos);
      const std::uint16_t type = Le16(set_, pos + 2);
      // The minimum of 4 guarantees that pos moves forward, and the upper bound keeps the
      // descriptor inside its parent's range.
      if (length < 4 || length > end - pos) return false;
      switch (type) {
        case kSetHeader:
          return false;  // only at the very start
        case kConfigurationSubset: {
          if (level != Level::Set || length != kSubsetHeaderLength) return false;
          // Named bConfigurationValue, but it holds the configuration's index.
          const std::uint8_t index = set_[pos + 4];
          const std::size_t total = Le16(set_, pos + 6);
          // The total counts the subset's own 8-byte header: 8 means an empty subset, while 140
          // leaves 132 bytes for the nested walk.
          if (total < kSubsetHeaderLength || total > end - pos) return false;
          // A subset for another configuration is still walked, with counts false: its form is
          // checked and can fail the whole set, but its GUIDs are not collected.
          if (!Walk(pos + kSubsetHeaderLength, pos + total, Level::Configuration,
                    index == configurationIndex_, std::nullopt)) {
            return false;
          }
          // Steps over the header and everything nested in it; the common step below would advance
          // by the header's 8 bytes and read the contents again at this level.
          pos += total;
          continue;
        }
        case kFunctionSubset: {
          if (level == Level::Function || length != kSubsetHeaderLength) return false;
          const std::uint8_t firstInterface = set_[pos + 4];
          const std::size_t total = Le16(set_, pos + 6);
          if (total < kSubsetHeaderLength || total > end - pos) return false;
          // Properties inside belong to this first interface, and counts is handed down so that a
          // function in another configuration stays uncounted.
          if (!Walk(pos + kSubsetHeaderLength, pos + total, Level::Function, counts,
                    firstInterface)) {
            return false;
          }
          pos += total;
          continue;
        }
        case kRegistryProperty:
          if (!Property(pos, length, counts, function)) return false;
          break;
        default:
          break;  // compatible id, model id and the rest: nothing of ours
      }
      pos += length;
    }
    return true;
  }

  std::vector<AnnouncedGuids> Take() { return std::move(found_); }

 private:
  // wLength, wDescriptorType, wPropertyDataType, wPropertyNameLength,
  // PropertyName, wPropertyDataLength, PropertyData.
  bool Property(std::size_t pos, std::size_t length, bool counts,
                std::optional<std::uint8_t> function) {
    if (length < 10) return false;
    const std::uint16_t dataType = Le16(set_, pos + 4);
    const std::size_t nameLength = Le16(set_, pos + 6);
    // The data length field sits behind the name, so the name must be known to fit before that
    // field is read.
    if (8 + nameLength + 2 > length) return false;
    const std::size_t dataLength = Le16(set_, pos + 8 + nameLength);
    // With a 42-byte name and 80 bytes of data the descriptor must be at least 10 + 42 + 80 = 132
    // bytes long; spare bytes at its end are accepted.
    if (10 + nameLength + dataLength > length) return false;
    if (!counts) return true;
    std::vector<Guid> guids = InterfaceGuidsOfProperty(
        dataType, set_.subspan(pos + 8, nameLength), set_.subspan(pos + 10 + nameLength, dataLength));
    if (guids.empty()) return true;
    // Keeps one entry per function, in order of first appearance. Two empty optionals compare
    // equal, so properties outside any function subset share an entry too.
    for (AnnouncedGuids& entry : found_) {
      if (entry.firstInterface == function) {
        entry.guids.insert(entry.guids.end(), guids.begin(), guids.end());
        return true;
      }
    }
    found_.push_back({function, std::move(guids)});
    return true;
  }

  // A view, not a copy: the bytes must outlive the parser. Positions in Walk and Property count
  // from its start.
  Bytes set_;
  std::uint8_t configurationIndex_;
  std::vector<AnnouncedGuids> found_;
};

}  // namespace

// Needs only the header bytes, so the total can be learnt before the whole BOS is at hand.
std::optional<std::uint16_t> BosTotalLength(Bytes header) {
  if (header.size() < kBosHeaderLength) return std::nullopt;
  if (header[0] < kBosHeaderLength || header[1] != kBosDescriptorType) return std::nullopt;
  const std::uint16_t total = Le16(header, 2);
  if (total < header[0]) return std::nullopt;
  return total;
}

std::optional<MsOs20Platform> FindMsOs20Platform(Bytes bos) {
  const std::optional<std::uint16_t> total = BosTotalLength(bos);
  if (!total || *total > bos.size()) return std::nullopt;  // truncated
  const std::size_t end = *total;
  const std::uint8_t declaredCapabilities = bos[4];

  constexpr std::uint8_t kDeviceCapabilityType = 0x10;
  constexpr std::uint8_t kPlatformCapability = 0x05;
  constexpr std::size_t kPlatformHeaderLength = 20;  // 3 + reserved + UUID
  constexpr std::size_t kSetInformationLength = 8;

  std::optional<MsOs20Platform> found;
  std::size_t capabilities = 0;
  // Starts after the length the header itself declares, so a longer header is skipped whole.
  std::size_t pos = bos[0];
  while (pos < end) {
    if (end - pos < 3) return std::nullopt;
    const std::size_t length = bos[pos];
    if (length < 3 || length > end - pos) return std::nullopt;
    if (bos[pos + 1] != kDeviceCapabilityType) return std::nullopt;
    ++capabilities;
    if (!found && bos[pos + 2] == kPlatformCapability && length >= kPlatformHeaderLength &&
        GuidFromWire(bos, pos + 4) == kMsOs20PlatformCapability) {
      // The data must be whole 8-byte entries: a capability of 36 bytes leaves 16, which is two
      // entries.
      const std::size_t dataLength = length - kPlatformHeaderLength;
      if (dataLength == 0 || dataLength % kSetInformationLength != 0) return std::nullopt;
      // dwWindowsVersion, wMSOSDescriptorSetTotalLength, bMS_VendorCode, bAltEnumCode.
      std::uint32_t bestVersion = 0;
      for (std::size_t at = pos + kPlatformHeaderLength; at < pos + length;
           at += kSetInformationLength) {
        const std::uint32_t version = Le32(bos, at);
        const std::uint16_t setLength = Le16(bos, at + 4);
        if (setLength < kSetHeaderLength) continue;
        // The highest version wins, and the earlier entry on a tie: versions 1, 3, 2 give the
        // entry with 3. Testing found first lets an entry with version 0 be taken when it is the
        // first usable one.
        if (!found || version > bestVersion) {
          found = MsOs20Platform{bos[at + 6], setLength};
          bestVersion = version;
        }
      }
    }
    pos += length;
  }
  // A count that disagrees with the capabilities walked discards even a platform already found.
  if (capabilities != declaredCapabilities) return std::nullopt;
  return found;
}

std::vector<AnnouncedGuids> ParseMsOs20Set(Bytes set, std::uint8_t configurationIndex) {
  if (set.size() < kSetHeaderLength) return {};
  if (Le16(set, 0) != kSetHeaderLength || Le16(set, 2) != kSetHeader) return {};
  const std::size_t total = Le16(set, 8);
  // The buffer may be longer than the declared total; bytes beyond it are ignored.
  if (total < kSetHeaderLength || total > set.size()) return {};
  SetParser parser(set, configurationIndex);
  if (!parser.Walk(kSetHeaderLength, total, Level::Set, true, std::nullopt)) return {};
  return parser.Take();
}

std::optional<std::uint8_t> ParseMsOs10String(Bytes descriptor) {
  static constexpr std::uint8_t kSignature[] = {'M', 0, 'S', 0, 'F', 0, 'T', 0,
                                                '1', 0, '0', 0, '0', 0};
  constexpr std::size_t kLength = 18;
  if (descriptor.size() < kLength || descriptor[0] != kLength) return std::nullopt;
  if (descriptor[1] != kStringDescriptorType) return std::nullopt;
  for (std::size_t i = 0; i < sizeof kSignature; ++i) {
    if (descriptor[2 + i] != kSignature[i]) return std::nullopt;
  }
  // The vendor code follows the 14 signature bytes, which occupy offsets 2 to 15.
  return descriptor[16];
}

std::optional<std::uint32_t> ExtendedPropertiesLength(Bytes header) {
  if (header.size() < kExtendedPropertiesHeaderLength) return std::nullopt;
  const std::uint32_t length = Le32(header, 0);
  if (length < kExtendedPropertiesHeaderLength) return std::nullopt;
  if (Le16(header, 4) != 0x0100 || Le16(header, 6) != kMsOs10ExtendedPropertiesIndex) {
    return std::nullopt;
  }
  return length;
}

std::vector<Guid> ParseExtendedProperties(Bytes descriptor) {
  const std::optional<std::uint32_t> declared = ExtendedPropertiesLength(descriptor);
  if (!declared || *declared > descriptor.size()) return {};
  const std::size_t end = *declared;
  const std::uint16_t count = Le16(descriptor, 8);

  // dwSize, dwPropertyDataType, wPropertyNameLength, bPropertyName,
  // dwPropertyDataLength, bPropertyData.
  constexpr std::size_t kFixedPart = 14;
  std::vector<Guid> guids;
  std::size_t pos = kExtendedPropertiesHeaderLength;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (end - pos < kFixedPart) return {};
    // Sizes are held in 64 bits because the data length is a full 32-bit field: added to the name
    // length and the fixed part, it could wrap in 32 bits and pass the check below.
    const std::uint64_t size = Le32(descriptor, pos);
    if (size < kFixedPart || size > end - pos) return {};
    const std::uint32_t dataType = Le32(descriptor, pos + 4);
    const std::uint64_t nameLength = Le16(descriptor, pos + 8);
    if (10 + nameLength + 4 > size) return {};
    const std::uint64_t dataLength = Le32(descriptor, pos + 10 + static_cast<std::size_t>(nameLength));
    // A 40-byte name with 78 bytes of data needs a size of at least 14 + 40 + 78 = 132.
    if (kFixedPart + nameLength + dataLength > size) return {};
    const auto found = InterfaceGuidsOfProperty(
        dataType, descriptor.subspan(pos + 10, static_cast<std::size_t>(nameLength)),
        descriptor.subspan(pos + kFixedPart + static_cast<std::size_t>(nameLength),
                           static_cast<std::size_t>(dataLength)));
    guids.insert(guids.end(), found.begin(), found.end());
    // Steps by the declared size, not by the sum of the parts, so padding is skipped. Since size
    // never exceeds end - pos, that subtraction cannot wrap in the next round.
    pos += static_cast<std::size_t>(size);
  }
  return guids;
}

// The type and the name must agree: the plural name counts only as a multi-string, the singular
// only as a plain string. Other properties give an empty list, as does an odd data length, which
// also keeps the two-byte reads below in bounds.
std::vector<Guid> InterfaceGuidsOfProperty(std::uint32_t dataType, Bytes name, Bytes data) {
  const std::optional<std::string> text = AsciiOfUtf16(name);
  if (!text) return {};
  const bool multi = dataType == kRegMultiSz && SameNameIgnoringCase(*text, "DeviceInterfaceGUIDs");
  const bool single = dataType == kRegSz && SameNameIgnoringCase(*text, "DeviceInterfaceGUID");
  if ((!multi && !single) || data.size() % 2 != 0) return {};

  // The strings follow one another, each ended by a zero unit; an empty
  // string ends a multi-string. A string that is no GUID is passed over.
  std::vector<Guid> guids;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t stop = start;
    while (stop < data.size() && Le16(data, stop) != 0) stop += 2;
    if (stop == start) break;
    if (const auto ascii = AsciiOfUtf16(data.subspan(start, stop - start))) {
      if (const auto guid = ParseGuid(*ascii)) guids.push_back(*guid);
    }
    if (single) break;
    // Skips the zero unit. If the last string has none, start lands past the end of the data and
    // the loop stops, with that string already examined.
    start = stop + 2;
  }
  return guids;
}

}  // namespace dz::msos
