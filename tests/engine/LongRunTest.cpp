// Many passes of the run control against a simulated meter behind a simulated controller on a
// pseudo-terminal and a simulated SCPI meter on loopback TCP, every wait in virtual time. What a pass
// opens (ports, sockets, the measuring thread) must be gone when the next one starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>
#include <string>

#include "core/engine/InstrumentPath.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/RunControl.h"
#include "tests/engine/EngineFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPrologixPeer.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

// Threads of Qt's own pools (a host name looked up by an earlier test) end on their own after a while and
// are not counted, nor are the event descriptors of thread event loops; a thread left running is.
bool QtPoolThread(const QString& task) {
  QFile comm("/proc/self/task/" + task + "/comm");
  return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)";
}
int ThreadCount() {
  int count = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (!QtPoolThread(task)) ++count;
  return count;
}
// Ports, sockets, pipes and files.
int OpenDescriptors() {
  int count = 0;
  const QDir fds("/proc/self/fd");
  for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
    char target[256] = {};
    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
    if (n > 0 && !QByteArray(target, n).startsWith("anon_inode:")) ++count;
  }
  return count;
}

class LongRun : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    peer.Controller().Attach(16, &gpibMeter);
    ASSERT_TRUE(server.Start());
    gpibMeter.SetAnswer(":READ?", "+1.5E+00");
    lanMeter.SetAnswer(":READ?", "+2.5E+00");
    env.Serial.DeviceFactory = clock.Factory();
    RegisterInstrumentPath(routines, env);
    m = f.AddMeasurement("M1", "Run");
    m->MultiTimeout = 5;
    gpib = Node();
    lan = Node();
    Aim();
  }
  // The nodes' instrument texts name the peers as they are now.
  void Aim() {
    gpib->Instrument = "Multimeter K2000 " + peer.DevicePath() + " ADDR:16 EOS:2 GPIB";
    lan->Instrument = "Multimeter DMM6500 127.0.0.1 " + QString::number(server.Port()) + " LAN";
  }
  // The newest points of both nodes: read, or missing.
  void ExpectRead() const {
    EXPECT_DOUBLE_EQ(gpib->Data().back().Value1, 1.5);
    EXPECT_DOUBLE_EQ(lan->Data().back().Value1, 2.5);
  }
  void ExpectMissing() const {
    EXPECT_TRUE(std::isnan(gpib->Data().back().Value1));
    EXPECT_TRUE(std::isnan(lan->Data().back().Value1));
  }
  TMeasurementNode* Node() {
    TMeasurementNode* node = f.AddNode(m, "N" + QString::number(++count), "Node", "M2");
    node->StartExpression = "1";
    node->StopExpression = "0";
    node->GPIBBeforePoint = ":READ?";
    return node;
  }
  // One tick that starts a pass, the pass, and the tick that frees its engine.
  void Pass(TRunControl& control) {
    control.EngineTick();
    ASSERT_NE(control.Engine(), nullptr);
    ASSERT_TRUE(SpinUntil([&] { return control.Engine()->Finished(); }));
    control.EngineTick();
    ASSERT_EQ(control.Engine(), nullptr);
    f.Host.LogLines.clear();
  }
  TRunControl Control() {
    return TRunControl(f.Host, clock, *f.Measurements, [this] {
      TEngineEnvironment e = f.Environment(true);
      e.Clock = &clock;
      e.Routines = &routines;
      return std::make_unique<TMeasuringEngine>(e);
    });
  }

  sim::TSimInstrument gpibMeter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A19"};
  sim::TSimInstrument lanMeter{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  sim::TSimPrologixPeer peer;
  sim::TSimScpiServer server{&lanMeter};
  sim::TSimPacedClock clock{peer};
  TEngineFixture f;
  TProcessEnvironment env;
  TMeasureRoutines routines;
  TMeasurement* m = nullptr;
  TMeasurementNode* gpib = nullptr;
  TMeasurementNode* lan = nullptr;
  int count = 0;
};

TEST_F(LongRun, PassesLeaveNoDescriptorsOrThreadsBehind) {
  TRunControl control = Control();
  constexpr int kWarmUp = 5, kPasses = 100;
  for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(Pass(control));
  const int descriptors = OpenDescriptors(), threads = ThreadCount();
  for (int i = 0; i < kPasses; ++i) ASSERT_NO_FATAL_FAILURE(Pass(control));
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_LE(ThreadCount(), threads);  // a pool thread of Qt may end meanwhile; none may be left running
  ASSERT_EQ(gpib->DataCount(), kWarmUp + kPasses);
  ASSERT_EQ(lan->DataCount(), kWarmUp + kPasses);
  ExpectRead();
}

// Rounds in which the peers fail for some passes and are then mended for some; afterwards the process
// has as many descriptors and threads open as before the rounds.
struct TFailureRow {
  const char* name;
  int rounds;
  int passes;  // of each half of a round
  std::function<void(LongRun&)> fail;
  std::function<void(LongRun&)> mend;
};

class PeerFailures : public LongRun, public ::testing::WithParamInterface<TFailureRow> {};

TEST_P(PeerFailures, LeaveNothingOpen) {
  const TFailureRow& row = GetParam();
  TRunControl control = Control();
  for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Pass(control));
  const int descriptors = OpenDescriptors(), threads = ThreadCount();
  for (int round = 0; round < row.rounds; ++round) {
    SCOPED_TRACE(round);
    row.fail(*this);
    for (int i = 0; i < row.passes; ++i) ASSERT_NO_FATAL_FAILURE(Pass(control));
    ExpectMissing();
    row.mend(*this);
    Aim();
    for (int i = 0; i < row.passes; ++i) ASSERT_NO_FATAL_FAILURE(Pass(control));
    ExpectRead();
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_LE(ThreadCount(), threads);  // a pool thread of Qt may end meanwhile; none may be left running
}

INSTANTIATE_TEST_SUITE_P(
    LongRun, PeerFailures,
    ::testing::Values(
        // The controller's port vanishes (its pseudo-terminal is closed) and the SCPI instrument stops
        // listening; both return under new names.
        TFailureRow{"Vanish", 20, 3,
                    [](LongRun& t) {
                      t.peer.Stop();
                      t.server.Stop();
                      // The next pseudo-terminal made, in this process or another test's, takes the
                      // freed name; the node names a port that nothing makes again instead.
                      t.gpib->Instrument.replace(t.peer.DevicePath(), QDir::temp().filePath("tyrne-vanished-port"));
                    },
                    [](LongRun& t) {
                      ASSERT_TRUE(t.peer.Start());
                      ASSERT_TRUE(t.server.Start());
                    }},
        // The controller's port hangs up in the middle of an exchange; the instrument takes the connection
        // but never answers.
        TFailureRow{"HangUpAndSilence", 3, 1,
                    [](LongRun& t) {
                      t.peer.HangUpOnNextReceive();
                      t.server.SetSilent(true);
                    },
                    [](LongRun& t) {
                      t.peer.Stop();
                      ASSERT_TRUE(t.peer.Start());
                      t.server.SetSilent(false);
                    }}),
    [](const ::testing::TestParamInfo<TFailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
