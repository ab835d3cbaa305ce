#include "ui/window_handoff_pump.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace dz::ui {

std::shared_ptr<WindowHandoff> MakeWindowHandoff() {
  // Written once here, before any worker can call the wake.
  auto self = std::make_shared<std::weak_ptr<WindowHandoff>>();
  auto handoff = std::make_shared<WindowHandoff>([self] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = *self] {
          if (auto alive = weak.lock()) alive->Deliver();
        },
        Qt::QueuedConnection);
  });
  *self = handoff;
  return handoff;
}

}  // namespace dz::ui
