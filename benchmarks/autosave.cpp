// The autosave folder after a simulated week of one measurement with 3 nodes, each taking a point every
// 5 s, autosaved every hour the way the window does (snapshot, free name, atomic write) and pruned after
// each autosave. Reported: the folder's size at the end beside what the folder would hold without the
// rule (every autosave kept) and the rule's bound for this measurement (the newest 24 at the newest size).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/model/AutosavePruning.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementPaths.h"
#include "core/model/MeasurementSnapshot.h"

namespace {

using namespace tyrne;

constexpr int kNodes = 3;
constexpr double kStepSeconds = 5.0;
constexpr int kPointsPerHour = int(3600 / kStepSeconds);

qint64 FolderBytes(const QString& folder, int* files = nullptr) {
  qint64 bytes = 0;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
  for (const QFileInfo& info : entries) bytes += info.size();
  if (files) *files = int(entries.size());
  return bytes;
}

void BM_AutosaveFolderAfterAWeek(benchmark::State& state) {
  const int hours = int(state.range(0)) * 24;
  SetLoggingMode(TLoggingMode::Off);
  ApplyLoggingSettings();
  double folderMB = 0, unboundedMB = 0, boundMB = 0, files = 0;
  for (auto _ : state) {
    QTemporaryDir data;
    QDir().mkpath(AutosaveFolder(data.path()));
    TMeasurement m;
    m.SetName("WEEKWEEKWEEKWEEKWEEK");
    m.Caption = "Furnace week";
    std::vector<TMeasurementNode*> nodes;
    for (int n = 0; n < kNodes; ++n) {
      auto* node = new TMeasurementNode(m.Nodes());
      node->SetName(QString("N%1").arg(n + 1));
      node->Caption = QString("A%1 Thermocouple %1").arg(10 * (n + 1));
      node->SetMeasurement(&m);
      nodes.push_back(node);
    }
    double t = 46000.0;
    qint64 unbounded = 0, newest = 0;
    for (int hour = 0; hour < hours; ++hour) {
      for (int i = 0; i < kPointsPerHour; ++i) {
        t += kStepSeconds / 86400.0;
        for (int n = 0; n < kNodes; ++n)
          nodes[size_t(n)]->AddData(t, 800.0 + 25.0 * std::sin(t * 7.0 + n), 1e-3 * (i % 97) - 0.05, std::nan(""));
      }
      const QString name = FreeFileName(AutosaveFileName(data.path(), m.Caption, m.SaveCount, false));
      std::unique_ptr<TMeasurementSnapshot> snapshot = TMeasurementSnapshot::Take(m);
      snapshot->Write(name);
      newest = QFileInfo(name).size();
      unbounded += newest;
      PruneAutosaveFolder(AutosaveFolder(data.path()));
    }
    int count = 0;
    folderMB = double(FolderBytes(AutosaveFolder(data.path()), &count)) / 1e6;
    files = count;
    unboundedMB = double(unbounded) / 1e6;
    boundMB = double(TAutosaveLimits().KeepPerMeasurement) * double(newest) / 1e6;
  }
  state.counters["folder_MB"] = folderMB;
  state.counters["unbounded_MB"] = unboundedMB;
  state.counters["bound_MB"] = boundMB;
  state.counters["files"] = files;
}

BENCHMARK(BM_AutosaveFolderAfterAWeek)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
