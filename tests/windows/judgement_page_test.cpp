// The judgement page: its checks, in their order, and the exact frame of
// "判定データ配信" that the virtual terminal received.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "options_fixture.h"
#include "res/dialog_131_judgement_page.h"

namespace dz::test {
namespace {

namespace jp = res::judgement_page;

// One row of the table below. Only one of the last two fields counts: with no boxes the frame must
// arrive, otherwise those boxes must appear and the frame stays an empty text that is not
// compared.
struct JudgeCase {
  const char* name;
  int modeButton;  // 1003 none, 1004 tension, 1005 frequency
  const char* upper;
  const char* lower;
  // An index into the SelNo. list, which holds 0 to 39 in order, so the index is also the number
  // sent: 39 goes out as 27 hex.
  int selection;
  std::vector<Box> boxes;  // none: sent
  // Hex bytes with blanks between them. The check byte is the exclusive or of the fourteen bytes
  // before it: 47 and 0E with twelve zeros give 49, and the case with 130 and 12.5 gives 67.
  std::string frame;       // the frame sent, when no box
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// JudgeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.name; }

class JudgementPageTest : public OptionsTest, public ::testing::WithParamInterface<JudgeCase> {
 protected:
  // Sets every input of the page before the press, so a case does not depend on the state the page
  // opened with.
  void Send(const JudgeCase& c) {
    Judge<QRadioButton>(c.modeButton)->click();
    Judge<QLineEdit>(jp::kUpperLimit)->setText(QString::fromUtf8(c.upper));
    Judge<QLineEdit>(jp::kLowerLimit)->setText(QString::fromUtf8(c.lower));
    Judge<QComboBox>(jp::kSelNo)->setCurrentIndex(c.selection);
    Click(Judge<QPushButton>(jp::kSend));
  }
};

// An empty list of boxes marks a case that sends. Comparing the whole vector of frames also
// catches a second frame. In the other branch not even a connection may be tried, because a failed
// check ends the command before the terminal is approached.
TEST_P(JudgementPageTest, ChecksThenSendsTheTypedTexts) {
  const JudgeCase& c = GetParam();
  Send(c);
  ExpectBoxes(c.boxes, &window->judgementPage());
  if (c.boxes.empty()) {
    EXPECT_EQ(Frames(), (std::vector<std::string>{c.frame}));
    ExpectOneConnectionClosed();
  } else {
    ExpectNoConnectionAttempt();
    // A failed check leaves the typed texts as they were.
    EXPECT_EQ(Judge<QLineEdit>(jp::kUpperLimit)->text(), QString::fromUtf8(c.upper));
    EXPECT_EQ(Judge<QLineEdit>(jp::kLowerLimit)->text(), QString::fromUtf8(c.lower));
  }
}

// Frame: 47 0E, SelNo., mode, the lower limit's five bytes, the upper
// limit's five bytes, check byte.
const JudgeCase kJudgeCases[] = {
    {"ModeNoneSendsZerosWhateverTheEditsHold", jp::kNoJudgement, "abc", "1234567", 0, {},
     "47 0E 00 00 00 00 00 00 00 00 00 00 00 00 49"},
    {"ModeNoneWithEmptyEdits", jp::kNoJudgement, "", "", 0, {},
     "47 0E 00 00 00 00 00 00 00 00 00 00 00 00 49"},
    {"TheTerminalsExample", jp::kByTension, "130", "12.5", 5, {},
     "47 0E 05 01 31 32 2E 35 00 31 33 30 00 00 67"},
    {"FiveCharactersFillTheFieldWithoutATerminator", jp::kByFrequency, "9999.", "0", 0, {},
     WithCheck("47 0E 00 02 30 00 00 00 00 39 39 39 39 2E")},
    {"SelNo39", jp::kNoJudgement, "", "", 39, {}, WithCheck("47 0E 27 00 00 00 00 00 00 00 00 00 00 00")},
    {"ALowerLimitAboveTheUpperIsSentAsTyped", jp::kByTension, "1", "500", 0, {},
     WithCheck("47 0E 00 01 35 30 30 00 00 31 00 00 00 00")},
    // Lengths first: U1, then L1, then the numbers.
    {"EmptyUpperIsU1NotU2", jp::kByTension, "", "1", 0, {kU1}, ""},
    {"SixBytesUpperIsU1", jp::kByTension, "123456", "1", 0, {kU1}, ""},
    {"U1BeforeU2", jp::kByTension, "abcdef", "1", 0, {kU1}, ""},
    {"BothTooLongGiveOnlyU1", jp::kByTension, "123456", "123456", 0, {kU1}, ""},
    {"L1BeforeAnyNumberCheck", jp::kByTension, "abc", "", 0, {kL1}, ""},
    {"SixBytesLowerIsL1", jp::kByFrequency, "1", "1.2345", 0, {kL1}, ""},
    // The numbers: a number at the start whose tenfold lies from 0 to 99999.
    {"UpperAbcIsU2", jp::kByTension, "abc", "1", 0, {kU2}, ""},
    {"UpperMinusOneIsU2", jp::kByTension, "-1", "1", 0, {kU2}, ""},
    {"Upper1e4IsU2", jp::kByTension, "1e4", "1", 0, {kU2}, ""},
    {"Upper1d4IsU2", jp::kByTension, "1d4", "1", 0, {kU2}, ""},
    {"UpperInfIsNoNumber", jp::kByTension, "inf", "1", 0, {kU2}, ""},
    {"UpperBadBeforeLowerBad", jp::kByTension, "abc", "abc", 0, {kU2}, ""},
    {"LowerAbcIsL2", jp::kByTension, "1", "abc", 0, {kL2}, ""},
    {"LowerMinusOneIsL2", jp::kByFrequency, "1", "-1", 0, {kL2}, ""},
    // The whole text digits with at most one decimal point.
    {"UpperMinusFiveHundredthsIsU2", jp::kByTension, "-0.05", "0", 0, {kU2}, ""},
    {"Upper12abcIsU2", jp::kByTension, "12abc", "1", 0, {kU2}, ""},
    {"ALeadingBlankIsU2", jp::kByTension, " 12", "1", 0, {kU2}, ""},
    {"Upper1e3IsU2", jp::kByTension, "1e3", "1", 0, {kU2}, ""},
    {"Lower1e3IsL2", jp::kByTension, "1", "1e3", 0, {kL2}, ""},
    {"AHalfWidthKatakanaIsU2", jp::kByTension, "1ｱ", "1", 0, {kU2}, ""},
    {"APointFirstIsANumber", jp::kByTension, ".5", "0.05", 0, {},
     WithCheck("47 0E 00 01 30 2E 30 35 00 2E 35 00 00 00")},
    // A full-width digit is two bytes in code page 932 and no number.
    {"AFullWidthDigitIsNoNumber", jp::kByTension, "１", "1", 0, {kU2}, ""},
    {"ThreeFullWidthDigitsAreSixBytes", jp::kByTension, "１２３", "1", 0, {kU1}, ""},
    {"AFullWidthDigitInTheLowerLimit", jp::kByTension, "1", "１", 0, {kL2}, ""},
    {"AFullWidthDigitAfterANumberIsU2", jp::kByTension, "12１", "1", 0, {kU2}, ""},
};

// The generator makes each case's name part of its test's name, so the names in the table must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JudgementPageTest, ::testing::ValuesIn(kJudgeCases),
                         [](const auto& param) { return std::string(param.param.name); });

using JudgementPage = OptionsTest;

TEST_F(JudgementPage, OpensWithNoJudgementEmptyLimitsAndSelNoZeroOfForty) {
  EXPECT_TRUE(Judge<QRadioButton>(jp::kNoJudgement)->isChecked());
  EXPECT_FALSE(Judge<QRadioButton>(jp::kByTension)->isChecked());
  EXPECT_FALSE(Judge<QRadioButton>(jp::kByFrequency)->isChecked());
  EXPECT_TRUE(Judge<QLineEdit>(jp::kUpperLimit)->text().isEmpty());
  EXPECT_TRUE(Judge<QLineEdit>(jp::kLowerLimit)->text().isEmpty());
  auto* selNo = Judge<QComboBox>(jp::kSelNo);
  EXPECT_FALSE(selNo->isEditable());
  // ASSERT rather than EXPECT, since the loop below reads forty items by index.
  ASSERT_EQ(selNo->count(), 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(selNo->itemText(i), QString::number(i));
  EXPECT_EQ(selNo->currentIndex(), 0);
  EXPECT_EQ(selNo->currentText(), QStringLiteral("0"));
}

TEST_F(JudgementPage, TheLimitsStayEnabledWhateverTheMode) {
  // The page opens with no judgement, so beginning with the tension makes each of the three clicks
  // a real change of mode.
  for (int mode : {jp::kByTension, jp::kNoJudgement, jp::kByFrequency}) {
    Judge<QRadioButton>(mode)->click();
    EXPECT_TRUE(Judge<QRadioButton>(mode)->isChecked());
    EXPECT_TRUE(Judge<QLineEdit>(jp::kUpperLimit)->isEnabled());
    EXPECT_TRUE(Judge<QLineEdit>(jp::kLowerLimit)->isEnabled());
  }
}

// Uses real key presses where the table's cases use setText. The lower limit comes first in the
// frame: "2" is 32 and four zeros, then "88.5" is 38 38 2E 35 and one zero.
TEST_F(JudgementPage, TypedTextIsSentAsTyped) {
  Judge<QRadioButton>(jp::kByFrequency)->click();
  QTest::keyClicks(Judge<QLineEdit>(jp::kUpperLimit), "88.5");
  QTest::keyClicks(Judge<QLineEdit>(jp::kLowerLimit), "2");
  Click(Judge<QPushButton>(jp::kSend));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(Frames(), (std::vector<std::string>{WithCheck("47 0E 00 02 32 00 00 00 00 38 38 2E 35 00")}));
  // This is what the terminal holds after the frame, not the fixture's Judge<T>() that finds
  // controls. Mode 2 is the fourth byte of the frame above.
  const JudgeSettings judge = terminal->Judge();
  EXPECT_EQ(judge.mode, 2);
}

// The first press sends the page as it opened. The second frame differs only in its third byte,
// 03, and in the check byte that follows from it.
TEST_F(JudgementPage, EachPressIsACommandOfItsOwn) {
  Click(Judge<QPushButton>(jp::kSend));
  Judge<QComboBox>(jp::kSelNo)->setCurrentIndex(3);
  Click(Judge<QPushButton>(jp::kSend));
  EXPECT_EQ(Frames(), (std::vector<std::string>{WithCheck("47 0E 00 00 00 00 00 00 00 00 00 00 00 00"),
                                                WithCheck("47 0E 03 00 00 00 00 00 00 00 00 00 00 00")}));
  // Each press searches for the terminal anew, so a connection is not carried over from one press
  // to the next, and none stays open afterwards.
  EXPECT_EQ(counting.searches(), 2);
  EXPECT_EQ(host.OpenFiles(), 0);
}

}  // namespace
}  // namespace dz::test
