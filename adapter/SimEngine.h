// The simulated broker's engine: one trading session at a time, served by
// an engine thread from a command queue. Calls from the terminal return at
// once; their results travel as message 2566 (the number the terminal gave
// at login) posted to the terminal's window.
//
// Every record posted is allocated here and listed until the terminal hands
// it back with TraderDllFree; the list outlives the session, so that a
// record still queued in the terminal when the session ends stays valid.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "adapter/AdapterRecords.h"
#include "adapter/SecretText.h"
#include "adapter/SimBank.h"
#include "adapter/SimBook.h"
#include "adapter/SimConfig.h"
#include "adapter/SimHistory.h"
#include "adapter/SimMarket.h"
#include "adapter/SimPriceSource.h"
#include "adapter/SimState.h"
#include "platform/kernel/WinTypes.h"

namespace sim {

// A code page 936 text into a fixed record field: cut on a character
// boundary, NUL-terminated, the rest zeroed.
template <size_t N>
void PutText(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = static_cast<unsigned char>(text[n]) >= 0x81 && n + 1 < text.size() ? 2 : 1;
    if (n + step > N - 1) break;
    n += step;
  }
  std::memcpy(field, text.data(), n);
}

// The records of an order and a trade as this broker sends them (the
// compact layouts of every trade system but "TSYS1").
CZenkCompactOrderField CompactOrder(const SimOrder &order);
CZenkCompactTradeField CompactTrade(const SimTrade &trade);

class Engine {
 public:
  // The one engine of the library; never destroyed (the library is never
  // unloaded).
  static Engine &Instance();

  // --- Entry points ------------------------------------------------------------
  std::string FullName();
  std::string ShortName();
  std::vector<std::string> Servers();
  int Initialize(HWND window, UINT message, int server, const char *account, const char *password,
                 const char *securityCode, const char *consignPath);
  void Finalize();
  void Free(void *p);
  std::string TradeDate();
  // Empty texts when nobody is logged in.
  void Investor(std::string *name, std::string *id, SecretText *password);
  bool SettlesCloseToday(const char *exchange);
  bool ExchangeID(int index, std::string *id);

  // Queries: 0 when queued, else a failure code.
  int QuerySettlement(const char *date, int kind, int forConfirmation);
  int ConfirmSettlement();
  int QueryContracts();
  int QueryTradingAccount();
  int QueryPositions(bool byLot);
  int QuerySinglePosition(const char *code, char direction, char hedge);
  int QueryTrades(const char *from, const char *to);
  // Trades, trade statistics or deposits of earlier days as a text (kind
  // 4); 2 for a range without dates or one that starts on the trading day.
  int QueryHistory(HistoryKind kind, const char *from, const char *to);
  int QueryOrders();
  int ChangePassword(int kind, const char *oldPassword, const char *newPassword);

  // Orders. OrderInsert checks at once and answers 0 with the order number
  // (at most 12 characters) in orderRef, or a failure code with the text in
  // message (both buffers at least messageSize bytes; orderRef 13).
  int OrderInsert(const char *code, const char *exchange, double price, int volume, char direction, char offset,
                  char hedge, char priceType, char *orderRef, char *message, size_t messageSize);
  int OrderAction(const CZenkOrderField *order);
  int QueryMaxOrderVolume(const char *code, const char *exchange, double price, char direction, char offset,
                          char hedge);

  // Bank-futures transfer with the account's bank (SimBank.cpp): 0 when
  // queued, else a failure code (3: an amount not above 0). Banks answer as
  // kinds 23 and 37, the balance 24, the records 25, the transfers 26 and
  // 27, the limit 36 and the transfer password 39 and 40.
  int QueryBank();
  int QueryBankAccount(const CZenkTransferBankField *bank);
  int QueryBankBalance(const CZenkTransferBankField *bank, const char *fundPassword, const char *bankPassword);
  int QueryTransferDetail(const CZenkTransferBankField *bank);
  int QueryTransferLimit(const CZenkTransferBankField *bank);
  int Transfer(bool toFutures, const CZenkTransferBankField *bank, const char *fundPassword, const char *bankPassword,
               double amount);
  int ChangeTransferPassword(const char *oldPassword, const char *newPassword);
  int CheckTransferPassword(const char *password);

