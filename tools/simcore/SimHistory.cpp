/*
 * Builds one instrument's history from its current quote. The constructor walks back from the
 * quote's last and previous close to give each earlier trading day a close and an open interest,
 * then a daily bar. Minute bars for a day are drawn on demand from a random source seeded with the
 * code and the date, and the ticks and trend points are derived from those minute bars. With a cut
 * set, the quote day keeps only the minutes up to the cut, and the quote and its book are rebuilt
 * from them. Calendar helpers turn dates and session times into minute slots.
 */
#include "tools/simcore/SimHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tools/simcore/SimRandom.h"

namespace quotesim {

// Counts days from 1970-01-01 in the Gregorian calendar. Years are taken to start in March, so the
// leap day falls last. Tracing 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080,
// and 4 x 146097 + 135080 - 719468 = 0.
int64_t DayNumber(const demomarket::Date &date) {
  int64_t y = date.year;
  const int64_t m = date.month;
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DayNumber, with the same March-based year: day number 0 gives 1970-01-01.
demomarket::Date DateOfDayNumber(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  demomarket::Date date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2));
  return date;
}

// For example, 2025-06-16 gives 20250616.
uint32_t YmdOf(const demomarket::Date &date) {
  return static_cast<uint32_t>(date.year * 10000 + date.month * 100 + date.day);
}

// Gives one slot per minute of each of the kind's sessions, at most kMaxSessionsPerKind of them,
// in session order. Session times are HHMM. Evening is the calendar day a night market's evening
// sessions belong to, and day is the trading day itself.
std::vector<MinuteSlot> TradingMinutes(const MarketKindRecord &kind, bool nightMarket, const demomarket::Date &evening,
                                       const demomarket::Date &day) {
  std::vector<MinuteSlot> minutes;
  const int64_t eveningDay = DayNumber(evening);
  const int64_t ownDay = DayNumber(day);
  const int sessions = std::min<int>(kind.sessionCount, kMaxSessionsPerKind);
  for (int s = 0; s < sessions; ++s) {
    const int open = kind.sessionOpen[s];
    const int close = kind.sessionClose[s];
    const int from = open / 100 * 60 + open % 100;
    const int to = close / 100 * 60 + close % 100;
    // In a night market, a session opening below 2400 runs on the evening date. One written at
    // 2400 or later is a day session, which the 1440-minute shift moves onto the day's own
    // midnight. For example, 3300 becomes 09:00.
    const bool onEvening = nightMarket && open < 2400;
    // Minutes counted from the midnight the session is written against.
    const int64_t baseDay = onEvening ? eveningDay : ownDay;
    const int shift = nightMarket && !onEvening ? 1440 : 0;
    for (int m = from; m < to; ++m) {
      const int start = m - shift;
      const int end = start + 1;
      // The bar is stamped with its minute's end, and the date rolls over past midnight: the
      // minute 23:59 to 24:00 is stamped 00:00 of the next date.
      const demomarket::Date endDate = DateOfDayNumber(baseDay + end / 1440);
      const demomarket::Date base = DateOfDayNumber(baseDay);
      MinuteSlot slot;
      slot.barTime = PackedMinuteStamp::Make(static_cast<uint32_t>(endDate.year), static_cast<uint32_t>(endDate.month),
                                             static_cast<uint32_t>(endDate.day), static_cast<uint32_t>(end % 1440 / 60),
                                             static_cast<uint32_t>(end % 60));
      // The trade stamp is the minute's start with 0 seconds, dated on the session's base day.
      slot.tradeTime = PackedSecondStamp::Make(static_cast<uint32_t>(base.month), static_cast<uint32_t>(base.day),
                                               static_cast<uint32_t>(start / 60), static_cast<uint32_t>(start % 60), 0);
      // In a night market the minute is counted from the trading day's own midnight, so evening
      // minutes are negative: 21:00 on the evening gives -180.
      slot.dayMinute = nightMarket ? m - 1440 : m;
      minutes.push_back(slot);
    }
  }
  return minutes;
}

