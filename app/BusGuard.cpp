/*
 * Keeps the run-control timer and a set of widgets off while guard objects live. All guards share
 * one record: the constructor that raises the count from 0 fills it, and the destructor that
 * brings it back to 0 applies it. Widgets passed to a single guard are stored in that guard and
 * come back when it ends.
 */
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

// What the first of the guards alive found, given back when the last of them ends.
struct TGuardsAlive {
  int count = 0;
  bool timerWasOn = false;
  QList<QPointer<QWidget>> disabled;  // of EveryGuardDisables, those the first guard turned off
};
TGuardsAlive& GuardsAlive() {
  static TGuardsAlive alive;
  return alive;
}

// Records only controls that were on, so one already turned off by someone else stays off when
// this guard ends.
void Disable(QWidget* control, QList<QPointer<QWidget>>& disabled) {
  if (control == nullptr || !control->isEnabled()) return;
  control->setEnabled(false);
  disabled.append(control);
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
  // had_ is null here when the control was deleted meanwhile.
  if (!had_ || had_->hasFocus() || !had_->isEnabled() || !had_->isVisible()) return;
  // Focus still where Moved() saw it means the user has not moved it; both are null if it was
  // dropped.
  if (QApplication::focusWidget() == movedTo_) had_->setFocus(Qt::OtherFocusReason);
}

TBusGuard::TBusGuard(IHost& host, IClock& clock, const QList<QWidget*>& controls) : host_(host), clock_(clock) {
  TGuardsAlive& alive = GuardsAlive();
  if (alive.count++ == 0) {
    alive.timerWasOn = host.TimerEnabled();
    alive.disabled.clear();
    for (const QPointer<QWidget>& control : EveryGuardDisables()) Disable(control.data(), alive.disabled);
  }
  // Asked by each guard, as the timer may have come on since the first one stopped it.
  if (host_.TimerEnabled()) host_.SetTimerEnabled(false);
  for (QWidget* control : controls) Disable(control, disabled_);
  focus_.Moved();
}

TBusGuard::~TBusGuard() {
  for (const QPointer<QWidget>& control : disabled_)
    if (control) control->setEnabled(true);
  TGuardsAlive& alive = GuardsAlive();
  // With two guards alive, the first to end takes the count from 2 to 1 and leaves the timer off.
  if (--alive.count > 0) return;
  for (const QPointer<QWidget>& control : alive.disabled)
    if (control) control->setEnabled(true);
  alive.disabled.clear();
  if (alive.timerWasOn) host_.SetTimerEnabled(true);
}

namespace {
void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }
}  // namespace

void TBusGuard::WaitForIdle() { WaitForPassEnd(clock_, ProcessEvents); }

bool TBusGuard::WaitForIdle(const std::function<bool()>& poll) { return WaitForPassEnd(clock_, ProcessEvents, poll); }

}  // namespace tyrne
