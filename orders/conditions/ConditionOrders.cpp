/*
 * Keeps the investor's active condition orders in memory and in DEALLIST.SET. It arms them against
 * quotes, exchange openings, times of day or the user's hand, and records fired orders in
 * Dealed.dat. Each firing does three things in order: it queues an order task, writes the list
 * without the order, and only then removes the order from memory and logs it. A round of firings
 * ends with AfterFiring, which tells the host and starts or continues the task scripts. Reading
 * the fired orders can also trim their file.
 */
#include "orders/conditions/ConditionOrders.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/Directory.h"
#include "core/base/SafeFiles.h"
#include "core/base/SplitString.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "orders/TradeLog.h"
#include "orders/tasks/OrderScript.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Larger files are not read: a list of that size is not the program's.
constexpr size_t kMaxConditionFileSize = 64u << 20;

// A price counts as set above this.
constexpr double kPriceSet = 0.0001;

// Bounded by the field size, so a code that fills all 32 bytes without a terminator yields 32
// characters instead of running past the field.
std::string Code(const ConditionOrder_Save_14 &o) {
  return std::string(o.InstrumentID, strnlen(o.InstrumentID, sizeof o.InstrumentID));
}

bool IsPriceTrigger(uint8_t kind) {
  return kind == conditiontrigger::kPriceAtLeast || kind == conditiontrigger::kPriceAtMost;
}

bool IsPaused(const ConditionOrder_Save_14 &o) { return (o.Flags & kConditionPaused) != 0; }

// Case-insensitive equality of two bounded ASCII texts.
bool SameText(const char *a, size_t aSize, const char *b) {
  const size_t n = strnlen(a, aSize);
  // Comparing the lengths first lets the loop index both texts up to n.
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Only ASCII A–Z are folded, so "shfe" equals "SHFE". Any other byte must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Any word other than bid 1 or ask 1, including an unknown value, is described as the last price.
const char *PriceWordText(uint8_t word) {
  if (word == conditionprice::kBid1) return "买一价";
  if (word == conditionprice::kAsk1) return "卖一价";
  return "最新价";
}

// The recent-trades record of an instrument; null when the store keeps none.
const RecentTradesRecord *RecentTrades(const STKPTR &instrument) {
  TMarketData *store = GetMarketData(instrument.market);
  // The instrument index is checked against the store's count before the per-instrument array is
  // indexed.
  if (store == nullptr || store->recentTrades == nullptr || instrument.index >= store->instrumentCount) return nullptr;
  return &store->recentTrades[instrument.index];
}

// Whether a price word's value satisfies a trigger on this quote and the
// tick count's earlier trades. A value that is not a number counts as 0.
bool PriceConditionHolds(const ConditionOrder_Save_14 &o, const StkQuoteRecord &quote,
                         const RecentTradesRecord *recent, double divisor) {
  const int32_t last = ValidValue(quote.last);
  int32_t now = last;
  const int32_t *earlier = recent != nullptr ? recent->prices : nullptr;
  if (o.PriceWord == conditionprice::kBid1) {
    const int32_t bid = ValidValue(quote.bid[0].price);
    // An empty bid 1 falls back to the last price for the current value. The earlier values are
    // still taken from the bid history.
    now = bid != 0 ? bid : last;
    earlier = recent != nullptr ? recent->bids : nullptr;
  } else if (o.PriceWord == conditionprice::kAsk1) {
    const int32_t ask = ValidValue(quote.ask[0].price);
    now = ask != 0 ? ask : last;
    earlier = recent != nullptr ? recent->asks : nullptr;
  }
  auto meets = [&](int32_t value) {
    if (value == 0) return false;
    // Stored prices are integers scaled by divisor: value 35120 with divisor 10 gives 3512.0,
    // which is compared with TriggerPrice.
    const double price = value / divisor;
    return o.TriggerKind == conditiontrigger::kPriceAtLeast ? price >= o.TriggerPrice : price <= o.TriggerPrice;
  };
  if (!meets(now)) return false;
  // The current value counts as the first tick. TickCount 0 or 1 needs no earlier trades, 3 needs
  // two, and 6 or more is capped at five. With no recent-trades record, any TickCount above 1
  // fails.
  const int needed = o.TickCount <= 1 ? 0 : (o.TickCount >= 6 ? 5 : o.TickCount - 1);
  for (int i = 0; i < needed; ++i) {
    if (earlier == nullptr || !meets(ValidValue(earlier[i]))) return false;
  }
  return true;
}

}  // namespace

