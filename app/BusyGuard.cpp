/*
 * Pushes a wait cursor onto Qt's override stack with a status text, and undoes both on
 * destruction.
 */
#include "app/BusyGuard.h"

#include <QApplication>

#include "base/Host.h"

namespace tyrne {

TBusyGuard::TBusyGuard(IHost& host, const QString& status) : host_(host) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  host_.SetStatusText(status);
}

TBusyGuard::~TBusyGuard() {
  host_.SetStatusText(QString());
  QApplication::restoreOverrideCursor();
}

}  // namespace tyrne
