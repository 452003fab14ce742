#include "app/BusGuard.h"

#include <QCoreApplication>

#include "core/base/Host.h"
#include "core/startup/EngineShutdown.h"

namespace tyrne {

TBusGuard::TBusGuard(IHost& host, IClock& clock, const QList<QWidget*>& controls)
    : host_(host), clock_(clock), timerWasOn_(host.TimerEnabled()) {
  if (timerWasOn_) host_.SetTimerEnabled(false);
  for (QWidget* control : controls) {
    if (control == nullptr || !control->isEnabled()) continue;
    control->setEnabled(false);
    disabled_.append(control);
  }
}

TBusGuard::~TBusGuard() {
  for (const QPointer<QWidget>& control : disabled_)
    if (control) control->setEnabled(true);
  if (timerWasOn_) host_.SetTimerEnabled(true);
}

void TBusGuard::WaitForIdle() {
  WaitForPassEnd(clock_, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); });
}

}  // namespace tyrne