EArray<ConditionOrder> &ConditionOrderList() {
  // Function-local static: it is created on first use with capacity kConditionOrderCapacity and
  // shared by every caller.
  static EArray<ConditionOrder> list(kConditionOrderCapacity);
  return list;
}

SYSTEMTIME ConditionOrderHost::LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

std::string QuoteSnapshotText(const char *code, const StkQuoteRecord &quote, const RecentTradesRecord &recent,
                              uint32_t divisor) {
  // A divisor of 0 is treated as 1 so the conversion never divides by zero.
  const double d = divisor == 0 ? 1.0 : static_cast<double>(divisor);
  auto p = [d](int32_t value) { return ValidValue(value) / d; };
  // Layout: code, last, bid 1 price and volume, ask 1 price and volume. Then come five triples of
  // earlier trade, bid and ask prices from recent[0] to recent[4].
  std::string text = TradeLogFormat("%s|%.3f|%.3f|%d|%.3f|%d", code, p(quote.last), p(quote.bid[0].price),
                                    static_cast<int>(quote.bid[0].volume), p(quote.ask[0].price),
                                    static_cast<int>(quote.ask[0].volume));
  for (int i = 0; i < 5; ++i) {
    text += TradeLogFormat("|%.3f|%.3f|%.3f", p(recent.prices[i]), p(recent.bids[i]), p(recent.asks[i]));
  }
  return text;
}

std::string ConditionTaskDescription(const ConditionOrder_Save_14 &o, int decimals) {
  // Clamped to 0–9 because the value becomes the %.*f precision.
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  const std::string code = Code(o);
  std::string text;
  if (IsPriceTrigger(o.TriggerKind)) {
    text = TradeLogFormat("条件单: %s(%s) %s %.*f", code.c_str(), PriceWordText(o.PriceWord),
                          o.TriggerKind == conditiontrigger::kPriceAtLeast ? ">=" : "<=", decimals, o.TriggerPrice);
  } else if (o.TriggerKind == conditiontrigger::kAtOpening) {
    text = TradeLogFormat("条件单: %s(开盘时)", code.c_str());
  } else if (o.TriggerKind == conditiontrigger::kAtTime) {
    CTime32 t;
    t.value = o.TriggerTime;
    text = TradeLogFormat("条件单: %s(%02u:%02u:%02u)", code.c_str(), t.Hour(), t.Minute(), t.Second());
  } else {
    text = TradeLogFormat("条件单: %s(预埋)", code.c_str());
  }
  // The stop part is added only when a stop-loss or take-profit is set above 0.0001. The trailing
  // value is printed between them even when it is 0.
  if (o.StopLoss > kPriceSet || o.TakeProfit > kPriceSet) {
    text += TradeLogFormat(", 止损 %.*f 浮动 %.*f 止盈 %.*f", decimals, o.StopLoss, decimals, o.Trailing, decimals,
                           o.TakeProfit);
  }
  return text;
}

ConditionOrders::ConditionOrders(HWND mainWindow, TradeSession *session, OrderScriptEngine *tasks,
                                 ConditionOrderHost *host)
    : mainWindow_(mainWindow), session_(session), tasks_(tasks), host_(host != nullptr ? host : &noHost_) {}

void ConditionOrders::Log(int code, const std::string &text) { host_->TradeLog(code, text); }

std::string ConditionOrders::ListFilePath() const {
  const std::string &id = session_->InvestorID();
  // An invalid investor ID gives an empty path, which every caller treats as "no file to use".
  if (!IsValidInvestorID(id.c_str())) return std::string();
  return std::string(UserFolder) + id + "\\DEALLIST.SET";
}

