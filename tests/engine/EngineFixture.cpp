/*
 * Sets up measurements and nodes in memory, and engines that measure them with fake routines in
 * place of instruments. A test adds measurements and nodes, gives an engine from MakeEngine copies
 * of those nodes and starts it. The environment points into the fixture, and its callbacks record
 * series updates there, so the fixture has to outlive the engines built on it.
 */
#include "tests/engine/EngineFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tyrne::test {

bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    // Each round runs a new loop for about 2 ms, which serves the hand-offs a worker waits for,
    // and then asks done() again. A condition that holds at the start returns true without running
    // a loop.
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

TFakeRoutines::TFakeRoutines() {
  Routines.Register(TMeasureKind::InstrumentPath, [this](TMeasuringEngine& engine, TMeasurementNode& copy) {
    Measured << copy.MeasurementCaption + "/" + copy.Name();
    // Looked up at the time of measuring, so a test may fill ByCaption after making the engine.
    // The lambda holds this, so the object must stay where it was built.
    const auto it = ByCaption.find(copy.Caption);
    if (it != ByCaption.end()) {
      it->second(engine, copy);
      return;
    }
    copy.AddData(engine.Now(), 1, 2, 3);
  });
}

TEngineFixture::TEngineFixture() {
  Host.Validated = true;
  Host.SetupID = "77";
  Measurements = new TComponentObjectList(&Window);
  Measurements->SetName("MCOL");
  Measurements->SetListType("TMeasurement");
}

TEngineFixture::~TEngineFixture() = default;

TMeasurement* TEngineFixture::AddMeasurement(const QString& name, const QString& caption) {
  auto* measurement = new TMeasurement(Measurements);
  measurement->SetName(name);
  measurement->Caption = caption;
  measurement->Active = true;
  // The same text as Host.SetupID in the constructor.
  measurement->DeviceSetup = "77";
  return measurement;
}

TMeasurementNode* TEngineFixture::AddNode(TMeasurement* measurement, const QString& name, const QString& caption,
                                          const QString& nodeType) {
  auto* node = new TMeasurementNode(measurement->Nodes());
  node->SetName(name);
  node->Caption = caption;
  node->NodeType = nodeType;
  node->Instrument = "Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB";
  node->Active = true;
  node->SetMeasurement(measurement);
  return node;
}

TEngineEnvironment TEngineFixture::Environment(bool threaded) {
  TEngineEnvironment env;
  env.Clock = &Clock;
  env.Host = &Host;
  env.Measurements = Measurements;
  env.Routines = &Fakes.Routines;
  env.UpdateSeries = [this](TMeasurement& m) {
    SeriesUpdates << m.Caption;
    // Taken from the virtual clock of the fixture, even if a test puts another clock into the
    // environment.
    SeriesUpdatedAt = Clock.Now();
  };
  env.UpdateSeriesSweeps = [this](TMeasurement& m) {
    SweepUpdates << m.Caption;
    if (OnSweepUpdate) OnSweepUpdate(m);
  };
  env.Threaded = threaded;
  return env;
}

std::unique_ptr<TMeasuringEngine> TEngineFixture::MakeEngine(bool threaded) {
  return std::make_unique<TMeasuringEngine>(Environment(threaded));
}

}  // namespace tyrne::test
