#include "adapter/SimPriceSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "adapter/SeededRandom.h"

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

bool ScriptedPriceSource::Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const {
  const auto it = table_.find(code);
  if (it == table_.end()) return behind_.Quote(code, at, out);
  *out = it->second;
  return true;
}

}  // namespace sim
