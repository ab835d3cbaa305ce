#include "ui/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace dz::ui {
namespace {

const QString kLanguageKey = QStringLiteral("Language/language");

}  // namespace

Language DesktopLanguage() {
  const QLocale system = QLocale::system();
  // The C locale's list is {"C"}: no language set.
  const QStringList languages = system.uiLanguages();
  if (system.language() == QLocale::C || languages.isEmpty()) return Language::Japanese;
  return LanguageFromLocaleName(languages.front().toStdString());
}

std::optional<Language> RememberedLanguage(QSettings* store) {
  if (store == nullptr) return std::nullopt;
  return LanguageFromWord(store->value(kLanguageKey).toString().toStdString());
}

void RememberLanguage(QSettings* store, Language language) {
  if (store == nullptr) return;
  const std::string_view word = LanguageWord(language);
  store->setValue(kLanguageKey, QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
  store->sync();
}

bool UseLanguage(QCoreApplication& application, Language language) {
  SetCurrentLanguage(language);
  // Qt's source texts are English: nothing to install for English. A
  // translator installed before (a test switching languages) is left; the
  // program chooses once.
  if (language == Language::English) return true;
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace dz::ui
