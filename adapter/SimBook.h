// One account's trading day at the simulated broker: its orders, trades,
// lots and funds. Pure bookkeeping: the engine checks the market side
// (contract, session, prices) and posts what the book reports.
//
// Lots are kept per contract, position direction and hedge flag, oldest
// first; each is today's (opened this trading day) or from earlier days.
// Working close orders reserve the lots they will close when they are
// accepted, so that what they may close is never promised twice:
//   - exchanges that settle close-today separately: '3' closes today's
//     lots only, '1' and '4' earlier lots only, '6' today's first;
//   - other exchanges: every close offset closes the oldest lots first.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "adapter/SimConfig.h"

namespace sim {

// What the book needs to know of a contract.
struct SimInstrument {
  std::string code;
  std::string exchange;
  int multiple = 1;
  double tick = 0;
  bool separateToday = false;  // the exchange settles close-today separately
  SimFees fees;
};

struct SimLot {
  double openPrice = 0;
  double basisPrice = 0;  // the price the lot is marked from: its open price today, else the last settlement
  int volume = 0;
  bool today = false;
  std::string openDate;  // YYYYMMDD
  std::string tradeNo;   // the trade that opened it
};

struct SimOrder {
  std::string orderNo;    // at most 12 characters
  std::string sysID;      // second reference, set once accepted
  SimInstrument instrument;
  char direction = '0';   // '0' buy, '1' sell
  char offset = '0';
  char hedge = '1';
  char priceKind = '2';   // '1' market, '2' limit
  double price = 0;
  int volume = 0;
  int traded = 0;
  char status = '3';
  char submit = '0';
  std::string message;
  std::string insertTime;  // HH:MM:SS
  std::string cancelTime;
  bool matchedOnce = false;  // a resting order fills at its own limit price
  // Open orders: margin and fee still frozen for the open volume.
  double frozenMargin = 0;
  double frozenFee = 0;
  // Close orders: lots reserved from today's and earlier holdings.
  int reservedToday = 0;
  int reservedEarlier = 0;

  bool Working() const { return status == '1' || status == '3'; }
  int Open() const { return volume - traded; }
  // The position direction the order opens or closes.
  char PositionDirection() const {
    const bool opening = offset == '0';
    return (direction == '0') == opening ? '2' : '3';
  }
};

// The part of a close taken from one lot.
struct SimClosePiece {
  std::string openDate;
  double openPrice = 0;
  double basisPrice = 0;
  int volume = 0;
  bool today = false;
  double profit = 0;
};

struct SimTrade {
  std::string tradeNo;  // unique, at most 20 characters
  std::string orderNo;
  std::string sysID;
  std::string code;
  std::string exchange;
  char direction = '0';
  char offset = '0';
  char hedge = '1';
  double price = 0;
  int volume = 0;
  std::string time;
  double closeProfit = 0;
  double fee = 0;
  std::vector<SimClosePiece> closes;  // close trades: the lots closed
};

// The rows of a day's statement.
struct StatementTrade {
  std::string date;
  std::string exchange;
  std::string code;
  std::string tradeNo;
  char direction = '0';
  char offset = '0';
  char hedge = '1';
  double price = 0;
  int volume = 0;
  double amount = 0;  // price x multiple x volume
  double fee = 0;
  double closeProfit = 0;
};

struct StatementClose {
  std::string date;  // of the close
  std::string exchange;
  std::string code;
  std::string openDate;
  char direction = '0';  // of the closing trade
  int volume = 0;
  double openPrice = 0;
  double preSettle = 0;  // the price the lot was marked from
  double closePrice = 0;
  double profit = 0;
};

struct StatementPosition {
  std::string code;
  char hedge = '1';
  int longVolume = 0;
  double longAverage = 0;  // average open price
  int shortVolume = 0;
  double shortAverage = 0;
  double preSettle = 0;
  double settle = 0;
  double profit = 0;  // marked to the settlement price
  double margin = 0;
};

// One account's settled trading day: the figures and rows of its statement.
struct SimSettlement {
  std::string date;
  double preBalance = 0;
  double deposit = 0;
  double closeProfit = 0;
  double positionProfit = 0;
  double fees = 0;
  double margin = 0;
  double balance = 0;    // pre-balance + deposit + close profit + position profit - fees
  double available = 0;  // balance - margin
  std::vector<StatementTrade> trades;
  std::vector<StatementClose> closes;
  std::vector<StatementPosition> positions;
};

struct SimFunds {
  double preBalance = 0;
  double closeProfit = 0;
  double positionProfit = 0;
  double fees = 0;
  double margin = 0;
  double frozenMargin = 0;
  double frozenFee = 0;
  double deposit = 0;       // the day's transfers in, less those out
  double balance = 0;       // pre-balance + deposit + close profit + position profit - fees
  double available = 0;     // balance - margin - frozen margin - frozen fee
  double withdrawable = 0;  // max(0, available - the part of the position profit that is a gain)
  // (balance - margin) / balance as "%.2f%%"; "0.00%" without a balance.
  std::string SafetyRate() const;
};

// One position key: contract, position direction, hedge flag.
using LotKey = std::tuple<std::string, char, char>;

class SimBook {
 public:
  // The trading day the book keeps (YYYYMMDD), and the numbers given out
  // on it: orders, trades and exchange order ids start again each day.
  std::string tradeDate;
  uint64_t orderCounter = 0;
  uint64_t tradeCounter = 0;
  uint64_t sysCounter = 0;

