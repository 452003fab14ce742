#pragma once
// Program-wide state shared by the start-up, the main window, the run control and the measuring thread.
// Main thread only, except where a comment says otherwise.
#include <QString>
#include <memory>

namespace tyrne {

class TComponent;
class TMeasuringEngineBase;
class TZHInst;

// The program's folder, with a trailing "/". Set first by the start sequence, never changed.
extern QString ExeFolder;
// The data folder (no guaranteed trailing "/"). Set by the start sequence and the data-folder reset.
extern QString DataFolder;
// The measuring thread of the running or finished pass; nullptr while idle. Owned by the run control.
extern TMeasuringEngineBase* ActiveEngine;
// The one MFIA driver, empty until the device validation makes one. Shared: a measuring pass holds its own
// reference (taken on the main thread when the pass starts), so the driver outlives every pass using it.
extern std::shared_ptr<TZHInst> ZHInstrument;

// The application's component: owner of the main window's component ("FormMain").
TComponent* ApplicationComponent();

// `length` capital letters A to Z, drawn afresh until no component of the application has that name.
QString RandomComponentName(int length);

}  // namespace tyrne
