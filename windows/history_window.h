// The history window: the archived records that match a search (dates,
// terminal number, SelNo., grade), their number, their CSV export, and
// where the archive is (a SQLite file, a PostgreSQL connection, or off).
//
// The list reads its rows from the archive a page at a time, so an
// archive of a million records shows its first rows at once. Opening the
// archive, a search and the reading of an export run on a short-lived
// thread while the window waits painted (ui::RunBusy). The location chosen
// here is remembered once the archive there could be opened.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "ui/dialog_builder.h"
#include "ui/window_context.h"
#include "windows/history_list_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace dz {

class HistoryWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit HistoryWindow(const ui::WindowContext& context, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  const ui::DialogForm& form() const { return form_; }
  HistoryListModel& listModel() { return listModel_; }
  QTableView* recordList() const { return recordList_; }
  // What the list shows, read whole (busy cursor); none, with a box, when
  // the archive could not be read.
  std::optional<std::vector<StoredRecord>> ReadShownRecords();
  // The archive is open and its first search has been shown.
  bool ready() const { return ready_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnInitDialog();
  void OnLocationKind();  // combo box 1000
  void OnBrowse();        // button 1002 "参照..."
  void OnConnect();       // button 1003 "接続"
  void OnSearch();        // button 1009 "検索"
  void OnCsvExport();     // button 1012 "CSV出力"
  void OnStatistics();    // button 1014 "統計"
  void OnReport();        // button 1015 "レポート"

  void ShowLocation(const ArchiveLocation& location);
  // The location the fields name; nothing (and a box shown) when refused.
  std::optional<ArchiveLocation> LocationFromFields();
  // Opens the archive there and searches; false (with a box) when it cannot be opened.
  bool Open(const ArchiveLocation& location);
  void Search(const RecordQuery& query);
  void ShowFound();

  ui::WindowContext context_;
  ui::DialogForm form_;
  QComboBox* locationKind_ = nullptr;
  QLineEdit* locationText_ = nullptr;
  QTableView* recordList_ = nullptr;
  QLabel* foundCount_ = nullptr;
  HistoryListModel listModel_;

  std::unique_ptr<Archive> archive_;  // outlives the pages the model holds
  QDateTime searchedAt_;              // when the list's search ran
  bool initialised_ = false;
  bool ready_ = false;

};

}  // namespace dz
