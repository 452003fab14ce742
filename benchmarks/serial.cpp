// One serial exchange over a pseudo-terminal at 115200 baud with a peer that answers at once (after the
// wire time of the bytes both ways): the time of Send2, and its overhead beyond the wire time and the
// waits the exchange's own rules impose (the read interval of 20 ms after the last byte when the loop
// pause is 0; the loop pauses otherwise). Every exchange opens and closes the port.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "instruments/serial/SerialPort.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::bench {
namespace {

constexpr int kBaud = 115200;
constexpr double kReadIntervalMs = 20.0;
const QByteArray kQuery = "*IDN?\r";
const QByteArray kAnswer = "SIM,Instrument,0,1.0\r\n";

double WireMs(qsizetype bytes) { return double(bytes) * 10.0 * 1000.0 / kBaud; }

struct TBench {
  sim::TSimPtyPeer peer;
  TSerialPort port;
  explicit TBench(std::uint32_t pauseMs) {
    peer.Start();
    peer.SetWireBaudRate(kBaud);
    peer.SetLineResponder([](const QByteArray& line) {
      return line.endsWith('?') ? sim::TSimReplies{{0, kAnswer}} : sim::TSimReplies{};
    });
    port.SetPort(peer.DevicePath());
    port.SetBaudRate(kBaud);
    port.SetWindowsReadLoopTimeoutMS(pauseMs);
    port.SetReadoutTimeoutMS(1000);
  }
};

void BM_Send2Exchange(benchmark::State& state) {
  const auto pause = std::uint32_t(state.range(0));
  TBench b(pause);
  const double wire = WireMs(kQuery.size() + kAnswer.size());
  // The waits the exchange cannot avoid: with no pause the read interval after the answer; with a pause,
  // the look that sees the answer comes at the first pause boundary after it, and one pause follows.
  const double waits = pause == 0 ? kReadIntervalMs : (std::ceil(wire / pause) + 1) * pause - wire;
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TSerialResponse r = b.port.Send2(kQuery, true);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!r.Status.isEmpty()) state.SkipWithError(r.Status.toStdString().c_str());
    totalMs += took.count();
    state.SetIterationTime(took.count() / 1000.0);
  }
  const double exchange = totalMs / double(state.iterations());
  state.counters["exchange_ms"] = exchange;
  state.counters["wire_ms"] = wire;
  state.counters["waits_ms"] = waits;
  state.counters["overhead_ms"] = exchange - wire - waits;
}

// Open, configure, write and close: the part of every exchange that is pure overhead.
void BM_Send2WithoutWaiting(benchmark::State& state) {
  TBench b(0);
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TSerialResponse r = b.port.Send2(QByteArray("*RST\r"), false);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!r.Ok()) state.SkipWithError(r.Status.toStdString().c_str());
    totalMs += took.count();
    state.SetIterationTime(took.count() / 1000.0);
  }
  state.counters["overhead_ms"] = totalMs / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_Send2Exchange)->Arg(0)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Send2WithoutWaiting)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace tyrne::bench

BENCHMARK_MAIN();
