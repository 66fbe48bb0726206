// What the simulated broker knows of the market: the futures of the demo
// market's description (built into the library), their contract codes as
// the exchanges write them, and the exchanges' trading days.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int Ymd() const { return year * 10000 + month * 100 + day; }
};

struct FuturesProduct {
  std::string exchange;  // exchange id: the market's folder (SHFE, DCE, CZCE, CFFEX)
  std::string code;      // product code (cu, m, SR, IF)
  bool czceCodes = false;  // contract codes with a one-digit year (SR705)
  double tick = 0;
  int divisor = 1;   // price divisor of the demo market's records
  int multiple = 1;
  double price = 0;  // previous settlement of the first contract
  double limit = 0;  // daily price limit in percent
  int serial = 0;
  std::vector<int> cycle;
  int quarterly = 0;
  int expiryFriday = 0;
  // Trading sessions in the description's hour form, as minutes from the
  // evening before: 21:00 is 1260, 09:00 of the trading day 1980 (33:00).
  std::vector<std::pair<int, int>> sessions;
};

struct SimContract {
  std::string code;
  std::string exchange;
  int multiple = 1;
  double tick = 0;
  double price = 0;
  const FuturesProduct *product = nullptr;  // owned by the market
  int month = 0;  // YYMM
  int curve = 0;  // place along the product's curve, 0 the nearest
};

class SimMarket {
 public:
  // Parses the description; false when it holds no futures.
  bool Load(const std::string &description);

  // Monday to Friday and not a closing day of the description.
  bool IsTradingDay(const CivilDate &date) const;
  // The first trading day after the date.
  CivilDate NextTradingDay(const CivilDate &date) const;
  CivilDate PreviousTradingDay(const CivilDate &date) const;

  // The futures contracts listed on a calendar date, product by product.
  std::vector<SimContract> Contracts(const CivilDate &today) const;
  // The exchange ids in a stable order.
  const std::vector<std::string> &Exchanges() const { return exchanges_; }
  // The product of a contract code of the calendar date; null when none.
  const FuturesProduct *ProductOf(const std::string &code, const CivilDate &today) const;

  // Minutes of a clock time in the sessions' form: from 18:00 on the
  // evening itself (1080 and above), before it the next morning's (from
  // 1440 on: 09:00 is 1980).
  static int SessionMinute(int hour, int minute) { return hour >= 18 ? hour * 60 + minute : (hour + 24) * 60 + minute; }
  // Whether a product trades at a time: inside one of its sessions (start
  // included, end not) on a trading day. The evening's night session
  // belongs to the next trading day and needs the evening's date to be a
  // trading day followed by the next one within three days (no night
  // session before a holiday).
  bool InSession(const FuturesProduct &product, const CivilDate &date, int hour, int minute) const;
  // Whether any product of the exchange trades then.
  bool ExchangeInSession(const std::string &exchange, const CivilDate &date, int hour, int minute) const;

 private:
  struct Holidays {
    int year = 0;  // 0: every year without a list of its own
    std::vector<std::pair<int, int>> ranges;  // MMDD first, last
  };

  std::vector<FuturesProduct> products_;
  std::vector<Holidays> holidays_;
  std::vector<std::string> exchanges_;
};

// The demo market's description (UTF-8).
std::string BuiltInMarketDescription();

// Calendar helpers.
CivilDate AddDays(const CivilDate &date, int days);
long long DaysBetween(const CivilDate &from, const CivilDate &to);  // negative when `to` is earlier
int Weekday(const CivilDate &date);  // 0 Sunday .. 6 Saturday

}  // namespace sim
