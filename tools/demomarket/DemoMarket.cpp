/*
 * Builds a deterministic demo market from a description: instrument names and end-of-day quotes
 * for futures, indices, bonds, shares and options, plus the time-zone, holiday, extra-workday and
 * Friday configuration text. BuildDemoPlan runs a Planner, which first picks the quote day by
 * stepping back to the latest trading day. It then adds the non-option instruments of every
 * market, recording futures and indices as underlyings. Next it prices options off those
 * underlyings, and last it numbers each market's instruments. Every quote is drawn by FillQuote
 * from an Rng seeded with the instrument's code, around reference prices derived from the product
 * line.
 */
#include "tools/demomarket/DemoMarket.h"

#include <string.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "adapter/SeededRandom.h"

namespace demomarket {
namespace {

// The price decimals the quote tables show: the digits after the point of a
// divisor that is a power of ten.
uint8_t PriceDecimals(uint32_t divisor) {
  // Counts trailing zeros only, so a divisor of 1000 gives 3, while 1 or 25 gives 0.
  uint8_t digits = 0;
  while (divisor >= 10 && divisor % 10 == 0) {
    divisor /= 10;
    ++digits;
  }
  return digits;
}

// --- Dates -----------------------------------------------------------------

// Days since 1970-01-01 of a civil date.
int64_t DaysFromCivil(int y, int m, int d) {
  // Counts years from March, so a leap day falls at the end of the counted year; 400-year eras of
  // 146097 days keep negative years exact.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves the origin so that 1970-01-01 gives 0: year 1969, era 4, yoe 369, doy 306,
  // doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, using the same March-based year and 400-year eras; the year is
// bumped back for January and February.
Date CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  Date r;
  r.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  r.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  r.year = static_cast<int>(yoe + era * 400 + (r.month <= 2));
  return r;
}

// Every weekday and holiday computation goes through this day count, so dates compare as plain
// integers.
int64_t Days(const Date &d) { return DaysFromCivil(d.year, d.month, d.day); }

// 0 Sunday ... 6 Saturday.
int Weekday(int64_t days) { return static_cast<int>(((days % 7) + 11) % 7); }

// Takes a month from 1 to 12; other values index outside the table.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

bool ValidDate(const Date &d) {
  // Every planning step depends on this range check passing first in Build.
  return d.year >= 1980 && d.year <= 2200 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month);
}

// The n-th given weekday of a month (n >= 1) or, with n = -1, the last.
int64_t NthWeekday(int y, int m, int weekday, int n) {
  // Counts back from the month's last day to the wanted weekday; (x + 7) % 7 keeps the step
  // between 0 and 6.
  if (n < 0) {
    const int64_t last = DaysFromCivil(y, m, DaysInMonth(y, m));
    return last - (Weekday(last) - weekday + 7) % 7;
  }
  const int64_t first = DaysFromCivil(y, m, 1);
  // Forward to the first matching weekday, then whole weeks on; weekday 5 with n = 3 is the third
  // Friday.
  return first + (weekday - Weekday(first) + 7) % 7 + 7 * (n - 1);
}

// Packs a date as YYYYMMDD, e.g. 2025-03-07 becomes 20250307; bond dates compare in this form.
int Ymd(const Date &d) { return d.year * 10000 + d.month * 100 + d.day; }

// A date moved by whole months, its day clamped to the month's length.
Date AddMonths(const Date &d, int months) {
  // Works on a month index counted from year 0, so 2024-01-31 plus one month gives February 2024,
  // and its day is clamped to 29.
  const int index = d.year * 12 + (d.month - 1) + months;
  Date r{index / 12, index % 12 + 1, 0};
  r.day = std::min(d.day, DaysInMonth(r.year, r.month));
  return r;
}

// --- Calendar --------------------------------------------------------------

const HolidayLine *HolidaysOf(const Description &d, int year) {
  // A line for the exact year wins at once; a year-0 line serves any year with no exact line.
  const HolidayLine *fallback = nullptr;
  for (const HolidayLine &h : d.holidays) {
    if (h.year == year) return &h;
    if (h.year == 0) fallback = &h;
  }
  return fallback;
}

bool IsHoliday(const Description &d, const Date &date) {
  const HolidayLine *h = HolidaysOf(d, date.year);
  if (h == nullptr) return false;
  // Ranges are inclusive MMDD pairs, so 1001..1007 covers October 1 to 7.
  const int mmdd = date.month * 100 + date.day;
  return std::any_of(h->ranges.begin(), h->ranges.end(),
                     [mmdd](const std::pair<int, int> &r) { return r.first <= mmdd && mmdd <= r.second; });
}

// The weekdays that are closing days of a year, per month.
std::vector<std::vector<int>> WeekdayHolidays(const Description &d, int year) {
  // Thirteen slots let the month number index directly; slot 0 stays empty.
  std::vector<std::vector<int>> months(13);
  for (int m = 1; m <= 12; ++m) {
    for (int day = 1; day <= DaysInMonth(year, m); ++day) {
      const Date date{year, m, day};
      const int wd = Weekday(Days(date));
      // Weekend days are left out, since they never trade anyway.
      if (wd != 0 && wd != 6 && IsHoliday(d, date)) months[m].push_back(day);
    }
  }
  return months;
}

// --- Seeded numbers --------------------------------------------------------

// The demo market's own salt.
class Rng : public SeededRandom {
 public:
  explicit Rng(std::string_view seed) : SeededRandom(seed, 0x5A4B44454D4F3031ull) {}
};

// --- Prices ----------------------------------------------------------------

// Conversion between exchange units and the int32 units of the records.
struct Scale {
  // Record prices are exchange prices times this divisor.
  uint32_t divisor = 1;
  // A tick of 0.5 with divisor 1000 becomes 500.
  int32_t tick = 1;  // in record units

