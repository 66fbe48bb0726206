/*
 * Keeps one simulated account's trading day in memory. Start or Restore seeds the lots, and
 * Reserve, run when an order is accepted, freezes an open's margin and fee or reserves lots for a
 * close. Fill then books each fill against those reservations, and Release drops whatever an order
 * still holds once it ends. Lots sit in a map keyed by contract, position direction and hedge
 * flag, and HoldingOf nets them against working close orders so Closable never promises a lot
 * twice. Funds values the book at given last prices, and Settle marks every lot to settlement,
 * rolls the balance forward and clears the day.
 */
#include "adapter/SimBook.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace sim {

std::string SimFunds::SafetyRate() const {
  char text[32];
  // The share of the balance not tied up in margin: balance 200000 and margin 50000 give 150000 /
  // 200000 x 100 = "75.00%"; a zero or negative balance yields "0.00%" instead of dividing by
  // zero.
  std::snprintf(text, sizeof text, "%.2f%%", balance > 0 ? (balance - margin) / balance * 100.0 : 0.0);
  return text;
}

void SimBook::Start(double balance, const std::vector<SimPosition> &positions, const std::string &earlierDate) {
  // The trade date is saved before the whole book is reset to defaults, then put back, so
  // counters, orders, lots, instruments and settlement prices start empty while the engine's day
  // survives.
  const std::string day = tradeDate;
  *this = SimBook{};
  tradeDate = day;
  preBalance_ = balance;
  int n = 0;
  for (const SimPosition &p : positions) {
    if (p.volume <= 0) continue;
    SimLot lot;
    lot.openPrice = p.price;
    // Configured positions have no earlier settlement, so the basis starts at the given price
    // until the first Settle.
    lot.basisPrice = p.price;
    lot.volume = p.volume;
    lot.today = false;
    lot.openDate = earlierDate;
    lot.tradeNo = "Y" + std::to_string(++n);  // earlier lots: numbers apart from today's trades
    // Entries with the same key append to one vector in configured order, and Fill closes in
    // vector order, so the first listed is closed first.
    lots_[LotKey{p.code, p.direction, p.hedge}].push_back(lot);
  }
}

SimBook::Holding SimBook::HoldingOf(const std::string &code, char positionDirection, char hedge) const {
  Holding h;
  const auto it = lots_.find(LotKey{code, positionDirection, hedge});
  if (it != lots_.end()) {
    for (const SimLot &lot : it->second) (lot.today ? h.today : h.earlier) += lot.volume;
  }
  for (const SimOrder &o : orders_) {
    // Only working close orders of the same contract, hedge flag and position direction count;
    // open orders reserve no lots.
    if (!o.Working() || o.offset == '0' || o.instrument.code != code || o.hedge != hedge ||
        o.PositionDirection() != positionDirection) {
      continue;
    }
    h.reservedToday += o.reservedToday;
    h.reservedEarlier += o.reservedEarlier;
  }
  return h;
}

int SimBook::Closable(const SimInstrument &instrument, char positionDirection, char hedge, char offset) const {
  const Holding h = HoldingOf(instrument.code, positionDirection, hedge);
  // Without a separate close-today rule any close may take from both parts: 5 today, 3 earlier and
  // 2 reserved today leave 6.
  if (!instrument.separateToday) return h.Free();
  // '3' is limited to today's free volume, '6' may use both parts, any other close offset only the
  // earlier lots.
  if (offset == '3') return h.FreeToday();
  if (offset == '6') return h.Free();
  return h.FreeEarlier();
}

const char *SimBook::OverCloseText(const SimInstrument &instrument, char offset) {
  return instrument.separateToday && offset == '3' ? "超过可转今数量" : "超过可平数量";
}

double SimBook::OpenCost(const SimInstrument &instrument, char positionDirection, double price, int volume) {
  const SimFees &f = instrument.fees;
  // Notional times the direction's margin rate plus the open fee: price 3500, multiple 10, volume
  // 2 and rate 0.1 give 7000 plus the fee.
  return price * instrument.multiple * volume * f.Margin(positionDirection) +
         f.Fee(f.openFee, price, instrument.multiple, volume);
}

