#pragma once
// The search helpers on simulated ports in virtual time: a bench of in-memory lines under COM names, a
// Prologix controller with instruments, Modbus slaves, a fake flow server, and the boxes and "Common"
// log lines recorded.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "instruments/dde/DdeClient.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/Notifier.h"
#include "instruments/search/SearchHelpers.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimPortBench.h"
#include "tests/sim/SimPrologix.h"

namespace tyrne::test {

class TRecordingNotifier : public INotifier {
 public:
  void Notify(const QString& text) override { Boxes << text; }
  QStringList Boxes;
};

// A flow server that answers every request with Answer (or fails, or throws), recording each exchange.
class TFakeFlowServer : public IDdeClient {
 public:
  bool Request(const QString& service, const QString& topic, const QString& item, QString& text,
               QString& error) override;
  bool Poke(const QString&, const QString&, const QString&, const QStringList&, QString& error) override;
  QString Answer = "DMFC";
  bool Available = true;
  bool Throws = false;
  QStringList Exchanges;  // "FLOWDDE C(3) P(90)"
};

class SearchFixture : public ::testing::Test {
 protected:
  SearchFixture();

  // A Prologix controller on the port; instruments attached to it stay owned by the fixture.
  sim::TSimPrologix& PrologixOn(const QString& port);
  sim::TSimInstrument& InstrumentAt(sim::TSimPrologix& controller, int address, const QByteArray& identity);
  // Modbus slaves sharing the port's line.
  template <typename T>
  T& SlaveOn(const QString& port, int address) {
    auto slave = std::make_unique<T>(address);
    T& ref = *slave;
    AddSlave(port, std::move(slave));
    return ref;
  }
  // What was written to a port, over all openings.
  QByteArray Written(const QString& port) { return bench.Line(port).Written(); }
  // Takes every Modbus slave off the lines.
  void ClearSlaves();

  TVirtualClock clock;
  sim::TSimPortBench bench{clock};
  std::atomic<bool> abort{false};
  TRecordingNotifier notifier;
  TFakeFlowServer flow;
  QStringList common;
  TStringListSink memo;
  TSearchEnvironment env;
  std::unique_ptr<TSearchHelpers> helpers;

 private:
  void AddSlave(const QString& port, std::unique_ptr<sim::TSimModbusSlave> slave);
  std::vector<std::unique_ptr<sim::TSimPrologix>> controllers_;
  std::vector<std::unique_ptr<sim::TSimInstrument>> instruments_;
  std::map<QString, std::vector<std::unique_ptr<sim::TSimModbusSlave>>> slaves_;
};

}  // namespace tyrne::test
