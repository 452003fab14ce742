// The bytes a node's instrument path puts on the controller's serial line, against a controller on a
// pseudo-terminal that knows only the command table: "++addr" reports the address, "++spoll n" the
// status byte of address n, "++read eoi" the instrument's answer; other "++" lines are settings, every
// other line goes to the instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "tests/engine/PathFixture.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {
namespace {

class TTableController {
 public:
  // The instrument answers every query (a line ending in "?") with `answer`, its end included (an answer
  // without one ends by EOI alone).
  void SetAnswer(const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
  }
  void SetStatusByte(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
  }
  sim::TSimReplies Line(const QByteArray& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line == "++addr") return {{0, QByteArray::number(address_) + "\r\n"}};
    if (line.startsWith("++addr ")) {
      address_ = line.mid(7).toInt();
      return {};
    }
    if (line.startsWith("++spoll")) return {{0, QByteArray::number(status_) + "\r\n"}};
    if (line == "++read eoi") {
      if (pending_.isEmpty()) return {};
      return {{0, std::exchange(pending_, QByteArray())}};
    }
    if (!line.startsWith("++") && line.endsWith('?')) pending_ = answer_;
    return {};
  }

 private:
  std::mutex mutex_;
  int address_ = 0;
  int status_ = 16;
  QByteArray answer_;
  QByteArray pending_;
};

class PrologixWire : public TPathFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    peer.SetLineResponder([this](const QByteArray& line) { return controller.Line(line); });
    previousMap = SerialPortMap().FileName();
    SerialPortMap().SetFileName(folder.file("ports.map"));
    ASSERT_TRUE(SerialPortMap().SetEntry("COM9", peer.DevicePath()));
    TPathFixture::SetUp();
    TProcessEnvironment environment;
    environment.Serial.DeviceFactory = clock.Factory();
    RegisterInstrumentPath(routines, environment);
  }
  void TearDown() override { SerialPortMap().SetFileName(previousMap); }

  // The bytes received from `start` on, once `count` of them have come (the peer takes them in on its own
  // thread) or a second has passed.
  QByteArray Received(qsizetype start, qsizetype count) {
    peer.WaitForReceived(int(start + count), 1000);
    return peer.Received().mid(start);
  }

  // The point's values; NaN where NaN is expected.
  static void ExpectValues(const TMeasurementResult& p, double v1, double v2, double v3) {
    const double got[3] = {p.Value1, p.Value2, p.Value3};
    const double want[3] = {v1, v2, v3};
    for (int i = 0; i < 3; ++i) {
      if (std::isnan(want[i])) EXPECT_TRUE(std::isnan(got[i])) << "Value" << i + 1;
      else EXPECT_DOUBLE_EQ(got[i], want[i]) << "Value" << i + 1;
    }
  }
  // A log line (after its time stamp) that is `line`, or `line` and a line end.
  bool HasLine(const QString& line) const {
    const QString tail = " : " + line;
    return std::any_of(f.Host.LogLines.begin(), f.Host.LogLines.end(),
                       [&](const QString& l) { return l.endsWith(tail) || l.endsWith(tail + "\r\n"); });
  }

  TTableController controller;
  sim::TSimPtyPeer peer;
  sim::TSimPacedClock clock{peer};
  TempFolder folder;
  QString previousMap;
};

