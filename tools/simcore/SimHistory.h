// The history the simulator serves for one instrument: day bars that end
// with the instrument's demo quote, and for any of those days the 1-minute
// bars, trades and trend points that make up the day's bar. Everything is
// derived from the quote and seeded with the instrument's code (and, within
// a day, the day's date), so the same instrument and dates always give the
// same records, and every series agrees with the others and with the quote:
// the last day bar is the quote; a day's 1-minute bars open at its open,
// close at its close, reach exactly its high and low and sum to its volume;
// its trades and trend points are built from those bars.
//
// The quote day may be cut at a minute (HistorySource::cut): the day is then
// generated whole from the quote as before, but its 1-minute bars, trades and
// trend stop at the cut, and its day bar and the quote (Quote) become the
// aggregate of the bars kept, as they stood at that minute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimRecords.h"

namespace quotesim {

// Days since 1970-01-01 and back.
int64_t DayNumber(const demomarket::Date &date);
demomarket::Date DateOfDayNumber(int64_t days);
uint32_t YmdOf(const demomarket::Date &date);

// One trading minute of a kind on a trading day.
struct MinuteSlot {
  PackedMinuteStamp barTime;    // the minute's end: the stamp of its 1-minute bar
  PackedSecondStamp tradeTime;  // the minute's start, in night-hours form (seconds 0)
  // The minute's start counted from the midnight that opens the trading day
  // (negative on the evening before), so that minutes order by it and a
  // time of the trading day's own date finds its minute.
  int32_t dayMinute = 0;
};

// The trading minutes of a kind on the trading day `day`, in trading order.
// Sessions are in the market file's HHMM form. In a market with a night
// session (`nightMarket`), sessions that open before 2400 are held on the
// evening of `evening` (the previous trading day) and run past midnight into
// the next calendar day; sessions from 2400 on are the day's own.
std::vector<MinuteSlot> TradingMinutes(const MarketKindRecord &kind, bool nightMarket, const demomarket::Date &evening,
                                       const demomarket::Date &day);

// Members of every index: the rising and falling ones together never
// exceed this.
constexpr int kIndexMembers = 300;

// The breadth of an index at one price: the unweighted index as a deviation
// from the reference price in 1/10000 (its value is reference x (1 +
// deviation x 0.0001)) and the members that rose and fell.
struct IndexBreadth {
  int32_t deviation = 0;  // within the int16 range of the live record
  int16_t rising = 0;
  int16_t falling = 0;
};

// The breadth at `price` against `reference`: the unweighted index moves a
// little more than the index itself (by `noise` in [0, 1), at most 3/10000
// either way); between 5 and 20 members stay unchanged (by `quiet` in
// [0, 1)) and the others rise or fall in the ratio of the unweighted
// index's move, so more rise than fall when it is above the reference.
// All zero without a price or a reference.
IndexBreadth IndexBreadthAt(int32_t price, int32_t reference, double noise, double quiet);

// One point of a day's trend with everything either reply layout carries.
struct SimTrendPoint {
  int32_t price = 0;
  int32_t open = 0;
  int32_t high = 0;
  int32_t low = 0;
  double volume = 0;      // cumulative
  double amount = 0;      // cumulative
  double sideVolume = 0;  // cumulative volume reported separately
  int32_t openInt = 0;    // 0 for instruments without open interest
  int32_t avgPrice = 0;   // the volume-weighted average of the day so far
  IndexBreadth breadth;   // index instruments only
};

// The wire forms of a trend point.
WireTrendPoint TrendPointA(const SimTrendPoint &p);
WireTrendPointB TrendPointB(const SimTrendPoint &p);
WireHistoryTrendPoint HistoryPointA(const SimTrendPoint &p);
WireHistoryTrendPointB HistoryPointB(const SimTrendPoint &p);

// What the history of an instrument is made from.
// The smallest step between neighbouring levels of a quote's order book (1
// without one): the instrument's price step.
int32_t BookTick(const StkQuoteRecord &q);

struct HistorySource {
  std::string code;
  StkQuoteRecord quote{};
  MarketKindRecord kind{};  // sessions in HHMM
  bool nightMarket = false;
  bool index = false;  // an index kind: its trend carries the breadth
  // The end of the quote day as served: its 1-minute bars stamped up to this
  // minute are kept (minute stamps compare as whole values); 0: the whole day.
  PackedMinuteStamp cut{};
  // The quote's time (hour, minute, second) at the cut.
  uint32_t cutHhmmss = 0;
};

// Figures of one trading day.
struct DayFigures {
  demomarket::Date date;
  KLineRecord bar{};  // the day bar; its time is the date
  int32_t preClose = 0;
  int32_t preSettle = 0;
  uint32_t preOpenInt = 0;
  double sideVolume = 0;  // the part of the volume reported separately
};

class InstrumentHistory {
 public:
  // `tradingDays` ascending, at least two: the first only serves as the
  // evening of the second; the last is the quote's day.
  InstrumentHistory(HistorySource source, std::vector<demomarket::Date> tradingDays);