// Takes the smallest positive gap between the best ask and bid and between neighbouring levels on
// each side. A book with no two distinct prices gives 1. For example, bids 100 and 98 with ask 102
// give 2.
int32_t BookTick(const StkQuoteRecord &q) {
  int32_t best = 0;
  auto consider = [&best](int32_t a, int32_t b) {
    if (a > 0 && b > 0 && a != b) {
      const int32_t step = std::abs(a - b);
      if (best == 0 || step < best) best = step;
    }
  };
  consider(q.ask[0].price, q.bid[0].price);
  for (int i = 0; i + 1 < 10; ++i) {
    consider(q.bid[i].price, q.bid[i + 1].price);
    consider(q.ask[i].price, q.ask[i + 1].price);
  }
  return best > 0 ? best : 1;
}

namespace {

// Rounds to the nearest multiple of tick, but never below one tick: 1234.6 with tick 5 gives 1235,
// and 2 with tick 5 gives 5.
int32_t ToGrid(double value, int32_t tick) {
  const double steps = std::llround(value / tick);
  return static_cast<int32_t>(std::max(1.0, steps) * tick);
}

struct Aggregates {
  double volume = 0;
  double side = 0;
};

}  // namespace

// Deviation is 1.15 times the move in basis points, plus noise that is 0 when noise is 0.5, held
// to the int16 range. Price 1010 against reference 1000 gives 115 and a rising share of 0.5 + 115
// / 400 = 0.7875. The unchanged count is at most 20, and the members left are split into rising
// and falling. A non-positive price or reference gives an all-zero breadth.
IndexBreadth IndexBreadthAt(int32_t price, int32_t reference, double noise, double quiet) {
  IndexBreadth b;
  if (reference <= 0 || price <= 0) return b;
  const double move = static_cast<double>(price - reference) / reference;
  const double deviation = std::round(10000.0 * 1.15 * move + 6.0 * (noise - 0.5));
  b.deviation = static_cast<int32_t>(std::clamp(deviation, -32767.0, 32767.0));
  const int unchanged = 5 + static_cast<int>(std::floor(quiet * 16.0));
  const int moved = kIndexMembers - std::min(unchanged, 20);
  const double risingShare = std::clamp(0.5 + b.deviation / 400.0, 0.02, 0.98);
  const int rising = static_cast<int>(std::llround(moved * risingShare));
  b.rising = static_cast<int16_t>(rising);
  b.falling = static_cast<int16_t>(moved - rising);
  return b;
}

// Layout A carries the index breadth in its three counters. Layout B carries open interest, side
// volume and the average price instead.
WireTrendPoint TrendPointA(const SimTrendPoint &p) {
  WireTrendPoint w{};
  w.price = p.price;
  w.counter1 = p.breadth.deviation;
  w.volume = p.volume;
  w.amount = p.amount;
  w.counter2 = p.breadth.rising;
  w.counter3 = p.breadth.falling;
  w.open = p.open;
  w.high = p.high;
  w.low = p.low;
  return w;
}

WireTrendPointB TrendPointB(const SimTrendPoint &p) {
  WireTrendPointB w{};
  w.price = p.price;
  w.openInt = p.openInt;
  w.volume = p.volume;
  w.amount = p.amount;
  w.open = p.open;
  w.high = p.high;
  w.low = p.low;
  w.sideVolume = static_cast<float>(p.sideVolume);
  w.avgPrice = p.avgPrice;
  return w;
}

// The history layouts hold the same split as the live ones, without open, high and low.
WireHistoryTrendPoint HistoryPointA(const SimTrendPoint &p) {
  WireHistoryTrendPoint w{};
  w.price = p.price;
  w.counter1 = p.breadth.deviation;
  w.volume = p.volume;
  w.amount = p.amount;
  w.counter2 = p.breadth.rising;
  w.counter3 = p.breadth.falling;
  return w;
}

WireHistoryTrendPointB HistoryPointB(const SimTrendPoint &p) {
  WireHistoryTrendPointB w{};
  w.price = p.price;
  w.avgPrice = p.avgPrice;
  w.openInt = p.openInt;
  w.volume = p.volume;
  w.amount = p.amount;
  w.sideVolume = p.sideVolume;
  return w;
}

