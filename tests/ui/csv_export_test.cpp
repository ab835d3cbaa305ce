// The CSV export's questions and messages, on real files, with the scripted
// prompts; and the main window's two commands that run it.
#include "ui/csv_export.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "live/live_rows.h"
#include "records/record_columns.h"
#include "res/dialog_102_main_window.h"
#include "res/menu_129_main_menu.h"
#include "sim/sim_usb_host.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"
#include "ui/text_table_model.h"
#include "windows/main_window.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using ui::PromptAnswer;

// Opened in binary so that the \r\n the tests look for arrives untranslated on every platform. A
// file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the caller goes on. An existing file is truncated.
void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets its own model, prompts and empty folder. The usual order is to add rows, queue
// the user's answers, run the export, and then check both what the prompts recorded and what lies
// in the folder.
class CsvExportTest : public ::testing::Test {
 protected:
  CsvExportTest() : model(LiveColumns) {
    // The process id keeps test programs running side by side apart. Tests within one process
    // reuse the same name, so the removal in the destructor is what makes the fs::is_empty checks
    // hold.
    folder = fs::temp_directory_path() / ("dz-csv-export-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  ~CsvExportTest() override { fs::remove_all(folder); }

  // Runs the export without a workbook offer, so the dialog has the CSV type alone. The row
  // adapter is made anew for each call, over the model as it stands then.
  void Export() {
    TextTableRows rows(model);
    ExportListToCsv(&owner, prompts, rows, LiveColumns);
  }

  std::vector<QString> Captions() const {
    std::vector<QString> captions;
    for (const auto& m : prompts.messages()) captions.push_back(m.caption);
    return captions;
  }

  fs::path folder;
  // Never shown; the tests only compare its address with the owner recorded for a message.
  QWidget owner;
  ui::TextTableModel model;
  // Plays the user: paths and answers are queued before the export, and the messages and save
  // dialogs it raised are read back afterwards. The record grows over several exports until Clear
  // is called.
  ui::ScriptedPrompts prompts;
};

// No path is queued here, because an empty table must end the export before a file name is asked
// for.
TEST_F(CsvExportTest, AnEmptyListIsToldAndNoDialogShows) {
  Export();
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("蓄積データがありません。"));
  EXPECT_EQ(prompts.messages()[0].caption, QString::fromUtf8("データ保存"));
  EXPECT_EQ(prompts.messages()[0].icon, MessageIcon::Information);
  EXPECT_EQ(prompts.messages()[0].owner, &owner);
  EXPECT_TRUE(prompts.saveDialogs().empty());
}

TEST_F(CsvExportTest, CancellingTheDialogWritesAndShowsNothing) {
  model.AppendRow({"1", "12.34", "56.78", "GOOD"});
  // An empty optional is the cancelled dialog, as opposed to a path the user chose.
  prompts.QueueSavePath(std::nullopt);
  Export();
  ASSERT_EQ(prompts.saveDialogs().size(), 1u);
  const auto& dialog = prompts.saveDialogs()[0];
  EXPECT_EQ(dialog.request.filter, QStringLiteral("CSV(*.csv)"));
  EXPECT_EQ(dialog.request.defaultExtension, QStringLiteral("csv"));
  EXPECT_EQ(dialog.request.initialName, QString()) << "the user types the name";
  // The save dialog is given no owner, unlike the empty-list message, which carries the owner
  // passed in.
  EXPECT_EQ(dialog.owner, nullptr);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CsvExportTest, OneRowGivesExactlyTwoLines) {
  model.AppendRow({"1", "12.34", "56.78", "GOOD"});
  const fs::path path = folder / "live.csv";
  prompts.QueueSavePath(QString::fromStdString(path.string()));
  Export();
  EXPECT_TRUE(prompts.messages().empty());
  // Every field is followed by a comma, the last one too, so a line of four columns ends in
  // ",\r\n". The header follows the same rule.
  EXPECT_EQ(ReadFile(path), "No.,Tension(N),Freq(Hz),Judge,\r\n1,12.34,56.78,GOOD,\r\n");
}

TEST_F(CsvExportTest, OverwriteQuestionNamesThePathAndNoLeavesTheFile) {
  model.AppendRow({"1", "2", "3", "LOW"});
  const fs::path path = folder / "old.csv";
  // The old text must be longer than the new: it has 62 bytes against 44 for the export, so a file
  // overwritten without being truncated would keep 18 old bytes at its end and fail the last
  // comparison.
  WriteFile(path, "old content that is longer than the new one, line after line\r\n");
  const QString shown = QString::fromStdString(path.string());

  prompts.QueueSavePath(shown);
  prompts.QueueAnswer(PromptAnswer::No);
  Export();
  ASSERT_EQ(prompts.messages().size(), 1u);
  const auto& question = prompts.messages()[0];
  EXPECT_EQ(question.text, shown + QString::fromUtf8("\nは既に存在します。\n上書きしますか?"));
  EXPECT_EQ(question.caption, QString::fromUtf8("データ保存"));
  EXPECT_EQ(question.icon, MessageIcon::Warning);
  EXPECT_EQ(question.buttons, ui::PromptButtons::YesNo);
  // Read back before the second round, since the Yes below replaces this content.
  EXPECT_EQ(ReadFile(path), "old content that is longer than the new one, line after line\r\n");

  prompts.QueueSavePath(shown);
  prompts.QueueAnswer(PromptAnswer::Yes);
  Export();
  EXPECT_EQ(ReadFile(path), "No.,Tension(N),Freq(Hz),Judge,\r\n1,2,3,LOW,\r\n") << "the whole old content goes";
  // The prompts are not cleared between the rounds, so the two messages are the two overwrite
  // questions, one for each export.
  EXPECT_EQ(prompts.messages().size(), 2u) << "no message after a successful export";
}

TEST_F(CsvExportTest, AFolderCannotBeCreatedAndIsTold) {
  model.AppendRow({"1", "2", "3", "LOW"});
  // A directory under the file's name passes the test for existence but cannot be opened for
  // writing, whatever rights the test runs with.
  fs::create_directories(folder / "a-folder.csv");
  prompts.QueueSavePath(QString::fromStdString((folder / "a-folder.csv").string()));
  prompts.QueueAnswer(PromptAnswer::Yes);  // it exists, so the question comes first
  Export();
  ASSERT_EQ(prompts.messages().size(), 2u);
  // Message 0 is the overwrite question, answered with Yes; the failure comes after it, as message
  // 1.
  const auto& failure = prompts.messages()[1];
  EXPECT_EQ(failure.text, QString::fromUtf8("csvファイルが作成できません"));
  EXPECT_EQ(failure.caption, QString()) << "the application's name is shown";
  EXPECT_EQ(failure.icon, MessageIcon::None);
  EXPECT_TRUE(fs::is_directory(folder / "a-folder.csv"));
}

TEST_F(CsvExportTest, ANamePatternIsNeverWritten) {
  model.AppendRow({"1", "2", "3", "LOW"});
  // Only a file name with a wildcard is refused here. Outside Windows these are legal file names
  // that the system would create, so the refusal has to come from the export itself.
  for (const char* name : {"*.csv", "a?.csv", "*"}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    prompts.QueueSavePath(QString::fromStdString((folder / name).string()));
    Export();
    // One message means that the refusal comes without an overwrite question; no answer is queued
    // for one.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("csvファイルが作成できません"));
    EXPECT_TRUE(fs::is_empty(folder));
  }
#ifndef _WIN32  // Windows allows no '?' in a folder's name
  // A wildcard in a folder's name is no pattern for the file.
  fs::create_directories(folder / "what?");
  // Drops the failure left by the loop's last round, so that the check for no messages covers this
  // export alone.
  prompts.Clear();
  prompts.QueueSavePath(QString::fromStdString((folder / "what?" / "x.csv").string()));
  Export();
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(ReadFile(folder / "what?" / "x.csv"), "No.,Tension(N),Freq(Hz),Judge,\r\n1,2,3,LOW,\r\n");
#endif
}

// The export does not make the missing folder. Nothing exists at the path, so no overwrite
// question comes first and the failure is the only message.
TEST_F(CsvExportTest, AMissingFolderCannotBeCreated) {
  model.AppendRow({"1", "2", "3", "LOW"});
  prompts.QueueSavePath(QString::fromStdString((folder / "no-such-folder" / "x.csv").string()));
  Export();
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("csvファイルが作成できません"));
}

