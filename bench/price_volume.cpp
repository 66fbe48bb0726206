// The price-volume statistics of a chart's side panel over a futures day of
// 40,000 ticks (prices in a random walk, each tick's side and open interest
// drawn at random) against a loop that sums the same volumes by price into
// an array sized for the day's price range beforehand. "ratio" is the
// statistics' time over the loop's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "views/PriceVolume/PriceVolumeStats.h"

namespace {

constexpr int32_t kTicks = 40000;

std::vector<TickRecord> FuturesDay() {
  std::mt19937 random(20150102);
  std::uniform_int_distribution<int> step(-2, 2);
  std::uniform_int_distribution<int> lots(1, 40);
  std::uniform_int_distribution<int> side(1, 2);
  std::uniform_int_distribution<int> change(-40, 40);
  std::vector<TickRecord> ticks(kTicks);
  int32_t price = 4500000;
  float openInterest = 200000;
  for (int32_t i = 0; i < kTicks; ++i) {
    TickRecord &t = ticks[static_cast<size_t>(i)];
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    const int seconds = 9 * 3600 + i * 14400 / kTicks;
    t.time = PackedSecondStamp::Make(1, 2, static_cast<uint32_t>(seconds / 3600),
                                     static_cast<uint32_t>(seconds / 60 % 60), static_cast<uint32_t>(seconds % 60));
    price += step(random) * 10;
    t.price = price;
    t.direction = static_cast<uint8_t>(side(random));
    t.volume = lots(random);
    openInterest += static_cast<float>(change(random));
    t.secondQuantity = openInterest;
  }
  return ticks;
}

PriceVolumeFacts FuturesFacts() {
  PriceVolumeFacts f;
  f.marketType = 1;
  f.volumeUnit = 1;
  f.priceDivisor = 100;
  f.prevOpenInterest = 200000;
  f.marketTime.Set(2015, 1, 2, 15, 0, 0);
  return f;
}

// The baseline: volumes summed by price into an array of the day's range.
double SumByPrice(const std::vector<TickRecord> &ticks, int32_t low, std::vector<double> &sums) {
  std::fill(sums.begin(), sums.end(), 0.0);
  double total = 0;
  for (const TickRecord &t : ticks) {
    const double v = t.volume;
    sums[static_cast<size_t>(t.price - low)] += v;
    total += v;
  }
  return total;
}

void BM_ComputePriceVolume(benchmark::State &state) {
  const std::vector<TickRecord> ticks = FuturesDay();
  const PriceVolumeFacts facts = FuturesFacts();
  const auto [low, high] = std::minmax_element(ticks.begin(), ticks.end(), [](const TickRecord &a, const TickRecord &b) {
    return a.price < b.price;
  });
  const int32_t lowPrice = low->price;
  std::vector<double> sums(static_cast<size_t>(high->price - lowPrice + 1));
  PriceVolumeStats stats;
  double statsSeconds = 0;
  double loopSeconds = 0;
  for (auto _ : state) {
    const double t0 = bench::NowSeconds();
    ComputePriceVolume(stats, ticks.data(), kTicks, PriceVolumeSettings{}, facts);
    benchmark::DoNotOptimize(stats.PvMaxTotal);
    const double t1 = bench::NowSeconds();
    benchmark::DoNotOptimize(SumByPrice(ticks, lowPrice, sums));
    benchmark::ClobberMemory();
    const double t2 = bench::NowSeconds();
    state.SetIterationTime(t1 - t0);
    statsSeconds += t1 - t0;
    loopSeconds += t2 - t1;
  }
  if (loopSeconds > 0) state.counters["ratio"] = statsSeconds / loopSeconds;
  state.counters["prices"] = static_cast<double>(stats.PvTotal.size());
}
BENCHMARK(BM_ComputePriceVolume)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
