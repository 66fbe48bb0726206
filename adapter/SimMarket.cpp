/*
 * Holds a simulated futures market parsed from a text description and derives the calendar, the
 * sessions and the listed contracts from it. Load fills the product, holiday and exchange lists
 * that every other query reads. DaysFromCivil turns dates into day counts with 1970-01-01 as day
 * 0, so stepping, differences and weekdays become plain arithmetic. Contracts regenerates each
 * product's contract months from the calendar date on every call, and ProductOf builds on it;
 * InSession combines the sessions with IsTradingDay.
 */
#include "adapter/SimMarket.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

// Moves the year's start to March so the leap day falls last. Tracing 1970-01-01 gives y 1969, era
// 4, yoe 369, doy 306 and doe 135080, and the result is 0.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: 0 gives 1970-01-01, and negative counts reach earlier dates
// through the floor-style era division.
CivilDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

long long Days(const CivilDate &d) { return DaysFromCivil(d.year, d.month, d.day); }

// The n-th weekday (0 Sunday) of a month, as days.
long long NthWeekday(int y, int m, int weekday, int n) {
  const long long first = DaysFromCivil(y, m, 1);
  // Day 0 is a Thursday, so adding 11 before the modulo maps it to 4; the addition also keeps the
  // negative remainders of earlier days in range.
  const int wd = static_cast<int>(((first % 7) + 11) % 7);
  // Example: a month that begins on a Wednesday (wd 3) has its first Friday 2 days later, on the
  // 3rd, and its third Friday on the 17th.
  return first + (weekday - wd + 7) % 7 + 7 * (n - 1);
}

std::vector<int> ContractMonths(const FuturesProduct &p, const CivilDate &today) {
  std::vector<int> out;
  int ym = today.year * 12 + today.month - 1;
  // The current month stays listed up to and including its n-th Friday. After that day, or for a
  // product without an expiry rule, the list starts with next month. On 2024-05-20 with fri3, the
  // third Friday was 17 May, so June comes first.
  if (p.expiryFriday == 0 || Days(today) > NthWeekday(today.year, today.month, 5, p.expiryFriday)) ++ym;
  auto listed = [&p](int month) {
    return p.cycle.empty() || std::find(p.cycle.begin(), p.cycle.end(), month) != p.cycle.end();
  };
  // Serial months are taken in order, skipping months not in the cycle; an empty cycle lists every
  // month. Values are YYYYMM, such as 202406.
  while (static_cast<int>(out.size()) < p.serial) {
    if (listed(ym % 12 + 1)) out.push_back(ym / 12 * 100 + ym % 12 + 1);
    ++ym;
  }
  // Quarterly months continue from where the serial ones stopped and take only March, June,
  // September and December. With serial 2 from June 2024, quarterly 2 adds 202409 and 202412.
  for (int q = 0; q < p.quarterly; ++ym) {
    if ((ym % 12 + 1) % 3 == 0) {
      out.push_back(ym / 12 * 100 + ym % 12 + 1);
      ++q;
    }
  }
  return out;
}

std::vector<int> IntList(const std::string &text) {
  std::vector<int> values;
  std::stringstream in(text);
  // An empty text yields no values, which ContractMonths reads as every month listed.
  for (std::string item; std::getline(in, item, ',');) values.push_back(std::atoi(item.c_str()));
  return values;
}

}  // namespace

CivilDate AddDays(const CivilDate &date, int days) { return CivilFromDays(Days(date) + days); }

long long DaysBetween(const CivilDate &from, const CivilDate &to) { return Days(to) - Days(from); }

// Same mapping as in NthWeekday: 0 is Sunday and 6 is Saturday.
int Weekday(const CivilDate &date) { return static_cast<int>(((Days(date) % 7) + 11) % 7); }

