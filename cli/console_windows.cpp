// Windows: the standard streams in binary mode (the tool writes its own
// CR LF; text mode would double them), a console shown through the wide
// console call so Japanese appears whatever the console's code page, and
// Ctrl+C through a console control handler; the person's language from
// the locale variables or the user's UI language.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "cli/console.h"

namespace dz::cli {
namespace {

std::atomic<bool>* g_interrupted = nullptr;
HANDLE g_finished = nullptr;  // set once the tool has written everything

// Ctrl+C and Ctrl+Break end a run as on other platforms. Closing the
// console (or logging off) ends the process once this returns, so the
// handler waits (the system allows about 5 s) until the run has ended and
// its rows are written.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (g_interrupted) g_interrupted->store(true);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:
      if (g_finished) WaitForSingleObject(g_finished, 4500);
      return FALSE;
  }
}

// Collects UTF-8 and writes it with WriteConsoleW, whole characters only:
// a character split across two writes waits for its rest.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      pending_.push_back(static_cast<char>(c));
      if (c == '\n') Flush();
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos) Flush();
    return n;
  }

  int sync() override {
    Flush();
    return 0;
  }

 private:
  // The length of the text that ends with a whole character.
  static std::size_t WholeLength(const std::string& s) {
    std::size_t end = s.size();
    for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
      const auto b = static_cast<unsigned char>(s[s.size() - back]);
      if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (need > back) end = s.size() - back;
      break;
    }
    return end;
  }

  void Flush() {
    const std::size_t length = WholeLength(pending_);
    if (length == 0) return;
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(length), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength > 0 ? wideLength : 0), L'\0');
    if (wideLength > 0) {
      MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(length), wide.data(), wideLength);
    }
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(console_, wide.data() + done, chunk, &written, nullptr) || written == 0) break;
      done += written;
    }
    pending_.erase(0, length);
  }

  HANDLE console_;
  std::string pending_;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::unique_ptr<ConsoleBuffer> g_outConsole;
std::unique_ptr<ConsoleBuffer> g_errConsole;
std::unique_ptr<std::ostream> g_out;
std::unique_ptr<std::ostream> g_err;

}  // namespace

Console::Console(std::atomic<bool>& interrupted) {
  g_interrupted = &interrupted;
  g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);

  std::ios::sync_with_stdio(false);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  // A console gets wide characters; a pipe or file gets the UTF-8 bytes.
  if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(out)) {
    g_outConsole = std::make_unique<ConsoleBuffer>(out);
    g_out = std::make_unique<std::ostream>(g_outConsole.get());
  }
  if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(err)) {
    g_errConsole = std::make_unique<ConsoleBuffer>(err);
    g_err = std::make_unique<std::ostream>(g_errConsole.get());
  }
}

Console::~Console() {
  out().flush();
  err().flush();
  if (g_finished) SetEvent(g_finished);
}

// Windows sets no locale variables of its own: one set on purpose (a
// script's, or a POSIX shell's) goes first, else the language the user
// reads Windows in.
Language SystemLanguage() {
  return LanguageFromLocaleVariables().value_or(
      PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese : Language::English);
}

std::ostream& Console::out() { return g_out ? *g_out : std::cout; }
std::ostream& Console::err() { return g_err ? *g_err : std::cerr; }

}  // namespace dz::cli