  explicit Scale(const ProductLine &p)
      : divisor(p.divisor), tick(static_cast<int32_t>(std::llround(p.tick * p.divisor))) {}

  int32_t Round(double value) const {
    // Snaps to the nearest tick: 3512.37 with divisor 1000 and tick 500 gives 7024.74 ticks, so
    // 7025 × 500 = 3512500.
    const double units = value * divisor / tick;
    return static_cast<int32_t>(std::llround(units) * tick);
  }
  // The 1e-9 nudge keeps a value that floating error leaves just under a whole tick from losing
  // that tick; Ceil nudges the other way.
  int32_t Floor(double value) const { return static_cast<int32_t>(std::floor(value * divisor / tick + 1e-9) * tick); }
  int32_t Ceil(double value) const { return static_cast<int32_t>(std::ceil(value * divisor / tick - 1e-9) * tick); }
  double Value(int32_t units) const { return static_cast<double>(units) / divisor; }
};

// The standard normal distribution function, written with erfc.
double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Black-76 price of a European option on a forward price, no discounting.
double OptionPrice(bool call, double forward, double strike, double vol, double years) {
  // Zero vol or zero years makes sd zero, and the division below is then undefined.
  const double sd = vol * std::sqrt(years);
  const double d1 = (std::log(forward / strike) + 0.5 * sd * sd) / sd;
  const double d2 = d1 - sd;
  return call ? forward * NormalCdf(d1) - strike * NormalCdf(d2) : strike * NormalCdf(-d2) - forward * NormalCdf(-d1);
}

// Inputs of one quote beyond the seeded moves.
struct QuoteInputs {
  // Previous settlement in record units; it also seeds preClose.
  int32_t preSettle = 0;
  int32_t lastTarget = 0;  // price the day moved towards
  int32_t limitUp = 0;     // 0: no limits (indices)
  int32_t limitDown = 0;
  double move = 0;         // typical relative size of the day's swings
  double volume = 0;
  double openInt = 0;
  uint16_t unit = 1;
  int32_t minutes = 1;     // trading minutes of the kind
  bool book = true;        // bid and ask levels
  int levels = 5;          // levels of each side of the book
};

void FillQuote(const Scale &s, Rng &rng, const QuoteInputs &in, StkQuoteRecord &q, PackedSecondStamp time) {
  // With no limits the floor is one tick and the ceiling half of INT32_MAX, which keeps later tick
  // additions from overflowing int32.
  const int32_t floorPrice = in.limitDown > 0 ? in.limitDown : s.tick;
  const int32_t ceilPrice = in.limitUp > 0 ? in.limitUp : INT32_MAX / 2;
  auto clamp = [&](int32_t v) { return std::clamp(v, floorPrice, ceilPrice); };

  // Worked on in locals: the record's fields are packed.
  const int32_t preSettle = in.preSettle;
  // Previous close drifts from previous settlement by up to about 0.3 of the day's move.
  int32_t preClose = clamp(s.Round(s.Value(preSettle) * (1.0 + rng.Signed() * 0.3 * in.move)));
  if (preClose == preSettle) {
    // Forces the two references apart by a tick, upward unless that passes the limit up.
    preClose = preSettle + s.tick <= ceilPrice ? preSettle + s.tick : preSettle - s.tick;
  }
  const int32_t last = clamp(in.lastTarget);
  const int32_t open = clamp(s.Round(s.Value(preClose) * (1.0 + rng.Signed() * 0.5 * in.move)));
  // High and low extend beyond the open/last range, so low ≤ min(open, last) and high ≥ max(open,
  // last) before clamping.
  const int32_t top = std::max(open, last);
  const int32_t bottom = std::min(open, last);
  const int32_t high = clamp(top + s.Round(s.Value(top) * rng.Next() * 0.5 * in.move));
  const int32_t low = clamp(bottom - s.Round(s.Value(bottom) * rng.Next() * 0.5 * in.move));
  q.preSettle = preSettle;
  q.preClose = preClose;
  q.limitUp = in.limitUp;
  q.limitDown = in.limitDown;
  q.last = last;
  q.open = open;
  q.high = high;
  q.low = low;

  // Volume varies by -30% to +30% around the input, with a floor of 2.
  q.volume = std::max(2.0, std::round(in.volume * (0.7 + 0.6 * rng.Next())));
  // Typical price weights the last price twice: (open + high + low + 2 × last) / 5, in exchange
  // units.
  const double average = (s.Value(open) + s.Value(high) + s.Value(low) + 2.0 * s.Value(last)) / 5.0;
  q.amount = std::round(average * q.volume * in.unit);
  q.avgPrice = static_cast<int32_t>(std::llround(average * s.divisor));
  if (in.openInt > 0) {
    // Open interest is kept at least half the day's volume; previous open interest lies within ±5%
    // of it.
    q.openInt = static_cast<uint32_t>(std::max(q.volume * 0.5, std::round(in.openInt * (0.8 + 0.4 * rng.Next()))));
    q.preOpenInt = static_cast<uint32_t>(std::round(q.openInt * (0.95 + 0.1 * rng.Next())));
  }
  q.curVolume = static_cast<float>(1 + std::floor(rng.Next() * 30));
  // Average volume per trading minute over the kind's session length, varied ±20%.
  q.avgVolume = std::round(q.volume / std::max(1, in.minutes) * (0.8 + 0.4 * rng.Next()));
  q.time = time;
  if (in.book) {
    // Settlement is set only for quotes with a book; an index keeps whatever the zeroed record
    // held.
    q.settle = clamp(s.Round(average));
    // Depth per level grows with volume: 10 lots up to 5000 volume, then volume / 500.
    const double depth = std::max(10.0, q.volume / 500.0);
    for (int i = 0; i < in.levels; ++i) {
      // Bid 0 sits at last and ask 0 one tick above, e.g. last 3512500 with tick 500 gives 3512500
      // / 3513000; levels past a limit are left unset.
      const int32_t bid = last - i * s.tick;
      const int32_t ask = last + (i + 1) * s.tick;
      if (bid >= floorPrice) {
        q.bid[i] = {bid, static_cast<uint32_t>(1 + std::floor(rng.Next() * depth))};
      }
      if (ask <= ceilPrice) {
        q.ask[i] = {ask, static_cast<uint32_t>(1 + std::floor(rng.Next() * depth))};
      }
    }
  }
}

// --- Instruments -----------------------------------------------------------

// A listed futures contract or index, as options see their underlying.
struct Underlying {
  // Option codes and expiries are built from this YYMM.
  int yymm = 0;          // contract month YYMM (0 for an index)
  std::string code;      // own code
  std::string mapped;    // mapped code
  double preSettle = 0;  // exchange units (an index: previous close)
  double last = 0;
  // Option price limits are this percent of the underlying's previous settlement.
  double limit = 10;     // percent
};

void CopyField(char *field, size_t size, const std::string &text) {
  // Zero-fills first and copies at most size - 1 bytes, so the field always ends in NUL and longer
  // text is cut.
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string TwoDigits(int v) {
  char buf[8];
  // Only the last two digits are printed, so 2025 gives "25" and 7 gives "07".
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

class Planner {
 public:
  // error may be null; Fail then just returns false.
  Planner(const Description &d, const Date &today, std::string *error) : d_(d), today_(today), error_(error) {}

  bool Build(DemoPlan &plan) {
    // The quote day steps back at most 60 days to the latest trading day at or before today.
    if (!ValidDate(today_)) return Fail("the date " + std::to_string(Ymd(today_)) + " is not usable");
    quoteDate_ = today_;
    for (int i = 0; i < 60 && !IsTradingDay(d_, quoteDate_); ++i) {
      quoteDate_ = CivilFromDays(Days(quoteDate_) - 1);
    }
    plan.quoteDate = quoteDate_;
    plan.markets.clear();
    // Futures and indices first: options price off them.
    for (const MarketLine &m : d_.markets) {
      MarketPlan mp;
      mp.info = MarketRecord(m);
      mp.keepsMappedCodes = m.type == 1;
      mp.keepsFinance = TMarketData::IsStockMarketCode(m.code);
      for (const ProductLine &p : m.products) {
        if (p.what == ProductKind::Futures && !AddFutures(m, p, mp)) return false;
        if (p.what == ProductKind::Index && !AddIndex(m, p, mp)) return false;
        if (p.what == ProductKind::Bond && !AddBond(m, p, mp)) return false;
        if (p.what == ProductKind::Share && !AddShare(m, p, mp)) return false;
      }
      plan.markets.push_back(std::move(mp));
    }
    for (size_t i = 0; i < d_.markets.size(); ++i) {
      for (const ProductLine &p : d_.markets[i].products) {
        // plan.markets[i] lines up with d_.markets[i], since the first loop pushes one plan per
        // market in order.
        if (p.what == ProductKind::Option && !AddOptions(d_.markets[i], p, plan.markets[i])) return false;
      }
    }
    for (size_t i = 0; i < d_.markets.size(); ++i) {
      // Finish runs last because it numbers instruments by their final positions.
      if (!Finish(static_cast<uint8_t>(i), d_.markets[i], plan.markets[i])) return false;
    }
    plan.timeZoneIni = TimeZoneIni();
    plan.holidayIni = DayListIni(true);
    plan.extraWorkdayIni = DayListIni(false);
    plan.fridayIni = FridayIni();
    return true;
  }

 private:
  bool Fail(const std::string &message) {
    if (error_ != nullptr) *error_ = message;
    return false;
  }

  static MarketInfoRecord MarketRecord(const MarketLine &m) {
    MarketInfoRecord r;
    // Zero-filling leaves unused kind and session slots at 0.
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    r.code = m.code;
    r.type = m.type;
    CopyField(r.name, sizeof r.name, m.name);
    CopyField(r.folder, sizeof r.folder, m.folder);
    r.timeZone = 8;
    r.kindCount = static_cast<uint16_t>(m.kinds.size());
    r.dayOpen = m.dayOpen;
    r.dayClose = m.dayClose;
    for (size_t k = 0; k < m.kinds.size(); ++k) {
      MarketKindRecord &kind = r.kinds[k];
      kind.type = m.kinds[k].type;
      CopyField(kind.name, sizeof kind.name, m.kinds[k].name);
      kind.sessionCount = static_cast<uint8_t>(m.kinds[k].sessions.size());
      for (size_t s = 0; s < m.kinds[k].sessions.size(); ++s) {
        kind.sessionOpen[s] = m.kinds[k].sessions[s].open;
        kind.sessionClose[s] = m.kinds[k].sessions[s].close;
      }
    }
    CopyField(r.ext, sizeof r.ext, "zk");
    return r;
  }

  static int32_t KindMinutes(const KindLine &k) {
    int32_t total = 0;
    for (const SessionHours &s : k.sessions) {
      // Converts HHMM to minutes, so 0900–1015 is 75; evening hours written past 2400 work the
      // same, e.g. 2100–2630 is 330.
      total += (s.close / 100 * 60 + s.close % 100) - (s.open / 100 * 60 + s.open % 100);
    }
    return total;
  }

  // The quote time: the quote day at the kind's last close (after-midnight
  // hours folded back).
  PackedSecondStamp CloseTime(const KindLine &k) const {
    // Uses the last session of the kind; 2630 becomes 02:30, still on the quote day's date.
    int close = k.sessions.back().close;
    if (close >= 2400) close -= 2400;
    return PackedSecondStamp::Make(quoteDate_.month, quoteDate_.day, close / 100, close % 100, 0);
  }

  bool NewInstrument(const MarketLine &m, const ProductLine &p, MarketPlan &mp, const std::string &code,
                     const std::string &mapped, const std::string &name, InstrumentPlan *&out) {
    // The limits follow the 20-character code and name fields, and the 16-bit instrument index.
    if (code.size() > 20 || mapped.size() > 20) return Fail("code " + code + " is longer than 20 characters");
    if (name.size() > 20) return Fail("the name of " + code + " is longer than 20 bytes");
    if (mp.instruments.size() >= 65535) return Fail("market " + std::to_string(m.code) + " has too many instruments");
    InstrumentPlan ip;
    std::memset(static_cast<void *>(&ip), 0, sizeof ip);
    StkNameRecord &n = ip.name;
    n.kindIndex = static_cast<uint8_t>(p.kindIndex);
    CopyField(n.code, sizeof n.code, code);
    CopyField(n.name, sizeof n.name, name);
    n.priceDivisor = p.divisor;
    n.nameFlags = PriceDecimals(p.divisor);
    n.volumeUnit = p.unit;
    n.tradeUnit = 1;
    // The mapped code is kept only for markets of type 1.
    if (mp.keepsMappedCodes) CopyField(ip.mapped.code, sizeof ip.mapped.code, mapped);
    mp.instruments.push_back(ip);
    // The pointer lasts only until the next push_back into mp.instruments, so each caller fills
    // the quote before adding another instrument.
    out = &mp.instruments.back();
    return true;
  }

  bool AddFutures(const MarketLine &m, const ProductLine &p, MarketPlan &mp) {
    const std::vector<int> months = ContractMonths(p.months, today_);
    const Scale s(p);
    Rng product(p.code);
    // Drawn once per product: a slope of the futures curve, and which of the first three contracts
    // gets the most trading.
    const double carry = product.Signed() * 0.003;  // per month along the curve
    const int dominant = static_cast<int>(product.Next() * std::min<size_t>(3, months.size()));
    const KindLine &kind = m.kinds[p.kindIndex];
    std::vector<Underlying> &listed = futures_[p.code];
    for (size_t k = 0; k < months.size(); ++k) {
      // ContractMonths returns YYYYMM; keeping four digits leaves YYMM.
      const int yymm = months[k] % 10000;
      const std::string yy = TwoDigits(yymm / 100);
      const std::string mm = TwoDigits(yymm % 100);
      const std::string code = p.code + yy + mm;
      // The Czce style drops the first digit of the year: product SR and 2510 give SR510 instead
      // of SR2510.
      const std::string mapped = m.style == CodeStyle::Czce ? p.code + yy.substr(1) + mm : code;
      InstrumentPlan *ip = nullptr;
      if (!NewInstrument(m, p, mp, code, mapped, p.name + yy + mm, ip)) return false;

      Rng rng(code);
      const double reference = p.price * (1.0 + carry * static_cast<double>(k));
      // The dominant contract keeps full volume, its neighbours 35%, and those two away 12.25%.
      const double liquidity = std::pow(0.35, std::abs(static_cast<int>(k) - dominant));
      QuoteInputs in;
      in.preSettle = s.Round(reference);
      // Floor and Ceil keep both limits inside the percentage band, and the limit down never goes
      // below one tick.
      in.limitUp = s.Floor(s.Value(in.preSettle) * (1.0 + p.limit / 100.0));
      in.limitDown = std::max(s.tick, s.Ceil(s.Value(in.preSettle) * (1.0 - p.limit / 100.0)));
      // The day's move is 60% of the limit, capped at 2.5%: a 3% limit gives 1.8%, a 5% limit
      // gives 2.5%.
      in.move = std::min(0.025, 0.6 * p.limit / 100.0);
      in.lastTarget = s.Round(s.Value(in.preSettle) * (1.0 + rng.Signed() * in.move));
      in.volume = p.volume * liquidity;
      in.openInt = std::max(1.0, p.openInt * liquidity);
      in.unit = p.unit;
      in.minutes = KindMinutes(kind);
      FillQuote(s, rng, in, ip->quote, CloseTime(kind));
      // Stored in exchange units for AddOptions, which takes the first `serial` entries in this
      // order.
      listed.push_back({yymm, code, mapped, s.Value(ip->quote.preSettle), s.Value(ip->quote.last), p.limit});
    }
    return true;
  }

  bool AddIndex(const MarketLine &m, const ProductLine &p, MarketPlan &mp) {
    const Scale s(p);
    InstrumentPlan *ip = nullptr;
    if (!NewInstrument(m, p, mp, p.code, "", p.name, ip)) return false;
    Rng rng(p.code);
    const KindLine &kind = m.kinds[p.kindIndex];
    QuoteInputs in;
    // The index reference drifts up to 0.4% from the described price.
    in.preSettle = s.Round(p.price * (1.0 + rng.Signed() * 0.004));
    in.move = 0.015;
    in.lastTarget = s.Round(s.Value(in.preSettle) * (1.0 + rng.Signed() * in.move));
    in.volume = p.volume;
    in.unit = p.unit;
    in.minutes = KindMinutes(kind);
    in.book = false;
    StkQuoteRecord &q = ip->quote;
    FillQuote(s, rng, in, q, CloseTime(kind));
    // An index has one reference, its previous close; the static update
    // copies it into the previous settlement.
    q.preSettle = q.preClose;
    // The traded amount comes from the described amount times 1e8, varied ±20%, instead of
    // FillQuote's price × volume.
    q.amount = std::round(p.amount * 1e8 * (0.8 + 0.4 * rng.Next()));
    // Index underlyings carry a fixed 10% limit for their options.
    indices_[p.code] = {0, p.code, p.code, s.Value(q.preClose), s.Value(q.last), 10};
    return true;
  }

  // A share: like an index its one reference is its previous close, and
  // its daily limits lie `limit` percent either side of that close; it has
  // a ten-level book and no settlement.
  bool AddShare(const MarketLine &m, const ProductLine &p, MarketPlan &mp) {
    const Scale s(p);
    InstrumentPlan *ip = nullptr;
    if (!NewInstrument(m, p, mp, p.code, "", p.name, ip)) return false;
    Rng rng(p.code);
    const KindLine &kind = m.kinds[p.kindIndex];
    QuoteInputs in;
    in.preSettle = s.Round(p.price * (1.0 + rng.Signed() * 0.004));
    in.move = 0.02;
    in.lastTarget = s.Round(s.Value(in.preSettle) * (1.0 + rng.Signed() * in.move));
    in.volume = p.volume;
    in.unit = p.unit;
    in.minutes = KindMinutes(kind);
    in.levels = 10;
    StkQuoteRecord &q = ip->quote;
    // Drawn without limits: the day stays within 5 % of the close before,
    // inside the limits set from that close below.
    FillQuote(s, rng, in, q, CloseTime(kind));
    const int32_t preClose = q.preClose;
    q.preSettle = preClose;
    // Shares have no settlement price, so the one FillQuote set is cleared.
    q.settle = 0;
    q.limitUp = s.Floor(s.Value(preClose) * (1.0 + p.limit / 100.0));
    q.limitDown = std::max(s.tick, s.Ceil(s.Value(preClose) * (1.0 - p.limit / 100.0)));
    return true;
  }

  // A bond issued `age` months before the date of generation on that day
  // of the month, maturing `term` years later, quoted like a futures
  // contract without limits.
  bool AddBond(const MarketLine &m, const ProductLine &p, MarketPlan &mp) {
    const Scale s(p);
    InstrumentPlan *ip = nullptr;
    if (!NewInstrument(m, p, mp, p.code, p.code, p.name, ip)) return false;
    Rng rng(p.code);
    const KindLine &kind = m.kinds[p.kindIndex];
    QuoteInputs in;
    in.preSettle = s.Round(p.price * (1.0 + rng.Signed() * 0.002));
    in.move = 0.003;
    in.lastTarget = s.Round(s.Value(in.preSettle) * (1.0 + rng.Signed() * in.move));
    in.volume = p.volume;
    in.unit = p.unit;
    in.minutes = KindMinutes(kind);
    FillQuote(s, rng, in, ip->quote, CloseTime(kind));
    BondPlan b;
    // Points at the instrument just pushed by NewInstrument.
    b.instrument = static_cast<uint16_t>(mp.instruments.size() - 1);
    // E.g. today 2025-03-31 and age 13 give issue 2024-02-29; a 10-year term then matures on
    // 2034-02-28 after clamping.
    const Date issued = AddMonths(today_, -p.age);
    b.issueDate = static_cast<uint32_t>(Ymd(issued));
    b.valueDate = b.issueDate;
    b.maturityDate = static_cast<uint32_t>(Ymd(AddMonths(issued, 12 * p.term)));
    b.term = static_cast<float>(p.term);
    b.coupon = static_cast<float>(p.coupon);
    b.perYear = static_cast<uint8_t>(p.perYear);
    mp.bonds.push_back(b);
    return true;
  }

  // Days from the quote day to the option's last trading day: the third
  // Friday of the month for index options, about the 25th of the month
  // before the underlying's month for futures options.
  int DaysToExpiry(int yymm, bool index) const {
    const int y = 2000 + yymm / 100;
    const int mth = yymm % 100;
    int64_t expiry = 0;
    if (index) {
      // Weekday 5 is Friday.
      expiry = NthWeekday(y, mth, 5, 3);
    } else {
      // January contracts expire on December 25 of the year before.
      expiry = mth == 1 ? DaysFromCivil(y - 1, 12, 25) : DaysFromCivil(y, mth - 1, 25);
    }
    // At least one day, so a quote day past expiry still prices with positive time.
    return static_cast<int>(std::max<int64_t>(1, expiry - Days(quoteDate_)));
  }

  bool AddOptions(const MarketLine &m, const ProductLine &p, MarketPlan &mp) {
    std::vector<Underlying> chain;
    bool onIndex = false;
    // An index underlying yields one chain entry per contract month, all sharing the index's
    // prices; anything else must be a futures product already listed, or at throws
    // std::out_of_range.
    if (indices_.count(p.underlying) != 0) {
      onIndex = true;
      for (int ym : ContractMonths(p.months, today_)) {
        Underlying u = indices_.at(p.underlying);
        u.yymm = ym % 10000;
        chain.push_back(u);
      }
    } else {
      const std::vector<Underlying> &listed = futures_.at(p.underlying);
      chain.assign(listed.begin(), listed.begin() + std::min<size_t>(listed.size(), p.months.serial));
    }
    const Scale s(p);
    const KindLine &kind = m.kinds[p.kindIndex];
    const int step = static_cast<int>(p.step);
    for (size_t month = 0; month < chain.size(); ++month) {
      const Underlying &u = chain[month];
      const std::string yymm = TwoDigits(u.yymm / 100) + TwoDigits(u.yymm % 100);
      // Rounds to the nearest multiple of the strike step: 3512.5 with step 50 gives 70.25, so
      // 3500.
      const int atm = static_cast<int>(std::llround(u.preSettle / step)) * step;
      const int days = DaysToExpiry(u.yymm, onIndex);
      for (int k = 0; k < p.strikes; ++k) {
        // Centres strikes on the ATM one: 5 strikes give offsets -2..2; an even count puts the
        // extra strike above.
        const int offset = k - (p.strikes - 1) / 2;
        const int strike = atm + offset * step;
        if (strike <= 0) continue;
        for (const bool call : {true, false}) {
          const char cp = call ? 'C' : 'P';
          const std::string strikeText = std::to_string(strike);
          std::string own;
          std::string mapped;
          switch (m.style) {
            case CodeStyle::Shfe:
              own = u.code + cp + strikeText;
              mapped = std::string(1, cp) + strikeText + u.mapped;
              break;
            case CodeStyle::Czce:
              own = u.code + cp + strikeText;
              mapped = u.mapped + cp + strikeText;
              break;
            case CodeStyle::Dce:
            case CodeStyle::Cffex:
              own = (onIndex ? p.code + yymm : u.code) + "-" + cp + "-" + strikeText;
              mapped = own;
              break;
          }
          // The name appends a call or put character and the strike to the product name and YYMM.
          const std::string name = p.name + yymm + (call ? "购" : "沽") + strikeText;
          InstrumentPlan *ip = nullptr;
          if (!NewInstrument(m, p, mp, own, mapped, name, ip)) return false;

          Rng rng(own);
          // A smile: volatility rises with the distance of the strike from the forward, measured
          // by |ln(K/F)|.
          const double vol = p.iv / 100.0 * (1.0 + 0.8 * std::fabs(std::log(strike / u.preSettle)));
          // The previous settlement prices from the previous-day forward with one more day to run;
          // the last price uses today's underlying and the days left.
          const double settlePrice = OptionPrice(call, u.preSettle, strike, vol, (days + 1) / 365.0);
          const double lastPrice = OptionPrice(call, u.last, strike, vol, days / 365.0);
          // The price limits are the option's settlement plus or minus a band of the underlying's
          // limit percent, in exchange units.
          const double band = u.preSettle * u.limit / 100.0;
          QuoteInputs in;
          in.preSettle = std::max(s.tick, s.Round(settlePrice));
          in.limitUp = s.Round(s.Value(in.preSettle) + band);
          in.limitDown = std::max(s.tick, s.Round(s.Value(in.preSettle) - band));
          in.move = 0.08;
          in.lastTarget = std::max(s.tick, s.Round(lastPrice * (1.0 + rng.Signed() * 0.02)));
          // Each later month halves the volume, and each strike step away from ATM keeps 60%.
          const double liquidity = std::pow(0.5, static_cast<double>(month)) * std::pow(0.6, std::abs(offset));
          in.volume = p.volume * liquidity;
          in.openInt = std::max(1.0, p.openInt * liquidity);
          in.unit = p.unit;
          in.minutes = KindMinutes(kind);
          FillQuote(s, rng, in, ip->quote, CloseTime(kind));
        }
      }
    }
    return true;
  }

  // Sets market and index of every name record, the capacity, and checks
  // that codes are distinct without regard to case (lookups take the first
  // match).
  bool Finish(uint8_t marketIndex, const MarketLine &m, MarketPlan &mp) {
    const size_t count = mp.instruments.size();
    size_t capacity = m.capacity;
    // Default capacity is twice the count rounded up to a multiple of 128, at least 128: 300
    // instruments give 600, rounded up to 640.
    if (capacity == 0) capacity = std::max<size_t>(128, (count * 2 + 127) / 128 * 128);
    capacity = std::min<size_t>(capacity, 65535);
    if (capacity < count) {
      return Fail("market " + std::to_string(m.code) + " lists " + std::to_string(count) +
                  " instruments, above its capacity " + std::to_string(capacity));
    }
    mp.info.capacity = static_cast<uint16_t>(capacity);
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < count; ++i) {
      StkNameRecord &n = mp.instruments[i].name;
      n.market = marketIndex;
      n.index = static_cast<uint16_t>(i);
      std::string key(n.code);
      for (char &c : key) {
        // Upper-cases ASCII letters only, so "cu2510" and "CU2510" count as the same code.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (!seen.emplace(key, i).second) {
        return Fail("market " + std::to_string(m.code) + " lists code " + n.code + " twice");
      }
    }
    return true;
  }

  // --- Configuration files --------------------------------------------------

  std::string TimeZoneIni() const {
    // INI text with CRLF line ends; zones number from Refer1.
    std::string out = "[Parameter]\r\nTotalNum=" + std::to_string(d_.zones.size()) + "\r\n";
    for (size_t i = 0; i < d_.zones.size(); ++i) {
      const ZoneLine &z = d_.zones[i];
      out += "[Refer" + std::to_string(i + 1) + "]\r\nTimeZone=" + std::to_string(z.hours) + "\r\nName=" + z.name +
             "\r\n";
      if (z.daylight != DaylightRule::None) {
        const int y = today_.year;
        int64_t begin = 0;
        int64_t end = 0;
        if (z.daylight == DaylightRule::Europe) {
          // Europe style runs from the last Sunday of March to the last Sunday of October; the
          // other runs from the second Sunday of March to the first Sunday of November. Both use
          // today's year.
          begin = NthWeekday(y, 3, 0, -1);
          end = NthWeekday(y, 10, 0, -1);
        } else {
          begin = NthWeekday(y, 3, 0, 2);
          end = NthWeekday(y, 11, 0, 1);
        }
        out += "begin=" + std::to_string(Ymd(CivilFromDays(begin))) + "\r\nend=" +
               std::to_string(Ymd(CivilFromDays(end))) + "\r\nbias=60\r\n";
      }
    }
    return out;
  }

  // holiday.ini (the weekday closing days) or exwkday.ini (no weekend ever
  // trades on these exchanges: the sections stay empty), for this year and
  // the next.
  std::string DayListIni(bool holidays) const {
    std::string out;
    for (const MarketLine &m : d_.markets) {
      for (int year = today_.year; year <= today_.year + 1; ++year) {
        char section[32];
        // One section per market folder and year, e.g. "[SHFE-2025]".
        std::snprintf(section, sizeof section, "[%s-%04d]\r\n", m.folder.c_str(), year);
        out += section;
        if (!holidays) continue;
        // The holiday ranges come from the whole description, so each market gets the same days.
        const std::vector<std::vector<int>> months = WeekdayHolidays(d_, year);
        for (int mth = 1; mth <= 12; ++mth) {
          if (months[mth].empty()) continue;
          // One line per month holding the closed weekdays, e.g. "10=1,2,3".
          out += TwoDigits(mth) + "=";
          for (size_t i = 0; i < months[mth].size(); ++i) {
            if (i > 0) out += ',';
            out += std::to_string(months[mth][i]);
          }
          out += "\r\n";
        }
      }
    }
    return out;
  }

  // FridayEx.ini: every market that trades past midnight gets the end of
  // its evening session as its Friday value (HHMM after midnight; 0 for
  // evening sessions that end before midnight).
  std::string FridayIni() const {
    std::string out;
    for (const MarketLine &m : d_.markets) {
      if (m.dayClose < 2400) continue;
      int eveningEnd = 0;
      for (const KindLine &k : m.kinds) {
        for (const SessionHours &s : k.sessions) {
          // Only sessions opening before midnight count, e.g. 2100–2630 gives 2630, so the value
          // written is 230.
          if (s.open < 2400) eveningEnd = std::max<int>(eveningEnd, s.close);
        }
      }
      const int value = eveningEnd >= 2400 ? eveningEnd - 2400 : 0;
      out += "[" + m.folder + "]\r\nFlag=1\r\nValue=" + std::to_string(value) + "\r\n";
    }
    return out;
  }

  const Description &d_;
  Date today_;
  Date quoteDate_;
  std::string *error_;
  std::map<std::string, std::vector<Underlying>> futures_;  // by product code
  std::map<std::string, Underlying> indices_;               // by index code
};

}  // namespace

bool IsTradingDay(const Description &description, const Date &date) {
  // A trading day is a Monday-to-Friday day outside the year's holiday ranges.
  const int wd = Weekday(Days(date));
  return wd != 0 && wd != 6 && !IsHoliday(description, date);
}

std::vector<int> ContractMonths(const MonthRule &rule, const Date &today) {
  std::vector<int> out;
  int ym = today.year * 12 + today.month - 1;  // months since year 0
  // The current month is skipped when expiryFriday is 0 or today is past its n-th Friday. On
  // 2025-10-20 with expiryFriday 3 (Friday October 17) the list starts in November.
  if (rule.expiryFriday == 0 || Days(today) > NthWeekday(today.year, today.month, 5, rule.expiryFriday)) {
    ++ym;
  }
  auto listed = [](const std::vector<int> &cycle, int month) {
    // An empty cycle lists every month.
    return cycle.empty() || std::find(cycle.begin(), cycle.end(), month) != cycle.end();
  };
  while (static_cast<int>(out.size()) < rule.serial) {
    // Entries are YYYYMM; in the example above, serial 2 gives 202511 and 202512.
    if (listed(rule.cycle, ym % 12 + 1)) out.push_back(ym / 12 * 100 + ym % 12 + 1);
    ++ym;
  }
  // Quarterly months continue from where the serial months stopped, so they follow them: 202603
  // and 202606 in that example.
  for (int q = 0; q < rule.quarterly; ++ym) {
    if ((ym % 12 + 1) % 3 == 0) {
      out.push_back(ym / 12 * 100 + ym % 12 + 1);
      ++q;
    }
  }
  return out;
}

bool BuildDemoPlan(const Description &description, const Date &today, DemoPlan *out, std::string *error) {
  // The plan is built locally, so *out is written only when every step succeeds.
  DemoPlan plan;
  Planner planner(description, today, error);
  if (!planner.Build(plan)) return false;
  *out = std::move(plan);
  return true;
}

std::array<std::string, 4> QuarterContracts(const DemoPlan &plan, int16_t marketCode, const std::string &product) {
  // Slot i holds the first contract found for month 3(i + 1), in market and instrument order.
  std::array<std::string, 4> out;
  for (const MarketPlan &mp : plan.markets) {
    if (mp.info.code != marketCode) continue;
    for (const InstrumentPlan &ip : mp.instruments) {
      // A contract code is the product and YYMM.
      const std::string code(ip.name.code, strnlen(ip.name.code, sizeof ip.name.code));
      // Only codes that are exactly the product followed by four characters, all digits, qualify.
      if (code.size() != product.size() + 4 || code.compare(0, product.size(), product) != 0) continue;
      const std::string yymm = code.substr(product.size());
      if (yymm.find_first_not_of("0123456789") != std::string::npos) continue;
      const int month = std::stoi(yymm.substr(2));
      // March goes to slot 0 and December to slot 3; months not divisible by 3 are skipped.
      if (month % 3 == 0 && out[static_cast<size_t>(month / 3 - 1)].empty()) {
        out[static_cast<size_t>(month / 3 - 1)] = code;
      }
    }
  }
  return out;
}

int32_t ConversionFactor(const BondPlan &bond, int deliveryYyyymm) {
  const int deliveryIndex = deliveryYyyymm / 100 * 12 + deliveryYyyymm % 100 - 1;
  // The first day of the delivery month as YYYYMMDD, e.g. 202512 gives 20251201.
  const uint32_t delivery = static_cast<uint32_t>(deliveryYyyymm) * 100 + 1;
  // Gives 0 when the bond matures by that day or its coupon count does not divide the year evenly.
  if (bond.maturityDate <= delivery || bond.perYear == 0 || 12 % bond.perYear != 0) return 0;
  const Date valued{static_cast<int>(bond.valueDate / 10000), static_cast<int>(bond.valueDate / 100 % 100),
                    static_cast<int>(bond.valueDate % 100)};
  const int step = 12 / bond.perYear;
  // The first coupon after the delivery month begins, and the coupons left
  // from it to maturity.
  int k = 1;
  while (static_cast<uint32_t>(Ymd(AddMonths(valued, k * step))) <= delivery) ++k;
  const Date next = AddMonths(valued, k * step);
  int remaining = 0;
  while (static_cast<uint32_t>(Ymd(AddMonths(valued, (k + remaining) * step))) <= bond.maturityDate) ++remaining;
  if (remaining == 0) return 0;
  // A fixed notional rate of 3%.
  const double r = 0.03;
  const double f = bond.perYear;
  const double c = bond.coupon / 100.0;
  // Whole months from the delivery month to the next coupon: 2026-02 minus 2025-12 is 2.
  const double x = (next.year * 12 + next.month - 1) - deliveryIndex;
  // Discounts the remaining coupons and principal at the notional rate back to the delivery month,
  // then takes off the coupon accrued before it.
  const double factor = 1.0 / std::pow(1 + r / f, x * f / 12) *
                            (c / f + c / r + (1 - c / r) / std::pow(1 + r / f, remaining - 1)) -
                        c / f * (1 - x * f / 12);
  // Rounds the factor to four decimals and scales by 1e6, so 0.98765 becomes 9877 × 100 = 987700.
  return static_cast<int32_t>(std::llround(factor * 10000) * 100);
}

}  // namespace demomarket
