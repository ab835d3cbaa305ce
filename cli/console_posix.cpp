// The standard streams as they are, Ctrl+C (SIGINT) or SIGTERM as a
// signal handler that only sets the flag, and the language of the locale
// variables.
#include <csignal>
#include <iostream>

#include "cli/console.h"

namespace dz::cli {
namespace {

std::atomic<bool>* g_interrupted = nullptr;

extern "C" void OnInterrupt(int) {
  if (g_interrupted) g_interrupted->store(true);
}

}  // namespace

Console::Console(std::atomic<bool>& interrupted) {
  g_interrupted = &interrupted;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::ios::sync_with_stdio(false);
}

Console::~Console() {
  std::cout.flush();
  std::cerr.flush();
}

Language SystemLanguage() { return LanguageFromEnvironment(); }

std::ostream& Console::out() { return std::cout; }
std::ostream& Console::err() { return std::cerr; }

}  // namespace dz::cli
