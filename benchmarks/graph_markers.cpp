// Snapping: a label-with-arrow marker dragged with snapping over a line series of a million points on a
// 1600 x 1000 graph (target below 1 ms per step), with and without point symbols (with symbols nearly
// every point keeps its own pixel point); beside it the nearest-point search alone, bisected on the
// ascending pixels and as the plain scan of the same points, the baseline of the same run.
// Dragging: one step of a label-with-arrow marker (the mouse move through the graph's window and the
// window's repaint) on a graph of 100 000 points (target below 16 ms).
#include <benchmark/benchmark.h>

#include <QPoint>

#include "benchmarks/BenchTiming.h"
#include "benchmarks/BenchWindowGraph.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvSeriesPoints.h"

namespace tyrne {
namespace {

using bench::TBenchWindowGraph;

// Drag positions sweeping across the data area, a different column at every step.
QPoint Sweep(const TKvGraph2D& g, long step) {
  const TGPRectF d = g.DrawingArea();
  const int w = std::max(1, int(d.Width) - 2), h = std::max(1, int(d.Height) - 2);
  return QPoint(int(d.X) + 1 + int((step * 37) % w), int(d.Y) + 1 + int((step * 53) % h));
}

TKvLabelWithArrowMarker* PlaceMarker(TBenchWindowGraph& b, bool snap) {
  TKvGraph2D* g = b.Graph();
  auto* m = new TKvLabelWithArrowMarker(g);
  m->SetName(QStringLiteral("M1"));
  m->SetCaption(QStringLiteral("Peak"));
  m->SetGraph(g);
  m->SetXAxis(g->PrimaryXAxis());
  m->SetYAxis(g->PrimaryYAxis());
  m->SetX(g->PrimaryXAxis()->WorldToNumber(g->DrawingArea().X + g->DrawingArea().Width / 2));
  m->SetY(g->PrimaryYAxis()->WorldToNumber(g->DrawingArea().Y + g->DrawingArea().Height / 2));
  m->SnapToSeriesValues = snap;
  b.Repaint();
  return m;
}

void BM_SnapDragStepMillion(benchmark::State& state) {
  TBenchWindowGraph b(1000000, 1600, 1000);
  b.Series()->PointSymbol()->SetVisible(state.range(0) != 0);
  b.Repaint();
  TKvLabelWithArrowMarker* m = PlaceMarker(b, true);
  const TPoint hot = m->HotPoint();
  m->StartDrag(m->StartMovingKeys, hot);
  long step = 0;
  const double ns = bench::NsPerIteration(state, [&] {
    const QPoint p = Sweep(*b.Graph(), ++step);
    m->DragTo(TPoint{p.x(), p.y()});
    benchmark::DoNotOptimize(m->SnappedIdx());
  });
  m->EndDrag();
  state.counters["pixel_points"] = b.Series()->PixelPointCount();
  state.counters["cpu_ms"] = ns / 1e6;
}
BENCHMARK(BM_SnapDragStepMillion)->ArgName("symbols")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The search alone on the series' own pixel points: bisected (1) or scanned (0).
void BM_NearestPointMillion(benchmark::State& state) {
  TBenchWindowGraph b(1000000, 1600, 1000);
  b.Series()->PointSymbol()->SetVisible(true);
  b.Repaint();
  TKvSeriesPoints points = b.Series()->Points();
  points.XAscending = state.range(0) != 0 && points.XAscending;
  const TGPRectF area = b.Graph()->DrawingArea();
  long step = 0;
  for (auto _ : state) {
    const QPoint p = Sweep(*b.Graph(), ++step);
    benchmark::DoNotOptimize(NearestPoint(points, TPoint{p.x(), p.y()}, area, {}));
  }
  state.counters["pixel_points"] = points.PointCount;
}
BENCHMARK(BM_NearestPointMillion)->ArgName("bisect")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One drag step through the window: the move event and the repaint of the graph with the marker.
void BM_MarkerDragStep100k(benchmark::State& state) {
  TBenchWindowGraph b(100000, 1000, 700);
  const bool snap = state.range(0) != 0;
  TKvLabelWithArrowMarker* m = PlaceMarker(b, snap);
  const TPoint hot = m->HotPoint();
  b.Press(QPoint(hot.X, hot.Y));
  long step = 0;
  const double ns = bench::NsPerIteration(state, [&] {
    b.Move(Sweep(*b.Graph(), ++step));
    b.Repaint();
  });
  b.Release(Sweep(*b.Graph(), step));
  state.counters["cpu_ms"] = ns / 1e6;
}
BENCHMARK(BM_MarkerDragStep100k)->ArgName("snap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
