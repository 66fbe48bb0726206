// MACD, KDJ and BOLL written in the formula language over one-minute bars,
// through the formula engine, against hand-written C++ loops that compute the
// same series from the same bars, both timed in the same iterations.
//
// Full: a whole calculation of the indicator over 100,000 bars.
// Update (over 1,000 and over 100,000 bars): one live tick changes the newest
// bar's close, or every fourth tick a new bar opens, then the engine's
// incremental calculation runs; the hand-written side recomputes the newest
// bar from its stored series.
// UpdateScaling: the same update over 100,000 bars and over 1,000 bars in the
// same iterations: the update costs the same whatever the length of the
// series.
//
// The benchmark's time is the engine's; "ratio" is the engine's time over the
// hand-written loop's (UpdateScaling: the time over 100,000 bars over the
// time over 1,000), "engine_ns"/"loop_ns" the times of one calculation.
// Updates are timed in batches of kBatch, one pair of clock reads per batch
// and side (a clock read costs more than a hand-written update); an update
// benchmark's time is that of a batch, its counters those of one update.
// Before reporting, every series of both sides is compared; a difference
// fails the benchmark.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

namespace {

constexpr uint32_t kBars = 100000;
constexpr uint32_t kFewBars = 1000;
constexpr uint32_t kOpened = 4096;  // bars an update benchmark can open before it starts again
constexpr uint32_t kDivisor = 100;

// Monotonic nanoseconds (<chrono> carries a literal that the program's
// execution character set cannot hold).
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// A random walk of n one-minute bars, 240 a day, prices in hundredths.
std::vector<KLineRecord> MakeBars(uint32_t n) {
  std::vector<KLineRecord> bars(n);
  uint32_t x = 20240102;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return static_cast<double>((x >> 8) % 10000) / 10000.0;
  };
  PackedMinuteStamp day = PackedMinuteStamp::Make(2000, 1, 3);
  double close = 3000;
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 0 && i % 240 == 0) {
      day.NextDay();
    }
    const uint32_t minute = i % 240;
    KLineRecord &b = bars[i];
    std::memset(static_cast<void *>(&b), 0, sizeof b);
    b.time = PackedMinuteStamp::Make(day.Year(), day.Month(), day.Day(), 9 + minute / 60, minute % 60);
    const double open = close * (1 + (next() - 0.5) * 0.002);
    close = open * (1 + (next() - 0.5) * 0.004);
    const double high = std::max(open, close) * (1 + next() * 0.001);
    const double low = std::min(open, close) * (1 - next() * 0.001);
    b.open = static_cast<int32_t>(std::lround(open * kDivisor));
    b.close = static_cast<int32_t>(std::lround(close * kDivisor));
    b.high = std::max({static_cast<int32_t>(std::lround(high * kDivisor)), b.open, b.close});
    b.low = std::min({static_cast<int32_t>(std::lround(low * kDivisor)), b.open, b.close});
    b.settle = b.close;
    b.volume = std::round(100 + next() * 900);
    b.amount = static_cast<float>(b.volume * close);
  }
  return bars;
}

StkNameRecord NameRecord() {
  StkNameRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  std::strcpy(r.code, "IF2401");
  r.priceDivisor = kDivisor;
  r.market = 200;  // no market table has it: instrument facts stay neutral
  return r;
}

double Price(int32_t v) { return static_cast<double>(v) / kDivisor; }

using Series = std::vector<std::vector<double>>;

// k series of n bars, the storage kept from one run to the next.
void Shape(Series &out, size_t k, size_t n) {
  out.resize(k);
  for (std::vector<double> &v : out) {
    v.resize(n);
  }
}

// The hand-written side of one indicator: every series over bars 0..n-1
// (storage for `room` bars), and the newest bar n - 1 again from the stored
// series.
struct Hand {
  virtual ~Hand() = default;
  virtual void Full(const KLineRecord *bars, size_t n, size_t room, Series &out) = 0;
  virtual void UpdateLast(const KLineRecord *bars, size_t n, Series &out) = 0;
};

// DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2, with
// the two close averages kept for the update.
struct HandMacd : Hand {
  std::vector<double> e12, e26;

  static double Step(double y, double x, double n) { return (2 * x + (n - 1) * y) / (n + 1); }

