#include "views/PriceVolume/PriceVolumeStats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace pv_stats {

constexpr int64_t kMinutesPerDay = 1440;
constexpr int64_t kLongestWindow = 800 * kMinutesPerDay;
// Prices of the day are summed in arrays indexed by price while their range
// is at most this wide; a wider range is summed in the maps directly.
constexpr int64_t kDenseRange = 1 << 16;

// An amount added to int32 counters. Whole amounts (volumes are nearly
// always whole lots) add as integers, which truncates the same.
struct Amount {
  double value;
  int32_t whole = 0;
  bool isWhole = false;

  explicit Amount(double v) : value(v) {
    if (v >= -2147483648.0 && v <= 2147483647.0) {
      whole = static_cast<int32_t>(v);
      isWhole = whole == v;
    }
  }

  static Amount Whole(int32_t v) {
    Amount a;
    a.value = v;
    a.whole = v;
    a.isWhole = true;
    return a;
  }

 private:
  Amount() : value(0) {}
};

// AddTruncated of the amount.
int32_t Add(int32_t counter, const Amount &a) {
  if (!a.isWhole) return AddTruncated(counter, a.value);
  int32_t sum = 0;
  if (!__builtin_add_overflow(counter, a.whole, &sum)) return sum;
  return a.whole > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// The ticks a setting lets through, by time and by size.
class TickFilter {
 public:
  TickFilter(const TickRecord *ticks, int32_t count, const PriceVolumeSettings &settings,
             const PriceVolumeFacts &facts)
      : facts_(facts),
        mode_(settings.TimeMode),
        minVolume_(static_cast<double>(settings.VolLimit) * facts.volumeUnit) {
    if (mode_ == kPvTimeRecent) {
      start_ = TickTimeRecord(ticks[count - 1], facts);
      // Every tick carries the market's year (the year before at most once
      // a night is unfolded): a longer window than this starts before all
      // of them, as this one does.
      StepBackMinutes(start_, std::min<int64_t>(settings.TimeParam1, kLongestWindow));
    } else if (mode_ == kPvTimeRange) {
      start_ = MarketTimeAt(settings.TimeParam1);
      end_ = MarketTimeAt(settings.TimeParam2);
    }
  }

  bool Passes(const TickRecord &tick) const {
    const double volume = tick.volume;
    if (!std::isfinite(volume) || volume < minVolume_) return false;
    return !Timed() || InTime(tick);
  }

  double MinVolume() const { return minVolume_; }
  // Whether the setting limits the time at all.
  bool Timed() const { return mode_ == kPvTimeRecent || mode_ == kPvTimeRange; }
  bool InTime(const TickRecord &tick) const {
    const DateTimeRecord time = TickTimeRecord(tick, facts_);
    if (time.IsEarlier(start_)) return false;
    return mode_ != kPvTimeRange || !time.IsLater(end_);
  }

 private:
  // The market's current date-time in the ticks' form, hour and minute
  // replaced by a minute of the day (1440 and more: after the night's
  // midnight).
  DateTimeRecord MarketTimeAt(int32_t minuteOfDay) const {
    DateTimeRecord t =
        facts_.marketTime.UnfoldNightHours(facts_.fridayValue, facts_.endsAfterMidnight ? 1 : 0, facts_.dayClose);
    t.hour = minuteOfDay / 60;
    t.minute = minuteOfDay % 60;
    return t;
  }

  const PriceVolumeFacts &facts_;
  int32_t mode_;
  double minVolume_;
  DateTimeRecord start_{};
  DateTimeRecord end_{};
};

// The classes of a trade by the change q of the open interest it made, in
// the order they are tested: unchanged, up by the whole volume, down by it,
// other rises, other falls, and a change that is no number.
enum TradeClass { kUnchanged, kUpByVolume, kDownByVolume, kRise, kFall, kNoChange, kClassCount };

// The counter of each class for a short and a long trade; the spares
// count what belongs to no counter.
constexpr int32_t kSpareNature = kPvNatureCount;
constexpr int32_t kSpareRest = kPvRestCount;
constexpr int32_t kNatureOf[kClassCount][2] = {
    {kPvShortExchange, kPvLongExchange}, {kPvDoubleOpen, kPvDoubleOpen}, {kPvDoubleClose, kPvDoubleClose},
    {kPvShortOpen, kPvLongOpen},         {kPvLongClose, kPvShortClose},  {kSpareNature, kSpareNature}};
constexpr int32_t kRestOf[kClassCount][2] = {
    {kSpareRest, kSpareRest},           {kSpareRest, kSpareRest},           {kSpareRest, kSpareRest},
    {kPvRestShortOpen, kPvRestLongOpen}, {kPvRestLongClose, kPvRestShortClose}, {kSpareRest, kSpareRest}};

// The class of each outcome of the tests (bit 4 unchanged, 3 up by the
// volume, 2 down by it, 1 a rise, 0 a fall): the first test that holds.
constexpr std::array<int32_t, 32> ClassTable() {
  std::array<int32_t, 32> table{};
  for (uint32_t t = 0; t < 32; ++t) {
    table[t] = (t & 16) != 0 ? kUnchanged
               : (t & 8) != 0 ? kUpByVolume
               : (t & 4) != 0 ? kDownByVolume
               : (t & 2) != 0 ? kRise
               : (t & 1) != 0 ? kFall
                              : kNoChange;
  }
  return table;
}
constexpr std::array<int32_t, 32> kClassByTests = ClassTable();

// The twelve counters of the open-interest classes (and a spare of each
// kind, so that every trade adds to one without a branch).
struct NatureCounters {
  int32_t nature[kPvNatureCount + 1] = {};
  int32_t rest[kPvRestCount + 1] = {};

  // The first class whose test holds, looked up by the outcomes of all
  // the tests: without branches, as the changes of a day come in no order
  // a branch could learn.
  template <class Number>
  static int32_t ClassOf(Number q, Number v) {
    const uint32_t tests = static_cast<uint32_t>(q == 0) << 4 | static_cast<uint32_t>(q == v) << 3 |
                           static_cast<uint32_t>(q == -v) << 2 | static_cast<uint32_t>(q > 0) << 1 |
                           static_cast<uint32_t>(q < 0);
    return kClassByTests[tests];
  }

  // q: the change of the open interest the trade of volume v made. The
  // remainder is the part of the trade that did not change the open
  // interest; a change beyond the volume leaves none. Whole numbers (as
  // nearly always) are worked out in integers.
  void Classify(double q, const Amount &v, int32_t side) {
    const Amount change(q);
    if (v.isWhole && change.isWhole) {
      const int64_t qi = change.whole;
      const int64_t left = std::max<int64_t>(0, v.whole - (qi < 0 ? -qi : qi));
      Count(ClassOf<int64_t>(qi, v.whole), side, v, Amount::Whole(static_cast<int32_t>(left)));
    } else {
      Count(ClassOf<double>(q, v.value), side, v, Amount(std::max(0.0, v.value - std::fabs(q))));
    }
  }

  void Count(int32_t c, int32_t side, const Amount &v, const Amount &remainder) {
    int32_t &counter = nature[kNatureOf[c][side]];
    counter = Add(counter, v);
    int32_t &part = rest[kRestOf[c][side]];
    part = Add(part, remainder);
  }
};

// Volume per price, summed in an array over a known price range and
// handed over to maps at the end: of two sides (short and long, the two of
// a price side by side), or of one.
class DenseColumns {
 public:
  DenseColumns(int32_t low, int64_t width, int32_t sides)
      : low_(low), sides_(sides), sums_(static_cast<size_t>(width * sides)), used_(sums_.size()) {}

  // Adds v at price p of a side (0 with one side); the entry after the
  // addition.
  int32_t Add(int32_t p, int32_t side, const Amount &v) {
    const size_t i = static_cast<size_t>((static_cast<int64_t>(p) - low_) * sides_ + side);
    used_[i] = 1;
    return sums_[i] = pv_stats::Add(sums_[i], v);
  }

  // maps: one per side, empty.
  void MoveTo(std::map<int32_t, int32_t> *const *maps) const {
    for (size_t i = 0; i < sums_.size(); ++i) {
      if (used_[i] == 0) continue;
      const int64_t price = low_ + static_cast<int64_t>(i) / sides_;
      std::map<int32_t, int32_t> &out = *maps[static_cast<int64_t>(i) % sides_];
      out.emplace_hint(out.end(), static_cast<int32_t>(price), sums_[i]);
    }
  }

 private:
  int32_t low_;
  int64_t sides_;
  std::vector<int32_t> sums_;
  std::vector<uint8_t> used_;
};

// The same on the maps themselves, for a price range too wide for an array.
class MapColumns {
 public:
  MapColumns(std::map<int32_t, int32_t> &shorts, std::map<int32_t, int32_t> &longs) : maps_{&shorts, &longs} {}
  int32_t Add(int32_t p, int32_t side, const Amount &v) {
    int32_t &entry = (*maps_[side])[p];
    return entry = pv_stats::Add(entry, v);
  }

 private:
  std::map<int32_t, int32_t> *maps_[2];
};

// What the counted ticks add up to besides the columns.
struct Totals {
  int32_t maxSide = 0;
  int32_t maxTotal = 0;
  int32_t total = 0;  // T, the volume of all counted ticks
  double amount[2] = {};  // short, long
  double volume[2] = {};
  NatureCounters counters;
};

// Sums the ticks that pass the settings into the side columns (short and
// long), the total column (side 0 of its own columns) and the totals. The
// running figures are locals, so that they stay in registers.
template <class Columns>
Totals SumTicks(Columns &sides, Columns &all, const TickRecord *ticks, int32_t count,
                const PriceVolumeSettings &settings, const PriceVolumeFacts &facts) {
  const TickFilter filter(ticks, count, settings, facts);
  const bool classify = facts.marketType == 1;
  const bool indexKind = facts.indexKind;
  int32_t maxSide = 0;
  int32_t maxTotal = 0;
  int32_t total = 0;
  double amount[2] = {};
  double volume[2] = {};
  NatureCounters counters;
  // The open interest before each tick: the previous tick's, counted or not.
  double previousOpenInterest = facts.prevOpenInterest;
  for (int32_t i = 0; i < count; ++i) {
    const TickRecord &tick = ticks[i];
    const double openInterest = tick.secondQuantity;
    if (filter.Passes(tick)) {
      const int32_t side = !indexKind && tick.direction == 1 ? 1 : 0;
      const int32_t p = tick.price;
      const Amount v(tick.volume);
      maxSide = std::max(maxSide, sides.Add(p, side, v));
      amount[side] += static_cast<double>(p) * v.value;
      volume[side] += v.value;
      maxTotal = std::max(maxTotal, all.Add(p, 0, v));
      total = Add(total, v);
      if (classify) counters.Classify(openInterest - previousOpenInterest, v, side);
    }
    previousOpenInterest = openInterest;
  }
  Totals t;
  t.maxSide = maxSide;
  t.maxTotal = maxTotal;
  t.total = total;
  std::copy(amount, amount + 2, t.amount);
  std::copy(volume, volume + 2, t.volume);
  t.counters = counters;
  return t;
}

// Writes a map anew in increasing order of its keys, keeping the entries of
// the keys it held already: recomputed over much the same prices, the
// statistics allocate little.
class MapRewrite {
 public:
  explicit MapRewrite(std::map<int32_t, int32_t> &map) : map_(map), next_(map.begin()) {}
  MapRewrite(const MapRewrite &) = delete;
  MapRewrite &operator=(const MapRewrite &) = delete;
  // The keys it held beyond the last one put are dropped.
  ~MapRewrite() { map_.erase(next_, map_.end()); }

  // key: above the one put before.
  void Put(int32_t key, int32_t value) {
    while (next_ != map_.end() && next_->first < key) next_ = map_.erase(next_);
    if (next_ != map_.end() && next_->first == key) {
      next_->second = value;
      ++next_;
    } else {
      map_.emplace_hint(next_, key, value);
    }
  }

 private:
  std::map<int32_t, int32_t> &map_;
  std::map<int32_t, int32_t>::iterator next_;
};

// Volume per price of both sides in whole lots: each price counted has a
// slot, found through an open-addressing table of the prices, which holds
// the short and the long side's sum. A sum some tick was counted in holds
// kUsed besides (a sum of int32 volumes over int32 ticks stays below it).
class PriceSlots {
 public:
  static constexpr int64_t kUsed = int64_t{1} << 62;

  PriceSlots() : table_(kFirstTableSize), mask_(kFirstTableSize - 1) {}

  void Add(int32_t price, size_t side, int64_t lots) {
    int64_t &entry = sums_[SlotOf(price) * 2 + side];
    entry = (entry + lots) | kUsed;
  }

  // The prices counted, each with its slot, in increasing order.
  std::vector<std::pair<int32_t, uint32_t>> SortedPrices() const {
    std::vector<std::pair<int32_t, uint32_t>> prices;
    prices.reserve(prices_.size());
    for (size_t slot = 0; slot < prices_.size(); ++slot) prices.emplace_back(prices_[slot], static_cast<uint32_t>(slot));
    std::sort(prices.begin(), prices.end());
    return prices;
  }

  // A side's sum at a slot, kUsed included; 0 when no tick was counted.
  int64_t Sum(uint32_t slot, size_t side) const { return sums_[size_t{slot} * 2 + side]; }

 private:
  static constexpr size_t kFirstTableSize = 1024;
  // A table entry: the price and its slot plus one, 0 for an empty entry.
  struct Entry {
    int32_t price = 0;
    uint32_t slotPlusOne = 0;
  };

  uint32_t Home(int32_t price) const { return (static_cast<uint32_t>(price) * 0x9E3779B1u >> 7) & mask_; }

  size_t SlotOf(int32_t price) {
    for (uint32_t i = Home(price);; i = (i + 1) & mask_) {
      const Entry &e = table_[i];
      if (e.slotPlusOne == 0) [[unlikely]] return NewSlot(i, price);
      if (e.price == price) return e.slotPlusOne - 1;
    }
  }

  // Out of the summing loop, which it would crowd.
  [[gnu::noinline]] size_t NewSlot(uint32_t i, int32_t price) {
    const size_t slot = prices_.size();
    prices_.push_back(price);
    sums_.resize(sums_.size() + 2, 0);
    table_[i] = Entry{price, static_cast<uint32_t>(slot + 1)};
    // At most half full, so that a search ends soon.
    if (2 * prices_.size() > table_.size()) Rehash();
    return slot;
  }

  void Rehash() {
    table_.assign(table_.size() * 2, Entry{});
    mask_ = static_cast<uint32_t>(table_.size() - 1);
    for (size_t slot = 0; slot < prices_.size(); ++slot) {
      uint32_t i = Home(prices_[slot]);
      while (table_[i].slotPlusOne != 0) i = (i + 1) & mask_;
      table_[i] = Entry{prices_[slot], static_cast<uint32_t>(slot + 1)};
    }
  }

  std::vector<Entry> table_;
  // Not of the sums' type, which would have it read again after each
  // addition.
  uint32_t mask_;
  std::vector<int32_t> prices_;  // by slot
  std::vector<int64_t> sums_;    // short, long of each slot
};

// The class of a whole change q of the open interest made by a trade of v
// lots (v from 0 up), as NatureCounters::ClassOf gives it: unchanged; else
// up or down by the whole volume, or another rise or fall.
size_t WholeClassOf(int64_t q, int64_t v) {
  static_assert(kUpByVolume == 1 && kDownByVolume == 2 && kRise == 3 && kFall == 4);
  const int64_t size = q < 0 ? -q : q;
  const auto falls = static_cast<size_t>(q < 0);
  const auto partly = static_cast<size_t>(size != v);
  return static_cast<size_t>(q != 0) * (1 + falls + 2 * partly);
}

// The common day, summed without a check per addition: every counted
// volume a whole number of lots from 0 up and, for futures, every open
// interest whole. The sums are then exact in 64-bit integers and never
// fall, so cutting them to the int32 range once at the end gives what
// cutting after each addition gives, and each maximum is that of the final
// entries. One pass over the ticks, whatever the spread of their prices.
class WholeLotDay {
 public:
  WholeLotDay(const TickFilter &filter, const PriceVolumeFacts &facts) : filter_(filter), facts_(facts) {}

  // Sums the ticks that pass the filter; false at the first tick that is
  // not of this kind.
  bool Sum(const TickRecord *ticks, int32_t count) {
    return facts_.marketType == 1 ? SumTicks<true>(ticks, count) : SumTicks<false>(ticks, count);
  }

  // Writes the maps anew from the sums and gives the totals besides them;
  // false, with the maps untouched, when the side averages could come out
  // otherwise than the sums of price times volume in doubles give them.
  bool MoveTo(PriceVolumeStats &stats, Totals &t) const {
    const std::vector<std::pair<int32_t, uint32_t>> prices = prices_.SortedPrices();
    if (!prices.empty() && !SideSumsExact(prices.front().first, prices.back().first)) return false;
    int64_t amount[2] = {};
    int64_t volume[2] = {};
    MapRewrite shorts(stats.PvShort);
    MapRewrite longs(stats.PvLong);
    MapRewrite totals(stats.PvTotal);
    MapRewrite *const sideMaps[2] = {&shorts, &longs};
    for (const auto &[price, slot] : prices) {
      int64_t all = 0;
      for (size_t side = 0; side < 2; ++side) {
        const int64_t entry = prices_.Sum(slot, side);
        if (entry == 0) continue;
        const int64_t sum = entry & ~PriceSlots::kUsed;
        sideMaps[side]->Put(price, Cut(sum));
        t.maxSide = std::max(t.maxSide, Cut(sum));
        amount[side] += static_cast<int64_t>(price) * sum;
        volume[side] += sum;
        all += sum;
      }
      totals.Put(price, Cut(all));
      t.maxTotal = std::max(t.maxTotal, Cut(all));
    }
    t.total = Cut(total_);
    for (size_t side = 0; side < 2; ++side) {
      t.amount[side] = static_cast<double>(amount[side]);
      t.volume[side] = static_cast<double>(volume[side]);
    }
    t.counters = Counters();
    return true;
  }

 private:
  // The loop of Sum, with the open interest looked at for futures alone;
  // compiled apart from the rest, so that its figures stay in registers.
  template <bool classify>
  [[gnu::noinline]] bool SumTicks(const TickRecord *ticks, int32_t count) {
    const bool timed = filter_.Timed();
    const double minVolume = filter_.MinVolume();
    const size_t longSide = facts_.indexKind ? 0 : 1;
    int64_t total = 0;
    int64_t previousOpenInterest = facts_.prevOpenInterest;
    for (int32_t i = 0; i < count; ++i) {
      const TickRecord &tick = ticks[i];
      int64_t change = 0;
      if constexpr (classify) {
        int64_t openInterest = 0;
        if (!WholeOpenInterest(tick.secondQuantity, openInterest)) return false;
        change = openInterest - previousOpenInterest;
        previousOpenInterest = openInterest;
      }
      const double volume = tick.volume;
      int64_t lots = 0;
      if (!WholeLots(volume, lots)) return false;
      if (volume < minVolume || (timed && !filter_.InTime(tick))) continue;
      const size_t side = tick.direction == 1 ? longSide : 0;
      prices_.Add(tick.price, side, lots);
      total += lots;
      if constexpr (classify) Classify(change, lots, side);
    }
    total_ = total;
    return true;
  }

  // The side averages are sums of price times volume in doubles: exact, and
  // so equal to integer sums, while no product and no partial sum passes
  // 2^53. False when the prices counted and the day's volume could pass it.
  bool SideSumsExact(int32_t lowest, int32_t highest) const {
    constexpr int64_t kExact = int64_t{1} << 53;
    const int64_t largest = std::max(std::abs(int64_t{lowest}), std::abs(int64_t{highest}));
    return total_ < kExact && (largest == 0 || total_ <= kExact / largest);
  }

  static constexpr double kInt32End = 2147483648.0;

  static int32_t Cut(int64_t sum) {
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  }

  static bool WholeLots(double volume, int64_t &lots) {
    // From +0 up to below 2^31 alone (no sign, no NaN) the bit patterns lie
    // below that of 2^31.
    if (std::bit_cast<uint64_t>(volume) >= std::bit_cast<uint64_t>(kInt32End)) return false;
    lots = static_cast<int32_t>(volume);
    return static_cast<double>(lots) == volume;
  }

  // The change of two whole open interests is whole, and exact as the
  // double the statistics take it as.
  static bool WholeOpenInterest(float openInterest, int64_t &whole) {
    if (!(std::fabs(openInterest) < static_cast<float>(kInt32End))) return false;
    whole = static_cast<int32_t>(openInterest);
    return static_cast<float>(whole) == openInterest;
  }

  // A change beyond the int32 range falls in the class and leaves the
  // remainder (none) the whole-number tests give it.
  void Classify(int64_t change, int64_t lots, size_t side) {
    const size_t k = WholeClassOf(change, lots) * 2 + side;
    byClass_[k] += lots;
    restByClass_[k] += std::max<int64_t>(0, lots - (change < 0 ? -change : change));
  }

  // The class sums gathered into the counters they belong to.
  NatureCounters Counters() const {
    int64_t nature[kPvNatureCount + 1] = {};
    int64_t rest[kPvRestCount + 1] = {};
    for (size_t c = 0; c < kClassCount; ++c) {
      for (size_t side = 0; side < 2; ++side) {
        nature[kNatureOf[c][side]] += byClass_[c * 2 + side];
        rest[kRestOf[c][side]] += restByClass_[c * 2 + side];
      }
    }
    NatureCounters counters;
    for (size_t k = 0; k < std::size(nature); ++k) counters.nature[k] = Cut(nature[k]);
    for (size_t k = 0; k < std::size(rest); ++k) counters.rest[k] = Cut(rest[k]);
    return counters;
  }

  const TickFilter &filter_;
  const PriceVolumeFacts &facts_;
  PriceSlots prices_;
  int64_t total_ = 0;
  // Volume and remainders by class and side (class * 2 + side).
  int64_t byClass_[kClassCount * 2] = {};
  int64_t restByClass_[kClassCount * 2] = {};
};

// The lowest and highest price of the ticks, counted or not.
struct PriceRange {
  int32_t low;
  int32_t high;
  int64_t Width() const { return static_cast<int64_t>(high) - low + 1; }
};

PriceRange PriceRangeOf(const TickRecord *ticks, int32_t count) {
  PriceRange range{ticks[0].price, ticks[0].price};
  for (int32_t i = 1; i < count; ++i) {
    const int32_t price = ticks[i].price;  // a copy: the record's field is not aligned
    range.low = std::min(range.low, price);
    range.high = std::max(range.high, price);
  }
  return range;
}

void ClearColumns(PriceVolumeStats &stats) {
  stats.PvLong.clear();
  stats.PvShort.clear();
  stats.PvTotal.clear();
}

float Percent(int32_t counter, int32_t total) {
  return static_cast<float>(static_cast<double>(counter) * 100.0 / total);
}

double Average(double amount, double volume, uint32_t divisor) {
  if (volume == 0) return 0.0;
  return amount / volume / (divisor != 0 ? divisor : 1);
}

void StoreTotals(PriceVolumeStats &stats, const Totals &t, const PriceVolumeFacts &facts) {
  stats.PvMaxSide = t.maxSide;
  stats.PvMaxTotal = t.maxTotal;
  const bool percentages = facts.marketType == 1 && t.total > 0;
  for (int32_t k = 0; k < kPvNatureCount; ++k) {
    stats.PvNature[k] = percentages ? Percent(t.counters.nature[k], t.total) : 0.0f;
  }
  for (int32_t k = 0; k < kPvRestCount; ++k) {
    stats.PvNatureRest[k] = percentages ? Percent(t.counters.rest[k], t.total) : 0.0f;
  }
  stats.PvLongAvg = Average(t.amount[1], t.volume[1], facts.priceDivisor);
  stats.PvShortAvg = Average(t.amount[0], t.volume[0], facts.priceDivisor);
  stats.PvLongVolume = t.volume[1];
  stats.PvShortVolume = t.volume[0];
}

}  // namespace pv_stats

