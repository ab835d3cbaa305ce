// The window's system menu, where the platform gives a program one (the
// menu behind the caption's icon on Windows). Elsewhere there is none and
// these do nothing.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace dz::ui {

// Appends a separator and an item with the command id and text. False when
// the window has no system menu or the text is empty.
bool AppendSystemMenuItem(QWidget& window, int commandId, const QString& text);

// True when a native event of the window is the system command `commandId`
// (compared with its four low bits cleared, as the platform asks).
bool IsSystemCommand(const QByteArray& eventType, void* message, int commandId);

}  // namespace dz::ui