  // --- Test control ----------------------------------------------------------------
  // Commands: "config" <host path>; "clock" "YYYYMMDD HHMMSS" (empty: the
  // system clock); "fail" "<stream> <code>" (the next answer of investor,
  // settlement, confirm, contract, order, trade or position fails);
  // "add-account" "id,password,name,confirm"; "password-cost"
  // "[interactive|minimal]" (the cost of the password hashes made from
  // now on; interactive by default, minimal keeps tests quick); "stats"; "idle" (waits until
  // the queue is empty); "temp" (the folder of the files posted); "price"
  // "<code>" (the quote the engine uses now: "last= bid= ask= upper=
  // lower= presettle="); "set-price" "<code> <last> [<bid> <ask> <upper>
  // <lower>]" (a scripted quote for the contract from now on; bid and ask
  // default to the last price, the limits to the demo market's);
  // "reset-prices" (back to the demo market's quotes); "set-bank"
  // "<account>,<bank password>,<transfer password>[,<bank account>,<bank
  // balance>,<withdrawal floor>,<bank name>]" (hashes of the bank's two
  // passwords, and the bank itself, into the configuration).
  // "config" also starts every account's book again from the file and
  // drops the hooks below.
  // Orders: "match" (working orders are matched against the quotes now;
  // set-price, reset-prices and an exchange's opening do it by
  // themselves); a "clock" change tells the exchanges that opened or
  // closed (kind 30); "partial" "<n>" (the next
  // fill is at most n lots, the rest keeps working until the next match);
  // "refuse-next" "<text>" (the next OrderInsert fails at once with the
  // text); "reject-next" "<text>" (the next OrderInsert is accepted and
  // then rejected: kind 21 submit '4' status '4' and kind 6 with the
  // text); "duplicate-next" "[21|22]" (the next push of the kind, either
  // when empty, is posted twice); "reorder-next" "[21|22]" (the next push
  // of the kind is held back and posted after the push that follows it);
  // "sessions" (each exchange's state: "SHFE=1 DCE=0 ..."); "funds" (the
  // account's figures: "balance= available= withdrawable= margin=
  // frozenmargin= frozenfee= fees= closeprofit= positionprofit=");
  // "lots" "<code>" (the lots held: "<dir><hedge> T|E <volume>@<open>/
  // <basis> #<trade>;..." oldest first); "accounts" (the ids of the
  // configuration's accounts, in file order); "now" (the clock, its trading
  // day, the trading day before it and where the prices come from:
  // "YYYYMMDD HHMMSS trade-day=<date> previous=<date> prices=demo|live
  // <anchor>"). With live prices a fixed "clock" is the market clock.
  //
  // Settlement, persistence and link faults (see SimSettlement.cpp):
  // "settle" "[<account>] [<code>=<price> ...]" (ends the trading day of
  // the logged-in account, or of the account named: working orders
  // cancelled with "收盘撤单", lots marked to the settlement prices (the
  // prices given, else the last price), the statement stored for the day;
  // answers "date= next= prebalance= closeprofit= positionprofit= fees=
  // margin= balance= available="); "statements" "[<account>]" (the dates
  // stored, "YYYYMMDD ..." oldest first); "statement" "<date> [<account>]"
  // (the host path of the stored statement); "restart" (the broker starts
  // again as a new process would: the session ends without a word, every
  // book is dropped and read back from its stored state at the next
  // login; the clock, the scripted quotes and the configuration stay);
  // "save-state" "[<account>]" (the account's snapshot written again,
  // "saved=<n>"); "link-down" (kind 2 with -1: the link is being
  // re-established; until "link-up" the entry points refuse and pushes are
  // not delivered); "link-up" "[<value>]" (kind 2 with the value, default
  // 1); "link-lost" (kind 30 with 0: the link is lost for good; the
  // entry points refuse until the next TradeInitialize); "login-elsewhere"
  // (kind 30 with state 3); "link" ("up", "down" or "lost").
  std::string Control(const std::string &command, const std::string &argument, int *result);

 private:
  Engine() = default;

  using Command = std::function<void()>;

  struct Session {
    bool active = false;
    bool loggedIn = false;
    HWND window = nullptr;
    UINT message = 0;
    int server = 0;
    SimAccount account;
    SecretText password;  // memory only, for the terminal's automatic re-login
    std::string tradeDate;
  };

  // Configuration, loaded on first use (mutex_ held).
  void EnsureLoaded();
  // The prices of the configuration: live with an anchor, else the demo
  // market's.
  void SetUpPrices();
  ExchangeTime Now();
  CivilDate TradeDay(const ExchangeTime &now);
  std::string TempFolder();
  std::string WinTempFolder();  // the same in the terminal's form

  // Queues a command for the engine thread; false without a session.
  bool Queue(Command command);
  void Run();
  void StopThread();

