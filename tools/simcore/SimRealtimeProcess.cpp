/*
 * Runs the real-time process: per instrument, a quote state that starts from what SimMarket serves
 * and advances one random step at a time, feeding each trade into the instrument's LiveDay. States
 * are made on first use and keyed by market code and slot, so they follow their instrument when
 * InsertInstrument shifts indexes. Reading an instrument (Instrument, Day, MoveLast, OptionFields)
 * first steps it up to the process's step_, drawing from its own seeded generator. Instruments of
 * one market kind share one vector of trading minutes. Options get Black-76 fields from their
 * underlying's current state.
 */
#include "tools/simcore/SimRealtimeProcess.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

#include "tools/simcore/SimHistory.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace {

// TimeAt caps the seconds of the day here, so a long run never reads 24:00:00 or later.
constexpr int kDayEnd = 86399;  // 23:59:59

// Kind type codes read as indices: they push kRecIndexQuote, carry breadth counters instead of a
// book, and trade on three steps in four.
bool IsIndexType(uint8_t type) { return type == 10 || type == 40 || type == 120; }
// Kind type codes read as options: their terms come from the code, and they are skipped when
// looking for an underlying.
bool IsOptionType(uint8_t type) { return type == 110 || type == 111 || type == 112; }

// The value is 64-bit so that price plus delta times move cannot overflow before it is clamped
// into [low, high].
int32_t ClampPrice(int64_t value, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

// Standard normal distribution through erfc; NormalPdf is its density, used for the Greeks.
double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double NormalPdf(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }

// 0 Sunday .. 6 Saturday.
int Weekday(int64_t dayNumber) { return static_cast<int>(((dayNumber % 7) + 11) % 7); }

// The third Friday of a month, as a day number.
int64_t ThirdFriday(int year, int month) {
  // Walks from the 1st to the first Friday (weekday 5).
  int64_t day = DayNumber({year, month, 1});
  while (Weekday(day) != 5) ++day;
  // Two weeks on is the third Friday: a month starting on a Wednesday has its first Friday on the
  // 3rd, so this gives the 17th.
  return day + 14;
}

}  // namespace

// The book levels a push kind carries on each side; 0 for other kinds (the index quote), so no
// levels are copied or drawn for them.
int RtQuoteLevels(uint8_t kind) {
  switch (kind) {
    case kRecQuote1:
    case kRecSettleQuote1:
      return 1;
    case kRecQuote5:
    case kRecSettleQuote5:
      return 5;
    case kRecQuote10:
      return 10;
    case kRecQuote3:
      return 3;
    default:
      return 0;
  }
}

// date_ is the quote day as YYYYMMDD; it salts each generator's seed and is the valuation date of
// option fields.
RealtimeProcess::RealtimeProcess(const SimMarket &market, RtProcessOptions options)
    : market_(market),
      options_(options),
      date_(YmdOf(market.QuoteDate())) {}

// Goes through ClockAt, so a market whose day runs past midnight reads its night-hours form.
RtMarketClock RealtimeProcess::MarketTimeAt(int32_t marketCode, uint64_t step) const {
  return market_.ClockAt(marketCode, TimeAt(step));
}