bool SimMarket::Load(const std::string &description) {
  products_.clear();
  holidays_.clear();
  exchanges_.clear();
  std::istringstream in(description);
  std::string line;
  std::string exchange;
  std::string style;
  std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> kinds;  // of the current market
  while (std::getline(in, line)) {
    // Text after '#' is a comment. The first word is the keyword, and the words after it are
    // positional fields or key=value pairs, in any mix.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    std::vector<std::string> fields;
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::string w; words >> w;) {
      const size_t eq = w.find('=');
      if (eq == std::string::npos) {
        fields.push_back(w);
      } else {
        keys.emplace_back(w.substr(0, eq), w.substr(eq + 1));
      }
    }
    auto key = [&keys](const char *name) {
      for (const auto &k : keys) {
        if (k.first == name) return k.second;
      }
      return std::string();
    };
    if (keyword == "holiday" && !fields.empty()) {
      Holidays h;
      // The year "default" is stored as 0. Each range is MMDD or MMDD-MMDD, with both ends
      // included.
      h.year = fields[0] == "default" ? 0 : std::atoi(fields[0].c_str());
      for (size_t i = 1; i < fields.size(); ++i) {
        const size_t dash = fields[i].find('-');
        const int first = std::atoi(fields[i].c_str());
        const int last = dash == std::string::npos ? first : std::atoi(fields[i].c_str() + dash + 1);
        h.ranges.emplace_back(first, last);
      }
      holidays_.push_back(h);
    } else if (keyword == "market" && fields.size() >= 3) {
      exchange = fields[2];
      style = key("codes");
      // Session kinds belong to one market: a new market line forgets the previous market's kinds.
      kinds.clear();
    } else if (keyword == "kind" && fields.size() >= 3) {
      // Sessions "HHMM-HHMM,..." in the description's hour form.
      std::vector<std::pair<int, int>> sessions;
      std::stringstream list(fields[2]);
      for (std::string range; std::getline(list, range, ',');) {
        const size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        const int from = std::atoi(range.c_str());
        const int to = std::atoi(range.c_str() + dash + 1);
        // HHMM becomes minutes: "0900-1015" gives 540 and 615, which the shift below moves to 1980
        // and 2055. Only the start decides whether to shift, and the end moves with it.
        int start = from / 100 * 60 + from % 100;
        int end = to / 100 * 60 + to % 100;
        // Markets without a night session write plain day hours (0930):
        // those are the next morning's in the evening-based form.
        if (start < 18 * 60) {
          start += 24 * 60;
          end += 24 * 60;
        }
        sessions.emplace_back(start, end);
      }
      kinds.emplace_back(fields[1], sessions);
    } else if (keyword == "future" && fields.size() >= 2 && !style.empty()) {
      // A future is kept only after a market line with a codes= key. Its fields[0] names its
      // session kind and fields[1] its code, and a missing key reads as 0.
      FuturesProduct p;
      p.exchange = exchange;
      p.code = fields[1];
      p.czceCodes = style == "czce";
      p.tick = std::atof(key("tick").c_str());
      // The divisor is at least 1, so a missing div leaves prices undivided.
      p.divisor = std::max(1, std::atoi(key("div").c_str()));
      p.multiple = std::atoi(key("unit").c_str());
      p.limit = std::atof(key("limit").c_str());
      p.price = std::atof(key("price").c_str());
      p.serial = std::atoi(key("months").c_str());
      p.cycle = IntList(key("cycle"));
      p.quarterly = std::atoi(key("quarterly").c_str());
      const std::string expiry = key("expiry");
      p.expiryFriday = expiry == "fri2" ? 2 : expiry == "fri3" ? 3 : 0;
      // Sessions come from the current market's kind of that name, the last one if the name is
      // given twice. An unknown kind leaves the product with no sessions, so it never trades.
      for (const auto &k : kinds) {
        if (k.first == fields[0]) p.sessions = k.second;
      }
      // Each exchange is listed once, in the order its first product appears.
      if (std::find(exchanges_.begin(), exchanges_.end(), exchange) == exchanges_.end()) exchanges_.push_back(exchange);
      products_.push_back(p);
    }
  }
  return !products_.empty();
}

