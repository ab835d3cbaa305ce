// The application object is the boundary of every window action: a
// handler that throws ends its action with a message, never the program.
#include "ui/guarded_application.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "support/window_test_support.h"
#include "ui/scripted_prompts.h"

namespace dz::ui {
namespace {

class GuardedApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application_ = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(application_, nullptr) << "the tests run on the program's application object";
    application_->SetPrompts(&prompts_);
  }
  void TearDown() override {
    if (application_) application_->SetPrompts(nullptr);
  }

  GuardedApplication* application_ = nullptr;
  ScriptedPrompts prompts_;
};

// A window whose action (an event it handles, as a button's click is one)
// throws on its first run.
class FailingWindow : public QDialog {
 public:
  static inline const auto kAction = static_cast<QEvent::Type>(QEvent::registerEventType());
  int runs = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kAction) return QDialog::event(e);
    if (++runs == 1) throw std::runtime_error("a library gave up");
    return true;
  }
};

TEST_F(GuardedApplicationTest, AThrowingActionEndsWithAMessageAndTheWindowGoesOn) {
  FailingWindow window;
  window.show();
  QCoreApplication::postEvent(&window, new QEvent(FailingWindow::kAction));
  ASSERT_TRUE(test::WaitUntil([&] { return window.runs == 1; }));
  ASSERT_EQ(prompts_.messages().size(), 1u);
  const RecordedMessage& box = prompts_.messages()[0];
  EXPECT_EQ(box.text, FromUtf8("予期しないエラーが発生しました"));
  EXPECT_EQ(box.caption, QString());  // the program's name
  EXPECT_EQ(box.icon, MessageIcon::Error);
  EXPECT_EQ(box.owner, &window);
  EXPECT_TRUE(window.isVisible());

  // The next action of the same window works.
  QEvent again(FailingWindow::kAction);
  QCoreApplication::sendEvent(&window, &again);
  EXPECT_EQ(window.runs, 2);
  EXPECT_EQ(prompts_.messages().size(), 1u);
}

TEST_F(GuardedApplicationTest, ATimerOrQueuedCallThatRunsOutOfMemoryIsReportedToo) {
  QDialog window;
  window.show();
  bool ran = false;
  QTimer::singleShot(0, &window, [] { throw std::bad_alloc(); });
  QMetaObject::invokeMethod(&window, [] { throw 42; }, Qt::QueuedConnection);
  QTimer::singleShot(5, &window, [&] { ran = true; });
  EXPECT_TRUE(test::WaitUntil([&] { return ran; }));
  ASSERT_EQ(prompts_.messages().size(), 2u);
  for (const RecordedMessage& box : prompts_.messages()) {
    EXPECT_EQ(box.text, FromUtf8("予期しないエラーが発生しました"));
    EXPECT_EQ(box.owner, &window);
  }
}

}  // namespace
}  // namespace dz::ui
