// Loaded into the real program by the start-up test (LD_PRELOAD; nothing of
// it is in the program): when the program's event loop first runs, it
// writes one line about what the program shows, then closes the main
// window, so the program ends as when the user closes it.
#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

void ReportAndClose() {
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) {
    QTimer::singleShot(10, ReportAndClose);  // not shown yet
    return;
  }
  const QString arguments = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
  // The caption and Qt's own "Yes" (a message box's button) tell the language.
  const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
  std::fprintf(stderr, "shown: %s style=%s arguments=[%s] title=[%s] yes=[%s]\n", window->metaObject()->className(),
               qPrintable(QApplication::style()->name().toLower()), qPrintable(arguments),
               qPrintable(window->windowTitle()), qPrintable(yes));
  std::fflush(stderr);
  window->close();
}

void WhenTheApplicationStarts() { QTimer::singleShot(0, ReportAndClose); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WhenTheApplicationStarts)
