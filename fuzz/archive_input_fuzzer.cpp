// The archive's inputs that come from a person (dazozeda-cli's --archive,
// --from/--to, the history window's fields), on any bytes:
// - a location that reads is written back as text that reads as the same
//   location, and a connection text libpq finds a password in is also one
//   the program's own reader (used where libpq is not built in) refuses;
// - a date bound that reads is a date and time that exists, from 2000 to
//   2099, and the start of what a text names never lies after its end.
#include <cstdint>
#include <string>

#include "archive/archive_location.h"
#include "archive/record_fields.h"
#include "fuzz/property.h"

namespace {

// A key is YYYYMMDDhhmmss; KeyOf gives one only for a time that exists.
bool IsKeyOfARealTime(std::int64_t key) {
  const auto part = [&](std::int64_t divisor, std::int64_t modulus) {
    return static_cast<int>(key / divisor % modulus);
  };
  const int year = static_cast<int>(key / 10000000000);
  if (year < 2000 || year > 2099) return false;
  const auto again = dz::KeyOf(year, part(100000000, 100), part(1000000, 100), part(10000, 100),
                               part(100, 100), part(1, 100));
  return again && *again == key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto location = dz::ParseArchiveLocation(text)) {
    const std::string back = dz::ArchiveLocationText(*location);
    const auto again = dz::ParseArchiveLocation(back);
    DZ_PROPERTY(again && *again == *location, dz::fuzz::Hex(text) + " written back as " + dz::fuzz::Hex(back));
  }
  if (dz::ConnectionHasPassword(text)) {
    DZ_PROPERTY(dz::ConnectionTextNamesPassword(text), dz::fuzz::Hex(text));
  }

  const auto from = dz::ParseDateBound(text, dz::RangeEnd::From);
  const auto to = dz::ParseDateBound(text, dz::RangeEnd::To);
  DZ_PROPERTY(from.has_value() == to.has_value(), dz::fuzz::Hex(text));
  if (from && to) {
    DZ_PROPERTY(IsKeyOfARealTime(*from), dz::fuzz::Hex(text) + " from " + std::to_string(*from));
    DZ_PROPERTY(IsKeyOfARealTime(*to), dz::fuzz::Hex(text) + " to " + std::to_string(*to));
    DZ_PROPERTY(*from <= *to, dz::fuzz::Hex(text));
  }
  return 0;
}
