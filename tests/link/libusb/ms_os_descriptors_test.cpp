// The Microsoft OS descriptor parser, fed the virtual terminal's own
// descriptors and malformed variants of them.
#include "link/libusb/ms_os_descriptors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bed/terminal_descriptors.h"
#include "support/bytes.h"

namespace dz::msos {
namespace {

using usbbed::Announcement;
using usbbed::BuildTerminalDescriptors;
using usbbed::Bytes;
using usbbed::Placement;
using usbbed::TerminalDescriptorOptions;

const Guid kOther = *ParseGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Writes the low byte first, so 0x0102 becomes 02 01, and drops bits above the sixteenth. at()
// throws on a position outside the buffer, so a wrong offset in a case fails the test instead of
// writing past the end.
void SetLe16(Bytes& b, std::size_t pos, std::size_t value) {
  b.at(pos) = static_cast<std::uint8_t>(value & 0xFF);
  b.at(pos + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The low half goes first: 0x1000 is stored as 00 10 00 00.
void SetLe32(Bytes& b, std::size_t pos, std::uint32_t value) {
  SetLe16(b, pos, value & 0xFFFF);
  SetLe16(b, pos + 2, value >> 16);
}

// One named change to a valid descriptor. The loops apply it to a fresh copy, so changes never add
// up, and print the name when the expectation fails.
struct Mutation {
  const char* what;
  std::function<void(Bytes&)> apply;
};

// --- BOS and the MS OS 2.0 platform capability -----------------------------
// The terminal's BOS: header (5), USB 2.0 extension (7), platform capability
// (28: header, UUID at 4, Windows version at 20, set length at 24, vendor
// code at 26).
constexpr std::size_t kPlatform = 12;

Bytes TerminalBos() { return BuildTerminalDescriptors().bos; }

TEST(MsOs20Platform, FoundInTheTerminalsBos) {
  const auto set = BuildTerminalDescriptors();
  const auto platform = FindMsOs20Platform(set.bos);
  ASSERT_TRUE(platform);
  EXPECT_EQ(platform->vendorCode, 0x20);
  EXPECT_EQ(platform->setLength, set.msOs20Set.size());
  // 5 + 7 + 28 = 40 bytes, which the header's own total length must also say.
  EXPECT_EQ(BosTotalLength(set.bos), set.bos.size());
}

TEST(MsOs20Platform, MalformedBosIsRejected) {
  // In the header, the total length is at 2 and the number of capabilities at 4; the first
  // capability starts at 5. A capability of length 0 would never move a walk forward, and one of
  // length 2 cannot hold its length, type and capability type.
  const Mutation cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"shorter than its header", [](Bytes& b) { b.resize(4); }},
      {"not a BOS", [](Bytes& b) { b[1] = 0x02; }},
      {"header length below 5", [](Bytes& b) { b[0] = 4; }},
      {"truncated by one byte", [](Bytes& b) { b.pop_back(); }},
      {"total length past the bytes received", [](Bytes& b) { SetLe16(b, 2, b.size() + 1); }},
      {"total length below the header", [](Bytes& b) { SetLe16(b, 2, 4); }},
      {"capability of length 0", [](Bytes& b) { b[5] = 0; }},
      {"capability of length 2", [](Bytes& b) { b[5] = 2; }},
      {"capability overrunning the total", [](Bytes& b) { b[kPlatform] = 200; }},
      {"capability that is no device capability", [](Bytes& b) { b[kPlatform + 1] = 0x05; }},
      {"more capabilities declared than present", [](Bytes& b) { b[4] = 3; }},
      {"fewer capabilities declared than present", [](Bytes& b) { b[4] = 1; }},
      {"platform data not a whole number of entries",
       [](Bytes& b) {
         // The capability, the buffer and the total length all shrink by one (28 to 27, 40 to 39),
         // so the lengths still agree. What remains wrong is the entry part: 7 bytes after the 20
         // of header and UUID, where an entry takes 8.
         b[kPlatform] = 27;
         b.pop_back();
         SetLe16(b, 2, b.size());
       }},
      {"two stray bytes after the last capability",
       [](Bytes& b) {
         // The total length is raised to 42 to cover the stray bytes, so they count as part of the
         // BOS but belong to neither of the two declared capabilities.
         b.push_back(0);
         b.push_back(0);
         SetLe16(b, 2, b.size());
       }},
  };
  for (const Mutation& m : cases) {
    Bytes bos = TerminalBos();
    m.apply(bos);
    EXPECT_FALSE(FindMsOs20Platform(bos)) << m.what;
  }
}

TEST(MsOs20Platform, CapabilitiesOfOtherKindsAreNotTheTerminals) {
  // The lengths of the BOS and its capabilities stay consistent here, and the capability itself
  // must be turned down. Swapping bytes 4 and 7 reverses the ends of the UUID's first field, which
  // is stored low byte first. A set length of 9 cannot hold the 10-byte set header.
  const Mutation cases[] = {
      {"another platform UUID", [](Bytes& b) { b[kPlatform + 4] ^= 0x01; }},
      {"UUID with its fields in the wrong byte order",
       [](Bytes& b) { std::swap(b[kPlatform + 4], b[kPlatform + 7]); }},
      {"not a platform capability", [](Bytes& b) { b[kPlatform + 2] = 0x06; }},
      {"descriptor set shorter than its own header", [](Bytes& b) { SetLe16(b, kPlatform + 24, 9); }},
  };
  for (const Mutation& m : cases) {
    Bytes bos = TerminalBos();
    m.apply(bos);
    EXPECT_FALSE(FindMsOs20Platform(bos)) << m.what;
  }
}

TEST(MsOs20Platform, TheEntryForTheNewestWindowsIsTaken) {
  Bytes bos = TerminalBos();
  // A second entry: Windows 10 with another vendor code and length.
  bos[kPlatform] = 36;
  // Read low byte first: Windows version 0x0A000000, set length 0x0040, vendor code 0x33, and a
  // last byte of 0. These 8 bytes are why the capability's length went from 28 to 36.
  const Bytes entry{0x00, 0x00, 0x00, 0x0A, 0x40, 0x00, 0x33, 0x00};
  bos.insert(bos.end(), entry.begin(), entry.end());
  // The total must grow from 40 to 48 as well; otherwise the longer capability would overrun it
  // and the BOS would be rejected before its entries were compared.
  SetLe16(bos, 2, bos.size());
  const auto platform = FindMsOs20Platform(bos);
  ASSERT_TRUE(platform);
  EXPECT_EQ(platform->vendorCode, 0x33);
  EXPECT_EQ(platform->setLength, 0x40);
}

// --- The MS OS 2.0 descriptor set -------------------------------------------
// With a function subset: set header (10), configuration subset (8 at 10),
// function subset (8 at 18), compatible id (20 at 26), registry property at
// 46: data type at +4, name length at +6, the name (42 bytes) at +8, data
// length at +50, data (one GUID and the empty string, 80 bytes) at +52.
constexpr std::size_t kConfigurationSubset = 10;
constexpr std::size_t kFunctionSubset = 18;
// The property takes 10 + 42 + 80 = 132 bytes and ends the set, whose length is therefore 46 + 132
// = 178.
constexpr std::size_t kProperty = 46;

// The offsets above fit the set built with default options. Another placement or another list of
// GUIDs moves or resizes what follows, so the tests that patch bytes call this without arguments.
Bytes TerminalSet(TerminalDescriptorOptions options = {}) {
  return BuildTerminalDescriptors(options).msOs20Set;
}

TEST(MsOs20Set, GivesTheGuidWhereverTheSetPutsIt) {
  struct Case {
    Placement placement;
    // Set just for the function subset, which names its first interface. A GUID announced for the
    // configuration or the whole device is tied to no interface and comes back with nullopt.
    std::optional<std::uint8_t> firstInterface;
  };
  for (const Case c : {Case{Placement::Function, 2}, {Placement::Configuration, std::nullopt},
                       {Placement::Device, std::nullopt}}) {
    // Interface 2 is passed for all three placements, so the nullopt cases also show that the
    // number is not reported from elsewhere. A parser that answered 0 for the function would fail.
    const Bytes set = TerminalSet({.placement = c.placement, .interfaceNumber = 2});
    const std::vector<AnnouncedGuids> expected{{c.firstInterface, {kTerminalInterfaceClass}}};
    EXPECT_EQ(ParseMsOs20Set(set, 0), expected) << static_cast<int>(c.placement);
  }
}

TEST(MsOs20Set, ReadsBothPropertyForms) {
  const std::string other = FormatGuid(kOther);
  const std::string terminal = FormatGuid(kTerminalInterfaceClass);
  // Both GUIDs must come back in the order of the strings, here with the terminal's second. at(0)
  // throws if the parser returned nothing, which fails the test rather than reading an empty
  // vector.
  EXPECT_EQ(ParseMsOs20Set(TerminalSet({.guids = {other, terminal}}), 0).at(0).guids,
            (std::vector<Guid>{kOther, kTerminalInterfaceClass}));
  // The single string takes the first GUID only.
  EXPECT_EQ(ParseMsOs20Set(TerminalSet({.guids = {terminal}, .multiString = false}), 0).at(0).guids,
            std::vector<Guid>{kTerminalInterfaceClass});
  // Without braces and in lower case, as the registry would take it.
  EXPECT_EQ(ParseMsOs20Set(TerminalSet({.guids = {"d814a85c-8ce7-4ea9-8d08-78e34f87df4e"}}), 0)
                .at(0)
                .guids,
            std::vector<Guid>{kTerminalInterfaceClass});
}

// The second argument selects the configuration subset. The one built here answers to 0, so asking
// for 1 skips it along with the GUID inside, and the result is empty though the set is well
// formed.
TEST(MsOs20Set, OnlyTheActiveConfigurationCounts) {
  const Bytes set = TerminalSet({.placement = Placement::Configuration});
  EXPECT_EQ(ParseMsOs20Set(set, 0).size(), 1u);
  EXPECT_TRUE(ParseMsOs20Set(set, 1).empty());
}

TEST(MsOs20Set, OtherPropertiesGiveNothing) {
  // The name starts at +8 in UTF-16, low byte first. 'd' + 1 is 'e', which differs from 'D' even
  // when case is ignored, and a high byte of 0x30 at +9 turns the first character into a non-ASCII
  // one. The data starts at +52 with the opening brace, so +54 is the first hex digit. 79 is one
  // byte less than the real 80 and splits a UTF-16 unit.
  const Mutation cases[] = {
      {"the plural name with a single string", [](Bytes& b) { SetLe16(b, kProperty + 4, kRegSz); }},
      {"binary data", [](Bytes& b) { SetLe16(b, kProperty + 4, 3); }},
      {"another name", [](Bytes& b) { b[kProperty + 8] = 'd' + 1; }},
      {"a name with a non-ASCII character", [](Bytes& b) { b[kProperty + 9] = 0x30; }},
      {"GUID text that is no GUID", [](Bytes& b) { b[kProperty + 54] = 'X'; }},
      {"GUID text of an odd length in bytes",
       [](Bytes& b) { SetLe16(b, kProperty + 50, 79); }},
  };
  for (const Mutation& m : cases) {
    Bytes set = TerminalSet();
    m.apply(set);
    // The same empty result as for a malformed set: the return value does not tell the two apart.
    EXPECT_TRUE(ParseMsOs20Set(set, 0).empty()) << m.what;
  }
  // The same name in another case is the same registry value.
  Bytes set = TerminalSet();
  set[kProperty + 8] = 'd';
  EXPECT_EQ(ParseMsOs20Set(set, 0).size(), 1u);
}

TEST(MsOs20Set, MalformedSetIsRejectedWhole) {
  // Each case breaks one rule of the nesting. kFunctionSubset + 8 is the compatible id, the first
  // descriptor inside the function subset; length 0 would stall a walk and 3 is less than the
  // length and type fields need. Writing the set's 178 bytes as a subset's total overruns its
  // parent: 168 bytes are left from the configuration subset on, and 160 from the function subset
  // on.
  const Mutation cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"truncated by one byte", [](Bytes& b) { b.pop_back(); }},
      {"shorter than its header", [](Bytes& b) { b.resize(9); }},
      {"header length not 10", [](Bytes& b) { SetLe16(b, 0, 12); }},
      {"header of another type", [](Bytes& b) { SetLe16(b, 2, 1); }},
      {"total length past the bytes received", [](Bytes& b) { SetLe16(b, 8, b.size() + 1); }},
      {"total length below the header", [](Bytes& b) { SetLe16(b, 8, 9); }},
      {"descriptor of length 0", [](Bytes& b) { SetLe16(b, kFunctionSubset + 8, 0); }},
      {"descriptor of length 3", [](Bytes& b) { SetLe16(b, kFunctionSubset + 8, 3); }},
      {"descriptor overrunning its subset", [](Bytes& b) { SetLe16(b, kProperty, 0x0400); }},
      {"configuration subset overrunning the set",
       [](Bytes& b) { SetLe16(b, kConfigurationSubset + 6, b.size()); }},
      {"configuration subset shorter than its header",
       [](Bytes& b) { SetLe16(b, kConfigurationSubset + 6, 7); }},
      {"function subset overrunning its configuration",
       [](Bytes& b) { SetLe16(b, kFunctionSubset + 6, b.size()); }},
      {"subset header of the wrong length", [](Bytes& b) { SetLe16(b, kFunctionSubset, 10); }},
      {"function subset inside a function subset",
       [](Bytes& b) {
         // A complete function subset header: length 8, type 2, first interface 1, a zero byte,
         // total length 8.
         const Bytes inner{8, 0, 2, 0, 1, 0, 8, 0};
         b.insert(b.begin() + kProperty, inner.begin(), inner.end());
         // The insertion adds 8 bytes, so the enclosing totals are rewritten from the inside out:
         // function 168, configuration 176, set 186. With the old totals the set would be rejected
         // for its lengths and the nesting rule would go untested.
         SetLe16(b, kFunctionSubset + 6, b.size() - kFunctionSubset);
         SetLe16(b, kConfigurationSubset + 6, b.size() - kConfigurationSubset);
         SetLe16(b, 8, b.size());
       }},
      {"configuration subset inside a configuration subset", [](Bytes& b) { SetLe16(b, kFunctionSubset + 2, 1); }},
      {"a second set header", [](Bytes& b) { SetLe16(b, kFunctionSubset + 2, 0); }},
      {"property shorter than its fixed fields", [](Bytes& b) { SetLe16(b, kProperty, 9); }},
      {"property name overrunning the property", [](Bytes& b) { SetLe16(b, kProperty + 6, 0x0200); }},
      {"property data overrunning the property", [](Bytes& b) { SetLe16(b, kProperty + 50, 0x0200); }},
  };
  for (const Mutation& m : cases) {
    Bytes set = TerminalSet();
    m.apply(set);
    // One fault anywhere empties the whole result, even where the fault lies outside the property
    // that holds the GUID.
    EXPECT_TRUE(ParseMsOs20Set(set, 0).empty()) << m.what;
  }
}

