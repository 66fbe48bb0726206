#include "market/store/QuoteMerge.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "market/store/KindTypes.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"

namespace {

// Volumes compare by their integer parts. Below 2^53 in size (every volume
// in practice) a conversion to int64_t truncates exactly and cheaply; larger
// values, infinities and NaN take std::trunc.
[[gnu::always_inline]] inline bool IntegerPartsDiffer(double a, double b) {
  if (a == b) return false;
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(a) < kExactIntegers && std::fabs(b) < kExactIntegers) {
    return static_cast<int64_t>(a) != static_cast<int64_t>(b);
  }
  return std::trunc(a) != std::trunc(b);
}
// trunc(v) != 0: |v| of 1 or more, or NaN.
bool IntegerPartNonZero(double v) { return !(std::fabs(v) < 1.0); }

// The newest trade into slot 0 of each array; slot 4 drops out. The bid and
// ask of a trade are the level-1 prices, or the price when there are none.
void ShiftRecentTrades(RecentTradesRecord *r, int32_t price, int32_t bid, int32_t ask) {
  if (r == nullptr) return;
  std::memmove(&r->prices[1], &r->prices[0], sizeof(int32_t) * 4);
  std::memmove(&r->bids[1], &r->bids[0], sizeof(int32_t) * 4);
  std::memmove(&r->asks[1], &r->asks[0], sizeof(int32_t) * 4);
  r->prices[0] = price;
  r->bids[0] = bid != 0 ? bid : price;
  r->asks[0] = ask != 0 ? ask : price;
}

// Writes second, minute and hour of the market time into bits 0-17 of the
// quote's time, keeping its other bits.
void StampQuoteTime(StkQuoteRecord &q, const DateTimeRecord &t) {
  const uint32_t clock = (static_cast<uint32_t>(t.second) & 0x3Fu) |
                         (static_cast<uint32_t>(t.minute) & 0x3Fu) << 6 |
                         (static_cast<uint32_t>(t.hour) & 0x3Fu) << 12;
  q.time = PackedSecondStamp((q.time.value & ~0x3FFFFu) | clock);
}

// The market clock follows a push's time only when it is one; the quote
// takes the market time. The records of one push share their time: the
// clock is worked out for the first of them.
[[gnu::always_inline]] inline void StampWithMarketTime(TMarketData &store, StkQuoteRecord &q, uint32_t hhmmss) {
  if (!store.AlreadyAdvancedTo(hhmmss) && (hhmmss == 0 || IsClockTimeOfDay(hhmmss))) store.AdvanceMarketTime(hhmmss);
  StampQuoteTime(q, store.marketTime);
}

// Two levels side by side: price and volume of the one, then of the other.
using LevelPair = uint32_t __attribute__((vector_size(16)));
static_assert(sizeof(LevelPair) == 2 * sizeof(QuoteLevel));

// The lanes of two levels that changed: a price lane (0 and 2) where the
// prices differ, a volume lane (1 and 3) where the volumes differ and the
// old one is not zero.
LevelPair LaneChanges(LevelPair now, LevelPair old) {
  constexpr LevelPair kPriceLanes = {~0u, 0, ~0u, 0};
  return reinterpret_cast<LevelPair>(now != old) & (reinterpret_cast<LevelPair>(old != 0) | kPriceLanes);
}

// Bid level 1 and ask level 1 side by side.
LevelPair FirstLevels(const QuoteLevel &bid, const QuoteLevel &ask) {
  LevelPair both;
  std::memcpy(&both, &bid, sizeof bid);
  std::memcpy(reinterpret_cast<char *>(&both) + sizeof bid, &ask, sizeof ask);
  return both;
}

