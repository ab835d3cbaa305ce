// The main window: the record table of the last download and the program's
// commands, and a line that says whether the terminal is plugged in. It
// ends the program when it closes. Made larger, the table
// takes the room; its size, place and column widths are kept between runs.
//
// The commands of later windows (CSV export, live monitor, options) each
// have one handler below; each is empty until its window is built.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <cstdint>
#include <memory>
#include <span>

#include "records/stored_record.h"
#include "text/language.h"
#include "ui/dialog_builder.h"
#include "ui/text_table_model.h"
#include "ui/window_context.h"

class QLabel;
class QTableView;

namespace dz {

class PlugWatch;
class WindowHandoff;

class MainWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit MainWindow(const ui::WindowContext& context, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Replaces every row of the record table with the texts of the records.
  // True if it stopped on a failure (a row that could not be added).
  bool FillRecordTable(std::span<const StoredRecord> records, std::uint16_t count);

  ui::TextTableModel& recordTableModel() { return recordModel_; }
  QTableView* recordTable() const { return recordTable_; }
  const ui::DialogForm& form() const { return form_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void OnInitDialog();
  void AddAboutToSystemMenu();
  // After a download's worker has ended: the records read go to the
  // archive; a box says so if they could not.
  void ArchiveRecordsRead(std::span<const StoredRecord> records);

  void OnDownload();   // button 1000 "データ取得"
  void OnCsvExport();  // button 1015 "CSV出力" and menu 32771 "データ保存(&S)"
  void OnKavo();       // button 1014 "KAVO"
  void OnOptions();    // menu 32773 "オプション(&O)"
  void OnHistory();    // menu 32775 "履歴(&R)"
  void OnStatistics(); // menu 32780 "統計(&S)"
  void OnReport();     // menu 32781 "レポート(&P)"
  void OnAbout();      // menu 32774 "バージョン(&V)" and the system menu's item
  void OnLanguage(Language chosen);  // menu 32782 "日本語", 32783 "English"
  // The terminal came or went (the plug watch, through the hand-off).
  void OnTerminalPresence(bool present);

  ui::WindowContext context_;
  ui::DialogForm form_;
  ui::TextTableModel recordModel_;
  QTableView* recordTable_ = nullptr;
  bool systemMenuDone_ = false;
  QDateTime downloadedAt_;  // when the rows shown were downloaded
  QLabel* terminalStatus_ = nullptr;
  // The terminal's arrivals and removals reach the window thread through
  // the hand-off; the watch sends the terminal nothing.
  std::shared_ptr<WindowHandoff> plugHandoff_;
  std::unique_ptr<PlugWatch> plugWatch_;
};

}  // namespace dz
