// The price-volume distribution: buckets by price and the eight kinds of
// trades by their change of open interest.
#include "trend/DistributePrice/DistributePrice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "trend/Tick/TickOpenInterest.h"
#include "trend/TickData/TrendPoints.h"

namespace distribute_price {

constexpr int32_t kMinBuffer = 120;
// A day is summed in a slot per possible price when its price span is at
// most this many slots, or this many per trade.
constexpr int64_t kMinPriceSlots = 4096;
constexpr int64_t kPriceSlotsPerTrade = 4;
constexpr uint8_t kBuyerInitiated = 1;
constexpr uint8_t kSellerInitiated = 2;

// A trade's volume; 0 when the record holds no finite number.
inline double VolumeOf(const TickRecord &tick) { return std::isfinite(tick.volume) ? tick.volume : 0.0; }

// counter + amount, truncated and kept within the counter's range (the
// conversion truncates).
inline uint32_t Added(uint32_t counter, double amount) {
  const double sum = static_cast<double>(counter) + amount;
  if (!(sum > 0)) return 0;
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  return sum >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(sum);
}

// value when keep holds, else 0, by masking its bits.
inline double KeptIf(double value, bool keep) {
  const uint64_t mask = 0 - static_cast<uint64_t>(keep);
  return std::bit_cast<double>(std::bit_cast<uint64_t>(value) & mask);
}

// The shares of a trade's volume each side takes: all to the trade's own
// side, half to each for a neutral trade.
struct SideShares {
  double buy;
  double sell;
};

inline SideShares SharesOf(uint8_t direction) {
  const bool buyer = direction == kBuyerInitiated;
  const bool seller = direction == kSellerInitiated;
  const double neutral = buyer || seller ? 0.0 : 0.5;
  return {buyer ? 1.0 : neutral, seller ? 1.0 : neutral};
}

inline int64_t TruncWide(double v) {
  constexpr double kLimit = 9.0e18;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

inline int32_t ClampInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

uint8_t RelationTo(int32_t price, int32_t refPrice) { return price > refPrice ? 1 : (price == refPrice ? 2 : 3); }

}  // namespace distribute_price

namespace dprice = distribute_price;

bool CDistributePrice::LoadTicksWith(const TickRecord *ticks, int32_t count, const DistributeFacts &facts) {
  Decimals = facts.Decimals;
  PriceDivisor = facts.PriceDivisor;
  if (ticks == nullptr || count < 0) count = 0;
  try {
    if (Ticks.capacity() < static_cast<size_t>(count)) {
      Ticks.clear();
      Ticks.shrink_to_fit();
      Ticks.reserve(static_cast<size_t>(std::max<int64_t>(dprice::kMinBuffer, static_cast<int64_t>(count) * 133 / 100)));
    }
    Ticks.assign(ticks, ticks + count);
  } catch (const std::bad_alloc &) {
    Ticks.clear();
    TickCount = 0;
    ReportDistributeMemoryFailure();
    return false;
  }
  TickCount = count;
  return true;
}

// One pass over the trades: each goes to its bucket and, by its change of
// open interest against the trade before (the first against the previous
// day's), into the kinds. The trades themselves stay as loaded, so a
// second build gives the same result.
void CDistributePrice::BuildWith(const DistributeFacts &facts) {
  if (TickCount <= 0) return;
  Decimals = facts.Decimals;
  PriceDivisor = facts.PriceDivisor;
  Buckets.clear();
  ClearCounters();
  lastBucket_ = 0;
  if (!facts.Named) return;
  const uint32_t unit = VolumeUnitOf(facts.VolumeUnit);
  int64_t total = 0;
  int64_t previous = facts.PreOpenInterest;
  try {
    const bool slotted = PrepareSlots();
    for (int32_t i = 0; i < TickCount; ++i) {
      const TickRecord &tick = Ticks[static_cast<size_t>(i)];
      total += slotted ? AddToSlot(tick) : AccumulateTick(tick, facts.RefPrice);
      const int64_t current = TickOpenInterest(tick);
      ClassifyTrade(tick, current - previous, unit);
      previous = current;
    }
    if (slotted) BucketsFromSlots(facts.RefPrice);
  } catch (const std::bad_alloc &) {
    Buckets.clear();
    ReportDistributeMemoryFailure();
    return;
  }
  TotalVolume = dprice::ClampInt(total);
  for (const PriceBar &bucket : Buckets)
    MaxBucketVolume = std::max(MaxBucketVolume, bucket.SellVolume + bucket.BuyVolume);
}

void CDistributePrice::ClearCounters() {
  MaxBucketVolume = 0;
  TotalVolume = 0;
  ExchangeBuy = ExchangeSell = DualOpen = DualClose = 0;
  OpenBuy = OpenSell = CloseBuy = CloseSell = 0;
  OpenBuyOther = OpenSellOther = CloseBuyOther = CloseSellOther = 0;
}

// Sorts one trade of volume V into the kinds by its change of open
// interest in counting units d against its volume in counting units v. A
// side's share of a trade is its whole volume, half of it for a neutral
// trade, 0 for the other side's trade; adding 0 leaves a counter as it is.
void CDistributePrice::ClassifyTrade(const TickRecord &tick, int64_t change, uint32_t unit) {
  const double V = dprice::VolumeOf(tick);
  const dprice::SideShares share = dprice::SharesOf(tick.direction);
  const int64_t d = unit == 1 ? change : change / static_cast<int64_t>(unit);
  const int64_t v = dprice::TruncWide(unit == 1 ? V : V / unit);
  if (d == 0) {
    ExchangeBuy = dprice::Added(ExchangeBuy, V * share.buy);
    ExchangeSell = dprice::Added(ExchangeSell, V * share.sell);
  } else if (d == v) {
    DualOpen = dprice::Added(DualOpen, V);
  } else if (d == -v) {
    DualClose = dprice::Added(DualClose, V);
  } else {
    // Opening (d > 0) or closing: the other side's part is V - |change|
    // when the volume covers the change, else 0. Both choices are made
    // without branching: they go either way from trade to trade.
    const double c = std::fabs(static_cast<double>(change));
    const double other = dprice::KeptIf(V - c, std::fabs(V) >= c);
    uint32_t *const kinds[2][4] = {{&CloseBuy, &CloseSell, &CloseBuyOther, &CloseSellOther},
                                   {&OpenBuy, &OpenSell, &OpenBuyOther, &OpenSellOther}};
    uint32_t *const *counters = kinds[d > 0 ? 1 : 0];
    *counters[0] = dprice::Added(*counters[0], V * share.buy);
    *counters[1] = dprice::Added(*counters[1], V * share.sell);
    *counters[2] = dprice::Added(*counters[2], other * share.buy);
    *counters[3] = dprice::Added(*counters[3], other * share.sell);
  }
}

void CDistributePrice::AddToBucket(PriceBar &bucket, const TickRecord &tick) const {
  const double volume = dprice::VolumeOf(tick);
  const dprice::SideShares share = dprice::SharesOf(tick.direction);
  bucket.BuyVolume = dprice::Added(bucket.BuyVolume, volume * share.buy);
  bucket.SellVolume = dprice::Added(bucket.SellVolume, volume * share.sell);
}

// The buckets of the whole day at once, when the day's prices lie close
// enough together for a slot per possible price: each trade adds to the
// slot of its price, in the order of the trades as AccumulateTick adds
// them, and the used slots become the buckets, highest first. False when
// the prices are too far apart or the slots cannot be had.
bool CDistributePrice::PrepareSlots() {
  int32_t low = Ticks[0].price;
  int32_t high = low;
  for (int32_t i = 1; i < TickCount; ++i) {
    const int32_t price = Ticks[static_cast<size_t>(i)].price;
    low = std::min(low, price);
    high = std::max(high, price);
  }
  slotsLow_ = low;
  const int64_t span = static_cast<int64_t>(high) - low + 1;
  if (span > std::max<int64_t>(dprice::kMinPriceSlots, static_cast<int64_t>(TickCount) * dprice::kPriceSlotsPerTrade))
    return false;
  try {
    slots_.assign(static_cast<size_t>(span), PriceBar{0, 0, 0, 0});
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

int32_t CDistributePrice::AddToSlot(const TickRecord &tick) {
  PriceBar &slot = slots_[static_cast<size_t>(static_cast<int64_t>(tick.price) - slotsLow_)];
  slot.Relation = 1;  // used
  AddToBucket(slot, tick);
  return dprice::ClampInt(dprice::TruncWide(dprice::VolumeOf(tick)));
}

void CDistributePrice::BucketsFromSlots(int32_t refPrice) {
  for (size_t k = slots_.size(); k-- > 0;) {
    const PriceBar &slot = slots_[k];
    if (slot.Relation == 0) continue;
    const int32_t price = static_cast<int32_t>(slotsLow_ + static_cast<int64_t>(k));
    Buckets.push_back(PriceBar{price, slot.SellVolume, slot.BuyVolume, dprice::RelationTo(price, refPrice)});
  }
}

// The buckets stay sorted by price, highest first: the trade joins the
// bucket of its price or a new one after every higher bucket. The bucket
// of the previous trade is tried first, as trades mostly repeat prices.
int32_t CDistributePrice::AccumulateTick(const TickRecord &tick, int32_t refPrice) {
  size_t at;
  if (lastBucket_ < Buckets.size() && Buckets[lastBucket_].Price == tick.price) {
    at = lastBucket_;
  } else {
    const auto higher = std::partition_point(Buckets.begin(), Buckets.end(),
                                             [&](const PriceBar &b) { return b.Price > tick.price; });
    at = static_cast<size_t>(higher - Buckets.begin());
    if (higher == Buckets.end() || higher->Price != tick.price)
      Buckets.insert(higher, PriceBar{tick.price, 0, 0, dprice::RelationTo(tick.price, refPrice)});
  }
  lastBucket_ = at;
  AddToBucket(Buckets[at], tick);
  return dprice::ClampInt(dprice::TruncWide(dprice::VolumeOf(tick)));
}
