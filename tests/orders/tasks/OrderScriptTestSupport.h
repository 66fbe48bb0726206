// A recording host and a scripted adapter for the order-script task tests:
// task-log lines without their time stamp, trade-log records, the panel
// state, a settable clock and book, and OrderInsert/OrderAction answers
// taken from queues.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orders/tasks/OrderScript.h"
#include "trading/link/TraderDllApi.h"
#include "trading/submit/KeptOrderLink.h"

namespace scripttest {

// One OrderInsert call as Insert received it, with the arguments in call order.
struct Sent {
  std::string code, exchange;
  double price;
  int volume;
  char direction, offset, hedge, priceType;
};

// Scripted state that Insert, Action and SystemKind share through Fake(). Each queue gives one
// answer per call, front first.
struct Adapter {
  std::vector<Sent> inserts;
  // For a queued answer whose first is 0, second is copied into orderRef as the order number. For
  // any other first, second goes into message and first is returned as the error code.
  std::deque<std::pair<int, std::string>> insertAnswers;  // empty: accepted with the next number
  // The number given when insertAnswers is empty. It rises after each use, so the first default
  // accept yields "81" and the next one "82".
  int nextNumber = 81;
  std::vector<std::string> cancels;  // order numbers handed to OrderAction
  std::vector<std::string> cancelOrigins;
  std::deque<int> cancelAnswers;     // empty: 0
  int systemKind = 0;
  // Run inside OrderInsert before it answers (an order return delivered
  // while the call is in progress).
  std::function<void()> duringInsert;
};

// A function-local static, so the plain function pointers placed in TraderDllApi can reach the
// state without captures.
inline Adapter &Fake() {
  static Adapter adapter;
  return adapter;
}

inline int Insert(const char *code, const char *exchange, double price, int volume, char direction, char offset,
                  char hedge, char priceType, char *orderRef, char *message) {
  Adapter &a = Fake();
  // The call is recorded before the hook and before any answer, so even a refused insert appears
  // in inserts.
  a.inserts.push_back({code, exchange, price, volume, direction, offset, hedge, priceType});
  if (a.duringInsert) {
    // The hook is moved out and cleared before it runs, so an OrderInsert issued from inside it
    // does not run it a second time.
    const std::function<void()> hook = std::move(a.duringInsert);
    a.duringInsert = nullptr;
    hook();
  }
  if (a.insertAnswers.empty()) {
    std::strcpy(orderRef, std::to_string(a.nextNumber++).c_str());
    return 0;
  }
  const auto answer = a.insertAnswers.front();
  a.insertAnswers.pop_front();
  std::strcpy(answer.first == 0 ? orderRef : message, answer.second.c_str());
  return answer.first;
}

// Records each cancel's order number and origin. It answers from cancelAnswers front first, or 0
// once the queue is empty.
inline int Action(CZenkOrderField *order, const char *origin) {
  Adapter &a = Fake();
  a.cancels.push_back(order->OrderNo);
  a.cancelOrigins.push_back(origin);
  if (a.cancelAnswers.empty()) return 0;
  const int r = a.cancelAnswers.front();
  a.cancelAnswers.pop_front();
  return r;
}

// With a buffer, the call writes "SIM" and returns 0. With nullptr, it returns systemKind, which
// tests set.
inline int SystemKind(char *name) {
  if (name != nullptr) {
    std::strcpy(name, "SIM");
    return 0;
  }
  return Fake().systemKind;
}

// Installs the scripted entry points; the destructor puts the table back.
class AdapterScope {
 public:
  // The whole table is copied before any entry is replaced, so the destructor also restores
  // entries not touched here. Fake() is reset, so each scope starts with empty queues and
  // nextNumber 81.
  AdapterScope() : saved_(TraderDllApi) {
    Fake() = Adapter();
    TraderDllApi.OrderInsert = &Insert;
    TraderDllApi.OrderAction = &Action;
    TraderDllApi.GetShortNameOfTradeSystem = &SystemKind;
  }
  ~AdapterScope() { TraderDllApi = saved_; }
  AdapterScope(const AdapterScope &) = delete;
  AdapterScope &operator=(const AdapterScope &) = delete;

 private:
  TraderDllTable saved_;
};

struct LogRecord {
  int code;
  std::string text;
};

// Records what the script reports and answers from public fields that tests set directly. By
// default it offers a tradable cu2701 on SHFE with tick 1 and a 3499/3500 book.
class Host : public OrderScriptHost {
 public:
  Host() {
    contract = CContractInfo{};
    std::strcpy(contract.InstrumentID, "cu2701");
    std::strcpy(contract.ExchangeID, "SHFE");
    contract.PriceTick = 1;
    quote.bid = 3499;
    quote.ask = 3500;
    quote.last = 3500;
    quote.limitUp = 3800;
    quote.limitDown = 3200;
  }