  // Posting (engine thread).
  bool PostInteger(int kind, int code, LPARAM value);
  bool PostRecord(int kind, int code, const void *data, size_t size);
  bool PostText(int kind, int code, const std::string &text);
  bool PostEnd(int kind);
  // The failure injected for a stream, 0 when none; consumed.
  int TakeFailure(const std::string &stream);

  // Commands (engine thread).
  void DoLogin(std::string account, SecretText password);
  void DoSettlement(std::string date);
  void DoConfirm();
  void DoContracts();
  void DoTradingAccount();
  void DoPositions(bool byLot);
  void DoSinglePosition(std::string code, char direction, char hedge);
  void DoTrades();
  void DoHistory(HistoryKind kind, std::string first, std::string last, std::string from, std::string to);
  void DoOrders();
  void DoChangePassword(int kind, SecretText oldPassword, SecretText newPassword);
  void DoAccept(std::string account, std::string orderNo, std::string rejectText);
  void DoCancel(std::string orderNo);
  void DoMaxVolume(SimInstrument instrument, double price, char direction, char offset, char hedge);
  void DoMatch();
  void DoCheckSessions();
  void DoBanks();
  void DoBankAccount(std::string bankID);
  void DoBankBalance(std::string bankID, SecretText fundPassword, SecretText bankPassword);
  void DoTransferDetail(std::string bankID);
  void DoTransferLimit();
  void DoTransfer(bool toFutures, std::string bankID, SecretText fundPassword, SecretText bankPassword, double amount);
  void DoChangeTransferPassword(SecretText oldPassword, SecretText newPassword);
  void DoCheckTransferPassword(SecretText password);

  // The bank (mutex_ held; SimBank.cpp): the logged-in account's bank, an
  // account's bank state (read back from disk at first use), its durable
  // save, the book's deposit from the day's transfers, and whether any
  // exchange trades now (the withdrawal floor holds then).
  bool SessionBank(SimBankAccount *out);
  SimBankState &BankState(const std::string &id, const SimBankAccount &bank);
  bool SaveBankState(const std::string &id, const SimBankState &state);
  void SyncDeposit(const std::string &id, SimBook &book);
  bool AnyExchangeTrading();

  // Trading (mutex_ held).
  // The contract of a code (letter case ignored), with its rates.
  bool InstrumentFor(const std::string &code, SimInstrument *out, const FuturesProduct **product = nullptr);
  bool Trading(const std::string &code);
  SimBook *Book();  // the logged-in account's book, null when none
  std::map<std::string, double> LastPrices(const SimBook &book);
  std::string ClockText();
  void MatchOrder(SimBook &book, SimOrder &order, bool atAccept);
  void PushOrder(const SimOrder &order);
  void PushTrade(const SimTrade &trade);
  void Push(int kind, const void *data, size_t size);
  void FlushHeld();
  void CheckSessionsLocked();
  // Queues a command while mutex_ is held; false without a session.
  bool QueueLocked(Command command);
  // Writes a result file into the temporary folder; its path as the terminal
  // opens it, and in `hostPath` as this process does.
  std::string WriteTextFile(const std::string &stem, const std::string &text, std::string *hostPath = nullptr);
  // The text of the account's last statement before the trading day; the
  // opening statement of the configured account when none is stored. False
  // when the stored one cannot be read.
  bool LastStatementText(const SimAccount &a, std::string *text);
  // The quote of a contract at the engine's clock (mutex_ held).
  bool QuoteOf(const std::string &code, SimQuote *out);
  // Profit of a position marked to the last price; 0 without a quote.
  double PositionProfit(const SimPosition &position);

  // Settlement and persistence (mutex_ held; SimSettlement.cpp).
  std::string AccountFolder(const std::string &id);
  // The account's book: in memory, else read back from its stored state,
  // else started from the configuration for the trading day given.
  SimBook &OpenBook(const SimAccount &account, const std::string &tradeDay);
  bool LoadBook(const std::string &id, SimBook *book);
  // Writes the book's snapshot as the start of a new journal.
  void SaveSnapshot(const std::string &id, const SimBook &book);
  void Journal(const std::string &line);  // the logged-in account's journal
  void JournalNew(const SimOrder &order, double freezePrice);
  void JournalFill(const SimTrade &trade);
  void JournalOrder(const SimOrder &order);
  // Whether the book's day is over at the engine's clock: a later trading
  // day has begun, or the configured settlement time has come.
  bool SettlementDue(const SimBook &book, bool dayRoll);
  SimSettlement SettleBook(const std::string &id, const std::string &name, SimBook &book,
                           const std::map<std::string, double> &given, const ExchangeTime &at, bool push);
  void CheckSettlementLocked();
  // Working orders of an exchange (all when empty) cancelled at the close.
  void CloseOrders(SimBook &book, const std::string &exchange, bool push);
  std::vector<std::string> StoredStatements(const std::string &id);
  // The control commands of settlement, persistence and link faults.
  std::string SettleControl(const std::string &command, const std::string &argument, int *result);
  // seed-week <account> <YYYYMMDD>: the trading days of the week before the
  // date traded by script and settled, for an account that is not logged
  // in and has no statement yet (SimSeed.cpp).
  std::string SeedWeek(const std::vector<std::string> &words, int *result);
  // One scripted fill on an account's book at the engine's clock.
  bool SeedFill(SimBook &book, const std::string &code, char direction, char offset, int volume, double price);

