#include "adapter/SimBook.h"

#include <algorithm>
#include <cstdio>

namespace sim {

std::string SimFunds::SafetyRate() const {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", balance > 0 ? (balance - margin) / balance * 100.0 : 0.0);
  return text;
}

void SimBook::Start(double balance, const std::vector<SimPosition> &positions, const std::string &earlierDate) {
  *this = SimBook{};
  preBalance_ = balance;
  int n = 0;
  for (const SimPosition &p : positions) {
    if (p.volume <= 0) continue;
    SimLot lot;
    lot.openPrice = p.price;
    lot.basisPrice = p.price;
    lot.volume = p.volume;
    lot.today = false;
    lot.openDate = earlierDate;
    lot.tradeNo = "Y" + std::to_string(++n);  // earlier lots: numbers apart from today's trades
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
  if (!instrument.separateToday) return h.Free();
  if (offset == '3') return h.FreeToday();
  if (offset == '6') return h.Free();
  return h.FreeEarlier();
}

const char *SimBook::OverCloseText(const SimInstrument &instrument, char offset) {
  return instrument.separateToday && offset == '3' ? "超过可转今数量" : "超过可平数量";
}

double SimBook::OpenCost(const SimInstrument &instrument, char positionDirection, double price, int volume) {
  const SimFees &f = instrument.fees;
  return price * instrument.multiple * volume * f.Margin(positionDirection) +
         f.Fee(f.openFee, price, instrument.multiple, volume);
}

bool SimBook::Reserve(SimOrder *order, double freezePrice) {
  Remember(order->instrument);
  const SimInstrument &in = order->instrument;
  const char side = order->PositionDirection();
  if (order->offset == '0') {
    const SimFees &f = in.fees;
    order->frozenMargin = freezePrice * in.multiple * order->volume * f.Margin(side);
    order->frozenFee = f.Fee(f.openFee, freezePrice, in.multiple, order->volume);
    return true;
  }
  if (Closable(in, side, order->hedge, order->offset) < order->volume) return false;
  const Holding h = HoldingOf(in.code, side, order->hedge);
  order->reservedToday = order->reservedEarlier = 0;
  if (in.separateToday) {
    if (order->offset == '3') {
      order->reservedToday = order->volume;
    } else if (order->offset == '6') {
      order->reservedToday = std::min(order->volume, h.FreeToday());
      order->reservedEarlier = order->volume - order->reservedToday;
    } else {
      order->reservedEarlier = order->volume;
    }
  } else {
    // Oldest first: earlier lots, then today's.
    order->reservedEarlier = std::min(order->volume, h.FreeEarlier());
    order->reservedToday = order->volume - order->reservedEarlier;
  }
  return true;
}

SimTrade SimBook::Fill(SimOrder *order, int volume, double price, const std::string &tradeNo, const std::string &time,
                       const std::string &tradeDate) {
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
  std::vector<SimLot> &lots = lots_[LotKey{in.code, side, order->hedge}];
  if (order->offset == '0') {
    // Release the frozen amounts of the filled part, open a lot.
    const int open = order->Open();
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
    lot.openDate = tradeDate;
    lot.tradeNo = tradeNo;
    lots.push_back(lot);
    t.fee = f.Fee(f.openFee, price, in.multiple, volume);
  } else {
    // Close what the order reserved, oldest lots first within each part:
    // today's part first where the exchange separates it ('6'), else the
    // earlier lots first.
    const double sign = side == '2' ? 1.0 : -1.0;
    int left = volume;
    for (int pass = 0; pass < 2 && left > 0; ++pass) {
      const bool today = in.separateToday ? pass == 0 : pass == 1;
      int &reserved = today ? order->reservedToday : order->reservedEarlier;
      int take = std::min(left, reserved);
      for (SimLot &lot : lots) {
        if (take == 0) break;
        if (lot.today != today || lot.volume == 0) continue;
        const int n = std::min(take, lot.volume);
        lot.volume -= n;
        take -= n;
        left -= n;
        reserved -= n;
        t.closeProfit += sign * (price - lot.basisPrice) * n * in.multiple;
        t.fee += f.Fee(today ? f.closeTodayFee : f.closeFee, price, in.multiple, n);
      }
    }
    lots.erase(std::remove_if(lots.begin(), lots.end(), [](const SimLot &l) { return l.volume <= 0; }), lots.end());
  }
  if (lots.empty()) lots_.erase(LotKey{in.code, side, order->hedge});
  order->traded += volume;
  order->matchedOnce = true;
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

SimFunds SimBook::Funds(const std::map<std::string, double> &lastPrices) const {
  SimFunds f;
  f.preBalance = preBalance_;
  f.closeProfit = closeProfit_;
  f.fees = fees_;
  for (const auto &[key, lots] : lots_) {
    const SimInstrument *in = InstrumentOf(std::get<0>(key));
    const int multiple = in != nullptr ? in->multiple : 1;
    const char side = std::get<1>(key);
    const double ratio = in != nullptr ? in->fees.Margin(side) : 0;
    const auto last = lastPrices.find(std::get<0>(key));
    const double sign = side == '2' ? 1.0 : -1.0;
    for (const SimLot &lot : lots) {
      f.margin += lot.basisPrice * multiple * lot.volume * ratio;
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
  f.balance = f.preBalance + f.closeProfit + f.positionProfit - f.fees;
  // A floating gain is not yet money to trade with; a floating loss is.
  f.available = f.balance - f.margin - f.frozenMargin - f.frozenFee - std::max(0.0, f.positionProfit);
  f.withdrawable = std::max(0.0, f.available);
  return f;
}

SimOrder *SimBook::FindOrder(const std::string &orderNo) {
  for (SimOrder &o : orders_) {
    if (o.orderNo == orderNo) return &o;
  }
  return nullptr;
}

const SimInstrument *SimBook::InstrumentOf(const std::string &code) const {
  const auto it = instruments_.find(code);
  return it == instruments_.end() ? nullptr : &it->second;
}

}  // namespace sim
