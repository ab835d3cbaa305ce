// dazozeda-cli's own texts (its messages and its --help) in Japanese and
// English. The messages it shares with the windows are in english_texts.cpp.
// The option syntax ("--csv FILE", "YEAR MONTH DAY ...") is the same in both
// languages and is not in here; "%s" and "%d" stand for the values, in the
// same order in both forms.
#include <array>

#include "text/catalogue.h"

namespace dz {
namespace {

constexpr auto kTexts = std::to_array<TextPair>({
    // --help and the usage lines.
    {"使い方:", "usage:"},
    {"コマンド:", "commands:"},
    {"オプション:", "options:"},
    {"端末の蓄積データを取得し、履歴に追加してCSVで出力します", "download the records, archive them, write them as CSV"},
    {"判定設定を端末に送ります", "send the judgement settings to the terminal"},
    {"端末の時計を設定します", "set the terminal's clock"},
    {"端末の蓄積データを全て削除します", "erase every record on the terminal"},
    {"端末番号を設定します", "set the terminal number"},
    {"計測値を受信して判定し、CSVで出力します", "grade live measurements and write them as CSV"},
    {"履歴の蓄積データを検索し、CSVまたは統計で出力します", "search the archive; write the records or their statistics"},
    {"端末が接続されるたびにデータを取得し、保存します", "download and keep the records of each terminal plugged in"},
    {"表示言語 (指定がなければ LC_ALL, LC_MESSAGES, LANG の順に従います)",
     "the language (else LC_ALL, LC_MESSAGES, LANG, in that order)"},
    {"USBの端末の代わりに仮想端末を使います", "use a virtual terminal instead of a USB one"},
    {"仮想端末が受けたフレームをファイルに書き出します", "write the frames the virtual terminal received to FILE"},
    {"履歴の保存先 (既定: ユーザーのデータフォルダのファイル)",
     "where the archive is kept (default: a file in the user's data folder)"},

    // The command line's words.
    {"不明なオプションです: --%s", "unknown option --%s"},
    {"--%s には値を指定できません", "--%s takes no value"},
    {"--%s には値が必要です", "--%s needs a value"},
    {"--lang には ja または en を指定してください", "--lang takes ja or en"},
    {"コマンドが指定されていません", "no command given"},
    {"不明なコマンドです: %s", "unknown command %s"},
    {"--frame-log には --virtual-terminal が必要です", "--frame-log needs --virtual-terminal"},
    {"--archive にはファイル、postgresql:// の接続先または off を指定してください",
     "--archive needs a file, a postgresql:// connection or off"},
    {"%s には位置引数を指定できません", "%s takes no positional arguments"},
    {"%s には引数を指定できません", "%s takes no arguments"},
    {"--max には%dから%dまでの数を指定してください", "--max takes %d to %d"},
    {"--sel には%dから%dまでの数を指定してください", "--sel takes %d to %d"},
    {"--mode には none、tension または frequency を指定してください", "--mode must be none, tension or frequency"},
    {"--basis には tension または frequency を指定してください", "--basis must be tension or frequency"},
    {"%s には0以上の整数を指定してください", "%s takes a whole number"},
    {"%s には --now か YEAR MONTH DAY HOUR MINUTE SECOND を指定してください",
     "%s takes --now, or YEAR MONTH DAY HOUR MINUTE SECOND"},
    {"%s には%dから%dまでの数を1つ指定してください", "%s takes one number, %d to %d"},

    // Output files.
    {"%s: ファイルが既に存在します (置き換えるには --force を指定してください)",
     "%s: the file exists (give --force to replace it)"},
    {"--csv と --xlsx は同時に指定できません", "give --csv or --xlsx, not both"},
    {"%s に書き込めません", "cannot write %s"},
    {"--xlsx のブックには統計のシートがあります。--stats は --csv と共に指定してください",
     "the workbook of --xlsx holds the statistics on a sheet of its own; give --stats with --csv"},

    // The archive.
    {"--archive=off では履歴を保存しません", "--archive=off keeps no history"},
    {"既定の履歴がありません: このビルドにはSQLiteのエンジンがありません。--archive=postgresql://... を指定してください",
     "no default archive: this build has no SQLite engine; give --archive=postgresql://..."},
    {"既定の履歴がありません: ユーザーのデータフォルダが不明です。--archive を指定してください",
     "no default archive: the user's data folder is unknown; give --archive"},

    // watch.
    {"履歴が無効です: データは保存されません", "the archive is off: the records are not kept"},
    {"履歴を読み返せません: %s", "the archive cannot be read back: %s"},
    {"履歴にあるのは%d件です (取得したデータは%d件)", "the archive holds %d of the %d records read"},
    {"%s: %s の空いているファイル名がありません", "%s: no free file name for %s"},
    {"%s は書き込まれませんでした", "%s was not written"},
    {"取得中に中断されました: 何も保存も削除もしていません", "interrupted during a pull: nothing was kept or erased"},
    {"削除しませんでした: 端末の蓄積データは%d件で、取得したのは%d件です",
     "not erased: the terminal reported %d records and %d were read"},
    {"削除しませんでした: 全てのデータを保存できていません", "not erased: the records are not all kept"},
    {"削除に失敗しました", "the erase failed"},
    {"削除後の件数を読み取れませんでした", "the count after the erase could not be read"},
    {"削除後も端末の蓄積データが%d件あります", "the terminal still reports %d records after the erase"},

    // Anything else.
    {"予期しないエラーが発生しました: %s", "unexpected error: %s"},
});

}  // namespace

std::span<const TextPair> CommandLineTexts() { return kTexts; }

}  // namespace dz