bool SimMarket::IsTradingDay(const CivilDate &date) const {
  const int wd = Weekday(date);
  if (wd == 0 || wd == 6) return false;
  // The year's own list, else the default one.
  const Holidays *list = nullptr;
  // The last list naming the year wins; failing that, the first default list.
  for (const Holidays &h : holidays_) {
    if (h.year == date.year) list = &h;
  }
  for (const Holidays &h : holidays_) {
    if (list == nullptr && h.year == 0) list = &h;
  }
  // Without any list, every weekday trades.
  if (list == nullptr) return true;
  const int mmdd = date.month * 100 + date.day;
  for (const auto &r : list->ranges) {
    if (mmdd >= r.first && mmdd <= r.second) return false;
  }
  return true;
}

CivilDate SimMarket::NextTradingDay(const CivilDate &date) const {
  CivilDate d = AddDays(date, 1);
  // The search goes at most 61 days ahead; after that the date reached is returned as it is.
  for (int i = 0; i < 60 && !IsTradingDay(d); ++i) d = AddDays(d, 1);
  return d;
}

CivilDate SimMarket::PreviousTradingDay(const CivilDate &date) const {
  CivilDate d = AddDays(date, -1);
  for (int i = 0; i < 60 && !IsTradingDay(d); ++i) d = AddDays(d, -1);
  return d;
}

const FuturesProduct *SimMarket::ProductOf(const std::string &code, const CivilDate &today) const {
  // Builds the date's whole contract list for each lookup, so a code matches only on days it is
  // listed.
  for (const SimContract &c : Contracts(today)) {
    if (c.code == code) return c.product;
  }
  return nullptr;
}

bool SimMarket::InSession(const FuturesProduct &product, const CivilDate &date, int hour, int minute) const {
  const int at = SessionMinute(hour, minute);
  // The trading day the time belongs to, and the evening that opened it.
  const CivilDate evening = hour >= 18 ? date : AddDays(date, -1);
  for (const auto &s : product.sessions) {
    if (at < s.first || at >= s.second) continue;
    // Sessions that start before 1440 open in the evening; the rest lie on the trading day's own
    // morning and afternoon.
    if (s.first < 1440) {
      // Night session: opened on a trading day's evening, unless a holiday
      // follows (more than a weekend before the next trading day).
      if (IsTradingDay(evening) && Days(NextTradingDay(evening)) - Days(evening) <= 3) return true;
    } else if (hour < 18 && IsTradingDay(date)) {
      // A day session counts only when the date itself is a trading day, whatever the evening
      // before was.
      return true;
    }
  }
  return false;
}

bool SimMarket::ExchangeInSession(const std::string &exchange, const CivilDate &date, int hour, int minute) const {
  for (const FuturesProduct &p : products_) {
    if (p.exchange == exchange && InSession(p, date, hour, minute)) return true;
  }
  return false;
}

std::vector<SimContract> SimMarket::Contracts(const CivilDate &today) const {
  std::vector<SimContract> out;
  for (const FuturesProduct &p : products_) {
    // The curve counts from 0 within each product in month order, so 0 is the nearest listed
    // month.
    int curve = 0;
    for (int ym : ContractMonths(p, today)) {
      char code[32];
      const int yy = ym / 100 % 100;
      const int mm = ym % 100;
      // For June 2024, the CZCE style writes the year's last digit ("SR406") and the others write
      // two digits ("IF2406"). The month field is 2406 either way.
      if (p.czceCodes) {
        std::snprintf(code, sizeof code, "%s%d%02d", p.code.c_str(), yy % 10, mm);
      } else {
        std::snprintf(code, sizeof code, "%s%02d%02d", p.code.c_str(), yy, mm);
      }
      out.push_back(SimContract{code, p.exchange, p.multiple, p.tick, p.price, &p, ym % 10000, curve++});
    }
  }
  return out;
}

}  // namespace sim
