// The progress window on its own: its look, its bar, its keys, and that it
// never ends before its worker.
#include "windows/progress_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include "res/dialog_135_progress_window.h"
#include "sim/sim_usb_host.h"
#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"

namespace dz {
namespace {

namespace pw = res::progress_window;

// The dialog is declared last because it is built from the host and the prompts; members are
// destroyed in reverse order, so it goes before either of them.
class ProgressWindowTest : public ::testing::Test {
 protected:
  ProgressWindowTest() { host.SetEventLogging(false); }

  // The terminal is also kept in the fixture, so a test can watch its handled frames and compare
  // its records after the run.
  std::shared_ptr<VirtualTerminal> Plug(std::size_t records, std::uint32_t latencyMs) {
    terminal = std::make_shared<VirtualTerminal>();
    terminal->SetRecords(test::DemoRecords(records));
    terminal->SetLatencyMs(latencyMs);
    host.AddDevice(terminal);
    return terminal;
  }

  // Controls carry their resource id, in decimal, as object name. The result is null when no child
  // of type T has that name.
  template <class T>
  T* Control(int id) const {
    return dialog.findChild<T*>(QString::number(id));
  }

  SimUsbHost host;
  std::shared_ptr<VirtualTerminal> terminal;
  ui::ScriptedPrompts prompts;
  ProgressWindow dialog{ui::WindowContext{host, prompts}};
};

TEST_F(ProgressWindowTest, IsAFramelessWindowWithItsStatusBarAndCancelButton) {
  host.UseVirtualClock();
  Plug(10, 0);
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(dialog.windowTitle().isEmpty());
  QString status;
  QWidget* focused = nullptr;
  // exec() blocks, so this callback must be set up before it. It answers false until the dialog is
  // the active modal window, then reads what can only be seen while the window is up.
  test::User user([&] {
    if (test::ActiveModal<ProgressWindow>() != &dialog) return false;
    status = Control<QLabel>(pw::kStatusText)->text();
    focused = dialog.focusWidget();
    return true;
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(status, ui::FromUtf8("データ取得中"));
  EXPECT_EQ(focused, Control<QPushButton>(pw::kCancel));
  EXPECT_TRUE(Control<QPushButton>(pw::kCancel)->isDefault());
  EXPECT_EQ(dialog.recordCount(), 10);
  ASSERT_EQ(dialog.records().size(), 10u);
  EXPECT_EQ(dialog.records()[9], terminal->Records()[9]);
  // Range 0 to 9 with the position held at its top: full.
  auto* bar = Control<QProgressBar>(pw::kProgressBar);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 9);
  EXPECT_EQ(bar->value(), 9);
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(ProgressWindowTest, EnterEscapeAndACloseRequestLeaveTheDownloadRunning) {
  Plug(6, 40);
  bool stillOpen = false;
  test::User user([&] {
    // Waiting for three handled frames makes sure the keys arrive in the middle of the download.
    if (test::ActiveModal<ProgressWindow>() != &dialog || terminal->FramesHandled() < 3) return false;
    auto* cancel = Control<QPushButton>(pw::kCancel);
    // In a plain QDialog, Enter presses the default button, here Cancel, and Escape calls
    // reject(). Both the button and the dialog get each key, so neither route may end the run.
    for (QWidget* target : {static_cast<QWidget*>(cancel), static_cast<QWidget*>(&dialog)}) {
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
    }
    dialog.close();   // as the window manager would ask
    dialog.reject();  // and as a dialog's cancel would
    // Read at once, since the window closes by itself when the download completes.
    stillOpen = dialog.isVisible();
    return true;
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialog.recordCount(), 6) << "nothing cancelled the download";
}

TEST_F(ProgressWindowTest, TheSpaceBarOnTheFocusedCancelButtonPressesIt) {
  Plug(30, 40);
  test::User user([&] {
    if (test::ActiveModal<ProgressWindow>() != &dialog || terminal->FramesHandled() < 4) return false;
    QTest::keyClick(Control<QPushButton>(pw::kCancel), Qt::Key_Space);
    return true;
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // The press comes once four frames are handled, and the last of them may not be counted yet, so
  // 3 and 4 both pass. An ignored press would give 30.
  EXPECT_GE(dialog.recordCount(), 3);
  EXPECT_LE(dialog.recordCount(), 4);
}

TEST_F(ProgressWindowTest, AWindowThatEndsBeforeItsModalRunEndedStopsItsWorker) {
  // The window object goes while the worker reads a slow terminal: its
  // destructor releases and joins the worker, which touches nothing after.
  Plug(50, 30);
  // A second window, shown without exec(), so that the test can destroy it while its worker is
  // still reading.
  auto early = std::make_unique<ProgressWindow>(ui::WindowContext{host, prompts});
  early->show();
  ASSERT_TRUE(test::WaitUntil([&] { return terminal->FramesHandled() >= 3; }));
  early.reset();
  // Fewer than 50 frames shows that the destructor cut the download short instead of waiting for
  // its end.
  EXPECT_LT(terminal->FramesHandled(), 50u);
  EXPECT_EQ(host.OpenFiles(), 0);
}

}  // namespace
}  // namespace dz
