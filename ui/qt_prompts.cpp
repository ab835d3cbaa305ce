#include "ui/qt_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "table/file_paths.h"

namespace dz::ui {
namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer QtPrompts::ShowMessage(QWidget* owner, const MessageBoxRequest& request) {
  QMessageBox box(owner);
  box.setWindowTitle(request.caption.isEmpty() ? FromUtf8(messages::kApplicationName)
                                               : request.caption);
  // Some texts carry the platform's CR LF; a line feed is the line break here.
  QString text = request.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(IconOf(request.icon));
  if (request.buttons == PromptButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(request.noIsDefault ? QMessageBox::No : QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
  }
  const int answer = box.exec();
  if (request.buttons == PromptButtons::YesNo) {
    return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
  }
  return PromptAnswer::Ok;
}

std::optional<QString> QtPrompts::AskSaveFileName(QWidget* owner, const SaveFileRequest& request) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(request.filter);
  dialog.setDefaultSuffix(request.defaultExtension);
  // Of several types, the one chosen gives the extension added to a name
  // typed without one ("Excelブック(*.xlsx)": xlsx).
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    const qsizetype star = filter.lastIndexOf(QStringLiteral("(*."));
    const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
    if (star >= 0 && close > star + 3) dialog.setDefaultSuffix(filter.mid(star + 3, close - star - 3));
  });
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // The toolkit's dialog hands back a name pattern such as "*.csv" as a
    // file name; it is no file to write, so the dialog asks again.
    if (!NameHoldsWildcard(PathFromUtf8(files.front().toUtf8().toStdString()))) return files.front();
    dialog.selectFile(QString());
  }
}

}  // namespace dz::ui
