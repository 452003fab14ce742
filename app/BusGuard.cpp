#include "app/BusGuard.h"

#include <QCoreApplication>

#include "base/Host.h"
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

namespace {
void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }
}  // namespace

void TBusGuard::WaitForIdle() { WaitForPassEnd(clock_, ProcessEvents); }

bool TBusGuard::WaitForIdle(const std::function<bool()>& poll) { return WaitForPassEnd(clock_, ProcessEvents, poll); }

}  // namespace tyrne
