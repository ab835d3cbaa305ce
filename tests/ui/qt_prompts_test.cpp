// The real message boxes and save dialog: their texts, captions, icons,
// buttons in Japanese, and the answers they give.
#include "ui/qt_prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>

#include "live/live_rows.h"
#include "support/window_test_support.h"
#include "ui/csv_export.h"
#include "ui/text_table_model.h"

namespace dz::ui {
namespace {

// Each test first arms a test::User callback and then makes a QtPrompts call that blocks while its
// modal window is open. The callback runs during that wait: it looks up the active modal, copies
// what it shows into the test's locals through captured references, and answers it. Returning
// false asks for another call, either because the window is not up yet or because a further step
// follows; returning true ends the script. The expectations are checked once the blocking call has
// returned, so every path through a callback has to close its window or the test would hang.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Shows the box, records what it looks like and presses the button with
// the text `press`.
PromptAnswer ShowAndPress(const MessageBoxRequest& request, const QString& press, SeenBox& seen) {
  // The callback has to be in place before ShowMessage, which does not return until the box is
  // closed.
  test::User user([&] {
    auto* box = test::ActiveModal<QMessageBox>();
    if (box == nullptr) return false;
    // Assigning the whole struct also empties the button list, so a test can pass the same SeenBox
    // to several calls without old buttons piling up.
    seen = {box->windowTitle(), box->text(), box->icon(), {}};
    QAbstractButton* target = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
      if (button->text() == press) target = button;
    }
    // When no button has the wanted text, the box is still closed, and the wrong answer fails the
    // test instead of leaving it stuck in the modal loop.
    if (target) target->click();
    else box->done(0);
    return true;
  });
  QtPrompts prompts;
  return prompts.ShowMessage(nullptr, request);
}

TEST(QtPrompts, AnErrorBoxWithItsCaptionAndOneOkButton) {
  SeenBox seen;
  EXPECT_EQ(ShowAndPress(MessageBoxRequest::From(messages::kConnectFailed), "OK", seen),
            PromptAnswer::Ok);
  EXPECT_EQ(seen.title, FromUtf8("USB通信"));
  EXPECT_EQ(seen.text, FromUtf8("デバイスとの接続に失敗しました"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  // Comparing the whole list also rules out a second button, which a search for "OK" would miss.
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

TEST(QtPrompts, YesAndNoReadInJapaneseAndAnswerAsPressed) {
  const MessageBoxRequest question{FromUtf8("a.csv\nは既に存在します。\n上書きしますか?"),
                                   FromUtf8("データ保存"), MessageIcon::Warning,
                                   PromptButtons::YesNo};
  SeenBox seen;
  // Qt's Japanese texts, with their mnemonics.
  const QString yes = FromUtf8("はい(&Y)");
  // QAbstractButton::text() keeps the "&" of the mnemonic, so ShowAndPress finds a button only if
  // the text passed has it too.
  const QString no = FromUtf8("いいえ(&N)");
  EXPECT_EQ(ShowAndPress(question, no, seen), PromptAnswer::No);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.title, FromUtf8("データ保存"));
  EXPECT_EQ(seen.text, question.text);
  // Looking each text up leaves the order of the two buttons open, as it can differ between
  // platforms.
  EXPECT_TRUE(seen.buttons.contains(yes)) << seen.buttons.join(",").toStdString();
  EXPECT_TRUE(seen.buttons.contains(no));
  EXPECT_EQ(ShowAndPress(question, yes, seen), PromptAnswer::Yes);
}

TEST(QtPrompts, AQuestionMayMakeNoItsDefaultSoEnterAnswersNo) {
  // Both settings are tried with the same key: Enter has to answer Yes with false and No with
  // true.
  for (const bool noIsDefault : {false, true}) {
    MessageBoxRequest question{FromUtf8("よろしいですか?"), FromUtf8("端末データクリア"), MessageIcon::Warning,
                               PromptButtons::YesNo};
    question.noIsDefault = noIsDefault;
    QString defaultButton;
    test::User user([&] {
      auto* box = test::ActiveModal<QMessageBox>();
      if (box == nullptr) return false;
      // Read before the key press, which closes the box. A box without a default button gives an
      // empty string and so fails the comparison below.
      defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
      QTest::keyClick(box, Qt::Key_Return);
      return true;
    });
    QtPrompts prompts;
    EXPECT_EQ(prompts.ShowMessage(nullptr, question), noIsDefault ? PromptAnswer::No : PromptAnswer::Yes);
    EXPECT_EQ(defaultButton, FromUtf8(noIsDefault ? "いいえ(&N)" : "はい(&Y)"));
  }
}

TEST(QtPrompts, NoCaptionShowsTheProgramsNameAndCrLfIsOneLineBreak) {
  SeenBox seen;
  ShowAndPress(MessageBoxRequest::From(messages::kCsvCannotCreate), "OK", seen);
  EXPECT_EQ(seen.title, QStringLiteral("Dazozeda"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  ShowAndPress(MessageBoxRequest::From(messages::kUpperLength), "OK", seen);
  // The expected text has a bare "\n" between its lines, so a "\r" left in the box would fail the
  // comparison.
  EXPECT_EQ(seen.text, FromUtf8("入力した上限値に誤りがあります\n小数点を含め5文字以内で入力してください"));
}

TEST(QtPrompts, TheSaveDialogOffersCsvAndAsksNothingAboutOverwriting) {
  QStringList filters;
  QString suffix;
  // This and the mode below start with the opposite of what is expected, so a callback that never
  // reached the dialog cannot pass for a correct one.
  bool confirmsOverwrite = true;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  test::User user([&] {
    auto* dialog = test::ActiveModal<QFileDialog>();
    if (dialog == nullptr) return false;
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    // The option is phrased negatively: set means that the dialog does not ask, hence the
    // negation.
    confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    mode = dialog->acceptMode();
    dialog->reject();
    return true;
  });
  QtPrompts prompts;
  EXPECT_EQ(prompts.AskSaveFileName(nullptr, {}), std::nullopt) << "cancelled";
  EXPECT_EQ(filters, QStringList{QStringLiteral("CSV(*.csv)")});
  EXPECT_EQ(suffix, QStringLiteral("csv"));
  EXPECT_FALSE(confirmsOverwrite);
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
}

// Two types: the CSV first and chosen; choosing the workbook makes .xlsx
// the extension a name typed without one gets.
TEST(QtPrompts, TheSaveDialogOffersTheWorkbookSecondAndItsExtensionFollowsTheChoice) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder; the
  // removal below clears what an earlier process with the same id may have left.
  const fs::path folder = fs::temp_directory_path() / ("dz-save-types-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  QStringList filters;
  QString chosenFirst, suffixFirst, suffixAfter;
  test::User user([&] {
    auto* dialog = test::ActiveModal<QFileDialog>();
    if (dialog == nullptr || !dialog->isVisible()) return false;
    filters = dialog->nameFilters();
    chosenFirst = dialog->selectedNameFilter();
    suffixFirst = dialog->defaultSuffix();
    // The object names are those of Qt's own widget dialog, so this works only while that dialog
    // is used and not the platform's. Without the list the dialog is rejected, and the test fails
    // on its expectations.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types == nullptr) {
      dialog->reject();
      return true;
    }
    // Setting the index from code does not emit the activated signals, so a handler connected to
    // them would not hear of the choice; they are emitted by hand below.
    types->setCurrentIndex(1);
    // As the user's choice in the list: both signals a click gives.
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    suffixAfter = dialog->defaultSuffix();
    // The folder is set before the name is entered because the dialog resolves a bare name against
    // its current directory: "book" becomes book.xlsx in this folder, with the suffix added.
    dialog->setDirectory(QString::fromStdString(folder.string()));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QStringLiteral("book"));
    QTest::keyClick(name, Qt::Key_Return);
    return true;
  });
  QtPrompts prompts;
  const std::optional<QString> chosen = prompts.AskSaveFileName(nullptr, CsvOrWorkbookRequest());
  EXPECT_EQ(filters, (QStringList{QStringLiteral("CSV(*.csv)"), FromUtf8("Excelブック(*.xlsx)")}));
  EXPECT_EQ(chosenFirst, QStringLiteral("CSV(*.csv)"));
  EXPECT_EQ(suffixFirst, QStringLiteral("csv"));
  EXPECT_EQ(suffixAfter, QStringLiteral("xlsx"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->endsWith(QStringLiteral("/book.xlsx"))) << chosen->toStdString();
  fs::remove_all(folder);
}

TEST(QtPrompts, SavePressedAtOnceOrOnANamePatternWritesNoFile) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("dz-save-dialog-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  TextTableModel model(LiveColumns);
  model.AppendRow({"1", "12.34", "56.78", "GOOD"});

  // One call of the callback carries out one step and returns false, so the dialog can handle the
  // input before the next step looks at it.
  enum class Step { PressSaveAtOnce, TypeAPattern, AskedAgain, Done };
  Step step = Step::PressSaveAtOnce;
  // A value the dialog would not show, to tell an empty name field from one that was never read.
  QString initialName = QStringLiteral("unset");
  bool openAfterSave = false;
  bool askedAgain = false;
  int boxes = 0;
  test::User user([&] {
    if (auto* box = test::ActiveModal<QMessageBox>()) {  // none is expected
      // An unexpected box is counted and dismissed, so it shows up as a failed count at the end
      // and does not block the script.
      ++boxes;
      box->done(0);
      return false;
    }
    auto* dialog = test::ActiveModal<QFileDialog>();
    if (dialog == nullptr || !dialog->isVisible()) return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    switch (step) {
      case Step::PressSaveAtOnce:
        initialName = name->text();
        dialog->setDirectory(QString::fromStdString(folder.string()));  // the user goes to the folder
        // Both ways of saving, the button and Enter, are tried while the name is still empty.
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_Return);
        step = Step::TypeAPattern;
        return false;
      case Step::TypeAPattern:
        openAfterSave = true;  // Save with no name chose nothing
        name->setText(QStringLiteral("*.csv"));
        QTest::keyClick(name, Qt::Key_Return);
        step = Step::AskedAgain;
        return false;
      case Step::AskedAgain:
        askedAgain = true;  // a name pattern is no file: the dialog asks again
        dialog->reject();
        step = Step::Done;
        return true;
      case Step::Done: return true;
    }
    return true;
  });
  QtPrompts prompts;
  QWidget owner;
  // The whole script runs inside this call; the rejection in the AskedAgain step is what lets it
  // return.
  ExportListToCsv(&owner, prompts, TextTableRows(model), LiveColumns);
  EXPECT_EQ(step, Step::Done);
  EXPECT_EQ(initialName, QString()) << "the dialog starts with an empty name";
  EXPECT_TRUE(openAfterSave);
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(fs::is_empty(folder)) << "no file was written, none named *.csv";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dz::ui
