// Option metrics of a whole chain after one tick of its underlying: 400
// options on one index (calls and puts, 50 strikes, four months), each
// underlying tick followed by every metric of every option through the
// option calculator, against the same formulas in a plain loop over arrays
// of doubles, both timed in the same iterations. The chain is a real one:
// a small market written by the demo market generator from a description of
// its own, loaded with TDataIO and the option data store. The benchmark's
// time is the calculator's; "ratio" is the calculator's time over the loop's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

constexpr size_t kChain = 400;

// The index and its options only: 50 strikes, a call and a put each, on
// four serial months of the index: 400 options on 000300.
const char8_t kDescription[] = u8R"(
zone 8 北京时间
market 1000 0 SHSE 股票指数 0930 1500
kind 10 指数 0930-1130,1300-1500
index 指数 000300 沪深300 div=100 unit=100 price=4620.00 vol=180000000 amount=4000
market 2301 1 CFFEXOPT 中金所期权 0930 1500 codes=cffex
kind 112 股指期权 0930-1130,1300-1500
option 股指期权 IO IO of=000300 tick=0.2 div=10 unit=100 strikes=50 step=25 iv=18 months=4 expiry=fri3 vol=8000 oi=20000
)";

// Results of one pass over the chain, one slot per option.
struct Metrics {
  std::vector<double> signedIntrinsic, intrinsic, timeValue, leverage, premiumRate, realLeverage;
  std::vector<int32_t> moneyness;

  Metrics()
      : signedIntrinsic(kChain), intrinsic(kChain), timeValue(kChain), leverage(kChain), premiumRate(kChain),
        realLeverage(kChain), moneyness(kChain) {}
};

// The market loaded into a throw-away tree with the option store filled;
// the chain's handles and, for the plain loop, its inputs as doubles.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  STKPTR underlying;
  std::vector<STKPTR> chain;
  double underlyingDivisor = 0;
  // Per option: last price and strike in units of the option's divisor, the
  // exercise ratio, the divisor, the call/put sign (-1 call, 1 put), delta.
  std::vector<double> p, k, r, divisor, sign, delta;
  std::string error;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    demomarket::WriteOptions options;
    options.description = reinterpret_cast<const char *>(kDescription);
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, options)) {
      return;
    }
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded()) {
      error = "TDataIO failed";
      return;
    }
    DataCenter::GetInstance()->ReloadAll(nullptr);
    underlying = STKPTR(FindInstrumentByCode("000300", FindMarketIndex(1000)));
    chain = GetOptionsCalculator()->GetOptionList(underlying);
    if (chain.size() != kChain) {
      error = "the chain holds " + std::to_string(chain.size()) + " options";
      return;
    }
    underlyingDivisor = underlying.GetNameRecord()->priceDivisor;
    OptionsCalculator *calc = GetOptionsCalculator();
    OptionsDataCenter *store = GetOptionsDataCenter();
    for (size_t i = 0; i < kChain; ++i) {
      const STKPTR option = chain[i];
      const OptionsData *record = store->GetOptionsData(option);
      // A feed-like delta: calls between 0.05 and 0.95 across the chain,
      // puts the call's minus one.
      const double d = record->callPut == -1 ? 0.05 + 0.9 * static_cast<double>(i) / kChain
                                             : -0.95 + 0.9 * static_cast<double>(i) / kChain;
      store->StoreOptionsField(option, OptionsField::Delta, d);
      p.push_back(calc->GetLastPrice(option));
      k.push_back(record->strike);
      r.push_back(record->exerciseRatio);
      divisor.push_back(option.GetNameRecord()->priceDivisor);
      sign.push_back(record->callPut);
      delta.push_back(record->delta);
      if (p.back() == 0 || k.back() == 0 || r.back() == 0 || divisor.back() == 0 || sign.back() == 0) {
        error = "an option lacks an input of the metrics";
        return;
      }
    }
  }

  ~Setup() {
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    io.reset();
    ClearMarketTables();
  }
};

