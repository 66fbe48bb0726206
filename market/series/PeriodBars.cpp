// Longer periods from shorter bars.
#include <algorithm>

#include "market/series/HistoryFiles.h"
#include "market/store/MarketData.h"

namespace {

void Combine(KLineRecord &group, const KLineRecord &bar) { FoldIntoGroup(group, bar); }

// Output may be the same array as source; nothing is copied then.
int32_t Copy(const KLineRecord *source, int32_t count, KLineRecord *output) {
  if (output != source) {
    std::copy(source, source + count, output);
  }
  return count;
}

// Groups of at most `size` consecutive bars within one trading day; head
// (may be null) takes the last group before its last bar.
int32_t GroupByTradingDay(const TMarketData *store, int32_t size, const KLineRecord *source, int32_t count,
                          KLineRecord *output, LastGroupHead *head = nullptr) {
  if (head != nullptr) {
    head->present = false;
  }
  if (size <= 1) {
    return Copy(source, count, output);
  }
  int32_t out = -1;
  int32_t inGroup = 0;
  int32_t groupDay = 0;
  for (int32_t i = 0; i < count; ++i) {
    const KLineRecord bar = source[i];
    const int32_t day = BarTradingDay(store, bar.time);
    // A new group starts when the trading day changes or the group already holds size bars. With
    // size 3, five bars of one day give groups of 3 and 2, and a new day always starts a group.
    if (out >= 0 && day == groupDay && inGroup < size) {
      // head gets the group's state from before the final bar is folded in, and only when that bar
      // joins an existing group.
      if (head != nullptr && i == count - 1) {
        head->present = true;
        head->bar = output[out];
      }
      Combine(output[out], bar);
      ++inGroup;
    } else {
      output[++out] = bar;
      inGroup = 1;
      groupDay = day;
    }
  }
  return out + 1;
}

// Groups of consecutive bars for which same(group's latest bar, bar) holds.
template <typename Same>
int32_t GroupBy(const KLineRecord *source, int32_t count, KLineRecord *output, Same same) {
  int32_t out = -1;
  for (int32_t i = 0; i < count; ++i) {
    // The bar is copied before output is written, and out never passes i, so output may alias
    // source here and in GroupByTradingDay.
    const KLineRecord bar = source[i];
    if (out >= 0 && same(output[out].time, bar.time)) {
      Combine(output[out], bar);
    } else {
      output[++out] = bar;
    }
  }
  return out + 1;
}

// Length in minutes of the unit of an N-minute cycle: hours, five minutes or
// minutes.
int32_t UnitOf(int32_t n) {
  if (n % 60 == 0) {
    return 60;
  }
  return n % 5 == 0 ? 5 : 1;
}

}  // namespace

// Open, sideVolume and otherVolume stay as in the group's first bar. Time, close, openInt and
// settle come from the latest bar, high and low are the extremes, and volume and amount are
// summed.
void FoldIntoGroup(KLineRecord &group, const KLineRecord &bar) {
  group.time = bar.time;
  group.close = bar.close;
  group.high = std::max(group.high, bar.high);
  group.low = std::min(group.low, bar.low);
  group.volume += bar.volume;
  group.amount += bar.amount;
  group.openInt = bar.openInt;
  group.settle = bar.settle;
}

int32_t BarTradingDay(const TMarketData *store, PackedMinuteStamp time) {
  DateTimeRecord t{};
  t.FromMinuteStamp(time);
  if (store != nullptr) {
    // Night-session times are mapped to the trading day they belong to, using the store's session
    // end.
    t = t.UnfoldNightHours(store->GetFridayValue(), store->EndsAfterMidnight() ? 1 : 0, store->info.dayClose);
  }
  // Packed as year*10000 + month*100 + day, so month 3 day 7 adds 307.
  return t.year * 10000 + t.month * 100 + t.day;
}

int32_t BuildPeriodBars(const TMarketData *store, int32_t cycle, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output, int32_t &incomplete) {
  incomplete = 0;
  if (source == nullptr || output == nullptr || count <= 0) {
    return 0;
  }
  switch (cycle) {
    case kCycleWeek:
      return GroupBy(source, count, output, IsSameWeek);
    case kCycleMonth:
      return GroupBy(source, count, output, IsSameMonth);
    case kCycleQuarter:
      return GroupBy(source, count, output, IsSameQuarter);
    case kCycleDaysN: {
      if (n <= 1) {
        return Copy(source, count, output);
      }
      int32_t out = -1;
      for (int32_t i = 0; i < count; ++i) {
        const KLineRecord bar = source[i];
        // Groups count bars from the start of source; count 10 with n 3 gives 4 bars, the last
        // holding one bar, so incomplete is 1.
        if (i % n == 0) {
          output[++out] = bar;
        } else {
          Combine(output[out], bar);
        }
      }
      incomplete = count % n != 0 ? 1 : 0;
      return out + 1;
    }
    case kCycleMin3:
    case kCycleMin15:
      // The sizes in these cases count source bars, not minutes.
      return GroupByTradingDay(store, 3, source, count, output);
    case kCycleMin30:
      return GroupByTradingDay(store, 6, source, count, output);
    case kCycleMin120:
      return GroupByTradingDay(store, 2, source, count, output);
    case kCycleMin240:
      return GroupByTradingDay(store, 4, source, count, output);
    case kCycleMinutesN:
      if (n == 1 || n == 5 || n == 60) {
        return Copy(source, count, output);
      }
      // n 90 has unit 5, so groups of 18 bars; n 120 has unit 60, so groups of 2; n 7 has unit 1,
      // so groups of 7.
      return GroupByTradingDay(store, std::max(1, n / UnitOf(n)), source, count, output);
    default:  // 0, 1, 4, 7, 8 and unknown cycles: the bars as they are
      return Copy(source, count, output);
  }
}

int32_t BuildMinuteBars(const TMarketData *store, int32_t kind, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output) {
  LastGroupHead head;
  // The last group's head is computed and then discarded.
  return BuildMinuteBars(store, kind, n, source, count, output, head);
}

int32_t BuildMinuteBars(const TMarketData *store, int32_t kind, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output, LastGroupHead &head) {
  head.present = false;
  if (source == nullptr || output == nullptr || count <= 0) {
    return 0;
  }
  // Here size is a count of source bars per group. Kinds not listed give 1, which copies the bars
  // and leaves head absent.
  int32_t size = 1;
  switch (kind) {
    case kCycleMin3:
      size = 3;
      break;
    case kCycleMinutesN:
      size = n;
      break;
    case kCycleMin5:
      size = 5;
      break;
    case kCycleMin15:
      size = 15;
      break;
    case kCycleMin30:
      size = 30;
      break;
    case kCycleMin60:
      size = 60;
      break;
    case kCycleMin120:
      size = 120;
      break;
    case kCycleMin240:
      size = 240;
      break;
    default:
      size = 1;
      break;
  }
  return GroupByTradingDay(store, size, source, count, output, &head);
}
