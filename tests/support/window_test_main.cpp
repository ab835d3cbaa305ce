// One application object for all window tests, started as the program
// starts it (fonts, Qt's Japanese texts), on the offscreen platform.
#include <gtest/gtest.h>

#include "app/dazozeda_app.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  dz::ui::GuardedApplication application(toolkitArgc, argv);
  dz::CDazozedaApp::InitInstance(application);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
