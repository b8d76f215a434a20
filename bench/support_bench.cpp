// RoundAmount: how fast amounts and rates are rounded when a long bill is recomputed.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/variant.h"
#include "support/audit.h"

namespace {

using pelmora::platform::Variant;

// Values as a grid recomputation produces them: most with long binary fractions.
std::vector<Variant> Amounts() {
  std::vector<Variant> values;
  for (int i = 0; i < 1000; ++i) values.emplace_back(i * 1.17 / 3.0 + 0.005);
  return values;
}

void BM_RoundAmount(benchmark::State& state) {
  const std::vector<Variant> values = Amounts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pelmora::support::RoundAmount(values[i], 2));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_RoundAmount);

void BM_RoundAmountShortFraction(benchmark::State& state) {
  const Variant value(1234.5);
  for (auto _ : state) benchmark::DoNotOptimize(pelmora::support::RoundAmount(value, 2));
}
BENCHMARK(BM_RoundAmountShortFraction);

}  // namespace
