#include "app/dazozeda_app.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "windows/dazozeda_dlg.h"
#include "link/platform_host.h"
#include "sim/scenario.h"
#include "sim/sim_usb_host.h"
#include "ui/dialog_fonts.h"
#include "ui/japanese_translations.h"
#include "ui/program_icon.h"
#include "ui/qt_prompts.h"

namespace dz {

std::unique_ptr<UsbHost> CDazozedaApp::MakeUsbHost(const StartOptions& options, std::string& error) {
  if (!options.virtualTerminal) return MakePlatformUsbHost();
  Scenario scenario;  // every key at its default: the demo terminal
  if (!options.scenarioFile.empty()) {
    ScenarioResult loaded = LoadScenario(options.scenarioFile);
    if (!loaded.scenario) {
      error = loaded.error;
      return nullptr;
    }
    scenario = std::move(*loaded.scenario);
  }
  auto host = std::make_unique<SimUsbHost>();
  host->SetEventLogging(false);  // a long session would only pile them up
  AttachScenario(scenario, *host);
  return host;
}

void CDazozedaApp::InitInstance(QApplication& application) {
  ui::InstallFontSubstitutes();
  ui::InstallJapaneseTranslations(application);
  QApplication::setWindowIcon(ui::ProgramIcon());
  QApplication::setApplicationName(QStringLiteral("Dazozeda"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.6"));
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

  std::string error;
  std::unique_ptr<UsbHost> host = MakeUsbHost(options, error);
  if (!host) {
    std::fprintf(stderr, "dazozeda: %s\n", error.c_str());
    return 2;
  }

  // The toolkit sees the program's name only: it reads no options of its own.
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  InitInstance(application);

  ui::QtPrompts prompts;
  CDazozedaDlg mainWindow({*host, prompts});
  mainWindow.exec();
  return 0;
}

}  // namespace dz