// --- MS OS 1.0 ------------------------------------------------------------
TEST(MsOs10String, GivesTheVendorCode) {
  const auto set = BuildTerminalDescriptors({.announcement = Announcement::MsOs10});
  // The vendor code differs from the 0x20 of the platform capability, so a mix-up of the two
  // announcements would show. Comparing the optional itself also fails when it is empty.
  EXPECT_EQ(ParseMsOs10String(set.strings.at(0xEE)), 0x21);

  // The signature is UTF-16 from byte 2, so byte 10 is its fifth character and byte 3 the high
  // half of its first. Putting 'S' there mimics a signature written with one byte per character.
  const Mutation cases[] = {
      {"truncated", [](Bytes& b) { b.pop_back(); }},
      {"another length", [](Bytes& b) { b[0] = 0x10; }},
      {"not a string descriptor", [](Bytes& b) { b[1] = 0x02; }},
      {"another signature", [](Bytes& b) { b[10] = '2'; }},
      {"an 8-bit signature", [](Bytes& b) { b[3] = 'S'; }},
  };
  for (const Mutation& m : cases) {
    Bytes s = set.strings.at(0xEE);
    m.apply(s);
    EXPECT_FALSE(ParseMsOs10String(s)) << m.what;
  }
}

// The terminal's extended properties: header (10), then one section at 10:
// dwSize, dwPropertyDataType at 14, wPropertyNameLength at 18, the name at
// 20 (42 bytes), dwPropertyDataLength at 62, the data at 66.
constexpr std::size_t kSection = 10;

