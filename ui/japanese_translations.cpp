/*
 * Loads Qt's Japanese texts through a translator that the application owns and that must outlive
 * the call to stay in effect.
 */
#include "ui/japanese_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace dz::ui {

bool InstallJapaneseTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A failed translator would otherwise linger until the application ends.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace dz::ui
