/*
 * Carries the quote day on past what InstrumentHistory serves, one process trade at a time. The
 * constructor takes over the market's last 1-minute bar and trend point as the first held ones;
 * Trade maps each trade's HHMMSS to a trading minute (MinuteOf), adds flat minutes for any gap,
 * folds the trade into the last bar and point and records its tick. bars_ and points_ grow in
 * step, and first_ gives the minute index of bars_[0]. The Join methods splice what is held onto
 * the served day, replacing its last bar and point.
 */
#include "tools/simcore/SimLiveDay.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quotesim {

namespace {

// HHMMSS to seconds after midnight, e.g. 93015 gives 9*3600 + 30*60 + 15 = 34215.
int64_t SecondsOf(uint32_t hhmmss) {
  return static_cast<int64_t>(hhmmss / 10000) * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

// A bar and its trend point held flat at `price`, the totals kept.
KLineRecord FlatBar(PackedMinuteStamp time, int32_t price, int32_t openInt) {
  KLineRecord bar{};
  bar.time = time;
  bar.open = bar.high = bar.low = bar.close = price;
  bar.openInt = openInt;
  return bar;
}

}  // namespace

LiveDay::LiveDay(std::shared_ptr<const std::vector<MinuteSlot>> minutes, const InstrumentHistory &history)
    : minutes_(std::move(minutes)) {
  const size_t today = history.Days().size() - 1;
  const StkQuoteRecord &q = history.Quote();
  openInt_ = history.HasOpenInterest();
  index_ = history.IsIndex();
  preOpenInt_ = history.Days()[today].preOpenInt;
  volume_ = q.volume;
  amount_ = q.amount;
  const std::vector<KLineRecord> bars = history.MinuteBars(today);
  served_ = bars.size();
  // With fewer minutes than served bars, the served bars cannot be placed among them; dropping the
  // minutes makes every later Trade and FillTo do nothing.
  if (minutes_ != nullptr && minutes_->size() < served_) minutes_ = nullptr;  // not the day's minutes: record nothing
  if (served_ == 0 || minutes_ == nullptr) return;
  const std::vector<SimTrendPoint> points = history.TrendPoints(today);
  // The served bars are taken to be the day's first minutes, so the last one sits at minute
  // served_ - 1, and only it is held and extended.
  first_ = served_ - 1;
  bars_.push_back(bars.back());
  points_.push_back(points.back());
  side_ = points.back().sideVolume;
}

size_t LiveDay::MinuteOf(uint32_t hhmmss) const {
  const std::vector<MinuteSlot> &m = *minutes_;
  const int64_t t = SecondsOf(hhmmss);
  // The first minute that has not ended before the time.
  const auto it = std::partition_point(m.begin(), m.end(), [t](const MinuteSlot &s) {
    // True while the minute ended before the trade. Minute 600 (10:00) ends at 36060 s, so a trade
    // at 10:01:00 (36060) stays in it, the bar stamped 10:01.
    return (static_cast<int64_t>(s.dayMinute) + 1) * 60 < t;
  });
  size_t at = static_cast<size_t>(it - m.begin());
  if (at == m.size()) {
    at = m.size() - 1;  // after the day's last minute
  } else if (t <= static_cast<int64_t>(m[at].dayMinute) * 60 && at > 0) {
    --at;  // between sessions: the minute that ended before
  }
  // Clamped so a late or out-of-order trade never reopens a minute already passed.
  return bars_.empty() ? at : std::max(at, LastHeld());
}

void LiveDay::Trade(const LiveTrade &trade) {
  if (minutes_ == nullptr || minutes_->empty()) return;
  const size_t minute = MinuteOf(trade.time);
  if (bars_.empty()) {
    Open(trade, minute);
  } else if (LastHeld() < minute) {
    // A new minute opens at the trade's price.
    AddFlatMinutesBefore(minute);
    bars_.push_back(FlatBar((*minutes_)[minute].barTime, trade.price, 0));
    // Copying the last point keeps the cumulative volume, amount and side totals until the trade's
    // figures overwrite them below.
    points_.push_back(points_.back());
  }

  // The trade's lots are the rise in the day's volume since the last trade; amount is taken the
  // same way.
  const double lots = trade.volume - volume_;
  const bool firstSide = trade.price > trade.previous;
  KLineRecord &bar = bars_.back();
  bar.close = trade.price;
  bar.high = std::max<int32_t>(bar.high + 0, trade.price);
  bar.low = std::min<int32_t>(bar.low + 0, trade.price);
  bar.volume = bar.volume + lots;
  bar.amount = static_cast<float>(bar.amount + (trade.amount - amount_));
  if (firstSide) {
    bar.sideVolume = static_cast<float>(bar.sideVolume + lots);
    side_ += lots;
  } else {
    bar.otherVolume = static_cast<float>(bar.otherVolume + lots);
  }
  bar.openInt = openInt_ ? trade.openInt : 0;
  volume_ = trade.volume;
  amount_ = trade.amount;

  SimTrendPoint &p = points_.back();
  p.price = bar.close;
  p.open = bar.open;
  p.high = bar.high;
  p.low = bar.low;
  p.volume = volume_;
  p.amount = amount_;
  p.sideVolume = side_;
  p.openInt = bar.openInt;
  if (index_) {
    p.breadth = trade.breadth;
  } else {
    p.avgPrice = trade.avgPrice;
  }
  AddTick(trade, minute);
}

// The day's first trade when the market served no minute: the opening
// point, and the minutes before the trade's flat at its price.
void LiveDay::Open(const LiveTrade &trade, size_t minute) {
  const int32_t openInt = openInt_ ? static_cast<int32_t>(preOpenInt_) : 0;
  opening_ = SimTrendPoint{};
  opening_.price = opening_.open = opening_.high = opening_.low = trade.price;
  opening_.openInt = openInt;
  opening_.avgPrice = trade.price;
  if (index_) opening_.breadth = trade.breadth;
  opening_.volume = volume_;
  opening_.amount = amount_;
  opening_.sideVolume = side_;
  first_ = 0;
  // Minutes 0 to the trade's minute inclusive are held flat; the trade's own minute is then
  // updated by the rest of Trade.
  for (size_t m = 0; m <= minute; ++m) {
    bars_.push_back(FlatBar((*minutes_)[m].barTime, trade.price, openInt));
    points_.push_back(opening_);
  }
}

// Flat minutes at the last close up to (not including) `minute`.
void LiveDay::AddFlatMinutesBefore(size_t minute) {
  // first_ + bars_.size() is the next unheld minute. With first_ 5 and three bars (5 to 7), minute
  // 10 adds minutes 8 and 9.
  while (first_ + bars_.size() < minute) {
    const KLineRecord &last = bars_.back();
    bars_.push_back(FlatBar((*minutes_)[first_ + bars_.size()].barTime, last.close, last.openInt));
    SimTrendPoint p = points_.back();
    p.open = p.high = p.low = p.price;
    points_.push_back(p);
  }
}

void LiveDay::FillTo(uint32_t hhmmss) {
  if (bars_.empty()) return;
  // Plus one so the minute holding hhmmss is itself held.
  AddFlatMinutesBefore(MinuteOf(hhmmss) + 1);
}

void LiveDay::AddTick(const LiveTrade &trade, size_t minute) {
  // Trades past the cap still reach bars and points; only the tick list stops growing.
  if (ticks_.size() >= kMaxLiveTrades) return;
  WireTick tick{};
  tick.time = TickTime(minute, trade.time);
  tick.direction = trade.price > trade.previous ? 1 : (trade.price < trade.previous ? 2 : 0);
  tick.price = trade.price;
  tick.volume = trade.volume;
  // Open interest when the instrument carries it, otherwise the day's amount in units of 10000.
  tick.secondQuantity = openInt_ ? static_cast<float>(trade.openInt) : static_cast<float>(trade.amount / 10000.0);
  ticks_.push_back(tick);
}

// The trade's time in the form of its minute's trades: on the minute's date,
// with hours 24-47 where the minute's trades have them.
PackedSecondStamp LiveDay::TickTime(size_t minute, uint32_t hhmmss) const {
  const MinuteSlot &m = (*minutes_)[minute];
  const int64_t start = static_cast<int64_t>(m.tradeTime.Hour()) * 3600 + m.tradeTime.Minute() * 60;
  // The trade's offset into its minute is added to the minute's start in trade-time form. A 09:30
  // minute (dayMinute 570) and a trade at 09:30:15 give 34200 + 15 = 09:30:15. The result is
  // clamped to hours 0 to 47.
  const int64_t at = std::clamp<int64_t>(start + SecondsOf(hhmmss) - static_cast<int64_t>(m.dayMinute) * 60, 0,
                                         48 * 3600 - 1);
  return PackedSecondStamp::Make(m.tradeTime.Month(), m.tradeTime.Day(), static_cast<uint32_t>(at / 3600),
                                 static_cast<uint32_t>(at / 60 % 60), static_cast<uint32_t>(at % 60));
}

void LiveDay::JoinBars(std::vector<KLineRecord> &bars) const {
  if (bars_.empty()) return;
  // bars_[0] is the extended copy of the served last bar, so that bar is dropped first.
  if (served_ > 0 && !bars.empty()) bars.pop_back();
  bars.insert(bars.end(), bars_.begin(), bars_.end());
}

void LiveDay::JoinPoints(std::vector<SimTrendPoint> &points) const {
  if (bars_.empty()) return;
  if (served_ > 0 && !points.empty()) {
    points.pop_back();
  } else {
    // Without a served point the trend starts from the opening point made by the first trade.
    points.assign(1, opening_);
  }
  points.insert(points.end(), points_.begin(), points_.end());
}

void LiveDay::JoinTicks(std::vector<WireTick> &ticks) const { ticks.insert(ticks.end(), ticks_.begin(), ticks_.end()); }

void LiveDay::JoinTail(TrendHeaderTail &tail) const {
  if (bars_.empty()) return;
  // The day volume is clamped to the uint32 range before conversion.
  tail.volume = static_cast<uint32_t>(std::min(volume_, static_cast<double>(std::numeric_limits<uint32_t>::max())));
  tail.firstSideVolume = static_cast<float>(side_);
  tail.secondSideVolume = static_cast<float>(volume_ - side_);
}

}  // namespace quotesim
