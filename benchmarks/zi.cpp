// Draining 1 000 queued impedance-sample events through the binding (the stand-in library) and converting
// each in place: poll into the one library-owned event buffer, read the sample from it, until a poll
// brings nothing. The events are queued outside the timed part.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QString>
#include <stdexcept>

#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"
#include "tests/sim/ziapi/SimZiControl.h"

namespace tyrne::bench {
namespace {

constexpr int kEvents = 1000;
const char* const kPath = "/dev1234/imps/0/sample";

void BM_DrainImpedanceEvents(benchmark::State& state) {
  TZIUtilities::SetLibraryPath(QString::fromLocal8Bit(TYRNE_SIM_ZIAPI_FULL));
  void* sim = dlopen(TYRNE_SIM_ZIAPI_FULL, RTLD_NOW | RTLD_LOCAL);
  if (sim == nullptr) throw std::runtime_error("stand-in library missing");
  auto queue = reinterpret_cast<SimZiQueueImpedanceFn>(dlsym(sim, "simZiQueueImpedance"));
  reinterpret_cast<SimZiResetFn>(dlsym(sim, "simZiReset"))();
  {
    TziAPI api(true);
    api.ConnectEx("mf-dev1234", 8004, 6, "ziAPI_Core");
    const int index = api.EventAdd();
    api.Subscribe(kPath);
    TZIImpedanceSample sample{};
    double sum = 0;
    for (auto _ : state) {
      state.PauseTiming();
      for (int i = 0; i < kEvents; ++i) {
        sample.realz = i;
        queue(kPath, &sample);
      }
      state.ResumeTiming();
      int converted = 0;
      while (api.PollData(index, 0) == 0 && EventToImpedanceSample(api.Event(index), sample)) {
        sum += sample.realz;
        ++converted;
      }
      if (converted != kEvents) state.SkipWithError("not every event was converted");
    }
    benchmark::DoNotOptimize(sum);
    state.counters["events"] = kEvents;
    state.counters["per_event"] =
        benchmark::Counter(double(kEvents) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  dlclose(sim);
  TZIUtilities::SetLibraryPath(QString());
}
BENCHMARK(BM_DrainImpedanceEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tyrne::bench

BENCHMARK_MAIN();