// The announcement is overwritten whatever the caller passed, so callers set only the other
// options.
Bytes TerminalExtendedProperties(TerminalDescriptorOptions options = {}) {
  options.announcement = Announcement::MsOs10;
  return BuildTerminalDescriptors(options).extendedProperties;
}

TEST(ExtendedProperties, GiveTheGuid) {
  const Bytes e = TerminalExtendedProperties();
  // 66 bytes up to the data plus 80 of data make 146, which the length field at 0 must match.
  EXPECT_EQ(ExtendedPropertiesLength(e), e.size());
  EXPECT_EQ(ParseExtendedProperties(e), std::vector<Guid>{kTerminalInterfaceClass});
  EXPECT_EQ(ParseExtendedProperties(TerminalExtendedProperties({.multiString = false})),
            std::vector<Guid>{kTerminalInterfaceClass});
}

TEST(ExtendedProperties, MalformedAreRejected) {
  // In the header, the version is at 4, the index at 6 and the section count at 8. A section needs
  // 4 + 4 + 2 + 4 = 14 bytes before any name or data, so 13 is too short. 0xFFFFFFFF tests the
  // bounds arithmetic: added to the data's offset 66 in 32 bits it wraps to 65 and would seem to
  // fit, so a length has to be compared with the bytes that remain.
  const Mutation cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"truncated by one byte", [](Bytes& b) { b.pop_back(); }},
      {"length below the header", [](Bytes& b) { SetLe32(b, 0, 9); }},
      {"length past the bytes received", [](Bytes& b) { SetLe32(b, 0, 0xFFFFFFFF); }},
      {"another version", [](Bytes& b) { SetLe16(b, 4, 0x0200); }},
      {"the compatible id index", [](Bytes& b) { SetLe16(b, 6, 4); }},
      {"more sections declared than present", [](Bytes& b) { SetLe16(b, 8, 2); }},
      {"section overrunning the descriptor", [](Bytes& b) { SetLe32(b, kSection, 0x1000); }},
      {"section shorter than its fixed fields", [](Bytes& b) { SetLe32(b, kSection, 13); }},
      {"name overrunning the section", [](Bytes& b) { SetLe16(b, kSection + 8, 0xFFFF); }},
      {"data overrunning the section", [](Bytes& b) { SetLe32(b, kSection + 52, 0xFFFFFFFF); }},
  };
  for (const Mutation& m : cases) {
    Bytes e = TerminalExtendedProperties();
    m.apply(e);
    EXPECT_TRUE(ParseExtendedProperties(e).empty()) << m.what;
  }
}

