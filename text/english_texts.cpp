// The windows' texts and the system's messages in Japanese and English:
// templates (captions, controls), menus, messages and captions, the texts
// the windows set themselves, the record report, the workbook. The
// command-line tool's own texts are in english_texts_cli.cpp.
//
// The English is short where a control is small (the template's width is
// the Japanese text's); a test measures every control's text in both
// languages.
#include <array>

#include "text/catalogue.h"

namespace dz {
namespace {

// Each pair gives the Japanese text first and its English second. Blanks belong to a text, so "～"
// and " ～ " are two entries with different English. One entry can serve several uses: the three
// messages that say "蓄積データがありません。" share theirs. The English is not unique, since "期間" and "測定期間"
// both become "Period", so it cannot lead back to the Japanese. Both sides of a pair keep the same
// placeholders in the same order: in the text with two %d, the terminal's count comes before the
// number taken. An & marks the access key, in brackets after the Japanese but inside the English
// word.
constexpr auto kTexts = std::to_array<TextPair>({
    // Captions and the version box.
    {"Nerio アプリケーション", "Nerio Application"},
    {"Nerioアプリケーション", "Nerio Application"},
    {"バージョン情報", "About"},
    {"バージョン情報 Dazozeda(&A)...", "&About Dazozeda..."},
    {"オプション", "Options"},
    {"履歴", "History"},
    {"統計", "Statistics"},
    {"グラフ", "Chart"},
    {"レポート", "Report"},

    // The main window and its menu.
    {"データ取得", "Download"},
    {"CSV出力", "Export CSV"},
    {"端末: 接続", "Terminal: connected"},
    {"端末: 未接続", "Terminal: not connected"},
    {"ファイル(&F)", "&File"},
    {"データ保存(&S)", "&Save Data"},
    {"終了(&X)", "E&xit"},
    {"ツール(&T)", "&Tools"},
    {"オプション(&O)", "&Options"},
    {"履歴(&R)", "&History"},
    {"統計(&S)", "&Statistics"},
    {"レポート(&P)", "&Report"},
    {"表示言語(&L)", "&Language"},
    {"ヘルプ(&H)", "&Help"},
    {"バージョン(&V)", "&Version"},
    // The language menu: each language is named in itself, in both.
    {"日本語", "日本語"},
    {"表示言語", "Language"},
    {"表示言語は次回の起動時に切り替わります。", "The language changes the next time Dazozeda starts."},

    // The progress window.
    {"データ取得中", "Downloading"},
    {"中止", "Cancel"},

    // The options window and its pages.
    {"閉じる", "Close"},
    {"判定設定", "Judgement"},
    {"時計関連", "Clock"},
    {"データ関連", "Data"},
    {"判定しない", "No judgement"},
    {"張力値で判定", "By tension"},
    {"周波数で判定", "By frequency"},
    {"判定データ配信", "Send limits"},
    {"上限値", "Upper"},
    {"下限値", "Lower"},
    {"時刻設定", "Set clock"},
    {"現在時刻", "Now"},
    {"端末の蓄積データを全て削除します。", "Erases all records in the terminal."},
    {"端末データクリア", "Erase records"},
    {"端末番号設定", "Set number"},

    // The live monitor and its chart.
    {"スタティック", "Static"},
    {"件数", "Count"},
    {"平均", "Mean"},
    {"標準偏差", "Std. dev."},
    {"最小", "Min"},
    {"最大", "Max"},
    {"保存", "Save"},
    {"PNG形式で保存...", "Save as PNG..."},
    {"PDF形式で保存...", "Save as PDF..."},

    // The history window.
    {"保存先", "Archive"},
    {"SQLiteファイル", "SQLite file"},
    {"使用しない", "Off"},
    {"参照...", "Browse..."},
    {"接続", "Connect"},
    {"期間", "Period"},
    {"～", "to"},
    {"端末番号", "Unit No."},
    {"判定", "Judge"},
    {"すべて", "All"},
    {"検索", "Search"},
    {"0件", "0 records"},
    {"%1件", "%1 records"},
    {"日付は YYYY-MM-DD または YYYY-MM-DDThh:mm[:ss]", "Dates: YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss]"},
    {"取得日時", "Downloaded"},

    // Saving.
    {"データ保存", "Save Data"},
    {"画像保存", "Save Image"},
    {"Excelブック(*.xlsx)", "Excel workbook (*.xlsx)"},

    // The record report.
    {"検査レポート", "Measurement Report"},
    {"測定期間", "Period"},
    {"記録数", "Records"},
    {"コンピューター", "Computer"},
    {"プログラム", "Program"},
    {"データ取得日時", "Downloaded at"},
    {"検索日時", "Searched at"},
    {"ヒストグラム ", "Histogram "},
    {"トレンド ", "Trend "},
    {"作成日時 ", "Made at "},
    {" ～ ", " - "},

    // The workbook's sheets.
    {"測定データ", "Measurements"},

    // Messages (text/messages.h) and their captions.
    {"USB通信", "USB Communication"},
    {"デバイスとの接続に失敗しました", "Could not connect to the device"},
    {"デバイスとの通信に失敗しました", "Communication with the device failed"},
    {"端末が外されました。再接続を待っています", "The terminal was unplugged. Waiting for it to come back"},
    {"端末が再接続されました。計測を再開します", "The terminal is back. Measuring goes on"},
    {"計測中は変更できません。STOP後の変更は次のSTARTから判定に使われます",
     "Cannot be changed during a run. A change made after STOP grades from the next START"},
    {"保存していない計測データがあります。\r\n閉じるとデータは失われます。よろしいですか?",
     "Some measurements have not been saved.\r\nThey are lost when the window closes. Do you want to close it?"},
    {"%d件取得しました。", "%d records downloaded."},
    {"端末の蓄積データは%d件です。\r\n先頭の%d件を取得しました。",
     "The terminal holds %d records.\r\nThe first %d were downloaded."},
    {"蓄積データがありません。", "There are no records."},
    {"%s\nは既に存在します。\n上書きしますか?", "%s\nalready exists.\nDo you want to replace it?"},
    {"csvファイルが作成できません", "Cannot create the CSV file"},
    {"csvファイルの書き込みに失敗しました", "Writing the CSV file failed"},
    {"xlsxファイルが作成できません", "Cannot create the xlsx file"},
    {"xlsxファイルの書き込みに失敗しました", "Writing the xlsx file failed"},
    {"画像ファイルが作成できません", "Cannot create the image file"},
    {"画像ファイルの書き込みに失敗しました", "Writing the image file failed"},
    {"入力した上限値に誤りがあります\r\n小数点を含め5文字以内で入力してください",
     "The upper limit entered is wrong\r\nEnter at most 5 characters, the decimal point included"},
    {"入力した下限値に誤りがあります\r\n小数点を含め5文字以内で入力してください",
     "The lower limit entered is wrong\r\nEnter at most 5 characters, the decimal point included"},
    {"入力した上限値に誤りがあります", "The upper limit entered is wrong"},
    {"入力した下限値に誤りがあります", "The lower limit entered is wrong"},
    {"入力した時刻に誤りがあります", "The time entered is wrong"},
    {"端末の蓄積データを全て削除します。\r\nよろしいですか?",
     "Every record the terminal holds will be erased.\r\nDo you want to go on?"},
    {"入力した端末番号に誤りがあります", "The terminal number entered is wrong"},
    {"予期しないエラーが発生しました", "An unexpected error occurred"},
    {"取得したデータを履歴に保存できませんでした", "The downloaded records could not be kept in the history"},
    {"履歴を開けませんでした", "The history could not be opened"},
    {"指定されたファイルは履歴ではありません", "The file given is not a history"},
    {"この履歴は新しいバージョンのDazozedaで作成されたため使用できません",
     "This history was made by a newer version of Dazozeda and cannot be used"},
    {"接続文字列にパスワードは指定できません\r\nパスワードはパスワードファイル(.pgpass)に記載してください",
     "A password cannot be given in the connection string\r\nPut the password in the password file (.pgpass)"},
    {"履歴の読み込みに失敗しました", "Reading the history failed"},
    {"このDazozedaでは、この種類の履歴は使用できません", "This Dazozeda cannot use this kind of history"},
    {"入力した日付に誤りがあります", "The date entered is wrong"},
    {"入力したSelNo.に誤りがあります", "The SelNo. entered is wrong"},
    {"入力した判定に誤りがあります", "The judgement entered is wrong"},

    // The desktop program's command line.
    {"dazozeda: 不明な引数を無視しました:", "dazozeda: ignored unknown arguments:"},
    {"使い方: dazozeda [--virtual-terminal[=SCENARIO]] [--lang ja|en]\n"
     "\n"
     "USB張力・周波数計測端末のデスクトップ用プログラムです。\n"
     "\n"
     "  --virtual-terminal  USBの端末の代わりに内蔵の仮想端末(デモデータ)と通信します。\n"
     "                      SCENARIOは仮想端末を記述したJSONファイルです(docs/cli.md参照)\n"
     "  --lang ja|en        表示言語を日本語(ja)または英語(en)にします\n"
     "  --help              この説明を表示して終了します\n"
     "  --version           バージョンを表示して終了します\n"
     "\n"
     "ツールキットのオプション(-platform, -style, -session など)はツールキットが\n"
     "読み取ります。それ以外の引数は無視します。\n",
     "Usage: dazozeda [--virtual-terminal[=SCENARIO]] [--lang ja|en]\n"
     "\n"
     "The desktop companion of the USB tension and frequency terminal.\n"
     "\n"
     "  --virtual-terminal  talk to the built-in virtual terminal (demo data)\n"
     "                      instead of the terminal on USB; SCENARIO is a JSON\n"
     "                      file describing it (see docs/cli.md)\n"
     "  --lang ja|en        show the windows in Japanese (ja) or English (en)\n"
     "  --help              show this text and exit\n"
     "  --version           show the program's version and exit\n"
     "\n"
     "The toolkit's own options (-platform, -style, -session ...) are taken as\n"
     "the toolkit reads them; any other word is ignored.\n"},
});

}  // namespace

// The span points at the table itself and copies nothing. The table has static storage, so the
// span stays valid for the whole run, and as a compile-time constant it is ready even for code
// that runs before main. The span takes its length from the array, whose size std::to_array
// counts, so a new pair needs no number changed here. CommandLineTexts hands out the other table
// in the same way; both arrays are called kTexts, and the unnamed namespaces keep them apart.
std::span<const TextPair> WindowTexts() { return kTexts; }

}  // namespace dz