// Day k of days_ is tradingDays_[k + 1]. tradingDays_[0] serves only as the evening before the
// first day. Every random draw comes from one sequence seeded with the code, so the draws happen
// in a fixed order.
InstrumentHistory::InstrumentHistory(HistorySource source, std::vector<demomarket::Date> tradingDays)
    : source_(std::move(source)), tradingDays_(std::move(tradingDays)) {
  const StkQuoteRecord &q = source_.quote;
  tick_ = BookTick(q);
  openInt_ = q.openInt > 0;
  const size_t n = tradingDays_.size() - 1;
  days_.resize(n);
  SimRandom rng(source_.code + "|days");

  const int32_t quoteLast = q.last;
  const int32_t quotePreClose = q.preClose;
  const int32_t quotePreSettle = q.preSettle;
  // Move is the quote day's range as a share of the previous settlement, which counts as at least
  // one tick, clamped to 0.6% to 5%. For example, high 1050, low 1000 and a previous settlement of
  // 2000 give 0.025.
  const double reference = std::max<int32_t>(quotePreSettle, tick_);
  const double move = std::clamp((q.high - q.low) / reference, 0.006, 0.05);
  const bool book = q.bid[0].price > 0 || q.ask[0].price > 0;

  // close[k + 1] is the close of day k, close[0] the close before day 0.
  std::vector<int32_t> close(n + 1);
  std::vector<double> openInt(n + 1);
  // The last two closes come from the quote. Earlier ones are walked backwards, each within 0.8 x
  // move of the next on the tick grid.
  close[n] = quoteLast;
  openInt[n] = q.openInt;
  if (n >= 2) {
    close[n - 1] = quotePreClose;
    openInt[n - 1] = q.preOpenInt;
  }
  // The loop counts down from the first close not taken from the quote to 0.
  for (size_t k = n >= 2 ? n - 1 : n; k-- > 0;) {
    close[k] = ToGrid(close[k + 1] * (1.0 + 0.8 * move * rng.Signed()), tick_);
    openInt[k] = openInt_ ? std::max(1.0, std::round(openInt[k + 1] * (1.0 + 0.03 * rng.Signed()))) : 0.0;
  }
  // With a single day, the drawn close[0] is replaced, so that day's preClose is the quote's.
  if (n == 1) {
    close[0] = quotePreClose;
    openInt[0] = q.preOpenInt;
  }

  // Each day's settlement becomes the next day's preSettle. The chain starts at the first close
  // when the quote has a book, and at 0 otherwise.
  int32_t previousSettle = book ? close[0] : 0;
  for (size_t k = 0; k < n; ++k) {
    DayFigures &d = days_[k];
    const demomarket::Date &date = tradingDays_[k + 1];
    d.date = date;
    KLineRecord &bar = d.bar;
    bar.time = PackedMinuteStamp::Make(static_cast<uint32_t>(date.year), static_cast<uint32_t>(date.month),
                                       static_cast<uint32_t>(date.day));
    d.preClose = close[k];
    d.preSettle = k + 1 == n ? quotePreSettle : previousSettle;
    d.preOpenInt = static_cast<uint32_t>(openInt[k]);
    // Both draws are made on every day, the quote day included, where only the side share is used.
    const double volumeDraw = 0.6 + 0.8 * rng.Next();
    const double sideDraw = 0.4 + 0.2 * rng.Next();
    // The quote day's bar is the quote itself.
    if (k + 1 == n) {
      bar.open = q.open;
      bar.high = q.high;
      bar.low = q.low;
      bar.close = q.last;
      bar.volume = q.volume;
      bar.amount = static_cast<float>(q.amount);
      bar.settle = q.settle;
    } else {
      const int32_t c = close[k + 1];
      const int32_t o = ToGrid(close[k] * (1.0 + 0.3 * move * rng.Signed()), tick_);
      bar.open = o;
      bar.close = c;
      // ToGrid gives at least one tick, so the high is never below max(o, c), and the low is never
      // above min(o, c) nor below one tick.
      bar.high = std::max(o, c) + ToGrid(reference * move * 0.5 * rng.Next(), tick_) - tick_;
      bar.low = std::max(tick_, std::min(o, c) - ToGrid(reference * move * 0.5 * rng.Next(), tick_) + tick_);
      bar.volume = std::max(1.0, std::round(q.volume * volumeDraw));
      // The amount is the quote's amount scaled by the volume ratio and by the ratio of the
      // typical prices. Half the volume at a 1% higher typical price gives 0.505 of the quote's
      // amount.
      const double typical = (bar.open + bar.high + bar.low + 2.0 * bar.close) / 5.0;
      const double quoteTypical = (q.open + q.high + q.low + 2.0 * q.last) / 5.0;
      bar.amount = static_cast<float>(q.amount * (bar.volume / std::max(1.0, static_cast<double>(q.volume))) *
                                      (typical / std::max(1.0, quoteTypical)));
      // The day before the quote day settles at the quote's preSettle, so the chain meets the
      // quote.
      bar.settle = k + 2 == n ? quotePreSettle : (book ? ToGrid(typical, tick_) : 0);
    }
    bar.openInt = static_cast<int32_t>(openInt[k + 1]);
    d.sideVolume = std::floor(bar.volume * sideDraw);
    bar.sideVolume = static_cast<float>(d.sideVolume);
    bar.otherVolume = static_cast<float>(bar.volume - d.sideVolume);
    previousSettle = bar.settle;
  }
  quote_ = q;
  // With a cut, the quote day is truncated after all days are built.
  if (source_.cut.value != 0) CutQuoteDay();
}

