// The simulated broker's orders: the checks of OrderInsert, matching
// against the price source, cancels, the order and trade pushes with their
// test hooks, the maximum order volume and the exchanges' sessions.
//
// Pushes of one order, in this order:
//   accepted:  21 (submit '0', status '3', "已报入"), 21 (submit '3', status
//              '3', second reference set)
//   each fill: 22, then 21 with the volume traded so far (status '1' or '0')
//   cancel:    21 (submit '1', status unchanged), 21 (status '5')
//   rejected:  21 (submit '4', status '4', the text), kind 6 with the text
// Order returns are always full ones (volume ordered set): the terminal
// builds no trade of its own from them. No fill ever follows a '5'.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adapter/SimEngine.h"

namespace sim {
namespace {

bool SameCode(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void CopyOut(char *out, size_t size, const std::string &text) {
  if (out == nullptr || size == 0) return;
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = static_cast<unsigned char>(text[n]) >= 0x81 && n + 1 < text.size() ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

constexpr double kPriceEpsilon = 1e-7;

}  // namespace

// --- Helpers (mutex_ held) ------------------------------------------------------

bool Engine::InstrumentFor(const std::string &code, SimInstrument *out, const FuturesProduct **product) {
  for (const SimContract &c : market_.Contracts(Now().date)) {
    if (!SameCode(c.code, code)) continue;
    out->code = c.code;
    out->exchange = c.exchange;
    out->multiple = c.multiple;
    out->tick = c.tick;
    out->separateToday = config_.SettlesCloseToday(c.exchange);
    out->fees = config_.Fees(c.product != nullptr ? c.product->code : "", c.code);
    if (product != nullptr) *product = c.product;
    return true;
  }
  return false;
}

bool Engine::Trading(const std::string &code) {
  const ExchangeTime now = Now();
  const FuturesProduct *p = market_.ProductOf(code, now.date);
  return p != nullptr && market_.InSession(*p, now.date, now.hour, now.minute);
}

SimBook *Engine::Book() {
  if (!session_.loggedIn) return nullptr;
  const auto it = books_.find(session_.account.id);
  return it == books_.end() ? nullptr : &it->second;
}

std::map<std::string, double> Engine::LastPrices(const SimBook &book) {
  std::map<std::string, double> prices;
  for (const auto &entry : book.Lots()) {
    const std::string &code = std::get<0>(entry.first);
    SimQuote q;
    if (prices.count(code) == 0 && QuoteOf(code, &q) && q.last > 0) prices[code] = q.last;
  }
  return prices;
}

std::string Engine::ClockText() {
  const ExchangeTime t = Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

bool Engine::QueueLocked(Command command) {
  if (!session_.active) return false;
  queue_.push_back(std::move(command));
  wake_.notify_one();
  return true;
}

// --- Pushes -----------------------------------------------------------------------

CZenkCompactOrderField CompactOrder(const SimOrder &o) {
  CZenkCompactOrderField f;
  std::memset(&f, 0, sizeof f);
  PutText(f.ExchangeID, o.instrument.exchange);
  PutText(f.InstrumentID, o.instrument.code);
  PutText(f.StatusMsg, o.message);
  PutText(f.OrderNo, o.orderNo);
  f.Direction = o.direction;
  f.OffsetFlag = o.offset;
  f.HedgeFlag = o.hedge;
  PutText(f.SecondRef, o.sysID);
  f.SubmitStatus = o.submit;
  f.OrderStatus = o.status;
  f.PriceKind = o.priceKind;
  f.LimitPrice = o.price;
  f.VolumeOrdered = o.volume;
  f.VolumeTraded = o.traded;
  PutText(f.InsertTime, o.insertTime);
  PutText(f.SecondTime, o.cancelTime.empty() ? o.insertTime : o.cancelTime);
  return f;
}

CZenkCompactTradeField CompactTrade(const SimTrade &t) {
  CZenkCompactTradeField f;
  std::memset(&f, 0, sizeof f);
  PutText(f.InstrumentID, t.code);
  PutText(f.OrderNo, t.orderNo);
  PutText(f.TradeNo, t.tradeNo);
  f.Direction = t.direction;
  PutText(f.SecondRef, t.sysID);
  f.OffsetFlag = t.offset;
  f.HedgeFlag = t.hedge;
  f.Price = t.price;
  f.Volume = t.volume;
  PutText(f.TradeTime, t.time);
  return f;
}

void Engine::PushOrder(const SimOrder &o) {
  const CZenkCompactOrderField f = CompactOrder(o);
  Push(21, &f, sizeof f);
}

void Engine::PushTrade(const SimTrade &t) {
  const CZenkCompactTradeField f = CompactTrade(t);
  Push(22, &f, sizeof f);
}

// Every push goes through the hooks: posted twice, or held back until the
// next push has gone out.
void Engine::Push(int kind, const void *data, size_t size) {
  // Nothing reaches the terminal while the link is down: it learns the
  // state again from the refresh after the reconnection.
  if (linkState_ != 1) return;
  if (reorderNext_ >= 0 && (reorderNext_ == 0 || reorderNext_ == kind) && !holding_) {
    reorderNext_ = -1;
    holding_ = true;
    heldKind_ = kind;
    held_.assign(static_cast<const char *>(data), size);
    return;
  }
  const int copies = duplicateNext_ >= 0 && (duplicateNext_ == 0 || duplicateNext_ == kind) ? 2 : 1;
  if (copies == 2) duplicateNext_ = -1;
  for (int i = 0; i < copies; ++i) PostRecord(kind, 0, data, size);
  FlushHeld();
}

void Engine::FlushHeld() {
  if (!holding_) return;
  holding_ = false;
  const std::string record = std::move(held_);
  held_.clear();
  PostRecord(heldKind_, 0, record.data(), record.size());
}

// --- Entry points ------------------------------------------------------------------

int Engine::OrderInsert(const char *code, const char *exchange, double price, int volume, char direction,
                        char offset, char hedge, char priceType, char *orderRef, char *message,
                        size_t messageSize) {
  if (orderRef != nullptr) orderRef[0] = '\0';
  std::lock_guard<std::mutex> lock(mutex_);
  auto refuse = [&](int result, const std::string &text) {
    CopyOut(message, messageSize, text);
    return result;
  };
  SimBook *book = Book();
  if (book == nullptr) return refuse(1, "尚未登录交易系统。");
  if (linkState_ != 1) return refuse(7, "与交易服务器的连接已断开。");
  if (refuseNext_) {
    refuseNext_ = false;
    return refuse(4, refuseText_);
  }
  SimInstrument in;
  if (code == nullptr || !InstrumentFor(code, &in)) return refuse(2, "合约不存在。");
  if (exchange != nullptr && *exchange != '\0' && !SameCode(exchange, in.exchange)) {
    return refuse(2, "交易所代码错误。");
  }
  if (direction != '0' && direction != '1') return refuse(2, "买卖方向错误。");
  if (std::strchr("013456", offset) == nullptr || offset == '\0') return refuse(2, "开平标志错误。");
  if (hedge != '1' && hedge != '2' && hedge != '3') return refuse(2, "投机套保标志错误。");
  if (volume < 1 || volume > in.fees.maxVolume) return refuse(2, "委托数量错误。");
  const bool market = priceType == '1';
  if (!market && priceType != '2') return refuse(2, "价格类型错误。");
  SimQuote q;
  const bool quoted = QuoteOf(in.code, &q);
  if (!market) {
    if (!(price > 0.0001) || !std::isfinite(price)) return refuse(2, "委托价格错误。");
    if (in.tick > 0) {
      const double ticks = price / in.tick;
      if (std::fabs(ticks - std::nearbyint(ticks)) > 1e-6) return refuse(2, "委托价格不是最小变动价位的整数倍。");
    }
    if (quoted && ((q.upper > 0 && price > q.upper + kPriceEpsilon) || (q.lower > 0 && price < q.lower - kPriceEpsilon))) {
      return refuse(2, "委托价格超出涨跌停板。");
    }
  }
  if (!Trading(in.code)) return refuse(3, "不是交易时间");

  SimOrder order;
  order.instrument = in;
  order.direction = direction;
  order.offset = offset;
  order.hedge = hedge;
  order.priceKind = market ? '1' : '2';
  order.price = market ? 0 : price;
  order.volume = volume;
  order.status = '3';
  order.submit = '0';
  order.message = "已报入";
  order.insertTime = ClockText();
  // Open orders freeze margin and fee at their limit, market orders at the
  // price they would take.
  double freeze = order.price;
  if (market) {
    freeze = direction == '0' ? (q.ask > 0 ? q.ask : q.upper) : (q.bid > 0 ? q.bid : q.lower);
    if (!(freeze > 0)) freeze = q.last;
  }
  if (offset == '0') {
    const SimFunds funds = book->Funds(LastPrices(*book));
    if (SimBook::OpenCost(in, order.PositionDirection(), freeze, volume) > funds.available + 1e-6) {
      return refuse(6, "可用资金不足。");
    }
  }
  if (!book->Reserve(&order, freeze)) return refuse(5, SimBook::OverCloseText(in, offset));

  order.orderNo = std::to_string(++book->orderCounter);
  book->Orders().push_back(order);
  JournalNew(order, freeze);
  std::string rejectText;
  if (rejectNext_) {
    rejectNext_ = false;
    rejectText = rejectText_.empty() ? std::string("报单被拒绝。") : rejectText_;
  }
  QueueLocked([this, a = session_.account.id, n = order.orderNo, rejectText] { DoAccept(a, n, rejectText); });
  if (orderRef != nullptr) std::strcpy(orderRef, order.orderNo.c_str());
  return 0;
}

int Engine::OrderAction(const CZenkOrderField *order) {
  if (order == nullptr) return 2;
  std::string number(order->OrderNo, strnlen(order->OrderNo, sizeof order->OrderNo));
  while (!number.empty() && number.front() == ' ') number.erase(0, 1);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  if (number.empty()) return 2;
  std::lock_guard<std::mutex> lock(mutex_);
  if (Book() == nullptr || linkState_ != 1) return 1;
  return QueueLocked([this, number] { DoCancel(number); }) ? 0 : 1;
}

int Engine::QueryMaxOrderVolume(const char *code, const char *, double price, char direction, char offset,
                                char hedge) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Book() == nullptr || linkState_ != 1) return 1;
  SimInstrument in;
  if (code == nullptr || !InstrumentFor(code, &in)) return 2;
  if (direction != '0' && direction != '1') return 2;
  return QueueLocked([this, in, price, direction, offset, hedge] { DoMaxVolume(in, price, direction, offset, hedge); })
             ? 0
             : 1;
}

// --- Commands (engine thread) -------------------------------------------------------

void Engine::DoAccept(std::string account, std::string orderNo, std::string rejectText) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr || session_.account.id != account) return;
  SimOrder *o = book->FindOrder(orderNo);
  if (o == nullptr || !o->Working()) return;
  if (!rejectText.empty()) {
    book->Release(o);
    o->status = '4';
    o->submit = '4';
    o->message = rejectText;
    JournalOrder(*o);
    PushOrder(*o);
    PostText(6, 1, rejectText);
    FlushHeld();
    return;
  }
  PushOrder(*o);
  char id[24];
  std::snprintf(id, sizeof id, "%08llu", static_cast<unsigned long long>(++book->sysCounter));
  o->sysID = id;
  o->submit = '3';
  o->message = "已申报";
  JournalOrder(*o);
  PushOrder(*o);
  MatchOrder(*book, *o, true);
  FlushHeld();
}

