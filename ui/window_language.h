// The language of the windows: chosen once at start-up (the command line's
// --lang, else the person's choice in the main window's "表示言語", kept in
// the settings, else the desktop's first UI language) and Qt's own texts
// (the buttons of message boxes, the file dialog) in the same language.
#pragma once

#include <optional>

#include "text/language.h"

class QCoreApplication;
class QSettings;

namespace dz::ui {

// Japanese when the desktop's first UI language is Japanese or when no
// language is set (the C or POSIX locale); English otherwise.
Language DesktopLanguage();

// The language chosen in "表示言語"; nothing when none was chosen, the
// value cannot be read, or there is no store.
std::optional<Language> RememberedLanguage(QSettings* store);
void RememberLanguage(QSettings* store, Language language);

// Makes `language` the program's and gives Qt's own texts in it: Qt's
// Japanese translations for Japanese (false when they are not installed),
// Qt's own English otherwise.
bool UseLanguage(QCoreApplication& application, Language language);

}  // namespace dz::ui