  void Full(const KLineRecord *bars, size_t n, size_t room, Series &out) override {
    e12.resize(room);
    e26.resize(room);
    Shape(out, 3, room);
    std::vector<double> &dif = out[0], &dea = out[1], &macd = out[2];
    for (size_t i = 0; i < n; ++i) {
      const double c = Price(bars[i].close);
      e12[i] = i == 0 ? c : Step(e12[i - 1], c, 12);
      e26[i] = i == 0 ? c : Step(e26[i - 1], c, 26);
      dif[i] = e12[i] - e26[i];
      dea[i] = i == 0 ? dif[i] : Step(dea[i - 1], dif[i], 9);
      macd[i] = (dif[i] - dea[i]) * 2;
    }
  }
  void UpdateLast(const KLineRecord *bars, size_t n, Series &out) override {
    const size_t i = n - 1;
    const double c = Price(bars[i].close);
    e12[i] = Step(e12[i - 1], c, 12);
    e26[i] = Step(e26[i - 1], c, 26);
    out[0][i] = e12[i] - e26[i];
    out[1][i] = Step(out[1][i - 1], out[0][i], 9);
    out[2][i] = (out[0][i] - out[1][i]) * 2;
  }
};

// RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1);
// D:SMA(K,3,1); J:3*K-2*D. Windows are shortened at the start, x / 0 is 0.
struct HandKdj : Hand {
  static double Rsv(const KLineRecord *bars, size_t i) {
    const size_t s = i >= 8 ? i - 8 : 0;
    int32_t lo = bars[s].low, hi = bars[s].high;
    for (size_t j = s + 1; j <= i; ++j) {
      lo = std::min(lo, bars[j].low);
      hi = std::max(hi, bars[j].high);
    }
    const double range = Price(hi) - Price(lo);
    return range == 0 ? 0 : (Price(bars[i].close) - Price(lo)) / range * 100;
  }
  static double Sma(double y, double x) { return (x + 2 * y) / 3; }

  void Full(const KLineRecord *bars, size_t n, size_t room, Series &out) override {
    Shape(out, 4, room);
    std::vector<double> &rsv = out[0], &k = out[1], &d = out[2], &j = out[3];
    for (size_t i = 0; i < n; ++i) {
      rsv[i] = Rsv(bars, i);
      k[i] = i == 0 ? rsv[i] : Sma(k[i - 1], rsv[i]);
      d[i] = i == 0 ? k[i] : Sma(d[i - 1], k[i]);
      j[i] = 3 * k[i] - 2 * d[i];
    }
  }
  void UpdateLast(const KLineRecord *bars, size_t n, Series &out) override {
    const size_t i = n - 1;
    out[0][i] = Rsv(bars, i);
    out[1][i] = Sma(out[1][i - 1], out[0][i]);
    out[2][i] = Sma(out[2][i - 1], out[1][i]);
    out[3][i] = 3 * out[1][i] - 2 * out[2][i];
  }
};

// BOLL:MA(CLOSE,20); UB:BOLL+2*STD(CLOSE,20); LB:BOLL-2*STD(CLOSE,20): the
// sample deviation over the (shortened) window, 0 for a single bar.
struct HandBoll : Hand {
  static void At(const KLineRecord *bars, size_t i, double sum, Series &out) {
    const size_t s = i >= 19 ? i - 19 : 0;
    const double k = static_cast<double>(i - s + 1);
    const double mid = sum / k;
    double dev = 0;
    for (size_t j = s; j <= i; ++j) {
      const double d = Price(bars[j].close) - mid;
      dev += d * d;
    }
    const double sd = k > 1 ? std::sqrt(dev / (k - 1)) : 0;
    out[0][i] = mid;
    out[1][i] = mid + 2 * sd;
    out[2][i] = mid - 2 * sd;
  }

  void Full(const KLineRecord *bars, size_t n, size_t room, Series &out) override {
    Shape(out, 3, room);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
      sum += Price(bars[i].close);
      if (i >= 20) {
        sum -= Price(bars[i - 20].close);
      }
      At(bars, i, sum, out);
    }
  }
  void UpdateLast(const KLineRecord *bars, size_t n, Series &out) override {
    const size_t i = n - 1;
    double sum = 0;
    for (size_t j = i - 19; j <= i; ++j) {
      sum += Price(bars[j].close);
    }
    At(bars, i, sum, out);
  }
};

enum class Indicator { Macd, Kdj, Boll };

struct Case {
  const char *formula;
  std::vector<CZkIndexParam> params;
  std::unique_ptr<Hand> hand;
};

CZkIndexParam Param(const char *name, double value) {
  CZkIndexParam p{};
  std::strcpy(p.name, name);
  p.min = 0;
  p.max = 1000;
  p.defaultValue = value;
  p.reserved = 1;
  p.value = value;
  return p;
}

