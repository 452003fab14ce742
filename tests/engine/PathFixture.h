#pragma once
// Passes of node copies through the registered instrument path on the measuring thread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine/InstrumentPath.h"
#include "core/engine/ProcessEnvironment.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/EngineFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPrologixPeer.h"

namespace tyrne::test {

class TPathFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterInstrumentPath(routines, TProcessEnvironment{});
    measurement = f.AddMeasurement("M1", "Run");
    measurement->MultiTimeout = 5;
  }
  // A node "N<count>" of the measurement on the instrument, due at every tick.
  TMeasurementNode* Node(const QString& type, const QString& instrument) {
    TMeasurementNode* node = f.AddNode(measurement, "N" + QString::number(++count), "Node", type);
    node->Instrument = instrument;
    node->StartExpression = "1";
    node->StopExpression = "0";
    return node;
  }
  // Starts a pass over copies of the nodes on `clock` (nullptr: the fixture's virtual clock) in `engine`.
  void StartPass(const std::vector<TMeasurementNode*>& nodes, IClock* clock = nullptr) {
    TEngineEnvironment env = f.Environment(true);
    if (clock) env.Clock = clock;
    env.Routines = &routines;
    engine = std::make_unique<TMeasuringEngine>(env);
    for (TMeasurementNode* node : nodes) engine->AddCopy(*node, *measurement);
    engine->Start();
  }
  // One pass over copies of the nodes on `clock` (nullptr: the fixture's virtual clock); the copies'
  // points, one expected of each.
  std::vector<TMeasurementResult> Pass(const std::vector<TMeasurementNode*>& nodes, IClock* clock = nullptr) {
    StartPass(nodes, clock);
    EXPECT_TRUE(SpinUntil([this] { return engine->Finished(); }));
    std::vector<TMeasurementResult> points;
    for (int i = 0; i < engine->CopyCount(); ++i) {
      EXPECT_EQ(engine->Copy(i)->DataCount(), 1);
      if (engine->Copy(i)->DataCount() > 0) points.push_back(engine->Copy(i)->GetData(0));
    }
    return points;
  }
  QString Log() const { return f.Host.LogLines.join('\n'); }

  TEngineFixture f;
  TMeasureRoutines routines;
  TMeasurement* measurement = nullptr;
  std::unique_ptr<TMeasuringEngine> engine;
  int count = 0;
};

// The path fixture with a simulated Keithley 2000 at GPIB address 16 behind a simulated Prologix controller
// on "COM9" (a pseudo-terminal named in a serial port map of the test's own).
class TSimMeterPathFixture : public TPathFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    peer.Controller().Attach(16, &meter);
    previousMap = SerialPortMap().FileName();
    SerialPortMap().SetFileName(folder.file("ports.map"));
    ASSERT_TRUE(SerialPortMap().SetEntry("COM9", peer.DevicePath()));
    TPathFixture::SetUp();
  }
  void TearDown() override { SerialPortMap().SetFileName(previousMap); }
  // The peer answers in real time.
  std::vector<TMeasurementResult> Pass(const std::vector<TMeasurementNode*>& nodes) {
    return TPathFixture::Pass(nodes, &SystemClock());
  }

  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A19"};
  sim::TSimPrologixPeer peer;
  TempFolder folder;
  QString previousMap;
};

}  // namespace tyrne::test
