// The trading link of the main window: the trade login with its settlement
// confirmation, driven by one login state, and the dispatcher of the
// adapter's results (message 2566). Runs on the GUI thread only.
//
// Ownership: every record the adapter posts stays the adapter's until it is
// handed back with TraderDllFree, exactly once, after the record was used:
// also for kinds the dispatcher does not handle and while no adapter is
// bound (then through the free entry of the library bound last). Small
// integers (kinds 2, 3, 30, a successful 14, 39 and 40) are not records and
// are never handed back; neither is the lParam of a failed kind 22.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "platform/kernel/WinTypes.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/StatementDialogLink.h"
#include "trading/dispatch/TradePanelView.h"
#include "trading/positions/TradingTick.h"
#include "trading/records/TradeRecords.h"
#include "trading/records/TradingFiles.h"
#include "trading/returns/TradeBook.h"
#include "trading/submit/KeptOrderLink.h"

// Login states (the Tag of the login page).
namespace loginstate {
inline constexpr int kLoggedOut = 0;
inline constexpr int kStatementShown = 1;
inline constexpr int kInvestorKnown = 2;
inline constexpr int kQueryingOrders = 3;
inline constexpr int kQueryingTrades = 4;
inline constexpr int kQueryingPositions = 5;
inline constexpr int kBrokerNoteShown = 7;
inline constexpr int kNoticeDone = 8;
inline constexpr int kCheckList = 9;
inline constexpr int kTrading = 12;  // 12 and above: logged in
inline constexpr int kQueriesPage = 16;
inline constexpr int kTasksPage = 20;
}  // namespace loginstate

// Result kinds of message 2566 (low word of wParam).
namespace tradekind {
inline constexpr int kLinkState = 2;
inline constexpr int kServerChosen = 3;
inline constexpr int kSettlement = 4;
inline constexpr int kConfirmed = 5;
inline constexpr int kInsertFailed = 6;
inline constexpr int kCancelFailed = 7;
inline constexpr int kContract = 8;
inline constexpr int kInvestor = 9;
inline constexpr int kTradingAccount = 10;
inline constexpr int kPosition = 11;
inline constexpr int kTrade = 12;
inline constexpr int kOrder = 13;
inline constexpr int kPasswordChanged = 14;
inline constexpr int kMaxVolume = 15;
inline constexpr int kPositionDetail = 16;
inline constexpr int kPositionNoSplit = 17;
inline constexpr int kOrderReturn = 21;
inline constexpr int kTradeReturn = 22;
inline constexpr int kBank = 23;
inline constexpr int kBankBalance = 24;
inline constexpr int kTransferRecord = 25;
inline constexpr int kBankToFuture = 26;
inline constexpr int kFutureToBank = 27;
inline constexpr int kBrokerNotice = 28;
inline constexpr int kSystemNotice = 29;
inline constexpr int kExchangeState = 30;
inline constexpr int kCfmmc = 35;
inline constexpr int kTransferLimit = 36;
inline constexpr int kBankAccount = 37;
inline constexpr int kBankChanged = 38;
inline constexpr int kFundPasswordChanged = 39;
inline constexpr int kFundPasswordChecked = 40;
}  // namespace tradekind

// What the dispatcher needs of the main window's automatic orders beyond
// the trade book's host: the investor's set-up, the check list's test, the
// order-script tasks across list refills and logins, and the task page's
// confirm button. Every operation has a default that does nothing.
class AutoOrderHooks {
 public:
  virtual ~AutoOrderHooks() = default;
  // The investor of a login is known (kind 9): its settings and files.
  // False when its trade log could not be opened (the box was shown): the
  // login ends.
  virtual bool InvestorKnown() { return true; }
  // An automatic order waits for the user's review: an armed condition
  // order, an order kept until login or opening, or a stop item.
  virtual bool HasArmedAutoOrders() { return false; }
  // The orders stream refilled the orders list (login, refresh chain,
  // reconnection): working tasks find their orders again by number.
  virtual void OrdersReloaded() {}
  // The trading link was closed; relogin: the automatic re-login follows
  // (working tasks are kept), else the user logged out (tasks dropped).
  virtual void TradingClosed(bool /*relogin*/) {}
  // The confirm button while the task page (state 20) is shown.
  virtual void ConfirmTasksPage() {}
};

// Whether the lParam of a kind and code is a record to hand back.
bool IsReturnedRecord(int kind, int code);

// True when a path lies inside the temporary folder, the only place from
// which the terminal deletes a file the adapter named.
bool IsAdapterTempFile(const std::string &path);

