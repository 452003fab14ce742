#pragma once
// The run control on the main window: Timer1's tick runs its scheduling step, and the Run info tab gets
// its "Running", "Log event" and "Debug off" buttons. Made once, right after the window; a child of it.
#include <QObject>
#include <functional>
#include <memory>

class QPushButton;

namespace tyrne {

class IClock;
class TFormMain;
class TMeasureRoutines;
class TMeasurement;
class TRunControl;

class TRunControlHost : public QObject {
  Q_OBJECT
 public:
  // clock: the run control's and the engines' (nullptr: the system clock).
  explicit TRunControlHost(TFormMain& window, IClock* clock = nullptr);
  ~TRunControlHost() override;

  TRunControl& RunControl() const { return *runControl_; }
  // Where the instrument routines register (by node and action type).
  TMeasureRoutines& Routines() const { return *routines_; }

  // The graph series updates of a pass (once per measurement at its end, and after each live sweep
  // point): the measurement's UpdateSeries and UpdateSeriesSweeps unless replaced; used by the engines made
  // from now on.
  std::function<void(TMeasurement&)> UpdateSeries;
  std::function<void(TMeasurement&)> UpdateSeriesSweeps;

  QPushButton* Button3 = nullptr;      // "Running" / "Stopped"
  QPushButton* Button7 = nullptr;      // "Log event"
  QPushButton* ButtonDebug = nullptr;  // "Debug off" / "Debug on"

 private:
  void AddRunInfoButtons(TFormMain& window);

  std::unique_ptr<TMeasureRoutines> routines_;
  std::unique_ptr<TRunControl> runControl_;
};

}  // namespace tyrne