int32_t AddTruncated(int32_t counter, double amount) {
  const double sum = static_cast<double>(counter) + amount;
  if (std::isnan(sum)) return counter;
  if (sum >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (sum <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

DateTimeRecord TickTimeRecord(const TickRecord &tick, const PriceVolumeFacts &facts) {
  DateTimeRecord t{};
  t.FromSecondStamp(tick.time);
  t.year = facts.marketTime.year;
  return t.UnfoldNightHours(facts.fridayValue, facts.endsAfterMidnight ? 1 : 0, facts.dayClose);
}

void StepBackMinutes(DateTimeRecord &time, int64_t minutes) {
  while (minutes > 0) {
    // A record the single step leaves alone stays as it is.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour < 0 || time.hour > 47) {
      return;
    }
    if (minutes >= pv_stats::kMinutesPerDay && time.minute >= 0 && time.minute <= 59) {
      // A whole day of single steps: from a night hour back to the same
      // hour of the evening's date, else to the day before.
      if (time.hour >= 24) {
        time.hour -= 24;
      } else {
        time.PrevDay();
      }
      minutes -= pv_stats::kMinutesPerDay;
    } else {
      time.PrevMinute();
      --minutes;
    }
  }
}

void ComputePriceVolume(PriceVolumeStats &stats, const TickRecord *ticks, int32_t count,
                        const PriceVolumeSettings &settings, const PriceVolumeFacts &facts) {
  using namespace pv_stats;
  if (ticks == nullptr || count <= 0) {
    ClearColumns(stats);
    return;
  }
  const TickFilter filter(ticks, count, settings, facts);
  WholeLotDay day(filter, facts);
  Totals totals;
  if (day.Sum(ticks, count) && day.MoveTo(stats, totals)) {
    StoreTotals(stats, totals, facts);
    return;
  }
  ClearColumns(stats);
  const PriceRange range = PriceRangeOf(ticks, count);
  if (range.Width() <= kDenseRange) {
    DenseColumns sides(range.low, range.Width(), 2);
    DenseColumns all(range.low, range.Width(), 1);
    const Totals t = SumTicks(sides, all, ticks, count, settings, facts);
    std::map<int32_t, int32_t> *const sideMaps[2] = {&stats.PvShort, &stats.PvLong};
    std::map<int32_t, int32_t> *const totalMap[1] = {&stats.PvTotal};
    sides.MoveTo(sideMaps);
    all.MoveTo(totalMap);
    StoreTotals(stats, t, facts);
  } else {
    std::map<int32_t, int32_t> none;
    MapColumns sides(stats.PvShort, stats.PvLong);
    MapColumns all(stats.PvTotal, none);
    StoreTotals(stats, SumTicks(sides, all, ticks, count, settings, facts), facts);
  }
}
