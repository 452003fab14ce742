// Caption measuring with placeholders (axis labels) and formula evaluation (the fit's inner loop).
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {
namespace {

// 1 000 axis-label captions with a placeholder each, measured with warm font caches.
void BM_Measure1000AxisLabels(benchmark::State& state) {
  TComponent top;
  // The captions find the variable through this name: G1 is the component and Scale the variable
  // registered for it below.
  top.SetName("G1");
  RegisterTopLevelComponent(&top);
  double scale = 1.5;
  // The getter holds a reference to the local, so the variable has to be unregistered before this
  // function returns.
  RegisterDoubleVariable("Scale", "", &top, [&scale] { return scale; });
  TKvFont font;
  font.SetName("Arial");
  font.SetSize(9);
  std::vector<TKvRichCaptionRec> labels(1000);
  for (size_t i = 0; i < labels.size(); ++i) {
    labels[i].Font = &font;
    // arg() replaces only the %1 inside %%1, so label 7 reads <%7*G1.Scale;0.00%>, an expression
    // worth 7 * 1.5 = 10.5. Every label therefore has an expression of its own.
    labels[i].Caption = QStringLiteral("<%%1*G1.Scale;0.00%> \\+o\\+C").arg(i);
  }
  for (auto& r : labels) MeasureRichCaption(r, nullptr, nullptr);  // warm
  for (auto _ : state) {
    for (auto& r : labels) MeasureRichCaption(r, nullptr, nullptr);
    benchmark::DoNotOptimize(labels.back().Width);
  }
  UnregisterDoubleVariables(&top);
  UnregisterTopLevelComponent(&top);
}
BENCHMARK(BM_Measure1000AxisLabels)->Unit(benchmark::kMillisecond);

// A fit formula of 20 nodes, evaluated 1 million times with its parameters read through getters.
void BM_FitFormula1M(benchmark::State& state) {
  TKvFunctionParser p;
  // The getters capture these by reference: writing x is enough to change the next Result(), with
  // no new SetExpression.
  double a = 2, b = 0.5, c = 0.1, x = 0;
  // The last argument puts the four names into this parser's own list.
  RegisterDoubleVariable("A", "", nullptr, [&a] { return a; }, p.VariablesList);
  RegisterDoubleVariable("B", "", nullptr, [&b] { return b; }, p.VariablesList);
  RegisterDoubleVariable("C", "", nullptr, [&c] { return c; }, p.VariablesList);
  RegisterDoubleVariable("X", "", nullptr, [&x] { return x; }, p.VariablesList);
  p.SetExpression("A*EXP(-X/B)+C*X^2-SQRT(X+1)*A");
  state.counters["nodes"] = double(p.Nodes().size());
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 1000000; ++i) {
      // x runs from 0 to 0.999999, which keeps SQRT(X+1) real. At x = 0 the formula gives 2 + 0 -
      // 2 = 0.
      x = i * 1e-6;
      // With a million evaluations per pass, a reading of 1 ms means 1 ns per evaluation.
      sum += p.Result();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FitFormula1M)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt needs the application object before fonts can be measured.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
