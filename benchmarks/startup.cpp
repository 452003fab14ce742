// Start-up to a shown main window with no devices, on the offscreen platform, against a bare window shown
// the same way. First start (fresh data folder: layout and default sets file) and a later start.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/FormMain.h"
#include "base/Clock.h"
#include "base/Host.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "platform/settings/SettingsStore.h"

namespace {

// Answers every folder dialog with one folder; shows nothing.
class TQuietHost : public tyrne::IHost {
 public:
  explicit TQuietHost(QString folder) : folder_(std::move(folder)) {}
  void SetStatusText(const QString&) override {}
  void AddLogLine(const QString&) override {}
  void ClearLog() override {}
  void SetLoadingProgress(const QString&) override {}
  void ShowMessage(const QString&) override {}
  TMsgResult AskQuestion(const QString&, TMsgButtons) override { return TMsgResult::No; }
  bool SelectFolder(const QString&, QString& folder) override {
    folder = folder_;
    return true;
  }
  QString DeviceSetupID() const override { return "0"; }
  bool DevicesValidated() const override { return false; }
  void SetTimerEnabled(bool) override {}
  bool TimerEnabled() const override { return false; }

 private:
  QString folder_;
};

void ShowAndSettle(QWidget& window) {
  window.show();
  QCoreApplication::processEvents();
}

void BM_BareMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow window;
    ShowAndSettle(window);
    benchmark::DoNotOptimize(window.isVisible());
  }
}
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond);

void BM_StartToShownMainWindow(benchmark::State& state) {
  const bool firstStart = state.range(0) != 0;
  QTemporaryDir temp;
  tyrne::SetSettingsFilePath(temp.filePath("config/Tyrne.ini"));
  QDir().mkpath(temp.filePath("prog"));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString data = temp.filePath(firstStart ? QString("data%1").arg(round++) : QString("data"));
    QDir().mkpath(data);
    if (firstStart) QFile::remove(tyrne::SettingsFilePath());
    state.ResumeTiming();

    TQuietHost host(data);
    if (!tyrne::TStartup(host).Run(temp.filePath("prog"))) state.SkipWithError("start sequence failed");
    tyrne::TFormMain window;
    ShowAndSettle(window);
    benchmark::DoNotOptimize(window.isVisible());
    window.close();
  }
  tyrne::SetSettingsFilePath(QString());
}
BENCHMARK(BM_StartToShownMainWindow)->Arg(1)->Arg(0)->ArgName("first")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  // The offscreen platform warns on every shown window; keep the report readable.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.contains("propagateSizeHints")) fprintf(stderr, "%s\n", qPrintable(message));
  });
  QElapsedTimer appTimer;
  appTimer.start();
  QApplication app(argc, argv);
  // Paid once per process, before the start sequence.
  printf("QApplication creation: %.2f ms\n", appTimer.nsecsElapsed() / 1e6);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