  void TaskLogLine(const std::string &line) override {
    // Every line but the empty one starts with "<...> ".
    const size_t end = line.find("> ");
    // For example, "<x> sent" is stored as "sent". A line that does not start with '<' or has no
    // "> " is stored unchanged.
    lines.push_back(!line.empty() && line[0] == '<' && end != std::string::npos ? line.substr(end + 2) : line);
  }
  // The lines are kept across clears: a run without failures clears the
  // log when it closes the page.
  void ClearTaskLog() override { ++clears; }
  void TradeLog(int code, const std::string &text) override { logs.push_back({code, text}); }
  // The two values are joined with no separator, so HasLog must be given a+b as one string.
  void TradeLogValues(int code, const std::string &a, const std::string &b) override { logs.push_back({code, a + b}); }
  int LoginState() override { return state; }
  void SetLoginState(int s) override {
    // state holds only the latest value, while states keeps every value set, in order.
    state = s;
    states.push_back(s);
  }
  bool TradeLocked() override { return locked; }
  void SetConfirmCaption(const char *c) override { caption = c; }
  bool ConfirmAbort() override {
    ++abortQuestions;
    return abortAnswer;
  }
  ScriptQuote Quote(const CContractInfo &) override { return quote; }
  const CContractInfo *FindContract(const char *code) override {
    // Only the one contract is known, and none at all while tradable is false.
    return tradable && std::strcmp(code, contract.InstrumentID) == 0 ? &contract : nullptr;
  }
  uint32_t TickCount() override { return tick; }
  // Fixed time with only year, month, day and hour set; minutes, seconds and milliseconds are
  // zero.
  SYSTEMTIME LocalTime() override {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = 10;
    return t;
  }
  void OrdersChanged() override { ++ordersChanged; }

  bool HasLine(const std::string &text) const {
    for (const auto &l : lines) {
      if (l == text) return true;
    }
    return false;
  }
  int CountLines(const std::string &text) const {
    int n = 0;
    for (const auto &l : lines) n += l == text;
    return n;
  }
  bool HasLog(int code, const std::string &text) const {
    for (const auto &l : logs) {
      if (l.code == code && l.text == text) return true;
    }
    return false;
  }

  CContractInfo contract;
  ScriptQuote quote;
  bool tradable = true;
  uint32_t tick = 1000;
  // Returned until SetLoginState is first called. This initial value is never added to states.
  int state = 12;
  bool locked = false;
  bool abortAnswer = true;
  int abortQuestions = 0;
  int clears = 0;
  int ordersChanged = 0;
  std::string caption;
  std::vector<int> states;
  std::vector<std::string> lines;
  std::vector<LogRecord> logs;
};

// A kept-order store that only records.
class Kept : public KeptOrderLink {
 public:
  // The order list is held by reference and must outlive this object; each accepted refusal is
  // appended to it.
  explicit Kept(EArray<CZenkOrderField> &orders) : orders_(orders) {}
  bool KeepRefusedOrder(const char *exchange, const char *code, char direction, char, char, double price, int volume,
                        const char *origin) override {
    // Recorded before the hook and before accept is checked, so rejected calls also appear in
    // calls. The two unnamed chars are dropped.
    calls.push_back({exchange, code, direction, price, volume, origin});
    if (during) {
      const std::function<void()> hook = std::move(during);
      during = nullptr;
      hook();  // a box of the store, with its message loop
    }
    if (!accept) return false;
    CZenkOrderField o;
    std::memset(&o, 0, sizeof o);
    // Numbers start at 10000001 and advance only on accepted calls; a call made while accept is
    // false uses none.
    std::snprintf(o.OrderNo, sizeof o.OrderNo, "%u", next++);
    std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "%s", code);
    // Only OrderNo, InstrumentID and status 'p' are filled. Exchange, price and volume stay zeroed
    // in the stored order.
    o.OrderStatus = 'p';
    orders_.Add(o);
    return true;
  }
  // These three do nothing, and HasPendingOrders always reports none.
  void LoadPendingOrders() override {}
  bool HasPendingOrders() const override { return false; }
  void SendPendingOrders(const char *) override {}

  struct Call {
    std::string exchange, code;
    char direction;
    double price;
    int volume;
    std::string origin;
  };
  std::vector<Call> calls;
  bool accept = true;
  unsigned next = 10000001;
  std::function<void()> during;

 private:
  EArray<CZenkOrderField> &orders_;
};

// An order record as the order list holds it.
inline CZenkOrderField MakeOrder(const char *number, char status, int ordered, int traded, const char *secondRef = "S1") {
  CZenkOrderField o;
  // Zeroing first leaves the fields not set below at 0 and keeps every string terminated.
  std::memset(&o, 0, sizeof o);
  std::snprintf(o.OrderNo, sizeof o.OrderNo, "%s", number);
  std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "cu2701");
  std::snprintf(o.ExchangeID, sizeof o.ExchangeID, "SHFE");
  std::snprintf(o.SecondRef, sizeof o.SecondRef, "%s", secondRef);
  o.OrderStatus = status;
  // Every order made here shares SubmitStatus '3', code cu2701 and exchange SHFE; only the number,
  // status, volumes and SecondRef vary.
  o.SubmitStatus = '3';
  o.VolumeOrdered = ordered;
  o.VolumeTraded = traded;
  return o;
}

}  // namespace scripttest
