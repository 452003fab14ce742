// Days of passes of the run control over a segment program ("ET" node) and a time ramp ("AU" "Furnace"
// node) on two Eurotherm controllers sharing one line, a pseudo-terminal, in virtual time. Every register
// write the controllers receive is compared with a small model of the segment program and of the ramp
// written here: which pass sends what, and that nothing is sent twice, lost, or after the program's end.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/Rounding.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/RunControl.h"
#include "tests/engine/EngineFixture.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

// A register write as the controller saw it: device, register, value.
struct TWrite {
  int device, reg, value;
  bool operator==(const TWrite&) const = default;
};

QString Text(const std::vector<TWrite>& writes) {
  QStringList parts;
  for (const TWrite& w : writes) parts << QStringLiteral("%1:%2=%3").arg(w.device).arg(w.reg).arg(w.value);
  return parts.join(' ');
}

// The function 6 requests a slave received for its own address.
std::vector<TWrite> WritesOf(const sim::TSimModbusSlave& slave) {
  std::vector<TWrite> writes;
  for (const QByteArray& r : slave.Requests(6)) {
    if (std::uint8_t(r[0]) != slave.Address()) continue;
    writes.push_back({slave.Address(), std::uint8_t(r[2]) << 8 | std::uint8_t(r[3]),
                      std::uint8_t(r[4]) << 8 | std::uint8_t(r[5])});
  }
  return writes;
}

// The segment program, as lines of (minutes, set point, ramp rate).
struct TSegment {
  double minutes;
  int sp, rr;
};

// A controller's set point and ramp rate registers; a register that ignores writes keeps its value.
struct TControllerModel {
  int sp = 900, rr = 10;
  bool ignoreSp = false, ignoreRr = false;
  // Writes both; true when both read back as written.
  bool Write(int newSp, int newRr) {
    if (!ignoreSp) sp = newSp;
    if (!ignoreRr) rr = newRr;
    return sp == newSp && rr == newRr;
  }
};

// The segment program's state: the next line is applied once the node has been active longer than its
// minutes, unless it repeats the values applied last (a hold, passed over); it advances when the
// controller confirms both values.
struct TSegmentModel {
  std::vector<TSegment> lines;
  int line = -1, spPrev = -1, rrPrev = -1;
  // What a pass at `fam` minutes sends.
  std::vector<TWrite> Pass(double fam, TControllerModel& controller, int device) {
    if (line + 1 >= int(lines.size())) return {};
    const TSegment& s = lines[std::size_t(line + 1)];
    if (!(fam > s.minutes)) return {};
    if (s.sp == spPrev && s.rr == rrPrev) {
      ++line;
      return {};
    }
    if (controller.Write(s.sp, s.rr)) {
      ++line;
      spPrev = s.sp;
      rrPrev = s.rr;
    }
    return {{device, 2, s.sp}, {device, 35, s.rr}};
  }
};

// A ramp of (minutes, target) rows with a dwell value after the last, as the ramp tool writes it for a
// furnace action: the set point is the target at the end of the row pair the time falls in, the ramp rate
// that pair's rate in tenths of a degree per minute (the last rate once the target stops changing).
struct TRampModel {
  std::vector<std::pair<double, double>> rows;
  double dwell;
  int SetPoint(double t) const {
    for (std::size_t k = 0; k + 1 < rows.size(); ++k)
      if (t >= rows[k].first && t <= rows[k + 1].first) return int(RoundHalfEven(rows[k + 1].second));
    return int(RoundHalfEven(dwell));
  }
  int Rate(double t) const {
    double last = 1;
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
      if (rows[k].second == rows[k + 1].second || rows[k].first == rows[k + 1].first) continue;
      const double rate = std::fabs(double(RoundHalfEven(10 * (rows[k + 1].second - rows[k].second) /
                                                         (rows[k + 1].first - rows[k].first))));
      if (t >= rows[k].first && t <= rows[k + 1].first) return int(rate);
      last = rate;
    }
    return int(last);
  }
};

