// Component text streaming of large string properties (node data of tens of megabytes): writing and
// reading, in MB/s of component text, beside a plain copy of the same number of bytes as the baseline.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/ComponentStreaming.h"

namespace tyrne::bench {

class TBenchHolder : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Data MEMBER data)
  Q_PROPERTY(double Stamp MEMBER stamp)
 public:
  using TComponent::TComponent;
  QString data;
  double stamp = 41192.68600215277;
};

namespace {

// A data text of about `megabytes` MB in the form nodes store their points.
QString DataText(int megabytes) {
  const QString point = "41192.4952388542/10955.6222/0/0!";
  QString out;
  out.reserve(qsizetype(megabytes) << 20);
  while (out.size() < (qsizetype(megabytes) << 20)) out += point;
  return out;
}

std::unique_ptr<TBenchHolder> Holder(int megabytes) {
  RegisterClass<TBenchHolder>();
  auto h = std::make_unique<TBenchHolder>();
  h->SetName("N1");
  h->data = DataText(megabytes);
  return h;
}

void BM_Write(benchmark::State& state) {
  const auto h = Holder(int(state.range(0)));
  qsizetype size = 0;
  for (auto _ : state) {
    const QString text = ComponentToString(h.get());
    size = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

void BM_Read(benchmark::State& state) {
  const QString text = ComponentToString(Holder(int(state.range(0))).get());
  for (auto _ : state) {
    std::unique_ptr<TComponent> c(StringToComponent(text));
    benchmark::DoNotOptimize(c.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// Copying the text's characters once: the floor of any pass over it.
void BM_CopyBaseline(benchmark::State& state) {
  const QString text = ComponentToString(Holder(int(state.range(0))).get());
  std::vector<char16_t> target(size_t(text.size()));
  for (auto _ : state) {
    std::memcpy(target.data(), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

}  // namespace

BENCHMARK(BM_Write)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBaseline)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace tyrne::bench

BENCHMARK_MAIN();

#include "streaming.moc"