// Level-1 bid and ask flags of a quote against the record.
int32_t Level1Mask(const StkQuoteRecord &q, const QuoteUpdate &u) {
  const LevelPair changes = LaneChanges(FirstLevels(u.bids[0], u.asks[0]), FirstLevels(q.bid[0], q.ask[0]));
  return (changes[0] != 0 ? kChangeBid1Price : 0) | (changes[2] != 0 ? kChangeAsk1Price : 0) |
         (changes[1] != 0 ? kChangeBid1Volume : 0) | (changes[3] != 0 ? kChangeAsk1Volume : 0);
}

// The changes of levels 2..levels of one side, two levels at a time: the
// price lanes (0 and 2) are set where a price differs, the volume lanes (1
// and 3) where a volume differs from a non-zero old one.
template <typename Levels>
[[gnu::always_inline]] inline LevelPair SideChanges(const QuoteLevel *now, const QuoteLevel *old, Levels levels) {
  const int count = static_cast<int>(levels);
  LevelPair changes{};
  int i = 1;
  for (; i + 1 < count; i += 2) {
    LevelPair u;
    LevelPair q;
    std::memcpy(&u, now + i, sizeof u);
    std::memcpy(&q, old + i, sizeof q);
    changes |= LaneChanges(u, q);
  }
  if (i < count) {
    // The last level alone: the other half is zero on both sides.
    LevelPair u{};
    LevelPair q{};
    std::memcpy(&u, now + i, sizeof(QuoteLevel));
    std::memcpy(&q, old + i, sizeof(QuoteLevel));
    changes |= LaneChanges(u, q);
  }
  return changes;
}

// The changes of a side folded into one word: a price changed when its low
// half is not zero, a volume when its high half is not.
uint64_t FoldChanges(LevelPair changes) {
  using Halves = uint64_t __attribute__((vector_size(16)));
  const Halves halves = reinterpret_cast<Halves>(changes);
  return halves[0] | halves[1];
}

// Flags of levels 2..levels, gathered without a branch per level.
template <typename Levels>
int32_t DeeperLevelsMaskOver(const StkQuoteRecord &q, const QuoteUpdate &u, Levels levels) {
  const uint64_t bids = FoldChanges(SideChanges(u.bids, q.bid, levels));
  const uint64_t asks = FoldChanges(SideChanges(u.asks, q.ask, levels));
  return (static_cast<uint32_t>(bids) != 0 ? kChangeBidPrices : 0) |
         (static_cast<uint32_t>(asks) != 0 ? kChangeAskPrices : 0) | ((bids >> 32) != 0 ? kChangeBidVolumes : 0) |
         ((asks >> 32) != 0 ? kChangeAskVolumes : 0);
}

// The depths pushed (1, 3, 5 and 10 levels) with their counts known to the
// compiler, which unrolls the comparisons and the copies; other counts take
// the general loop.
template <typename Step>
auto ByLevels(int levels, Step step) {
  switch (levels) {
    case 1:
      return step(std::integral_constant<int, 1>{});
    case 3:
      return step(std::integral_constant<int, 3>{});
    case 5:
      return step(std::integral_constant<int, 5>{});
    case 10:
      return step(std::integral_constant<int, 10>{});
    default:
      return step(levels);
  }
}

int32_t DeeperLevelsMask(const StkQuoteRecord &q, const QuoteUpdate &u) {
  return ByLevels(u.levels, [&](auto levels) { return DeeperLevelsMaskOver(q, u, levels); });
}

// The record's levels into the quote's first levels; deeper ones keep their
// values.
[[gnu::always_inline]] inline void CopyLevels(StkQuoteRecord &q, const QuoteUpdate &u) {
  ByLevels(u.levels, [&](auto levels) {
    std::memcpy(q.bid, u.bids, sizeof(QuoteLevel) * static_cast<size_t>(static_cast<int>(levels)));
    std::memcpy(q.ask, u.asks, sizeof(QuoteLevel) * static_cast<size_t>(static_cast<int>(levels)));
  });
}

// Bid and ask flags of a quote against the record (kinds other than index
// kinds).
int32_t BookMask(const StkQuoteRecord &q, const QuoteUpdate &u) { return Level1Mask(q, u) | DeeperLevelsMask(q, u); }