Case MakeCase(Indicator which) {
  switch (which) {
    case Indicator::Macd:
      return {"DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
              {Param("SHORT", 12), Param("LONG", 26), Param("MID", 9)},
              std::make_unique<HandMacd>()};
    case Indicator::Kdj:
      return {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D",
              {},
              std::make_unique<HandKdj>()};
    default:
      return {"BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20)", {}, std::make_unique<HandBoll>()};
  }
}

// The engine's variables against the hand-written series, relatively.
bool SameSeries(const CZkIndex &index, const Series &hand, uint32_t count, std::string *why) {
  size_t k = 0;
  for (const CZkIndexVariable *v = index.variables; v != nullptr; v = v->next, ++k) {
    if (k >= hand.size()) {
      *why = "the engine has more series than the hand-written loop";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const double e = v->GetValue(i), h = hand[k][i];
      if (!(std::fabs(e - h) <= 1e-7 * std::max(1.0, std::fabs(h)))) {
        *why = "series " + std::to_string(k) + " differs at bar " + std::to_string(i) + ": " + std::to_string(e) +
               " against " + std::to_string(h);
        return false;
      }
    }
  }
  if (k != hand.size()) {
    *why = "the engine has fewer series than the hand-written loop";
    return false;
  }
  return true;
}

// The bars one side of an update benchmark reads, and the live ticks that
// change them: each side has its own copy, so that a batch of updates of one
// side runs without the other.
struct Feed {
  std::vector<KLineRecord> bars;
  uint32_t first;  // bars at the start
  uint32_t count;
  uint32_t ticks = 0;

  explicit Feed(uint32_t n) : bars(MakeBars(n + kOpened)), first(n), count(n) {}
  void Restart() {
    count = first;
    ticks = 0;
  }
  // Ticks that surely fit before every bar has been opened.
  uint32_t Room() const { return (static_cast<uint32_t>(bars.size()) - count) * 4; }
  // A live tick: the newest close moves within the bar's range, or (every
  // fourth tick) the next bar opens.
  void Tick() {
    if (++ticks % 4 == 0) {
      ++count;
      return;
    }
    KLineRecord &last = bars[count - 1];
    const int32_t step = static_cast<int32_t>(ticks % 8);
    last.close = last.low + static_cast<int32_t>((static_cast<int64_t>(last.high - last.low) * step) / 7);
  }
};

// One indicator over `count` bars of a series with room for kOpened more.
struct Setup {
  Feed engine;
  Feed loop;
  StkNameRecord record = NameRecord();
  CZkIndex index;
  Case c;
  Series hand;
  std::string error;

  Setup(Indicator which, uint32_t n) : engine(n), loop(n), c(MakeCase(which)) {
    CreateBuiltinPools();
    for (const CZkIndexParam &p : c.params) {
      index.AddParam(p);
    }
    if (!index.Compile(c.formula, true)) {
      error = std::string("the formula does not compile: byte ") + std::to_string(index.errorPos);
    }
  }
  void Calculate(bool incremental) {
    index.Calculate(nullptr, record.code, 6, 1, &record, engine.bars.data(), engine.count, false, incremental);
  }
  void HandFull() { c.hand->Full(loop.bars.data(), loop.count, loop.bars.size(), hand); }
  void HandUpdate() { c.hand->UpdateLast(loop.bars.data(), loop.count, hand); }
  // Both sides over the first bars again.
  void Restart() {
    engine.Restart();
    loop.Restart();
    Calculate(false);
    HandFull();
  }
  // Both sides over the first bars again unless a batch of k ticks fits.
  void Fit(uint32_t k) {
    if (engine.Room() < k) {
      Restart();
    }
  }
  // k ticks, each with the engine's incremental calculation.
  void EngineUpdates(uint32_t k) {
    for (uint32_t i = 0; i < k; ++i) {
      engine.Tick();
      Calculate(true);
    }
  }
  // The same k ticks, each with the hand-written update.
  void LoopUpdates(uint32_t k) {
    for (uint32_t i = 0; i < k; ++i) {
      loop.Tick();
      HandUpdate();
    }
  }
  // The engine's series against the hand-written ones; empty when equal.
  std::string Check() {
    std::string why;
    if (index.barCount != engine.count || loop.count != engine.count ||
        !SameSeries(index, hand, engine.count, &why)) {
      return why.empty() ? "the engine did not calculate every bar" : why;
    }
    return "";
  }
};

void Report(benchmark::State &state, double engineNs, double loopNs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ns"] = engineNs / n;
  state.counters["loop_ns"] = loopNs / n;
  state.counters["ratio"] = loopNs > 0 ? engineNs / loopNs : 0;
}