// Converts startTime to seconds, adds step times secondsPerStep, caps at kDayEnd and converts
// back: 093000 with 3 seconds a step at step 100 gives 34200 + 300 = 34500, that is 093500. The
// step is capped before the multiply to bound the product; a zero secondsPerStep keeps startTime.
uint32_t RealtimeProcess::TimeAt(uint64_t step) const {
  const uint32_t t = options_.startTime;
  const uint64_t start = static_cast<uint64_t>(t / 10000 % 100) * 3600 + t / 100 % 100 * 60 + t % 100;
  const uint64_t seconds = std::min<uint64_t>(
      kDayEnd, start + (options_.secondsPerStep == 0 ? 0 : std::min<uint64_t>(step, kDayEnd) * options_.secondsPerStep));
  return static_cast<uint32_t>(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
}

// Unknown indexes give null. A new state is built at step 0 (Init, then StartDay) and caught up
// later by Instrument.
RealtimeProcess::Tracked *RealtimeProcess::Find(int32_t marketCode, int index) {
  const int slot = market_.Slot(marketCode, index);
  if (slot < 0) return nullptr;
  const auto key = std::make_pair(marketCode, slot);
  auto it = instruments_.find(key);
  if (it == instruments_.end()) {
    auto t = std::make_unique<Tracked>();
    t->state.marketCode = marketCode;
    t->state.index = index;
    Init(t->state);
    t->day = StartDay(t->state);
    it = instruments_.emplace(key, std::move(t)).first;
  }
  it->second->state.index = index;  // it may have moved in the table
  return it->second.get();
}

// Linear scan over the current table; -1 when no index holds the slot.
int RealtimeProcess::IndexOfSlot(int32_t marketCode, int slot) const {
  const size_t count = market_.InstrumentCount(marketCode);
  for (size_t i = 0; i < count; ++i) {
    if (market_.Slot(marketCode, static_cast<int>(i)) == slot) return static_cast<int>(i);
  }
  return -1;
}

// Instruments advance only when read, each from its own generator, so untouched instruments cost
// nothing.
const RtInstrument *RealtimeProcess::Instrument(int32_t marketCode, int index) {
  Tracked *t = Find(marketCode, index);
  if (t == nullptr) return nullptr;
  while (t->state.step < step_) StepOnce(*t);
  return &t->state;
}

// Instrument runs first so every step's trades reach the kept day; FillTo works on the copy,
// leaving the kept day as traded.
LiveDay RealtimeProcess::Day(int32_t marketCode, int index) {
  if (Instrument(marketCode, index) == nullptr) return {};
  LiveDay day = Find(marketCode, index)->day;
  if (step_ > 0) day.FillTo(Time());
  return day;
}

// The served day of the instrument, with the trading minutes shared by its kind.
LiveDay RealtimeProcess::StartDay(const RtInstrument &r) {
  const InstrumentHistory *history = market_.History(r.marketCode, r.index);
  if (history == nullptr) return {};
  demomarket::InstrumentPlan ip;
  if (!market_.InstrumentAt(r.marketCode, r.index, &ip)) return {};
  const uint8_t kind = ip.name.kindIndex;
  // One vector per market and kind, taken from the first instrument of that kind to be started and
  // shared with the rest.
  std::shared_ptr<const std::vector<MinuteSlot>> &minutes = minutes_[{r.marketCode, kind}];
  if (minutes == nullptr) minutes = std::make_shared<const std::vector<MinuteSlot>>(history->QuoteDayMinutes());
  return LiveDay(minutes, *history);
}

void RealtimeProcess::Init(RtInstrument &r) const {
  const demomarket::MarketPlan &mp = *market_.FindMarket(r.marketCode);
  demomarket::InstrumentPlan ip;
  market_.InstrumentAt(r.marketCode, r.index, &ip);
  std::memcpy(r.code, ip.name.code, kCodeSize);
  r.code[kCodeSize - 1] = '\0';
  const uint8_t kindIndex = ip.name.kindIndex;
  // A kind index outside the market's kinds leaves kindType as it was, so the instrument is
  // neither index nor option.
  if (kindIndex < std::min<int>(mp.info.kindCount, kMaxKindsPerMarket)) r.kindType = mp.info.kinds[kindIndex].type;
  r.isIndex = IsIndexType(r.kindType);
  r.isOption = IsOptionType(r.kindType);
  // Push kinds cycled by slot for instruments without a forced kind: slot 7 gives 7 % 6 = 1,
  // kRecSettleQuote5. A quoteKind option of 1..6 is taken as the push kind for every non-index.
  static constexpr uint8_t kMixed[6] = {kRecQuote5, kRecSettleQuote5, kRecQuote1, kRecSettleQuote1, kRecQuote10, kRecQuote3};
  if (r.isIndex) {
    r.pushKind = kRecIndexQuote;
  } else if (options_.quoteKind >= 1 && options_.quoteKind <= 6) {
    r.pushKind = options_.quoteKind;
  } else if (market_.IsShare(r.marketCode, r.index)) {
    r.pushKind = kRecQuote10;  // a share's book has ten levels each side
  } else {
    r.pushKind = kMixed[static_cast<size_t>(market_.Slot(r.marketCode, r.index)) % 6];
  }

  // The state starts from the quote served; the process constants follow the
  // whole day's demo quote, so that a cut day trades as the whole one would.
  const StkQuoteRecord demo = market_.Quote(r.marketCode, r.index);
  // The plan's quote is the whole day; demo may be cut at the market time. The process constants
  // below use the whole one.
  const StkQuoteRecord &whole = ip.quote;
  StkQuoteRecord &q = r.quote;
  q = StkQuoteRecord{};
  // The static part.
  q.preClose = demo.preClose;
  // With no previous settlement the previous close serves.
  q.preSettle = demo.preSettle != 0 ? demo.preSettle : demo.preClose;
  q.preOpenInt = demo.preOpenInt;
  q.open = demo.open;
  q.staticReserved = demo.staticReserved;
  q.settle = demo.settle;
  q.limitUp = demo.limitUp;
  q.limitDown = demo.limitDown;
  q.avgVolume = demo.avgVolume;
  // The quote.
  q.high = demo.high;
  q.low = demo.low;
  q.last = demo.last;
  q.volume = demo.volume;
  q.amount = demo.amount;
  if (!r.isIndex) {
    q.openInt = demo.openInt;
    q.curVolume = demo.curVolume;
    q.avgPrice = demo.avgPrice;
    // Running sum of price times volume, from which TradeQuote derives avgPrice after each trade.
    r.averageValue = static_cast<double>(q.avgPrice) * q.volume;
    // Only the levels the push kind carries are copied; the rest stay zero.
    const int n = RtQuoteLevels(r.pushKind);
    for (int i = 0; i < n; ++i) {
      q.bid[i] = demo.bid[i];
      q.ask[i] = demo.ask[i];
    }
  }
  r.time = TimeAt(0);

  const InstrumentHistory *history = market_.History(r.marketCode, r.index);
  // At least 1, so book levels and non-index moves always differ in price.
  r.tick = history != nullptr ? std::max<int32_t>(1, history->Tick()) : 1;
  // An index goes on with the breadth its day's trend ends with.
  if (r.isIndex && history != nullptr) {
    // The last day of the history is the quote day.
    const std::vector<SimTrendPoint> trend = history->TrendPoints(history->Days().size() - 1);
    if (!trend.empty()) {
      const IndexBreadth &b = trend.back().breadth;
      q.counter1 = static_cast<int16_t>(b.deviation);
      q.counter2 = b.rising;
      q.counter3 = b.falling;
    }
  }
  // Packed fields are copied before they meet a function taking references.
  const uint32_t divisor = ip.name.priceDivisor;
  const uint16_t unit = ip.name.volumeUnit;
  const int32_t preClose = q.preClose;
  const int32_t limitUp = q.limitUp;
  const int32_t limitDown = q.limitDown;
  r.divisor = std::max<uint32_t>(1, divisor);
  r.unit = std::max<uint16_t>(1, unit);
  // At least one tick, so the fallback band below is never empty.
  const int32_t reference = std::max<int32_t>(r.tick, preClose);
  const int32_t last = q.last;
  // An index moves by 1/20000 of its last (or previous close): 3,500,000 gives 175 per delta unit;
  // other instruments move by one tick.
  r.move = r.isIndex ? std::max<int32_t>(1, (last > 0 ? last : preClose) / 20000) : r.tick;
  // With both limits, the band is the limits with the floor at least one tick; otherwise half to
  // one and a half of the reference, e.g. 1000 gives 500..1500, the ceiling capped at INT32_MAX /
  // 2.
  if (limitUp > 0 && limitDown > 0) {
    r.floor = std::max<int32_t>(r.tick, limitDown);
    r.ceiling = std::max<int32_t>(r.floor, limitUp);
  } else {
    r.floor = std::max<int32_t>(r.tick, reference / 2);
    r.ceiling = static_cast<int32_t>(std::min<int64_t>(INT32_MAX / 2, static_cast<int64_t>(reference) * 3 / 2));
  }
  // Highest volume a book level draws: whole-day volume 120000 gives 240, never below 10.
  r.depth = std::max(10.0, std::floor(static_cast<double>(whole.volume) / 500.0));
  // Each trade draws 1..lotsPerStep lots; average volume 100 gives 5.
  r.lotsPerStep = std::max(1.0, std::floor(static_cast<double>(whole.avgVolume) / 20.0));
  // Per-lot amount of the whole day, used by index trades; 0 with no volume.
  r.amountPerLot = whole.volume > 0 ? static_cast<double>(whole.amount) / static_cast<double>(whole.volume) : 0.0;
  // Seeded by market, code and date, so the same content replays the same sequence.
  r.random = SimRandom(std::to_string(r.marketCode) + "|" + r.code + "|rt|" + std::to_string(date_));
  if (r.isOption) ReadOptionTerms(r);
}

// On any parse failure the terms stay at their defaults; a strike not above 0 then makes
// OptionFields empty. Example: "m2509-C-2800" gives letters "m", month 2509, a call, strike 2800.
void RealtimeProcess::ReadOptionTerms(RtInstrument &r) const {
  // Codes: <letters><YYMM>, then C or P (after a '-' in some forms), then
  // the strike as the trailing digits.
  const std::string code = r.code;
  size_t letters = 0;
  while (letters < code.size() && std::isalpha(static_cast<unsigned char>(code[letters]))) ++letters;
  if (letters == 0 || code.size() < letters + 4) return;
  const std::string prefix = code.substr(0, letters);
  const std::string yymm = code.substr(letters, 4);
  if (!std::all_of(yymm.begin(), yymm.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
  const size_t cp = code.find_first_of("CP", letters + 4);
  size_t digits = code.size();
  while (digits > 0 && code[digits - 1] >= '0' && code[digits - 1] <= '9') --digits;
  // Both a C or P after the month digits and trailing strike digits are required.
  if (cp == std::string::npos || digits == code.size()) return;
  r.option.call = code[cp] == 'C';
  r.option.strike = std::stod(code.substr(digits));

  // The product: the option market's product of that code, or whose
  // underlying product has it.
  const demomarket::Description &d = market_.Description();
  const demomarket::ProductLine *product = nullptr;
  // A product whose code equals the prefix wins; a match on the underlying is taken only when none
  // does.
  for (const demomarket::MarketLine &m : d.markets) {
    if (m.code != r.marketCode) continue;
    for (const demomarket::ProductLine &p : m.products) {
      if (p.what == demomarket::ProductKind::Option && p.code == prefix) product = &p;
    }
    for (const demomarket::ProductLine &p : m.products) {
      if (product == nullptr && p.what == demomarket::ProductKind::Option && p.underlying == prefix) product = &p;
    }
  }
  if (product == nullptr) return;
  r.option.volatility = product->iv / 100.0;

  // YY is read as 20YY.
  const int year = 2000 + std::stoi(yymm.substr(0, 2));
  const int month = std::stoi(yymm.substr(2, 2));
  // Index options end on the third Friday of their month, futures options
  // on the 25th of the month before the underlying's.
  bool onIndex = false;
  std::string underlying = prefix + yymm;
  // The underlying is a standalone instrument when the product's underlying code is itself listed
  // in some market and is not the prefix; otherwise it is the futures contract prefix plus YYMM.
  for (const demomarket::MarketPlan &mp : market_.Plan().markets) {
    if (market_.FindInstrument(mp, product->underlying) >= 0 && product->underlying != prefix) onIndex = true;
  }
  if (onIndex) underlying = product->underlying;
  int64_t expiry = 0;
  if (onIndex) {
    expiry = ThirdFriday(year, month);
    r.option.style = 0;
  } else {
    // The 25th of the month before: 2509 gives 2025-08-25, and a January month gives December 25
    // of the year before.
    expiry = month == 1 ? DayNumber({year - 1, 12, 25}) : DayNumber({year, month - 1, 25});
    r.option.style = 1;
  }
  r.option.expiry = YmdOf(DateOfDayNumber(expiry));
  // The first instrument with that code in plan order that is not an option; its slot lets
  // OptionFields find it after table inserts.
  for (const demomarket::MarketPlan &mp : market_.Plan().markets) {
    const int at = market_.FindInstrument(mp, underlying);
    if (at < 0) continue;
    demomarket::InstrumentPlan ip;
    if (!market_.InstrumentAt(mp.info.code, at, &ip)) continue;
    const uint8_t k = ip.name.kindIndex;
    if (k < std::min<int>(mp.info.kindCount, kMaxKindsPerMarket) && IsOptionType(mp.info.kinds[k].type)) continue;
    r.option.underlyingMarket = mp.info.code;
    r.option.underlyingIndex = at;
    r.option.underlyingSlot = market_.Slot(mp.info.code, at);
    break;
  }
}

// With last 100, tick 1 and five levels: bids 100..96, asks 101..105. Levels past floor or ceiling
// are zeroed; volumes are 1..depth.
void RealtimeProcess::DrawBook(RtInstrument &r) const {
  StkQuoteRecord &q = r.quote;
  const int n = RtQuoteLevels(r.pushKind);
  const int32_t last = q.last;
  for (int i = 0; i < n; ++i) {
    const int64_t bid = static_cast<int64_t>(last) - static_cast<int64_t>(i) * r.tick;
    const int64_t ask = static_cast<int64_t>(last) + static_cast<int64_t>(i + 1) * r.tick;
    const uint32_t bidVolume = static_cast<uint32_t>(1 + std::floor(r.random.Next() * r.depth));
    const uint32_t askVolume = static_cast<uint32_t>(1 + std::floor(r.random.Next() * r.depth));
    q.bid[i] = bid >= r.floor ? QuoteLevel{static_cast<int32_t>(bid), bidVolume} : QuoteLevel{0, 0};
    q.ask[i] = ask <= r.ceiling ? QuoteLevel{static_cast<int32_t>(ask), askVolume} : QuoteLevel{0, 0};
  }
}

// A draw below 0.5 (0.75 for an index) trades; 0.5..0.75 for a non-index redraws the book; above
// that nothing changes but the step, keeping time and changedAt.
void RealtimeProcess::StepOnce(Tracked &t) const {
  RtInstrument &r = t.state;
  const uint64_t next = r.step + 1;
  r.step = next;
  StkQuoteRecord &q = r.quote;
  const double u = r.random.Next();
  const bool trade = u < (r.isIndex ? 0.75 : 0.5);
  const bool bookOnly = !trade && !r.isIndex && u < 0.75;
  if (!trade && !bookOnly) return;
  r.changedAt = next;
  r.time = TimeAt(next);
  if (bookOnly) {
    DrawBook(r);
    return;
  }

  const double d = r.random.Next();
  // Move in units of r.move: -1 and +1 and 0 at 30% each, -2 and +2 at 5% each.
  const int delta = d < 0.3 ? -1 : d < 0.6 ? 1 : d < 0.9 ? 0 : d < 0.95 ? -2 : 2;
  // Before its first trade of the day an instrument moves from its previous close.
  const int32_t last = q.last;
  const int32_t from = last > 0 ? last : q.preClose;
  TradeAt(t, ClampPrice(static_cast<int64_t>(from) + static_cast<int64_t>(delta) * r.move, r.floor, r.ceiling));
}

// The instrument is caught up first; a price outside its band is refused and nothing changes.
bool RealtimeProcess::MoveLast(int32_t marketCode, int index, int32_t price) {
  if (Instrument(marketCode, index) == nullptr) return false;
  Tracked &t = *Find(marketCode, index);
  RtInstrument &r = t.state;
  if (price < r.floor || price > r.ceiling) return false;
  r.changedAt = step_;
  r.time = TimeAt(step_);
  TradeAt(t, price);
  return true;
}

// The trade carries the price before it and the day's cumulative volume, amount and open interest
// after it.
void RealtimeProcess::TradeAt(Tracked &t, int32_t last) const {
  RtInstrument &r = t.state;
  StkQuoteRecord &q = r.quote;
  const int32_t before = q.last;
  const int32_t preClose = q.preClose;
  LiveTrade trade;
  trade.previous = before > 0 ? before : preClose;
  TradeQuote(r, last);
  trade.time = r.time;
  trade.price = q.last;
  trade.volume = q.volume;
  trade.amount = q.amount;
  trade.openInt = static_cast<int32_t>(q.openInt);
  trade.avgPrice = q.avgPrice;
  trade.breadth = IndexBreadth{q.counter1, q.counter2, q.counter3};
  t.day.Trade(trade);
}

void RealtimeProcess::TradeQuote(RtInstrument &r, int32_t last) const {
  StkQuoteRecord &q = r.quote;
  q.last = last;
  // An open of 0 means no trade yet, so the first trade sets it.
  if (q.open == 0) q.open = last;  // the day's first trade
  const int32_t high = q.high;
  const int32_t low = q.low;
  q.high = std::max(high, last);
  // A low of 0 means none yet.
  q.low = low > 0 ? std::min(low, last) : last;
  const double lots = 1 + std::floor(r.random.Next() * r.lotsPerStep);
  q.volume = q.volume + lots;
  q.curVolume = static_cast<float>(lots);
  if (r.isIndex) {
    const int32_t preClose = q.preClose;
    // An index's amount per lot scales with last over previous close.
    const double value = r.amountPerLot * static_cast<double>(last) / std::max<int32_t>(1, preClose);
    q.amount = std::round(q.amount + lots * value);
    const double noise = r.random.Next();
    const double quiet = r.random.Next();
    const IndexBreadth breadth = IndexBreadthAt(last, preClose, noise, quiet);
    q.counter1 = static_cast<int16_t>(breadth.deviation);
    q.counter2 = breadth.rising;
    q.counter3 = breadth.falling;
    return;
  }
  // Amount per lot is the price divided by the divisor, times the volume unit.
  q.amount = std::round(q.amount + lots * static_cast<double>(last) / r.divisor * r.unit);
  if (q.openInt > 0) {
    // Open interest walks by up to 0.8 of the lots either way, never below 1, and only if already
    // positive.
    const int64_t change = std::llround(lots * 0.8 * r.random.Signed());
    q.openInt = static_cast<uint32_t>(std::max<int64_t>(1, static_cast<int64_t>(q.openInt) + change));
  }
  r.averageValue += lots * static_cast<double>(last);
  const double volume = q.volume;
  // Volume is at least one lot after any trade, so the division has a non-zero divisor.
  q.avgPrice = static_cast<int32_t>(std::llround(r.averageValue / volume));
  // Settle-quote kinds settle at the average price rounded to the tick grid and kept in the band.
  if (r.pushKind == kRecSettleQuote1 || r.pushKind == kRecSettleQuote5) {
    const int64_t grid = static_cast<int64_t>(std::llround(static_cast<double>(q.avgPrice) / r.tick)) * r.tick;
    q.settle = ClampPrice(grid, r.floor, r.ceiling);
  }
  DrawBook(r);
}

std::vector<RtOptionItem> RealtimeProcess::OptionFields(const RtInstrument &r) {
  std::vector<RtOptionItem> items;
  // Needs an option with a resolved underlying, a strike and a volatility.
  if (!r.isOption || r.option.underlyingIndex < 0 || r.option.strike <= 0 || r.option.volatility <= 0) return items;
  const int underlying = IndexOfSlot(r.option.underlyingMarket, r.option.underlyingSlot);
  const RtInstrument *u = underlying < 0 ? nullptr : Instrument(r.option.underlyingMarket, underlying);
  if (u == nullptr) return items;
  // The underlying's last in price units; strike is compared in the same units as read from the
  // code.
  const double forward = static_cast<double>(u->quote.last) / u->divisor;
  if (forward <= 0) return items;
  const RtOptionTerms &t = r.option;
  // Black-76 without discounting, as the demo market prices its options.
  const int64_t days = std::max<int64_t>(1, DayNumber({static_cast<int>(t.expiry / 10000),
                                                       static_cast<int>(t.expiry / 100 % 100),
                                                       static_cast<int>(t.expiry % 100)}) -
                                                DayNumber({static_cast<int>(date_ / 10000),
                                                           static_cast<int>(date_ / 100 % 100),
                                                           static_cast<int>(date_ % 100)}));
  const double years = static_cast<double>(days) / 365.0;
  // A smile: strike 110 against forward 100 gives |ln 1.1| ≈ 0.095, raising the volatility about
  // 7.6%.
  const double vol = t.volatility * (1.0 + 0.8 * std::fabs(std::log(t.strike / forward)));
  const double sd = vol * std::sqrt(years);
  const double d1 = (std::log(forward / t.strike) + 0.5 * sd * sd) / sd;
  const double d2 = d1 - sd;
  const double price = t.call ? forward * NormalCdf(d1) - t.strike * NormalCdf(d2)
                              : t.strike * NormalCdf(-d2) - forward * NormalCdf(-d1);
  const double delta = t.call ? NormalCdf(d1) : NormalCdf(d1) - 1.0;
  const double gamma = NormalPdf(d1) / (forward * sd);
  const double vega = forward * NormalPdf(d1) * std::sqrt(years) / 100.0;
  const double theta = -forward * NormalPdf(d1) * vol / (2.0 * std::sqrt(years)) / 365.0;
  const double rho = -years * price / 100.0;
  // Historical volatility is reported as 0.9 of the product's.
  items = {{kOptionHistoricalVolatility, t.volatility * 0.9},
           {kOptionExerciseStyle, static_cast<double>(t.style)},
           {kOptionExpiryDate, static_cast<double>(t.expiry)},
           {kOptionImpliedVolatility, vol},
           {kOptionDelta, delta},
           {kOptionGamma, gamma},
           {kOptionRho, rho},
           {kOptionTheta, theta},
           {kOptionVega, vega}};
  return items;
}

}  // namespace quotesim