// --- One registry property ---------------------------------------------------
TEST(InterfaceGuidsOfProperty, ReadsTheStringsUpToTheEmptyOne) {
  // The second argument of Utf16 adds the terminating zero, so the name is passed with its
  // terminator, as it stands in the descriptors.
  const Bytes name = usbbed::Utf16("DeviceInterfaceGUIDs", true);
  Bytes data = usbbed::Utf16(FormatGuid(kOther), true);
  // A string that is no GUID is skipped and does not end the list: the GUID after it must still be
  // found.
  const Bytes second = usbbed::Utf16("no GUID", true);
  const Bytes third = usbbed::Utf16(FormatGuid(kTerminalInterfaceClass), true);
  data.insert(data.end(), second.begin(), second.end());
  data.insert(data.end(), third.begin(), third.end());
  // One zero UTF-16 unit is the empty string that ends the list. The terminal's GUID stands on
  // both sides of it, so reading on would return three GUIDs instead of two.
  data.insert(data.end(), {0, 0});
  const Bytes after = usbbed::Utf16(FormatGuid(kTerminalInterfaceClass), true);
  data.insert(data.end(), after.begin(), after.end());  // after the end: not read

  EXPECT_EQ(InterfaceGuidsOfProperty(kRegMultiSz, name, data),
            (std::vector<Guid>{kOther, kTerminalInterfaceClass}));
  // Unterminated data ends where the bytes end.
  const Bytes bare = usbbed::Utf16(FormatGuid(kTerminalInterfaceClass), false);
  EXPECT_EQ(InterfaceGuidsOfProperty(kRegMultiSz, name, bare),
            std::vector<Guid>{kTerminalInterfaceClass});
  EXPECT_TRUE(InterfaceGuidsOfProperty(kRegMultiSz, name, {}).empty());
  // Without a name the property is not taken for the GUID list, although its data holds a valid
  // GUID.
  EXPECT_TRUE(InterfaceGuidsOfProperty(kRegMultiSz, {}, bare).empty());
}

}  // namespace
}  // namespace dz::msos