class TradeSession {
 public:
  struct LoginInput {
    int server = -1;  // selected server; -1 none
    std::string account;
    std::string password;
    int securityType = 0;  // 0 picture code, 1 dynamic password
    std::string securityCode;
    std::string verificationCode;  // the picture's digits
    int uiMode = 0;                 // 0 普通, 1 键盘下单, 2 鹰速单, 3 套利
    bool saveAccount = true;        // "保存客户号"
    std::vector<std::string> rememberedAccounts;  // the account combo's items
  };

  TradeSession(HWND mainWindow, TradePanelView *panel);
  ~TradeSession();
  TradeSession(const TradeSession &) = delete;
  TradeSession &operator=(const TradeSession &) = delete;

  // Message 2566; returns 0.
  LRESULT OnTradeReturn(WPARAM wParam, LPARAM lParam);

  // The login button: checks, then TradeInitialize. True when the login was
  // started.
  bool Login(const LoginInput &input);
  // The accept button of the login page, by state.
  void Accept();
  // Start of trading: state 12, trading enabled.
  void StartTrading();
  // Logs out (TradeFinalize) and returns to the login form; forRelogin:
  // the automatic re-login follows (working tasks are kept).
  void Logout(bool forRelogin = false);
  // Logout, the full set-up and the text on the login page.
  void BackToLogin(const std::string &text);

  int LoginState() const { return state_; }
  // The state set by the order-script tasks (their page, 20, and back).
  void SetLoginState(int state) { SetState(state); }
  // The chained refresh of orders, trades and positions: set by a user
  // refresh (its pending flag) and by a reconnection, cleared when the chain
  // completes or a query of it fails.
  bool ChainedRefresh() const { return chainedRefresh_; }
  void SetChainedRefresh(bool on) { chainedRefresh_ = on; }
  // The positions refresh started a stream by open trade
  // (QueryInvestorPositionDetail) or by product; the positions query of the
  // refresh chain and the re-query after a disturbed stream use the same.
  void NotePositionQuery(bool byOpenTrade) { positionsByOpenTrade_ = byOpenTrade; }
  // A dated trade query is outstanding (set after it was started, cleared
  // before today's trades are asked for): its answer is a text (kind 4);
  // trade records streamed meanwhile, up to the end of their stream, are
  // handed back unused, so that they never enter today's trades. The text
  // answer on the queries page also clears it.
  void SetHistoryTradeQuery(bool pending) { historyTrades_ = pending; }
  // The order-panel layout chosen at the last started login.
  int OrderPanelLayout() const { return orderPanelLayout_; }
  bool AutoRelogin() const { return autoRelogin_; }
  // The automatic re-login of a link lost for good: set again by the panel
  // before it presses the login button (its logout cleared it), and ended
  // when that login could not be started (the tasks kept for it end as at
  // a logout).
  void ResumeRelogin() { autoRelogin_ = true; }
  void AbandonRelogin();
  bool TradeReady() const { return tradeReady_; }
  // The main window's close: no automatic order fires from here on.
  void ClearTradeReady() { tradeReady_ = false; }
  // The last link state of kind 2: below 0 while the link is reconnecting.
  int LinkState() const { return linkState_; }
  const std::string &InvestorID() const { return investorID_; }
  const std::string &TradeDate() const { return tradeDate_; }
  int FutureToBankLimit() const { return futureToBankLimit_; }

  EArray<CZenkOrderField> &Orders() { return orders_; }
  EArray<Trade_Lite> &Trades() { return trades_; }
  EArray<InvestorPosition_Lite> &Positions() { return positions_; }
  EArray<CZenkTransferBankField> &Banks() { return banks_; }
  EArray<CZenkTransferDetailField> &TransferDetails() { return transferDetails_; }
  // The bank account text of a bank for the transfer calls: its account
  // when the trade-system kind is 1, else its second code (either may fill
  // its field without a terminator).
  std::string BankAccountText(const CZenkTransferBankField &bank);
  // Whether the transfer results go to the money in-and-out page
  // (usersetting.ini [InOut] InOutPlatform 2).
  static bool InOutPlatform2();
  // The keeping of orders, trades and positions over the three lists, and
  // what it needs of the main window (null: nothing).
  TradeBook &Book() { return book_; }
  void SetTradeBookHost(TradeBookHost *host);
  // The one-second trading tick.
  void TradeTick();
  // The orders kept until login or opening: loaded when the contract stream
  // ends, listed for confirmation at the end of the login, sent when trading
  // starts and when an exchange opens (null: none are kept).
  void SetKeptOrders(KeptOrderLink *kept) { keptOrders_ = kept; }
  // The automatic orders of the main window (null: none).
  void SetAutoOrders(AutoOrderHooks *autoOrders) { autoOrders_ = autoOrders; }
  // The statistics dialog while it is open (null: closed); it takes every
  // settlement statement result then.
  void SetStatementDialog(StatementDialogLink *dialog) { statementDialog_ = dialog; }
  // The margin-centre form (kind 35): shown modally with the thirteen
  // values of the adapter's login record, after the record was handed back
  // (unset: the record is only handed back).
  using MarginCenterOpener = std::function<void(const int32_t (&values)[13])>;
  void SetMarginCenterOpener(MarginCenterOpener opener) { marginCenterOpener_ = std::move(opener); }
  const std::vector<CZenkInstrumentField> &LastContracts() const { return lastContracts_; }

