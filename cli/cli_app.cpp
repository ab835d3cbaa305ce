/*
 * Takes one invocation from its words to an exit status. RunCliUnguarded settles the language,
 * parses the global options, finds the command in a table and hands it a context with the archive,
 * streams, interrupt flag and terminal host. Usage errors return before the command runs, and the
 * frame log is written after it. RunCli wraps all this so that an exception becomes one line of
 * text and a status.
 */
#include "cli/cli_app.h"

#include <fstream>
#include <functional>
#include <memory>

#include "cli/arguments.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "res/copyright.h"
#include "res/program_version.h"
#include "sim/terminal_choice.h"
#include "table/file_paths.h"
#include "text/escaped_error.h"

namespace dz::cli {
namespace {

std::string VersionText() {
  return "dazozeda-cli " DZ_VERSION_TEXT "\n" + std::string(res::kCopyrightLine) + "\n" +
         std::string(res::kLicenseNotice);
}

using CommandFunction = int (*)(const CliContext&, const Words&);

struct Command {
  std::string_view name;
  CommandFunction run;
};

// Names are matched exactly, and the function receives only the words after its name, so each
// command has its own options apart from the global ones.
constexpr Command kCommands[] = {
    {"download", DownloadCommand},
    {"judge", JudgeSettingsCommand},
    {"set-clock", SetClockCommand},
    {"erase", EraseCommand},
    {"set-number", SetNumberCommand},
    {"live", LiveCommand},
    {"history", HistoryCommand},
    {"watch", WatchCommand},
};

// One frame per line, upper-case hexadecimal bytes separated by single spaces.
bool WriteFrameLog(const std::string& path, const VirtualTerminal* terminal) {
  // The file is opened and truncated before the terminal is looked at, so a null terminal or an
  // empty log leaves an empty file and still counts as success.
  std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (terminal) {
    for (const Bytes& frame : terminal->FrameLog()) {
      std::string line;
      for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i) line.push_back(' ');
        // High four bits first, then the low four: 0x3A is written as "3A".
        line.push_back(kHex[frame[i] >> 4]);
        line.push_back(kHex[frame[i] & 0x0F]);
      }
      line.push_back('\n');
      file << line;
    }
  }
  // Buffered bytes may fail only when they are pushed out, so the stream's state is tested after
  // the flush.
  file.flush();
  return static_cast<bool>(file);
}

int RunCliUnguarded(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                    const std::atomic<bool>& interrupted) {
  // --lang goes before the environment's language (main has set that one),
  // and before anything is said, even about the other words.
  const std::optional<std::string> languageWord = LanguageWordAsked(words);
  // An unknown language word is passed over here and leaves the current language as it is; the
  // check after parsing reports it.
  if (languageWord) {
    if (const auto language = LanguageFromWord(*languageWord)) SetCurrentLanguage(*language);
  }
  const ParseOutcome global = ParseArguments(words,
                                             {{"lang", ValueKind::Required},
                                              {"virtual-terminal", ValueKind::Optional},
                                              {"frame-log", ValueKind::Required},
                                              {"archive", ValueKind::Required},
                                              {"help", ValueKind::None},
                                              {"version", ValueKind::None}},
                                             /*stopAtFirstPositional=*/true);
  if (!global.arguments) {
    err << "dazozeda-cli: " << global.error << '\n' << UsageText();
    return kExitUsage;
  }
  const ParsedArguments& options = *global.arguments;
  if (const auto word = options.Value("lang"); word && !LanguageFromWord(*word)) {
    err << "dazozeda-cli: " << Tr("--lang には ja または en を指定してください") << '\n' << UsageText();
    return kExitUsage;
  }
  // Help and version need no command and come before the checks on the command, the archive and
  // the terminal. They must stand before the command's name: in "live --help" the option goes to
  // the live command.
  if (options.Has("help")) {
    out << HelpText();
    return kExitDone;
  }
  if (options.Has("version")) {
    out << VersionText();
    return kExitDone;
  }
  if (options.positional.empty()) {
    err << "dazozeda-cli: " << Tr("コマンドが指定されていません") << '\n' << UsageText();
    return kExitUsage;
  }
  const bool virtualTerminal = options.Has("virtual-terminal");
  if (options.Has("frame-log") && !virtualTerminal) {
    err << "dazozeda-cli: " << Tr("--frame-log には --virtual-terminal が必要です") << '\n';
    return kExitUsage;
  }
  const std::string& name = options.positional.front();
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == name) command = &c;
  }
  if (!command) {
    err << "dazozeda-cli: " << Filled(Tr("不明なコマンドです: %s"), {name}) << '\n' << UsageText();
    return kExitUsage;
  }

  ArchiveLocation archive = DefaultArchiveLocation();
  if (const auto text = options.Value("archive")) {
    const auto given = ParseArchiveLocation(*text);
    if (!given) {
      err << "dazozeda-cli: " << Tr("--archive にはファイル、postgresql:// の接続先または off を指定してください") << '\n';
      return kExitUsage;
    }
    archive = *given;
  }

  CliContext context;
  context.archive = archive;
  // Lets a command tell an archive named on the command line from the default, even when both are
  // the same place.
  context.archiveGiven = options.Value("archive").has_value();
  context.out = &out;
  context.err = &err;
  context.interrupted = &interrupted;
  // A missing option and one without "=" both pass "" here; the flag beside it tells them apart.
  // This local must stay alive until the command returns, because the context gets only a raw
  // pointer to its host.
  TerminalChoice terminal = ChooseTerminal(virtualTerminal, options.Value("virtual-terminal").value_or(""));
  if (!terminal.host) {
    err << terminal.error << '\n';
    return kExitUsage;
  }
  context.virtualTerminal = terminal.virtualTerminal;
  context.host = terminal.host.get();

  const Words rest(options.positional.begin() + 1, options.positional.end());
  int status = command->run(context, rest);

  // The log is written whatever status the command returned, so a failed run leaves its frames
  // too.
  if (const auto log = options.Value("frame-log")) {
    if (!WriteFrameLog(*log, context.virtualTerminal.get())) {
      err << "dazozeda-cli: " << Filled(Tr("%s に書き込めません"), {*log}) << '\n';
      // A failed log changes only a successful status; a command's own failure is the one
      // reported.
      if (status == kExitDone) status = kExitOutputFile;
    }
  }
  return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
           const std::atomic<bool>& interrupted) {
  try {
    return RunCliUnguarded(words, out, err, interrupted);
  } catch (...) {
    // A library below the core gave up (a stream, the file system, memory):
    // one line, and a status no script takes for success.
    const std::string what = DescribeEscapedException(std::current_exception());
    // The stream err may be the one that threw. Its exception mask is turned off and its error
    // state cleared, since a failed stream would drop the line. If reporting throws again, the
    // inner catch swallows it and the status is still returned.
    try {
      err.exceptions(std::ios::goodbit);
      err.clear();
      err << "dazozeda-cli: " << Filled(Tr("予期しないエラーが発生しました: %s"), {what}) << '\n';
    } catch (...) {
    }
    return kExitUnexpected;
  }
}

}  // namespace dz::cli