bool SimBook::Reserve(SimOrder *order, double freezePrice) {
  // Remembered before the close check, so InstrumentOf finds the contract later even when the
  // close is refused.
  Remember(order->instrument);
  const SimInstrument &in = order->instrument;
  const char side = order->PositionDirection();
  if (order->offset == '0') {
    const SimFees &f = in.fees;
    order->frozenMargin = freezePrice * in.multiple * order->volume * f.Margin(side);
    order->frozenFee = f.Fee(f.openFee, freezePrice, in.multiple, order->volume);
    return true;
  }
  // The check comes before any field changes, so a refused close leaves order and book untouched.
  if (Closable(in, side, order->hedge, order->offset) < order->volume) return false;
  const Holding h = HoldingOf(in.code, side, order->hedge);
  // Both parts are reset first because each branch below sets only the parts it uses.
  order->reservedToday = order->reservedEarlier = 0;
  if (in.separateToday) {
    if (order->offset == '3') {
      order->reservedToday = order->volume;
    } else if (order->offset == '6') {
      // Volume 5 with 2 free today reserves 2 today and 3 earlier; Closable already proved the
      // total fits.
      order->reservedToday = std::min(order->volume, h.FreeToday());
      order->reservedEarlier = order->volume - order->reservedToday;
    } else {
      order->reservedEarlier = order->volume;
    }
  } else {
    // Oldest first: earlier lots, then today's.
    order->reservedEarlier = std::min(order->volume, h.FreeEarlier());
    // Volume 5 with 3 free earlier reserves 3 earlier and 2 today.
    order->reservedToday = order->volume - order->reservedEarlier;
  }
  return true;
}

SimTrade SimBook::Fill(SimOrder *order, int volume, double price, const std::string &tradeNo, const std::string &time,
                       const std::string &openDate) {
  const SimInstrument &in = order->instrument;
  const SimFees &f = in.fees;
  const char side = order->PositionDirection();
  SimTrade t;
  t.tradeNo = tradeNo;
  t.orderNo = order->orderNo;
  t.sysID = order->sysID;
  t.code = in.code;
  t.exchange = in.exchange;
  t.direction = order->direction;
  t.offset = order->offset;
  t.hedge = order->hedge;
  t.price = price;
  t.volume = volume;
  t.time = time;
  // operator[] creates an empty vector for a new key; the erase after the branch removes it again
  // when nothing is left.
  std::vector<SimLot> &lots = lots_[LotKey{in.code, side, order->hedge}];
  if (order->offset == '0') {
    // Release the frozen amounts of the filled part, open a lot.
    const int open = order->Open();
    // Release is proportional to the still-open volume: 10 open and a fill of 4 release 40 % of
    // what is frozen, and the last fill (share 1) releases the rest.
    const double share = open > 0 ? static_cast<double>(volume) / open : 1.0;
    const double margin = order->frozenMargin * share;
    const double fee = order->frozenFee * share;
    order->frozenMargin -= margin;
    order->frozenFee -= fee;
    SimLot lot;
    lot.openPrice = price;
    lot.basisPrice = price;
    lot.volume = volume;
    lot.today = true;
    lot.openDate = openDate;
    lot.tradeNo = tradeNo;
    lots.push_back(lot);
    // The fee charged uses the fill price, so it can differ from the frozen fee just released.
    t.fee = f.Fee(f.openFee, price, in.multiple, volume);
  } else {
    // Close what the order reserved, oldest lots first within each part:
    // today's part first where the exchange separates it ('6'), else the
    // earlier lots first.
    const double sign = side == '2' ? 1.0 : -1.0;
    int left = volume;
    for (int pass = 0; pass < 2 && left > 0; ++pass) {
      // With separate close-today the first pass takes today's lots, otherwise earlier lots; the
      // second pass takes the other part.
      const bool today = in.separateToday ? pass == 0 : pass == 1;
      int &reserved = today ? order->reservedToday : order->reservedEarlier;
      // A pass never takes more than this order reserved from that part, and reserved shrinks as
      // pieces are taken.
      int take = std::min(left, reserved);
      for (SimLot &lot : lots) {
        if (take == 0) break;
        if (lot.today != today || lot.volume == 0) continue;
        const int n = std::min(take, lot.volume);
        lot.volume -= n;
        take -= n;
        left -= n;
        reserved -= n;
        // Long basis 3500 closed at 3520, 2 lots, multiple 10: +1 x 20 x 2 x 10 = +400.
        const double profit = sign * (price - lot.basisPrice) * n * in.multiple;
        t.closeProfit += profit;
        t.fee += f.Fee(today ? f.closeTodayFee : f.closeFee, price, in.multiple, n);
        t.closes.push_back(SimClosePiece{lot.openDate, lot.openPrice, lot.basisPrice, n, lot.today, profit});
      }
    }
    // Emptied lots are removed only after the loops so the range-for over the vector is not
    // disturbed.
    lots.erase(std::remove_if(lots.begin(), lots.end(), [](const SimLot &l) { return l.volume <= 0; }), lots.end());
  }
  if (lots.empty()) lots_.erase(LotKey{in.code, side, order->hedge});
  order->traded += volume;
  order->matchedOnce = true;
  // The day's totals feed Funds and Settle until Settle resets them.
  closeProfit_ += t.closeProfit;
  fees_ += t.fee;
  trades_.push_back(t);
  return t;
}

