/*
 * Lets the user choose an archive, search it and pass the found records on to a CSV export,
 * statistics or a report. Choosing a location leads through LocationFromFields to Open, which
 * replaces archive_ and runs a first search with the fields as they stand. Search hands its pages
 * to listModel_, and the exports later reread the archive with the query kept in those pages. The
 * pages refer to archive_, so the list is emptied before the archive is replaced or destroyed.
 * Slow archive calls go through ui::RunBusy, and their failures end in a message box.
 */
#include "windows/history_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "archive/download_archiving.h"
#include "archive/kept_records.h"
#include "archive/record_pages.h"
#include "records/record_columns.h"
#include "res/dialog_136_history_window.h"
#include "ui/busy_run.h"
#include "ui/csv_export.h"
#include "ui/record_report.h"
#include "ui/text_table_model.h"
#include "ui/window_memory.h"
#include "windows/record_statistics.h"

namespace dz {

namespace hw = res::history_window;

namespace {

// These are item positions in the location box, so they must follow the order of
// kHistoryLocationKinds, from which the constructor fills it.
enum LocationKindItem { kSqliteItem = 0, kPostgresItem = 1, kOffItem = 2 };

QString Trimmed(const QLineEdit* edit) { return edit->text().trimmed(); }
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

HistoryWindow::HistoryWindow(const ui::WindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context), form_(ui::BuildDialog(*this, res::kHistoryWindowTemplate)) {
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  locationKind_ = form_.ControlAs<QComboBox>(hw::kLocationKind);
  locationText_ = form_.ControlAs<QLineEdit>(hw::kLocationText);
  recordList_ = form_.ControlAs<QTableView>(hw::kRecordList);
  foundCount_ = form_.ControlAs<QLabel>(hw::kFoundCount);
  for (std::string_view item : res::kHistoryLocationKinds) locationKind_->addItem(ui::Tr(item));
  auto* grade = form_.ControlAs<QComboBox>(hw::kGrade);
  for (std::string_view item : res::kHistoryGrades) grade->addItem(ui::Tr(item));
  for (int id : {hw::kFrom, hw::kTo}) {
    form_.ControlAs<QLineEdit>(id)->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  }
  ui::SetUpListView(*recordList_, listModel_, HistoryColumns, /*gridLines=*/true);

  // activated fires only for a choice made by the user, not for setCurrentIndex. ShowLocation
  // therefore calls OnLocationKind itself.
  connect(locationKind_, &QComboBox::activated, this, &HistoryWindow::OnLocationKind);
  auto button = [this](int id) { return form_.ControlAs<QPushButton>(id); };
  connect(button(hw::kBrowse), &QPushButton::clicked, this, &HistoryWindow::OnBrowse);
  connect(button(hw::kConnect), &QPushButton::clicked, this, &HistoryWindow::OnConnect);
  connect(button(hw::kSearch), &QPushButton::clicked, this, &HistoryWindow::OnSearch);
  connect(button(hw::kCsvExport), &QPushButton::clicked, this, &HistoryWindow::OnCsvExport);
  connect(button(hw::kStatistics), &QPushButton::clicked, this, &HistoryWindow::OnStatistics);
  connect(button(hw::kReport), &QPushButton::clicked, this, &HistoryWindow::OnReport);
  connect(button(hw::kClose), &QPushButton::clicked, this, &QDialog::reject);

  // The list takes the window's extra room (its template's anchors).
  ui::RememberSizeAndPlace(context_.settings, *this);

  // Only fills the fields; the archive is opened after the window is shown. The location box must
  // already have its items here, or selecting one would have no effect. Without an archive setting
  // in the context the window starts as off.
  ShowLocation(context_.archive ? context_.archive->Load() : ArchiveLocation::Off());
  form_.FocusFirstTabStop();
}

// Members are destroyed in reverse order of declaration, so archive_ goes before listModel_. The
// list has to let go of its pages here, while the archive still exists.
HistoryWindow::~HistoryWindow() {
  listModel_.Show(std::nullopt);  // the pages point into the archive
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event comes again whenever the window is hidden and reshown; the flag keeps the saved
  // location from being opened a second time.
  if (initialised_) return;
  initialised_ = true;
  // Once the window is up: the archive may take a moment to answer.
  QTimer::singleShot(0, this, &HistoryWindow::OnInitDialog);
}

void HistoryWindow::OnInitDialog() {
  const ArchiveLocation location = context_.archive ? context_.archive->Load() : ArchiveLocation::Off();
  if (location.kind != ArchiveLocation::Kind::Off) Open(location);
  // Set on every path, also when the location is off or could not be opened, so it marks the end
  // of the first attempt.
  ready_ = true;
}

void HistoryWindow::ShowLocation(const ArchiveLocation& location) {
  switch (location.kind) {
    case ArchiveLocation::Kind::Sqlite:
      locationKind_->setCurrentIndex(kSqliteItem);
      break;
    case ArchiveLocation::Kind::Postgres:
      locationKind_->setCurrentIndex(kPostgresItem);
      break;
    case ArchiveLocation::Kind::Off:
      locationKind_->setCurrentIndex(kOffItem);
      break;
  }
  // The text goes in before OnLocationKind runs, because that call may change it: it clears the
  // text for off and puts the default file in place of an empty SQLite path.
  locationText_->setText(ui::FromUtf8(location.target));
  OnLocationKind();
}

void HistoryWindow::OnLocationKind() {
  const int kind = locationKind_->currentIndex();
  locationText_->setEnabled(kind != kOffItem);
  form_.ControlById(hw::kBrowse)->setEnabled(kind == kSqliteItem);
  locationText_->setPlaceholderText(kind == kPostgresItem ? QStringLiteral("postgresql://server/database")
                                                          : QString());
  // Going to off and back to SQLite therefore ends with the default path, not with the one typed
  // before.
  if (kind == kOffItem) locationText_->clear();
  if (kind == kSqliteItem && Trimmed(locationText_).isEmpty()) {
    locationText_->setText(ui::FromUtf8(DefaultArchiveLocation().target));
  }
}

void HistoryWindow::OnBrowse() {
  ui::SaveFileRequest request;
  request.filter = QStringLiteral("SQLite(*.sqlite)");
  request.defaultExtension = QStringLiteral("sqlite");
  request.initialName = Trimmed(locationText_);
  if (const std::optional<QString> chosen = context_.prompts.AskSaveFileName(this, request)) {
    locationText_->setText(*chosen);
  }
}

// Leaves the switch by break only for an empty SQLite or PostgreSQL text, which ends at the shared
// message below. Off needs no text and is not refused. Callers can return silently on an empty
// result, as the user has already seen a box.
std::optional<ArchiveLocation> HistoryWindow::LocationFromFields() {
  const std::string text = Utf8(Trimmed(locationText_));
  switch (locationKind_->currentIndex()) {
    case kSqliteItem:
      if (text.empty()) break;
      return ArchiveLocation::SqliteFile(text);
    case kPostgresItem:
      if (text.empty()) break;
      // Never stored, never sent: a password belongs in libpq's password file.
      if (ConnectionHasPassword(text)) {
        context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchivePassword));
        return std::nullopt;
      }
      return ArchiveLocation::Postgres(text);
    default:
      return ArchiveLocation::Off();
  }
  context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchiveCannotOpen));
  return std::nullopt;
}

