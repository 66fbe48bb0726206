// The price-volume distribution's build over a futures day of 100,000
// trades on 500 prices (a random walk between the day's bounds, each
// trade's side and open interest drawn at random) against a loop that adds
// the same volumes into an array indexed by price. "ratio" is the build's
// time over the loop's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "trend/DistributePrice/DistributePrice.h"

namespace {

constexpr int32_t kTrades = 100000;
constexpr int32_t kPrices = 500;
constexpr int32_t kLowPrice = 350000;
constexpr int32_t kTickSize = 10;

std::vector<TickRecord> FuturesDay() {
  std::mt19937 random(20150102);
  std::uniform_int_distribution<int> step(-4, 4);
  std::uniform_int_distribution<int> lots(1, 40);
  std::uniform_int_distribution<int> side(0, 2);
  std::uniform_int_distribution<int> change(-40, 40);
  std::vector<TickRecord> trades(kTrades);
  int32_t level = kPrices / 2;
  float openInterest = 200000;
  for (int32_t i = 0; i < kTrades; ++i) {
    TickRecord &t = trades[static_cast<size_t>(i)];
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    const int seconds = 9 * 3600 + i * 14400 / kTrades;
    t.time = PackedSecondStamp::Make(1, 2, static_cast<uint32_t>(seconds / 3600),
                                     static_cast<uint32_t>(seconds / 60 % 60), static_cast<uint32_t>(seconds % 60));
    level = std::clamp(level + step(random), 0, kPrices - 1);
    t.price = kLowPrice + level * kTickSize;
    t.direction = static_cast<uint8_t>(side(random));
    t.volume = lots(random);
    openInterest += static_cast<float>(change(random));
    t.secondQuantity = openInterest;
  }
  return trades;
}

DistributeFacts FuturesFacts() {
  DistributeFacts f;
  f.Named = true;
  f.PriceDivisor = 100;
  f.RefPrice = kLowPrice + kPrices / 2 * kTickSize;
  f.PreOpenInterest = 200000;
  f.VolumeUnit = 1;
  return f;
}

// The baseline: each trade's volume added into the slot of its price.
double SumByPrice(const std::vector<TickRecord> &trades, std::vector<double> &sums) {
  std::fill(sums.begin(), sums.end(), 0.0);
  double total = 0;
  for (const TickRecord &t : trades) {
    const double v = t.volume;
    sums[static_cast<size_t>((t.price - kLowPrice) / kTickSize)] += v;
    total += v;
  }
  return total;
}

void BM_DistributePriceBuild(benchmark::State &state) {
  const std::vector<TickRecord> trades = FuturesDay();
  const DistributeFacts facts = FuturesFacts();
  std::vector<double> sums(kPrices);
  CDistributePrice model;
  model.LoadTicksWith(trades.data(), kTrades, facts);
  double buildSeconds = 0;
  double loopSeconds = 0;
  for (auto _ : state) {
    const double t0 = bench::NowSeconds();
    model.BuildWith(facts);
    benchmark::DoNotOptimize(model.MaxBucketVolume);
    const double t1 = bench::NowSeconds();
    benchmark::DoNotOptimize(SumByPrice(trades, sums));
    benchmark::ClobberMemory();
    const double t2 = bench::NowSeconds();
    state.SetIterationTime(t1 - t0);
    buildSeconds += t1 - t0;
    loopSeconds += t2 - t1;
  }
  if (loopSeconds > 0) state.counters["ratio"] = buildSeconds / loopSeconds;
  state.counters["prices"] = static_cast<double>(model.Buckets.size());
}
BENCHMARK(BM_DistributePriceBuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
