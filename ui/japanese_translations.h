// Qt's own Japanese texts (standard buttons, file dialog), so the dialogs
// the toolkit draws speak the program's language whatever the locale.
#pragma once

class QCoreApplication;

namespace dz::ui {

// Loads qtbase_ja from Qt's translation folder into the application. False
// when the translation is not installed; the toolkit's texts stay English.
bool InstallJapaneseTranslations(QCoreApplication& application);

}  // namespace dz::ui
