#include "ui/csv_export.h"

#include <QApplication>
#include <QString>

#include "table/csv_file.h"
#include "table/file_paths.h"
#include "text/messages.h"
#include "ui/text_table_model.h"
#include "workbook/workbook_file.h"

namespace dz {
namespace {

ui::MessageBoxRequest OverwriteQuestion(const QString& path) {
  QString text = ui::Tr(messages::kOverwriteFormat);
  text.replace(QStringLiteral("%s"), path);
  return {text, ui::Tr(messages::kOverwriteCaption), MessageIcon::Warning, ui::PromptButtons::YesNo};
}

}  // namespace

ui::SaveFileRequest CsvOrWorkbookRequest() {
  ui::SaveFileRequest request;
  request.filter = QStringLiteral("CSV(*.csv);;") + ui::Tr("Excelブック(*.xlsx)");
  return request;
}

std::size_t ExportListToCsv(QWidget* owner, ui::Prompts& prompts, const RowSource& rows, ColumnTable columns,
                     const std::optional<WorkbookOffer>& workbook) {
  if (rows.RowCount() == 0) {
    prompts.ShowMessage(owner, ui::MessageBoxRequest::From(messages::kNothingToSave));
    return 0;
  }
  // The dialog has no owner and asks nothing about overwriting: the question
  // below is the program's own.
  const std::optional<QString> chosen =
      prompts.AskSaveFileName(nullptr, workbook ? CsvOrWorkbookRequest() : ui::SaveFileRequest{});
  if (!chosen) return 0;

  const std::filesystem::path path = PathFromUtf8(chosen->toUtf8().toStdString());
  const bool asWorkbook = workbook && NamesWorkbook(path);
  if (NameHoldsWildcard(path)) {
    // A name pattern such as "*.csv" is no file name: nothing is written.
    prompts.ShowMessage(owner, ui::MessageBoxRequest::From(asWorkbook ? messages::kXlsxCannotCreate
                                                                      : messages::kCsvCannotCreate));
    return 0;
  }
  if (PathExists(path) && prompts.ShowMessage(owner, OverwriteQuestion(*chosen)) != ui::PromptAnswer::Yes) {
    return 0;
  }
  // Rows that arrived while the dialog or the question was up are written
  // too. The writing runs here, on the window thread, so the rows stay as
  // they are until it has ended.
  const Message* failure = nullptr;
  const std::size_t written = rows.RowCount();
  if (asWorkbook) {
    QApplication::setOverrideCursor(Qt::WaitCursor);  // a large workbook takes seconds
    failure = WorkbookWriteMessage(WriteWorkbookFile(path, {workbook->columns, &rows, workbook->statistics}));
    QApplication::restoreOverrideCursor();
  } else {
    failure = CsvWriteMessage(WriteCsvFile(path, columns, rows));
  }
  if (failure) {
    prompts.ShowMessage(owner, ui::MessageBoxRequest::From(*failure));
    return 0;
  }
  return written;
}

std::size_t TextTableRows::RowCount() const { return static_cast<std::size_t>(model_.RowCount()); }

std::string_view TextTableRows::Cell(std::size_t row, std::size_t column, std::string&) const {
  return model_.Cell(static_cast<int>(row), static_cast<int>(column));
}

}  // namespace dz