void SimBook::Release(SimOrder *order) {
  order->frozenMargin = 0;
  order->frozenFee = 0;
  order->reservedToday = 0;
  order->reservedEarlier = 0;
}

double SimBook::LotsMargin(const std::string &code, char side, const std::vector<SimLot> &lots) const {
  const SimInstrument *in = InstrumentOf(code);
  if (in == nullptr) return 0;
  const double ratio = in->fees.Margin(side);
  double margin = 0;
  // Margin uses the basis, not the last price, so it changes only when lots open, close or settle;
  // an unknown contract gives 0.
  for (const SimLot &lot : lots) margin += lot.basisPrice * in->multiple * lot.volume * ratio;
  return margin;
}

SimFunds SimBook::Funds(const std::map<std::string, double> &lastPrices) const {
  SimFunds f;
  f.preBalance = preBalance_;
  f.deposit = deposit_;
  f.closeProfit = closeProfit_;
  f.fees = fees_;
  for (const auto &[key, lots] : lots_) {
    const SimInstrument *in = InstrumentOf(std::get<0>(key));
    // An unknown contract still gets position profit, with multiple 1.
    const int multiple = in != nullptr ? in->multiple : 1;
    const char side = std::get<1>(key);
    const auto last = lastPrices.find(std::get<0>(key));
    const double sign = side == '2' ? 1.0 : -1.0;
    f.margin += LotsMargin(std::get<0>(key), side, lots);
    for (const SimLot &lot : lots) {
      // A missing or non-positive last price adds no floating profit for that contract.
      if (last != lastPrices.end() && last->second > 0) {
        f.positionProfit += sign * (last->second - lot.basisPrice) * lot.volume * multiple;
      }
    }
  }
  for (const SimOrder &o : orders_) {
    if (!o.Working()) continue;
    f.frozenMargin += o.frozenMargin;
    f.frozenFee += o.frozenFee;
  }
  f.balance = f.preBalance + f.deposit + f.closeProfit + f.positionProfit - f.fees;
  // The balance carries the floating gain or loss, and so does the money to
  // trade with; only what is withdrawn leaves a floating gain out.
  f.available = f.balance - f.margin - f.frozenMargin - f.frozenFee;
  // Only a floating gain is held back: available 50000 with +8000 allows 42000, with -8000 all
  // 50000, never below 0.
  f.withdrawable = std::max(0.0, f.available - std::max(0.0, f.positionProfit));
  return f;
}

void SimBook::Restore(double preBalance, const std::map<LotKey, std::vector<SimLot>> &lots,
                      const std::map<std::string, double> &settlePrices) {
  // Instruments, tradeDate and the counters are left as they are.
  preBalance_ = preBalance;
  deposit_ = 0;
  closeProfit_ = fees_ = 0;
  orders_.clear();
  trades_.clear();
  lots_ = lots;
  settlePrices_ = settlePrices;
}