 private:
  struct Message {
    int kind;
    int code;
    LPARAM lParam;
    bool ok() const { return code == 0; }
    const char *text() const { return reinterpret_cast<const char *>(lParam); }
  };

  void SetState(int state);
  // Logout; relogin: the automatic re-login follows.
  void CloseTrading(bool relogin);
  void Release(LPARAM lParam);
  void Post(int kind, int code, LPARAM lParam);
  void Dispatch(const Message &m);
  std::string InvestorFile(const char *name) const;
  std::string ShortName();
  bool IsTsys1() { return ShortName() == "TSYS1"; }
  bool IsTsys2() { return ShortName() == "TSYS2"; }
  std::string ReadTradeDate();
  // Loads a file the adapter named into the statement area and deletes it.
  bool ShowStatementFile(const std::string &path, int fontSize, bool wordWrap, bool centred);

  void OnLinkState(const Message &m);
  void OnSettlement(const Message &m);
  void OnConfirmed(const Message &m);
  void OnInsertFailed(const Message &m);
  void OnCancelFailed(const Message &m);
  void OnContract(const Message &m);
  void OnInvestor(const Message &m);
  void OnTradingAccount(const Message &m);
  void OnMaxVolume(const Message &m);
  void OnPosition(const Message &m);
  void OnSinglePosition(const Message &m);
  void OnTrade(const Message &m);
  void OnOrder(const Message &m);
  void OnPassword(const Message &m);
  void OnBank(const Message &m);
  void OnBankAccount(const Message &m);
  void OnTransferLimit(const Message &m);
  void OnBankBalance(const Message &m);
  void OnTransferRecord(const Message &m);
  void OnTransferDone(const Message &m);
  void OnBankChanged(const Message &m);
  std::string WithdrawalNotice() const;
  void OnBrokerNotice(const Message &m);
  void OnExchangeState(const Message &m);
  void OnMarginCenter(const Message &m);
  void ShowPendingMarginCenter();

  // The start-up queries and the bank steps.
  void QueryOrders();
  void QueryTrades();
  void QueryPositions();
  // The flag of the list queries: 1 during the login sequence, else 0.
  int StateFlag() const { return state_ <= 10 ? 1 : 0; }
  void QueryBanks();
  void NextBankStep();
  void QueryTransferLimit();
  void FinishLoginQueries();
  void RefreshBankItems();

  HWND mainWindow_;
  TradePanelView *panel_;
  int state_ = loginstate::kLoggedOut;
  bool autoRelogin_ = false;
  bool tradeReady_ = false;
  bool chainedRefresh_ = false;
  bool positionsByOpenTrade_ = false;
  bool historyTrades_ = false;
  int linkState_ = 0;
  int statementDigit1_ = 0;
  int statementDigit2_ = 0;
  int futureToBankLimit_ = 0;
  int orderPanelLayout_ = 0;
  std::string investorID_;
  std::string tradeDate_;
  std::string shortName_;
  LoginInput lastLogin_;  // kept in memory only, for the automatic re-login

  EArray<CZenkOrderField> orders_{kOrderListCapacity};
  EArray<Trade_Lite> trades_{kTradeListCapacity};
  EArray<InvestorPosition_Lite> positions_{kPositionListCapacity};
  EArray<CZenkTransferBankField> banks_{kBankListCapacity};
  EArray<CZenkTransferDetailField> transferDetails_{kTransferDetailCapacity};
  std::vector<CZenkInstrumentField> contracts_;
  std::vector<CZenkInstrumentField> lastContracts_;
  ContractStream contractStream_;
  TradeBook book_{orders_, trades_, positions_};
  TradeBookHost *bookHost_ = nullptr;
  TradingTick tick_;
  KeptOrderLink *keptOrders_ = nullptr;
  AutoOrderHooks *autoOrders_ = nullptr;
  StatementDialogLink *statementDialog_ = nullptr;
  MarginCenterOpener marginCenterOpener_;
  bool marginCenterPending_ = false;
  int32_t marginCenterValues_[13] = {};
};