// The change mask of a quote against the record before anything is
// written, new-trade flags included.
[[gnu::always_inline]] inline int32_t QuoteMask(const StkQuoteRecord &q, const QuoteUpdate &u, QuoteKindRules kind) {
  int32_t mask = 0;
  if (IntegerPartsDiffer(u.curVolume, q.curVolume) && IntegerPartNonZero(q.curVolume)) mask |= kChangeCurVolume;
  if (u.last != q.last) mask |= kChangeLast;
  if (IntegerPartsDiffer(u.volume, q.volume) && IntegerPartNonZero(q.volume)) mask |= kChangeVolume;
  if (u.hasSettle && u.settle != q.settle) mask |= kChangeSettle;
  if (!kind.indexKind) mask |= BookMask(q, u);
  if (u.volume > q.volume || ((mask & kChangeLast) != 0 && kind.noVolumeKind)) {
    mask |= kChangeNewTrade;
    mask |= ClassifyTrade(u.last, q.ask[0].price, q.bid[0].price, u.asks[0].price, u.bids[0].price);
  }
  return mask;
}

bool ValidLevels(int levels) { return levels >= 0 && levels <= kMaxQuoteLevels; }

}  // namespace

bool IsClockTimeOfDay(uint32_t hhmmss) {
  return hhmmss / 10000 <= 47 && hhmmss % 10000 / 100 <= 59 && hhmmss % 100 <= 59;
}

int32_t ClassifyTrade(int32_t price, int32_t oldAsk, int32_t oldBid, int32_t recordAsk, int32_t recordBid) {
  const bool useOld = oldAsk != 0 || oldBid != 0;
  const int32_t ask = useOld ? oldAsk : recordAsk;
  const int32_t bid = useOld ? oldBid : recordBid;
  if (ask != 0 && price >= ask) return kChangeBuyTrade;
  if (bid != 0 && price <= bid) return kChangeSellTrade;
  if (ask == 0 && price != 0) return kChangeSellTrade;
  if (bid == 0 && price != 0) return kChangeBuyTrade;
  if (ask != 0 && bid != 0) {
    const int64_t mid = (static_cast<int64_t>(ask) + bid) / 2;
    return mid < price ? kChangeBuyTrade : kChangeSellTrade;
  }
  return 0;
}

QuoteMergeResult MergeQuoteRecord(StkQuoteRecord &q, RecentTradesRecord *trades, const QuoteUpdate &u,
                                  QuoteKindRules kind) {
  QuoteMergeResult result;
  if (!ValidLevels(u.levels)) return result;
  result.mask = QuoteMask(q, u, kind);
  if ((result.mask & kChangeNewTrade) != 0) ShiftRecentTrades(trades, q.last, q.bid[0].price, q.ask[0].price);
  result.stampTime = u.high != q.high || u.low != q.low || u.last != q.last || result.mask != 0;
  CopyLevels(q, u);
  q.high = u.high;
  q.low = u.low;
  q.last = u.last;
  if (u.hasSettle) q.settle = u.settle;
  q.volume = u.volume;
  q.openInt = u.openInt;
  q.amount = u.amount;
  q.curVolume = u.curVolume;
  q.avgPrice = u.avgPrice;
  return result;
}