void Engine::MatchOrder(SimBook &book, SimOrder &o, bool atAccept) {
  // An order is matched from its acceptance on.
  if (!o.Working() || (!atAccept && o.sysID.empty())) return;
  const bool trading = Trading(o.instrument.code);
  SimQuote q;
  const bool quoted = trading && QuoteOf(o.instrument.code, &q);
  const bool buy = o.direction == '0';
  const double opposite = !quoted ? 0 : buy ? q.ask : q.bid;
  const bool market = o.priceKind == '1';
  // Nothing is matched while the contract's exchange is closed.
  bool crosses = trading && opposite > 0;
  if (crosses && !market) crosses = buy ? opposite <= o.price + kPriceEpsilon : opposite >= o.price - kPriceEpsilon;
  if (crosses) {
    // At the opposite price when the order arrives, at its own limit when
    // the book comes to a resting order.
    const double price = market || (atAccept && !o.matchedOnce) ? opposite : o.price;
    int volume = o.Open();
    if (partialNext_ > 0) {
      volume = std::min(volume, partialNext_);
      partialNext_ = 0;
    }
    char number[24];
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(++book.tradeCounter));
    const SimTrade trade = book.Fill(&o, volume, price, number, ClockText(), book.tradeDate);
    JournalFill(trade);
    if (o.Open() == 0) {
      book.Release(&o);
      o.status = '0';
      o.message = "全部成交";
    } else {
      o.status = '1';
      o.message = "部分成交";
    }
    JournalOrder(o);
    PushTrade(trade);
    PushOrder(o);
  }
  if (atAccept && !o.matchedOnce) {
    o.matchedOnce = true;
    JournalOrder(o);
  }
  // A market order never rests: what it could not fill is cancelled.
  if (market && o.Working()) {
    book.Release(&o);
    o.status = '5';
    o.message = o.traded > 0 ? "部分成交，剩余已撤单" : "市价单无对手价，已撤单";
    o.cancelTime = ClockText();
    JournalOrder(o);
    PushOrder(o);
  }
}

