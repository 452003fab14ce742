/*
 * Connects the search helpers to a simulated bench. The constructor points the environment at the
 * fixture's clock, abort flag, notifier and flow server and then builds the helpers from it.
 * Controllers and slaves are attached as responders of a port's line: bytes the helpers write go
 * in, and replies come back out. The fixture owns them, because the responders refer to them
 * without owning them.
 */
#include "tests/search/SearchFixture.h"

#include <stdexcept>

namespace tyrne::test {

bool TFakeFlowServer::Request(const QString& service, const QString& topic, const QString& item, QString& text,
                              QString& error) {
  Exchanges << service + " " + topic + " " + item;
  if (Throws) throw std::runtime_error("conversation broke");
  if (!Available) {
    error = kDdeUnavailable;
    return false;
  }
  text = Answer;
  return true;
}

bool TFakeFlowServer::Poke(const QString&, const QString&, const QString&, const QStringList&, QString& error) {
  error = "not used";
  return false;
}

SearchFixture::SearchFixture() {
  env.Serial.Clock = &clock;
  env.Serial.Abort = &abort;
  env.Serial.DeviceFactory = bench.Factory();
  env.Serial.LogSink = [](const QString&) {};
  env.Notifier = &notifier;
  env.Dde = &flow;
  env.CommonLog = [this](const QString& line) { common << line; };
  helpers = std::make_unique<TSearchHelpers>(env);
}

sim::TSimPrologix& SearchFixture::PrologixOn(const QString& port) {
  // Held by pointer, so the reference in the responder stays valid when the vector grows.
  controllers_.push_back(std::make_unique<sim::TSimPrologix>());
  sim::TSimPrologix& controller = *controllers_.back();
  bench.Line(port).SetResponder([&controller](const QByteArray& written) { return controller.Feed(written); });
  return controller;
}

sim::TSimInstrument& SearchFixture::InstrumentAt(sim::TSimPrologix& controller, int address,
                                                 const QByteArray& identity) {
  instruments_.push_back(std::make_unique<sim::TSimInstrument>(identity));
  sim::TSimInstrument& instrument = *instruments_.back();
  instrument.SetReady(false);  // a cleared status byte reads 0
  controller.Attach(address, &instrument);
  return instrument;
}

void SearchFixture::ClearSlaves() {
  // Empties the vectors but keeps the map entries, because the responders still point at these
  // vectors.
  for (auto& [port, onPort] : slaves_) onPort.clear();
}

void SearchFixture::AddSlave(const QString& port, std::unique_ptr<sim::TSimModbusSlave> slave) {
  std::vector<std::unique_ptr<sim::TSimModbusSlave>>& onPort = slaves_[port];
  onPort.push_back(std::move(slave));
  // Map elements do not move, so this pointer stays valid as ports are added, and slaves added
  // later are reached through it too.
  auto* list = &onPort;
  bench.Line(port).SetResponder([list](const QByteArray& written) {
    sim::TSimReplies all;
    for (auto& s : *list)
      for (const sim::TSimReply& r : s->Receive(written)) all.push_back(r);
    return all;
  });
}

}  // namespace tyrne::test