// Every line ends with a single CR. A node sets EOI with the last byte, sets its address and reads it back,
// sets its terminator, sends its "before" lines trimmed of their remarks, polls and reads (a potentiostat
// polls the current address; the Solartron 1287 is first told "RU1"), sends its "after" lines; a switched
// node does the same for the switching device before and after, at that device's address and terminator.
TEST_F(PrologixWire, NodesSendTheControllerCommandsInOrder) {
  const double N = std::nan("");
  const struct {
    const char* type;
    const char* instrument;
    const char* connection;
    const char* before;
    int statusByte;
    const char* answer;
    double v1, v2, v3;
    const char* wire;
  } cases[] = {
      {"M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB", "", "  :CONF:RES   // two-wire\r\n:READ?", 16, "+1.5E+01\n", 15,
       0, 0, "++eoi 1\r++addr 16\r++addr\r++eos 2\r:CONF:RES\r:READ?\r++spoll 16\r++read eoi\r*CLS\r"},
      {"M4", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB", "Switch", ":READ?", 16, "+2.5E+01\r\n", 25, 0, 0,
       "++eoi 1\r++addr 7\r++addr\r++eos 1\rCLOSE 1\r++addr 16\r++addr\r++eos 2\r:READ?\r++spoll 16\r"
       "++read eoi\r*CLS\r++addr 7\r++addr\r++eos 1\rOPEN ALL\r"},
      {"P1", "Potentiostat Solartron1287 COM9 ADDR:3 EOS:0 GPIB", "", "RD?", 128, "1.5,-2.5", 1.5, -2.5, N,
       "++eoi 1\r++addr 3\r++addr\r++eos 0\rRD?\rRU1\r++spoll\r++read eoi\r*CLS\r"},
      {"P1", "Potentiostat K2400 COM9 ADDR:24 EOS:3 GPIB", "", ":READ?", 16, "1\r", 0, 0, N,
       "++eoi 1\r++addr 24\r++addr\r++eos 3\r:READ?\r++spoll\r++read eoi\r*CLS\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.instrument);
    const qsizetype start = peer.Received().size();
    controller.SetAnswer(c.answer);
    controller.SetStatusByte(c.statusByte);
    TMeasurementNode* node = Node(c.type, c.instrument);
    node->Connection = c.connection;
    node->Switch = "Switch K7001 COM9 ADDR:7 EOS:1";
    node->SwitchGPIBBeforePoint = "CLOSE 1";
    node->SwitchGPIBAfterPoint = "OPEN ALL";
    node->GPIBBeforePoint = c.before;
    node->GPIBAfterPoint = "*CLS";
    const auto points = Pass({node}, &clock);
    ASSERT_EQ(points.size(), 1u);
    ExpectValues(points[0], c.v1, c.v2, c.v3);
    const QByteArray wire = c.wire;
    EXPECT_EQ(Received(start, wire.size()), wire);
  }
}

// What a reading stores and reports, from the instrument's answer to the point.
TEST_F(PrologixWire, AnswersAreConvertedCorrectedAndReported) {
  const double N = std::nan("");
  const struct {
    const char* type;
    const char* id;
    const char* answer;
    const char* freeExp;
    bool sampleCorrect;
    double v1, v2, v3;
    const char* lines[2];  // lines the reading adds to the log (%1: the node's name)
  } cases[] = {
      {"GF", "K2000", "R=12.5 X=-3", "[-+]?[0-9.]+", false, 12.5, -3, N, {"R2               : -3"}},
      // A match that is no number: the point is stored and the reading reported as failed.
      {"GF", "K2000", "R=12.5 X=-3", "[-+]?[0-9.]+|X", false, 12.5, N, -3,
       {"Message          : Value 2 : X failed to convert to a number at position: 1",
        "Measuring with K2000 on node %1 failed or timed out."}},
      // Value1 x area / thickness / density^2 = 8 x 3 / 0.5 / 4
      {"M2", "K2000", "+8.0E+00", "", true, 12, 0, 0, {"Format results 1: 12"}},
      {"M2", "K2000", "+9.9E+37", "", false, N, 0, 0, {"Interpreted result: NAN"}},
      {"M4", "B2901BL(SMU)", "+1.0E+00,+2.0E-03,+5.0E+02", "", false, 500, 1, 2e-3, {"Format results 3: 0.002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.id + " " + c.answer + " " + c.freeExp);
    controller.SetAnswer(QByteArray(c.answer) + "\n");
    TMeasurementNode* node = Node(c.type, QString("Meter %1 COM9 ADDR:16 EOS:2 GPIB").arg(c.id));
    node->GPIBBeforePoint = ":READ?";
    node->GPIBFreeExp = c.freeExp;
    node->SampleCorrect = c.sampleCorrect;
    node->SampleArea = 3;
    node->SampeThickness = 0.5;
    node->SampleDensity = 2;
    f.Host.LogLines.clear();
    const auto points = Pass({node}, &clock);
    ASSERT_EQ(points.size(), 1u);
    ExpectValues(points[0], c.v1, c.v2, c.v3);
    for (const char* line : c.lines) {
      if (!line) continue;
      const QString text = QString(line).replace("%1", node->Name());
      EXPECT_TRUE(HasLine(text)) << text.toStdString() << "\n" << Log().toStdString();
    }
  }
}

// The local time goes back an hour (the end of daylight saving) once the wait for the reading has begun.
// The waits for a status byte that never says ready still end after their own time, not an hour later.
TEST_F(PrologixWire, WaitsOutlastNoChangeOfTheLocalTime) {
  class TSummerTimeEnds : public sim::TSimPacedClock {
   public:
    explicit TSummerTimeEnds(sim::TSimPtyPeer& peer) : TSimPacedClock(peer), peer_(peer) {}
    void Sleep(std::int64_t ms) override {
      TSimPacedClock::Sleep(ms);
      if (!jumped && peer_.Received().mid(from).contains("++spoll")) {
        jumped = true;
        SetNow(Now() - 1.0 / 24);
      }
    }
    std::atomic<qsizetype> from{0};
    std::atomic<bool> jumped{false};

   private:
    sim::TSimPtyPeer& peer_;
  } shifting{peer};
  TProcessEnvironment environment;
  environment.Serial.DeviceFactory = shifting.Factory();
  RegisterInstrumentPath(routines, environment);
  controller.SetStatusByte(0);
  measurement->MultiTimeout = 5;
  for (const char* type : {"M2", "P1"}) {
    SCOPED_TRACE(type);
    TMeasurementNode* node = Node(type, "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
    node->GPIBBeforePoint = ":READ?";
    shifting.from = peer.Received().size();
    shifting.jumped = false;
    const std::int64_t before = shifting.TotalSleptMs();
    const auto points = Pass({node}, &shifting);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(std::isnan(points[0].Value1));
    EXPECT_TRUE(shifting.jumped);
    EXPECT_LT(shifting.TotalSleptMs() - before, 60 * 1000);
  }
}

}  // namespace
}  // namespace tyrne::test