// A comma, a quote or a line break puts the cell in quotes, and a quote inside is doubled: say
// "hi" becomes "say ""hi""". The row with one cell is filled up to the four columns, which gives 2
// followed by four commas.
TEST_F(CsvExportTest, CellsThatWouldShiftFieldsAreQuotedAndShortRowsLeaveEmptyFields) {
  model.AppendRow({"1", "12,5", "say \"hi\"", "two\r\nlines"});
  model.AppendRow({"2"});
  const fs::path path = folder / "quoted.csv";
  prompts.QueueSavePath(QString::fromStdString(path.string()));
  Export();
  EXPECT_EQ(ReadFile(path),
            "No.,Tension(N),Freq(Hz),Judge,\r\n"
            "1,\"12,5\",\"say \"\"hi\"\"\",\"two\r\nlines\",\r\n"
            "2,,,,\r\n");
}

TEST_F(CsvExportTest, AJapanesePathIsWritten) {
  model.AppendRow({"1", "2", "3", "LOW"});
  const QString path = QString::fromStdString(folder.string()) + QString::fromUtf8("/測定データ.csv");
  prompts.QueueSavePath(path);
  Export();
  EXPECT_TRUE(prompts.messages().empty());
  // The path goes back through UTF-16, so finding the file does not depend on the narrow encoding
  // of the machine.
  EXPECT_EQ(ReadFile(fs::path(path.toStdU16String())), "No.,Tension(N),Freq(Hz),Judge,\r\n1,2,3,LOW,\r\n");
}

