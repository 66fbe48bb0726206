#include "options/bond/ContractExpiry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/time/Calendar.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "platform/kernel/TimeApi.h"

namespace {

// Bound of every day walk, so that a calendar listing every day as a
// holiday cannot stall the caller.
constexpr int kMaxWalk = 1000;

struct Walker {
  uint8_t market;
  DateTimeRecord d;

  bool Trade() const { return IsMarketWorkday(market, d); }

  // A: the day, rolled forward to a trading day.
  void FixedDay(int32_t day) {
    d.day = day;
    RollForward();
  }
  void RollForward() {
    for (int i = 0; i < kMaxWalk && !Trade(); ++i) d.NextDay();
  }
  // B: back n - 1 months, then the m-th trading day counted back.
  void CountBack(int n, int m) {
    for (int i = 0; i < n - 1; ++i) d.PrevMonthClampDay();
    for (int k = 0; k < m; ++k) {
      d.PrevDay();
      for (int i = 0; i < kMaxWalk && !Trade(); ++i) d.PrevDay();
    }
  }
  // C: the n-th trading day from the first of the month.
  void NthTradeDay(int n) {
    d.PrevDay();
    for (int count = 0, i = 0; count < n && i < kMaxWalk; ++i) {
      d.NextDay();
      if (Trade()) ++count;
    }
  }
  // D: the n-th Friday of the month, rolled forward.
  void NthFriday(int n) {
    d.PrevDay();
    for (int count = 0, i = 0; count < n && i < kMaxWalk; ++i) {
      d.NextDay();
      if (d.DayOfWeek() == 5) ++count;
    }
    RollForward();
  }
  // E: the m-th trading day of the month n months earlier.
  void TradeDayMonthsBefore(int n, int m) {
    for (int i = 0; i < n; ++i) d.PrevMonthClampDay();
    NthTradeDay(m);
  }
};

bool StartsWith(const char *code, const char *prefix) {
  for (; *prefix != '\0'; ++prefix, ++code) {
    if (std::toupper(static_cast<unsigned char>(*code)) != *prefix) return false;
  }
  return true;
}

bool StartsWithAny(const char *code, std::initializer_list<const char *> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [code](const char *p) { return StartsWith(code, p); });
}

// The letter part of the code is exactly letters (without regard to case).
bool LettersAre(const char *code, size_t letterCount, const char *letters) {
  return std::strlen(letters) == letterCount && StartsWith(code, letters);
}

// The Friday a contract of the financial futures exchange expires on: the
// third for the stock-index futures and options, the second for the
// treasury futures (the one-letter product T included), none otherwise.
int FinancialExpiryFriday(const char *code, size_t letterCount, bool isOption) {
  if (isOption) return StartsWithAny(code, {"IO", "HO", "MO"}) ? 3 : 0;
  if (StartsWithAny(code, {"IF", "IH", "IC", "IM"})) return 3;
  if (StartsWithAny(code, {"TF", "TS", "TL"}) || LettersAre(code, letterCount, "T")) return 2;
  return 0;
}

int32_t LocalYear() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear;
}

int32_t DayOfYearNoLeap(uint32_t month, uint32_t day) {
  int32_t days = 0;
  for (uint32_t m = 1; m < month && m <= 12; ++m) days += DaysInMonthNoLeap(m);
  const int32_t length = DaysInMonthNoLeap(month);
  if (length > 0 && static_cast<int32_t>(day) > length) day = static_cast<uint32_t>(length);  // 29 Feb as 28 Feb
  return days + static_cast<int32_t>(day);
}

}  // namespace

PackedMinuteStamp CalcContractExpiry(uint16_t marketCode, const char *code, bool isOption) {
  return CalcContractExpiryAt(marketCode, code, isOption, LocalYear());
}

PackedMinuteStamp CalcContractExpiryAt(uint16_t marketCode, const char *code, bool isOption, int32_t referenceYear) {
  if (code == nullptr) {
    return PackedMinuteStamp();
  }
  const size_t len = std::strlen(code);
  size_t p = 0;
  while (p < len && !std::isdigit(static_cast<unsigned char>(code[p]))) ++p;
  if (p == len || p >= 3) {
    return PackedMinuteStamp();
  }
  size_t run = p;
  while (run < len && std::isdigit(static_cast<unsigned char>(code[run]))) ++run;

  Walker w{FindMarketIndex(marketCode), {}};
  w.d.Clear();
  if (run - p == 3) {
    const int32_t digit = code[p] - '0';
    int32_t year = referenceYear - 5;
    while ((year % 10 + 10) % 10 != digit) ++year;
    w.d.year = year;
    w.d.month = std::atoi(std::string(code + p + 1, 2).c_str());
  } else {
    // Two characters each, read as decimal numbers (up to the first non-digit).
    w.d.year = 2000 + std::atoi(std::string(code + p, std::min<size_t>(2, len - p)).c_str());
    const std::string monthText = p + 2 < len ? std::string(code + p + 2, std::min<size_t>(2, len - p - 2)) : "";
    w.d.month = std::atoi(monthText.c_str());
  }
  w.d.day = 1;
  if (!w.d.IsValid()) {
    return w.d.ToMinuteStamp();
  }

  switch (marketCode) {
    case 2000:
    case 2001:
      if (isOption) {
        w.CountBack(1, 5);
      } else if (StartsWith(code, "FU")) {
        w.CountBack(1, 1);
      } else {
        w.FixedDay(15);
      }
      break;
    case 2100:
    case 2101:
      if (isOption) {
        w.TradeDayMonthsBefore(1, 15);
      } else {
        w.NthTradeDay(10);
      }
      break;
    case 2200:
    case 2201:
      if (isOption) {
        w.CountBack(2, 1);
      } else if (StartsWith(code, "TC")) {
        w.NthTradeDay(5);
      } else {
        w.NthTradeDay(10);
      }
      break;
    case 2300:
    case 2301:
      w.NthFriday(FinancialExpiryFriday(code, p, isOption));
      break;
    default:
      break;
  }
  return w.d.ToMinuteStamp();
}

uint32_t CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) {
  if (first.value >= second.value) {
    return 0;
  }
  const int64_t days = 365 * (static_cast<int64_t>(second.Year()) - first.Year()) +
                       DayOfYearNoLeap(second.Month(), second.Day()) - DayOfYearNoLeap(first.Month(), first.Day());
  return days > 0 ? static_cast<uint32_t>(days) : 0;
}

int32_t DaysBetweenNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) {
  return DaysBetweenNoLeapYmd(static_cast<int32_t>(first.Year()), static_cast<int32_t>(first.Month()),
                              static_cast<int32_t>(first.Day()), static_cast<int32_t>(second.Year()),
                              static_cast<int32_t>(second.Month()), static_cast<int32_t>(second.Day()));
}

PackedMinuteStamp StampFromYmd(uint32_t ymd) {
  return PackedMinuteStamp::Make(ymd / 10000, ymd % 10000 / 100, ymd % 100);
}

uint32_t YmdFromStamp(PackedMinuteStamp stamp) { return stamp.Year() * 10000 + stamp.Month() * 100 + stamp.Day(); }
