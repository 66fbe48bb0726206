// Order-script tasks: orders the terminal places on the user's behalf. The
// manual position actions (source 0), the stop-loss monitor (source 1) and
// fired condition orders (source 2) queue tasks and start a run; the engine
// places each task at a price taken from the live quote, waits for the fill
// up to its time-out, cancels what is still open and re-enters the rest.
// Every step is a line of the task log and a record of the trade event log.
//
// A task keeps the number of the order it placed and looks that order up in
// the order list whenever it needs it: it never holds a pointer into the
// list, which moves when it grows and is cleared and refilled by every
// refresh and by the automatic re-login. Tasks found working after such a
// refill are re-attached to their orders by number (ReattachOrders).
//
// Tasks live in memory only. GUI thread only; nothing here takes a lock.
#pragma once

#include <cstdint>
#include <string>

#include "core/containers/EArray.h"
#include "platform/kernel/TimeApi.h"
#include "platform/kernel/WinTypes.h"
#include "trading/records/TradeRecords.h"

class KeptOrderLink;

// Who queued a task (the Source field).
namespace scriptsource {
inline constexpr uint8_t kManual = 0;     // manual position actions
inline constexpr uint8_t kStop = 1;       // the stop-loss monitor
inline constexpr uint8_t kCondition = 2;  // fired condition orders
}  // namespace scriptsource

// Price kinds (the PriceKind field).
namespace scriptprice {
inline constexpr uint8_t kCounterparty = 0;  // buy at ask 1, sell at bid 1, ± PriceOffset ticks
inline constexpr uint8_t kCounterpartyPlus = 1;  // the same ± PriceValue
inline constexpr uint8_t kFixed = 2;             // PriceValue itself
inline constexpr uint8_t kQueue = 3;             // buy at bid 1 − PriceValue, sell at ask 1 + PriceValue
inline constexpr uint8_t kLast = 4;              // last, buy + PriceValue, sell − PriceValue
inline constexpr uint8_t kLimitUp = 5;
inline constexpr uint8_t kLimitDown = 6;
}  // namespace scriptprice

// The task list's initial capacity.
inline constexpr int kOrderScriptCapacity = 32;
// Seconds after placing before an order that cannot be cancelled, or has no
// second reference, or never reported a status, fails its task.
inline constexpr int kScriptCancelGuardSeconds = 20;

// The [Script] settings of the investor's Consign.ini (process-wide). The
// "S" values apply to stop tasks.
struct OrderScriptSettings {
  int priceOffset = 0;
  int priceOffsetS = 0;
  int timeOut = 5;
  int timeOutS = 5;
  int reInputOrder = 1;
  int reInputOrderS = 1;
  int actionOnLimit = 0;
  int actionOnLimitS = 0;
};
OrderScriptSettings &ScriptSettings();
// Reads section Script of the investor trading file: the "S" keys default
// to the plain ones; ReInputOrder and ActionOnLimit are taken as 0 or 1.
void LoadScriptSettings(const std::string &investorConsign);

// One task. A creator fills a zeroed record (MakeOrderScript), sets what it
// needs and appends it (OrderScriptEngine::Add).
struct OrderScript {
  char InstrumentID[32];   // contract code, matched without case
  char Description[256];   // the task's text in the log lines
  char Direction;          // '0' buy, '1' sell
  char OffsetFlag;         // '0', '1', '3', '4', '6'
  char HedgeFlag;
  uint8_t CancelSent;      // 1 once the engine asked to cancel its order
  char OrderRef[32];       // number of the order placed; empty: none working
  uint8_t WaitPrevious;    // 1: starts only at index 0
  uint8_t PriceKind;       // scriptprice
  uint8_t Source;          // scriptsource
  uint8_t ReInput;         // re-enter after a cancel (condition orders only)
  int32_t Volume;          // units still to place
  uint32_t SentTick;       // tick of the last placing; 0 never (a tick 0 is stored as 1)
  int32_t TimeOut;         // seconds: below 0 none, 0 the [Script] default
  double PriceValue;       // fixed price (kind 2) or offset in price units (1, 3, 4)
  double StopLoss;         // stops of the position an opening task creates; 0 none
  double TakeProfit;
  double Trailing;
  uint8_t Tracked;         // 1 once a status of its order arrived (the order is
                           // looked up by OrderRef, never held)
  uint32_t Serial;         // given by OrderScriptEngine::Add: finds the task again
                           // after a call that may run a message loop

  // The [Script] settings for this task's source.
  int GetPriceOffset() const;
  int GetTimeOut() const;
  bool GetReInputOrder() const;  // for source 2 the task's own ReInput
  bool GetActionOnLimit() const;
};

// A zeroed task with the fields every creator sets.
OrderScript MakeOrderScript(const char *code, const char *description, char direction, char offset, char hedge,
                            int volume, uint8_t priceKind, uint8_t source);

// The book of an instrument in prices (quote integers through the validity
// filter, divided by the instrument's price divisor); 0 when not given.
struct ScriptQuote {
  double bid = 0;
  double ask = 0;
  double last = 0;
  double limitUp = 0;
  double limitDown = 0;
};
// The book of a contract's quote instrument; all 0 without a quote.
ScriptQuote ReadScriptQuote(const CContractInfo &contract);

// What the engine needs of the main window and its trading panel. Every
// operation has a default so that a test overrides only what it watches.
class OrderScriptHost {
 public:
  virtual ~OrderScriptHost() = default;

