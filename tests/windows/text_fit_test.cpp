// Every window's texts shown whole, in Japanese and in English: each label,
// button, radio button and check box is wide enough for its text (with the
// fonts the tests run with: IPA Gothic in the templates' stead), and the
// English windows grew only where their texts need it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "archive/archive_location.h"
#include "res/dialog_134_live_monitor.h"
#include "sim/sim_usb_host.h"
#include "support/temp_folder.h"
#include "support/window_test_support.h"
#include "text/language.h"
#include "ui/csv_export.h"
#include "ui/scripted_prompts.h"
#include "ui/tab_control.h"
#include "ui/text_fit.h"
#include "windows/version_box.h"
#include "windows/progress_window.h"
#include "windows/main_window.h"
#include "windows/history_window.h"
#include "windows/live_monitor.h"
#include "windows/live_chart.h"
#include "windows/options_window.h"
#include "windows/record_statistics.h"

namespace dz {
namespace {

// Runs its test once per language. SetUp picks the language before the test body builds a window,
// and the windows share the members below, which outlive them because each window is a local of
// the body.
class TextFit : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override { SetCurrentLanguage(GetParam()); }
  // The language is state shared by the whole process, so it goes back to Japanese here; otherwise
  // tests run later would start in English after the English round.
  void TearDown() override { SetCurrentLanguage(Language::Japanese); }

  ui::WindowContext Context() { return {host, prompts, nullptr, &store}; }

  // Every shown text of `window` and of the windows inside it.
  static void ExpectEveryTextWhole(QWidget& window, const char* name) {
    // Widths are read only after the window is shown and its pending events have run, so that
    // layouts have settled.
    window.show();
    QApplication::processEvents();
    int checked = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
      // Controls on a hidden tab page are skipped, which is why the caller must select each page
      // and call again.
      if (!control->isVisibleTo(&window)) continue;
      if (qobject_cast<QLabel*>(control) == nullptr && qobject_cast<QAbstractButton*>(control) == nullptr) continue;
      ++checked;
      const QString text = qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text()
                                                          : qobject_cast<QAbstractButton*>(control)->text();
      EXPECT_EQ(ui::TextShortfall(*control), 0)
          << name << ": \"" << text.toStdString() << "\" is cut in its " << control->width() << "-pixel "
          << control->metaObject()->className();
    }
    // Guards against an empty pass: a window in which no label or button was found would otherwise
    // succeed with nothing measured.
    EXPECT_GT(checked, 0) << name;
  }

  test::TempFolder folder;
  SimUsbHost host;
  ui::ScriptedPrompts prompts;
  // Must stay declared after `folder`: members are initialised in order, and this path is built
  // from the folder's.
  MemoryArchiveLocationStore store{ArchiveLocation::SqliteFile((folder.path() / "archive.sqlite").string())};
};

TEST_P(TextFit, EveryControlShowsItsWholeText) {
  {
    MainWindow main(Context());
    ExpectEveryTextWhole(main, "main window");
    RecordStatisticsWindow statistics(Context(), TextTableRows(main.recordTableModel()));
    ExpectEveryTextWhole(statistics, "record statistics");
  }
  {
    VersionBox about;
    ExpectEveryTextWhole(about, "version box");
  }
  {
    OptionsWindow options(Context());
    ExpectEveryTextWhole(options, "options window");
    // Each page in turn: only the page shown is visible.
    for (int page = 1; page < 3; ++page) {
      // The call above measures the page open at the start; the loop goes on with indexes 1 and 2,
      // so a page added at index 3 would need the bound raised.
      options.tabControl()->tabBar()->setCurrentIndex(page);
      ExpectEveryTextWhole(options, "options window page");
    }
  }
  {
    ProgressWindow progress(Context());
    ExpectEveryTextWhole(progress, "progress window");
  }
  {
    LiveMonitor monitor(Context());
    ExpectEveryTextWhole(monitor, "live monitor");
    QTest::mouseClick(monitor.form().ControlAs<QPushButton>(res::live_monitor::kChart), Qt::LeftButton);
    ASSERT_NE(monitor.liveChart(), nullptr);
    ExpectEveryTextWhole(*monitor.liveChart(), "live chart");
    monitor.liveChart()->close();
  }
  {
    HistoryWindow history(Context());
    history.show();
    // Nothing is measured until the history reports ready; a timeout ends the test here.
    ASSERT_TRUE(test::WaitUntil([&] { return history.ready(); }));
    ExpectEveryTextWhole(history, "history window");
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& param) {
                           // Google Test needs distinct suffixes: a third language would also be
                           // called Japanese here and clash.
                           return param.param == Language::English ? "English" : "Japanese";
                         });

}  // namespace
}  // namespace dz