void HistoryWindow::OnConnect() {
  const std::optional<ArchiveLocation> location = LocationFromFields();
  if (!location) return;
  // Off is a valid choice, not a failure: the list and the archive are closed, the count goes back
  // to 0, and the setting is saved without opening anything.
  if (location->kind == ArchiveLocation::Kind::Off) {
    listModel_.Show(std::nullopt);
    archive_.reset();
    ShowFound();
    if (context_.archive) context_.archive->Save(*location);
    return;
  }
  // A location that fails to open is not saved, so the next window still starts with the previous
  // one. In this window the previous archive is already closed by then.
  if (Open(*location) && context_.archive) context_.archive->Save(*location);
}

bool HistoryWindow::Open(const ArchiveLocation& location) {
  // The order matters: the pages must go before the archive they point into. ShowFound then shows
  // 0, which stays if the opening fails.
  listModel_.Show(std::nullopt);
  archive_.reset();
  ShowFound();
  // The optional gives the outcome a place outside the lambda, which fills it during RunBusy; it
  // is read only after RunBusy has returned.
  std::optional<ArchiveOutcome<std::unique_ptr<Archive>>> opened;
  ui::RunBusy(*this, [&] { opened.emplace(OpenArchive(location)); });
  if (!opened->ok()) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(ArchiveFailureMessage(opened->error().failure)));
    return false;
  }
  archive_ = std::move(opened->value());
  // The result does not depend on this search: if a field is refused or the read fails, a box is
  // shown, but Open still returns true and the location counts as usable.
  OnSearch();
  return true;
}

