// The system's own message texts, captions and icons, shared by the windows
// and the command-line tool. UTF-8 here; the windows show them as they are.
#pragma once

#include <string_view>

namespace dz {

enum class MessageIcon { None, Information, Warning, Error };

struct Message {
  std::string_view text;
  std::string_view caption;  // empty: the application's name
  MessageIcon icon;
};

namespace messages {

inline constexpr std::string_view kApplicationName = "Dazozeda";

// The link.
inline constexpr Message kConnectFailed{"デバイスとの接続に失敗しました", "USB通信", MessageIcon::Error};   // C1
inline constexpr Message kCommandFailed{"デバイスとの通信に失敗しました", "USB通信", MessageIcon::Error};   // C2

// Whether the terminal is plugged in: the main window's status line.
inline constexpr std::string_view kTerminalPresent = "端末: 接続";
inline constexpr std::string_view kTerminalAbsent = "端末: 未接続";
// The live monitor, when the terminal goes during a run and when it comes
// back; the run goes on by itself.
inline constexpr std::string_view kLiveTerminalLost = "端末が外されました。再接続を待っています";
inline constexpr std::string_view kLiveTerminalBack = "端末が再接続されました。計測を再開します";
// The live monitor's limit fields during a run, which grades with the
// limits read at START.
inline constexpr std::string_view kLiveLimitsLocked = "計測中は変更できません。STOP後の変更は次のSTARTから判定に使われます";
// The live monitor asks before closing throws away rows that no file
// holds: Yes and No, No the default.
inline constexpr Message kLiveUnsavedQuestion{"保存していない計測データがあります。\r\n閉じるとデータは失われます。よろしいですか?",
                                              "KAVO", MessageIcon::Warning};

// The download: "%d件取得しました。" with the number read, no icon.
inline constexpr std::string_view kDownloadedFormat = "%d件取得しました。";
inline constexpr std::string_view kDownloadedCaption = "USB通信";
inline constexpr std::string_view kDownloadingStatus = "データ取得中";
// After the count message, when the terminal holds more records than were
// taken: the terminal's count, then the number taken. Information icon.
inline constexpr std::string_view kMoreThanTakenFormat = "端末の蓄積データは%d件です。\r\n先頭の%d件を取得しました。";
inline constexpr std::string_view kMoreThanTakenCaption = "USB通信";

// The CSV export.
inline constexpr Message kNothingToSave{"蓄積データがありません。", "データ保存", MessageIcon::Information};
// A record report asked for with no records.
inline constexpr Message kNothingToReport{"蓄積データがありません。", "レポート", MessageIcon::Information};
// The record statistics of an empty table or an empty search: said instead
// of a window of empty charts.
inline constexpr Message kNothingForStatistics{"蓄積データがありません。", "統計", MessageIcon::Information};
// "%s\nは既に存在します。\n上書きしますか?" with the path; Yes and No.
inline constexpr std::string_view kOverwriteFormat = "%s\nは既に存在します。\n上書きしますか?";
inline constexpr std::string_view kOverwriteCaption = "データ保存";
inline constexpr Message kCsvCannotCreate{"csvファイルが作成できません", "", MessageIcon::None};
// A write or close that failed is reported, never passed over as success.
inline constexpr Message kCsvWriteFailed{"csvファイルの書き込みに失敗しました", "", MessageIcon::None};
// The same two for an Excel workbook chosen in the same dialog.
inline constexpr Message kXlsxCannotCreate{"xlsxファイルが作成できません", "", MessageIcon::None};
inline constexpr Message kXlsxWriteFailed{"xlsxファイルの書き込みに失敗しました", "", MessageIcon::None};

// Saving a chart as a picture (PNG or PDF): the same question before an
// existing file is replaced, and the same two failures as the CSV export.
inline constexpr std::string_view kImageSaveCaption = "画像保存";
inline constexpr Message kImageCannotCreate{"画像ファイルが作成できません", "画像保存", MessageIcon::None};
inline constexpr Message kImageWriteFailed{"画像ファイルの書き込みに失敗しました", "画像保存", MessageIcon::None};
// The judgement page and the live monitor's limits.
inline constexpr Message kUpperLength{
    "入力した上限値に誤りがあります\r\n小数点を含め5文字以内で入力してください", "判定設定",
    MessageIcon::Information};  // U1
inline constexpr Message kLowerLength{
    "入力した下限値に誤りがあります\r\n小数点を含め5文字以内で入力してください", "判定設定",
    MessageIcon::Information};  // L1
inline constexpr Message kUpperValue{"入力した上限値に誤りがあります", "判定設定", MessageIcon::Information};  // U2
inline constexpr Message kLowerValue{"入力した下限値に誤りがあります", "判定設定", MessageIcon::Information};  // L2

// The clock page.
inline constexpr Message kTimeInvalid{"入力した時刻に誤りがあります", "時刻設定", MessageIcon::Information};  // T1

// The data page asks before "端末データクリア" erases every record: Yes and
// No, No the default.
inline constexpr Message kEraseQuestion{"端末の蓄積データを全て削除します。\r\nよろしいですか?", "端末データクリア",
                                        MessageIcon::Warning};

// The data page: a typed terminal number that is not one of the box's
// items is refused, so that no typing can send 255 by accident.
inline constexpr Message kTerminalNumberInvalid{"入力した端末番号に誤りがあります", "端末番号設定",
                                                MessageIcon::Information};

// A window action that failed in a way nothing else reported (a library
// gave up, memory ran out): the action ends, the program goes on.
inline constexpr Message kUnexpectedError{"予期しないエラーが発生しました", "", MessageIcon::Error};

// The main window's "表示言語": the windows are built in one language, so
// the choice takes effect at the next start. Shown in the language chosen.
inline constexpr Message kLanguageOnNextStart{"表示言語は次回の起動時に切り替わります。", "表示言語",
                                              MessageIcon::Information};

// The record archive (no codes of their own).
// After a download whose records could not be kept; the download stands.
inline constexpr Message kNotArchived{"取得したデータを履歴に保存できませんでした", "履歴", MessageIcon::Warning};
// The history window and dazozeda-cli history: the archive cannot be used.
inline constexpr Message kArchiveCannotOpen{"履歴を開けませんでした", "履歴", MessageIcon::Error};
inline constexpr Message kArchiveNotAnArchive{"指定されたファイルは履歴ではありません", "履歴", MessageIcon::Error};
inline constexpr Message kArchiveNewerSchema{"この履歴は新しいバージョンのDazozedaで作成されたため使用できません",
                                             "履歴", MessageIcon::Error};
inline constexpr Message kArchivePassword{
    "接続文字列にパスワードは指定できません\r\nパスワードはパスワードファイル(.pgpass)に記載してください", "履歴",
    MessageIcon::Information};
inline constexpr Message kArchiveReadFailed{"履歴の読み込みに失敗しました", "履歴", MessageIcon::Error};
// A location of a kind (a SQLite file, a PostgreSQL database) whose engine
// this build of the program was made without.
inline constexpr Message kArchiveEngineMissing{"このDazozedaでは、この種類の履歴は使用できません", "履歴",
                                               MessageIcon::Error};
// The history window's search fields.
inline constexpr Message kHistoryDateInvalid{"入力した日付に誤りがあります", "履歴", MessageIcon::Information};
inline constexpr Message kHistoryUnitInvalid{"入力した端末番号に誤りがあります", "履歴", MessageIcon::Information};
inline constexpr Message kHistorySelInvalid{"入力したSelNo.に誤りがあります", "履歴", MessageIcon::Information};
inline constexpr Message kHistoryGradeInvalid{"入力した判定に誤りがあります", "履歴", MessageIcon::Information};

}  // namespace messages
}  // namespace dz