void InstrumentHistory::CutQuoteDay() {
  const size_t today = days_.size() - 1;
  // wholeDay_ keeps the uncut figures, because days_[today] is overwritten below and the cut day's
  // minute bars are drawn from wholeDay_.
  wholeDay_ = days_[today];
  cut_ = true;
  std::vector<KLineRecord> bars = WholeDayMinuteBars(today);
  size_t kept = 0;
  while (kept < bars.size() && bars[kept].time.value <= source_.cut.value) ++kept;
  keptMinutes_ = kept;
  bars.resize(kept);

  DayFigures &d = days_[today];
  const PackedMinuteStamp date = d.bar.time;
  // When the cut comes before the first minute, the day has an empty bar that only carries the
  // previous open interest.
  if (bars.empty()) {
    d.bar = KLineRecord{};
    d.bar.openInt = openInt_ ? static_cast<int32_t>(d.preOpenInt) : 0;
    d.sideVolume = 0;
  } else {
    // One group of all kept bars is the day so far: first open, last close, extremes and summed
    // volumes.
    d.bar = GroupMinuteBars(bars, bars.size()).front();
    d.bar.settle = 0;  // the settlement is known after the close only
    d.sideVolume = d.bar.sideVolume;
  }
  // The group took the last minute's stamp, so the day's date stamp is put back.
  d.bar.time = date;
  CutQuote(bars);
}