void HistoryWindow::OnSearch() {
  // The first grade item stands for no restriction, so index 0 passes an empty text instead of the
  // item's caption. The fields are checked before the archive, so a wrong date is reported even
  // when no archive is open.
  const SearchCheck check = CheckSearch({Utf8(Trimmed(form_.ControlAs<QLineEdit>(hw::kFrom))),
                                         Utf8(Trimmed(form_.ControlAs<QLineEdit>(hw::kTo))),
                                         Utf8(Trimmed(form_.ControlAs<QLineEdit>(hw::kUnit))),
                                         Utf8(Trimmed(form_.ControlAs<QLineEdit>(hw::kSelection))),
                                         form_.ControlAs<QComboBox>(hw::kGrade)->currentIndex() > 0
                                             ? Utf8(form_.ControlAs<QComboBox>(hw::kGrade)->currentText())
                                             : std::string()});
  if (check.error) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(*check.error));
    return;
  }
  if (!archive_) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchiveCannotOpen));
    return;
  }
  Search(check.query);
}

void HistoryWindow::Search(const RecordQuery& query) {
  // The old rows go first, so a failed search leaves an empty list and a count of 0, not results
  // that no longer match the fields.
  listModel_.Show(std::nullopt);
  std::optional<ArchiveOutcome<RecordPages>> found;
  ui::RunBusy(*this, [&] { found.emplace(RecordPages::Search(*archive_, query)); });
  if (!found->ok()) {
    ShowFound();
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchiveReadFailed));
    return;
  }
  listModel_.Show(std::move(found->value()));
  // Taken only after a successful search, together with the new rows, so the report's time belongs
  // to the records it prints.
  searchedAt_ = QDateTime::currentDateTime();
  ShowFound();
}

void HistoryWindow::ShowFound() {
  const RecordPages* pages = listModel_.pages();
  foundCount_->setText(ui::Tr("%1件").arg(pages ? pages->size() : 0));
}

std::optional<std::vector<StoredRecord>> HistoryWindow::ReadShownRecords() {
  RecordPages* pages = listModel_.pages();
  // An empty vector means that there is nothing to read, while nullopt means that the read failed
  // and a box was shown. Callers rely on the difference to avoid a second box.
  if (pages == nullptr || pages->size() == 0) return std::vector<StoredRecord>{};
  // Read whole before anything is shown or written, so that a failure
  // leaves every file as it was.
  std::optional<ArchiveOutcome<std::vector<StoredRecord>>> read;
  // Uses the query of the shown list, not the fields, so text edited since the last search does
  // not change which records are read.
  ui::RunBusy(*this, [&] { read.emplace(ReadAllRecords(*archive_, pages->query())); });
  if (!read->ok()) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchiveReadFailed));
    return std::nullopt;
  }
  return std::move(read->value());
}

void HistoryWindow::OnCsvExport() {
  RecordPages* pages = listModel_.pages();
  std::vector<KeptRecord> records;
  // With no rows the export still goes ahead with an empty set of records, unlike the statistics
  // and the report, which stop with a message.
  if (pages != nullptr && pages->size() > 0) {
    // Read whole before anything is shown or written, so that a failure
    // leaves every file as it was.
    std::optional<ArchiveOutcome<std::vector<KeptRecord>>> read;
    // As in ReadShownRecords, the shown list's own query is used. This read gives KeptRecord
    // items, which the workbook's extra column needs.
    ui::RunBusy(*this, [&] { read.emplace(ReadKeptRecords(*archive_, pages->query())); });
    if (!read->ok()) {
      context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kArchiveReadFailed));
      return;
    }
    records = std::move(read->value());
  }
  // The CSV keeps the record table's columns; the workbook adds 取得日時.
  ExportListToCsv(this, context_.prompts, KeptRecordRows(records), RecordColumns,
                  WorkbookOffer{HistoryColumns, /*statistics=*/true});
}

void HistoryWindow::OnStatistics() {
  // The same window as for the record table, over the records the search found.
  const std::optional<std::vector<StoredRecord>> records = ReadShownRecords();
  if (!records) return;
  if (records->empty()) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kNothingForStatistics));
    return;
  }
  RecordStatisticsWindow statistics(context_, StoredRecordRows(*records), this);
  // exec returns when the statistics window closes, so records outlives it.
  statistics.exec();
}

void HistoryWindow::OnReport() {
  const std::optional<std::vector<StoredRecord>> records = ReadShownRecords();
  if (!records) return;
  if (records->empty()) {
    context_.prompts.ShowMessage(this, ui::MessageBoxRequest::From(messages::kNothingToReport));
    return;
  }
  const StoredRecordRows rows(*records);
  // The report is labelled with the time of the search, not the time at which the button was
  // pressed.
  const ui::RecordReport report(rows, RecordColumns, ui::MakeReportSource(ui::Tr("検索日時"), searchedAt_));
  ui::ShowReportPreview(this, report);
}

}  // namespace dz
