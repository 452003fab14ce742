// The expression editor's work: the colouring of long pasted texts (linear in the length), one
// validation of the four expressions, and "Preview New" over 10 000 points beside muparser evaluating the
// same formula 10 000 times in the same run ("tyrne/mu": the preview's time divided by muparser's).
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <QPushButton>
#include <memory>

#include "app/ExpressionEditor.h"
#include "app/ExpressionSyntax.h"
#include "base/ComponentObjectList.h"
#include "benchmarks/BenchTiming.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvDoubleVector.h"

namespace {

using tyrne::TFormExpressionEditor2;
using tyrne::TMeasurement;
using tyrne::TMeasurementNode;

constexpr int kPoints = 10000;

std::unique_ptr<TMeasurement> MakeMeasurement() {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("MEAS");
  auto* node = new TMeasurementNode(m->Nodes());
  node->SetName("N1");
  node->Caption = "Sample";
  node->NodeType = "M2";
  node->Active = true;
  for (int i = 0; i < kPoints; ++i) node->AddData(45000.5 + i / 86400.0, 100 + i * 0.01, 0, 0);
  return m;
}

void BM_SyntaxMarkup(benchmark::State& state) {
  QString text;
  const QString piece = "($N1.V1*2+[3.5/{x^2}])-";
  while (text.size() < state.range(0)) text += piece;
  // The loop above overshoots to a whole number of 23-character pieces: for 2000 it stops at 87
  // pieces, 2001 characters, and this cuts the last one, so the length equals the N given to the
  // complexity fit.
  text.truncate(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tyrne::SyntaxMarkup(text, 1));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SyntaxMarkup)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_Validate(benchmark::State& state) {
  auto m = MakeMeasurement();
  TFormExpressionEditor2 form;
  // The form gets a bare pointer while m keeps ownership; m is declared first, so it outlives the
  // form.
  form.M = m.get();
  form.EditXOld->setText("$I");
  form.EditYOld->setText("$N1.V1*2");
  form.KvCaptionEditXNew->SetCaption("$N1.TM");
  form.KvCaptionEditYNew->SetCaption("SQRT($N1.V1)+1");
  for (auto _ : state) form.Validate();
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

void BM_PreviewNewBesideMuparser(benchmark::State& state) {
  auto m = MakeMeasurement();
  TFormExpressionEditor2 form;
  form.M = m.get();
  form.Prepare();
  form.KvCaptionEditXNew->SetCaption("$I");
  form.KvCaptionEditYNew->SetCaption("SQRT($N1.V1)*2+1");
  mu::Parser mu;
  double x = 0;
  // The parser keeps the address of x, so assigning x in the loop below is enough to change the
  // next Eval without parsing again.
  mu.DefineVar("x", &x);
  mu.SetExpr("sqrt(x)*2+1");
  double muNs = 0, tyrneNs = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    const double t0 = tyrne::bench::ThreadCpuNs();
    form.BitBtnPreviewNewClick();
    const double t1 = tyrne::bench::ThreadCpuNs();
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      // Repeats the values MakeMeasurement stored, so both sides work on equal inputs.
      x = 100 + i * 0.01;
      sum += mu.Eval();
    }
    // Using the sum keeps the compiler from dropping the muparser loop.
    benchmark::DoNotOptimize(sum);
    const double t2 = tyrne::bench::ThreadCpuNs();
    tyrneNs += t1 - t0;
    muNs += t2 - t1;
    ++rounds;
  }
  // A preview with missing points would make the ratio meaningless, so the run is marked as
  // failed.
  if (form.KvDoubleVector2->Count() != kPoints) state.SkipWithError("the preview did not fill");
  state.counters["tyrne/mu"] = muNs > 0 ? tyrneNs / muNs : 0;
  // Mean per round, nanoseconds to milliseconds: 60e6 ns over 3 rounds gives 20.
  state.counters["preview_ms"] = rounds ? tyrneNs / double(rounds) / 1e6 : 0;
}
BENCHMARK(BM_PreviewNewBesideMuparser)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
