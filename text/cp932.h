// Code page 932, the terminal's and the typed limits' 8-bit code page.
//
// Typed texts arrive as UTF-8 from the windows and the command-line tool;
// the checks measure and send their code page 932 bytes, as an ANSI edit
// control would hand them over. One table-driven conversion for every
// platform (cp932.cpp, on the tables of cp932_table.cpp that tools/cp932_table
// makes from Windows' own conversion), so the same text gives the same bytes
// everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dz {

// The code page 932 bytes of a UTF-8 text. A character code page 932 cannot
// hold exactly (one it has only a look-alike for, such as U+301C for its
// U+FF5E, or one beyond the Basic Multilingual Plane, such as an emoji or
// a tag character) becomes one '?', and so does each byte of a broken
// UTF-8 sequence.
std::string Utf8ToCp932(std::string_view utf8);

// The UTF-8 text of code page 932 bytes, for showing what the terminal
// sent. A byte (or a two-byte pair) that code page 932 does not define
// becomes one '?'.
std::string Cp932ToUtf8(std::string_view cp932);

// The length in code page 932 bytes of a typed UTF-8 text: a full-width
// digit counts two.
inline std::size_t Cp932Length(std::string_view utf8) { return Utf8ToCp932(utf8).size(); }

}  // namespace dz
