#include "app/dazozeda_app.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "res/program_version.h"
#include "sim/terminal_choice.h"
#include "ui/dialog_fonts.h"
#include "ui/guarded_application.h"
#include "ui/program_icon.h"
#include "ui/qt_prompts.h"
#include "ui/window_language.h"
#include "windows/archive_settings.h"
#include "windows/main_window.h"

namespace dz {

void CDazozedaApp::InitInstance(QApplication& application, Language language) {
  ui::InstallFontSubstitutes();
  ui::UseLanguage(application, language);
  QApplication::setWindowIcon(ui::ProgramIcon());
  QApplication::setApplicationName(QStringLiteral("Dazozeda"));
  QApplication::setApplicationVersion(QStringLiteral(DZ_VERSION_TEXT));
  // The desktop finds the menu entry, and with it the icon, by this name.
  QApplication::setDesktopFileName(QStringLiteral(DZ_APP_ID));
}

int CDazozedaApp::Run(int argc, char** argv) {
  // --help and --version answer before the toolkit starts, so they need no
  // display; the toolkit's options are still in the list here and are not
  // looked at.
  const StartOptions options = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  // Before the toolkit, the environment says the language of --help.
  SetCurrentLanguage(options.language.value_or(LanguageFromEnvironment()));
  switch (options.action) {
    case StartOptions::Action::ShowHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case StartOptions::Action::ShowVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case StartOptions::Action::Run:
      break;
  }

  const TerminalChoice terminal = ChooseTerminal(options.virtualTerminal, options.scenarioFile);
  if (!terminal.host) {
    std::fprintf(stderr, "dazozeda: %s\n", terminal.error.c_str());
    return 2;
  }
  // The program never shows the frames sent; a long session keeps none.
  if (terminal.virtualTerminal) terminal.virtualTerminal->SetFrameLogging(false);

  // The toolkit takes its own options (-platform, -style, -session ...) out
  // of argv; what it leaves that is not the program's own is ignored.
  ui::GuardedApplication application(argc, argv);
  const StartOptions left = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  // The windows' sizes and places, the record table's column widths and
  // the language chosen in the menu, in the toolkit's place for a
  // program's settings (on Linux ~/.config/Dazozeda/Dazozeda.conf); it
  // outlives every window.
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dazozeda"),
                     QStringLiteral("Dazozeda"));
  const Language language =
      options.language.value_or(ui::RememberedLanguage(&settings).value_or(ui::DesktopLanguage()));
  InitInstance(application, language);
  std::fputs(IgnoredArgumentsLine(left.ignored).c_str(), stderr);

  ui::QtPrompts prompts;
  application.SetPrompts(&prompts);
  // Where the record archive is: a key of the same file.
  SettingsArchiveLocationStore archive;
  MainWindow mainWindow({*terminal.host, prompts, &settings, &archive});
  mainWindow.exec();
  return 0;
}

}  // namespace dz
