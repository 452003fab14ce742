// A whole layout of a graph with four axes (labels measured by the font measurer, warm cache; target below
// 5 ms), and the idle polling tick of a graph with 10 series on 4 axes (no new data; target below 50 us,
// the same for 100 and 100000 points per series).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/foundations/KvDoubleVector.h"

namespace tyrne {
namespace {

// A series whose calculation has nothing to do when no point arrived since the last one.
class TIdleSeries : public TComponent, public IKvGraphSeries, public IKvAxisSeries {
 public:
  explicit TIdleSeries(TComponent* owner) : TComponent(owner), x(this), y(this) {}
  TComponent* SeriesComponent() override { return this; }
  int Layer() const override { return layer; }
  void SetLayer(int v) override { layer = v; }
  void SetLayerQuiet(int v) override { layer = v; }
  bool AutoUpdate() const override { return true; }
  bool SeriesVisible() const override { return true; }
  void CheckDBVectors() override {}
  void Calculate() override {
    // Compares counts only, so a value changed in place goes unnoticed. With 100 points the first
    // call stores 100 and later calls return at once; an empty series returns on the first call
    // too, since last starts at 0.
    if (x.Count() == last) return;
    last = x.Count();
  }
  int PointCount() const override { return x.Count(); }
  int LastCount() const override { return last; }
  void TestVisbleChanged() override {}
  void PointsModified() override {}
  void RangesModified() override {}
  void SetUndoStack(TKvUndoStack*) override {}
  TKvAxis* XAxis() const override { return xAxis; }
  TKvAxis* YAxis() const override { return yAxis; }
  // Hands out no vectors; the points can be reached through the counts and the value accessors
  // instead.
  QList<TKvDoubleVector*> DataVectors() const override { return {}; }
  int FindPoint(int, int) override { return -1; }
  bool IsFunctionSeries() const override { return false; }
  double GetY(double) override { return 0; }
  double TransformedX(int i) override { return x.Value(i); }
  double TransformedY(int i) override { return y.Value(i); }
  float ExtraSpaceAt(TKvAxisPosition) override { return 0; }
  bool IsBars() const override { return false; }
  bool ThreeDDepth(float&, float&) override { return false; }
  void PaintGr(TKvGraphics&) override {}
  void DrawSymbols(TKvGraphics&) override {}
  bool CanDoCanvasDraw() const override { return false; }
  bool AreaHatched() const override { return false; }
  // h selects the vector: true reads x, false reads y.
  int AxisValueCount(bool h) const override { return (h ? x : y).Count(); }
  // Reports success for every index without checking it, so i must lie below AxisValueCount for
  // the same h.
  bool AxisValue(bool h, int i, double& v) const override {
    v = (h ? x : y).Value(i);
    return true;
  }
  QList<TKvDoubleVector*> SpreadVectors() const override { return {}; }
  TKvDoubleVector x, y;
  TKvAxis* xAxis = nullptr;
  TKvAxis* yAxis = nullptr;
  int layer = 0, last = 0;
};

struct TFourAxisGraph {
  TComponent owner;
  TKvGraph2D* graph;
  TKvAxis* axes[4];
  // Slots 0 and 1 hold the primary X and Y axes, slots 2 and 3 the added top and right ones. The
  // ten series are split evenly between the two pairs.
  explicit TFourAxisGraph(int points) {
    graph = new TKvGraph2D(&owner);
    graph->SetBounds(0, 0, 800, 600);
    graph->TestPrimaryAxis();
    axes[0] = graph->PrimaryXAxis();
    axes[1] = graph->PrimaryYAxis();
    const TKvAxisPosition more[2] = {TKvAxisPosition::Top, TKvAxisPosition::Right};
    for (int i = 0; i < 2; ++i) {
      axes[2 + i] = new TKvAxis(&owner);
      axes[2 + i]->SetPosition(more[i]);
      graph->InsertChild(axes[2 + i]);
    }
    for (int s = 0; s < 10; ++s) {
      auto* series = new TIdleSeries(graph);
      // Even series take axes 0 and 1, odd ones 2 and 3; series 3, for example, runs on the top
      // and right axes.
      series->xAxis = axes[s % 2 == 0 ? 0 : 2];
      series->yAxis = axes[s % 2 == 0 ? 1 : 3];
      for (int i = 0; i < points; ++i) {
        series->x.Add(i);
        // Series s starts at s and rises by 0.001 per point: with 100 points, series 2 covers 2 to
        // 2.099.
        series->y.Add(s + 0.001 * i);
      }
      // The axis pointers start as null, so they must be set before this. Each series is
      // registered with both its axes and with the graph.
      series->xAxis->AddRelatedSeries(series);
      series->yAxis->AddRelatedSeries(series);
      graph->AddRelatedSeries(series);
    }
    graph->PollingTick();  // takes up the ranges once
    graph->Calculate();
    // Brings each series' last count up to its point count, so that LastCount equals PointCount
    // and the timed ticks find no new points.
    for (auto& s : graph->RelatedSeries()) s->Calculate();
  }
};

void BM_LayoutFourAxes(benchmark::State& state) {
  TFourAxisGraph g(100);
  for (auto _ : state) {
    // Announces a change before each Calculate, so that every pass is asked for a new layout
    // rather than only the first.
    g.graph->Modified();
    g.graph->Calculate();
    benchmark::DoNotOptimize(g.graph->DrawingArea());
  }
}

void BM_IdlePollingTick(benchmark::State& state) {
  // The points are added here, outside the loop, so the large argument lengthens the setup but is
  // not itself part of the timing.
  TFourAxisGraph g(int(state.range(0)));
  for (auto _ : state) g.graph->PollingTick();
}

BENCHMARK(BM_LayoutFourAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePollingTick)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tyrne