// Rebuilds the quote at the cut from the cut day's bar and the kept minutes, and keeps the whole
// day's limits and book volumes.
void InstrumentHistory::CutQuote(const std::vector<KLineRecord> &kept) {
  const StkQuoteRecord &whole = source_.quote;
  const DayFigures &d = days_.back();
  StkQuoteRecord &q = quote_;
  const uint32_t t = source_.cutHhmmss;
  q.time = PackedSecondStamp::Make(static_cast<uint32_t>(d.date.month), static_cast<uint32_t>(d.date.day),
                                   t / 10000 % 100, t / 100 % 100, t % 100);
  q.open = d.bar.open;
  q.high = d.bar.high;
  q.low = d.bar.low;
  q.last = d.bar.close;
  q.settle = 0;
  q.openInt = openInt_ ? static_cast<uint32_t>(d.bar.openInt) : 0;
  double volume = 0;
  double amount = 0;
  double value = 0;  // volume times the bars' mid prices, as their amounts are spread
  for (const KLineRecord &bar : kept) {
    volume += bar.volume;
    amount += bar.amount;
    value += bar.volume * (bar.open + bar.close) / 2.0;
  }
  q.volume = volume;
  q.amount = std::round(amount);
  // The average is volume-weighted mid prices, the same way TrendPoints computes it, so the last
  // trend point agrees with the quote.
  q.avgPrice = volume > 0 ? static_cast<int32_t>(std::llround(value / volume)) : 0;
  // The current volume is the whole quote's, but never more than the last kept minute traded.
  q.curVolume = kept.empty() ? 0.0f : std::min<float>(whole.curVolume + 0.0f, static_cast<float>(kept.back().volume));

  // The book: the levels the whole day's quote had, around the price at the
  // cut, inside the limits; none before the first trade.
  const int32_t limitDown = whole.limitDown;
  const int32_t limitUp = whole.limitUp;
  const int32_t floor = std::max(tick_, limitDown);
  // Without an upper limit, the ceiling stays far enough below the int32 maximum for the ask
  // levels.
  const int32_t ceiling = limitUp > 0 ? limitUp : std::numeric_limits<int32_t>::max() - tick_ * 11;
  const int64_t last = q.last;
  for (int i = 0; i < 10; ++i) {
    const int32_t bidWas = whole.bid[i].price;
    const int32_t askWas = whole.ask[i].price;
    const uint32_t bidVolume = whole.bid[i].volume;
    const uint32_t askVolume = whole.ask[i].volume;
    q.bid[i] = QuoteLevel{0, 0};
    q.ask[i] = QuoteLevel{0, 0};
    // A level is left empty when there is no price yet, or when the whole day's book had neither
    // side at that depth.
    if (last <= 0 || (bidWas <= 0 && askWas <= 0)) continue;
    // Bids step down from the last and asks step up from one tick above it: last 1000 with tick 2
    // gives bids 1000, 998, ... and asks 1002, 1004, ...
    const int64_t bid = last - static_cast<int64_t>(i) * tick_;
    const int64_t ask = last + static_cast<int64_t>(i + 1) * tick_;
    // A level the whole day's limits emptied takes the other side's volume.
    const uint32_t either = std::max(bidVolume, askVolume);
    if (bid >= floor) q.bid[i] = QuoteLevel{static_cast<int32_t>(bid), bidVolume > 0 ? bidVolume : either};
    if (ask <= ceiling) q.ask[i] = QuoteLevel{static_cast<int32_t>(ask), askVolume > 0 ? askVolume : either};
  }
}

std::vector<KLineRecord> InstrumentHistory::DayBars() const {
  std::vector<KLineRecord> bars;
  bars.reserve(days_.size());
  for (const DayFigures &d : days_) bars.push_back(d.bar);
  // A day cut before its first minute has no daily bar.
  if (cut_ && keptMinutes_ == 0) bars.pop_back();
  return bars;
}

// Day k's minutes take tradingDays_[k] as the evening and tradingDays_[k + 1] as the trading day.
std::vector<MinuteSlot> InstrumentHistory::Minutes(size_t day) const {
  return TradingMinutes(source_.kind, source_.nightMarket, tradingDays_[day], tradingDays_[day + 1]);
}

std::vector<KLineRecord> InstrumentHistory::MinuteBars(size_t day) const {
  std::vector<KLineRecord> bars = WholeDayMinuteBars(day);
  // The cut day is regenerated and truncated, which relies on the seed giving the same bars as the
  // call in CutQuoteDay.
  if (IsCutDay(day) && bars.size() > keptMinutes_) bars.resize(keptMinutes_);
  return bars;
}