class FurnaceDays : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.SetResponder([this](const QByteArray& bytes) {
      sim::TSimReplies replies = program.Receive(bytes);
      for (const sim::TSimReply& r : ramp.Receive(bytes)) replies.push_back(r);
      return replies;
    });
    ASSERT_TRUE(peer.Start());
    env.Serial.DeviceFactory = clock.Factory();
    env.Host = &f.Host;
    RegisterProcessRoutines(routines, env);
    m = f.AddMeasurement("M1", "Furnace days");
    m->FrequencyLimit = 5;
  }
  TRunControl Control() {
    return TRunControl(f.Host, clock, *f.Measurements, [this] {
      TEngineEnvironment e = f.Environment(false);
      e.Clock = &clock;
      e.Routines = &routines;
      return std::make_unique<TMeasuringEngine>(e);
    });
  }
  QString Instrument(int address) const {
    return "Eurotherm E1 " + peer.DevicePath() + " ADDR:" + QString::number(address);
  }
  // Ticks every 100 ms until `until`; `onPass` runs after each tick that ran a pass.
  void TickUntil(TRunControl& control, double until, const std::function<void()>& onPass) {
    while (clock.Now() < until) {
      const int before = passes;
      control.EngineTick();
      if (control.Engine() != nullptr) {
        ++passes;
        control.EngineTick();  // frees the finished engine
      }
      if (passes != before && onPass) onPass();
      clock.Advance(100);
    }
  }

  sim::TSimEurotherm program{1};
  sim::TSimEurotherm ramp{2};
  sim::TSimPtyPeer peer;
  sim::TSimPacedClock clock{peer, 46000.25};
  TEngineFixture f;
  TProcessEnvironment env;
  TMeasureRoutines routines;
  TMeasurement* m = nullptr;
  int passes = 0;
};

