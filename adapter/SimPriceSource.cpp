#include "adapter/SimPriceSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "adapter/SeededRandom.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"

namespace sim {
namespace {

// The demo market's salt: the same seeds give the same figures as its own.
SeededRandom Seeded(const std::string &seed) { return SeededRandom(seed, 0x5A4B44454D4F3031ull); }

// Prices as whole ticks in units of 1 / divisor, as the demo market's
// records hold them.
struct Scale {
  double divisor = 1;
  int64_t tick = 1;

  explicit Scale(const FuturesProduct &p)
      : divisor(p.divisor), tick(std::max<int64_t>(1, std::llround(p.tick * p.divisor))) {}
  int64_t Round(double value) const { return std::llround(value * divisor / static_cast<double>(tick)) * tick; }
  int64_t Floor(double value) const {
    return static_cast<int64_t>(std::floor(value * divisor / static_cast<double>(tick) + 1e-9)) * tick;
  }
  int64_t Ceil(double value) const {
    return static_cast<int64_t>(std::ceil(value * divisor / static_cast<double>(tick) - 1e-9)) * tick;
  }
  double Value(int64_t units) const { return static_cast<double>(units) / divisor; }
};

}  // namespace

bool DemoPriceSource::Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const {
  for (const SimContract &c : market_.Contracts(at.date)) {
    if (c.code != code || c.product == nullptr) continue;
    const FuturesProduct &p = *c.product;
    const Scale s(p);
    // The curve carries the previous settlement from month to month.
    SeededRandom product = Seeded(p.code);
    const double carry = product.Signed() * 0.003;
    const int64_t preSettle = s.Round(p.price * (1.0 + carry * c.curve));
    const int64_t upper = s.Floor(s.Value(preSettle) * (1.0 + p.limit / 100.0));
    const int64_t lower = std::max(s.tick, s.Ceil(s.Value(preSettle) * (1.0 - p.limit / 100.0)));
    const double move = std::min(0.025, 0.6 * p.limit / 100.0);
    // The last price is the first figure drawn for the contract, seeded
    // with its code in the four-digit year form on every exchange.
    char seed[48];
    std::snprintf(seed, sizeof seed, "%s%04d", p.code.c_str(), c.month);
    SeededRandom contract = Seeded(seed);
    const int64_t target = s.Round(s.Value(preSettle) * (1.0 + contract.Signed() * move));
    const int64_t floorPrice = lower > 0 ? lower : s.tick;
    const int64_t ceilPrice = upper > 0 ? upper : INT32_MAX / 2;
    const int64_t last = std::clamp(target, floorPrice, ceilPrice);
    SimQuote q;
    q.last = s.Value(last);
    q.bid = s.Value(last);
    q.ask = last + s.tick <= ceilPrice ? s.Value(last + s.tick) : 0;
    q.upper = s.Value(upper);
    q.lower = s.Value(lower);
    q.preSettle = s.Value(preSettle);
    *out = q;
    return true;
  }
  return false;
}

// The demo market of the anchor's quote day cut at its market time, and the
// price process going on from there.
struct LivePriceSource::Process {
  quotesim::SimMarket market;
  std::unique_ptr<quotesim::RealtimeProcess> walk;
  // Upper-case code -> market code, index (the first market listing it).
  std::map<std::string, std::pair<int32_t, int>> codes;

  bool Build(const quotesim::SimAnchor &anchor) {
    quotesim::SimContentOptions content;
    content.date = {static_cast<int>(anchor.quoteDay / 10000), static_cast<int>(anchor.quoteDay / 100 % 100),
                    static_cast<int>(anchor.quoteDay % 100)};
    content.cutTime = anchor.marketTime;
    std::string error;
    if (!market.Build(content, &error)) return false;
    const demomarket::Date q = market.QuoteDate();
    // A quote day other than the anchor's would put the steps on another day.
    if (static_cast<uint32_t>(q.year * 10000 + q.month * 100 + q.day) != anchor.quoteDay) return false;
    for (const demomarket::MarketPlan &mp : market.Plan().markets) {
      for (size_t i = 0; i < mp.instruments.size(); ++i) {
        const char *code = mp.instruments[i].name.code;
        codes.emplace(quotesim::UpperAscii(std::string(code, strnlen(code, sizeof mp.instruments[i].name.code))),
                      std::make_pair(static_cast<int32_t>(mp.info.code), static_cast<int>(i)));
      }
    }
    Restart(anchor);
    return true;
  }
  void Restart(const quotesim::SimAnchor &anchor) {
    quotesim::RtProcessOptions options;
    options.startTime = anchor.marketTime;
    options.secondsPerStep = anchor.secondsPerStep;
    walk = std::make_unique<quotesim::RealtimeProcess>(market, options);
  }
};

LivePriceSource::LivePriceSource(const quotesim::SimAnchor &anchor, const SimPriceSource &behind)
    : anchor_(anchor), behind_(behind) {}

LivePriceSource::~LivePriceSource() = default;

uint64_t LivePriceSource::StepAt(const ExchangeTime &at) const {
  // Seconds of `at` from the anchor's quote day's midnight.
  const CivilDate day{static_cast<int>(anchor_.quoteDay / 10000), static_cast<int>(anchor_.quoteDay / 100 % 100),
                      static_cast<int>(anchor_.quoteDay % 100)};
  const int64_t seconds = DaysBetween(day, at.date) * 86400 + at.hour * 3600 + at.minute * 60 + at.second;
  const int64_t elapsed = seconds - anchor_.MarketSecondsAtStart();
  return elapsed <= 0 ? 0 : static_cast<uint64_t>(elapsed) / std::max<uint32_t>(1, anchor_.secondsPerStep);
}

const quotesim::RtInstrument *LivePriceSource::InstrumentAt(const std::string &code, const ExchangeTime &at) const {
  if (process_ == nullptr && !failed_) {
    auto process = std::make_unique<Process>();
    if (process->Build(anchor_)) {
      process_ = std::move(process);
    } else {
      failed_ = true;
    }
  }
  if (process_ == nullptr) return nullptr;
  const auto it = process_->codes.find(quotesim::UpperAscii(code));
  if (it == process_->codes.end()) return nullptr;
  const uint64_t step = StepAt(at);
  // The walk only goes forward: an earlier time starts it again.
  if (step < process_->walk->Step()) process_->Restart(anchor_);
  process_->walk->Advance(step - process_->walk->Step());
  const quotesim::RtInstrument *r = process_->walk->Instrument(it->second.first, it->second.second);
  return r != nullptr && !r->isIndex && !r->isOption ? r : nullptr;
}

bool LivePriceSource::Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const quotesim::RtInstrument *r = InstrumentAt(code, at)) {
      const double divisor = std::max<uint32_t>(1, r->divisor);
      const StkQuoteRecord &q = r->quote;
      const int32_t last = q.last;
      const int32_t preClose = q.preClose;
      SimQuote quote;
      quote.last = (last > 0 ? last : preClose) / divisor;
      quote.bid = q.bid[0].price / divisor;
      quote.ask = q.ask[0].price / divisor;
      quote.upper = q.limitUp / divisor;
      quote.lower = q.limitDown / divisor;
      quote.preSettle = q.preSettle / divisor;
      *out = quote;
      return true;
    }
  }
  return behind_.Quote(code, at, out);
}

bool ScriptedPriceSource::Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const {
  const auto it = table_.find(code);
  if (it == table_.end()) return behind_->Quote(code, at, out);
  *out = it->second;
  return true;
}

}  // namespace sim
