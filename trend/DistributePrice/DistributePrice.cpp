// The price-volume distribution: buckets by price and the eight kinds of
// trades by their change of open interest.
#include "trend/DistributePrice/DistributePrice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "trend/Tick/TickOpenInterest.h"

namespace distribute_price {

constexpr int32_t kMinBuffer = 120;
constexpr uint8_t kBuyerInitiated = 1;
constexpr uint8_t kSellerInitiated = 2;

// The volume counting unit of an instrument; a unit of 0 counts as 1.
inline uint32_t CountingUnit(uint16_t unit) { return unit == 0 ? 1u : unit; }

// A trade's volume; 0 when the record holds no finite number.
inline double VolumeOf(const TickRecord &tick) { return std::isfinite(tick.volume) ? tick.volume : 0.0; }

// counter + amount, truncated and kept within the counter's range.
inline uint32_t Added(uint32_t counter, double amount) {
  const double sum = std::trunc(static_cast<double>(counter) + amount);
  if (!(sum > 0)) return 0;
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  return sum >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(sum);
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

namespace dp = distribute_price;

bool CDistributePrice::LoadTicksWith(const TickRecord *ticks, int32_t count, const DistributeFacts &facts) {
  Decimals = facts.Decimals;
  PriceDivisor = facts.PriceDivisor;
  if (ticks == nullptr || count < 0) count = 0;
  try {
    if (Ticks.capacity() < static_cast<size_t>(count)) {
      Ticks.clear();
      Ticks.shrink_to_fit();
      Ticks.reserve(static_cast<size_t>(std::max<int64_t>(dp::kMinBuffer, static_cast<int64_t>(count) * 133 / 100)));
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

void CDistributePrice::BuildWith(const DistributeFacts &facts) {
  if (TickCount <= 0) return;
  Decimals = facts.Decimals;
  PriceDivisor = facts.PriceDivisor;
  Buckets.clear();
  ClearCounters();
  lastBucket_ = 0;
  if (!facts.Named) return;
  try {
    ComputeOpenInterestChanges(facts.PreOpenInterest);
  } catch (const std::bad_alloc &) {
    ReportDistributeMemoryFailure();
    return;
  }
  const uint32_t unit = dp::CountingUnit(facts.VolumeUnit);
  int64_t total = 0;
  for (int32_t i = 0; i < TickCount; ++i) {
    const TickRecord &tick = Ticks[static_cast<size_t>(i)];
    total += AccumulateTick(tick, facts.RefPrice);
    ClassifyTrade(tick, changes_[static_cast<size_t>(i)], unit);
  }
  TotalVolume = dp::ClampInt(total);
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

// Each trade's open interest less the previous trade's; the first trade's
// less the instrument's open interest of the previous day. The trades
// themselves stay as loaded, so a second build gives the same result.
void CDistributePrice::ComputeOpenInterestChanges(uint32_t preOpenInterest) {
  changes_.resize(static_cast<size_t>(TickCount));
  int64_t previous = preOpenInterest;
  for (int32_t i = 0; i < TickCount; ++i) {
    const int64_t current = TickOpenInterest(Ticks[static_cast<size_t>(i)]);
    changes_[static_cast<size_t>(i)] = current - previous;
    previous = current;
  }
}

// Sorts one trade of volume V into the kinds by its change of open
// interest in counting units d against its volume in counting units v.
void CDistributePrice::ClassifyTrade(const TickRecord &tick, int64_t change, uint32_t unit) {
  const double V = dp::VolumeOf(tick);
  const int64_t d = change / static_cast<int64_t>(unit);
  const int64_t v = dp::TruncWide(V / unit);
  const bool buyer = tick.direction == dp::kBuyerInitiated;
  const bool seller = tick.direction == dp::kSellerInitiated;
  const bool neutral = !buyer && !seller;
  const double share = neutral ? V / 2 : V;
  if (d == 0) {
    if (!seller) ExchangeBuy = dp::Added(ExchangeBuy, share);
    if (!buyer) ExchangeSell = dp::Added(ExchangeSell, share);
    return;
  }
  if (d == v) {
    DualOpen = dp::Added(DualOpen, V);
    return;
  }
  if (d == -v) {
    DualClose = dp::Added(DualClose, V);
    return;
  }
  const bool covered = std::fabs(V) >= std::fabs(static_cast<double>(change));
  if (d > 0) {
    const double other = covered ? V - static_cast<double>(change) : 0.0;
    const double otherShare = neutral ? other / 2 : other;
    if (!seller) {
      OpenBuy = dp::Added(OpenBuy, share);
      OpenBuyOther = dp::Added(OpenBuyOther, otherShare);
    }
    if (!buyer) {
      OpenSell = dp::Added(OpenSell, share);
      OpenSellOther = dp::Added(OpenSellOther, otherShare);
    }
    return;
  }
  const double other = covered ? V + static_cast<double>(change) : 0.0;
  const double otherShare = neutral ? other / 2 : other;
  if (!seller) {
    CloseBuy = dp::Added(CloseBuy, share);
    CloseBuyOther = dp::Added(CloseBuyOther, otherShare);
  }
  if (!buyer) {
    CloseSell = dp::Added(CloseSell, share);
    CloseSellOther = dp::Added(CloseSellOther, otherShare);
  }
}

void CDistributePrice::AddToBucket(PriceBar &bucket, const TickRecord &tick) const {
  const double volume = dp::VolumeOf(tick);
  if (tick.direction == dp::kBuyerInitiated) {
    bucket.BuyVolume = dp::Added(bucket.BuyVolume, volume);
  } else if (tick.direction == dp::kSellerInitiated) {
    bucket.SellVolume = dp::Added(bucket.SellVolume, volume);
  } else {
    bucket.BuyVolume = dp::Added(bucket.BuyVolume, volume / 2);
    bucket.SellVolume = dp::Added(bucket.SellVolume, volume / 2);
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
      Buckets.insert(higher, PriceBar{tick.price, 0, 0, dp::RelationTo(tick.price, refPrice)});
  }
  lastBucket_ = at;
  AddToBucket(Buckets[at], tick);
  return dp::ClampInt(dp::TruncWide(dp::VolumeOf(tick)));
}
