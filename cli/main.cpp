// dazozeda-cli: the terminal's actions from the command line.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/cli_texts.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "text/escaped_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<bool> g_interrupted{false};

// An exception that leaves a worker thread (or a function that may not
// throw) ends the process here: one line and the tool's status for it,
// not an abort with the runtime's own text.
[[noreturn]] void OnTerminate() {
  const std::string what = dz::DescribeEscapedException(std::current_exception());
  const std::string line = "dazozeda-cli: " + dz::Filled(dz::Tr("予期しないエラーが発生しました: %s"), {what}) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(dz::cli::kExitUnexpected);
}

int Run(const std::vector<std::string>& words) {
  std::set_terminate(OnTerminate);
  // The person's language; --lang, read by RunCli, goes before it.
  dz::SetCurrentLanguage(dz::cli::SystemLanguage());
  dz::cli::Console console(g_interrupted);
  return dz::cli::RunCli(words, console.out(), console.err(), g_interrupted);
}

}  // namespace

#ifdef _WIN32

// The words arrive as UTF-16 (a Japanese file name survives whatever the
// ANSI code page) and go on as UTF-8, as on every other platform.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, word.data(), length, nullptr, nullptr);
    word.resize(word.size() - 1);  // the terminating zero
    words.push_back(std::move(word));
  }
  return Run(words);
}

#else

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }

#endif
