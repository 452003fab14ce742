/*
 * Gives the process tests a measurement, an engine pass and fake peers. The constructor first
 * points the environment at the in-memory line, the fake flow server and the recording host, and
 * then registers the routines with it. Run makes a fresh engine for each pass, and the fakes
 * record what the routines sent.
 */
#include "tests/process/ProcessFixture.h"

#include "base/Clock.h"

namespace tyrne::test {

bool TFakeDdeServer::Request(const QString& service, const QString& topic, const QString& item, QString& text,
                             QString& error) {
  Exchanges << "request " + service + " " + topic + " " + item;
  // Noted before the fault switches are looked at, so a request that throws or is refused still
  // leaves its exchange and timer state.
  TimerDuring << host_.Timer;
  if (Throws) throw std::runtime_error("conversation broke");
  if (!Available) {
    error = kDdeUnavailable;
    return false;
  }
  // With the answers "a" and "b" the first request takes "a", and later ones get "b" again and
  // again; an empty queue gives an empty text and still succeeds.
  text = Answers.size() > 1 ? Answers.takeFirst() : Answers.value(0);
  return true;
}

bool TFakeDdeServer::Poke(const QString& service, const QString& topic, const QString& item,
                          const QStringList& lines, QString& error) {
  Exchanges << "poke " + service + " " + topic + " " + item + " " + lines.join('|');
  TimerDuring << host_.Timer;
  if (!Available || PokeFails) {
    error = "poke refused";
    return false;
  }
  return true;
}

ProcessTest::ProcessTest() {
  env.Serial.DeviceFactory = line.Factory();
  env.Serial.LogSink = [this](const QString& text) { trace << text; };
  env.Dde = &dde;
  env.Host = &f.Host;
  RegisterProcessRoutines(f.Fakes.Routines, env);
  m = f.AddMeasurement("MA", "A");
}

ProcessTest::~ProcessTest() = default;

TMeasurementNode* ProcessTest::Node(const QString& type, const QString& instrument, const QString& auType) {
  ++nodes_;
  TMeasurementNode* node = f.AddNode(m, "N" + QString::number(nodes_), "Node " + QString::number(nodes_), type);
  node->Instrument = instrument;
  node->AUType = auType;
  return node;
}

void ProcessTest::Run(std::initializer_list<TMeasurementNode*> nodes) {
  auto engine = f.MakeEngine();
  for (TMeasurementNode* node : nodes) engine->AddCopy(*node, *m);
  engine->Execute();
}

void ProcessTest::ServeRealTime(TSerialDeviceFactory factory) {
  env.Serial.DeviceFactory = std::move(factory);
  env.Serial.Clock = &SystemClock();
  // The table is emptied before registering again, so that it holds just the routines set up with
  // the new device factory and clock.
  f.Fakes.Routines = TMeasureRoutines();
  RegisterProcessRoutines(f.Fakes.Routines, env);
}

void ProcessTest::RunRealTime(TMeasurementNode* node) {
  TEngineEnvironment e = f.Environment();
  e.Clock = &SystemClock();
  TMeasuringEngine engine(e);
  engine.AddCopy(*node, *m);
  engine.Execute();
}

QList<QByteArray> ProcessTest::WritesTo(const QString& port) const {
  QList<QByteArray> writes;
  for (const auto& s : line.Sessions())
    if (s.Port == port) writes += s.Writes;
  return writes;
}

}  // namespace tyrne::test
