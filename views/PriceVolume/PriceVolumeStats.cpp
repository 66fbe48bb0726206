#include "views/PriceVolume/PriceVolumeStats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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
    if (mode_ != kPvTimeRecent && mode_ != kPvTimeRange) return true;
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
  stats.PvLong.clear();
  stats.PvShort.clear();
  stats.PvTotal.clear();
  if (ticks == nullptr || count <= 0) return;
  const auto [low, high] = std::minmax_element(ticks, ticks + count, [](const TickRecord &a, const TickRecord &b) {
    return a.price < b.price;
  });
  const int64_t width = static_cast<int64_t>(high->price) - low->price + 1;
  if (width <= kDenseRange) {
    DenseColumns sides(low->price, width, 2);
    DenseColumns all(low->price, width, 1);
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
