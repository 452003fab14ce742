// Component text streaming of large string properties (the node texts of a measurement, tens of megabytes):
// writing and reading, in MB/s of component text, beside a plain copy of the same number of bytes as the
// baseline. BM_WriteFile streams the text into a file (Windows-1252) as a measurement save does.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <random>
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

// A node text of about `megabytes` MB as a measurement file holds it: the component text of a node whose
// data text has varied numbers and missing readings, its quotes and "*" replaced by the node text markers
// (so the outer text is full of line breaks, character codes and quoted runs cut every 64 characters).
QString NodeText(int megabytes) {
  RegisterClass<TBenchHolder>();
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-9, 6);
  QString data;
  data.reserve((qsizetype(megabytes) << 20) * 3 / 4);
  double t = 45000.0;
  while (data.size() < (qsizetype(megabytes) << 20) * 3 / 4) {
    t += (5.0 + 20.0 * unit(rng)) / 86400.0;
    if (!data.isEmpty()) data += '!';
    data += QString::number(t, 'g', 15);
    for (int i = 0; i < 3; ++i) {
      const double v = (unit(rng) - 0.3) * std::pow(10.0, decade(rng));
      data += '/';
      data += unit(rng) < 0.02 ? QStringLiteral("NAN") : QString::number(v, 'g', 15);
    }
  }
  TBenchHolder node;
  node.SetName("N1");
  node.data = std::move(data);
  const QString body = ComponentToString(&node);
  QString text = QStringLiteral("object N1: TMeasurementNode\r\n  Caption = 'Zone #956#937'\r\n"
                                "  GPIBBeforePoint = '*RST'#13#10'*CLS'\r\n") +
                 body.mid(body.indexOf("\r\n") + 2);
  text.replace('*', QString::fromUtf8("#\u00A4%&%\u00A4#_001"));
  text.replace('\'', QString::fromUtf8("#\u00A4%&%\u00A4#_003"));
  return text;
}

std::unique_ptr<TBenchHolder> Holder(int megabytes) {
  RegisterClass<TBenchHolder>();
  auto h = std::make_unique<TBenchHolder>();
  h->SetName("N1");
  h->data = NodeText(megabytes);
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

// The writer alone, streaming into a sink that only counts (what a save does before the encoding).
void BM_WriteStreamed(benchmark::State& state) {
  const auto h = Holder(int(state.range(0)));
  struct TCountingSink : ITextSink {
    qsizetype size = 0;
    void Write(QStringView text) override { size += text.size(); }
  } sink;
  for (auto _ : state) {
    sink.size = 0;
    WriteComponentText(h.get(), sink);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * sink.size);
}

void BM_WriteFile(benchmark::State& state) {
  const auto h = Holder(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath("bench.txt");
  for (auto _ : state) SaveComponentToTextFile(h.get(), file);
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(file).size());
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
BENCHMARK(BM_WriteStreamed)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBaseline)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace tyrne::bench

BENCHMARK_MAIN();

#include "streaming.moc"
