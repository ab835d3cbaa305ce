/*
 * Builds the descriptor bytes of an emulated terminal and answers the control requests that read
 * them. BuildTerminalDescriptors fills a DescriptorSet from the options: device, configuration and
 * strings, then the MS OS 2.0 set with its BOS, or the MS OS 1.0 string with its extended
 * properties, or neither. Nested blocks are built from the inside out, so that enclosing lengths
 * are computed from finished bytes. AnswerControlRequest picks the block a setup packet asks for
 * and cuts it to the requested length; no value means a stall.
 */
#include "bed/terminal_descriptors.h"

#include <algorithm>

namespace dz::usbbed {
namespace {

// The MS OS 2.0 platform capability UUID {D8DD60DF-4589-4CC7-9CD2-659D9E648A9F}.
constexpr Guid kMsOs20Platform{
    0xD8DD60DF, 0x4589, 0x4CC7, {0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F}};
// Written both into the descriptor set's header and into the BOS capability that announces the
// set; the two must agree.
constexpr std::uint32_t kWindows81 = 0x06030000;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegMultiSz = 7;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Overwrites two bytes that must already exist; used to fill in a total length once the block is
// complete.
void SetLe16At(Bytes& out, std::size_t pos, std::size_t value) {
  out[pos] = static_cast<std::uint8_t>(value & 0xFF);
  out[pos + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

Bytes StringDescriptor(const std::string& ascii) {
  // Two header bytes and two per character: "Dazozeda" gives 18. The length is a single byte, so
  // 126 characters is the most that fits.
  Bytes out{static_cast<std::uint8_t>(2 + 2 * ascii.size()), 0x03};
  Append(out, Utf16(ascii, false));
  return out;
}

Bytes DeviceDescriptor(const TerminalDescriptorOptions& o) {
  Bytes d{18, 0x01};
  PutLe16(d, o.bcdUsb);
  d.insert(d.end(), {0x00, 0x00, 0x00, 64});  // class per interface, EP0 of 64 bytes
  PutLe16(d, o.vendorId);
  PutLe16(d, o.productId);
  PutLe16(d, 0x0100);
  d.insert(d.end(), {1, 2, 0, 1});  // manufacturer, product, no serial, one configuration
  return d;
}

Bytes ConfigurationDescriptor(const TerminalDescriptorOptions& o) {
  Bytes c{9, 0x02, 0, 0, 1, 1, 0, 0x80, 50};  // one interface, value 1, bus powered, 100 mA
  c.insert(c.end(), {9, 0x04, o.interfaceNumber, 0, 2, 0xFF, 0x00, 0x00, 0});
  c.insert(c.end(), {7, 0x05, 0x81, 0x02, 64, 0, 0});  // bulk IN 0x81
  c.insert(c.end(), {7, 0x05, 0x02, 0x02, 64, 0, 0});  // bulk OUT 0x02
  // The total covers all the descriptors: 9 + 9 + 7 + 7 = 32. It replaces the two zeros at offset
  // 2.
  SetLe16At(c, 2, c.size());
  return c;
}

// The data of the interface GUID property: a multi-string ends with an
// empty string, a string with its own terminator.
Bytes GuidPropertyData(const TerminalDescriptorOptions& o) {
  Bytes data;
  for (const std::string& guid : o.guids) {
    Append(data, Utf16(guid, true));
    // A plain string property holds one value, so only the first GUID is used.
    if (!o.multiString) break;
  }
  if (o.multiString) PutLe16(data, 0);
  return data;
}

std::string GuidPropertyName(const TerminalDescriptorOptions& o) {
  return o.multiString ? "DeviceInterfaceGUIDs" : "DeviceInterfaceGUID";
}

Bytes MsOs20RegistryProperty(const TerminalDescriptorOptions& o) {
  const Bytes name = Utf16(GuidPropertyName(o), true);
  const Bytes data = GuidPropertyData(o);
  Bytes p;
  // The 10 is five 16-bit fields: length, type, data type, name length and data length. One braced
  // GUID of 38 characters as a multi-string makes 80 bytes of data, the name takes 42, and the
  // total is 132.
  PutLe16(p, static_cast<std::uint16_t>(10 + name.size() + data.size()));
  PutLe16(p, 0x0004);
  PutLe16(p, static_cast<std::uint16_t>(o.multiString ? kRegMultiSz : kRegSz));
  PutLe16(p, static_cast<std::uint16_t>(name.size()));
  Append(p, name);
  PutLe16(p, static_cast<std::uint16_t>(data.size()));
  Append(p, data);
  return p;
}

Bytes MsOs20CompatibleId() {
  Bytes c;
  PutLe16(c, 20);
  PutLe16(c, 0x0003);
  // The explicit size of 8 keeps the two zero bytes, at which a plain literal would end. With 4
  // header bytes and 8 zeros this makes the 20 declared above.
  for (char ch : std::string("WINUSB\0\0", 8)) c.push_back(static_cast<std::uint8_t>(ch));
  c.insert(c.end(), 8, 0);
  return c;
}

Bytes MsOs20Set(const TerminalDescriptorOptions& o) {
  Bytes features = MsOs20CompatibleId();
  Append(features, MsOs20RegistryProperty(o));

  Bytes body;
  // Device placement puts the features right under the set header. The others add an 8-byte
  // configuration header, and Function one more inside it: 152 bytes of features become 160, then
  // 168, and 178 with the set header.
  if (o.placement == Placement::Device) {
    body = features;
  } else {
    Bytes inner;
    if (o.placement == Placement::Function) {
      inner = {8, 0, 0x02, 0x00, o.interfaceNumber, 0};
      PutLe16(inner, static_cast<std::uint16_t>(8 + features.size()));
      Append(inner, features);
    } else {
      inner = features;
    }
    body = {8, 0, 0x01, 0x00, 0 /* configuration index */, 0};
    PutLe16(body, static_cast<std::uint16_t>(8 + inner.size()));
    Append(body, inner);
  }

  Bytes set{10, 0, 0x00, 0x00};
  PutLe32(set, kWindows81);
  PutLe16(set, static_cast<std::uint16_t>(10 + body.size()));
  Append(set, body);
  return set;
}

// setLength must be the size of the set built with the same options, since the host learns from
// here how much to ask for. The total is 5 + 7 + 28 = 40 bytes.
Bytes Bos(const TerminalDescriptorOptions& o, std::uint16_t setLength) {
  Bytes bos{5, 0x0F, 0, 0, 2};
  bos.insert(bos.end(), {7, 0x10, 0x02, 0x02, 0, 0, 0});  // USB 2.0 extension: LPM
  Bytes platform{28, 0x10, 0x05, 0x00};
  Append(platform, GuidBytes(kMsOs20Platform));
  PutLe32(platform, kWindows81);
  PutLe16(platform, setLength);
  platform.push_back(o.msOs20VendorCode);
  platform.push_back(0);  // no alternate enumeration
  Append(bos, platform);
  SetLe16At(bos, 2, bos.size());
  return bos;
}

Bytes MsOs10String(const TerminalDescriptorOptions& o) {
  Bytes s{0x12, 0x03};
  Append(s, Utf16("MSFT100", false));
  // The byte after the signature tells the host which vendor request reads the extended
  // properties; AnswerControlRequest compares against the same code.
  s.push_back(o.msOs10VendorCode);
  s.push_back(0);
  return s;
}

Bytes ExtendedProperties(const TerminalDescriptorOptions& o) {
  const Bytes name = Utf16(GuidPropertyName(o), true);
  const Bytes data = GuidPropertyData(o);
  Bytes section;
  // The same name and data as in the 2.0 property, but size, type and data length take 32 bits
  // here: 4 + 4 + 2 + 4 = 14 bytes besides the texts.
  PutLe32(section, static_cast<std::uint32_t>(14 + name.size() + data.size()));
  PutLe32(section, o.multiString ? kRegMultiSz : kRegSz);
  PutLe16(section, static_cast<std::uint16_t>(name.size()));
  Append(section, name);
  PutLe32(section, static_cast<std::uint32_t>(data.size()));
  Append(section, data);

  Bytes e;
  PutLe32(e, static_cast<std::uint32_t>(10 + section.size()));
  PutLe16(e, 0x0100);
  PutLe16(e, 0x0005);
  PutLe16(e, 1);
  Append(e, section);
  return e;
}

// A block shorter than the length asked is returned whole. Length 0 gives empty bytes, which is
// still an answer and not a stall.
std::optional<Bytes> Truncated(const Bytes& bytes, std::uint16_t length) {
  return Bytes(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), length));
}

}  // namespace

void PutLe16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}

