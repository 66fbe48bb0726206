// The quote day of one instrument as the real-time process goes on with it:
// the market serves the day up to its market time (SimHistory.h), the
// process trades on from there, and LiveDay keeps what those trades add, so
// that the day's 1-minute bars, trend and trades can be served up to the
// process's clock and agree with the quote a new subscriber gets.
//
// Minutes: a trade at a time of the quote day (the process's clock, HHMMSS)
// belongs to the trading minute that ends at or after it and starts before
// it (a trade at 10:01:00 is in the bar stamped 10:01). A trade between
// sessions or after the day's last minute counts into the last minute that
// ended before it, one before the first minute into the first; never into a
// minute before the last one held. A minute without trades is held flat at
// the close before it, with no volume.
//
// Held: from the market's last bar of the day on (taken over, and extended
// by trades in its own minute), or from the first trade's minute when the
// market serves none (minutes before it flat at that trade's price). At most
// one bar and one trend point per trading minute of the day; the trades as
// the tick replies carry them, at most kMaxLiveTrades (the first ones:
// paging by the number held stays valid; later trades still count into the
// minutes, the trend and its totals).
//
// Side volume: the lots of a trade above the price before it (the previous
// close before the day's first trade), as the tick's direction 1 says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "market/series/KLineRecord.h"
#include "tools/simcore/SimHistory.h"
#include "tools/simcore/SimRecords.h"

namespace quotesim {

// Live trades kept per instrument for the tick replies.
constexpr size_t kMaxLiveTrades = 10000;

// One trade of the process, with the quote's figures after it.
struct LiveTrade {
  uint32_t time = 0;      // HHMMSS on the quote day
  int32_t price = 0;
  int32_t previous = 0;   // the last price before it (the previous close before the first trade)
  double volume = 0;      // the day's, after the trade
  double amount = 0;      // the day's, after the trade
  int32_t openInt = 0;    // 0 without open interest
  int32_t avgPrice = 0;   // the quote's; not used for an index
  IndexBreadth breadth;   // an index's counters after the trade
};

class LiveDay {
 public:
  // Holds nothing and records nothing (an instrument without trading minutes).
  LiveDay() = default;
  // Starts from the quote day as `history` serves it; `minutes` are its
  // QuoteDayMinutes (shared by the instruments of a kind).
  LiveDay(std::shared_ptr<const std::vector<MinuteSlot>> minutes, const InstrumentHistory &history);

  void Trade(const LiveTrade &trade);
  // Holds flat minutes up to the one of `hhmmss` (nothing before the first
  // bar held).
  void FillTo(uint32_t hhmmss);

  // Whether anything is held (then the joins below change the served day).
  bool Holds() const { return !bars_.empty(); }
  const std::vector<KLineRecord> &Bars() const { return bars_; }
  const std::vector<SimTrendPoint> &Points() const { return points_; }
  const std::vector<WireTick> &Ticks() const { return ticks_; }

  // The served 1-minute bars (ending with the quote day's) with the quote
  // day's last served bar replaced by the held ones.
  void JoinBars(std::vector<KLineRecord> &bars) const;
  // The served trend of the quote day likewise (the opening point made from
  // the first trade when the market served no point).
  void JoinPoints(std::vector<SimTrendPoint> &points) const;
  // The served trades followed by the held ones.
  void JoinTicks(std::vector<WireTick> &ticks) const;
  // The trend header's day volume and side volumes at the last trade.
  void JoinTail(TrendHeaderTail &tail) const;

 private:
  // The index into the minutes of a time of the quote day (see above).
  size_t MinuteOf(uint32_t hhmmss) const;
  size_t LastHeld() const { return first_ + bars_.size() - 1; }
  void Open(const LiveTrade &trade, size_t minute);
  void AddFlatMinutesBefore(size_t minute);
  void AddTick(const LiveTrade &trade, size_t minute);
  PackedSecondStamp TickTime(size_t minute, uint32_t hhmmss) const;

  std::shared_ptr<const std::vector<MinuteSlot>> minutes_;
  size_t served_ = 0;  // the market's bars of the quote day
  bool openInt_ = false;
  bool index_ = false;
  uint32_t preOpenInt_ = 0;
  double volume_ = 0;  // the day's totals at the last trade
  double amount_ = 0;
  double side_ = 0;
  size_t first_ = 0;  // the minute of bars_[0]
  std::vector<KLineRecord> bars_;
  std::vector<SimTrendPoint> points_;  // one per bar
  SimTrendPoint opening_;              // when the market served no point
  std::vector<WireTick> ticks_;
};

}  // namespace quotesim