QuoteMergeResult MergeIndexQuoteRecord(StkQuoteRecord &q, RecentTradesRecord *trades, const IndexQuoteUpdate &u,
                                       QuoteKindRules kind) {
  QuoteMergeResult result;
  result.stampTime = u.high != q.high || u.low != q.low || u.last != q.last;
  const double oldVolume = q.volume;
  if (u.last != q.last) result.mask |= kChangeLast;
  if (IntegerPartsDiffer(u.volume, oldVolume) && IntegerPartNonZero(oldVolume)) result.mask |= kChangeVolume;
  const bool newTrade = u.volume > oldVolume || ((result.mask & kChangeLast) != 0 && kind.noVolumeKind);
  if (newTrade) {
    ShiftRecentTrades(trades, q.last, q.bid[0].price, q.ask[0].price);
    result.mask |= kChangeNewTrade;
  }
  // The volume of the latest trade is what the cumulative volume grew by.
  double diff = u.volume - oldVolume;
  if (diff < -0.000001 || oldVolume == 0) diff = 0;
  if (newTrade && IntegerPartsDiffer(diff, q.curVolume) && IntegerPartNonZero(q.curVolume)) {
    result.mask |= kChangeCurVolume;
  }
  q.high = u.high;
  q.low = u.low;
  q.last = u.last;
  q.volume = u.volume;
  if (newTrade && static_cast<float>(diff) != q.curVolume) q.curVolume = static_cast<float>(diff);
  q.amount = u.amount;
  q.counter1 = u.counter1;
  q.counter2 = u.counter2;
  q.counter3 = u.counter3;
  return result;
}

int32_t MergeStaticQuoteRecord(StkQuoteRecord &q, const StaticQuoteUpdate &u) {
  q.preClose = u.preClose;
  q.preSettle = u.preSettle != 0 ? u.preSettle : u.preClose;
  q.preOpenInt = u.preOpenInt;
  q.open = u.open;
  q.staticReserved = u.staticReserved;
  q.settle = u.settle;
  q.limitUp = u.limitUp;
  q.limitDown = u.limitDown;
  q.avgVolume = u.avgVolume;
  return kChangeSettle;
}

namespace {

// The merge's rules of every kind type, worked out once: a quote reads one
// entry in place of testing the type against each list.
struct KindRulesTable {
  QuoteKindRules byType[256];
  constexpr KindRulesTable() : byType{} {
    for (int type = 0; type < 256; ++type) {
      byType[type] = {IsIndexKindType(static_cast<uint8_t>(type)), IsNoVolumeKindType(static_cast<uint8_t>(type))};
    }
  }
};
constexpr KindRulesTable kKindRules;

// The kind is looked up once for both rules (as TMarketData::IsIndexKind
// and TMarketData::IsNoVolumeKind look it up: the market's registered store).
[[gnu::always_inline]] inline QuoteKindRules KindRulesOf(const TMarketData &store, uint32_t index) {
  const TMarketData *registered = GetMarketData(store.marketIndex);
  const MarketKindRecord *kind = registered != nullptr ? registered->GetKind(store.GetKindIndex(index)) : nullptr;
  if (kind == nullptr) return {};
  return kKindRules.byType[kind->type];
}

bool HasQuote(const TMarketData &store, uint32_t index) {
  return store.quotes != nullptr && index < store.instrumentCount;
}

}  // namespace

// Merges an update into the instrument's record with the given record rule,
// and stamps the quote with the market's time when the rule says so.
template <typename Update, typename RecordRule>
int32_t MergeIntoStore(TMarketData &store, uint32_t index, const Update &u, RecordRule rule) {
  if (!HasQuote(store, index)) return 0;
  StkQuoteRecord &q = store.quotes[index];
  RecentTradesRecord *trades = store.recentTrades != nullptr ? &store.recentTrades[index] : nullptr;
  const QuoteMergeResult r = rule(q, trades, u, KindRulesOf(store, index));
  if (r.stampTime) StampWithMarketTime(store, q, u.time);
  return r.mask;
}

int32_t MergeQuote(TMarketData &store, uint32_t index, const QuoteUpdate &u) {
  return MergeIntoStore(store, index, u, MergeQuoteRecord);
}

int32_t MergeIndexQuote(TMarketData &store, uint32_t index, const IndexQuoteUpdate &u) {
  return MergeIntoStore(store, index, u, MergeIndexQuoteRecord);
}

int32_t MergeStaticQuote(TMarketData &store, uint32_t index, const StaticQuoteUpdate &u) {
  if (!HasQuote(store, index)) return 0;
  return MergeStaticQuoteRecord(store.quotes[index], u);
}
