// One application object for all window tests, started as the program
// starts it (fonts, Qt's Japanese texts), on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>

#include "app/dazozeda_app.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  dz::ui::GuardedApplication application(toolkitArgc, argv);
#ifdef _WIN32
  // Under wine the offscreen platform knows only the fonts a program adds
  // itself: the IPA fonts the build put into the prefix's Fonts folder,
  // added before the program looks for its fonts' stand-ins.
  const QDir fonts(qEnvironmentVariable("DZ_TEST_FONT_DIR"));
  for (const QString& name : fonts.entryList({QStringLiteral("ipa*.ttf")}, QDir::Files)) {
    QFontDatabase::addApplicationFont(fonts.filePath(name));
  }
#endif
  dz::CDazozedaApp::InitInstance(application);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
