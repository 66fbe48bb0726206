#include "views/PriceVolume/PriceVolumeStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace pv_stats {

constexpr int64_t kMinutesPerDay = 1440;
// Prices of the day are summed in arrays indexed by price while their range
// is at most this wide; a wider range is summed in the maps directly.
constexpr int64_t kDenseRange = 1 << 16;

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
      StepBackMinutes(start_, settings.TimeParam1);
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

// The twelve counters of the open-interest classes.
struct NatureCounters {
  int32_t nature[kPvNatureCount] = {};
  int32_t rest[kPvRestCount] = {};

  void Add(int32_t &counter, double v) { counter = AddTruncated(counter, v); }

  // q: the change of the open interest the trade of volume v made.
  void Classify(double q, double v, bool longSide) {
    // The remainder is the part of the trade that did not change the open
    // interest; a change beyond the volume leaves none.
    const double remainder = std::fabs(q) > v ? 0.0 : v - std::fabs(q);
    if (q == 0) {
      Add(nature[longSide ? kPvLongExchange : kPvShortExchange], v);
    } else if (q == v) {
      Add(nature[kPvDoubleOpen], v);
    } else if (q == -v) {
      Add(nature[kPvDoubleClose], v);
    } else if (q > 0) {
      Add(nature[longSide ? kPvLongOpen : kPvShortOpen], v);
      Add(rest[longSide ? kPvRestLongOpen : kPvRestShortOpen], remainder);
    } else if (q < 0) {
      Add(nature[longSide ? kPvShortClose : kPvLongClose], v);
      Add(rest[longSide ? kPvRestShortClose : kPvRestLongClose], remainder);
    }
  }
};

// Volume per price of one map, summed in an array over a known price range
// and handed over to the map at the end.
class DenseColumn {
 public:
  DenseColumn(int32_t low, int64_t width) : low_(low), sums_(static_cast<size_t>(width)), used_(sums_.size()) {}

  // Adds v at price p; the entry after the addition.
  int32_t Add(int32_t p, double v) {
    const size_t i = static_cast<size_t>(static_cast<int64_t>(p) - low_);
    used_[i] = 1;
    return sums_[i] = AddTruncated(sums_[i], v);
  }

  void MoveTo(std::map<int32_t, int32_t> &out) const {
    for (size_t i = 0; i < sums_.size(); ++i) {
      if (used_[i] != 0) out.emplace_hint(out.end(), static_cast<int32_t>(low_ + static_cast<int64_t>(i)), sums_[i]);
    }
  }

 private:
  int32_t low_;
  std::vector<int32_t> sums_;
  std::vector<uint8_t> used_;
};

// The same on the map itself, for a price range too wide for an array.
class MapColumn {
 public:
  explicit MapColumn(std::map<int32_t, int32_t> &map) : map_(map) {}
  int32_t Add(int32_t p, double v) {
    int32_t &entry = map_[p];
    return entry = AddTruncated(entry, v);
  }
  void MoveTo(std::map<int32_t, int32_t> &) const {}

 private:
  std::map<int32_t, int32_t> &map_;
};

// The running sums of one computation, in the stats' columns of type Column.
template <class Column>
struct Sums {
  Sums(Column l, Column s, Column t) : longs(std::move(l)), shorts(std::move(s)), totals(std::move(t)) {}

  Column longs;
  Column shorts;
  Column totals;
  int32_t maxSide = 0;
  int32_t maxTotal = 0;
  int32_t total = 0;  // T, the volume of all counted ticks
  double amount[2] = {};
  double volume[2] = {};
  NatureCounters counters;

  void Count(const TickRecord &tick, bool longSide, bool classify, double q) {
    const int32_t p = tick.price;
    const double v = tick.volume;
    maxSide = std::max(maxSide, (longSide ? longs : shorts).Add(p, v));
    amount[longSide ? 1 : 0] += static_cast<double>(p) * v;
    volume[longSide ? 1 : 0] += v;
    maxTotal = std::max(maxTotal, totals.Add(p, v));
    total = AddTruncated(total, v);
    if (classify) counters.Classify(q, v, longSide);
  }
};

void ClearMaps(PriceVolumeStats &stats) {
  stats.PvLong.clear();
  stats.PvShort.clear();
  stats.PvTotal.clear();
}

bool IsLongSide(const TickRecord &tick, const PriceVolumeFacts &facts) {
  return !facts.indexKind && tick.direction == 1;
}

template <class Column>
void SumTicks(Sums<Column> &sums, const TickRecord *ticks, int32_t count, const PriceVolumeSettings &settings,
              const PriceVolumeFacts &facts) {
  const TickFilter filter(ticks, count, settings, facts);
  const bool classify = facts.marketType == 1;
  // The open interest before each tick: the previous tick's, counted or not.
  double previousOpenInterest = facts.prevOpenInterest;
  for (int32_t i = 0; i < count; ++i) {
    const TickRecord &tick = ticks[i];
    const double openInterest = tick.secondQuantity;
    if (filter.Passes(tick)) {
      sums.Count(tick, IsLongSide(tick, facts), classify, openInterest - previousOpenInterest);
    }
    previousOpenInterest = openInterest;
  }
}

float Percent(int32_t counter, int32_t total) {
  return static_cast<float>(static_cast<double>(counter) * 100.0 / total);
}

double Average(double amount, double volume, uint32_t divisor) {
  if (volume == 0) return 0.0;
  return amount / volume / (divisor != 0 ? divisor : 1);
}

template <class Column>
void StoreResults(PriceVolumeStats &stats, const Sums<Column> &sums, const PriceVolumeFacts &facts) {
  sums.longs.MoveTo(stats.PvLong);
  sums.shorts.MoveTo(stats.PvShort);
  sums.totals.MoveTo(stats.PvTotal);
  stats.PvMaxSide = sums.maxSide;
  stats.PvMaxTotal = sums.maxTotal;
  const bool percentages = facts.marketType == 1 && sums.total > 0;
  for (int32_t k = 0; k < kPvNatureCount; ++k) {
    stats.PvNature[k] = percentages ? Percent(sums.counters.nature[k], sums.total) : 0.0f;
  }
  for (int32_t k = 0; k < kPvRestCount; ++k) {
    stats.PvNatureRest[k] = percentages ? Percent(sums.counters.rest[k], sums.total) : 0.0f;
  }
  stats.PvLongAvg = Average(sums.amount[1], sums.volume[1], facts.priceDivisor);
  stats.PvShortAvg = Average(sums.amount[0], sums.volume[0], facts.priceDivisor);
  stats.PvLongVolume = sums.volume[1];
  stats.PvShortVolume = sums.volume[0];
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
  ClearMaps(stats);
  if (ticks == nullptr || count <= 0) return;
  const auto [low, high] = std::minmax_element(ticks, ticks + count, [](const TickRecord &a, const TickRecord &b) {
    return a.price < b.price;
  });
  const int64_t width = static_cast<int64_t>(high->price) - low->price + 1;
  if (width <= kDenseRange) {
    Sums<DenseColumn> sums(DenseColumn(low->price, width), DenseColumn(low->price, width),
                           DenseColumn(low->price, width));
    SumTicks(sums, ticks, count, settings, facts);
    StoreResults(stats, sums, facts);
  } else {
    Sums<MapColumn> sums(MapColumn(stats.PvLong), MapColumn(stats.PvShort), MapColumn(stats.PvTotal));
    SumTicks(sums, ticks, count, settings, facts);
    StoreResults(stats, sums, facts);
  }
}