TEST_F(FurnaceDays, SegmentProgramAndRampOverDays) {
  const std::vector<TSegment> lines = {{0, 100, 50},   {30, 400, 20},   {90, 400, 20},  {600, 800, 10},
                                       {610, 810, 10}, {1500, 810, 10}, {2880, 50, 100}};
  TSegmentModel segments{lines};
  const TRampModel rampModel{{{0, 20}, {60, 300}, {120, 300}, {600, 900}, {1440, 900}, {2000, 400}}, 25};

  TMeasurementNode* et = f.AddNode(m, "N1", "B furnace", "ET");
  et->Instrument = Instrument(1);
  QString text;
  for (const TSegment& s : lines) text += QStringLiteral("%1 %2 %3\r\n").arg(s.minutes).arg(s.sp).arg(s.rr);
  et->SegmentProgram = text;
  // The ramp comes first in caption order: a blocked node before it would move the index its time is read at.
  TMeasurementNode* au = f.AddNode(m, "N2", "A ramp", "AU");
  au->Instrument = Instrument(2);
  au->AUType = "Furnace";
  // The ramp tool's expressions for the rows above, on the node's own minutes.
  au->AF1Expression =
      "IF((($N2.TM>=0)&($N2.TM<=60)), 300, IF((($N2.TM>=60)&($N2.TM<=120)), 300, IF((($N2.TM>=120)&($N2.TM<=600)), "
      "900, IF((($N2.TM>=600)&($N2.TM<=1440)), 900, IF((($N2.TM>=1440)&($N2.TM<=2000)), 400, 25)))))";
  au->AF2Expression =
      "IF((($N2.TM>=0)&($N2.TM<=60)), 47, IF((($N2.TM>=120)&($N2.TM<=600)), 12, IF((($N2.TM>=1440)&($N2.TM<=2000)), "
      "9, 9)))";
  au->AF1Max = 900;
  au->AF2Max = 47;

  TRunControl control = Control();
  const double start = clock.Now();
  std::vector<TWrite> programWrites, rampWrites;
  int lastSp = -1, lastRr = -1;
  bool lastConfirmed = false;
  TControllerModel programController, rampController;
  QString failure;
  auto onPass = [&] {
    if (!failure.isEmpty()) return;
    // The segment program: the node's minutes since its first pass, at the time of its reading.
    TMeasurementNode* etNode = qobject_cast<TMeasurementNode*>(m->Nodes()->FindComponent("N1"));
    TMeasurementNode* auNode = qobject_cast<TMeasurementNode*>(m->Nodes()->FindComponent("N2"));
    const TMeasurementResult& reading = etNode->Data().back();
    const double fam = (reading.Time - etNode->FAM) * 1440;
    const bool blocked = std::isnan(reading.Value1) && std::isnan(reading.Value2) && std::isnan(reading.Value3);
    std::vector<TWrite> want = blocked ? std::vector<TWrite>() : segments.Pass(fam, programController, 1);
    // The ramp: its node's minutes from its first point to its newest before this pass.
    const std::vector<TMeasurementResult>& points = auNode->Data();
    const std::size_t k = points.size() - 1;
    const double t = k == 0 ? -1 : (points[k - 1].Time - points[0].Time) * 1440;
    const int sp = std::min(rampModel.SetPoint(t), 900), rr = std::min(rampModel.Rate(t), 47);
    if (sp != lastSp || rr != lastRr || !lastConfirmed) {
      want.push_back({2, 2, sp});
      want.push_back({2, 35, rr});
      lastConfirmed = rampController.Write(sp, rr);
    }
    lastSp = sp;
    lastRr = rr;
    std::vector<TWrite> got = WritesOf(program);
    got.erase(got.begin(), got.begin() + std::ptrdiff_t(programWrites.size()));
    const std::vector<TWrite> gotRamp = WritesOf(ramp);
    got.insert(got.end(), gotRamp.begin() + std::ptrdiff_t(rampWrites.size()), gotRamp.end());
    if (got != want)
      failure = QStringLiteral("pass %1 at %2 min (fam %3, ramp t %4): sent [%5], expected [%6]")
                    .arg(passes)
                    .arg((clock.Now() - start) * 1440, 0, 'f', 3)
                    .arg(fam, 0, 'f', 3)
                    .arg(t, 0, 'f', 3)
                    .arg(Text(got), Text(want));
    programWrites = WritesOf(program);
    rampWrites = WritesOf(ramp);
  };

  // Day one, with a program controller that drops the ramp rate for a while and a ramp controller that
  // drops the set point while the ramp's target changes.
  auto dropWrites = [&](sim::TSimEurotherm& slave, std::uint16_t parameter, bool& dropped, double from, double to) {
    TickUntil(control, start + from * kMinute, onPass);
    slave.IgnoreWritesTo(parameter);
    dropped = true;
    TickUntil(control, start + to * kMinute, onPass);
    slave.IgnoreWritesTo(parameter, false);
    dropped = false;
  };
  dropWrites(program, 35, programController.ignoreRr, 25, 40);
  dropWrites(ramp, 2, rampController.ignoreSp, 115, 135);
  TickUntil(control, start + 500 * kMinute, onPass);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  // The furnace node's rules block it for a while: its segments wait and then follow one a pass.
  TickUntil(control, start + 605 * kMinute, onPass);
  et->StopExpression = "1";
  TickUntil(control, start + 700 * kMinute, onPass);
  et->StopExpression = "0";
  TickUntil(control, start + 760 * kMinute, onPass);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  // The timer is switched off for four hours: no ticks; then it runs on.
  clock.Advance(4 * 3600 * 1000);
  TickUntil(control, start + 1400 * kMinute, onPass);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  // The measurement is saved, closed and opened again, and runs on.
  QTemporaryDir dir;
  const QString path = dir.filePath("days.tyr");
  ASSERT_TRUE(m->Save(path, &f.Host));
  delete m;
  std::unique_ptr<TMeasurement> reopened = LoadMeasurementFile(path, &f.Host);
  ASSERT_NE(reopened, nullptr);
  m = reopened.get();
  f.Measurements->InsertComponent(reopened.release());
  m->Active = true;
  TickUntil(control, start + 3 * 1440 * kMinute, onPass);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  TMeasurementNode* etNode = qobject_cast<TMeasurementNode*>(m->Nodes()->FindComponent("N1"));
  EXPECT_EQ(int(lines.size()) - 1, etNode->SegmentLine);
  EXPECT_EQ(50, program.Parameter(2));
  EXPECT_EQ(100, program.Parameter(35));
  EXPECT_EQ(25, ramp.Parameter(2));
  EXPECT_GT(passes, 600);
  // The segment whose ramp rate the controller dropped was sent again until it took.
  EXPECT_GT(std::count(programWrites.begin(), programWrites.end(), TWrite{1, 35, 20}), 1);
}

}  // namespace
}  // namespace tyrne::test
