// The version box: the program's icon, name, version and copyright line.
#pragma once

#include <QDialog>

#include "ui/dialog_builder.h"

namespace dz {

class VersionBox final : public QDialog {
  Q_OBJECT
 public:
  explicit VersionBox(QWidget* parent = nullptr);

 private:
  void OnInitDialog();

  ui::DialogForm form_;
};

}  // namespace dz
