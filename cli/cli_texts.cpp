/*
 * Finds the language word among the leading options and builds the usage and help texts. Headings
 * and descriptions are stored in Japanese and pass through `Tr` only while a text is being built,
 * so the language must be set before `UsageText` or `HelpText` is called. `HelpText` starts from
 * `UsageText` and appends both tables through one shared helper.
 */
#include "cli/cli_texts.h"

namespace dz::cli {
namespace {

// The columns a text takes on a terminal: a character outside ASCII (the
// Japanese here) takes two.
std::size_t Columns(std::string_view text) {
  // For "使い方: dazozeda-cli " this gives 3 * 2 + 1 + 14 = 21 columns, while size() would count 24
  // bytes.
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if (byte >= 0xC0) {
      columns += 2;  // a lead byte; the continuation bytes add nothing
    }
  }
  return columns;
}

// The commands' syntax, the same in both languages.
constexpr std::string_view kCommandSyntax =
    "  download [--csv FILE | --xlsx FILE] [--force] [--max N]\n"
    "  judge --mode none|tension|frequency [--upper TEXT] [--lower TEXT] [--sel N]\n"
    "  set-clock --now\n"
    "  set-clock YEAR MONTH DAY HOUR MINUTE SECOND\n"
    "  erase\n"
    "  set-number N\n"
    "  live [--basis tension|frequency] [--upper TEXT] [--lower TEXT] [--count N] [--seconds S]\n"
    "       [--csv FILE | --xlsx FILE] [--force]\n"
    "  history [--from DATE] [--to DATE] [--unit N] [--sel N] [--grade GOOD|HIGH|LOW]\n"
    "          [--stats] [--csv FILE | --xlsx FILE] [--force]\n"
    "  watch [--csv-dir DIR] [--xlsx-dir DIR] [--erase-after] [--once]\n"
    "  --help | --version\n";

struct Described {
  std::string_view name;
  std::string_view japanese;  // the description, translated when shown
};

constexpr Described kCommands[] = {
    {"download", "端末の蓄積データを取得し、履歴に追加してCSVで出力します"},
    {"judge", "判定設定を端末に送ります"},
    {"set-clock", "端末の時計を設定します"},
    {"erase", "端末の蓄積データを全て削除します"},
    {"set-number", "端末番号を設定します"},
    {"live", "計測値を受信して判定し、CSVで出力します"},
    {"history", "履歴の蓄積データを検索し、CSVまたは統計で出力します"},
    {"watch", "端末が接続されるたびにデータを取得し、保存します"},
};

constexpr Described kGlobalOptions[] = {
    {"--lang ja|en", "表示言語 (指定がなければ LC_ALL, LC_MESSAGES, LANG の順に従います)"},
    {"--virtual-terminal", "USBの端末の代わりに仮想端末を使います"},
    {"--frame-log FILE", "仮想端末が受けたフレームをファイルに書き出します"},
    {"--archive", "履歴の保存先 (既定: ユーザーのデータフォルダのファイル)"},
};

void AppendDescribed(std::string& text, std::string_view heading, const auto& items) {
  text += Tr(heading);
  text += '\n';
  for (const Described& item : items) {
    text += "  ";
    text += item.name;
    // Descriptions start 20 columns after the indent: "--lang ja|en" has 12 characters and gets 8
    // blanks. The size test keeps the unsigned subtraction from wrapping; a longer name gets one
    // blank. Names must stay ASCII, since bytes are counted as columns.
    text.append(item.name.size() < 20 ? 20 - item.name.size() : 1, ' ');
    text += Tr(item.japanese);
    text += '\n';
  }
}

}  // namespace

std::optional<std::string> LanguageWordAsked(const std::vector<std::string>& words) {
  // A later --lang replaces an earlier one; a last word "--lang" without a value changes nothing.
  std::optional<std::string> asked;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word.size() < 2 || word.substr(0, 2) != "--" || word == "--") break;  // the command's name, or "--"
    if (word == "--lang") {
      if (i + 1 < words.size()) asked = words[++i];
    } else if (word.substr(0, 7) == "--lang=") {
      // "--lang=" yields an empty string, which differs from not being given.
      asked = std::string(word.substr(7));
    } else if (word == "--frame-log" || word == "--archive") {
      // Without this skip, a file name would end the search as if it were the command. The
      // "--archive=FILE" form carries its own value and skips nothing.
      ++i;  // their value is the next word
    }
  }
  return asked;
}

std::string UsageText() {
  const std::string first = std::string(Tr("使い方:")) + " dazozeda-cli ";
  std::string text = first + "[--lang ja|en] [--virtual-terminal[=SCENARIO]] [--frame-log FILE]\n";
  // Puts the second line's options under the first line's, whichever language the heading is in.
  text.append(Columns(first), ' ');
  text += "[--archive=FILE|postgresql://...|off] COMMAND [ARGS]\n";
  text += kCommandSyntax;
  return text;
}

std::string HelpText() {
  std::string text = UsageText();
  text += '\n';
  AppendDescribed(text, "コマンド:", kCommands);
  text += '\n';
  AppendDescribed(text, "オプション:", kGlobalOptions);
  return text;
}

}  // namespace dz::cli
