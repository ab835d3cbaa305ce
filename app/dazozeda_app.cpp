#include "app/dazozeda_app.h"

#include <QApplication>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "res/program_version.h"
#include "sim/terminal_choice.h"
#include "ui/dialog_fonts.h"
#include "ui/japanese_translations.h"
#include "ui/program_icon.h"
#include "ui/qt_prompts.h"
#include "windows/archive_settings.h"
#include "windows/dazozeda_dlg.h"

namespace dz {

void CDazozedaApp::InitInstance(QApplication& application) {
  ui::InstallFontSubstitutes();
  ui::InstallJapaneseTranslations(application);
  QApplication::setWindowIcon(ui::ProgramIcon());
  QApplication::setApplicationName(QStringLiteral("Dazozeda"));
  QApplication::setApplicationVersion(QStringLiteral(DZ_VERSION_TEXT));
}

int CDazozedaApp::Run(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const StartOptions options = ParseCommandLine(arguments);
  switch (options.action) {
    case StartOptions::Action::ShowHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case StartOptions::Action::ShowVersion:
      std::printf("%s\n", VersionText().c_str());
      return 0;
    case StartOptions::Action::Fail:
      std::fprintf(stderr, "dazozeda: %s\n\n%s", options.error.c_str(), UsageText().c_str());
      return 2;
    case StartOptions::Action::Run:
      break;
  }

  const TerminalChoice terminal = ChooseTerminal(options.virtualTerminal, options.scenarioFile);
  if (!terminal.host) {
    std::fprintf(stderr, "dazozeda: %s\n", terminal.error.c_str());
    return 2;
  }

  // The toolkit sees the program's name only: it reads no options of its own.
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  InitInstance(application);

  ui::QtPrompts prompts;
  SettingsArchiveLocationStore archive;
  CDazozedaDlg mainWindow({*terminal.host, prompts, &archive});
  mainWindow.exec();
  return 0;
}

}  // namespace dz