// Generates a day's minute bars so that the first open, last close, extremes, total volume, side
// volume, amount and final open interest match the daily figures. Out-of-range days and days
// without minutes give none.
std::vector<KLineRecord> InstrumentHistory::WholeDayMinuteBars(size_t day) const {
  std::vector<KLineRecord> bars;
  if (day >= days_.size()) return bars;
  const std::vector<MinuteSlot> minutes = Minutes(day);
  const size_t n = minutes.size();
  if (n == 0) return bars;
  const DayFigures &d = IsCutDay(day) ? wholeDay_ : days_[day];
  const KLineRecord &dayBar = d.bar;
  SimRandom rng(source_.code + "|" + std::to_string(YmdOf(d.date)));

  const int32_t open = dayBar.open;
  const int32_t close = dayBar.close;
  const int32_t high = dayBar.high;
  const int32_t low = dayBar.low;
  const double dayVolume = dayBar.volume;
  const double dayAmount = dayBar.amount;
  const double range = high - low;

  // The closes run through the day's open, its high, its low and its close
  // (in the order of two drawn minutes), with some noise between them.
  const size_t highAt = static_cast<size_t>(rng.Next() * n) % n;
  size_t lowAt = static_cast<size_t>(rng.Next() * n) % n;
  if (lowAt == highAt && n >= 2) lowAt = (highAt + 1 + static_cast<size_t>(rng.Next() * (n - 1)) % (n - 1)) % n;
  // The open and close sit at the path's ends, and the high and low at the middle of their
  // minutes. Sorting puts them in time order for the interpolation.
  std::vector<std::pair<double, double>> anchors = {{0.0, static_cast<double>(open)},
                                                    {static_cast<double>(n), static_cast<double>(close)},
                                                    {highAt + 0.5, static_cast<double>(high)},
                                                    {lowAt + 0.5, static_cast<double>(low)}};
  std::sort(anchors.begin(), anchors.end());
  auto clampGrid = [&](double v) { return std::clamp(ToGrid(v, tick_), low, high); };
  std::vector<int32_t> path(n + 1);
  path[0] = open;
  path[n] = close;
  for (size_t i = 1; i < n; ++i) {
    const double t = static_cast<double>(i);
    size_t a = 0;
    while (a + 2 < anchors.size() && anchors[a + 1].first <= t) ++a;
    const auto &[t0, v0] = anchors[a];
    const auto &[t1, v1] = anchors[a + 1];
    // Anchors at the same time take the later value. Noise of up to 8% of the range is added, then
    // the point is clamped into [low, high] on the grid.
    const double base = t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    path[i] = clampGrid(base + range * 0.08 * rng.Signed());
  }

  // Volumes: more at the open and the close of the day.
  std::vector<double> weight(n);
  double weightSum = 0;
  for (size_t i = 0; i < n; ++i) {
    // x runs from -1 at the first minute to 1 at the last, so the ends weigh up to 2.2 times the
    // middle.
    const double x = n > 1 ? (2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1.0) : 0.0;
    weight[i] = (0.4 + rng.Next()) * (1.0 + 1.2 * x * x);
    weightSum += weight[i];
  }
  std::vector<double> volume(n);
  double given = 0;
  for (size_t i = 0; i < n; ++i) {
    volume[i] = std::floor(dayVolume * weight[i] / weightSum);
    given += volume[i];
  }
  // Floors leave a remainder, which goes to the last minute so the minutes sum to the day's
  // volume.
  volume[n - 1] += dayVolume - given;
  // The day's last trade happens in its last minute.
  if (volume[n - 1] == 0 && dayVolume >= 1) {
    const size_t largest = static_cast<size_t>(std::max_element(volume.begin(), volume.end()) - volume.begin());
    volume[largest] -= 1;
    volume[n - 1] = 1;
  }
  // Side volume is split in proportion with floors. The remainder is then handed out one unit at a
  // time to minutes with room, which relies on the side volume not exceeding the day's volume.
  std::vector<double> side(n, 0.0);
  if (dayVolume > 0) {
    double sideGiven = 0;
    for (size_t i = 0; i < n; ++i) {
      side[i] = std::floor(volume[i] * d.sideVolume / dayVolume);
      sideGiven += side[i];
    }
    double rest = d.sideVolume - sideGiven;
    while (rest > 0) {
      for (size_t i = 0; i < n && rest > 0; ++i) {
        if (side[i] < volume[i]) {
          side[i] += 1;
          rest -= 1;
        }
      }
    }
  }

  bars.resize(n);
  double valueSum = 0;
  for (size_t i = 0; i < n; ++i) {
    KLineRecord &bar = bars[i];
    bar.time = minutes[i].barTime;
    bar.open = path[i];
    bar.close = path[i + 1];
    const int32_t top = std::max<int32_t>(bar.open + 0, bar.close + 0);
    const int32_t bottom = std::min<int32_t>(bar.open + 0, bar.close + 0);
    // The wicks reach at least the bar's open and close and stay inside the day's range. The drawn
    // minutes then take the exact day high and low.
    bar.high = std::clamp(top + ToGrid(range * 0.05 * rng.Next(), tick_) - tick_, low, high);
    bar.low = std::clamp(bottom - ToGrid(range * 0.05 * rng.Next(), tick_) + tick_, low, high);
    bar.volume = volume[i];
    bar.sideVolume = static_cast<float>(side[i]);
    bar.otherVolume = static_cast<float>(volume[i] - side[i]);
    valueSum += volume[i] * (bar.open + bar.close) / 2.0;
  }
  bars[highAt].high = high;
  bars[lowAt].low = low;

  const double startInt = d.preOpenInt;
  const double endInt = dayBar.openInt;
  for (size_t i = 0; i < n; ++i) {
    KLineRecord &bar = bars[i];
    // The day's amount is spread by volume times mid price, so the minutes sum to it.
    bar.amount =
        valueSum > 0 ? static_cast<float>(dayAmount * volume[i] * (bar.open + bar.close) / 2.0 / valueSum) : 0.0f;
    if (openInt_) {
      // Open interest moves in a line from the previous day's to the day's, with 0.2% noise. The
      // last minute takes the day's value exactly.
      const double line = startInt + (endInt - startInt) * static_cast<double>(i + 1) / static_cast<double>(n);
      bar.openInt = i + 1 == n ? static_cast<int32_t>(endInt)
                               : static_cast<int32_t>(std::max(0.0, std::round(line + endInt * 0.002 * rng.Signed())));
    }
  }
  return bars;
}