  // The task log (XPRichEdit1 of the message area): one line (the engine
  // adds the time stamp; an empty text is the empty line), or cleared.
  virtual void TaskLogLine(const std::string & /*line*/) {}
  virtual void ClearTaskLog() {}
  // Trade event log records.
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  virtual void TradeLogValues(int /*code*/, const std::string & /*text1*/, const std::string & /*text2*/) {}

  // The trading login state (the Tag of the login page): read, and set with
  // the panel's relayout.
  virtual int LoginState() { return 12; }
  virtual void SetLoginState(int /*state*/) {}
  // The panel is locked (no state changes).
  virtual bool TradeLocked() { return false; }
  // The caption of the message area's confirm button (XPButton19).
  virtual void SetConfirmCaption(const char * /*caption*/) {}
  // "中止所有的任务吗？": true for Yes. The default asks with a message box.
  virtual bool ConfirmAbort();

  // The book of a contract (default: ReadScriptQuote).
  virtual ScriptQuote Quote(const CContractInfo &contract) { return ReadScriptQuote(contract); }
  // The contract of a code; default the tradable-contract table.
  virtual const CContractInfo *FindContract(const char *code);
  // Clock: millisecond tick count and local time (tests fix them).
  virtual uint32_t TickCount() { return GetTickCount(); }
  virtual SYSTEMTIME LocalTime();
  // The orders view is rebuilt (after an order was kept for the opening).
  virtual void OrdersChanged() {}
};

class OrderScriptEngine {
 public:
  // orders: the order list the tasks' order numbers refer to. kept: the
  // orders kept for the opening (null: a refusal because the exchange is not
  // open fails the task). host may be null (nothing shown).
  OrderScriptEngine(EArray<CZenkOrderField> &orders, OrderScriptHost *host, KeptOrderLink *kept);
  OrderScriptEngine(const OrderScriptEngine &) = delete;
  OrderScriptEngine &operator=(const OrderScriptEngine &) = delete;

  void SetHost(OrderScriptHost *host);
  void SetKeptOrders(KeptOrderLink *kept) { kept_ = kept; }
  // The investor folder (Windows form, ending in a backslash) that holds
  // scriptorder.ini; empty: the stops of opening tasks are not written.
  void SetInvestorFolder(const std::string &folder) { investorFolder_ = folder; }

  // The task list; index 0 is the oldest.
  EArray<OrderScript> &Tasks() { return tasks_; }
  // Appends a copy of a task; its index, or -1 when memory runs out.
  int Add(const OrderScript &task);
  // True from StartOrderScripts until a pass or an abort empties the list.
  bool RunInProgress() const { return running_; }
  // Failed tasks of the current run (the Tag of XPButton19).
  int FailureCount() const { return failures_; }

  // Starts a run over the queued tasks (every creator calls it after
  // appending); while a run is in progress it only makes a pass.
  void StartOrderScripts();
  // One pass: places every task that is due.
  void RunOrderScript();
  // An order return merged into the order list (null: ignored).
  void OnScriptOrderStatus(const CZenkOrderField *order);
  // A failed cancel; true when a task took it (false: the dispatcher reports
  // it itself).
  bool OnScriptCancelReturn(const CZenkCancelErrorField *record);
  // Once a second from the trading tick.
  void CheckOrderScriptTimeouts();
  // After the order list was refilled (refresh chain, automatic re-login):
  // every task with an order number is re-attached to its order by number
  // and handled as if that order's status had just arrived. A task whose
  // cancel was asked but whose order still works is cancelled again by the
  // next time-out check; a task whose order is missing fails after the
  // guard time unless a status arrives.
  void ReattachOrders();

  // The confirm button of the task page ("中止" while tasks run, "确定"
  // after a run with failures): abort after the question, or close the page.
  void XPButton19Click();
  // Empties the list without a word (the full trade-panel set-up).
  void Clear();

 private:
  const CZenkOrderField *FindOrder(const char *orderNo) const;
  // The index of the task waiting for that order number, or -1.
  int FindTask(const std::string &number) const;
  // The index of the task with that serial, or -1 when it is gone.
  int IndexOf(uint32_t serial) const;
  // An entry point that changes the list was called in the middle of a
  // pass (from inside a call that ran a message loop): the pass walks again.
  void NoteNestedCall() {
    if (inPass_) passAgain_ = true;
  }
  void Line(const std::string &text);
  void EmptyLine();
  void Log(int code, const std::string &text);
  void LogValues(int code, const std::string &text1, const std::string &text2);
  std::string Stamp() const;

  // Places task i; false when it was removed (done or failed).
  bool PlaceTask(int i);
  // Removes task i as failed, with its WaitPrevious follower.
  void FailTask(int i);
  // Removes task i as done; true when a waiting follower was released.
  bool CompleteTask(int i);
  bool KeepForOpening(int i, const CContractInfo &contract, double price, const std::string &error);
  void WriteScriptStops(const OrderScript &task);
  void EndRun();
  void HandleStatus(int i, const CZenkOrderField &order);
  void ClosePage();

  EArray<CZenkOrderField> &orders_;
  OrderScriptHost noHost_;
  OrderScriptHost *host_;
  KeptOrderLink *kept_;
  std::string investorFolder_;
  EArray<OrderScript> tasks_{kOrderScriptCapacity};
  SYSTEMTIME now_{};
  int failures_ = 0;
  int rememberedState_ = 0;  // the Tag of Panel7
  bool running_ = false;
  bool inPass_ = false;
  bool passAgain_ = false;
  bool keptAny_ = false;  // a pass kept an order for the opening
  uint32_t lastSerial_ = 0;
};
