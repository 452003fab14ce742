#pragma once
// The furnace, flow, oxygen and action routines measured through a real engine pass: the links run on
// the in-memory serial line (virtual time), the flow server is a fake DDE client, the engine logger's
// lines are recorded.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/engine/ProcessEnvironment.h"
#include "instruments/dde/DdeClient.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/EngineFixture.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::test {

// The faults the simulated Modbus slaves can be given.
using TFault = sim::TSimModbusSlave::TFault;

// A flow server: answers requests from a queue (the last answer repeats), records every exchange and the
// host's timer state during it.
class TFakeDdeServer : public IDdeClient {
 public:
  explicit TFakeDdeServer(const TRecordingHost& host) : host_(host) {}
  bool Request(const QString& service, const QString& topic, const QString& item, QString& text,
               QString& error) override;
  bool Poke(const QString& service, const QString& topic, const QString& item, const QStringList& lines,
            QString& error) override;

  QStringList Answers{"12,5"};
  bool Available = true;
  bool PokeFails = false;
  bool Throws = false;
  QStringList Exchanges;  // "request FlowDDE C(4) P(205)", "poke FlowDDE C(4) P(9) 3"
  QList<bool> TimerDuring;

 private:
  const TRecordingHost& host_;
};

class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest();
  ~ProcessTest() override;

  // A node of the measurement "A" on the instrument text.
  TMeasurementNode* Node(const QString& type, const QString& instrument, const QString& auType = QString());
  // One pass over the nodes; the nodes' own points are the results.
  void Run(std::initializer_list<TMeasurementNode*> nodes);
  // For peers on pseudo-terminals: routines whose links take their devices from `factory` (the termios
  // device when empty) and run on the real clock, and a pass on the real clock.
  void ServeRealTime(TSerialDeviceFactory factory);
  void RunRealTime(TMeasurementNode* node);
  // The log memo (the pass's Feedback lines) and the engine logger's lines, one text each.
  QString Feedback() const { return f.Host.LogLines.join('\n'); }
  QString EngineLog() const { return engineLog_.Text(); }
  // The writes of every opening on a port.
  QList<QByteArray> WritesTo(const QString& port) const;

  TEngineFixture f;
  sim::TSimSerialLine line{f.Clock};
  TFakeDdeServer dde{f.Host};
  TProcessEnvironment env;
  TMeasurement* m = nullptr;
  QStringList trace;  // the links' trace lines

 private:
  TCategoryLogCapture engineLog_{"Measuring Engine"};
  int nodes_ = 0;
};

}  // namespace tyrne::test