void Engine::DoMatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  for (SimOrder &o : book->Orders()) MatchOrder(*book, o, false);
  FlushHeld();
}

void Engine::DoCancel(std::string orderNo) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  SimOrder *o = nullptr;
  for (SimOrder &candidate : book->Orders()) {
    if (SameCode(candidate.orderNo, orderNo)) o = &candidate;
  }
  const char *refusal = nullptr;
  if (o == nullptr) {
    refusal = "委托不存在，无法撤单。";
  } else if (o->status == '0') {
    refusal = "委托已全部成交，不可撤单";
  } else if (o->status == '5') {
    refusal = "委托已撤销，不可重复撤单。";
  } else if (!o->Working()) {
    refusal = "委托已被拒绝，不可撤单。";
  }
  if (refusal != nullptr) {
    CZenkCancelErrorField f;
    std::memset(&f, 0, sizeof f);
    f.ErrorCode = 1;
    PutText(f.OrderNo, orderNo);
    PutText(f.ErrorText, refusal);
    PostRecord(7, 1, &f, sizeof f);
    FlushHeld();
    return;
  }
  o->submit = '1';
  o->message = "撤单已报入";
  PushOrder(*o);
  book->Release(o);
  o->status = '5';
  o->message = "已撤单";
  o->cancelTime = ClockText();
  JournalOrder(*o);
  PushOrder(*o);
  FlushHeld();
}

