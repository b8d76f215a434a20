// Two sides of a benchmark timed in turn, one of each per iteration, and read as the median
// of the iterations' own ratios: the machine's speed drifts between runs of separate
// benchmarks by more than the margins a goal is read from, and a pause of the machine lands
// in one iteration, not in one side.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace pelmora::bench {

// Thread CPU time in seconds: what a side costs the client itself.
inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall time in seconds: what a side costs when a server does part of its work.
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each side's time per iteration, in turn.
struct Pairs {
  std::vector<double> service, raw;

  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  // Each side's median in milliseconds, and the median of the iterations' own ratios.
  void Report(benchmark::State& state, const char* service_name = "save_ms",
              const char* raw_name = "raw_ms") const {
    std::vector<double> ratios;
    for (size_t i = 0; i < service.size(); ++i) {
      if (raw[i] > 0) ratios.push_back(service[i] / raw[i]);
    }
    state.counters[service_name] = Median(service) * 1e3;
    state.counters[raw_name] = Median(raw) * 1e3;
    state.counters["ratio"] = Median(ratios);
  }
};

// Times `first` and `second` in turn by `clock`, once each per iteration. The setup of an
// iteration (`prepare`) is outside both.
template <class Prepare, class First, class Second>
Pairs InTurn(benchmark::State& state, double (*clock)(), Prepare prepare, First first,
             Second second) {
  Pairs pairs;
  for (auto _ : state) {
    prepare();
    const double t0 = clock();
    first();
    const double t1 = clock();
    second();
    const double t2 = clock();
    pairs.service.push_back(t1 - t0);
    pairs.raw.push_back(t2 - t1);
  }
  return pairs;
}

}  // namespace pelmora::bench
