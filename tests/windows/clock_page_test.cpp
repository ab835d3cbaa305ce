// The clock page: the time of the window's opening in its fields, the PC's
// time at the press while "現在時刻" is checked, the typed date and time
// otherwise, and the exact frame the virtual terminal received.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "options_fixture.h"
#include "res/dialog_132_clock_page.h"

namespace dz::test {
namespace {

namespace cp = res::clock_page;

constexpr int kFields[] = {cp::kYear, cp::kMonth, cp::kDay, cp::kHour, cp::kMinute, cp::kSecond};

class ClockPage : public OptionsTest {
 protected:
  QCheckBox* CurrentTime() const { return Clock<QCheckBox>(cp::kCurrentTime); }
  QLineEdit* Field(int id) const { return Clock<QLineEdit>(id); }

  QStringList FieldTexts() const {
    QStringList texts;
    for (int id : kFields) texts << Field(id)->text();
    return texts;
  }

  void Type(const std::vector<const char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) Field(kFields[i])->setText(QString::fromUtf8(texts[i]));
  }
};

TEST_F(ClockPage, OpensWithTheBoxCheckedAndTheTimeOfOpeningInDisabledFields) {
  EXPECT_TRUE(CurrentTime()->isChecked());
  EXPECT_EQ(FieldTexts(), (QStringList{"26", "12", "3", "16", "9", "30"}));
  for (int id : kFields) {
    EXPECT_FALSE(Field(id)->isEnabled()) << id;
    EXPECT_EQ(Field(id)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << id;
  }
  EXPECT_EQ(fakeNowReads, 1) << "the clock is read once when the window opens";
}

TEST_F(ClockPage, UncheckingShowsTheTimeOfOpeningNotANewReading) {
  fakeNow = {2027, 1, 5, 1, 0, 0, 5, 0};  // minutes later
  CurrentTime()->click();
  EXPECT_FALSE(CurrentTime()->isChecked());
  EXPECT_EQ(FieldTexts(), (QStringList{"26", "12", "3", "16", "9", "30"}));
  for (int id : kFields) EXPECT_TRUE(Field(id)->isEnabled()) << id;
  Field(cp::kMinute)->setText(QStringLiteral("45"));
  CurrentTime()->click();
  for (int id : kFields) EXPECT_FALSE(Field(id)->isEnabled()) << id;
  EXPECT_EQ(Field(cp::kMinute)->text(), QStringLiteral("45")) << "the fields keep what was typed";
  EXPECT_TRUE(prompts.messages().empty());
  ExpectNoConnectionAttempt();
}

TEST_F(ClockPage, WithTheBoxCheckedThePcTimeOfThePressIsSentWhateverTheFieldsHold) {
  CurrentTime()->click();
  Type({"abc", "", "0x", "99", "-1", "60"});
  CurrentTime()->click();
  fakeNow = {2027, 2, 1, 28, 23, 59, 58, 999};
  Click(Clock<QPushButton>(cp::kSetClock));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(Frames(), (std::vector<std::string>{WithCheck("41 08 27 02 28 23 59 58")}));
  EXPECT_EQ(terminal->ClockSetting().year, 2027);
  ExpectOneConnectionClosed();
}

struct ClockCase {
  const char* name;
  std::vector<const char*> typed;  // year minus 2000, month, day, hour, minute, second
  std::string frame;               // empty: message T1
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class ClockPageTyped : public ClockPage, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockPageTyped, ReadsChecksAndSendsTheTypedTime) {
  const ClockCase& c = GetParam();
  CurrentTime()->click();
  Type(c.typed);
  Click(Clock<QPushButton>(cp::kSetClock));
  if (c.frame.empty()) {
    ExpectBoxes({kT1}, &window->clockPage());
    ExpectNoConnectionAttempt();
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      EXPECT_EQ(Field(kFields[i])->text(), QString::fromUtf8(c.typed[i])) << "typed texts stay";
    }
  } else {
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(Frames(), (std::vector<std::string>{c.frame}));
    ExpectOneConnectionClosed();
  }
}

const ClockCase kClockCases[] = {
    {"TheTerminalsExample", {"24", "3", "15", "10", "30", "45"}, "41 08 24 03 15 10 30 45 1E"},
    {"Year99Is2099", {"99", "12", "31", "23", "59", "59"}, WithCheck("41 08 99 12 31 23 59 59")},
    {"Year0Is2000", {"0", "1", "1", "0", "0", "0"}, WithCheck("41 08 00 01 01 00 00 00")},
    {"Year100", {"100", "1", "1", "0", "0", "0"}, ""},
    {"YearMinus1", {"-1", "1", "1", "0", "0", "0"}, ""},
    {"Day31OfFebruaryIsT1", {"24", "2", "31", "0", "0", "0"}, ""},
    {"Day29OfFebruaryInALeapYear", {"24", "2", "29", "0", "0", "0"}, WithCheck("41 08 24 02 29 00 00 00")},
    {"Day29OfFebruaryInAnotherYearIsT1", {"25", "2", "29", "0", "0", "0"}, ""},
    {"Day31OfAThirtyDayMonthIsT1", {"24", "4", "31", "0", "0", "0"}, ""},
    {"Month0", {"24", "0", "1", "0", "0", "0"}, ""},
    {"Month13", {"24", "13", "1", "0", "0", "0"}, ""},
    {"Day0", {"24", "1", "0", "0", "0", "0"}, ""},
    {"Hour24", {"24", "1", "1", "24", "0", "0"}, ""},
    {"Minute60", {"24", "1", "1", "0", "60", "0"}, ""},
    {"Second60", {"24", "1", "1", "0", "0", "60"}, ""},
    // Decimal with leading zeros; what follows the digits is ignored.
    {"Minute08IsEight", {"24", "3", "15", "10", "08", "45"}, WithCheck("41 08 24 03 15 10 08 45")},
    {"Minute010IsTen", {"24", "3", "15", "10", "010", "45"}, WithCheck("41 08 24 03 15 10 10 45")},
    {"Month09IsSeptember", {"24", "09", "05", "08", "09", "07"}, WithCheck("41 08 24 09 05 08 09 07")},
    {"Minute0x1eIsZero", {"24", "3", "15", "10", "0x1e", "45"}, WithCheck("41 08 24 03 15 10 00 45")},
    {"Hour12abcIsTwelve", {"24", "3", "15", "12abc", "30", "45"}, WithCheck("41 08 24 03 15 12 30 45")},
    {"BlanksAndASignBeforeTheNumber", {" 24", "+3", "\t15", "10", "30", "45"}, "41 08 24 03 15 10 30 45 1E"},
    {"SecondAbc", {"24", "3", "15", "10", "30", "abc"}, ""},
    {"AnEmptyDay", {"24", "3", "", "10", "30", "45"}, ""},
    {"Minute0xAloneIsZero", {"24", "3", "15", "10", "0x", "45"}, WithCheck("41 08 24 03 15 10 00 45")},
    {"AFullWidthDigit", {"24", "３", "15", "10", "30", "45"}, ""},
    {"Year65560WrapsTo2024", {"65560", "3", "15", "10", "30", "45"}, "41 08 24 03 15 10 30 45 1E"},
    {"TwoFaultyFieldsGiveOneT1", {"24", "13", "abc", "10", "30", "45"}, ""},
    {"EveryFieldFaulty", {"x", "x", "x", "x", "x", "x"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClockPageTyped, ::testing::ValuesIn(kClockCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dz::test