  // A book for the day, holding the configured positions as earlier lots.
  void Start(double balance, const std::vector<SimPosition> &positions, const std::string &earlierDate);

  // Holdings of a key: today's and earlier volumes, and what working close
  // orders have reserved of each.
  struct Holding {
    int today = 0;
    int earlier = 0;
    int reservedToday = 0;
    int reservedEarlier = 0;
    int FreeToday() const { return today - reservedToday; }
    int FreeEarlier() const { return earlier - reservedEarlier; }
    int Free() const { return today + earlier - reservedToday - reservedEarlier; }
  };
  Holding HoldingOf(const std::string &code, char positionDirection, char hedge) const;

  // What a close order with the offset may still close of the key; the
  // refusal text when it asks for more: "超过可转今数量" for close-today
  // on an exchange that separates it, else "超过可平数量".
  int Closable(const SimInstrument &instrument, char positionDirection, char hedge, char offset) const;
  static const char *OverCloseText(const SimInstrument &instrument, char offset);

  // Reserves what an accepted close order will close, or freezes margin and
  // fee of an open order at the price. False (nothing changed) when the
  // close exceeds what may be closed.
  bool Reserve(SimOrder *order, double freezePrice);

  // Books a fill of an order: lots opened or closed, profit, fee, the
  // order's frozen amounts released for the volume. The trade gets the
  // number given.
  SimTrade Fill(SimOrder *order, int volume, double price, const std::string &tradeNo, const std::string &time,
                const std::string &openDate);
  // Releases what the order still holds frozen or reserved (cancel,
  // rejection, end of a market order).
  void Release(SimOrder *order);

  // Funds at the last prices given per contract (a contract without a price
  // adds no position profit).
  SimFunds Funds(const std::map<std::string, double> &lastPrices) const;
  // The margin and fee an open order of the volume at the price needs.
  static double OpenCost(const SimInstrument &instrument, char positionDirection, double price, int volume);

  // The balance the day started from.
  double PreBalance() const { return preBalance_; }
  // The day's bank transfers: money in less money out.
  double Deposit() const { return deposit_; }
  void SetDeposit(double deposit) { deposit_ = deposit; }
  // Settlement prices of earlier days by contract.
  const std::map<std::string, double> &SettlePrices() const { return settlePrices_; }
  // A book read back from its stored state (no orders or trades yet).
  void Restore(double preBalance, const std::map<LotKey, std::vector<SimLot>> &lots,
               const std::map<std::string, double> &settlePrices);

  // Ends the trading day (every order must be final): each lot is marked
  // to the settlement price of its contract (its own basis where none is
  // given), the day's close profit, position profit and fees go into the
  // balance, today's lots become earlier ones valued at the settlement
  // price, the orders and trades are dropped and the counters start again.
  // The book then keeps the next day.
  SimSettlement Settle(const std::map<std::string, double> &settlePrices, const std::string &nextDate);

  // Orders keep their place: references stay valid as orders are added.
  std::deque<SimOrder> &Orders() { return orders_; }
  const std::vector<SimTrade> &Trades() const { return trades_; }
  const std::map<LotKey, std::vector<SimLot>> &Lots() const { return lots_; }
  SimOrder *FindOrder(const std::string &orderNo);
  // The contracts the book holds or traded.
  void Remember(const SimInstrument &instrument) { instruments_[instrument.code] = instrument; }
  const SimInstrument *InstrumentOf(const std::string &code) const;
  // The margin the book charges for lots of a contract and side: each lot's
  // price it is marked from x multiple x volume x the side's margin rate.
  // The funds' margin is the sum of this over every key.
  double LotsMargin(const std::string &code, char side, const std::vector<SimLot> &lots) const;

 private:
  double preBalance_ = 0;
  double deposit_ = 0;
  double closeProfit_ = 0;
  double fees_ = 0;
  std::deque<SimOrder> orders_;
  std::vector<SimTrade> trades_;
  std::map<LotKey, std::vector<SimLot>> lots_;
  std::map<std::string, SimInstrument> instruments_;
  std::map<std::string, double> settlePrices_;
};

}  // namespace sim
