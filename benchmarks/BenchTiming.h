#pragma once
// Thread CPU time per benchmark iteration: ratios against a peer measured in the same run stay
// meaningful on a loaded machine.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <ctime>

namespace tyrne::bench {

inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

template <typename F>
double NsPerIteration(benchmark::State& state, F&& body) {
  const double t0 = ThreadCpuNs();
  std::int64_t n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  return n > 0 ? (ThreadCpuNs() - t0) / double(n) : 0;
}

}  // namespace tyrne::bench