void BM_FullEvaluation(benchmark::State &state, Indicator which) {
  Setup s(which, kBars);
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  double engineNs = 0, loopNs = 0;
  for (auto _ : state) {
    const double t0 = Now();
    s.Calculate(false);
    benchmark::ClobberMemory();
    const double t1 = Now();
    s.HandFull();
    benchmark::ClobberMemory();
    const double t2 = Now();
    engineNs += t1 - t0;
    loopNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  if (const std::string why = s.Check(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  Report(state, engineNs, loopNs);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBars);
}

// Updates are timed a batch at a time, one pair of clock reads per batch on
// each side, so that reading the clock does not weigh on either side; the
// ticks themselves, the same on both sides, are timed alone and taken off.
constexpr uint32_t kBatch = 64;

// The time of a batch of k ticks alone.
double TickTime(Feed &spare, uint32_t k) {
  if (spare.Room() < k) {
    spare.Restart();
  }
  const double t0 = Now();
  for (uint32_t i = 0; i < k; ++i) {
    spare.Tick();
  }
  benchmark::ClobberMemory();
  return Now() - t0;
}

[[gnu::noinline]] double EngineBatch(Setup &s) {
  const double t0 = Now();
  s.EngineUpdates(kBatch);
  benchmark::ClobberMemory();
  return Now() - t0;
}

[[gnu::noinline]] double LoopBatch(Setup &s) {
  const double t0 = Now();
  s.LoopUpdates(kBatch);
  benchmark::ClobberMemory();
  return Now() - t0;
}

// The update against the hand-written loop, over range(0) bars; one
// iteration is a batch (its time that of the engine's kBatch updates), the
// counters are those of one update.
void BM_OneBarUpdate(benchmark::State &state, Indicator which) {
  const auto n = static_cast<uint32_t>(state.range(0));
  Setup s(which, n);
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  Feed spare(n);
  s.Restart();
  double engineNs = 0, loopNs = 0, tickNs = 0;
  for (auto _ : state) {
    s.Fit(kBatch);
    const double engine = EngineBatch(s);
    const double loop = LoopBatch(s);
    const double ticks = TickTime(spare, kBatch);
    engineNs += engine;
    loopNs += loop;
    tickNs += ticks;
    state.SetIterationTime(std::max(engine - ticks, 0.0) * 1e-9);
  }
  if (const std::string why = s.Check(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const double updates = static_cast<double>(state.iterations()) * kBatch;
  const double e = std::max(engineNs - tickNs, 0.0), l = std::max(loopNs - tickNs, 0.0);
  state.counters["engine_ns"] = e / updates;
  state.counters["loop_ns"] = l / updates;
  state.counters["tick_ns"] = tickNs / updates;
  state.counters["ratio"] = l > 0 ? e / l : 0;
}

// The update over 100,000 bars against the same update over 1,000 bars.
void BM_OneBarUpdateScaling(benchmark::State &state, Indicator which) {
  Setup many(which, kBars);
  Setup few(which, kFewBars);
  if (!many.error.empty()) {
    state.SkipWithError(many.error.c_str());
    return;
  }
  many.Restart();
  few.Restart();
  double manyNs = 0, fewNs = 0;
  for (auto _ : state) {
    many.Fit(kBatch);
    few.Fit(kBatch);
    const double t = EngineBatch(many);
    manyNs += t;
    fewNs += EngineBatch(few);
    many.LoopUpdates(kBatch);
    few.LoopUpdates(kBatch);
    state.SetIterationTime(t * 1e-9);
  }
  for (Setup *s : {&many, &few}) {
    if (const std::string why = s->Check(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  const double updates = static_cast<double>(state.iterations()) * kBatch;
  state.counters["many_ns"] = manyNs / updates;
  state.counters["few_ns"] = fewNs / updates;
  state.counters["ratio"] = fewNs > 0 ? manyNs / fewNs : 0;
}

BENCHMARK_CAPTURE(BM_FullEvaluation, MACD, Indicator::Macd)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullEvaluation, KDJ, Indicator::Kdj)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullEvaluation, BOLL, Indicator::Boll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneBarUpdate, MACD, Indicator::Macd)
    ->Arg(kFewBars)->Arg(kBars)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBarUpdate, KDJ, Indicator::Kdj)
    ->Arg(kFewBars)->Arg(kBars)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBarUpdate, BOLL, Indicator::Boll)
    ->Arg(kFewBars)->Arg(kBars)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBarUpdateScaling, MACD, Indicator::Macd)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBarUpdateScaling, KDJ, Indicator::Kdj)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBarUpdateScaling, BOLL, Indicator::Boll)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
