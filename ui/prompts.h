// The user prompts of the windows: message boxes and the save-file dialog.
//
// Windows ask through this interface instead of calling the toolkit, so
// tests replace it with a scripted fake (ScriptedPrompts) that records
// every box and answers from a script. Every call runs on the window
// thread and returns when the user has answered.
#pragma once

#include <QString>
#include <optional>

#include "text/messages.h"

class QWidget;

namespace dz::ui {

enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

struct MessageBoxRequest {
  QString text;
  QString caption;  // empty: the application's name
  MessageIcon icon = MessageIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  // Yes/No only: No is the default button, so Enter answers No.
  bool noIsDefault = false;

  // One of the system's messages, with an OK button.
  static MessageBoxRequest From(const Message& message);
};

struct SaveFileRequest {
  // Shown as it is, the pattern in brackets; several types are separated
  // by ";;", the first chosen at the start.
  QString filter = QStringLiteral("CSV(*.csv)");
  // Added to a name typed without one (the chosen type's, once another is chosen).
  QString defaultExtension = QStringLiteral("csv");
  QString initialName;  // empty: the user types the name
};

class Prompts {
 public:
  virtual ~Prompts() = default;

  // A modal message box over `owner` (none: over no window).
  virtual PromptAnswer ShowMessage(QWidget* owner, const MessageBoxRequest& request) = 0;

  // The save dialog. The chosen file's full path, or nothing when the user
  // cancelled. The dialog asks nothing about overwriting: the caller does.
  virtual std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request) = 0;
};

// Message texts are UTF-8 in the program.
QString FromUtf8(std::string_view text);

// A Japanese text of the program in the current language (text/catalogue.h).
QString Tr(std::string_view japanese);

}  // namespace dz::ui
