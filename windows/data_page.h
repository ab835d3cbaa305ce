// The options window's data page ("データ関連"): "端末データクリア" erases
// every record stored in the terminal once the user has answered Yes to
// its question (No is the default); "端末番号設定" sends the terminal
// number of the box, 0 to 255.
//
// The box has an edit field, so its text is what is sent: a number that is
// one of the items selects that item, anything else is refused with a box
// of its own and sends nothing.
#pragma once

#include <QWidget>

#include "ui/dialog_builder.h"
#include "ui/window_context.h"

class QComboBox;

namespace dz {

class DataPage final : public QWidget {
  Q_OBJECT
 public:
  explicit DataPage(const ui::WindowContext& context, QWidget* parent = nullptr);

  const ui::DialogForm& form() const { return form_; }

 private:
  void OnInitDialog();
  void OnErase();      // button 1000 "端末データクリア"
  void OnSetNumber();  // button 1001 "端末番号設定"

  ui::WindowContext context_;
  ui::DialogForm form_;
  QComboBox* terminalNumber_ = nullptr;
};

}  // namespace dz
