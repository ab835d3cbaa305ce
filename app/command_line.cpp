/*
 * Reads the program's arguments into StartOptions in one pass from left to right, and builds the
 * texts that answer them. CDazozedaApp::Run parses twice: first the full list, for the action and
 * options, then what the toolkit left, for the ignored words. Texts that go through Tr need the
 * current language set beforehand.
 */
#include "app/command_line.h"

#include "res/copyright.h"
#include "res/version_block.h"
#include "text/catalogue.h"

namespace dz {

StartOptions ParseCommandLine(std::span<const std::string_view> arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Returns at once, so the first of --help and --version wins and later words are not read, not
    // even into `ignored`.
    if (argument == "--help" || argument == "-h") {
      options.action = StartOptions::Action::ShowHelp;
      return options;
    }
    if (argument == "--version") {
      options.action = StartOptions::Action::ShowVersion;
      return options;
    }
    if (argument == "--virtual-terminal") {
      options.virtualTerminal = true;
      continue;
    }
    // The '=' belongs to the prefix, so "--virtual-terminalx" is ignored. An empty name after it
    // leaves scenarioFile empty, as the bare option does.
    if (constexpr std::string_view kWithScenario = "--virtual-terminal=";
        argument.substr(0, kWithScenario.size()) == kWithScenario) {
      options.virtualTerminal = true;
      options.scenarioFile = std::string(argument.substr(kWithScenario.size()));
      continue;
    }
    // --lang with a word that is no language is ignored like any other word.
    if (argument == "--lang" && i + 1 < arguments.size() && LanguageFromWord(arguments[i + 1])) {
      // ++i consumes the language word too. Without a valid one nothing is skipped: in "--lang
      // --help" the second word still shows the help.
      options.language = LanguageFromWord(arguments[++i]);
      continue;
    }
    if (constexpr std::string_view kWithWord = "--lang="; argument.substr(0, kWithWord.size()) == kWithWord &&
                                                          LanguageFromWord(argument.substr(kWithWord.size()))) {
      options.language = LanguageFromWord(argument.substr(kWithWord.size()));
      continue;
    }
    // Copied into a string of its own, so the list does not depend on the argument views.
    options.ignored.emplace_back(argument);
  }
  return options;
}

std::string IgnoredArgumentsLine(std::span<const std::string> ignored) {
  // Empty text lets the caller write the result without a test.
  if (ignored.empty()) return {};
  std::string line(Tr("dazozeda: 不明な引数を無視しました:"));
  for (const std::string& word : ignored) line += " " + word;
  return line + "\n";
}

std::string UsageText() {
  return std::string(Tr(
      "使い方: dazozeda [--virtual-terminal[=SCENARIO]] [--lang ja|en]\n"
      "\n"
      "USB張力・周波数計測端末のデスクトップ用プログラムです。\n"
      "\n"
      "  --virtual-terminal  USBの端末の代わりに内蔵の仮想端末(デモデータ)と通信します。\n"
      "                      SCENARIOは仮想端末を記述したJSONファイルです(docs/cli.md参照)\n"
      "  --lang ja|en        表示言語を日本語(ja)または英語(en)にします\n"
      "  --help              この説明を表示して終了します\n"
      "  --version           バージョンを表示して終了します\n"
      "\n"
      "ツールキットのオプション(-platform, -style, -session など)はツールキットが\n"
      "読み取ります。それ以外の引数は無視します。\n"));
}

std::string VersionText() {
  const auto version =
      res::QueryVersionString(res::ProgramVersionBlock(), "\\StringFileInfo\\041103a4\\FileVersion");
  return "Dazozeda " + std::string(version.value_or("?")) + "\n" + std::string(res::kCopyrightLine) +
         "\n" + std::string(res::kLicenseNotice);
}

}  // namespace dz