  // Test control (SimControl.cpp): one handler per command.
  using ControlHandler = std::string (Engine::*)(const std::string &argument, int *result);
  struct ControlCommand {
    const char *name;
    ControlHandler handler;
    bool locked;  // run with mutex_ held
  };
  static const ControlCommand kControlCommands[];
  std::string ControlRestart(const std::string &argument, int *result);
  std::string ControlIdle(const std::string &argument, int *result);
  std::string ControlStats(const std::string &argument, int *result);
  std::string ControlConfig(const std::string &argument, int *result);
  std::string ControlClock(const std::string &argument, int *result);
  std::string ControlFail(const std::string &argument, int *result);
  std::string ControlPasswordCost(const std::string &argument, int *result);
  std::string ControlAddAccount(const std::string &argument, int *result);
  std::string ControlTemp(const std::string &argument, int *result);
  std::string ControlPrice(const std::string &argument, int *result);
  std::string ControlSetPrice(const std::string &argument, int *result);
  std::string ControlResetPrices(const std::string &argument, int *result);
  std::string ControlMatch(const std::string &argument, int *result);
  std::string ControlPartial(const std::string &argument, int *result);
  std::string ControlRefuseNext(const std::string &argument, int *result);
  std::string ControlRejectNext(const std::string &argument, int *result);
  std::string ControlDuplicateNext(const std::string &argument, int *result);
  std::string ControlReorderNext(const std::string &argument, int *result);
  std::string ControlSessions(const std::string &argument, int *result);
  std::string ControlFunds(const std::string &argument, int *result);
  std::string ControlLots(const std::string &argument, int *result);
  std::string ControlAccounts(const std::string &argument, int *result);
  std::string ControlNow(const std::string &argument, int *result);
  std::string ControlSetBank(const std::string &argument, int *result);
  // The hooks of the next OrderInsert (refuse, reject) and of the next push
  // (duplicate, reorder), and dropping them all.
  std::string SetInsertHook(bool &armed, std::string &text, const std::string &argument, int *result);
  std::string SetPushHook(int &hook, const std::string &argument, int *result);
  void DropHooks();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Command> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;

  bool loaded_ = false;
  std::string configPath_;
  SimConfig config_;
  SimMarket market_;
  DemoPriceSource demoPrices_{market_};
  // With an anchor in the configuration: the quote simulator's live prices.
  std::unique_ptr<LivePriceSource> livePrices_;
  ScriptedPriceSource prices_{demoPrices_};
  Session session_;
  bool fixedClock_ = false;
  int64_t fixedSeconds_ = 0;  // UTC seconds of the fixed clock
  std::map<std::string, int> failures_;
  std::string investorFile_;  // the statement named by the last login's investor record

  // Trading: one book per account for the engine's life (or until the next
  // "config"); counters shared by all.
  std::map<std::string, SimBook> books_;
  // Per account: the snapshot the day's journal continues.
  std::map<std::string, SimSnapshot> snapshots_;
  // Per account: its bank's balance and transfers.
  std::map<std::string, SimBankState> bankStates_;
  int linkState_ = 1;  // 1 up, -1 being re-established, 0 lost for good
  std::vector<int> exchangeOpen_;  // per exchange index: 1 open, 0 closed, -1 unknown
  // Test hooks.
  int partialNext_ = 0;
  bool refuseNext_ = false;
  std::string refuseText_;
  bool rejectNext_ = false;
  std::string rejectText_;
  int duplicateNext_ = -1;  // kind, 0 any, -1 none
  int reorderNext_ = -1;
  bool holding_ = false;
  int heldKind_ = 0;
  std::string held_;
  int fileCounter_ = 0;
  std::string tempFolder_;

  std::mutex recordsMutex_;
  std::set<void *> outstanding_;
  uint64_t posted_ = 0;
  uint64_t freed_ = 0;
};

}  // namespace sim