// Makes up to four ticks per minute bar, one per unit of volume. One tick is the close; two are
// open and close; three are open, an extreme and close; four are open, low, high and close (high
// first when falling). Ticks fall at seconds 5, 20, 35 and 50.
std::vector<WireTick> InstrumentHistory::Ticks(size_t day) const {
  std::vector<WireTick> ticks;
  if (day >= days_.size()) return ticks;
  const std::vector<KLineRecord> bars = MinuteBars(day);
  const std::vector<MinuteSlot> minutes = Minutes(day);
  double volume = 0;
  double amount = 0;
  int32_t previousPrice = days_[day].preClose;
  double previousInt = days_[day].preOpenInt;
  for (size_t i = 0; i < bars.size(); ++i) {
    const KLineRecord &bar = bars[i];
    const int count = static_cast<int>(std::min(4.0, static_cast<double>(bar.volume)));
    if (count > 0) {
      const bool rising = bar.close >= bar.open;
      int32_t prices[4] = {bar.close, 0, 0, 0};
      if (count == 2) {
        prices[0] = bar.open;
        prices[1] = bar.close;
      } else if (count == 3) {
        prices[0] = bar.open;
        prices[1] = rising ? bar.low : bar.high;
        prices[2] = bar.close;
      } else if (count == 4) {
        prices[0] = bar.open;
        prices[1] = rising ? bar.low : bar.high;
        prices[2] = rising ? bar.high : bar.low;
        prices[3] = bar.close;
      }
      // Every tick but the last gets the floor share, and the last gets the rest: volume 10 over 4
      // ticks gives 2, 2, 2, 4.
      const double share = std::floor(bar.volume / count);
      const double barStartVolume = volume;
      for (int j = 0; j < count; ++j) {
        const double traded = j + 1 == count ? bar.volume - share * (count - 1) : share;
        volume += traded;
        amount += bar.amount * (traded / bar.volume);
        WireTick tick{};
        const PackedSecondStamp start = minutes[i].tradeTime;
        tick.time = PackedSecondStamp::Make(start.Month(), start.Day(), start.Hour(), start.Minute(),
                                            static_cast<uint32_t>(5 + 15 * j));
        tick.price = prices[j];
        // Direction is 1 up and 2 down against the previous tick, starting from the previous
        // close; an equal price gives 0.
        tick.direction = prices[j] > previousPrice ? 1 : (prices[j] < previousPrice ? 2 : 0);
        // Volume is cumulative for the day, and the bar's last tick lands exactly on the running
        // total.
        tick.volume = j + 1 == count ? barStartVolume + bar.volume : volume;
        if (openInt_) {
          const double at = previousInt + (bar.openInt - previousInt) * (j + 1) / count;
          tick.secondQuantity = static_cast<float>(j + 1 == count ? bar.openInt : std::round(at));
        } else {
          // Without open interest, the second quantity is the cumulative amount in units of 10000.
          tick.secondQuantity = static_cast<float>(amount / 10000.0);
        }
        previousPrice = prices[j];
        ticks.push_back(tick);
      }
      volume = barStartVolume + bar.volume;
    }
    previousInt = bar.openInt;
  }
  return ticks;
}

