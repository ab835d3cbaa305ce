/*
 * Checks that GUIDs and their text convert both ways: formatting gives upper-case digits in
 * braces, and parsing also takes lower case without braces.
 */
#include "link/guid.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(Guid, TerminalClassRoundTripsThroughItsRegistryForm) {
  EXPECT_EQ(FormatGuid(kTerminalInterfaceClass), "{D814A85C-8CE7-4EA9-8D08-78E34F87DF4E}");
  EXPECT_EQ(ParseGuid("{D814A85C-8CE7-4EA9-8D08-78E34F87DF4E}"), kTerminalInterfaceClass);
  EXPECT_EQ(ParseGuid("d814a85c-8ce7-4ea9-8d08-78e34f87df4e"), kTerminalInterfaceClass);
}

TEST(Guid, RefusesMalformedTexts) {
  // Empty, unclosed, without hyphens, with G as a digit, and one hyphen short at full length.
  for (const char* text : {"", "{D814A85C-8CE7-4EA9-8D08-78E34F87DF4E", "D814A85C8CE74EA98D0878E34F87DF4E",
                           "{D814A85C-8CE7-4EA9-8D08-78E34F87DF4G}", "{D814A85C-8CE7-4EA9-8D0878E34F87DF4E0}"}) {
    EXPECT_FALSE(ParseGuid(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace dz