SimSettlement SimBook::Settle(const std::map<std::string, double> &settlePrices, const std::string &nextDate) {
  SimSettlement s;
  s.date = tradeDate;
  s.preBalance = preBalance_;
  s.deposit = deposit_;
  s.closeProfit = closeProfit_;
  s.fees = fees_;
  for (const SimTrade &t : trades_) {
    const SimInstrument *in = InstrumentOf(t.code);
    const int multiple = in != nullptr ? in->multiple : 1;
    s.trades.push_back(StatementTrade{tradeDate, t.exchange, t.code, t.tradeNo, t.direction, t.offset, t.hedge, t.price,
                                      t.volume, t.price * multiple * t.volume, t.fee, t.closeProfit});
    for (const SimClosePiece &c : t.closes) {
      s.closes.push_back(StatementClose{tradeDate, t.exchange, t.code, c.openDate, t.direction, c.volume, c.openPrice,
                                        c.basisPrice, t.price, c.profit});
    }
  }
  // One position row per contract and hedge flag, long and short side by side.
  std::map<std::pair<std::string, char>, StatementPosition> rows;
  // Open price x volume per side (0 long, 1 short) for the average open prices after the loop.
  std::map<std::pair<std::string, char>, double> openSums[2];
  for (auto &[key, lots] : lots_) {
    const auto &[code, side, hedge] = key;
    const SimInstrument *in = InstrumentOf(code);
    const int multiple = in != nullptr ? in->multiple : 1;
    const double ratio = in != nullptr ? in->fees.Margin(side) : 0;
    const double sign = side == '2' ? 1.0 : -1.0;
    const auto given = settlePrices.find(code);
    // Long and short keys of one contract and hedge flag share a row, so its profit and margin sum
    // both sides.
    StatementPosition &row = rows[{code, hedge}];
    row.code = code;
    row.hedge = hedge;
    const auto before = settlePrices_.find(code);
    double basisSum = 0;
    int volume = 0;
    int earlierVolume = 0;
    for (SimLot &lot : lots) {
      if (lot.volume <= 0) continue;
      // Without a positive settlement price the lot keeps its basis: no profit, margin at the
      // basis.
      const double settle = given != settlePrices.end() && given->second > 0 ? given->second : lot.basisPrice;
      // Short basis 3500 settled at 3480, 3 lots, multiple 10: -1 x -20 x 3 x 10 = +600.
      const double profit = sign * (settle - lot.basisPrice) * lot.volume * multiple;
      const double margin = settle * multiple * lot.volume * ratio;
      row.profit += profit;
      row.margin += margin;
      s.positionProfit += profit;
      s.margin += margin;
      (side == '2' ? row.longVolume : row.shortVolume) += lot.volume;
      openSums[side == '2' ? 0 : 1][{code, hedge}] += lot.openPrice * lot.volume;
      // The previous settlement shows in the earlier lots' basis.
      if (!lot.today || earlierVolume == 0) {
        // Today's lots are gathered only until an earlier lot is seen; the first earlier lot
        // discards them and starts the sums over.
        if (!lot.today && earlierVolume == 0) basisSum = volume = 0;
        basisSum += lot.basisPrice * lot.volume;
        volume += lot.volume;
        if (!lot.today) earlierVolume += lot.volume;
      }
      row.settle = settle;
      // The lot is now one of earlier days, valued at the settlement price.
      lot.basisPrice = settle;
      lot.today = false;
    }
    if (row.preSettle == 0) {
      // Set once per row: a stored earlier settlement wins, else the average basis gathered above,
      // else 0.
      row.preSettle = before != settlePrices_.end() ? before->second : volume > 0 ? basisSum / volume : 0;
    }
  }
  for (auto &[key, row] : rows) {
    // Long 2 at 3500 and 1 at 3530 average (7000 + 3530) / 3 = 3510.
    if (row.longVolume > 0) row.longAverage = openSums[0][key] / row.longVolume;
    if (row.shortVolume > 0) row.shortAverage = openSums[1][key] / row.shortVolume;
    if (row.longVolume + row.shortVolume > 0) s.positions.push_back(row);
  }
  s.balance = s.preBalance + s.deposit + s.closeProfit + s.positionProfit - s.fees;
  s.available = s.balance - s.margin;
  // The next day starts from the settled balance and prices.
  for (const auto &[code, price] : settlePrices) {
    // Only positive prices overwrite stored ones, so an unpriced contract keeps its earlier
    // settlement.
    if (price > 0) settlePrices_[code] = price;
  }
  for (auto it = lots_.begin(); it != lots_.end();) {
    // erase returns the next iterator, so dropping empty keys doesn't break the loop.
    it = it->second.empty() ? lots_.erase(it) : std::next(it);
  }
  preBalance_ = s.balance;
  deposit_ = 0;
  closeProfit_ = fees_ = 0;
  orders_.clear();
  trades_.clear();
  tradeDate = nextDate;
  // Orders and trades were cleared, so restarting the numbers can't collide with a stored order.
  orderCounter = tradeCounter = sysCounter = 0;
  return s;
}

SimOrder *SimBook::FindOrder(const std::string &orderNo) {
  for (SimOrder &o : orders_) {
    // Linear search, first match wins; the pointer stays valid until Settle or Restore clears the
    // deque.
    if (o.orderNo == orderNo) return &o;
  }
  return nullptr;
}

const SimInstrument *SimBook::InstrumentOf(const std::string &code) const {
  const auto it = instruments_.find(code);
  return it == instruments_.end() ? nullptr : &it->second;
}

}  // namespace sim
