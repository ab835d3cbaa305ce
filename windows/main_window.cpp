/*
 * Runs the program's main window: a table of the records last downloaded, with the buttons and
 * menu commands that act on it. OnDownload fills the table through a modal progress window, and
 * the export, statistics and report commands then read the rows back from recordModel_, not from
 * the terminal. Separately, a plug watch reports the terminal's coming and going through a
 * hand-off, which brings each change to the window as OnTerminalPresence. The other windows are
 * modal locals of their handlers, so each is gone when its handler returns.
 */
#include "windows/main_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <vector>

#include "archive/download_archiving.h"
#include "link/plug_watch.h"
#include "records/download.h"
#include "records/record_columns.h"
#include "res/dialog_102_main_window.h"
#include "res/menu_129_main_menu.h"
#include "res/string_101.h"
#include "text/catalogue.h"
#include "ui/busy_run.h"
#include "ui/csv_export.h"
#include "ui/dialog_key_filter.h"
#include "ui/record_report.h"
#include "ui/program_icon.h"
#include "ui/system_menu.h"
#include "ui/window_handoff_pump.h"
#include "ui/window_language.h"
#include "ui/window_memory.h"
#include "windows/version_box.h"
#include "windows/progress_window.h"
#include "windows/history_window.h"
#include "windows/live_monitor.h"
#include "windows/options_window.h"
#include "windows/record_statistics.h"

