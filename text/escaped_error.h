// The one line a program prints for an exception that nothing else caught.
//
// The core keeps its errors as values; only the libraries below it (the
// standard library's streams, file system and allocation, the JSON reader)
// may throw. Each boundary where they do turns the error into a message;
// what still escapes reaches a program's entry point, which prints this
// line and ends with a non-zero status instead of an abort.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace dz {

// What an escaped exception was, in one line: "out of memory" for a failed
// allocation, the exception's own text, or "unknown error".
inline std::string DescribeEscapedException(const std::exception_ptr& escaped) {
  std::string text = "unknown error";
  try {
    if (escaped) std::rethrow_exception(escaped);
  } catch (const std::bad_alloc&) {
    text = "out of memory";
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';  // one line, whatever the library wrote
  }
  return text;
}

}  // namespace dz
