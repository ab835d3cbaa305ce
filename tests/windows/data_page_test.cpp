// The data page: the erase after its question, and the terminal number of
// the box, chosen from its list or typed into its field.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "options_fixture.h"
#include "res/dialog_133_data_page.h"
#include "support/window_test_support.h"
#include "ui/qt_prompts.h"

namespace dz::test {
namespace {

namespace dp = res::data_page;

class DataPage : public OptionsTest {
 protected:
  QComboBox* Box() const { return Data<QComboBox>(dp::kTerminalNumber); }
  void SetNumber() { Click(Data<QPushButton>(dp::kSetNumber)); }
};

TEST_F(DataPage, EraseAnsweredNoSendsNothing) {
  terminal->SetRecords(std::vector<StoredRecord>(3));
  prompts.QueueAnswer(ui::PromptAnswer::No);
  Click(Data<QPushButton>(dp::kErase));
  ExpectBoxes({kEraseQuestion}, &window->dataPage());
  ExpectNoConnectionAttempt();
  EXPECT_EQ(terminal->Records().size(), 3u);
}

TEST_F(DataPage, EraseAnsweredYesSendsItsCommand) {
  terminal->SetRecords(std::vector<StoredRecord>(3));
  prompts.QueueAnswer(ui::PromptAnswer::Yes);
  Click(Data<QPushButton>(dp::kErase));
  ExpectBoxes({kEraseQuestion}, &window->dataPage());
  EXPECT_EQ(Frames(), (std::vector<std::string>{"46 03 00 45"}));
  EXPECT_TRUE(terminal->Records().empty());
  ExpectOneConnectionClosed();
}

// With the real message box: the question's default button is No, so an
// Enter pressed at once erases nothing; Escape neither.
TEST(DataPageErase, EnterOrEscapeOnTheQuestionErasesNothing) {
  SimUsbHost host;
  host.UseVirtualClock();
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(std::vector<StoredRecord>(3));
  host.AddDevice(terminal);
  ui::QtPrompts prompts;
  OptionsWindow window(ui::WindowContext{host, prompts});
  window.show();
  QPushButton* erase = window.dataPage().form().ControlAs<QPushButton>(dp::kErase);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    User user([&] {
      auto* box = ActiveModal<QMessageBox>();
      if (box == nullptr) return false;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
      QTest::keyClick(box, key);
      return true;
    });
    Click(erase);
    EXPECT_TRUE(user.done()) << key;
    EXPECT_EQ(title, QString::fromUtf8("端末データクリア"));
    EXPECT_EQ(text, QString::fromUtf8("端末の蓄積データを全て削除します。\nよろしいですか?"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(defaultButton, QString::fromUtf8("いいえ(&N)"));
  }
  EXPECT_TRUE(terminal->FrameLog().empty());
  EXPECT_EQ(terminal->Records().size(), 3u);
}

TEST_F(DataPage, TheBoxOffersZeroTo255WithAnEditFieldAndFirstShowsOne) {
  ASSERT_TRUE(Box()->isEditable());
  ASSERT_EQ(Box()->count(), 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Box()->itemText(i), QString::number(i));
  EXPECT_EQ(Box()->currentIndex(), 1);
  EXPECT_EQ(Box()->currentText(), QStringLiteral("1"));
}

TEST_F(DataPage, UntouchedItSendsTerminalNumberOne) {
  SetNumber();
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(Frames(), (std::vector<std::string>{"48 04 01 01 4C"}));
  EXPECT_EQ(terminal->TerminalNumber(), 1);
  ExpectOneConnectionClosed();
}

TEST_F(DataPage, AChosenItemIsTheNumberSent) {
  for (int item : {0, 255, 37}) {
    Box()->setCurrentIndex(item);
    EXPECT_EQ(Box()->currentText(), QString::number(item)) << "choosing puts the number in the field";
    SetNumber();
  }
  EXPECT_EQ(Frames(), (std::vector<std::string>{"48 04 01 00 4D", "48 04 01 FF B2", WithCheck("48 04 01 25")}));
  EXPECT_TRUE(prompts.messages().empty());
}

struct TypedNumberCase {
  const char* name;
  const char* typed;
  int sent;  // -1: refused with its box, nothing sent
};

void PrintTo(const TypedNumberCase& c, std::ostream* out) { *out << c.name; }

class DataPageTyped : public DataPage, public ::testing::WithParamInterface<TypedNumberCase> {};

TEST_P(DataPageTyped, ATypedNumberSelectsItsItemAndIsSentAnythingElseIsRefused) {
  const TypedNumberCase& c = GetParam();
  QLineEdit* field = Box()->lineEdit();
  field->clear();
  QTest::keyClicks(field, c.typed);
  ASSERT_EQ(Box()->currentText(), QString::fromUtf8(c.typed));
  SetNumber();
  if (c.sent < 0) {
    ExpectBoxes({kN1}, &window->dataPage());
    ExpectNoConnectionAttempt();
    EXPECT_EQ(Box()->currentText(), QString::fromUtf8(c.typed)) << "the typed text stays";
  } else {
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(Frames(), (std::vector<std::string>{WithCheck("48 04 01 " + ToHex(std::vector<std::uint8_t>{
                                                                          static_cast<std::uint8_t>(c.sent)}))}));
    EXPECT_EQ(Box()->currentIndex(), c.sent);
    EXPECT_EQ(Box()->currentText(), QString::number(c.sent));
    ExpectOneConnectionClosed();
  }
  EXPECT_EQ(Box()->count(), 256) << "typing adds no item";
}

const TypedNumberCase kTypedNumbers[] = {
    {"Seven", "7", 7},
    {"Zero", "0", 0},
    {"TwoFiftyFive", "255", 255},
    {"LeadingZerosAreDecimal", "010", 10},
    {"BlanksAround", " 42 ", 42},
    {"TwoFiftySixIsNoItem", "256", -1},
    {"MinusOne", "-1", -1},
    {"Empty", "", -1},
    {"Letters", "abc", -1},
    {"ANumberWithLettersAfter", "12abc", -1},
    {"Hexadecimal", "0x10", -1},
    {"ALargeNumber", "99999999999", -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataPageTyped, ::testing::ValuesIn(kTypedNumbers),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DataPage, EnterInTheFieldAddsNoItem) {
  QLineEdit* field = Box()->lineEdit();
  field->clear();
  QTest::keyClicks(field, "999");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(Box()->count(), 256);
  EXPECT_EQ(Box()->findText(QStringLiteral("999")), -1);
}

}  // namespace
}  // namespace dz::test