namespace dz {

namespace mw = res::main_window;
namespace mm = res::main_menu;

// "JdgRslt", whose grades are drawn in their colours.
constexpr int kGradeColumn = 12;
// Ties the index to the column it is meant for: reordering RecordColumns stops the build here
// instead of colouring another column.
static_assert(RecordColumns[kGradeColumn].title == "JdgRslt");

MainWindow::MainWindow(const ui::WindowContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      form_(ui::BuildDialog(*this, res::kMainWindowTemplate, &res::kMainMenu)),
      recordModel_(RecordColumns) {
  recordTable_ = form_.ControlAs<QTableView>(mw::kRecordTable);

  auto button = [this](int id) { return form_.ControlAs<QPushButton>(id); };
  auto command = [this](int id) { return form_.MenuCommand(id); };
  connect(button(mw::kDownload), &QPushButton::clicked, this, &MainWindow::OnDownload);
  connect(button(mw::kCsvExport), &QPushButton::clicked, this, &MainWindow::OnCsvExport);
  connect(command(mm::kSaveData), &QAction::triggered, this, &MainWindow::OnCsvExport);
  connect(button(mw::kKavo), &QPushButton::clicked, this, &MainWindow::OnKavo);
  connect(command(mm::kOptions), &QAction::triggered, this, &MainWindow::OnOptions);
  connect(command(mm::kHistory), &QAction::triggered, this, &MainWindow::OnHistory);
  connect(command(mm::kStatistics), &QAction::triggered, this, &MainWindow::OnStatistics);
  connect(command(mm::kReport), &QAction::triggered, this, &MainWindow::OnReport);
  connect(command(mm::kVersion), &QAction::triggered, this, &MainWindow::OnAbout);
  connect(command(mm::kJapanese), &QAction::triggered, this, [this] { OnLanguage(Language::Japanese); });
  connect(command(mm::kEnglish), &QAction::triggered, this, [this] { OnLanguage(Language::English); });
  // The mark starts on the language the program is running in, which can differ from one chosen
  // for the next start.
  command(CurrentLanguage() == Language::Japanese ? mm::kJapanese : mm::kEnglish)->setChecked(true);
  // "終了(&X)" is the dialog's OK; the close box is its cancel. Either ends
  // the modal run, and with it the program.
  connect(command(mm::kExit), &QAction::triggered, this, &QDialog::accept);

  ui::DialogKeyFilter::Install(*this);
  OnInitDialog();
  // The size, place and column widths the person left last time.
  ui::RememberSizeAndPlace(context_.settings, *this);
  // Has to follow OnInitDialog, which attaches the model: before that the table has no columns
  // whose widths could be restored.
  ui::RememberColumnWidths(context_.settings, *recordTable_);

  // Looks only at the devices present: no command goes to the terminal.
  terminalStatus_ = form_.ControlAs<QLabel>(mw::kTerminalStatus);
  plugHandoff_ = ui::MakeWindowHandoff();
  // The status label is looked up before the watch exists, because a report ends in
  // OnTerminalPresence, which writes to it. The callback holds its own copy of the hand-off and
  // does not touch the window's widgets itself; it only sends the change on.
  plugWatch_ = std::make_unique<PlugWatch>(
      context_.usbHost, kTerminalInterfaceClass, [this, handoff = plugHandoff_](bool present) {
        handoff->Send([this, present] { OnTerminalPresence(present); });
      });
}

MainWindow::~MainWindow() {
  // A change still queued is dropped and a watch waiting in Send released,
  // so the watch never reaches the window again; then it ends.
  plugHandoff_->Close();
  // Ending the watch before closing the hand-off could leave two sides waiting for each other: the
  // watch in Send for the window, and the window for the watch.
  plugWatch_.reset();
}

void MainWindow::OnTerminalPresence(bool present) {
  terminalStatus_->setText(ui::Tr(present ? messages::kTerminalPresent : messages::kTerminalAbsent));
}

void MainWindow::OnInitDialog() {
  setWindowIcon(ui::ProgramIcon());
  // Grid lines and full-row selection, and the thirteen columns in order.
  ui::SetUpListView(*recordTable_, recordModel_, /*gridLines=*/true);
  recordModel_.SetGradeColumn(kGradeColumn);
  form_.FocusFirstTabStop();
}

void MainWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown many times, for instance after being hidden, but the entry must be added
  // once.
  if (!systemMenuDone_) AddAboutToSystemMenu();
}

void MainWindow::AddAboutToSystemMenu() {
  systemMenuDone_ = true;
  // Only where the platform gives the window a system menu (Windows).
  ui::AppendSystemMenuItem(*this, res::kAboutSystemCommand, ui::Tr(res::kAboutMenuString));
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // The entry added to the system menu comes back as a native message rather than a QAction
  // signal. Returning true with a zero result marks it as handled; every other message goes on to
  // QDialog.
  if (ui::IsSystemCommand(eventType, message, res::kAboutSystemCommand)) {
    OnAbout();
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(eventType, message, result);
}

bool MainWindow::FillRecordTable(std::span<const StoredRecord> records, std::uint16_t count) {
  std::vector<ui::TextTableModel::Row> rows;
  rows.reserve(count);
  // Both bounds apply, so a count larger than the span cannot read past its end: a count of 5 with
  // 3 records gives 3 rows.
  for (std::size_t i = 0; i < count && i < records.size(); ++i) {
    const RecordRow texts = FormatRecordRow(records[i]);
    rows.emplace_back(texts.begin(), texts.end());
  }
  // The rows are built completely first and handed over in one step, replacing the former contents
  // instead of adding to them.
  recordModel_.ReplaceRows(std::move(rows));
  return false;
}

// Archiving comes before the messages, so it does not wait for anyone to dismiss them, and records
// read before a failure are archived too. The table is replaced last. A failure with 0 records
// keeps the old rows, a failure after 40 shows those 40, and a download that succeeds with 0
// empties the table. The outcome is a reference into the progress window, which therefore has to
// live until the end of this function.
void MainWindow::OnDownload() {
  ProgressWindow progress(context_, this);
  progress.exec();
  const DownloadOutcome& outcome = progress.outcome();
  ArchiveRecordsRead(progress.records());
  context_.prompts.ShowMessage(
      this, {ui::FromUtf8(DownloadedMessage(progress.recordCount())),
             ui::Tr(messages::kDownloadedCaption), MessageIcon::None, ui::PromptButtons::Ok});
  if (outcome.moreThanTaken) {
    context_.prompts.ShowMessage(
        this, {ui::FromUtf8(MoreThanTakenMessage(outcome.reportedCount, progress.recordCount())),
               ui::Tr(messages::kMoreThanTakenCaption), MessageIcon::Information, ui::PromptButtons::Ok});
  }
  // A download that failed before it read anything leaves the rows of the
  // last one: they are still the terminal's records as far as anyone knows.
  if (outcome.failure != nullptr && progress.recordCount() == 0) return;
  // Only now, after the count has been seen.
  FillRecordTable(progress.records(), progress.recordCount());
  // Set only when the table has been replaced, so the time printed on a report belongs to the rows
  // it lists. A failed download that kept the old rows keeps their time as well.
  downloadedAt_ = QDateTime::currentDateTime();
}

void MainWindow::ArchiveRecordsRead(std::span<const StoredRecord> records) {
  // Having no archive configured in the context, or nothing read, is not an error and passes
  // without a message.
  if (context_.archive == nullptr || records.empty()) return;
  // The location is loaded anew for each download instead of being kept in the window.
  const ArchiveLocation location = context_.archive->Load();
  DownloadArchiving archiving;
  ui::RunBusy(*this, [&] { archiving = ArchiveDownload(location, records); });
  // The download stands as it is; only the archive missed it.
  if (archiving.failed()) context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kNotArchived));
}

