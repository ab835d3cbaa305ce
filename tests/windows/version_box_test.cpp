/*
 * Checks the version box in two ways: first as a built but unshown dialog whose child controls are
 * searched by object name, text or pixmap, then as a running modal dialog ended by mouse, key or
 * close. The second test depends on a scripted user acting from inside `exec()`, which does not
 * return until the box is closed.
 */
#include "windows/version_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "res/dialog_100_version_box.h"
#include "support/window_test_support.h"
#include "ui/prompts.h"

namespace dz {
namespace {

TEST(AboutBox, ShowsTheVersionFromTheVersionBlock) {
  VersionBox about;
  EXPECT_EQ(about.windowTitle(), ui::FromUtf8("バージョン情報"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("1013"))->text(), QStringLiteral("Version 1.0.0.6"));
  QStringList texts;
  for (QLabel* label : about.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  EXPECT_TRUE(texts.contains(ui::FromUtf8("Nerioアプリケーション")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Copyright (C) 2026 Dazozeda developers")));
  const QLabel* icon = nullptr;
  for (QLabel* label : about.findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) icon = label;
  }
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("1"));
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
}

// The version box keeps the platform's keys: OK, Enter, Escape and the
// close box all end it.
TEST(AboutBox, EndsByOkEnterEscapeAndTheCloseBox) {
  struct Case {
    const char* name;
    std::function<void(VersionBox&)> act;
    int result;
  } cases[] = {
      {"OK", [](VersionBox& d) { QTest::mouseClick(d.findChild<QPushButton*>("1"), Qt::LeftButton); },
       QDialog::Accepted},
      {"Enter", [](VersionBox& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted},
      {"Escape", [](VersionBox& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
      {"CloseBox", [](VersionBox& d) { d.close(); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    VersionBox about;
    // Set up before `exec()` because that call blocks. The action returns false until this very
    // box is the active modal window, so no click or key is sent too early, and true once it has
    // acted.
    test::User user([&] {
      if (test::ActiveModal<VersionBox>() != &about) return false;
      c.act(about);
      return true;
    });
    EXPECT_EQ(about.exec(), c.result) << c.name;
  }
}

}  // namespace
}  // namespace dz
