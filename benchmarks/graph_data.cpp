// Graph foundations: the INI "Values" line of a double vector (write and read, 10 000 to 1 000 000
// values, with the growth fitted), appending with incremental statistics read after every value, and
// undo pushes with a history of 20 groups of 16 MB vector states (inside an open group, and at level 0
// where the push drops the oldest 16 MB group). Baseline: a plain copy of the line's bytes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QObject>
#include <cstring>
#include <vector>

#include "base/IniDocument.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne::bench {

class TBenchProbe : public TComponent {
  Q_OBJECT
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
 public:
  using TComponent::TComponent;
  TKvUndoStack* undo = nullptr;
  int Width() const { return width_; }
  void SetWidth(int v) { KvSetProperty(undo, this, "Width", width_, v); }

 private:
  int width_ = 0;
};

namespace {

void FillMeasured(TKvDoubleVector& v, int n) {
  for (int i = 0; i < n; ++i) v.Add(41192.4952388542 + i * 1.1574074074074073e-05);
}

void BM_ValuesLineWrite(benchmark::State& state) {
  TKvDoubleVector v;
  FillMeasured(v, int(state.range(0)));
  for (auto _ : state) {
    TIniDocument ini;
    v.WriteTo(ini, "S");
    benchmark::DoNotOptimize(ini);
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValuesLineWrite)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ValuesLineRead(benchmark::State& state) {
  TKvDoubleVector source;
  FillMeasured(source, int(state.range(0)));
  TIniDocument ini;
  source.WriteTo(ini, "S");
  for (auto _ : state) {
    TKvDoubleVector v;
    v.ReadFrom(ini, "S");
    benchmark::DoNotOptimize(v.Count());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValuesLineRead)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Baseline: copying the bytes of the same line.
void BM_ValuesLineCopyBaseline(benchmark::State& state) {
  TKvDoubleVector source;
  FillMeasured(source, int(state.range(0)));
  TIniDocument ini;
  source.WriteTo(ini, "S");
  const QByteArray line = ini.ReadString("S", "Values").toLatin1();
  std::vector<char> target(size_t(line.size()));
  for (auto _ : state) {
    std::memcpy(target.data(), line.constData(), size_t(line.size()));
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ValuesLineCopyBaseline)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A graph reads the extremes after every appended point.
void BM_AddWithStatistics(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    TKvDoubleVector v;
    double sink = 0;
    for (int i = 0; i < n; ++i) {
      v.Add(i * 0.5);
      sink += v.Maximum() - v.Minimum();
    }
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddWithStatistics)->Arg(1000000)->Unit(benchmark::kMillisecond);

// 20 groups of 16 MB vector states.
struct THistory {
  TComponent form;
  TKvUndoStack* stack;
  TKvDoubleVector* vector;
  TBenchProbe* probe;
  THistory() {
    form.SetName("BenchForm");
    RegisterTopLevelComponent(&form);
    stack = new TKvUndoStack(&form);
    vector = new TKvDoubleVector(&form);
    vector->SetName("V");
    probe = new TBenchProbe(&form);
    probe->SetName("P");
    probe->undo = stack;
    vector->SetInternalArray(std::vector<double>(size_t(2) << 20, 1.0));
    for (int i = 0; i < 20; ++i) PushState();
  }
  void PushState() { stack->PushVectorState(vector, "Data"); }
};

void BM_UndoPropertyPushInsideGroup(benchmark::State& state) {
  THistory h;
  h.stack->StartGroup("Edit");
  int w = 0;
  for (auto _ : state) h.probe->SetWidth(++w);
  h.stack->StopGroup();
}
BENCHMARK(BM_UndoPropertyPushInsideGroup)->Unit(benchmark::kMicrosecond);

// Each timed push opens a new group and drops the oldest 16 MB one; a paused push puts a 16 MB state
// back, so the oldest group stays a large one for every iteration.
void BM_UndoPropertyPushDroppingAGroup(benchmark::State& state) {
  THistory h;
  int w = 0;
  for (auto _ : state) {
    h.probe->SetWidth(++w);
    state.PauseTiming();
    h.PushState();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoPropertyPushDroppingAGroup)->Iterations(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tyrne::bench

#include "graph_data.moc"
