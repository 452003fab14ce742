// Measurement files of 20 nodes: save and load at 5 000 and 50 000 points per node, and the data text of
// one node built and parsed. After the timings the binary runs itself once per case (--peak) to report the
// growth of the resident set during one save or one load against the file size.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/base/FormatSettings.h"
#include "core/model/DataText.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/base/ComponentObjectList.h"
#include "platform/ComponentStreaming.h"

namespace {

using namespace tyrne;

constexpr int kNodes = 20;

std::vector<TMeasurementResult> Points(int count, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  std::vector<TMeasurementResult> points;
  points.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    points.push_back({45000.0 + i * 10.0 / 86400.0, value(rng), value(rng) * 1e-6, value(rng) * 1e3});
  return points;
}

std::unique_ptr<TMeasurement> MakeMeasurement(int pointsPerNode) {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("RHPUDYDEPGBHSCDOJIOW");
  m->Caption = "Benchmark";
  for (int n = 0; n < kNodes; ++n) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName(QString("N%1").arg(n + 1));
    node->NodeType = "M4";
    node->GPIBBeforePoint = "*RST\r\n*CLS\r\n:SENS:FUNC 'FRES'";
    for (const TMeasurementResult& pt : Points(pointsPerNode, unsigned(n))) node->AddData(pt);
  }
  return m;
}

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

QString FileFor(int pointsPerNode) { return Folder().filePath(QString("bench-%1.mea").arg(pointsPerNode)); }

void BM_BuildDataText(benchmark::State& state) {
  const auto points = Points(int(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(DataPointsToText(points, '.'));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDataText)->Arg(50000)->Unit(benchmark::kMillisecond);

// items_per_second is points per second.
void BM_ParseDataText(benchmark::State& state) {
  const QString text = DataPointsToText(Points(int(state.range(0)), 1), ',');
  for (auto _ : state) benchmark::DoNotOptimize(DataPointsFromText(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["chars_per_point"] = double(text.size()) / double(state.range(0));
}
BENCHMARK(BM_ParseDataText)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SaveMeasurement(benchmark::State& state) {
  const int points = int(state.range(0));
  auto m = MakeMeasurement(points);
  for (auto _ : state) {
    if (!m->Save(FileFor(points), nullptr)) state.SkipWithError("save failed");
  }
  state.counters["file_MB"] = double(QFileInfo(FileFor(points)).size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * kNodes * points);
}
BENCHMARK(BM_SaveMeasurement)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a save does before the file is written: the node and graph texts and the component text.
void BM_MeasurementText(benchmark::State& state) {
  const int points = int(state.range(0));
  auto m = MakeMeasurement(points);
  for (auto _ : state) {
    m->MakeNodesAsString();
    m->MakeGraphsAsString();
    benchmark::DoNotOptimize(ComponentToString(m.get()));
  }
  state.SetItemsProcessed(state.iterations() * kNodes * points);
}
BENCHMARK(BM_MeasurementText)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMeasurement(benchmark::State& state) {
  const int points = int(state.range(0));
  if (!QFile::exists(FileFor(points))) MakeMeasurement(points)->Save(FileFor(points), nullptr);
  for (auto _ : state) {
    auto m = LoadMeasurementFile(FileFor(points), nullptr);
    if (!m || m->NodeCount() != kNodes) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * kNodes * points);
}
BENCHMARK(BM_LoadMeasurement)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident set figures of this process, in kB.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  return -1;
}

// Resets the peak to the current resident set; false where the kernel does not allow it.
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return bool(out);
}

// Child mode: one save or one load; prints the peak growth of the resident set in kB.
int PeakRun(const std::string& what, int points, const QString& file) {
  std::unique_ptr<TMeasurement> m;
  if (what == "save") m = MakeMeasurement(points);
  ResetPeak();
  const long before = StatusKb("VmRSS:");
  if (what == "save") {
    if (!m->Save(file, nullptr)) return 1;
  } else {
    m = LoadMeasurementFile(file, nullptr);
    if (!m) return 1;
  }
  std::printf("%ld\n", StatusKb("VmHWM:") - before);
  return 0;
}

void ReportPeaks(const char* self) {
  std::printf("\nPeak resident set growth of one save / one load (%d nodes):\n", kNodes);
  std::printf("%10s %12s %14s %8s %14s %8s\n", "points", "file MB", "save peak MB", "x file", "load peak MB", "x file");
  for (int points : {5000, 50000}) {
    const QString file = FileFor(points);
    long peak[2] = {-1, -1};
    const char* modes[2] = {"save", "load"};
    for (int i = 0; i < 2; ++i) {
      const std::string cmd = std::string("'") + self + "' --peak " + modes[i] + " " + std::to_string(points) + " '" +
                              file.toStdString() + "'";
      if (FILE* p = popen(cmd.c_str(), "r")) {
        if (std::fscanf(p, "%ld", &peak[i]) != 1) peak[i] = -1;
        pclose(p);
      }
    }
    const double fileMb = double(QFileInfo(file).size()) / 1e6;
    std::printf("%10d %12.1f %14.1f %8.2f %14.1f %8.2f\n", points, fileMb, peak[0] / 1024.0,
                peak[0] * 1024.0 / 1e6 / fileMb, peak[1] / 1024.0, peak[1] * 1024.0 / 1e6 / fileMb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) return PeakRun(argv[2], std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ReportPeaks(self.c_str());
  return 0;
}