// Every metric of every option through the calculator; false when one could
// not be formed.
bool ThroughCalculator(const OptionsCalculator &calc, const std::vector<STKPTR> &chain, Metrics &out) {
  bool ok = true;
  for (size_t i = 0; i < chain.size(); ++i) {
    const STKPTR option = chain[i];
    ok &= calc.GetSignedIntrinsic(option, out.signedIntrinsic[i]);
    ok &= calc.GetIntrinsicValue(option, out.intrinsic[i]);
    ok &= calc.GetMoneyness(option, out.moneyness[i]);
    ok &= calc.GetTimeValue(option, out.timeValue[i]);
    ok &= calc.GetLeverage(option, out.leverage[i]);
    ok &= calc.GetPremiumRate(option, out.premiumRate[i]);
    ok &= calc.GetRealLeverage(option, out.realLeverage[i]);
  }
  return ok;
}

// The same formulas over the doubles of the setup, sRaw being the
// underlying's last price in units of its divisor.
void PlainLoop(const Setup &in, double sRaw, Metrics &out) {
  const double s = sRaw / in.underlyingDivisor;
  for (size_t i = 0; i < kChain; ++i) {
    const double price = in.p[i] / in.divisor[i];
    const double strike = in.k[i] / in.divisor[i];
    const double signedIntrinsic = in.sign[i] < 0 ? s - strike : strike - s;
    const double intrinsic = signedIntrinsic < 0 ? 0 : signedIntrinsic;
    const double timeValue = price - intrinsic;
    const double leverage = s / (price * in.r[i]);
    const double unitPremium = price / in.r[i];
    out.signedIntrinsic[i] = signedIntrinsic;
    out.intrinsic[i] = intrinsic;
    out.moneyness[i] = signedIntrinsic > 0 ? 1 : (signedIntrinsic == 0 ? 0 : -1);
    out.timeValue[i] = timeValue < 0 ? 0 : timeValue;
    out.leverage[i] = leverage;
    out.premiumRate[i] = in.sign[i] < 0 ? ((strike + unitPremium) / s - 1) * 100 : (1 - (strike - unitPremium) / s) * 100;
    out.realLeverage[i] = leverage * in.delta[i];
  }
}

bool Same(const Metrics &a, const Metrics &b) {
  return a.signedIntrinsic == b.signedIntrinsic && a.intrinsic == b.intrinsic && a.moneyness == b.moneyness &&
         a.timeValue == b.timeValue && a.leverage == b.leverage && a.premiumRate == b.premiumRate &&
         a.realLeverage == b.realLeverage;
}

void BM_ChainMetricsOnTick(benchmark::State &state) {
  Setup setup;
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  const OptionsCalculator &calc = *GetOptionsCalculator();
  StkQuoteRecord &quote = *setup.underlying.GetQuote();
  const int32_t base = calc.GetLastPrice(setup.underlying);
  Metrics viaCalculator;
  Metrics viaLoop;
  double calcNs = 0;
  double loopNs = 0;
  bool ok = true;
  int32_t step = 0;
  for (auto _ : state) {
    // One tick: the last price walks a few price units around its start.
    step = (step + 1) % 8;
    quote.last = base + (step < 4 ? step : 8 - step);
    const double sRaw = quote.last;

    const double t0 = bench::NowNs();
    ok &= ThroughCalculator(calc, setup.chain, viaCalculator);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    PlainLoop(setup, sRaw, viaLoop);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();

    calcNs += t1 - t0;
    loopNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  if (!ok) {
    state.SkipWithError("a metric could not be formed");
    return;
  }
  if (!Same(viaCalculator, viaLoop)) {
    state.SkipWithError("the plain loop's results differ from the calculator's");
    return;
  }
  const double options = static_cast<double>(state.iterations()) * kChain;
  state.counters["calc_ns_per_option"] = calcNs / options;
  state.counters["loop_ns_per_option"] = loopNs / options;
  state.counters["ratio"] = loopNs > 0 ? calcNs / loopNs : 0;
  state.SetItemsProcessed(static_cast<int64_t>(options));
}
BENCHMARK(BM_ChainMetricsOnTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
