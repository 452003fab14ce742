// The editing controls beside Qt's own in the same run: a caption of 20 000 characters with a code every
// 5 set and written back against QTextDocument::setHtml / toHtml of the same text ("edit/html", aim: at
// most 2; the per-size runs show the growth); a caption of 300 characters recoloured by 100 codes (aim:
// under 2 ms); the idle check of 100 linked controls (aim: under 50 us); 1000 values set into a narrow
// double edit against QDoubleSpinBox::setValue ("edit/spinbox", aim: at most 3).
#include <QDoubleSpinBox>
#include <QTextDocument>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchTiming.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/foundations/KvIO.h"
#include "platform/Component.h"

namespace {

using namespace tyrne;

// Carries timings from one benchmark to its Qt counterpart, which divides by its own. This relies
// on the default run order, the order of registration: the edit's benchmark must stand before
// Qt's. A key not yet written reads as 0, and so does the ratio.
std::map<std::string, double>& Times() {
  static std::map<std::string, double> times;
  return times;
}

using bench::NsPerIteration;

// "abcd" and a style code, over and over: a code every 5 characters of text.
QString Markup(int characters) {
  static const char* codes[] = {"\\b", "\\i", "\\u", "\\o", "\\b", "\\i", "\\u", "\\o"};
  QString m;
  // The length counts the codes too. Each turn adds 4 letters and a 2-character code, so
  // Markup(5000) stops after 834 turns with 5004 characters.
  for (int i = 0; m.size() < characters; ++i) m += QStringLiteral("abcd") + QLatin1String(codes[i % 8]);
  return m;
}

struct TCaptionBench {
  TCaptionBench() { edit.resize(400, 100); }
  TKvCaptionEdit edit;
};

void BM_EditSetCaption(benchmark::State& state) {
  TCaptionBench b;
  const QString m = Markup(int(state.range(0)));
  // The size is part of the key, so each run of the Qt benchmark is compared with the same size
  // here.
  Times()["set" + std::to_string(state.range(0))] = NsPerIteration(state, [&] {
    // Set again before each call because the caption is the same on every pass and should still be
    // parsed.
    b.edit.FNeedParse = true;
    b.edit.SetCaption(m);
  });
}
BENCHMARK(BM_EditSetCaption)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DocumentSetHtml(benchmark::State& state) {
  TCaptionBench b;
  b.edit.SetCaption(Markup(int(state.range(0))));
  // The HTML comes from the edit's own document, so both sides load the same text and formatting.
  const QString html = b.edit.document()->toHtml();
  QTextDocument doc;
  const double ns = NsPerIteration(state, [&] { doc.setHtml(html); });
  // The guard avoids dividing by zero when no time was measured. For example, 6 ms for the edit
  // and 3 ms for the document give 2.
  if (ns > 0) state.counters["edit/html"] = Times()["set" + std::to_string(state.range(0))] / ns;
}
BENCHMARK(BM_DocumentSetHtml)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Setting the caption and marking it modified stay outside the timing; just the writing back is
// measured.
void BM_EditGetCaption(benchmark::State& state) {
  TCaptionBench b;
  b.edit.SetCaption(Markup(int(state.range(0))));
  b.edit.SetModified(true);
  Times()["get" + std::to_string(state.range(0))] =
      NsPerIteration(state, [&] { benchmark::DoNotOptimize(b.edit.GetCaption()); });
}
BENCHMARK(BM_EditGetCaption)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DocumentToHtml(benchmark::State& state) {
  TCaptionBench b;
  b.edit.SetCaption(Markup(int(state.range(0))));
  const double ns = NsPerIteration(state, [&] { benchmark::DoNotOptimize(b.edit.document()->toHtml()); });
  if (ns > 0) state.counters["edit/html"] = Times()["get" + std::to_string(state.range(0))] / ns;
}
BENCHMARK(BM_DocumentToHtml)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Recolour300(benchmark::State& state) {
  TCaptionBench b;
  QString m;
  // Red runs from 0 to 99, so no two neighbouring pieces share a colour and each code makes a real
  // change.
  for (int i = 0; i < 100; ++i) m += QStringLiteral("\\c[A=255, R=%1, G=0, B=0]abc").arg(i);
  for (auto _ : state) {
    b.edit.FNeedParse = true;
    b.edit.SetCaption(m);
  }
}
BENCHMARK(BM_Recolour300)->Unit(benchmark::kMicrosecond);

// A link names Level as text, so it has to be a Qt property. It has no NOTIFY signal: a change is
// not announced and must be looked for.
class TBenchTarget : public TComponent {
  Q_OBJECT
  Q_PROPERTY(double Level READ Level WRITE SetLevel)
 public:
  using TComponent::TComponent;
  double Level() const { return level_; }
  void SetLevel(double v) { level_ = v; }

 private:
  double level_ = 1;
};

void BM_IdleCheck100(benchmark::State& state) {
  TComponent form;
  form.SetName("BenchForm");
  // Registered before the links are made, since their paths, such as BenchForm.T7.Level, start at
  // this form.
  RegisterTopLevelComponent(&form);
  QWidget window;
  std::vector<TKvDoubleEdit*> edits;
  for (int i = 0; i < 100; ++i) {
    auto* t = new TBenchTarget(&form);
    t->SetName(QStringLiteral("T%1").arg(i));
    auto* e = new TKvDoubleEdit(&window);
    e->PropertyLinks()->SetItems({QStringLiteral("BenchForm.T%1.Level").arg(i)});
    // The first check is made here, untimed. Nothing writes Level afterwards, so the loop measures
    // checks that find no change.
    e->PropertyLinks()->CheckLink();
    edits.push_back(e);
  }
  // One pass covers all 100 controls, so the 50 us aim allows 0.5 us for each.
  for (auto _ : state)
    for (TKvDoubleEdit* e : edits) e->PropertyLinks()->IdleCheck();
  // The form is a local, so it has to leave the registry before it is destroyed.
  UnregisterTopLevelComponent(&form);
}
BENCHMARK(BM_IdleCheck100)->Unit(benchmark::kMicrosecond);

void BM_NarrowDoubleEditSetValue1000(benchmark::State& state) {
  QWidget window;
  auto* e = new TKvDoubleEdit(&window);
  e->setFixedWidth(50);
  Times()["value"] = NsPerIteration(state, [&] {
    // The values run from 1/3 to 1/1002 and then start over, so each call brings a value different
    // from the last.
    for (int i = 0; i < 1000; ++i) e->SetValue(1.0 / (i + 3));
  });
}
BENCHMARK(BM_NarrowDoubleEditSetValue1000)->Unit(benchmark::kMillisecond);

void BM_SpinBoxSetValue1000(benchmark::State& state) {
  QWidget window;
  auto* s = new QDoubleSpinBox(&window);
  // The default of 2 decimals would round many neighbours to the same number, such as 1/300 and
  // 1/301 to 0.00, and leave setValue with nothing to change.
  s->setDecimals(15);
  s->setRange(-1e9, 1e9);
  s->setFixedWidth(50);
  const double ns = NsPerIteration(state, [&] {
    for (int i = 0; i < 1000; ++i) s->setValue(1.0 / (i + 3));
  });
  if (ns > 0) state.counters["edit/spinbox"] = Times()["value"] / ns;
}
BENCHMARK(BM_SpinBoxSetValue1000)->Unit(benchmark::kMillisecond);

}  // namespace

#include "graph_controls.moc"
