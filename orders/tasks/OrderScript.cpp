/*
 * Runs a queue of order tasks that the terminal places on the user's behalf, one pass at a time.
 * RunOrderScript walks the list and hands each due task to PlaceTask, which prices it from the
 * live quote, sends it through CallOrderInsert and keeps the order number in OrderRef. From then
 * on, order returns (OnScriptOrderStatus, HandleStatus), cancel errors and the once-a-second
 * CheckOrderScriptTimeouts find the task by that number and complete it, place the rest again,
 * cancel it or fail it. A failed task also removes a follower waiting on it, and FailTask counts
 * each failure for the summary EndRun writes once the list is empty. Calls into the adapter or the
 * kept-order store may run a message loop, so the engine finds tasks again by Serial afterwards,
 * and a nested entry point only sets passAgain_ so the running pass walks the list once more.
 */
#include "orders/tasks/OrderScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/base/Numbers.h"
#include "core/base/SplitString.h"
#include "orders/TradeLog.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/KeptOrderLink.h"
#include "trading/submit/OrderInsertCall.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Compares a with b without regard to ASCII case, over b's characters up to its terminator or
// bSize, and is true only when a ends at the same place. For example "ab1" against "AB1" is true,
// while "ab12" against "ab1" fails because a[3] is '2', not the terminator.
bool SameNumber(const char *a, const char *b, size_t bSize) {
  size_t i = 0;
  for (; i < bSize && b[i] != '\0'; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return a[i] == '\0';
}

// Stops at the first terminator or after size bytes, so a fixed field that is filled to the end
// without a terminator still gives a bounded string.
std::string Field(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

// The offset word of the order line.
std::string OffsetWord(char flag) {
  // Open, close-today and close-yesterday words go through MapOffsetFlagText, close-today-first
  // has a fixed word, and every other flag, plain close included, is named as kClose.
  switch (flag) {
    case tradecode::kOpen:
      return MapOffsetFlagText("订立");
    case tradecode::kCloseToday:
      return MapOffsetFlagText("转今");
    case tradecode::kCloseYesterday:
      return MapOffsetFlagText("转昨");
    case tradecode::kCloseTodayFirst:
      return "转今优先";
    default:
      return OffsetFlagName(tradecode::kClose);
  }
}

}  // namespace

// --- Settings -------------------------------------------------------------------------

OrderScriptSettings &ScriptSettings() {
  // A single function-local record for the whole process, built on the first call and filled by
  // LoadScriptSettings.
  static OrderScriptSettings settings;
  return settings;
}

void LoadScriptSettings(const std::string &investorConsign) {
  const char *file = investorConsign.c_str();
  // Reads an integer key of section Script from the given file, or def when the key is absent.
  auto read = [file](const char *key, int def) { return static_cast<int>(GetPrivateProfileIntA("Script", key, def, file)); };
  OrderScriptSettings &s = ScriptSettings();
  s.priceOffset = read("PriceOffset", 0);
  // Each "S" key defaults to the plain value read just before it, so the plain key must be read
  // first. For example, PriceOffset=2 with no PriceOffsetS gives 2 to both.
  s.priceOffsetS = read("PriceOffsetS", s.priceOffset);
  s.timeOut = read("TimeOut", 5);
  s.timeOutS = read("TimeOutS", s.timeOut);
  // Any nonzero value is stored as 1. Unlike the price and time keys, ReInputOrderS and
  // ActionOnLimitS default to fixed values, not to the plain keys.
  s.reInputOrder = read("ReInputOrder", 1) != 0 ? 1 : 0;
  s.reInputOrderS = read("ReInputOrderS", 1) != 0 ? 1 : 0;
  s.actionOnLimit = read("ActionOnLimit", 0) != 0 ? 1 : 0;
  s.actionOnLimitS = read("ActionOnLimitS", 0) != 0 ? 1 : 0;
}

int OrderScript::GetPriceOffset() const {
  // Stop tasks use the "S" settings, while manual and condition tasks use the plain ones. The same
  // choice holds for the three getters below.
  return Source == scriptsource::kStop ? ScriptSettings().priceOffsetS : ScriptSettings().priceOffset;
}

int OrderScript::GetTimeOut() const {
  return Source == scriptsource::kStop ? ScriptSettings().timeOutS : ScriptSettings().timeOut;
}

bool OrderScript::GetReInputOrder() const {
  // A condition task decides from its own ReInput field and ignores the settings.
  if (Source == scriptsource::kCondition) return ReInput != 0;
  return (Source == scriptsource::kStop ? ScriptSettings().reInputOrderS : ScriptSettings().reInputOrder) != 0;
}

bool OrderScript::GetActionOnLimit() const {
  return (Source == scriptsource::kStop ? ScriptSettings().actionOnLimitS : ScriptSettings().actionOnLimit) != 0;
}

OrderScript MakeOrderScript(const char *code, const char *description, char direction, char offset, char hedge,
                            int volume, uint8_t priceKind, uint8_t source) {
  OrderScript task;
  // Zeroes every field, so OrderRef is empty, CancelSent, Tracked, SentTick, TimeOut and Serial
  // are 0, and the stops are 0.
  std::memset(&task, 0, sizeof task);
  // "%s" through snprintf cuts an over-long text to the array and always terminates it, and a null
  // pointer is stored as an empty text.
  std::snprintf(task.InstrumentID, sizeof task.InstrumentID, "%s", code != nullptr ? code : "");
  std::snprintf(task.Description, sizeof task.Description, "%s", description != nullptr ? description : "");
  task.Direction = direction;
  task.OffsetFlag = offset;
  task.HedgeFlag = hedge;
  task.Volume = volume;
  task.PriceKind = priceKind;
  task.Source = source;
  return task;
}

ScriptQuote ReadScriptQuote(const CContractInfo &contract) {
  ScriptQuote q;
  const StkNameRecord *name = contract.Instrument.GetNameRecord();
  // The quote is read only when the contract has a name record. With either one missing, all five
  // values stay 0, which PlaceTask treats as a missing price.
  const StkQuoteRecord *quote = name != nullptr ? contract.Instrument.GetQuote() : nullptr;
  if (quote == nullptr) return q;
  // Each quote integer passes ValidValue and is divided by the name record's PriceDivisor. For
  // example, a raw ask of 35020 with a divisor of 10 gives 3502.0.
  const double divisor = static_cast<double>(PriceDivisor(name));
  q.bid = ValidValue(quote->bid[0].price) / divisor;
  q.ask = ValidValue(quote->ask[0].price) / divisor;
  q.last = ValidValue(quote->last) / divisor;
  q.limitUp = ValidValue(quote->limitUp) / divisor;
  q.limitDown = ValidValue(quote->limitDown) / divisor;
  return q;
}

// --- Host defaults -----------------------------------------------------------------------

bool OrderScriptHost::ConfirmAbort() {
  // A topmost Yes/No box without an owner window, and only Yes gives true.
  return MessageBoxA(nullptr, "中止所有的任务吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

const CContractInfo *OrderScriptHost::FindContract(const char *code) { return FindContractInfo(code); }

SYSTEMTIME OrderScriptHost::LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

// --- Engine ----------------------------------------------------------------------------

OrderScriptEngine::OrderScriptEngine(EArray<CZenkOrderField> &orders, OrderScriptHost *host, KeptOrderLink *kept)
    : orders_(orders), host_(host != nullptr ? host : &noHost_), kept_(kept) {}

// A null host falls back to the engine's own noHost_, whose defaults show nothing, so host_ is
// never null.
void OrderScriptEngine::SetHost(OrderScriptHost *host) { host_ = host != nullptr ? host : &noHost_; }

int OrderScriptEngine::Add(const OrderScript &task) {
  OrderScript copy = task;
  // Each task gets the next serial, and a wrap past the top skips 0, so an added task never
  // carries the zero that MakeOrderScript leaves.
  if (++lastSerial_ == 0) lastSerial_ = 1;
  copy.Serial = lastSerial_;
  // The list keeps the copy carrying the serial, and the index or -1 comes straight from
  // EArray::Add.
  return tasks_.Add(copy);
}

// A linear search by serial, used after any call that may have removed or moved tasks.
int OrderScriptEngine::IndexOf(uint32_t serial) const {
  for (int i = 0; i < tasks_.GetCount(); ++i) {
    if (tasks_.GetData()[i].Serial == serial) return i;
  }
  return -1;
}

const CZenkOrderField *OrderScriptEngine::FindOrder(const char *orderNo) const {
  // A null or empty number matches no order.
  if (orderNo == nullptr || orderNo[0] == '\0') return nullptr;
  const CZenkOrderField *o = orders_.GetData();
  for (int i = 0; i < orders_.GetCount(); ++i) {
    // Orders kept locally carry the terminal's own numbers.
    if (o[i].OrderStatus == tradecode::kKeptLocally) continue;
    // The bound is the size of the list's field, so a number that fills the field without a
    // terminator still compares.
    if (SameNumber(orderNo, o[i].OrderNo, sizeof o[i].OrderNo)) return &o[i];
  }
  return nullptr;
}

std::string OrderScriptEngine::Stamp() const {
  char text[48];
  // Every field except the year is taken modulo 100 or 1000 so each one keeps its width. For
  // example 9 h 5 min 3 s 7 ms prints as "09:05:03.007". The time is now_, not the clock at the
  // moment of the call.
  std::snprintf(text, sizeof text, "<%u-%02u-%02u %02u:%02u:%02u.%03u> ", now_.wYear, now_.wMonth % 100u,
                now_.wDay % 100u, now_.wHour % 100u, now_.wMinute % 100u, now_.wSecond % 100u,
                now_.wMilliseconds % 1000u);
  return text;
}

// Log lines carry the stamp of now_, which the engine refreshes at the start of a pass and after
// each call that waits.
void OrderScriptEngine::Line(const std::string &text) { host_->TaskLogLine(Stamp() + text); }
void OrderScriptEngine::EmptyLine() { host_->TaskLogLine(std::string()); }
void OrderScriptEngine::Log(int code, const std::string &text) { host_->TradeLog(code, text); }
void OrderScriptEngine::LogValues(int code, const std::string &text1, const std::string &text2) {
  host_->TradeLogValues(code, text1, text2);
}

void OrderScriptEngine::StartOrderScripts() {
  // With no tasks nothing starts and running_ stays false.
  if ((tasks_.GetCount() == 0)) return;
  if (running_) {
    // A run is going on: its log, failure count and remembered page stay.
    RunOrderScript();
    return;
  }
  // Only a fresh run clears the task log, sets the abort caption and resets the failure count.
  now_ = host_->LocalTime();
  host_->ClearTaskLog();
  host_->SetConfirmCaption("中止");
  failures_ = 0;
  // Unless the panel is locked, the current login state is remembered and state 20 is set.
  // ClosePage later restores the remembered state when it is 12 or 15.
  if (!host_->TradeLocked()) {
    rememberedState_ = host_->LoginState();
    host_->SetLoginState(20);
  }
  running_ = true;
  RunOrderScript();
}

void OrderScriptEngine::RunOrderScript() {
  // Another entry to a pass while one is running, for example from a message loop inside an insert
  // call, does not nest: it asks the outer loop to walk again.
  if (inPass_) {
    passAgain_ = true;
    return;
  }
  inPass_ = true;
  do {
    passAgain_ = false;
    now_ = host_->LocalTime();
    keptAny_ = false;
    // The index moves on only when a task stays in the list. When PlaceTask removed task i, the
    // next task has shifted into index i and is examined there.
    for (int i = 0; i < tasks_.GetCount();) {
      const OrderScript &t = tasks_.GetData()[i];
      // Tasks that already have a working order are skipped, and so is a waiting task not at the
      // head. A waiting task at index 0 is placed, because nothing before it is left.
      if (t.OrderRef[0] != '\0' || (t.WaitPrevious != 0 && i != 0)) {
        ++i;
        continue;
      }
      if (PlaceTask(i)) ++i;
    }
    // Kept orders are announced once per pass, not once per task.
    if (keptAny_) host_->OrdersChanged();
  } while (passAgain_);
  inPass_ = false;
  // A pass that left the list empty ends the run. EndRun does nothing when no run is marked.
  if ((tasks_.GetCount() == 0)) EndRun();
}

bool OrderScriptEngine::PlaceTask(int i) {
  OrderScript &t = tasks_.GetData()[i];
  // Serial and copies are taken now, because the insert call below may change the list and leave t
  // pointing at another task.
  const uint32_t serial = t.Serial;
  const int source = t.Source;
  const std::string description = Field(t.Description, sizeof t.Description);
  const CContractInfo *contract = host_->FindContract(t.InstrumentID);
  // A code with no tradable contract fails the task at once, and its follower goes with it.
  if (contract == nullptr) {
    Line(TradeLogFormat("错误: 商品不可交易，[%s]无法完成。", description.c_str()));
    Log(3015, TradeLogFormat("0|%i|0|%s", source, description.c_str()));
    Log(3015, TradeLogFormat("0|%i|2|因商品不可交易而撤销", source));
    FailTask(i);
    return false;
  }
  EmptyLine();
  Line(description + "。");
  Log(3015, TradeLogFormat("0|%i|0|%s", source, description.c_str()));

  const ScriptQuote q = host_->Quote(*contract);
  const bool buy = t.Direction == tradecode::kBuy;
  // With ActionOnLimit set, a one-sided book turns the task into a fixed-price order with TimeOut
  // -1. For example, a sell with bid 0 and ask 3600 is placed at 3600 and is never cancelled for
  // time.
  if (t.GetActionOnLimit()) {
    // A one-sided book: place at the only side there is, without time-out.
    if (!buy && q.bid == 0 && q.ask != 0) {
      Line("警告: 没有买盘，可能为跌停状态。使用卖一价下单（可能无法成交）。");
      Log(3015, TradeLogFormat("0|%i|1|跌停状态，使用跌停价下单", source));
      t.PriceKind = scriptprice::kFixed;
      t.TimeOut = -1;
      t.PriceValue = q.ask;
    } else if (buy && q.ask == 0 && q.bid != 0) {
      Line("警告: 没有卖盘，可能为涨停状态。使用买一价下单（可能无法成交）。");
      Log(3015, TradeLogFormat("0|%i|1|涨停状态，使用涨停价下单", source));
      t.PriceKind = scriptprice::kFixed;
      t.TimeOut = -1;
      t.PriceValue = q.bid;
    }
  }

  // The price, or the failure of a missing one.
  enum class Missing { kNone, kBid, kAsk, kLast, kLimitUp, kLimitDown };
  Missing missing = Missing::kNone;
  double price = 0;
  // Worked prices: kind 0, buying with ask 3500, PriceOffset 2 and PriceTick 1, gives 3502, and
  // selling with bid 3499 gives 3497. Kind 3, buying with bid 3499 and PriceValue 1, gives 3498. A
  // fixed price is never reported missing, even when it is 0.
  switch (t.PriceKind) {
    case scriptprice::kFixed:
      price = t.PriceValue;
      break;
    case scriptprice::kQueue:
      if (buy) {
        if (q.bid == 0) missing = Missing::kBid;
        price = q.bid - t.PriceValue;
      } else {
        if (q.ask == 0) missing = Missing::kAsk;
        price = q.ask + t.PriceValue;
      }
      break;
    case scriptprice::kLast:
      if (q.last == 0) missing = Missing::kLast;
      price = buy ? q.last + t.PriceValue : q.last - t.PriceValue;
      break;
    case scriptprice::kLimitUp:
      if (q.limitUp == 0) missing = Missing::kLimitUp;
      price = q.limitUp;
      break;
    case scriptprice::kLimitDown:
      if (q.limitDown == 0) missing = Missing::kLimitDown;
      price = q.limitDown;
      break;
    default: {
      // Kinds 0 and 1 (and any unknown kind, taken as 0).
      const double adjust =
          t.PriceKind == scriptprice::kCounterpartyPlus ? t.PriceValue : t.GetPriceOffset() * contract->PriceTick;
      if (buy) {
        if (q.ask == 0) missing = Missing::kAsk;
        price = q.ask + adjust;
      } else {
        if (q.bid == 0) missing = Missing::kBid;
        price = q.bid - adjust;
      }
      break;
    }
  }
  // A missing side or price fails the task, even though a price was computed. The log record and
  // the task-log line name which value was 0.
  if (missing != Missing::kNone) {
    const std::string head = TradeLogFormat("0|%i|2|", source);
    switch (missing) {
      case Missing::kBid:
        LogValues(3015, head, "没有买盘，任务无法完成");
        Line("错误: 没有买盘，任务无法完成。");
        break;
      case Missing::kAsk:
        LogValues(3015, head, "没有卖盘，任务无法完成");
        Line("错误: 没有卖盘，任务无法完成。");
        break;
      case Missing::kLast:
        Log(3015, TradeLogFormat("0|%i|2|%s为0，任务无法完成", source, "价位"));
        Line("错误: 最新价为 0，任务无法完成。");
        break;
      case Missing::kLimitUp:
        Log(3015, TradeLogFormat("0|%i|2|%s为0，任务无法完成", source, "涨停价"));
        Line("错误: 涨停价为 0，任务无法完成。");
        break;
      default:
        Log(3015, TradeLogFormat("0|%i|2|%s为0，任务无法完成", source, "跌停价"));
        Line("错误: 跌停价为 0，任务无法完成。");
        break;
    }
    FailTask(i);
    return false;
  }

  const std::string code = Field(t.InstrumentID, sizeof t.InstrumentID);
  // The task-log line and record 3011 are written before the order is sent, with the price to
  // three decimals.
  Line(TradeLogFormat("自动下单: %s %s %s %i手 价格: %.3f。", code.c_str(), buy ? "买入" : "卖出",
                      OffsetWord(t.OffsetFlag).c_str(), t.Volume, price));
  Log(3011, TradeLogFormat("%s|%c|%c|%c|%.3f|%i|自动|%d|%.3f", code.c_str(), t.Direction, t.OffsetFlag, t.HedgeFlag,
                           price, t.Volume, t.PriceKind, t.PriceValue));

  OrderInsertRequest request;
  // The request takes the contract table's code and exchange, not the task's text, and its price
  // type comes from PriceTypeOf(price).
  request.code = Field(contract->InstrumentID, sizeof contract->InstrumentID);
  request.exchange = Field(contract->ExchangeID, sizeof contract->ExchangeID);
  request.price = price;
  request.volume = t.Volume;
  request.direction = t.Direction;
  request.offset = t.OffsetFlag;
  request.hedge = t.HedgeFlag;
  request.priceType = PriceTypeOf(price);
  OrderInsertResult result;
  // A call that could not be made is treated like a refusal with an empty message, so it takes the
  // error path below.
  if (!CallOrderInsert(request, description, &result)) {
    result.result = -1;
    result.message.clear();
  }
  now_ = host_->LocalTime();
  const uint32_t tick = host_->TickCount();
  // The call may have changed the list (an adapter answering at once): the
  // task is found again by its serial.
  i = IndexOf(serial);
  // Removed during the call: false keeps the pass at index i, which now holds whatever task
  // followed.
  if (i < 0) return false;
  OrderScript &task = tasks_.GetData()[i];
  // A tick of 0 is stored as 1, so a SentTick of 0 keeps meaning "never placed".
  task.SentTick = tick != 0 ? tick : 1;

  if (result.result == 0) {
    std::snprintf(task.OrderRef, sizeof task.OrderRef, "%s", result.orderNo.c_str());
    const std::string ref = task.OrderRef;
    // Stops are written only for opening tasks with a stop-loss or take-profit above 0.0001, keyed
    // by the new order number.
    if (task.OffsetFlag == tradecode::kOpen && (task.StopLoss > 0.0001 || task.TakeProfit > 0.0001)) WriteScriptStops(task);
    LogValues(3012, "0|", ref);
    // A fixed-price task ends once the order is accepted: nothing follows its fill.
    if (task.PriceKind == scriptprice::kFixed) {
      Line(TradeLogFormat("完成: 下单完毕，委托号-%s。", ref.c_str()));
      tasks_.RemoveAt(i, 1);
      return false;
    }
    // An order without a number cannot be followed: it would be placed again
    // by the next pass. It ends like an order without time-out.
    if (task.TimeOut < 0 || (task.TimeOut == 0 && task.GetTimeOut() < 1) || ref.empty()) {
      Line(TradeLogFormat("完成: 下单完毕（不保证成交），委托号-%s。", ref.c_str()));
      tasks_.RemoveAt(i, 1);
      return false;
    }
    Line(TradeLogFormat("下单完毕，委托号-%s。", ref.c_str()));
    // True leaves the task in place with OrderRef set. Order returns and the time-out check take
    // it from here, and later passes skip it.
    return true;
  }

  const std::string error = CutServerMessage(result.message);
  LogValues(3012, "1||", error);
  // The adapter's trade-system kind, or 0 when the adapter does not export the function.
  const int systemKind =
      TraderDllApi.GetShortNameOfTradeSystem != nullptr ? TraderDllApi.GetShortNameOfTradeSystem(nullptr) : 0;
  // Only stop and condition tasks, on a system kind of 1 or less, turn a refusal with
  // market-closed text into an order kept for the opening. Any other refusal fails the task.
  if ((task.Source == scriptsource::kStop || task.Source == scriptsource::kCondition) && systemKind <= 1 &&
      IsMarketClosedText(error)) {
    return KeepForOpening(i, *contract, price, error);
  }
  Line(TradeLogFormat(task.PriceKind == scriptprice::kFixed ? "错误: 下单出错，任务无法完成。%s" : "错误: 任务无法完成。%s",
                      error.c_str()));
  LogValues(3015, TradeLogFormat("0|%i|2|", source), error);
  FailTask(i);
  return false;
}

bool OrderScriptEngine::KeepForOpening(int i, const CContractInfo &contract, double price, const std::string &error) {
  // A copy by value, because the store call may show a box whose message loop removes or moves
  // tasks.
  const OrderScript t = tasks_.GetData()[i];
  // The kept orders before: the new one is the one not among them.
  std::set<std::string> before;
  for (int k = 0; k < orders_.GetCount(); ++k) {
    const CZenkOrderField &o = orders_.GetData()[k];
    if (o.OrderStatus == tradecode::kKeptLocally) before.insert(Field(o.OrderNo, sizeof o.OrderNo));
  }
  // With no store, kept is false and the task fails.
  const bool kept = kept_ != nullptr && kept_->KeepRefusedOrder(contract.ExchangeID, contract.InstrumentID, t.Direction,
                                                                t.OffsetFlag, t.HedgeFlag, price, t.Volume, "自动");
  // A box of the store runs a message loop, and order returns with it.
  i = IndexOf(t.Serial);
  if (i < 0) return false;
  if (!kept) {
    // The kept-order store has logged and shown its own failure.
    if (kept_ == nullptr) Log(0, "2|内存不足，添加开盘触发单失败");
    Line(TradeLogFormat("错误: 下单出错。内存不足，添加开盘触发单失败。%s", error.c_str()));
    FailTask(i);
    return false;
  }
  std::string number;
  // The new number is the first locally kept order not seen before the call. If none is found, the
  // line below shows an empty number.
  for (int k = 0; k < orders_.GetCount() && number.empty(); ++k) {
    const CZenkOrderField &o = orders_.GetData()[k];
    if (o.OrderStatus != tradecode::kKeptLocally) continue;
    const std::string n = Field(o.OrderNo, sizeof o.OrderNo);
    if (before.count(n) == 0) number = n;
  }
  if (t.PriceKind == scriptprice::kFixed) {
    Line(TradeLogFormat("下单出错，已添加为开盘触发单。%s", error.c_str()));
  } else {
    Line(TradeLogFormat("下单出错，已添加为开盘触发单 %s。%s", number.c_str(), error.c_str()));
  }
  // Makes the pass call OrdersChanged once after its walk.
  keptAny_ = true;
  tasks_.RemoveAt(i, 1);
  return false;
}

void OrderScriptEngine::WriteScriptStops(const OrderScript &task) {
  // Nothing is written without an investor folder or an order number.
  if (investorFolder_.empty() || task.OrderRef[0] == '\0') return;
  char value[128];
  // The value is stop-loss, trailing and take-profit to three decimals, for example
  // "3480.000,0.000,3550.000", stored under the order number in section Order.
  std::snprintf(value, sizeof value, "%.3f,%.3f,%.3f", task.StopLoss, task.Trailing, task.TakeProfit);
  WritePrivateProfileStringA("Order", task.OrderRef, value, (investorFolder_ + "scriptorder.ini").c_str());
}

void OrderScriptEngine::FailTask(int i) {
  // Only this task counts as a failure. The task directly after it is removed too when it waits on
  // it, without being counted, and a waiting task further behind stays.
  ++failures_;
  tasks_.RemoveAt(i, 1);
  if (i >= tasks_.GetCount()) return;
  const OrderScript &next = tasks_.GetData()[i];
  if (next.WaitPrevious == 0) return;
  const std::string description = Field(next.Description, sizeof next.Description);
  Line(TradeLogFormat("由于前一任务未能完成，[%s]已被撤销。", description.c_str()));
  Log(3015, TradeLogFormat("0|%i|0|%s", next.Source, description.c_str()));
  Log(3015, TradeLogFormat("0|%i|2|因前置任务未完成而撤销", next.Source));
  tasks_.RemoveAt(i, 1);
}

// On completion, a follower waiting at the same index is released by clearing its flag. The true
// result tells the caller to run a pass that places it.
bool OrderScriptEngine::CompleteTask(int i) {
  tasks_.RemoveAt(i, 1);
  if (i >= tasks_.GetCount()) return false;
  OrderScript &next = tasks_.GetData()[i];
  if (next.WaitPrevious == 0) return false;
  next.WaitPrevious = 0;
  return true;
}

// A run without failures writes the closing record and goes through XPButton19Click, which closes
// the page because the list is empty. With failures, the page stays open with a summary and an
// "确定" caption, and the count is reset after it is written.
void OrderScriptEngine::EndRun() {
  if (!running_) return;
  running_ = false;
  if (failures_ == 0) {
    Log(3015, "0||0|所有任务均已结束");
    XPButton19Click();
    return;
  }
  EmptyLine();
  Line(TradeLogFormat("所有任务均已结束，其中 %i 个任务失败。", failures_));
  Log(3015, TradeLogFormat("0||1|所有任务均已结束，其中%i个任务失败", failures_));
  host_->SetConfirmCaption("确定");
  failures_ = 0;
}

void OrderScriptEngine::ClosePage() {
  running_ = false;
  host_->ClearTaskLog();
  host_->SetConfirmCaption("确认");
  if (host_->TradeLocked()) return;
  // Only 12 or 15 is restored, and anything else becomes 12. For example, a run started while
  // locked left 0 remembered, so 12 is set.
  const int state = rememberedState_ == 12 || rememberedState_ == 15 ? rememberedState_ : 12;
  rememberedState_ = 0;
  host_->SetLoginState(state);
}

void OrderScriptEngine::XPButton19Click() {
  // A click during a pass makes that pass walk again over the changed list.
  NoteNestedCall();
  // With an empty list, the click only closes the page.
  if ((tasks_.GetCount() == 0)) {
    ClosePage();
    return;
  }
  // The abort goes ahead only when the user answers Yes.
  if (!host_->ConfirmAbort()) return;
  // Orders already working are left alone.
  tasks_.Clear();
  Log(3015, "0||1|用户中止了所有任务");
  // An abort does not report failures, and the page closes at once.
  failures_ = 0;
  ClosePage();
}

// Unlike an abort, this writes no log and leaves the page and the login state as they are.
void OrderScriptEngine::Clear() {
  NoteNestedCall();
  tasks_.Clear();
  running_ = false;
  failures_ = 0;
}

// --- Order returns -----------------------------------------------------------------------

void OrderScriptEngine::OnScriptOrderStatus(const CZenkOrderField *order) {
  NoteNestedCall();
  // Null returns, an empty list, an order without a number and orders kept locally are all
  // ignored.
  if (order == nullptr || (tasks_.GetCount() == 0) || order->OrderNo[0] == '\0') return;
  if (order->OrderStatus == tradecode::kKeptLocally) return;
  for (int i = 0; i < tasks_.GetCount(); ++i) {
    const OrderScript &t = tasks_.GetData()[i];
    if (t.OrderRef[0] != '\0' && SameNumber(t.OrderRef, order->OrderNo, sizeof order->OrderNo)) {
      // A copy: the handling below may run a pass that moves the list.
      const CZenkOrderField copy = *order;
      // Only the first task holding that number is handled.
      HandleStatus(i, copy);
      return;
    }
  }
}

void OrderScriptEngine::HandleStatus(int i, const CZenkOrderField &order) {
  now_ = host_->LocalTime();
  OrderScript &t = tasks_.GetData()[i];
  // Marks the task as following its order, so the time-out check waits during a list refill
  // instead of failing it.
  t.Tracked = 1;
  const std::string number = Field(order.OrderNo, sizeof order.OrderNo);
  const std::string description = Field(t.Description, sizeof t.Description);
  const int source = t.Source;

  // Completes the task, then runs a pass when a follower was released, or when the list became
  // empty so that the pass ends the run.
  auto filled = [&]() {
    Line(TradeLogFormat("委托 %s 已全部成交。", number.c_str()));
    Log(3015, TradeLogFormat("0|%i|0|全部成交", source));
    const bool released = CompleteTask(i);
    if (released || (tasks_.GetCount() == 0)) RunOrderScript();
  };
  // Fails the task with its lines, and runs a pass only to end the run once the list is empty.
  auto failed = [&](const std::string &line, const std::string &log) {
    Line(line);
    Log(3015, log);
    FailTask(i);
    if ((tasks_.GetCount() == 0)) RunOrderScript();
  };

  switch (order.OrderStatus) {
    case tradecode::kAllTraded:
      filled();
      return;
    case tradecode::kCanceled:
      // A cancel the engine asked for: the traded part is taken off, and the order number is
      // cleared so the task can be placed again. For example, volume 10 with 3 traded leaves 7,
      // and 10 traded leaves 0, which counts as filled.
      if (t.CancelSent != 0) {
        t.Volume -= order.VolumeTraded;
        if (t.Volume < 0) t.Volume = 0;
        t.OrderRef[0] = '\0';
        t.Tracked = 0;
        t.SentTick = 0;
        t.CancelSent = 0;
        if (t.Volume == 0) {
          filled();
          return;
        }
        const bool reInput = t.GetReInputOrder();
        Line(TradeLogFormat("委托 %s 撤单成功%s。", number.c_str(), reInput ? "" : "，任务完成"));
        Log(3015, TradeLogFormat("0|%i|0|撤单成功", source));
        if (reInput) {
          // The rest is placed again at a fresh price.
          RunOrderScript();
          return;
        }
        // Without re-entry, the task ends with its rest unplaced.
        const bool released = CompleteTask(i);
        if (released || (tasks_.GetCount() == 0)) RunOrderScript();
        return;
      }
      {
        // A cancel the engine did not ask for: the exchange's status text is shown and logged, and
        // the task fails.
        const std::string status = Field(order.StatusMsg, sizeof order.StatusMsg);
        Line(status);
        Log(3015, TradeLogFormat("0|%i|2|%s", source, status.c_str()));
      }
      failed(TradeLogFormat("错误: 委托 %s 被系统撤销，[%s]无法完成。", number.c_str(), description.c_str()),
             TradeLogFormat("0|%i|2|委托被系统撤销，任务失败", source));
      return;
    case tradecode::kPartNotQueueing:
    // An order no longer queueing fails its task, whether or not part of it traded.
    case tradecode::kNoTradeNotQueueing:
      failed(TradeLogFormat("错误: 委托 %s 被系统挂起，[%s]无法完成。", number.c_str(), description.c_str()),
             TradeLogFormat("0|%i|2|委托被系统挂起，任务失败", source));
      return;
    default:
      // Other statuses leave the task as it is, and the time-out check decides its end.
      return;
  }
}

void OrderScriptEngine::ReattachOrders() {
  // Numbers first: handling one task may place others and move the list.
  std::vector<std::string> numbers;
  for (int i = 0; i < tasks_.GetCount(); ++i) {
    const OrderScript &t = tasks_.GetData()[i];
    if (t.OrderRef[0] != '\0') numbers.push_back(t.OrderRef);
  }
  for (const std::string &number : numbers) {
    // Each order found is handled as a fresh status. The task is then looked up again by number,
    // because that handling may have removed it.
    const CZenkOrderField *order = FindOrder(number.c_str());
    if (order != nullptr) OnScriptOrderStatus(order);
    const int i = FindTask(number);
    if (i < 0) continue;
    OrderScript &t = tasks_.GetData()[i];
    order = FindOrder(number.c_str());
    if (order != nullptr) {
      // Still working after the refill although its cancel was asked: the
      // request was lost with the link, so the time-out check asks again.
      if (t.CancelSent != 0 && IsOrderCancellable(*order)) t.CancelSent = 0;
      continue;
    }
    // The refilled list does not hold it: it is followed again from now,
    // and fails if no status arrives within the guard time.
    if (t.Tracked != 0 || t.CancelSent != 0) {
      // Clearing both flags lets the time-out check treat the order as never reported, with the
      // guard time counted from now.
      t.Tracked = 0;
      t.CancelSent = 0;
      const uint32_t tick = host_->TickCount();
      t.SentTick = tick != 0 ? tick : 1;
    }
  }
}

// The bound includes the terminator, so the whole number must match and not only a prefix.
int OrderScriptEngine::FindTask(const std::string &number) const {
  for (int i = 0; i < tasks_.GetCount(); ++i) {
    const OrderScript &t = tasks_.GetData()[i];
    if (t.OrderRef[0] != '\0' && SameNumber(t.OrderRef, number.c_str(), number.size() + 1)) return i;
  }
  return -1;
}

bool OrderScriptEngine::OnScriptCancelReturn(const CZenkCancelErrorField *record) {
  NoteNestedCall();
  if (record == nullptr || (tasks_.GetCount() == 0)) return false;
  const std::string number = Field(record->OrderNo, sizeof record->OrderNo);
  if (number.empty()) return false;
  int i = 0;
  for (; i < tasks_.GetCount(); ++i) {
    const OrderScript &t = tasks_.GetData()[i];
    if (t.OrderRef[0] == '\0' || !SameNumber(t.OrderRef, number.c_str(), number.size() + 1)) continue;
    // Only a task that follows its order (a status arrived, or the order is
    // in the list) takes the failure; else the dispatcher reports it.
    if (t.Tracked != 0 || FindOrder(t.OrderRef) != nullptr) break;
  }
  // No task took the error, so false lets the dispatcher report it.
  if (i == tasks_.GetCount()) return false;
  const std::string error = Field(record->ErrorText, sizeof record->ErrorText);
  // Refused because the order filled: the fill ends the task.
  if (error.find("不允许撤销全部成交状态的委托单") != std::string::npos ||
      error.find("委托已全部成交，不可撤单") != std::string::npos) {
    // True without any change: the fill status that follows completes the task.
    return true;
  }
  now_ = host_->LocalTime();
  const OrderScript &t = tasks_.GetData()[i];
  const std::string description = Field(t.Description, sizeof t.Description);
  Line(TradeLogFormat("错误: 撤单出错，%s，[%s]无法完成。", error.c_str(), description.c_str()));
  Log(3014, "1|" + error);
  Log(3015, TradeLogFormat("0|%i|2|撤单出错，%s", t.Source, error.c_str()));
  // A refused cancel fails the task, and a pass runs only to end the run when the list is empty.
  FailTask(i);
  if ((tasks_.GetCount() == 0)) RunOrderScript();
  return true;
}

// --- Time-outs -----------------------------------------------------------------------------

void OrderScriptEngine::CheckOrderScriptTimeouts() {
  // A check during a pass makes that pass walk again.
  NoteNestedCall();
  if ((tasks_.GetCount() == 0)) return;
  const uint32_t tick = host_->TickCount();
  now_ = host_->LocalTime();
  bool passDue = false;
  bool ended = false;
  for (int i = 0; i < tasks_.GetCount();) {
    OrderScript &t = tasks_.GetData()[i];
    // Tasks without a working order are skipped, and so are tasks whose cancel was already asked
    // until their cancel status or error arrives.
    if (t.OrderRef[0] == '\0' || t.CancelSent != 0) {
      ++i;
      continue;
    }
    const CZenkOrderField *order = FindOrder(t.OrderRef);
    if (order != nullptr) t.Tracked = 1;
    const int source = t.Source;
    const std::string description = Field(t.Description, sizeof t.Description);
    const std::string ref = t.OrderRef;
    // Keeps SentTick nonzero for a task that reaches this point without having been stamped.
    if (t.SentTick == 0) t.SentTick = 1;

    if (order == nullptr) {
      // Followed before, and the list is being refilled: wait for it.
      if (t.Tracked != 0) {
        ++i;
        continue;
      }
      // Placed, but no status ever arrived (refused without an order
      // return): the task fails after the guard time.
      const int seconds = t.TimeOut > 0 ? t.TimeOut : t.GetTimeOut();
      // The wait for a first status is at least the guard time. For example, TimeOut 5 waits 20
      // seconds and TimeOut 30 waits 30.
      const int limit = seconds > kScriptCancelGuardSeconds ? seconds : kScriptCancelGuardSeconds;
      if (!TickElapsed(t.SentTick, tick, static_cast<uint32_t>(limit) * 1000u)) {
        ++i;
        continue;
      }
      Line(TradeLogFormat("错误: %i 秒内未收到委托回报，[%s]无法完成。", limit, description.c_str()));
      Log(3015, TradeLogFormat("0|%i|2|%i秒内未收到委托回报，任务失败", source, limit));
      FailTask(i);
      ended = true;
      continue;
    }

    // A task without time-out ends once its order shows in the list. A released follower asks for
    // a pass, while any other completion only counts as an end.
    if (t.TimeOut < 0 || (t.TimeOut == 0 && t.GetTimeOut() < 1)) {
      Line(TradeLogFormat("完成: [%s]下单完毕（不保证成交），委托号-%s。", description.c_str(), ref.c_str()));
      Log(3015, TradeLogFormat("0|%i|0|下单完毕（不保证成交）", source));
      if (CompleteTask(i)) passDue = true;
      else ended = true;
      continue;
    }
    const int seconds = t.TimeOut > 0 ? t.TimeOut : t.GetTimeOut();
    // Nothing happens until TickElapsed reports the task's time-out in milliseconds since
    // SentTick.
    if (!TickElapsed(t.SentTick, tick, static_cast<uint32_t>(seconds) * 1000u)) {
      ++i;
      continue;
    }
    const int limit = seconds > kScriptCancelGuardSeconds ? seconds : kScriptCancelGuardSeconds;
    // Whether 20 seconds have passed since placing, which limits how long an order that cannot be
    // cancelled is waited for.
    const bool guardOver = TickElapsed(t.SentTick, tick, kScriptCancelGuardSeconds * 1000u);
    // A cancel is sent only for an order with a second reference that IsOrderCancellable accepts,
    // and the adapter gets a copy of the order.
    if (order->SecondRef[0] != '\0' && IsOrderCancellable(*order)) {
      Line(TradeLogFormat("%d 秒内未全部成交，撤单。", seconds));
      Log(3015, TradeLogFormat("0|%i|0|%d秒内未全部成交，撤单", source, seconds));
      Log(3013, Field(order->OrderNo, sizeof order->OrderNo) + "|自动");
      // The adapter gets a copy: the list element may move.
      CZenkOrderField copy = *order;
      const int r = TraderDllApi.OrderAction != nullptr ? TraderDllApi.OrderAction(&copy, "自动撤单") : -1;
      OrderScript &task = tasks_.GetData()[i];
      // The task is reached again through the list after the adapter call and marked, so later
      // checks skip it. A nonzero adapter result fails it at once.
      task.CancelSent = 1;
      if (r != 0) {
        Line(TradeLogFormat("错误: 撤单出错 (%i)，[%s]无法完成。", r, description.c_str()));
        Log(3014, TradeLogFormat("1|%i", r));
        Log(3015, TradeLogFormat("0|%i|2|撤单出错，%i", source, r));
        FailTask(i);
        ended = true;
        continue;
      }
      ++i;
    } else if (order->SecondRef[0] != '\0') {
      // Between the time-out and the guard time, the warning below is repeated at each check. For
      // example, with TimeOut 5 it repeats from second 5 to second 20, and then the task fails.
      if (guardOver) {
        Line(TradeLogFormat("错误: %i 秒内未能撤单。[%s]无法完成。", limit, description.c_str()));
        Log(3015, TradeLogFormat("0|%i|2|%i秒内未能撤单，任务失败", source, limit));
        FailTask(i);
        ended = true;
        continue;
      }
      Line(TradeLogFormat("异常: %d 秒内未全部成交，但委托不可撤销。", seconds));
      Log(3015, TradeLogFormat("0|%i|1|%i秒内未全部成交，但委托不可撤销", source, seconds));
      ++i;
    } else {
      // Same handling when the order has no second reference, so no cancel can be sent.
      if (guardOver) {
        Line(TradeLogFormat("错误: 由于委托号为空，%i 秒内未能撤单。[%s]无法完成。", limit, description.c_str()));
        Log(3015, TradeLogFormat("0|%i|2|委托号为空，%i秒内未能撤单，任务失败", source, limit));
        FailTask(i);
        ended = true;
        continue;
      }
      Line(TradeLogFormat("异常: %d 秒内未全部成交，但委托号为空，无法撤单。", seconds));
      Log(3015, TradeLogFormat("0|%i|1|%i秒内未全部成交，但委托号为空，无法撤单", source, seconds));
      ++i;
    }
  }
  // One pass runs after the walk when a follower was released, or when failures and completions
  // emptied the list so that the pass ends the run.
  if (passDue || (ended && (tasks_.GetCount() == 0))) RunOrderScript();
}