  // The price step found in the quote's order book (1 without a book).
  int32_t Tick() const { return tick_; }
  // The quote as served: the source's quote, or with a cut the state at the
  // cut (see below).
  const StkQuoteRecord &Quote() const { return quote_; }
  // Oldest first; the last is the quote's day.
  const std::vector<DayFigures> &Days() const { return days_; }
  // The day bars; the quote day's only when it traded before the cut.
  std::vector<KLineRecord> DayBars() const;

  // The 1-minute bars of day `day` (an index into Days()).
  std::vector<KLineRecord> MinuteBars(size_t day) const;
  // The trades of a day: up to four a minute, the last one at the day's close.
  std::vector<WireTick> Ticks(size_t day) const;
  // Whether the instrument is an index (its trend replies use layout A).
  bool IsIndex() const { return source_.index; }
  // Whether it carries open interest (its quote does).
  bool HasOpenInterest() const { return openInt_; }
  // The trading minutes of the quote day (TradingMinutes), whole.
  std::vector<MinuteSlot> QuoteDayMinutes() const { return Minutes(days_.size() - 1); }
  // A day's trend: a point for the open and one for each trading minute
  // (up to the cut on the cut day). Prices, volumes, amounts and open
  // interest are those of the minute bars; the average price of a point is
  // the volume-weighted mean of its bars' mid prices so far, so that on the
  // cut day the last point's is the quote's.
  std::vector<SimTrendPoint> TrendPoints(size_t day) const;
  TrendHeaderTail TrendTail(size_t day) const;

 private:
  std::vector<MinuteSlot> Minutes(size_t day) const;
  bool IsCutDay(size_t day) const { return cut_ && day + 1 == days_.size(); }
  // A day's 1-minute bars made from its whole figures (the cut day's too).
  std::vector<KLineRecord> WholeDayMinuteBars(size_t day) const;
  // Keeps the quote day's bars up to the cut and makes its day bar and the
  // quote their aggregate.
  void CutQuoteDay();
  void CutQuote(const std::vector<KLineRecord> &kept);

  HistorySource source_;
  std::vector<demomarket::Date> tradingDays_;
  std::vector<DayFigures> days_;
  StkQuoteRecord quote_{};
  int32_t tick_ = 1;
  bool openInt_ = false;
  bool cut_ = false;
  DayFigures wholeDay_{};  // the quote day's figures before the cut
  size_t keptMinutes_ = 0;  // the quote day's 1-minute bars up to the cut
};

// Joins the 1-minute bars of one trading day into bars of `size` minutes
// each (the day's last group may be shorter): time, close, open interest and
// settlement of the group's last bar, open of its first, the extremes,
// volumes and amounts summed.
std::vector<KLineRecord> GroupMinuteBars(const std::vector<KLineRecord> &bars, size_t size);

}  // namespace quotesim
