// A week of trading for a new account, so that its statements and the
// statistics report have something to show: on each trading day of the
// seven calendar days before a date, a few scripted fills in two contracts
// of the demo market (copper and soybean meal, the second listed month),
// then the day settled as the broker settles it. Runs with mutex_ held.
#include <cstdio>
#include <cstdlib>

#include "adapter/SimEngine.h"

namespace sim {

namespace {

// One scripted fill: contract (0 copper, 1 meal), direction, offset,
// volume, and the price as ticks from the day's price.
struct SeedStep {
  int day;
  int contract;
  char direction;
  char offset;
  int volume;
  int ticks;
};

constexpr SeedStep kSeedScript[] = {
    {0, 0, '0', '0', 2, 1},  {0, 1, '1', '0', 3, -1}, {0, 0, '1', '3', 1, 4},  // open, open, a same-day close
    {1, 0, '1', '1', 1, 2},  {1, 1, '0', '1', 1, -2},                          // earlier lots closed
    {2, 0, '0', '0', 1, 0},  {2, 0, '1', '3', 1, -3},                          // a loss closed the same day
    {3, 1, '0', '1', 2, 1},  {3, 0, '0', '0', 1, 1},                           // meal flat, copper added
    {4, 0, '0', '0', 1, 5},                                                    // two copper kept over
};

// The day's price moves of each contract, in ticks from its listed price.
constexpr int kSeedDrift[2][5] = {{0, 12, -6, 18, 9}, {0, -4, 3, -7, 2}};

CivilDate DateFrom(const std::string &text) {
  const int ymd = std::atoi(text.c_str());
  return CivilDate{ymd / 10000, ymd / 100 % 100, ymd % 100};
}

}  // namespace

bool Engine::SeedFill(SimBook &book, const std::string &code, char direction, char offset, int volume,
                      double price) {
  SimInstrument in;
  if (!InstrumentFor(code, &in)) return false;
  book.Remember(in);
  SimOrder order;
  order.instrument = in;
  order.direction = direction;
  order.offset = offset;
  order.price = price;
  order.volume = volume;
  order.insertTime = ClockText();
  if (!book.Reserve(&order, price)) return false;
  order.orderNo = std::to_string(++book.orderCounter);
  order.sysID = order.orderNo;
  book.Orders().push_back(order);
  SimOrder &placed = book.Orders().back();
  char number[24];
  std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(++book.tradeCounter));
  book.Fill(&placed, volume, price, number, ClockText(), book.tradeDate);
  book.Release(&placed);
  placed.status = '0';
  placed.message = "全部成交";
  return true;
}

std::string Engine::SeedWeek(const std::vector<std::string> &words, int *result) {
  auto fail = [&](const std::string &text) {
    *result = 1;
    return text;
  };
  if (words.size() != 2 || words[1].size() != 8 || words[1].find_first_not_of("0123456789") != std::string::npos) {
    return fail("usage: <account> <YYYYMMDD>");
  }
  SimAccount account;
  if (!config_.FindAccount(words[0], &account)) return fail("no such account");
  if (session_.loggedIn && session_.account.id == account.id) return fail("logged in");
  if (!StoredStatements(account.id).empty()) return fail("has statements");
  const CivilDate until = DateFrom(words[1]);
  std::vector<CivilDate> days;
  for (CivilDate d = market_.PreviousTradingDay(until); DaysBetween(d, until) <= 7; d = market_.PreviousTradingDay(d)) {
    days.insert(days.begin(), d);
  }
  if (days.empty()) return fail("no trading day");
  // The second listed month of each product on the date, still listed then.
  SimContract contracts[2];
  for (const SimContract &c : market_.Contracts(until)) {
    const int slot = c.product == nullptr ? -1 : c.product->code == "cu" ? 0 : c.product->code == "m" ? 1 : -1;
    if (slot >= 0 && c.curve == 1) contracts[slot] = c;
  }
  SimInstrument instruments[2];
  for (int i = 0; i < 2; ++i) {
    if (contracts[i].code.empty() || !InstrumentFor(contracts[i].code, &instruments[i])) return fail("no contracts");
  }
  const bool clockWasFixed = fixedClock_;
  const int64_t clockWas = fixedSeconds_;
  std::string answer;
  int seeded = 0;
  for (size_t n = 0; n < days.size(); ++n) {
    const std::string day = std::to_string(days[n].Ymd());
    int ignored = 0;
    ControlClock(day + " 103000", &ignored);
    SimBook &book = OpenBook(account, day);
    if (book.tradeDate != day) continue;  // a book of another day: left alone
    const int index = static_cast<int>(n + 5 - days.size());  // the last day runs the script's last
    double prices[2];
    for (int i = 0; i < 2; ++i) prices[i] = contracts[i].price + kSeedDrift[i][index] * instruments[i].tick;
    for (const SeedStep &step : kSeedScript) {
      if (step.day != index) continue;
      const SimInstrument &in = instruments[step.contract];
      SeedFill(book, in.code, step.direction, step.offset, step.volume, prices[step.contract] + step.ticks * in.tick);
    }
    ControlClock(day + " 153000", &ignored);
    std::map<std::string, double> settle;
    for (int i = 0; i < 2; ++i) settle[instruments[i].code] = prices[i] + 2 * instruments[i].tick;
    SettleBook(account.id, account.name, book, settle, Now(), false);
    answer += (answer.empty() ? "" : " ") + day;
    ++seeded;
  }
  fixedClock_ = clockWasFixed;
  fixedSeconds_ = clockWas;
  if (seeded == 0) return fail("no day seeded");
  return answer;
}

}  // namespace sim
