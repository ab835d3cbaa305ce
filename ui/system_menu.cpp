/*
 * Adds an item to a window's native menu and recognises the message sent when it is picked, the
 * two tied together by the command id; off Windows both functions just return false.
 */
#include "ui/system_menu.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace dz::ui {

#ifdef Q_OS_WIN

bool AppendSystemMenuItem(QWidget& window, int commandId, const QString& text) {
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
  if (menu == nullptr || text.isEmpty()) return false;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId),
              reinterpret_cast<const wchar_t*>(text.utf16()));
  return true;
}

bool IsSystemCommand(const QByteArray& eventType, void* message, int commandId) {
  if (eventType != "windows_generic_MSG") return false;
  const MSG* msg = static_cast<const MSG*>(message);
  // Windows uses the low four bits of wParam itself: 0x0013 matches id 0x0010, but an id with any
  // of those bits set never matches.
  return msg->message == WM_SYSCOMMAND &&
         (msg->wParam & 0xFFF0) == static_cast<WPARAM>(commandId);
}

#else

bool AppendSystemMenuItem(QWidget&, int, const QString&) { return false; }
bool IsSystemCommand(const QByteArray&, void*, int) { return false; }

#endif

}  // namespace dz::ui
