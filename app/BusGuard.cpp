#include "app/BusGuard.h"

#include <QApplication>

#include "base/Host.h"
#include "core/startup/EngineShutdown.h"

namespace tyrne {

namespace {
QList<QPointer<QWidget>>& EveryGuardDisables() {
  static QList<QPointer<QWidget>> controls;
  return controls;
}
}  // namespace

void TBusGuard::AlsoDisable(QWidget* control) {
  EveryGuardDisables().removeIf([](const QPointer<QWidget>& c) { return c.isNull(); });  // freed meanwhile
  EveryGuardDisables().append(control);
}

TFocusReturn::TFocusReturn(QWidget* window)
    : had_(window ? window->focusWidget() : QApplication::focusWidget()) {}

void TFocusReturn::Moved() { movedTo_ = QApplication::focusWidget(); }

TFocusReturn::~TFocusReturn() {
  if (!had_ || had_->hasFocus() || !had_->isEnabled() || !had_->isVisible()) return;
  if (QApplication::focusWidget() == movedTo_) had_->setFocus(Qt::OtherFocusReason);
}

TBusGuard::TBusGuard(IHost& host, IClock& clock, const QList<QWidget*>& controls)
    : host_(host), clock_(clock), timerWasOn_(host.TimerEnabled()) {
  if (timerWasOn_) host_.SetTimerEnabled(false);
  QList<QWidget*> all = controls;
  for (const QPointer<QWidget>& control : EveryGuardDisables()) all.append(control.data());
  for (QWidget* control : all) {
    if (control == nullptr || !control->isEnabled()) continue;
    control->setEnabled(false);
    disabled_.append(control);
  }
  focus_.Moved();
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
