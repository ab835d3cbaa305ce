// Icon 128 as Qt sees it.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace dz::ui {

// The icon resource with that id at its own size; a null pixmap for an id
// the program does not have.
QPixmap IconPixmap(int resourceId);

// The program's icon (128), for window captions and the task bar.
QIcon ProgramIcon();

}  // namespace dz::ui
