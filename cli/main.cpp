// dazozeda-cli: the terminal's actions from the command line.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/exit_status.h"
#include "text/escaped_error.h"

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

// An exception that leaves a worker thread (or a function that may not
// throw) ends the process here: one line and the tool's status for it,
// not an abort with the runtime's own text.
[[noreturn]] void OnTerminate() {
  const std::string what = dz::DescribeEscapedException(std::current_exception());
  std::fprintf(stderr, "dazozeda-cli: unexpected error: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(dz::cli::kExitUnexpected);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  std::signal(SIGINT, OnInterrupt);
#ifdef SIGTERM
  std::signal(SIGTERM, OnInterrupt);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> words(argv + 1, argv + argc);
  const int status = dz::cli::RunCli(words, std::cout, std::cerr, g_interrupted);
  std::cout.flush();
  return status;
}