// With a workbook offered, the dialog has two types, CSV first; a name in
// .xlsx is written as a workbook, any other as the CSV it always was.
TEST_F(CsvExportTest, TheDialogOffersAWorkbookBesideTheCsvAndANameInXlsxIsOne) {
  model.AppendRow({"1", "12.34", "56.78", "GOOD"});
  // Differs from Export() only in the WorkbookOffer, which adds the second file type.
  const auto exportWithWorkbook = [&] {
    TextTableRows rows(model);
    ExportListToCsv(&owner, prompts, rows, LiveColumns, WorkbookOffer{LiveColumns});
  };
  prompts.QueueSavePath(QString::fromStdString((folder / "live.csv").string()));
  exportWithWorkbook();
  ASSERT_EQ(prompts.saveDialogs().size(), 1u);
  const ui::SaveFileRequest& request = prompts.saveDialogs()[0].request;
  EXPECT_EQ(request.filter, QString::fromUtf8("CSV(*.csv);;Excelブック(*.xlsx)"));
  EXPECT_EQ(request.defaultExtension, QStringLiteral("csv")) << "the CSV is the type chosen at first";
  EXPECT_EQ(ReadFile(folder / "live.csv"), "No.,Tension(N),Freq(Hz),Judge,\r\n1,12.34,56.78,GOOD,\r\n");

  prompts.QueueSavePath(QString::fromStdString((folder / "live.xlsx").string()));
  exportWithWorkbook();
  EXPECT_TRUE(prompts.messages().empty());
  // Two bytes are enough to tell the formats apart, since the CSV of this table would begin with
  // "No".
  EXPECT_EQ(ReadFile(folder / "live.xlsx").substr(0, 2), "PK") << "a workbook is a zip";

  // The file rules and their own messages: a pattern, a missing folder.
  for (const fs::path& name : {folder / "*.xlsx", folder / "no-such-folder" / "a.xlsx"}) {
    prompts.Clear();
    prompts.QueueSavePath(QString::fromStdString(name.string()));
    exportWithWorkbook();
    // As with the CSV, neither case asks a question first; only the text differs, naming xlsx in
    // place of csv.
    ASSERT_EQ(prompts.messages().size(), 1u) << name;
    EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("xlsxファイルが作成できません"));
    EXPECT_EQ(prompts.messages()[0].caption, QString());
  }

  // Without a workbook offered, a name in .xlsx is a CSV like any other.
  prompts.Clear();
  prompts.QueueSavePath(QString::fromStdString((folder / "plain.xlsx").string()));
  // Export() makes no workbook offer, so the extension alone does not choose the format.
  Export();
  EXPECT_EQ(prompts.saveDialogs()[0].request.filter, QStringLiteral("CSV(*.csv)"));
  EXPECT_EQ(ReadFile(folder / "plain.xlsx"), "No.,Tension(N),Freq(Hz),Judge,\r\n1,12.34,56.78,GOOD,\r\n");
}

