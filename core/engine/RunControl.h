#pragma once
// The scheduler on the main window's 100 ms timer: the hourly autosave, freeing a finished measuring
// thread, and, while none exists, choosing the due nodes of the open measurements, copying them into a
// new measuring thread and starting it. Also the small handlers of the Run info tab. Main thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/DateTime.h"

namespace tyrne {

class IClock;
class IHost;
class TComponentObjectList;
class TMeasurement;
class TMeasuringEngine;
class TMeasuringEngineBase;

class TRunControl {
 public:
  // Makes an empty engine for the next pass (it is started only when it received copies).
  using TEngineFactory = std::function<std::unique_ptr<TMeasuringEngine>()>;

  static constexpr int kTickIntervalMs = 100;  // the main window's timer
  static constexpr int kClearLogTicks = 10000;
  static constexpr double kAutosaveIntervalDays = 0.04167;

  // The engine lives in *engineSlot (the program's ActiveEngine), or in the run control's own slot when
  // none is given. Only the run control sets the slot; whoever else frees the engine clears it.
  TRunControl(IHost& host, IClock& clock, TComponentObjectList& measurements, TEngineFactory factory,
              TMeasuringEngineBase** engineSlot = nullptr);
  ~TRunControl();  // frees an engine left in its own slot (waiting for its thread)
  TRunControl(const TRunControl&) = delete;
  TRunControl& operator=(const TRunControl&) = delete;

  // The hourly autosave of every open measurement (the main window's). Exceptions are logged.
  std::function<void()> Autosave;

  // One scheduling step.
  void EngineTick();

  // The engine of the running or finished pass, nullptr while idle.
  TMeasuringEngine* Engine() const;

  int TickCount() const { return ticks_; }
  TDateTime LastAutosave() const { return lastAutosave_; }
  void SetLastAutosave(TDateTime time) { lastAutosave_ = time; }

  // Run info tab.
  void RadioGroup1Click(int itemIndex);  // logging mode 0 "Off", 1 "Viewer", 2 "Disk"
  QString Button3Click();                // switches the timer; gives the caption "Running" / "Stopped"
  void Button7Click();                   // "Test event" to "Main form"
  QString ButtonDebugClick();            // toggles the debug flag; gives the caption
  void MemoLogViewClick() {}
  bool DebugFlag() const { return debug_; }

 private:
  void FreeEngine();
  void CollectDueNodes(TMeasurement& measurement, std::unique_ptr<TMeasuringEngine>& engine);

  IHost& host_;
  IClock& clock_;
  TComponentObjectList& measurements_;
  TEngineFactory factory_;
  TMeasuringEngineBase* ownSlot_ = nullptr;
  TMeasuringEngineBase** slot_;
  int ticks_ = 0;
  TDateTime lastAutosave_ = 0;
  QString setupID_;  // read once per tick
  bool validated_ = false;
  bool debug_ = false;
};

}  // namespace tyrne
