#pragma once
// Keeps the measuring thread off the instrument buses and the MFIA driver while the window uses them
// (device search and validation, resets, point deletion, the instrument tools): the run-control timer off
// so no new pass starts, the given controls disabled, and a wait for the pass that may still run.
// Timer, controls and the keyboard focus are restored to the state found, on every path. Guards may
// overlap (a scan started while a reset waits for the pass) and end in any order: the timer and the
// controls every guard disables come back only when the last guard ends, as the first one found them.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tyrne {

class IClock;
class IHost;

// The keyboard focus given back to the control that had it: a control that is turned off (or whose window
// is) hands the focus on to the next one, or drops it, and does not get it back when it is turned on again.
// Made before the controls are turned off, with Moved() right after; the destructor gives the focus back
// unless the user has put it elsewhere meanwhile.
class TFocusReturn {
 public:
  explicit TFocusReturn(QWidget* window = nullptr);
  ~TFocusReturn();
  TFocusReturn(const TFocusReturn&) = delete;
  TFocusReturn& operator=(const TFocusReturn&) = delete;
  void Moved();

 private:
  QPointer<QWidget> had_;
  QPointer<QWidget> movedTo_;
};

class TBusGuard {
 public:
  TBusGuard(IHost& host, IClock& clock, const QList<QWidget*>& controls);
  ~TBusGuard();
  TBusGuard(const TBusGuard&) = delete;
  TBusGuard& operator=(const TBusGuard&) = delete;

  // Waits until no pass runs, keeping the window live. The pass is not asked to stop: it ends on its own.
  void WaitForIdle();
  // The same, calling `poll` after every poll of the pass (about ten times a second); the wait ends early
  // when `poll` answers false (a cancel). True when no pass runs any more.
  bool WaitForIdle(const std::function<bool()>& poll);
  // A control that every guard disables besides its own: one that switches the run-control timer, which
  // would start passes while a guard keeps them off.
  static void AlsoDisable(QWidget* control);

 private:
  TFocusReturn focus_;  // given back once the controls are on again
  IHost& host_;
  IClock& clock_;
  QList<QPointer<QWidget>> disabled_;  // the controls this guard disabled (not those of every guard)
};

}  // namespace tyrne
