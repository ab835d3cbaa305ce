// Builds a window's widgets from its dialog template.
//
//   ui::DialogForm form = ui::BuildDialog(*this, res::kMainWindowTemplate, &res::kMainMenu);
//   auto* download = form.ControlAs<QPushButton>(1000);
//   connect(form.MenuCommand(32774), &QAction::triggered, this, &MyDlg::OnAbout);
//
// Every control with an id gets that id as its objectName ("1000"), and the
// window "dialog-<template id>", so tests find them with findChild too.
// Controls are placed at their template positions, converted with the
// base units of the template's font, and chained for Tab in template order.
#pragma once

#include <QRect>
#include <QWidget>
#include <utility>
#include <vector>

#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "ui/dialog_fonts.h"

class QAction;
class QButtonGroup;
class QMenuBar;

namespace dz::ui {

class DialogForm {
 public:
  // The control of this template with that id, or nullptr. Only the
  // template's own controls count, so two pages that both have a 1000 are
  // told apart by their forms.
  QWidget* ControlById(int id) const;
  template <class T>
  T* ControlAs(int id) const;

  // The menu command with that id, or nullptr.
  QAction* MenuCommand(int id) const;

  // The radio buttons of the group that starts with the button `firstId`
  // (each button's id in the group is its control id), or nullptr.
  QButtonGroup* RadioGroup(int firstId) const;

  QMenuBar* menuBar() const { return menuBar_; }
  // The widget the controls sit on: the window itself, or below the menu bar.
  QWidget* client() const { return client_; }
  DialogBaseUnits baseUnits() const { return units_; }
  QRect MapDialogRect(int x, int y, int width, int height) const;

  // Puts the focus on the first control with a tab stop, as a dialog does
  // when it opens.
  void FocusFirstTabStop() const;

 private:
  friend DialogForm BuildDialog(QWidget&, const res::DialogTemplate&, const res::MenuTemplate*);

  struct Entry {
    int id;
    QWidget* widget;
    bool tabStop;
  };
  std::vector<Entry> controls_;
  std::vector<std::pair<int, QAction*>> commands_;
  std::vector<std::pair<int, QButtonGroup*>> radioGroups_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  DialogBaseUnits units_;
};

// Builds the template into `window` (an empty QDialog, or a plain QWidget
// for a child page): font, caption, window kind, fixed size, controls and,
// when given, the menu bar above the controls. The widgets belong to the
// window; the form only finds them.
DialogForm BuildDialog(QWidget& window, const res::DialogTemplate& dialog,
                       const res::MenuTemplate* menu = nullptr);

template <class T>
T* DialogForm::ControlAs(int id) const {
  return qobject_cast<T*>(ControlById(id));
}

}  // namespace dz::ui
