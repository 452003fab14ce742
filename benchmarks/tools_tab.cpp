// The Tools tab's heavier work: the data import's "Test" over 10 MB with a plain pattern (aim: under 1 s),
// a pattern that backtracks without end stopped by the match limit (aim: under 1 s), the ramp rebuild with
// its test evaluation at 130 rows (aim: under 10 ms), and "Map incompatible values" on a simulated furnace
// in virtual time (aim: under 5 s, with the window's events answered within 50 ms, as max_event_gap_ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "app/MeasurementsTab.h"
#include "app/RampProgram.h"
#include "app/ToolsTab.h"
#include "base/Clock.h"
#include "benchmarks/QuietHost.h"
#include "instruments/catalogue/RegexResults.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimSerialLine.h"

namespace {

using namespace tyrne;

void BM_DataImportTest10MB(benchmark::State& state) {
  QString text;
  const QString line = QStringLiteral("2024-06-13 10:00:00; T=851.25 C; P=0.21 bar; flow 12.5 ml/min\n");
  while (text.size() < 10 * 1024 * 1024) text += line;
  for (auto _ : state) {
    QStringList matches;
    QString message;
    RegexMatches(text, QStringLiteral("T=[0-9.]+"), matches, message);
    benchmark::DoNotOptimize(matches.size());
  }
}
BENCHMARK(BM_DataImportTest10MB)->Unit(benchmark::kMillisecond);

void BM_BacktrackingStoppedByTheLimit(benchmark::State& state) {
  const QString text = QString(30, u'a') + u'b';
  for (auto _ : state) {
    QStringList matches;
    QString message;
    benchmark::DoNotOptimize(RegexMatches(text, QStringLiteral("(a+)+$"), matches, message));
  }
}
BENCHMARK(BM_BacktrackingStoppedByTheLimit)->Unit(benchmark::kMillisecond);

void BM_RampRebuild130(benchmark::State& state) {
  QList<TRampRow> rows;
  for (int i = 0; i < 130; ++i) rows << MakeRampRow(i * 10, 20 + i % 7);
  for (auto _ : state) {
    const TRampExpressions e = BuildRampExpressions(rows, TRampUnit::Minute, 12, 25);
    benchmark::DoNotOptimize(RampExpressionsProblem(e, 12, TRampUnit::Minute));
  }
}
BENCHMARK(BM_RampRebuild130)->Unit(benchmark::kMillisecond);

class TYesHost : public bench::TQuietHost {
 public:
  TMsgResult AskWarning(const QString&, const QString&) override { return TMsgResult::Yes; }
};

void BM_MapIncompatibleValues(benchmark::State& state) {
  TYesHost host;
  TMeasurementsTab measurements(host);
  TToolsTab tools(host, measurements);
  TVirtualClock clock;
  sim::TSimSerialLine line(clock);
  sim::TSimEurotherm furnace(1);
  line.SetResponder([&](const QByteArray& written) { return furnace.Receive(written); });
  tools.SetClock(clock);
  TSerialEnvironment environment;
  environment.DeviceFactory = line.Factory();
  environment.LogSink = [](const QString&) {};
  tools.SetSerialEnvironment(environment);
  tools.ListBoxToolsFurnaceSelect->addItem("Eurotherm 2216 COM5 ADDR:1");
  tools.ListBoxToolsFurnaceSelect->setCurrentRow(0);
  double gap = 0;
  for (auto _ : state) {
    QElapsedTimer since;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      gap = std::max(gap, double(since.restart()));
    });
    since.start();
    ticks.start(5);
    tools.Button8Click();
    ticks.stop();
  }
  state.counters["max_event_gap_ms"] = gap;
  state.counters["writes"] = double(furnace.Requests(6).size());
}
BENCHMARK(BM_MapIncompatibleValues)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
