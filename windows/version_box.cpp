#include "windows/version_box.h"

#include <QLabel>
#include <QPushButton>

#include "res/dialog_100_version_box.h"
#include "res/version_block.h"
#include "ui/prompts.h"

namespace dz {

namespace vb = res::version_box;

VersionBox::VersionBox(QWidget* parent)
    : QDialog(parent), form_(ui::BuildDialog(*this, res::kVersionBoxTemplate)) {
  // The platform's default OK action.
  connect(form_.ControlAs<QPushButton>(vb::kOk), &QPushButton::clicked, this, &QDialog::accept);
  OnInitDialog();
}

void VersionBox::OnInitDialog() {
  // A failed query leaves the template's text.
  if (const auto line = res::VersionLine(res::ProgramVersionBlock())) {
    form_.ControlAs<QLabel>(vb::kVersionText)->setText(ui::FromUtf8(*line));
  }
  form_.FocusFirstTabStop();
}

}  // namespace dz
