#include "sim/terminal_choice.h"

#include <filesystem>
#include <string>
#include <utility>

#include "link/platform_host.h"
#include "sim/sim_usb_host.h"

namespace dz {

TerminalChoice ChooseTerminal(bool virtualTerminal, const std::string& scenarioFile) {
  TerminalChoice choice;
  if (!virtualTerminal) {
    choice.host = MakePlatformUsbHost();
    return choice;
  }
  Scenario scenario;  // every key at its default: the demo terminal
  if (!scenarioFile.empty()) {
    // The file name is UTF-8 (the ANSI code page would be used on Windows).
    ScenarioResult loaded =
        LoadScenario(std::filesystem::path(std::u8string(scenarioFile.begin(), scenarioFile.end())));
    if (!loaded.scenario) {
      choice.error = std::move(loaded.error);
      return choice;
    }
    scenario = std::move(*loaded.scenario);
  }
  auto host = std::make_unique<SimUsbHost>();
  host->SetEventLogging(false);  // a long session would only pile them up
  choice.virtualTerminal = AttachScenario(scenario, *host);
  choice.host = std::move(host);
  return choice;
}

// The demo terminal is the scenario with every key left at its default.
std::shared_ptr<VirtualTerminal> MakeDemoTerminal() { return MakeScenarioTerminal(Scenario{}); }

}  // namespace dz
