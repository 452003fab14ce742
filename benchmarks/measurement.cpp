// Measurement files of 20 nodes: save and load at 5 000, 50 000 and 200 000 points per node, and the data
// text of one node built and parsed. The points are what a run records: a clock that advances by varying
// steps, readings of varied magnitude and sign, missing readings (NaN) now and then, and node captions and
// command texts with quotes, "*" and characters outside ASCII.
//
// BM_Peak runs the binary itself once per case (--peak) to time one save or one load in a fresh process and
// report the growth of the resident set during it against the file size; its "store" case records the
// points as a run does (one point per node and pass) and reports the growth per stored point. With --large it also saves and
// loads one file above 1 GiB (450 000 points per node) the same way.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "base/ComponentObjectList.h"
#include "core/model/DataText.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "platform/ComponentStreaming.h"

namespace {

using namespace tyrne;

constexpr int kNodes = 20;
constexpr int kLargePoints = 450000;  // about 1.14 GB (above 1 GiB) with these points

std::vector<TMeasurementResult> Points(int count, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-9, 6);
  const auto reading = [&] {
    const double v = (unit(rng) - 0.3) * std::pow(10.0, decade(rng));
    return unit(rng) < 0.02 ? std::nan("") : v;
  };
  std::vector<TMeasurementResult> points;
  points.reserve(size_t(count));
  double t = 45000.0 + seed * 0.01;
  for (int i = 0; i < count; ++i) {
    t += (5.0 + 20.0 * unit(rng)) / 86400.0;
    const double frequency = i % 4 == 0 ? 0.0 : std::round(unit(rng) * 1e6);
    points.push_back({t, reading(), reading(), frequency});
  }
  return points;
}

std::unique_ptr<TMeasurement> MakeMeasurement(int pointsPerNode) {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("RHPUDYDEPGBHSCDOJIOW");
  m->Caption = QString::fromUtf8("Probe \u00C5 'Ofen 3' \u00B0C");
  m->StopCondition = "$N1.V1 > 1000";
  for (int n = 0; n < kNodes; ++n) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName(QString("N%1").arg(n + 1));
    node->Caption = QString::fromUtf8("Widerstand \"Zone %1\" \u00B5\u03A9").arg(n + 1);
    node->NodeType = n % 3 == 0 ? "IC" : "M4";
    node->Instrument = "Multimeter 2000 COM3 ADDR:16 EOS:2";
    node->GPIBBeforePoint = "*RST\r\n*CLS\r\n:SENS:FUNC 'FRES'";
    node->StopExpression = "$N1.V1 > 1000";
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
BENCHMARK(BM_SaveMeasurement)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMeasurement(benchmark::State& state) {
  const int points = int(state.range(0));
  if (!QFile::exists(FileFor(points))) MakeMeasurement(points)->Save(FileFor(points), nullptr);
  for (auto _ : state) {
    auto m = LoadMeasurementFile(FileFor(points), nullptr);
    if (!m || m->NodeCount() != kNodes) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(m);
  }
  state.counters["file_MB"] = double(QFileInfo(FileFor(points)).size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * kNodes * points);
}
BENCHMARK(BM_LoadMeasurement)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// The points of every node, one pass after the other, into nodes that hold none.
void StorePasses(TMeasurement& m, int points) {
  std::vector<std::vector<TMeasurementResult>> perNode;
  for (int n = 0; n < kNodes; ++n) perNode.push_back(Points(points, unsigned(n)));
  const long before = StatusKb("VmRSS:");
  for (int i = 0; i < points; ++i)
    for (int n = 0; n < kNodes; ++n) m.Node(n)->AddData(perNode[size_t(n)][size_t(i)]);
  const double bytes = double(StatusKb("VmRSS:") - before) * 1024.0;
  std::printf("%ld %.3f\n", StatusKb("VmRSS:") - before, bytes / (double(kNodes) * points));
}

// Child mode: one save or one load; prints the peak growth of the resident set in kB and the seconds taken.
// The store mode prints the growth of the resident set in kB and the bytes per stored point.
int PeakRun(const std::string& what, int points, const QString& file) {
  std::unique_ptr<TMeasurement> m;
  if (what == "store") {
    m = MakeMeasurement(0);
    StorePasses(*m, points);
    return 0;
  }
  if (what == "save") m = MakeMeasurement(points);
  if (!ResetPeak()) return 2;
  const long before = StatusKb("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  if (what == "save") {
    if (!m->Save(file, nullptr)) return 1;
  } else {
    m = LoadMeasurementFile(file, nullptr);
    if (!m || m->NodeCount() != kNodes || m->Node(kNodes - 1)->DataCount() != points) return 1;
  }
  std::printf("%ld %.3f\n", StatusKb("VmHWM:") - before, double(timer.nsecsElapsed()) / 1e9);
  return 0;
}

std::string& Self() {
  static std::string self;
  return self;
}

// One save or one load in a fresh process (so that no memory freed by an earlier case hides the peak):
// its time, and the growth of the resident set during it, also as a multiple of the file size. A load
// reads the file of the save before it. The largest case is removed afterwards.
void BM_Peak(benchmark::State& state, const char* mode) {
  const int points = int(state.range(0));
  const QString file = FileFor(points);
  if (std::strcmp(mode, "load") == 0 && !QFile::exists(file)) MakeMeasurement(points)->Save(file, nullptr);
  long peakKb = -1;
  double seconds = -1;
  for (auto _ : state) {
    const std::string cmd =
        "'" + Self() + "' --peak " + mode + " " + std::to_string(points) + " '" + file.toStdString() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    const bool read = p && std::fscanf(p, "%ld %lf", &peakKb, &seconds) == 2;
    if (p) pclose(p);
    if (!read) {
      state.SkipWithError("the child run failed (or /proc/self/clear_refs is not writable)");
      return;
    }
    state.SetIterationTime(std::strcmp(mode, "store") == 0 ? 1e-9 : seconds);
  }
  if (std::strcmp(mode, "store") == 0) {
    state.counters["grown_MB"] = double(peakKb) * 1024.0 / 1e6;
    state.counters["bytes_per_point"] = seconds;
    return;
  }
  const double fileMb = double(QFileInfo(file).size()) / 1e6;
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = double(peakKb) * 1024.0 / 1e6;
  state.counters["peak_x_file"] = double(peakKb) * 1024.0 / 1e6 / fileMb;
  state.counters["s_per_Mpoint"] = seconds / (double(kNodes) * points / 1e6);
  if (points == kLargePoints && std::strcmp(mode, "load") == 0) QFile::remove(file);
}

void RegisterPeaks(bool large) {
  benchmark::RegisterBenchmark("BM_Peak/store", BM_Peak, "store")
      ->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const char* mode : {"save", "load"}) {
    auto* b = benchmark::RegisterBenchmark((std::string("BM_Peak/") + mode).c_str(), BM_Peak, mode);
    b->Arg(5000)->Arg(50000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  if (!large) return;
  // Above 1 GiB: what the program writes must open again.
  for (const char* mode : {"save", "load"})
    benchmark::RegisterBenchmark((std::string("BM_Peak/") + mode).c_str(), BM_Peak, mode)
        ->Arg(kLargePoints)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) return PeakRun(argv[2], std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
  bool large = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  Self() = std::filesystem::read_symlink("/proc/self/exe").string();
  RegisterPeaks(large);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
