#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/dazozeda_app.h"
#include "text/escaped_error.h"

namespace {

constexpr int kExitUnexpected = 70;

void ReportEscaped() {
  const std::string what = dz::DescribeEscapedException(std::current_exception());
  std::fprintf(stderr, "dazozeda: unexpected error: %s\n", what.c_str());
  std::fflush(stderr);
}

// An exception that leaves a worker thread ends the process here: one line
// and a non-zero status, not an abort with the runtime's own text.
[[noreturn]] void OnTerminate() {
  ReportEscaped();
  std::_Exit(kExitUnexpected);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  try {
    dz::CDazozedaApp application;
    return application.Run(argc, argv);
  } catch (...) {
    ReportEscaped();
    return kExitUnexpected;
  }
}