Bytes Utf16(const std::string& ascii, bool terminated) {
  Bytes out;
  // The cast keeps a char above 0x7F from being sign-extended into the high byte.
  for (char c : ascii) PutLe16(out, static_cast<std::uint8_t>(c));
  if (terminated) PutLe16(out, 0);
  return out;
}

// The first three fields go low byte first and the last eight bytes as they stand, so 0xD8DD60DF
// starts with DF 60 DD D8.
Bytes GuidBytes(const Guid& guid) {
  Bytes out;
  PutLe32(out, guid.data1);
  PutLe16(out, guid.data2);
  PutLe16(out, guid.data3);
  out.insert(out.end(), guid.data4.begin(), guid.data4.end());
  return out;
}

DescriptorSet BuildTerminalDescriptors(const TerminalDescriptorOptions& options) {
  DescriptorSet set;
  set.device = DeviceDescriptor(options);
  set.configuration = ConfigurationDescriptor(options);
  set.strings[0] = {4, 0x03, 0x09, 0x04};  // US English
  set.strings[1] = StringDescriptor("Dazozeda");
  set.strings[2] = StringDescriptor("Virtual terminal");
  set.msOs20VendorCode = options.msOs20VendorCode;
  set.msOs10VendorCode = options.msOs10VendorCode;
  switch (options.announcement) {
    case Announcement::MsOs20:
      set.msOs20Set = MsOs20Set(options);
      // The set comes first because the BOS carries its length.
      set.bos = Bos(options, static_cast<std::uint16_t>(set.msOs20Set.size()));
      break;
    case Announcement::MsOs10:
      // Windows looks for the MS OS 1.0 string at index 0xEE.
      set.strings[0xEE] = MsOs10String(options);
      set.extendedProperties = ExtendedProperties(options);
      break;
    case Announcement::None:
      break;
  }
  return set;
}