// Starts with a point at the day's open with no volume, then adds one cumulative point per minute
// bar. Breadth is filled only for index instruments, but its two draws are taken for every point.
std::vector<SimTrendPoint> InstrumentHistory::TrendPoints(size_t day) const {
  std::vector<SimTrendPoint> points;
  if (day >= days_.size()) return points;
  const std::vector<KLineRecord> bars = MinuteBars(day);
  if (bars.empty()) return points;  // cut before the day's first minute
  const DayFigures &d = days_[day];
  const int32_t open = d.bar.open;
  SimRandom rng(source_.code + "|breadth|" + std::to_string(YmdOf(d.date)));
  auto breadth = [&](int32_t price) {
    const double noise = rng.Next();
    const double quiet = rng.Next();
    return source_.index ? IndexBreadthAt(price, d.preClose, noise, quiet) : IndexBreadth{};
  };

  SimTrendPoint first;
  first.price = first.open = first.high = first.low = open;
  first.openInt = openInt_ ? static_cast<int32_t>(d.preOpenInt) : 0;
  first.avgPrice = open;
  first.breadth = breadth(open);
  points.push_back(first);
  double value = 0;  // volume times the bars' mid prices, as the cut quote's average takes it
  for (const KLineRecord &bar : bars) {
    const SimTrendPoint &previous = points.back();
    SimTrendPoint p;
    p.price = bar.close;
    p.open = bar.open;
    p.high = bar.high;
    p.low = bar.low;
    p.volume = previous.volume + bar.volume;
    p.amount = previous.amount + bar.amount;
    p.sideVolume = previous.sideVolume + bar.sideVolume;
    p.openInt = openInt_ ? int32_t{bar.openInt} : 0;
    value += bar.volume * (bar.open + bar.close) / 2.0;
    p.avgPrice = p.volume > 0 ? static_cast<int32_t>(std::llround(value / p.volume)) : previous.avgPrice;
    p.breadth = breadth(p.price);
    points.push_back(p);
  }
  return points;
}

// The day's previous figures and totals. The volume is capped at the uint32 maximum.
TrendHeaderTail InstrumentHistory::TrendTail(size_t day) const {
  TrendHeaderTail tail{};
  if (day >= days_.size()) return tail;
  const DayFigures &d = days_[day];
  tail.preClose = d.preClose;
  tail.preSettle = d.preSettle;
  tail.preOpenInt = d.preOpenInt;
  tail.secondSideVolume = static_cast<float>(d.bar.volume - d.sideVolume);
  tail.firstSideVolume = static_cast<float>(d.sideVolume);
  tail.volume = static_cast<uint32_t>(
      std::min(static_cast<double>(d.bar.volume), static_cast<double>(std::numeric_limits<uint32_t>::max())));
  return tail;
}

// Groups consecutive bars by size. Each group keeps its first bar's open and its last bar's time,
// close, open interest and settlement, and the last group may be shorter: 5 bars in groups of 2
// give 3 groups. A size of 0 gives none.
std::vector<KLineRecord> GroupMinuteBars(const std::vector<KLineRecord> &bars, size_t size) {
  std::vector<KLineRecord> out;
  if (size == 0) return out;
  for (size_t i = 0; i < bars.size(); i += size) {
    KLineRecord group = bars[i];
    const size_t end = std::min(bars.size(), i + size);
    double volume = group.volume;
    double amount = group.amount;
    double side = group.sideVolume;
    double other = group.otherVolume;
    for (size_t j = i + 1; j < end; ++j) {
      const KLineRecord &b = bars[j];
      group.time = b.time;
      group.close = b.close;
      group.high = std::max<int32_t>(group.high + 0, b.high + 0);
      group.low = std::min<int32_t>(group.low + 0, b.low + 0);
      volume += b.volume;
      amount += b.amount;
      side += b.sideVolume;
      other += b.otherVolume;
      group.openInt = b.openInt;
      group.settle = b.settle;
    }
    group.volume = volume;
    group.amount = static_cast<float>(amount);
    group.sideVolume = static_cast<float>(side);
    group.otherVolume = static_cast<float>(other);
    out.push_back(group);
  }
  return out;
}

}  // namespace quotesim
