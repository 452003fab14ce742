// ZoomTo with OptimizeSeries over a line series of a million points (the bounds of the points inside the
// rectangle; target below 50 ms), each zoom followed by ZoomBack so the history stays short; beside it the
// plain ZoomTo that maps the rectangle's pixels only.
// On a zoomed graph of 100 000 points (targets below 16 ms each): one pan step, a mouse move through the
// graph's window that sets every axis' range and repaints the window, and one track step of the
// horizontal scroll bar's thumb with its repaint.
#include <benchmark/benchmark.h>

#include <QPoint>
#include <QScrollBar>
#include <cstdlib>

#include "benchmarks/BenchTiming.h"
#include "benchmarks/BenchWindowGraph.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvZoomSettings.h"

namespace tyrne {
namespace {

using bench::TBenchWindowGraph;

QPoint Inside(const TKvGraph2D& g, double fx, double fy) {
  const TGPRectF d = g.DrawingArea();
  return QPoint(int(d.X + d.Width * fx), int(d.Y + d.Height * fy));
}

void BM_ZoomToMillion(benchmark::State& state) {
  TBenchWindowGraph b(1000000, 1600, 1000);
  TKvGraph2D* g = b.Graph();
  g->Zoom()->SetOptimizeSeries(state.range(0) != 0);
  const QPoint c1 = Inside(*g, 0.2, 0.3), c2 = Inside(*g, 0.7, 0.8);
  const double ns = bench::NsPerIteration(state, [&] {
    g->ZoomTo(c1, c2);
    g->ZoomBack();
  });
  state.counters["cpu_ms"] = ns / 1e6;
}
BENCHMARK(BM_ZoomToMillion)->ArgName("optimize")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A graph of 100 000 points zoomed into the middle of its data, the zoom's scroll bars shown.
void ZoomIntoTheMiddle(TBenchWindowGraph& b) {
  TKvGraph2D* g = b.Graph();
  g->ZoomTo(Inside(*g, 0.3, 0.3), Inside(*g, 0.6, 0.6));
  b.Repaint();
  b.Repaint();
  if (!g->CanZoomBack()) std::abort();  // the benchmark would measure nothing
}

void BM_PanStep100k(benchmark::State& state) {
  TBenchWindowGraph b(100000, 1000, 700);
  ZoomIntoTheMiddle(b);
  const QPoint start = Inside(*b.Graph(), 0.5, 0.5);
  b.Press(start, Qt::ShiftModifier);
  long step = 0;
  const double ns = bench::NsPerIteration(state, [&] {
    // Back and forth within 40 pixels: the pan stays inside the scroll range.
    ++step;
    const int o = int(step % 40) - 20;
    b.Move(start + QPoint(o, o / 2 + 1), Qt::ShiftModifier);
  });
  b.Release(start, Qt::ShiftModifier);
  state.counters["stage_after"] = b.Graph()->ZoomStage();
  state.counters["cpu_ms"] = ns / 1e6;
}
BENCHMARK(BM_PanStep100k)->Unit(benchmark::kMillisecond);

void BM_ScrollTrackStep100k(benchmark::State& state) {
  TBenchWindowGraph b(100000, 1000, 700);
  ZoomIntoTheMiddle(b);
  QScrollBar* bar = b.Graph()->HorizontalScrollBar();
  bar->setSliderDown(true);
  long step = 0;
  const double ns = bench::NsPerIteration(state, [&] {
    ++step;
    bar->setSliderPosition(int(2000 + (step * 97) % 5000));  // the thumb dragged: a track step
  });
  bar->setSliderDown(false);
  state.counters["cpu_ms"] = ns / 1e6;
}
BENCHMARK(BM_ScrollTrackStep100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