Bytes SysfsDescriptors(const DescriptorSet& set) {
  Bytes out = set.device;
  Append(out, set.configuration);
  return out;
}

// Bits 5 and 6 hold the type and bit 7 the direction, so both 0x40 and 0xC0 count.
bool IsVendorRequest(const SetupPacket& setup) { return (setup.requestType & 0x60) == 0x40; }

std::optional<Bytes> AnswerControlRequest(const DescriptorSet& set, const SetupPacket& setup) {
  constexpr std::uint8_t kTypeMask = 0x60;
  constexpr std::uint8_t kStandard = 0x00;
  constexpr std::uint8_t kVendor = 0x40;
  const bool in = (setup.requestType & 0x80) != 0;
  const std::uint8_t type = setup.requestType & kTypeMask;

  if (type == kStandard && in) {
    switch (setup.request) {
      case 0x00:  // GET_STATUS
        return Truncated({0, 0}, setup.length);
      case 0x06: {  // GET_DESCRIPTOR
        // The value holds the descriptor type in its high byte and the index in its low byte:
        // 0x0302 is string 2.
        const std::uint8_t kind = static_cast<std::uint8_t>(setup.value >> 8);
        const std::uint8_t index = static_cast<std::uint8_t>(setup.value & 0xFF);
        if (kind == 0x01) return Truncated(set.device, setup.length);
        if (kind == 0x02 && index == 0) return Truncated(set.configuration, setup.length);
        if (kind == 0x0F && !set.bos.empty()) return Truncated(set.bos, setup.length);
        if (kind == 0x03) {
          const auto found = set.strings.find(index);
          if (found != set.strings.end()) return Truncated(found->second, setup.length);
        }
        return std::nullopt;
      }
      case 0x08:  // GET_CONFIGURATION
        return Truncated({1}, setup.length);
      default:
        return std::nullopt;
    }
  }
  // Empty bytes mean accepted, unlike no value, which stalls.
  if (type == kStandard && !in) {
    // SET_CONFIGURATION, SET_INTERFACE, CLEAR_FEATURE and the like.
    return Bytes{};
  }
  if (type == kVendor && in) {
    // The index is checked along with the code, so the two vendor codes may be equal. A block that
    // was not built is empty and ends in a stall.
    if (setup.request == set.msOs20VendorCode && setup.index == 7 && !set.msOs20Set.empty()) {
      return Truncated(set.msOs20Set, setup.length);
    }
    if (setup.request == set.msOs10VendorCode && setup.index == 5 &&
        !set.extendedProperties.empty()) {
      return Truncated(set.extendedProperties, setup.length);
    }
  }
  return std::nullopt;
}

}  // namespace dz::usbbed
