// The whole tool behind main(): reads the words, picks the terminal's host,
// runs one command and returns the exit status.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace dz::cli {

int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
           const std::atomic<bool>& interrupted);

}  // namespace dz::cli