void MainWindow::OnCsvExport() {
  ExportListToCsv(this, context_.prompts, TextTableRows(recordModel_), RecordColumns,
                  WorkbookOffer{RecordColumns, /*statistics=*/true});
}

// Leaving this function destroys the monitor, and that is what ends a run still going when its
// window was closed.
void MainWindow::OnKavo() {
  LiveMonitor kavo(context_, this);
  kavo.exec();
}

void MainWindow::OnOptions() {
  OptionsWindow options(context_, this);
  options.exec();
}

void MainWindow::OnHistory() {
  HistoryWindow history(context_, this);
  history.exec();
}

void MainWindow::OnStatistics() {
  // Tested before the window is made, so an empty table gives a message instead of a statistics
  // window without data.
  if (recordModel_.RowCount() == 0) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kNothingForStatistics));
    return;
  }
  RecordStatisticsWindow statistics(context_, TextTableRows(recordModel_), this);
  statistics.exec();
}

void MainWindow::OnReport() {
  const TextTableRows rows(recordModel_);
  if (rows.RowCount() == 0) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kNothingToReport));
    return;
  }
  // Takes the rows from the table as it stands, together with the time of the download that filled
  // it.
  const ui::RecordReport report(rows, RecordColumns,
                                    ui::MakeReportSource(ui::Tr("データ取得日時"), downloadedAt_));
  ui::ShowReportPreview(this, report);
}

void MainWindow::OnAbout() {
  VersionBox about(this);
  about.exec();
}

// Stores the choice for the next start; the running window keeps its texts. Both marks are set
// from the choice, so exactly one is checked whatever the click itself did to them.
void MainWindow::OnLanguage(Language chosen) {
  form_.MenuCommand(mm::kJapanese)->setChecked(chosen == Language::Japanese);
  form_.MenuCommand(mm::kEnglish)->setChecked(chosen == Language::English);
  // Has to be read before RememberLanguage overwrites it. The comparison is with the stored
  // choice, or the running language if none is stored. Running in Japanese with nothing stored,
  // choosing English shows the notice, choosing English again does not, and going back to Japanese
  // shows it once more.
  const bool changed = ui::RememberedLanguage(context_.settings).value_or(CurrentLanguage()) != chosen;
  ui::RememberLanguage(context_.settings, chosen);
  if (!changed) return;
  const Message& notice = messages::kLanguageOnNextStart;
  // The notice is translated into the language just chosen, not the one the window is showing.
  context_.prompts.ShowMessage(this, {ui::FromUtf8(Translated(notice.text, chosen)),
                                      ui::FromUtf8(Translated(notice.caption, chosen)), notice.icon,
                                      ui::PromptButtons::Ok});
}

}  // namespace dz