void Engine::DoMaxVolume(SimInstrument in, double price, char direction, char offset, char hedge) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  CZenkMaxOrderVolumeField f;
  std::memset(&f, 0, sizeof f);
  PutText(f.InstrumentID, in.code);
  f.Direction = direction;
  f.OffsetFlag = offset;
  f.HedgeFlag = hedge;
  const char side = (direction == '0') == (offset == '0') ? '2' : '3';
  long long volume = 0;
  if (offset == '0') {
    if (!(price > 0)) {
      SimQuote q;
      if (QuoteOf(in.code, &q)) price = direction == '0' ? (q.ask > 0 ? q.ask : q.last) : (q.bid > 0 ? q.bid : q.last);
    }
    const double perLot = SimBook::OpenCost(in, side, price, 1);
    const double available = book->Funds(LastPrices(*book)).available;
    if (perLot <= 0) {
      volume = available >= 0 ? in.fees.maxVolume : 0;
    } else {
      volume = static_cast<long long>(std::floor(available / perLot + 1e-9));
    }
    volume = std::max(0LL, std::min<long long>(volume, in.fees.maxVolume));
  } else {
    volume = std::max(0, book->Closable(in, side, hedge, offset));
  }
  f.MaxVolume = static_cast<int32_t>(volume);
  PostRecord(15, 0, &f, sizeof f);
}

// --- Sessions ------------------------------------------------------------------------

void Engine::CheckSessionsLocked() {
  if (!session_.loggedIn) return;
  const ExchangeTime now = Now();
  const std::vector<std::string> &exchanges = market_.Exchanges();
  exchangeOpen_.resize(exchanges.size(), -1);
  bool opened = false;
  for (size_t i = 0; i < exchanges.size(); ++i) {
    const int open = market_.ExchangeInSession(exchanges[i], now.date, now.hour, now.minute) ? 1 : 0;
    const int before = exchangeOpen_[i];
    exchangeOpen_[i] = open;
    // Only changes are told; state 0 is never sent (it would mean the link
    // is lost for good).
    if (before < 0 || before == open) continue;
    if (linkState_ == 1) {
      PostInteger(30, 0, static_cast<LPARAM>((static_cast<uint32_t>(i) << 16) | (open != 0 ? 1u : 2u)));
    }
    opened = opened || open != 0;
  }
  // The close of the day session ends an exchange's trading day: its
  // working orders are cancelled then, or once a later trading day has
  // begun (the clock may jump past the close).
  if (SimBook *book = Book()) {
    const bool dayOver = std::to_string(TradeDay(now).Ymd()) > book->tradeDate;
    const bool afterDaySession = now.hour >= 15 && now.hour < 18 && market_.IsTradingDay(now.date);
    for (size_t i = 0; i < exchanges.size(); ++i) {
      if (dayOver || (afterDaySession && exchangeOpen_[i] == 0)) CloseOrders(*book, exchanges[i], true);
    }
  }
  // Resting orders meet the book at the opening, and on live prices every
  // time the sessions are looked at, as the quotes move.
  if (opened || livePrices_ != nullptr) {
    if (SimBook *book = Book()) {
      for (SimOrder &o : book->Orders()) MatchOrder(*book, o, false);
    }
  }
  FlushHeld();
  CheckSettlementLocked();
}

void Engine::DoCheckSessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckSessionsLocked();
}

}  // namespace sim