std::string ConditionOrders::FiredFilePath() const {
  const std::string &id = session_->InvestorID();
  if (!IsValidInvestorID(id.c_str())) return std::string();
  return std::string(UserFolder) + id + "\\Dealed.dat";
}

// --- The active list -------------------------------------------------------------

void ConditionOrders::LoadConditionOrders(int tradeDate) {
  EArray<ConditionOrder> &list = List();
  // The list is cleared before any file check, so a missing or unreadable file leaves an empty
  // list rather than a previous investor's orders.
  list.Clear();
  const std::string path = ListFilePath();
  if (path.empty()) return;
  std::vector<uint8_t> bytes;
  const WholeFileRead read = ReadFileWhole(path.c_str(), kMaxConditionFileSize, &bytes);
  // A file that cannot be opened (for example, none yet) is a silent empty list. A failed read
  // warns but keeps the file untouched.
  if (read == WholeFileRead::kUnopenable) return;
  if (read == WholeFileRead::kFailed) {
    Log(tradelog::kMessage, "2|内存不足，部分条件单未能读入");
    MessageBoxA(mainWindow_, "内存不足，部分条件单未能读入。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  const ConditionFileImage image = ParseConditionFile(bytes.data(), bytes.size(), kConditionListMagic);
  if (image.status != ConditionFileStatus::kOk) {
    // Not a condition-order file: replaced by an empty list.
    DeleteFileA(path.c_str());
    // If ContractCount is still 0, the save returns without writing, so the deleted file is not
    // recreated until a later save.
    SaveConditionOrders();
    return;
  }
  for (const ConditionOrder_Save_14 &record : image.records) {
    const ConditionLoadCheck check = CheckStoredCondition(record, tradeDate);
    // Expired and damaged records are only left out of memory. They disappear from the file at the
    // next save.
    if (check == ConditionLoadCheck::kExpired) continue;
    if (check == ConditionLoadCheck::kDamaged) {
      Log(tradelog::kMessage, TradeLogFormat("2|条件单%s的记录已损坏，已忽略", Code(record).c_str()));
      continue;
    }
    const CContractInfo *contract = FindContractInfo(record.InstrumentID);
    // Records whose contract is not in the contract table are dropped without a log record.
    if (contract == nullptr) continue;
    ConditionOrder order;
    // The stored fields are copied into the record part of the order, and the market instrument is
    // taken from the contract table.
    static_cast<ConditionOrder_Save_14 &>(order) = record;
    order.Instrument = contract->Instrument;
    // A negative index means the add failed. The remaining records are not read and the user is
    // warned once.
    if (list.Add(order) < 0) {
      Log(tradelog::kMessage, "2|内存不足，部分条件单未能读入");
      MessageBoxA(mainWindow_, "内存不足，部分条件单未能读入。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
      break;
    }
  }
}

// skip is a list index to leave out of the image, or −1 to write every order. FireOrder uses it to
// put the list without the fired order on disk before removing that order from memory.
bool ConditionOrders::WriteConditionList(int skip) {
  const EArray<ConditionOrder> &list = List();
  std::vector<ConditionOrder_Save_14> records;
  records.reserve(static_cast<size_t>(list.GetCount()));
  for (int i = 0; i < list.GetCount(); ++i) {
    if (i != skip) records.push_back(list.GetData()[i]);
  }
  const std::vector<uint8_t> bytes = ConditionFileBytes(kConditionListMagic, records.data(), records.size());
  const std::string path = ListFilePath();
  if (path.empty()) return false;
  CreateDirectoryPath((std::string(UserFolder) + session_->InvestorID()).c_str());
  if (!WriteFileReplacing(path.c_str(), bytes.data(), bytes.size())) return false;
  // A successful write re-arms the one-time firing-failure report in FireOrder.
  unsavedFiringTold_ = false;
  return true;
}

void ConditionOrders::ReportSaveFailure() {
  Log(tradelog::kMessage, "2|写文件失败，条件单无法保存");
  MessageBoxA(mainWindow_, "写文件失败，条件单无法保存。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
}

bool ConditionOrders::SaveConditionOrders() {
  // Before the contracts are known the list is not the investor's yet.
  if (ContractCount == 0) return true;
  const bool saved = WriteConditionList(-1);
  if (!saved) ReportSaveFailure();
  // The list is logged even when the write failed.
  LogConditionOrders();
  return saved;
}

void ConditionOrders::LogConditionOrders() {
  const EArray<ConditionOrder> &list = List();
  // Orders are logged from last to first, followed by an empty record that ends the dump. Fields
  // that do not apply to an order's trigger or price kind are written as 0.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    const ConditionOrder &o = list.GetData()[i];
    const bool price = IsPriceTrigger(o.TriggerKind);
    const bool book = o.PriceKind == scriptprice::kCounterpartyPlus || o.PriceKind == scriptprice::kQueue;
    Log(tradelog::kConditionOrders,
        TradeLogFormat("%s|%i|%i|%i|%.3f|%i|%i|%i|%.3f|%c|%c|%i|%i|%i|%.3f|%.3f|%.3f|%i|%i|%i|%u|%u|%u|%u|%u|%u|%i|%u|"
                       "%u|%u|%u|%u|%u|",
                       Code(o).c_str(), o.TriggerKind, price ? o.PriceWord : 0, price ? o.TickCount : 0,
                       price ? o.TriggerPrice : 0.0,
                       o.TriggerKind == conditiontrigger::kAtTime ? static_cast<int>(ConditionTimeOfDay(o)) : 0,
                       o.PriceKind, o.PriceKind == scriptprice::kCounterpartyPlus ? o.PriceTicks : 0,
                       o.PriceKind == scriptprice::kFixed ? o.OrderPrice : 0.0, o.Direction, o.OffsetFlag, o.Volume,
                       o.ExpireDate, IsPaused(o) ? 1 : 0, o.StopLoss, o.Trailing, o.TakeProfit, book ? o.TimeOut : 0,
                       book && o.ReInput != 0 ? 1 : 0, 0, o.TimeStamp.wYear, o.TimeStamp.wMonth, o.TimeStamp.wDay,
                       o.TimeStamp.wHour, o.TimeStamp.wMinute, o.TimeStamp.wSecond, 0, 0u, 0u, 0u, 0u, 0u, 0u));
  }
  Log(tradelog::kConditionOrders, "");
}

bool ConditionOrders::HasArmedConditionOrders() const {
  const EArray<ConditionOrder> &list = ConditionOrderList();
  for (int i = 0; i < list.GetCount(); ++i) {
    const ConditionOrder &o = list.GetData()[i];
    // Pre-placed orders (kind 255, negative as a signed byte) wait for the
    // user and are not armed.
    if (!IsPaused(o) && static_cast<int8_t>(o.TriggerKind) >= 0) return true;
  }
  return false;
}

// --- Firing ------------------------------------------------------------------------

bool ConditionOrders::TriggersEnabled() {
  // Firing needs all three: the condition-order right from the host, a ready trade session and a
  // link state of at least 0.
  return host_->HasConditionOrderRight() && session_->TradeReady() && session_->LinkState() >= 0;
}

bool ConditionOrders::TasksEmpty() const { return tasks_ == nullptr || tasks_->Tasks().GetCount() == 0; }

int ConditionOrders::QueueConditionTask(const OrderScript &task) {
  // tasks_ may be null: the order is then not fired and the failure is logged as a memory
  // shortage.
  const int index = tasks_ != nullptr ? tasks_->Add(task) : -1;
  if (index < 0) Log(tradelog::kMessage, TradeLogFormat("2|内存不足，条件单%s未能触发", task.InstrumentID));
  return index;
}

void ConditionOrders::AfterFiring(bool tasksWereEmpty) {
  host_->ConditionOrdersFired();
  if (TasksEmpty()) return;
  // tasksWereEmpty is sampled before the round. An engine that was idle is started, and one that
  // already had tasks is asked to run the newly added ones.
  if (tasksWereEmpty) {
    tasks_->StartOrderScripts();
  } else {
    tasks_->RunOrderScript();
  }
}

bool ConditionOrders::RefusedByStops(const ConditionOrder &o, const CContractInfo &contract) {
  const ScriptQuote quote = ReadScriptQuote(contract);
  const std::string file = InvestorConsignPath(session_->InvestorID());
  const bool buy = o.Direction == '0';
  // Method value 1 in the investor's Script settings compares against bid 1 for a buy and ask 1
  // for a sell. Any other value uses the last price.
  auto reference = [&](const char *methodKey) {
    if (ReadConsignInt(file, "Script", methodKey, 0) == 1) return buy ? quote.bid : quote.ask;
    return quote.last;
  };
  if (o.StopLoss > kPriceSet) {
    const double p = reference("StopTriggerMethodL");
    // A buy is refused when the reference is not above its stop (the !(p > …) form also refuses a
    // non-number), and a sell when it is at or above it. Example: buy, stop 3500, reference 3498 →
    // refused.
    if (buy ? !(p > o.StopLoss) : p >= o.StopLoss) {
      Log(tradelog::kMessage, "2|最新价已超过条件单的止损价");
      MessageBoxA(mainWindow_, "最新价已达到或超过止损价，请先修改止损价。  ", "提示", MB_ICONERROR | MB_TOPMOST);
      return true;
    }
  }
  if (o.TakeProfit > kPriceSet) {
    const double p = reference("StopTriggerMethodP");
    // Mirror of the stop test: a buy is refused at or above its take-profit, and a sell unless the
    // reference is above it.
    if (buy ? p >= o.TakeProfit : !(p > o.TakeProfit)) {
      Log(tradelog::kMessage, "2|最新价已超过条件单的止盈价");
      MessageBoxA(mainWindow_, "最新价已达到或超过止盈价，请先修改止盈价。  ", "提示", MB_ICONERROR | MB_TOPMOST);
      return true;
    }
  }
  return false;
}

void ConditionOrders::AppendFiredOrder(const ConditionOrder_Save_14 &order, bool byHand) {
  const std::string path = FiredFilePath();
  if (path.empty()) return;
  std::vector<uint8_t> bytes;
  const WholeFileRead read = ReadFileWhole(path.c_str(), kMaxConditionFileSize, &bytes);
  std::vector<ConditionOrder_Save_14> records;
  // A failed read leaves Dealed.dat as it is. A missing file starts a new list, and a file with
  // another magic is rewritten holding only this record.
  if (read == WholeFileRead::kFailed) {
    // Left as it is rather than replaced by this one record.
    Log(tradelog::kMessage, "2|读文件失败，已触发的条件单未能记录");
    return;
  }
  if (read == WholeFileRead::kRead) {
    ConditionFileImage image = ParseConditionFile(bytes.data(), bytes.size(), kFiredOrdersMagic);
    if (image.status == ConditionFileStatus::kOk) records = std::move(image.records);
  }
  ConditionOrder_Save_14 fired = order;
  if (byHand) fired.Flags |= kConditionFiredByHand;
  // The saved timestamp is replaced by the firing time, so Dealed.dat holds when each order fired.
  fired.TimeStamp = Now();
  records.push_back(fired);
  const std::vector<uint8_t> image = ConditionFileBytes(kFiredOrdersMagic, records.data(), records.size());
  CreateDirectoryPath((std::string(UserFolder) + session_->InvestorID()).c_str());
  if (!WriteFileReplacing(path.c_str(), image.data(), image.size())) {
    Log(tradelog::kMessage, "2|写文件失败，已触发的条件单未能记录");
  }
}

OrderScript ConditionOrders::ConditionTask(const ConditionOrder &order, const CContractInfo &contract) const {
  const int decimals = PriceDecimals(contract.Instrument.GetNameRecord());
  OrderScript task = MakeOrderScript(Code(order).c_str(), ConditionTaskDescription(order, decimals).c_str(),
                                     order.Direction, order.OffsetFlag, order.HedgeFlag, order.Volume, order.PriceKind,
                                     scriptsource::kCondition);
  task.ReInput = order.ReInput;
  task.WaitPrevious = 0;
  // A time-out of 0, or a fixed or limit-up/limit-down price, becomes −1 (none). Only the other
  // price kinds carry the stored seconds.
  const bool noTimeOut = order.TimeOut == 0 || order.PriceKind == scriptprice::kFixed ||
                         order.PriceKind == scriptprice::kLimitUp || order.PriceKind == scriptprice::kLimitDown;
  task.TimeOut = noTimeOut ? -1 : order.TimeOut;
  const bool book = order.PriceKind == scriptprice::kCounterpartyPlus || order.PriceKind == scriptprice::kQueue;
  // A contract without a usable tick adds nothing to the book price.
  const double tick = contract.PriceTick > 0 && std::isfinite(contract.PriceTick) ? contract.PriceTick : 0.0;
  // Book price kinds add PriceTicks × tick: 2 ticks of 0.2 give 0.4. A fixed price uses
  // OrderPrice, and every other kind uses 0.
  task.PriceValue = book ? order.PriceTicks * tick : (order.PriceKind == scriptprice::kFixed ? order.OrderPrice : 0.0);
  // Stops are copied only for an opening order. A closing order's task gets no stops here.
  if (order.OffsetFlag == '0') {
    task.StopLoss = order.StopLoss;
    task.TakeProfit = order.TakeProfit;
    task.Trailing = order.Trailing;
  }
  return task;
}

void ConditionOrders::LogFiring(const ConditionOrder &order, bool byHand) {
  const bool price = IsPriceTrigger(order.TriggerKind);
  const bool book = order.PriceKind == scriptprice::kCounterpartyPlus || order.PriceKind == scriptprice::kQueue;
  // Channel 7 record of one firing. The paused field is always written as 0, and the by-hand word
  // leads the record.
  Log(tradelog::kConditionChannel,
      TradeLogFormat("7|%s|%s|%i|%i|%i|%.3f|%i|%i|%i|%.3f|%c|%c|%i|%i|%i|%.3f|%.3f|%.3f|%i|%i|%i|%u|%u|%u|%u|%u|%u",
                     byHand ? "手动" : "自动", Code(order).c_str(), order.TriggerKind, price ? order.PriceWord : 0,
                     price ? order.TickCount : 0, price ? order.TriggerPrice : 0.0,
                     order.TriggerKind == conditiontrigger::kAtTime ? static_cast<int>(ConditionTimeOfDay(order)) : 0,
                     order.PriceKind, order.PriceKind == scriptprice::kCounterpartyPlus ? order.PriceTicks : 0,
                     order.PriceKind == scriptprice::kFixed ? order.OrderPrice : 0.0, order.Direction,
                     order.OffsetFlag, order.Volume, order.ExpireDate, 0, order.StopLoss, order.Trailing,
                     order.TakeProfit, book ? order.TimeOut : 0, book && order.ReInput != 0 ? 1 : 0, 0,
                     order.TimeStamp.wYear, order.TimeStamp.wMonth, order.TimeStamp.wDay, order.TimeStamp.wHour,
                     order.TimeStamp.wMinute, order.TimeStamp.wSecond));
}

bool ConditionOrders::FireConditionOrder(int index, const CContractInfo *contract) {
  EArray<ConditionOrder> &list = List();
  // An index outside the list returns true without firing anything.
  if (index < 0 || index >= list.GetCount()) return true;
  // A copy: the refusal's box may run a message loop that changes the list.
  const ConditionOrder order = list.GetAt(index);
  // A null contract means a firing by hand. The contract is looked up by code, and an untradeable
  // order is removed, saved and reported, returning true.
  const bool byHand = contract == nullptr;
  if (byHand) {
    const std::string code = Code(order);
    contract = FindContractInfo(code.c_str());
    if (contract == nullptr) {
      Log(tradelog::kMessage, TradeLogFormat("2|商品%s不可交易", code.c_str()));
      list.RemoveAt(index, 1);
      SaveConditionOrders();
      MessageBoxA(mainWindow_, TradeLogFormat("商品 %s 不可交易。  ", code.c_str()).c_str(), "提示",
                  MB_ICONERROR | MB_TOPMOST);
      return true;
    }
    // Only an opening order fired by hand is checked against its stops. A refusal returns false
    // and the order stays in the list.
    if (order.OffsetFlag == '0' && RefusedByStops(order, *contract)) return false;
  }
  return FireOrder(index, *contract, byHand, std::string());
}

bool ConditionOrders::FireOrder(int index, const CContractInfo &contract, bool byHand, const std::string &snapshot) {
  EArray<ConditionOrder> &list = List();
  // Copied because RemoveAt below would overwrite the referenced slot.
  const ConditionOrder order = list.GetAt(index);
  // The task is queued but not started: nothing reaches the adapter before
  // the list without this order is on disk.
  const int task = QueueConditionTask(ConditionTask(order, contract));
  if (task < 0) return false;
  // The list file is written without the order before the order leaves memory, so a crash never
  // leaves a sent order still armed on disk.
  if (!WriteConditionList(index)) {
    // Still in the file, so not sent: the order stays armed.
    tasks_->Tasks().RemoveAt(task, 1);
    // The failure is shown once until a later write succeeds, so repeated quotes do not stack
    // message boxes.
    if (!unsavedFiringTold_) {
      unsavedFiringTold_ = true;
      Log(tradelog::kMessage, TradeLogFormat("2|写文件失败，条件单%s未能触发", Code(order).c_str()));
      ReportSaveFailure();
    }
    return false;
  }
  list.RemoveAt(index, 1);
  if (!snapshot.empty()) Log(tradelog::kQuoteSnapshot, snapshot);
  LogFiring(order, byHand);
  AppendFiredOrder(order, byHand);
  LogConditionOrders();
  return true;
}

bool ConditionOrders::CheckConditionPrices(const STKPTR &instrument) {
  if (!TriggersEnabled()) return false;
  const StkQuoteRecord *quote = instrument.GetQuote();
  // A quote without a last price fires nothing, not even bid- or ask-watched orders.
  if (quote == nullptr || ValidValue(quote->last) == 0) return false;
  const RecentTradesRecord *recent = RecentTrades(instrument);
  const double divisor = static_cast<double>(PriceDivisor(instrument.GetNameRecord()));
  // Sampled before any firing so AfterFiring can tell whether the engine was idle before this
  // round.
  const bool tasksWereEmpty = TasksEmpty();
  bool fired = false;
  EArray<ConditionOrder> &list = List();
  // o refers into the list. The snapshot is built before FireOrder, which works on its own copy.
  for (int i = 0; i < list.GetCount();) {
    const ConditionOrder &o = list.GetData()[i];
    const CContractInfo *contract = nullptr;
    if (IsPriceTrigger(o.TriggerKind) && !IsPaused(o) && o.Instrument.market == instrument.market &&
        o.Instrument.index == instrument.index && PriceConditionHolds(o, *quote, recent, divisor)) {
      contract = FindContractInfo(o.InstrumentID);
    }
    if (contract == nullptr) {
      ++i;
      continue;
    }
    // Without a recent-trades record the trades are written as zeros.
    static const RecentTradesRecord kNoTrades{};
    const std::string snapshot = QuoteSnapshotText(o.InstrumentID, *quote, recent != nullptr ? *recent : kNoTrades,
                                                   PriceDivisor(instrument.GetNameRecord()));
    // A fired order leaves the list: the walk goes on at the same index.
    if (FireOrder(i, *contract, false, snapshot)) {
      fired = true;
    } else {
      ++i;
    }
  }
  if (fired) AfterFiring(tasksWereEmpty);
  return fired;
}

void ConditionOrders::FireConditionOrdersAtOpen(const char *exchange) {
  if (exchange == nullptr || !TriggersEnabled()) return;
  const bool tasksWereEmpty = TasksEmpty();
  bool fired = false;
  EArray<ConditionOrder> &list = List();
  for (int i = 0; i < list.GetCount();) {
    const ConditionOrder &o = list.GetData()[i];
    const CContractInfo *contract = nullptr;
    if (o.TriggerKind == conditiontrigger::kAtOpening && !IsPaused(o)) {
      contract = FindContractInfo(o.InstrumentID);
      // The exchange name is matched case-insensitively against the contract's ExchangeID.
      if (contract != nullptr && !SameText(contract->ExchangeID, sizeof contract->ExchangeID, exchange)) {
        contract = nullptr;
      }
    }
    if (contract != nullptr && FireOrder(i, *contract, false, std::string())) {
      fired = true;
    } else {
      ++i;
    }
  }
  if (fired) AfterFiring(tasksWereEmpty);
}

void ConditionOrders::FireConditionOrdersByTime() {
  if (!TriggersEnabled()) return;
  const SYSTEMTIME now = Now();
  const int64_t b = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
  CTime32 before(now);
  before.PrevMinute();
  // a is the time of day one minute before now, and an order fires when a < t ≤ b. At 09:30:15, a
  // = 92915 and b = 93015: an order at 93000 fires, and one at 92915 does not.
  int64_t a = before.Hour() * 10000 + before.Minute() * 100 + before.Second();
  // The minute crossed midnight.
  if (b < a) a = -1;
  const bool tasksWereEmpty = TasksEmpty();
  bool fired = false;
  EArray<ConditionOrder> &list = List();
  for (int i = 0; i < list.GetCount();) {
    const ConditionOrder &o = list.GetData()[i];
    const CContractInfo *contract = nullptr;
    if (o.TriggerKind == conditiontrigger::kAtTime && !IsPaused(o)) {
      const int64_t t = ConditionTimeOfDay(o);
      if (a < t && t <= b) contract = FindContractInfo(o.InstrumentID);
    }
    if (contract != nullptr && FireOrder(i, *contract, false, std::string())) {
      fired = true;
    } else {
      ++i;
    }
  }
  if (fired) AfterFiring(tasksWereEmpty);
}

// --- The fired orders ----------------------------------------------------------------

std::vector<ConditionOrder_Save_14> ConditionOrders::ReadFiredOrders() {
  const std::string path = FiredFilePath();
  if (path.empty()) return {};
  std::vector<uint8_t> bytes;
  // A missing, unreadable or oversized file, or one with another magic, gives an empty list and is
  // not rewritten.
  if (ReadFileWhole(path.c_str(), kMaxConditionFileSize, &bytes) != WholeFileRead::kRead) return {};
  const ConditionFileImage image = ParseConditionFile(bytes.data(), bytes.size(), kFiredOrdersMagic);
  if (image.status != ConditionFileStatus::kOk) return {};
  bool trim = false;
  std::vector<ConditionOrder_Save_14> newest = NewestFiredOrders(image.records, &trim);
  if (trim) {
    // Written whole to Dealed2.dat, then copied over Dealed.dat: either file
    // is complete at every moment.
    const std::string temporary = std::string(UserFolder) + session_->InvestorID() + "\\Dealed2.dat";
    const std::vector<uint8_t> kept = ConditionFileBytes(kFiredOrdersMagic, newest.data(), newest.size());
    if (WriteFileReplacing(temporary.c_str(), kept.data(), kept.size()) &&
        !CopyFileReplacing(temporary.c_str(), path.c_str())) {
      Log(tradelog::kMessage, "2|写文件失败，已触发的条件单未能整理");
    }
    // The temporary file is removed in every case. If its own write failed, Dealed.dat is
    // untouched and nothing is logged. The newest records are returned either way.
    DeleteFileA(temporary.c_str());
  }
  return newest;
}

void ConditionOrders::DeleteFiredOrders() {
  const std::string path = FiredFilePath();
  // Removes the whole fired-order file. The active list in DEALLIST.SET is not touched.
  if (!path.empty()) DeleteFileA(path.c_str());
}
