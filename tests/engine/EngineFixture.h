#pragma once
// Open measurements, fake measuring routines and engines for the engine and run-control tests.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/common/RecordingHost.h"

namespace tyrne::test {

// A routine per node caption; the instrument path of every other node stores the point (now, 1, 2, 3).
class TFakeRoutines {
 public:
  using TBehaviour = std::function<void(TMeasuringEngine&, TMeasurementNode&)>;
  TFakeRoutines();
  std::map<QString, TBehaviour> ByCaption;
  QStringList Measured;  // "<measurement caption>/<copy name>" in the order measured
  TMeasureRoutines Routines;
};

// Runs the calling thread's event loop until done() or 20 s of real time; false on the time-out.
bool SpinUntil(const std::function<bool()>& done);

class TEngineFixture {
 public:
  TEngineFixture();
  ~TEngineFixture();

  TMeasurement* AddMeasurement(const QString& name, const QString& caption);
  TMeasurementNode* AddNode(TMeasurement* measurement, const QString& name, const QString& caption,
                            const QString& nodeType = "M2");
  // An engine on this fixture's host, clock and measurements (passes run on the calling thread unless
  // threaded).
  std::unique_ptr<TMeasuringEngine> MakeEngine(bool threaded = false);
  TEngineEnvironment Environment(bool threaded = false);

  TVirtualClock Clock{45000.5};
  TRecordingHost Host;
  TFakeRoutines Fakes;
  TComponent Window;                  // owner of the measurements list, like the main window
  TComponentObjectList* Measurements;  // "MCOL"
  QStringList SeriesUpdates;           // measurement captions, one per UpdateSeries call
  double SeriesUpdatedAt = 0;          // the time of the last UpdateSeries call
  QStringList SweepUpdates;            // the same for UpdateSeriesSweeps
  std::function<void(TMeasurement&)> OnSweepUpdate;
};

}  // namespace tyrne::test