// The main window: button 1015 and menu 32771 do exactly the same.
TEST_F(CsvExportTest, TheMainWindowsButtonAndMenuExportTheRecordTable) {
  // The host is declared before the window that is given it, and so outlives it.
  SimUsbHost host;
  host.SetEventLogging(false);
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(test::DemoRecords(2));
  host.AddDevice(terminal);
  MainWindow window(ui::WindowContext{host, prompts});
  window.show();

  // An empty table first: both commands give the empty-list message.
  QTest::mouseClick(window.form().ControlAs<QPushButton>(res::main_window::kCsvExport), Qt::LeftButton);
  window.form().MenuCommand(res::main_menu::kSaveData)->trigger();
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[0].text, prompts.messages()[1].text);
  // The owner is now the main window, so the message belongs to the window whose command was used.
  EXPECT_EQ(prompts.messages()[1].owner, &window);

  QTest::mouseClick(window.form().ControlAs<QPushButton>(res::main_window::kDownload), Qt::LeftButton);
  // Checked straight after the click, without waiting, so the download must be complete when the
  // click returns. The two rows are the two records put in the terminal.
  ASSERT_EQ(window.recordTableModel().RowCount(), 2);
  const fs::path byButton = folder / "button.csv";
  const fs::path byMenu = folder / "menu.csv";
  // One path is queued just before each command. The two names differ, so no overwrite question
  // comes up and both files remain for the comparison.
  prompts.QueueSavePath(QString::fromStdString(byButton.string()));
  QTest::mouseClick(window.form().ControlAs<QPushButton>(res::main_window::kCsvExport), Qt::LeftButton);
  prompts.QueueSavePath(QString::fromStdString(byMenu.string()));
  window.form().MenuCommand(res::main_menu::kSaveData)->trigger();

  const std::string written = ReadFile(byButton);
  EXPECT_EQ(written, ReadFile(byMenu));
  // These are the record table's 13 titles, the number of columns the inner loop below runs
  // through.
  std::string expected = "RecNo.,UnitNo.,Mass,Width,Span,SelNo.,DateTime,Tension(N),Freq(Hz),Lower,Upper,JdgType,JdgRslt,\r\n";
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 13; ++column) {
      // The expected text comes from the model's own cells, so the demo values need not be
      // repeated here. This works only while no cell holds a comma, quote or line break, which the
      // export would put in quotes.
      expected += std::string(window.recordTableModel().Cell(row, column)) + ",";
    }
    expected += "\r\n";
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(prompts.saveDialogs().back().request.filter, QString::fromUtf8("CSV(*.csv);;Excelブック(*.xlsx)"));

  // The same command, a workbook named.
  prompts.QueueSavePath(QString::fromStdString((folder / "table.xlsx").string()));
  QTest::mouseClick(window.form().ControlAs<QPushButton>(res::main_window::kCsvExport), Qt::LeftButton);
  EXPECT_EQ(ReadFile(folder / "table.xlsx").substr(0, 2), "PK");
}

}  // namespace
}  // namespace dz
