// What the simulated broker knows of the market: the futures of the demo
// market's description (built into the library), their contract codes as
// the exchanges write them, and the exchanges' trading days.
#pragma once

#include <string>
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
int Weekday(const CivilDate &date);  // 0 Sunday .. 6 Saturday

}  // namespace sim
