/*
 * Runs the trading login as a chain of adapter queries and handles every result the adapter posts
 * to the main window. OnTradeReturn unpacks each kMsgTradeReturn message, Dispatch hands it to one
 * handler by kind, and the record goes back to the adapter afterwards when IsReturnedRecord says
 * it is one. state_ carries the login: each query's answer moves it on and starts the next one, in
 * this order: investor, statement and notices, contracts, orders, trades, positions, banks, bank
 * accounts, transfer limit, then the check list or trading. Once trading, the same handlers take
 * the adapter's pushes and refresh the book, the bank pages and the panel through TradePanelView.
 */
#include "trading/dispatch/TradeSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/Directory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "trading/dispatch/BankResults.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/link/TraderDllApi.h"

namespace {

// Formats one int into a 256-byte buffer; snprintf cuts longer output, so every result stays
// within 255 characters.
std::string Format(const char *format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The text of a failure record, or the kind's own text when there is none.
std::string TextOr(LPARAM lParam, const char *fallback) {
  // lParam is taken as the adapter's terminated text; a null lParam gives the fallback, so
  // handlers always have a message to show.
  const char *text = reinterpret_cast<const char *>(lParam);
  return text != nullptr ? std::string(text) : std::string(fallback);
}

// Only ASCII letters are folded; any other byte, multibyte text included, must match exactly.
bool LowerEquals(char a, char b) {
  if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
  if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
  return a == b;
}

// An account of more than 4 characters shows only its last 4.
std::string MaskAccount(const char *account, size_t size) {
  // The account is read within its field width, since it may fill the field with no terminator.
  // Every character but the last 4 becomes '*': a 10-character account keeps its last 4 behind 6
  // stars; 4 characters or fewer are left as they are.
  std::string text(account, strnlen(account, size));
  if (text.size() > 4) {
    for (size_t i = 0; i + 4 < text.size(); ++i) text[i] = '*';
  }
  return text;
}

// Eight digits: the year, then the month and day padded to two digits each, so atoi of the text
// grows from one day to the next and can be compared with the date stored under lndw.
std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

}  // namespace

// Kinds 2, 3 and the exchange state carry a value in lParam or the code, never a record, so
// nothing goes back. The three password kinds carry a flag in lParam when code is 0, so only a
// failure's text goes back. kTradeReturn goes back only with code 0. Every other kind's lParam is
// returned.
bool IsReturnedRecord(int kind, int code) {
  switch (kind) {
    case tradekind::kLinkState:
    case tradekind::kServerChosen:
    case tradekind::kExchangeState:
      return false;
    case tradekind::kPasswordChanged:
    case tradekind::kFundPasswordChanged:
    case tradekind::kFundPasswordChecked:
      return code != 0;
    case tradekind::kTradeReturn:
      return code == 0;
    default:
      return true;
  }
}

// A path counts as the adapter's temporary file only when it starts with the system temp folder,
// compared without ASCII case, has more after it, and holds no ".." anywhere. Callers delete only
// such files. A failed or too-long GetTempPathA gives false, so nothing is deleted then.
bool IsAdapterTempFile(const std::string &path) {
  char temp[MAX_PATH * 4];
  const DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp || path.size() <= n) return false;
  for (DWORD i = 0; i < n; ++i) {
    if (!LowerEquals(path[i], temp[i])) return false;
  }
  // No step back out of the folder.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] == '.' && path[i + 1] == '.') return false;
  }
  return true;
}

// panel must outlive the session and must not be null: every method calls it without a check.
TradeSession::TradeSession(HWND mainWindow, TradePanelView *panel) : mainWindow_(mainWindow), panel_(panel) {}

TradeSession::~TradeSession() = default;

// Every state change goes through here so the panel relayouts for the new state.
void TradeSession::SetState(int state) {
  state_ = state;
  panel_->OnLoginState(state);
}

// A zero lParam has nothing to free. The adapter's own free function is used, or the last one
// bound when the table's entry is null.
void TradeSession::Release(LPARAM lParam) {
  if (lParam == 0) return;
  TraderDllFreeFn release = TraderDllApi.TraderDllFree != nullptr ? TraderDllApi.TraderDllFree
                                                                  : LastBoundTraderDllFree();
  if (release != nullptr) release(reinterpret_cast<void *>(lParam));
}

// The code goes into the high and the kind into the low 16 bits of wParam, the same packing
// OnTradeReturn unpacks: kind 25 with code 4 becomes 0x00040019. Posting lets a step that has no
// query to send reach its next handler through the ordinary dispatcher.
void TradeSession::Post(int kind, int code, LPARAM lParam) {
  PostMessageA(mainWindow_, kMsgTradeReturn,
               static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | static_cast<uint32_t>(kind)), lParam);
}

// Before OnInvestor sets investorID_, this gives a path directly under UserFolder with an empty
// folder name.
std::string TradeSession::InvestorFile(const char *name) const {
  return std::string(UserFolder) + investorID_ + "\\" + name;
}

// The trade system's short name is read once and cached until Login or CloseTrading clears it; a
// null API entry leaves it empty and it is tried again next time.
std::string TradeSession::ShortName() {
  if (shortName_.empty() && TraderDllApi.GetShortNameOfTradeSystem != nullptr) {
    char name[64] = {};
    TraderDllApi.GetShortNameOfTradeSystem(name);
    name[sizeof name - 1] = '\0';
    shortName_ = name;
  }
  return shortName_;
}

// The last byte is forced to zero so a date filling the buffer still ends; with no API entry the
// date is empty.
std::string TradeSession::ReadTradeDate() {
  char date[32] = {};
  if (TraderDllApi.GetTradeDate != nullptr) TraderDllApi.GetTradeDate(date);
  date[sizeof date - 1] = '\0';
  return date;
}

// An empty path or one that cannot be read (mode 4 of _access) shows nothing and gives false,
// before the area is cleared. A temporary file of the adapter is deleted after loading, whether
// the load worked or not.
bool TradeSession::ShowStatementFile(const std::string &path, int fontSize, bool wordWrap, bool centred) {
  if (path.empty() || _access(path.c_str(), 4) != 0) return false;
  panel_->ClearStatement();
  const bool loaded = panel_->LoadStatementFile(path, fontSize, wordWrap, centred);
  if (IsAdapterTempFile(path)) DeleteFileA(path.c_str());
  return loaded;
}

// --- Login ------------------------------------------------------------------------

bool TradeSession::Login(const LoginInput &input) {
  // The old status is emptied first so a check that passes does not leave an earlier error
  // showing.
  panel_->ShowLoginStatus("", kTextRed, 11);
  if (input.server < 0) {
    panel_->ShowLoginStatus("请先选择交易服务器。", kTextRed, 11);
    return false;
  }
  // The inputs are cut to 31, 47 and 15 characters before use; the checks below see the cut texts.
  const std::string account = input.account.substr(0, 31);
  const std::string password = input.password.substr(0, 47);
  const std::string code = input.securityCode.substr(0, 15);
  if (account.empty() || password.empty()) {
    panel_->ShowLoginStatus("登录失败。请填写用户号及交易密码。", kTextRed, 11);
    return false;
  }
  // Type 0 needs the entered code to equal the one shown on the form; type 1 needs any non-empty
  // code; other types skip both checks.
  if (input.securityType == 0 && code != input.verificationCode) {
    panel_->ShowLoginStatus("请填入正确的验证码。", kTextRed, 11);
    return false;
  }
  if (input.securityType == 1 && code.empty()) {
    panel_->ShowLoginStatus("请填入正确的动态密码。", kTextRed, 11);
    return false;
  }
  if (TraderDllApi.TradeInitialize == nullptr) {
    panel_->ShowLoginStatus("登录失败，请重新安装本软件。", kTextRed, 11);
    return false;
  }
  // The short name of the previous server must not name the section: it is read again for this
  // login.
  shortName_.clear();
  const std::string userConsign = std::string(UserFolder) + "Consign.ini";
  const std::string section = ShortName();
  char number[16];
  std::snprintf(number, sizeof number, "%d", input.server);
  // The server index is kept under the short name's section of the user's Consign.ini, and the
  // security type under UI; neither write depends on the login succeeding.
  if (!section.empty()) WritePrivateProfileStringA(section.c_str(), "server", number, userConsign.c_str());
  std::snprintf(number, sizeof number, "%d", input.securityType);
  WritePrivateProfileStringA("UI", "SecType", number, userConsign.c_str());
  // The whole input is kept, so a link lost for good can log in again with it in OnExchangeState.
  lastLogin_ = input;

  // Type 0 sends an empty security code. A result of 0 only means the adapter started; the login
  // itself goes on in the results posted to mainWindow_.
  const int result = TraderDllApi.TradeInitialize(mainWindow_, kMsgTradeReturn, input.server, account.c_str(),
                                                  password.c_str(), input.securityType == 0 ? "" : code.c_str(),
                                                  userConsign.c_str());
  if (result == 0) {
    panel_->ShowLoginStatus("正在连接服务器...", kTextBlue, 9);
    // The layout choice and the remembered accounts are saved only after a start that worked.
    orderPanelLayout_ = input.uiMode;
    WritePrivateProfileStringA("Script", "SimpleUI", StoredFromUiMode(input.uiMode), SharedConsignPath().c_str());
    if (!section.empty()) RememberAccount(section, account, input.rememberedAccounts, input.saveAccount);
    return true;
  }
  // Each of five known result codes has its own status text; any other non-zero result shows the
  // unknown-error text.
  const char *text = result == 0x7FFFFFFA   ? "登录失败，文件 VAVedazU2Z.dll 丢失或不正确。"
                     : result == 0x7FFFFFFB ? "登录失败，交易初始化失败。"
                     : result == 0x7FFFFFFC ? "登录失败。"
                     : result == 0x7FFFFFFD ? "登录失败，内部错误。"
                     : result == 0x7FFFFFFE ? "登录失败。内存不足，交易无法初始化。"
                                            : "登录失败，未知错误。";
  panel_->ShowLoginStatus(text, kTextRed, 11);
  // A failed start also ends an automatic re-login, so later steps no longer pass the login's
  // pages by themselves.
  autoRelogin_ = false;
  return false;
}

void TradeSession::Accept() {
  // Steps the login after the investor is known. Each case either shows a page and waits for the
  // user's next Accept, sends a query and waits in kLoggedOut for its result, or moves the state
  // on and calls itself. The recursion only moves to later states, from kInvestorKnown to
  // kBrokerNoteShown to kNoticeDone, so it ends.
  switch (state_) {
    case loginstate::kInvestorKnown:
      // The broker's note is shown for the user to accept, except on an automatic re-login or when
      // the file is missing or cannot be loaded.
      if (!autoRelogin_ && _access("..\\cfg\\brokernote.txt", 4) == 0) {
        panel_->ClearStatement();
        if (panel_->LoadStatementFile("..\\cfg\\brokernote.txt", 11, true, false)) {
          panel_->SetStatementButtons("认可", "不认可");
          SetState(loginstate::kBrokerNoteShown);
          panel_->FocusStatement();
          return;
        }
      }
      // No note to show: the state moves on and the broker notice step runs at once.
      SetState(loginstate::kBrokerNoteShown);
      Accept();
      return;
    case loginstate::kBrokerNoteShown: {
      panel_->SetStatementButtons("确认", "退出");
      // No notice query, or one that failed, skips to the statement step. A query that was sent
      // leaves its answer to OnBrokerNotice.
      if (TraderDllApi.QueryBrokerNotice == nullptr || TraderDllApi.QueryBrokerNotice() != 0) {
        SetState(loginstate::kNoticeDone);
        Accept();
        return;
      }
      panel_->ShowLoginStatus("正在查询系统通知...", kTextBlue, 9);
      // kLoggedOut is the waiting state: OnSettlement only takes a login statement while state_ is
      // kLoggedOut.
      SetState(loginstate::kLoggedOut);
      return;
    }
    case loginstate::kNoticeDone: {
      panel_->ClearStatement();
      // The statement is skipped on an automatic re-login and for the digit pairs the investor
      // record gave (first digit 0, or second not 0); the posted kConfirmed then goes on as if it
      // had been confirmed.
      if (autoRelogin_ || statementDigit1_ == 0 || statementDigit2_ != 0) {
        Post(tradekind::kConfirmed, 0, 0);
        return;
      }
      // The answer arrives as kind 4 and OnSettlement shows it, moving to kStatementShown.
      const int result = TraderDllApi.QuerySettlementInfo("", 1, 1);
      if (result != 0) {
        BackToLogin(Format("查询结算单失败 (%i) ", result));
        return;
      }
      panel_->ShowLoginStatus("正在查询结算单...", kTextBlue, 9);
      SetState(loginstate::kLoggedOut);
      return;
    }
    // The user accepted the statement: the confirmation's answer comes back as kConfirmed, which
    // starts the contract query.
    case loginstate::kStatementShown: {
      panel_->ClearStatement();
      const int result = TraderDllApi.SettlementInfoConfirm();
      if (result != 0) {
        BackToLogin(Format("确认结算单失败 (%i) ", result));
        return;
      }
      panel_->ShowLoginStatus("确认结算单...", kTextBlue, 9);
      SetState(loginstate::kLoggedOut);
      return;
    }
    // The check list was accepted: the armed and kept orders may run now.
    case loginstate::kCheckList:
      StartTrading();
      return;
    case loginstate::kTasksPage:
      // The task page's confirm button: abort the tasks or close the page.
      if (autoOrders_ != nullptr) {
        autoOrders_->ConfirmTasksPage();
      } else {
        SetState(loginstate::kTrading);
      }
      return;
    default:
      return;
  }
}

void TradeSession::StartTrading() {
  // The re-login flag ends here. tradeReady_ is set before the kept orders are sent, and the
  // panel's own steps run before any of them.
  autoRelogin_ = false;
  SetState(loginstate::kTrading);
  panel_->OnTradingStarting();
  tradeReady_ = true;
  if (keptOrders_ != nullptr) keptOrders_->SendPendingOrders(nullptr);
  // Tasks kept across an automatic re-login find their orders again.
  if (autoOrders_ != nullptr) autoOrders_->OrdersReloaded();
  panel_->OnTradingStarted();
  // The link-port message follows every change of the lists, here the start of trading.
  PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
}

// All logouts go through CloseTrading; forRelogin is passed to the automatic orders.
void TradeSession::Logout(bool forRelogin) { CloseTrading(forRelogin); }

// Only the flag and the tasks are touched; the adapter is not finalized here.
void TradeSession::AbandonRelogin() {
  autoRelogin_ = false;
  if (autoOrders_ != nullptr) autoOrders_->TradingClosed(false);
}

void TradeSession::CloseTrading(bool relogin) {
  // The adapter is finalized before the tasks learn of the close. Every per-login flag is then
  // cleared, so the next login starts from kLoggedOut with no refresh chain, no history query
  // pending and a fresh short name.
  if (TraderDllApi.TradeFinalize != nullptr) TraderDllApi.TradeFinalize();
  if (autoOrders_ != nullptr) autoOrders_->TradingClosed(relogin);
  autoRelogin_ = false;
  tradeReady_ = false;
  chainedRefresh_ = false;
  historyTrades_ = false;
  // A new login starts on a working link.
  linkState_ = 0;
  // Condition orders are cleared; OnContract loads them again for the next trading date.
  if (bookHost_ != nullptr) bookHost_->ClearConditionOrders();
  shortName_.clear();
  SetState(loginstate::kLoggedOut);
}

// Any failed login step ends here: the session is logged out, the login form is set up again, and
// the reason is shown last.
void TradeSession::BackToLogin(const std::string &text) {
  Logout();
  panel_->InitTradePanel(0);
  panel_->ShowLoginStatus(text, kTextRed, 11);
}

// --- Dispatcher -------------------------------------------------------------------

LRESULT TradeSession::OnTradeReturn(WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the kind and the high word the code, as Post packs them.
  Message m{LOWORD(wParam), HIWORD(wParam), lParam};
  // Decided from the kind and code alone, before any handler runs.
  const bool returned = IsReturnedRecord(m.kind, m.code);
  // Without an adapter nothing is handled; the records still go back.
  if (TraderDllApi.GetTraderDllVersion != nullptr) Dispatch(m);
  // The record goes back only after its handler has read it. The margin-centre form opens after
  // that, from the values OnMarginCenter copied.
  if (returned) Release(lParam);
  ShowPendingMarginCenter();
  return 0;
}

// Each kind goes to one handler; kinds that share a handler (the stream and push kinds of orders,
// trades and positions, the three password kinds, the two transfers) are told apart inside it by
// m.kind.
void TradeSession::Dispatch(const Message &m) {
  switch (m.kind) {
    case tradekind::kLinkState:
      OnLinkState(m);
      break;
    case tradekind::kServerChosen:
      // The code is the server index; one past the list is ignored.
      if (m.code < panel_->GetServerItemCount()) panel_->SelectServer(m.code);
      break;
    case tradekind::kSettlement:
      OnSettlement(m);
      break;
    case tradekind::kConfirmed:
      OnConfirmed(m);
      break;
    case tradekind::kInsertFailed:
      OnInsertFailed(m);
      break;
    case tradekind::kCancelFailed:
      OnCancelFailed(m);
      break;
    case tradekind::kContract:
      OnContract(m);
      break;
    case tradekind::kInvestor:
      OnInvestor(m);
      break;
    case tradekind::kTradingAccount:
      OnTradingAccount(m);
      break;
    case tradekind::kMaxVolume:
      OnMaxVolume(m);
      break;
    case tradekind::kPosition:
    case tradekind::kPositionNoSplit:
      OnPosition(m);
      break;
    case tradekind::kPositionDetail:
      OnSinglePosition(m);
      break;
    case tradekind::kTrade:
    case tradekind::kTradeReturn:
      OnTrade(m);
      break;
    case tradekind::kOrder:
    case tradekind::kOrderReturn:
      OnOrder(m);
      break;
    case tradekind::kPasswordChanged:
    case tradekind::kFundPasswordChanged:
    case tradekind::kFundPasswordChecked:
      OnPassword(m);
      break;
    case tradekind::kBank:
      OnBank(m);
      break;
    case tradekind::kBankAccount:
      OnBankAccount(m);
      break;
    case tradekind::kTransferLimit:
      OnTransferLimit(m);
      break;
    case tradekind::kBankBalance:
      OnBankBalance(m);
      break;
    case tradekind::kTransferRecord:
      OnTransferRecord(m);
      break;
    case tradekind::kBankToFuture:
    case tradekind::kFutureToBank:
      OnTransferDone(m);
      break;
    case tradekind::kBankChanged:
      OnBankChanged(m);
      break;
    case tradekind::kBrokerNotice:
      OnBrokerNotice(m);
      break;
    case tradekind::kSystemNotice:
      // A system notice without text shows nothing.
      if (m.text() != nullptr) MessageBoxA(mainWindow_, m.text(), "交易系统提示", MB_ICONINFORMATION | MB_TOPMOST);
      break;
    case tradekind::kExchangeState:
      OnExchangeState(m);
      break;
    case tradekind::kCfmmc:
      OnMarginCenter(m);
      break;
    default:
      // Kinds whose pages come later (margin-monitoring center): only
      // handed back.
      break;
  }
}

void TradeSession::OnLinkState(const Message &m) {
  // Any link change ends a refresh chain already running; a reconnection below starts a new one.
  chainedRefresh_ = false;
  // Before trading the link state is neither stored nor shown.
  if (state_ < loginstate::kTrading) return;
  const int value = static_cast<int>(m.lParam);
  // Only a change from a negative state to a positive one is a reconnection: -1 then 1 is one, 0
  // then 1 or -1 then 0 are not.
  const bool reconnected = linkState_ < 0 && value > 0;
  linkState_ = value;
  panel_->OnLinkState(value);
  if (reconnected) {
    if (bookHost_ != nullptr) bookHost_->LinkReconnected();
    chainedRefresh_ = true;
    // With chainedRefresh_ set, the end of the order stream queries trades and the end of the
    // trade stream queries positions, so the whole book is read again after the link came back.
    QueryOrders();
  }
  // The warning shows at most once a day per investor: lndw holds the last day it was shown, as
  // the eight-digit number Today gives, and it is written before the box opens.
  if (value == -1 && !investorID_.empty()) {
    const std::string file = InvestorFile("Consign.ini");
    const std::string today = Today();
    const int shown = static_cast<int>(GetPrivateProfileIntA("Config", "lndw", 0, file.c_str()));
    if (shown < std::atoi(today.c_str())) {
      WritePrivateProfileStringA("Config", "lndw", today.c_str(), file.c_str());
      MessageBoxA(mainWindow_,
                  "与交易服务器的网络连接已断开，正在重新连接。网络断开期间，止损止盈、条件单等功能将不可用。  \n\n"
                  "要提高网络的可靠性，登录交易时应选择与您网络类型对应的交易站点，即电信用户登录电信站点、\n"
                  "联通用户登录联通站点。交易期间，请勿运行占用网络带宽大的程序。\n\n本信息每日仅提示一次。",
                  "警告", MB_ICONWARNING | MB_TOPMOST);
    }
  }
}

void TradeSession::OnSettlement(const Message &m) {
  // While the statistics dialog is open it takes every statement result, and neither the queries
  // page nor the login sees it.
  if (statementDialog_ != nullptr) {
    const char *text = m.text();
    // The adapter's texts saying that no statement exists count as results, even when the message
    // failed, so the dialog can show them for the date.
    const bool none = text != nullptr && (std::strstr(text, "未发布") != nullptr || std::strstr(text, "未生成") != nullptr);
    if ((m.ok() && text != nullptr) || none) {
      statementDialog_->AddSettlementStatement(text);
    } else {
      statementDialog_->StatementQueryFailed(text);
    }
    return;
  }
  // On the queries page a statement is a file for the memo, and any dated trade query pending
  // there ends.
  if (state_ == loginstate::kQueriesPage) {
    historyTrades_ = false;
    if (m.ok() && m.lParam != 0) {
      const std::string path = m.text();
      panel_->LoadQueryMemo(path);
      if (IsAdapterTempFile(path)) DeleteFileA(path.c_str());
    } else {
      panel_->ShowQueryStatus(TextOr(m.lParam, "查询结算单失败，系统内存不足。"), kTextRed);
    }
    return;
  }
  // Outside the queries page, only the login's wait for its statement takes the answer.
  if (state_ != loginstate::kLoggedOut) return;
  // The statement shows until the user accepts it, which sends the confirmation in Accept.
  if (m.ok() && m.lParam != 0) {
    SetState(loginstate::kStatementShown);
    ShowStatementFile(m.text(), 12, false, false);
    panel_->FocusStatement();
    return;
  }
  // Without a statement the login goes on as if it had been confirmed.
  panel_->ShowLoginStatus(TextOr(m.lParam, "查询结算单失败，系统内存不足。"), kTextRed, 11);
  // A statement that cannot be had does not stop the login: the posted kConfirmed goes on to the
  // contract query.
  Post(tradekind::kConfirmed, 0, 0);
}

void TradeSession::OnConfirmed(const Message &m) {
  if (!m.ok()) {
    BackToLogin(TextOr(m.lParam, "确认结算单失败，系统内存不足。"));
    return;
  }
  // The contract table and combos are emptied before the query, so OnContract's stream is the only
  // source of the new table.
  FreeContractTable();
  panel_->ClearContractCombos();
  // A stream broken off by an earlier failure must not add to this one.
  contractStream_.Reset();
  contracts_.clear();
  // The records arrive as kind 5, one per message, and then one message with no record.
  const int result = TraderDllApi.QueryContract();
  if (result != 0) {
    BackToLogin(Format("查询商品失败 (%i) ", result));
    return;
  }
  panel_->ShowLoginStatus("更新商品列表...", kTextBlue, 9);
  SetState(loginstate::kLoggedOut);
  panel_->ClearStatement();
}

void TradeSession::OnInsertFailed(const Message &m) {
  if (m.ok()) return;
  if (m.lParam == 0) {
    MessageBoxA(mainWindow_, "系统内存不足。", "错误", MB_ICONERROR);
    return;
  }
  std::string text = m.text();
  // Only the part before "Server message:" is shown, when the text has it.
  const size_t server = text.find("Server message:");
  if (server != std::string::npos) text.resize(server);
  // When the text names a volume too large to close or transfer, one help text is added, once,
  // whatever the number of matches.
  for (const char *hint : {"过转让", "超过可转让数量", "超过可转今数量", "大于可转让数量", "超过可平数量"}) {
    if (text.find(hint) != std::string::npos) {
      text +=
          "\r\n\r\n\r\n解决方法：\r\n1. 如持仓数量显示不正确，请在持仓列表中点击鼠标右键，选择“刷新”；\r\n"
          "2. 对于上海期货交易所商品，今仓请使用“转今”，昨仓请使用“转让”；\r\n"
          "3. 登录交易时，电信用户请选择电信站点，联通用户请选择联通站点。";
      break;
    }
  }
  MessageBoxA(mainWindow_, text.c_str(), "错误", MB_ICONWARNING | MB_TOPMOST);
}

void TradeSession::OnCancelFailed(const Message &m) {
  if (m.ok()) return;
  const auto *record = reinterpret_cast<const CZenkCancelErrorField *>(m.lParam);
  // A cancel that a script sent is taken by the script and shows no box.
  if (record != nullptr && bookHost_ != nullptr && bookHost_->OnScriptCancelReturn(record)) return;
  if (bookHost_ != nullptr) {
    // The log entry carries the order number, read within its field width.
    bookHost_->TradeLog(3014, record != nullptr ? ("1|" + std::string(record->OrderNo, strnlen(record->OrderNo, sizeof record->OrderNo))).c_str()
                                                : "1|系统内存不足");
  }
  const std::string text = record != nullptr
                               ? std::string(record->ErrorText, strnlen(record->ErrorText, sizeof record->ErrorText))
                               : std::string("撤单出错，系统内存不足。");
  MessageBoxA(mainWindow_, text.c_str(), "错误", MB_ICONERROR);
}

void TradeSession::OnContract(const Message &m) {
  const std::string path = InvestorFile("Contract.dat");
  // The stream file is opened by the first contract message of a query and stays open until
  // Finish; failing to open it ends the login.
  if (!contractStream_.IsOpen() && !contractStream_.Open(path)) {
    BackToLogin("查询商品失败，临时文件写入失败。");
    return;
  }
  if (!m.ok()) {
    BackToLogin(TextOr(m.lParam, "查询商品失败，系统内存不足。"));
    return;
  }
  if (m.lParam != 0) {
    const auto *field = reinterpret_cast<const CZenkInstrumentField *>(m.lParam);
    bool written = true;
    // A contract without a positive price tick cannot be priced: dropped.
    if (field->Tradable != 0 && !(field->PriceTick > 0)) {
      // The code is copied into a buffer one byte longer, zeroed, so it prints terminated. A NaN
      // tick also fails the check above, since it is not greater than 0.
      char code[sizeof field->InstrumentID + 1] = {};
      std::memcpy(code, field->InstrumentID, sizeof field->InstrumentID);
      char text[160];
      std::snprintf(text, sizeof text, "1|商品%s的最小变动价位%g无效，已忽略", code, field->PriceTick);
      if (bookHost_ != nullptr) bookHost_->TradeLog(0, text);
    } else if (field->Tradable != 0) {
      // Non-tradable contracts are skipped silently; the status still counts those written.
      contracts_.push_back(*field);
      CContractInfo info;
      // A record MakeContractInfo refuses is kept in contracts_ but not written, and counts as
      // written for the status.
      if (MakeContractInfo(*field, InvestorFile("Consign.ini"), &info)) written = contractStream_.Append(info);
    }
    // The count is the stream's, that is, the contracts written so far.
    panel_->ShowLoginStatus(written ? Format("更新商品列表...%i", contractStream_.Count()) : "写入临时文件失败。",
                            kTextBlue, 9);
    return;
  }
  // The stream's records are kept as the last full contract list before the buffer is emptied.
  lastContracts_ = contracts_;
  contracts_.clear();
  // A non-empty text from Finish is the failure to show.
  const std::string failure = contractStream_.Finish();
  if (!failure.empty()) {
    BackToLogin(failure);
    return;
  }
  std::vector<std::string> codes;
  // Each code is read within 32 bytes, so a code filling its field still fits.
  for (int i = 0; i < ContractCount; ++i) {
    codes.emplace_back(ContractTable[i].InstrumentID, strnlen(ContractTable[i].InstrumentID, 32));
  }
  panel_->FillContractCombos(codes);
  // The trade date is read again for the new contract list; the condition orders are loaded for it
  // as a number, the eight digits taken by atoi.
  tradeDate_ = ReadTradeDate();
  // Orders are the next login step; OnOrder sees kQueryingOrders and moves on to trades.
  SetState(loginstate::kQueryingOrders);
  if (keptOrders_ != nullptr) keptOrders_->LoadPendingOrders();
  if (bookHost_ != nullptr) bookHost_->LoadConditionOrders(std::atoi(tradeDate_.c_str()));
  QueryOrders();
}

void TradeSession::OnInvestor(const Message &m) {
  // Without a record, or on failure, the login cannot go on.
  if (!m.ok() || m.lParam == 0) {
    BackToLogin(TextOr(m.lParam, "查询投资者信息失败。"));
    return;
  }
  char name[64] = {};
  char id[64] = {};
  // Null for the third buffer asks only for the name and the id; both are forced to end within
  // their 64 bytes.
  TraderDllApi.GetInvestor(name, id, nullptr);
  name[sizeof name - 1] = '\0';
  id[sizeof id - 1] = '\0';
  // The id names the investor's folder.
  if (!IsValidInvestorID(id)) {
    // An id IsValidInvestorID refuses would name an unfit folder, so the login stops.
    BackToLogin("查询投资者信息失败。");
    return;
  }
  // From here on InvestorFile names files in this investor's folder.
  investorID_ = id;
  panel_->StartSupportClient(investorID_);
  panel_->ShowInvestor(name, id);
  tradeDate_ = ReadTradeDate();
  const std::string folder = std::string(UserFolder) + investorID_ + "\\";
  CreateDirectoryPath(folder.c_str());

  // Files of the order-time and order-script settings are kept for one
  // trading day.
  for (const char *file : {"ordrtime.ini", "scriptorder.ini"}) {
    const std::string path = folder + file;
    char date[17] = {};
    GetPrivateProfileStringA("General", "Date", "", date, sizeof date, path.c_str());
    // Only the first 8 characters are compared with the trade date, so a file written on another
    // trading day is deleted and started again with today's date.
    if (std::strncmp(date, tradeDate_.c_str(), 8) != 0) {
      DeleteFileA(path.c_str());
      WritePrivateProfileStringA("General", "Date", tradeDate_.c_str(), path.c_str());
    }
  }
  // The margin-monitoring center once per trading day.
  if (TraderDllApi.QueryCFMMC != nullptr && GetPrivateProfileIntA("UI", "CFMMC", 1, "..\\cfg\\Consign.ini") != 0) {
    const std::string consign = folder + "Consign.ini";
    char last[17] = {};
    GetPrivateProfileStringA("Config", "LASTCFMMC", "", last, sizeof last, consign.c_str());
    // The query runs at most once per trading day: LASTCFMMC is written before it is sent, whether
    // or not it is answered.
    if (std::strncmp(last, tradeDate_.c_str(), 8) != 0) {
      WritePrivateProfileStringA("Config", "LASTCFMMC", tradeDate_.c_str(), consign.c_str());
      TraderDllApi.QueryCFMMC();
    }
  }
  // The automatic re-login flag stays set until trading starts, so that the
  // statement, the broker notice and the check list are passed by themselves.

  // The investor's settings and empty lists.
  orders_.Clear();
  // The lists are emptied before any stream of this login fills them.
  trades_.Clear();
  positions_.Clear();
  book_.SetInvestorFolder(folder);
  // The tasks need their logs; if they cannot start, the login stops before the panel is set up.
  if (autoOrders_ != nullptr && !autoOrders_->InvestorKnown()) {
    BackToLogin("无法创建日志。");
    return;
  }
  FreeContractTable();
  panel_->InitTradePanel(1);
  panel_->ResetQuickOrderPage();
  SetState(loginstate::kInvestorKnown);

  const auto *record = reinterpret_cast<const CZenkInvestorInfoField *>(m.lParam);
  // Each digit is a character of the record minus '0'; Accept's statement step reads both.
  statementDigit1_ = record->ConfirmDigit1 - '0';
  statementDigit2_ = record->ConfirmDigit2 - '0';
  const std::string statement(record->StatementPath, strnlen(record->StatementPath, sizeof record->StatementPath));
  ShowStatementFile(statement, 12, false, false);
  panel_->FocusStatement();

  // Only for system kind 0 (or an automatic re-login) does the login pass the investor page by
  // itself; else the user's Accept moves it on.
  const int kind = TraderDllApi.GetShortNameOfTradeSystem(nullptr);
  if (autoRelogin_ || (kind == 0 && (statementDigit1_ == 0 || statementDigit2_ != 0))) Accept();
}

void TradeSession::OnTradingAccount(const Message &m) {
  TradingAccountBlock block;
  // The account block is parsed from at most 4096 bytes of the text.
  if (!m.ok() || m.lParam == 0 || !ParseTradingAccountBlock(m.text(), 4096, &block)) {
    // When the message was ok but the block could not be parsed, lParam is not an error text, so 0
    // is passed and the fallback shows.
    panel_->ShowQueryStatus(TextOr(m.ok() ? 0 : m.lParam, "查询失败，系统内存不足。"), kTextRed);
    return;
  }
  panel_->LoadQueryMemo(block.path);
  if (IsAdapterTempFile(block.path)) DeleteFileA(block.path.c_str());
  if (block.available != 0) panel_->ShowAvailableFunds(block);
  // The transfer page's withdrawal notice and withdrawable funds.
  const bool platform2 = InOutPlatform2();
  panel_->ShowBankNotice(WithdrawalNotice(), kTextBlue, platform2);
  char funds[64];
  // The withdrawable funds with two decimals: 1234.5 shows as "1234.50".
  std::snprintf(funds, sizeof funds, "%.2f", block.withdrawable);
  panel_->SetBankField(TradePanelView::BankField::kFuturesFunds, funds, platform2);
  panel_->ShowQueryDateHint();
}

void TradeSession::OnMaxVolume(const Message &m) {
  if (!m.ok()) {
    panel_->ShowMaxOrderVolumeFailure(TextOr(m.lParam, ""));
    return;
  }
  if (m.lParam == 0) return;
  const auto *record = reinterpret_cast<const CZenkMaxOrderVolumeField *>(m.lParam);
  panel_->ShowMaxOrderVolume(*record);
  // The open-buy answer is followed by the sell side; any other by the funds.
  if (record->OffsetFlag == '0' && record->Direction == '0') {
    // The sell side's answer then comes back here and, not being the open buy, queries the funds.
    panel_->RequestSellSideVolume();
    return;
  }
  if (TraderDllApi.QueryTradingAccount == nullptr) return;
  const std::string date = ReadTradeDate();
  // The funds query uses the trade date read now; its answer comes as kind 10.
  const int result = TraderDllApi.QueryTradingAccount(date.c_str(), 1);
  if (result != 0) panel_->ShowFundsQueryFailure(result);
}

void TradeSession::OnPosition(const Message &m) {
  // Only a position stream answered during the login's position step may stop or report on the
  // login.
  const bool loginStep = state_ == loginstate::kQueryingPositions;
  if (!m.ok()) {
    // A failure stops the login during its position step; while trading it shows a box except in
    // state 15; in any case it ends a refresh chain.
    if (loginStep) BackToLogin(TextOr(m.lParam, "查询持仓失败，系统内存不足。"));
    else if (state_ >= loginstate::kTrading && state_ != 15)
      MessageBoxA(mainWindow_, TextOr(m.lParam, "查询持仓失败，系统内存不足。").c_str(), "错误", MB_ICONERROR);
    chainedRefresh_ = false;
    return;
  }
  PositionKeeper &keeper = book_.Positions();
  if (m.lParam != 0) {
    const auto *field = reinterpret_cast<const CZenkInvestorPositionField *>(m.lParam);
    // The second argument tells the split stream (kPosition) from the unsplit one.
    const PositionKeeper::Stored stored = keeper.StreamRecord(*field, m.kind == tradekind::kPosition);
    // A record that could not be stored is reported only during the login; the caption depends on
    // the trade system's short name.
    if (stored != PositionKeeper::Stored::kStored && loginStep) {
      const std::string system = ShortName();
      const char *caption = system == "TSYS1" || system == "TSYS3" ? "购货量" : "订货量";
      panel_->ShowLoginStatus(stored == PositionKeeper::Stored::kFailedSplit
                                  ? "内存不足，部分" + std::string(caption) + "未能保存，程序可能无法正常运行。"
                                  : std::string("内存不足，部分持仓未能保存，程序可能无法正常运行。"),
                              kTextRed, 9);
    }
    return;
  }
  // The stream alone makes the list; pushes during it ask for another.
  const bool again = keeper.EndStream();
  // The end of a stream. When EndStream asks for another stream, the positions are queried again;
  // the login moves on to the banks only once no further stream is needed.
  if (again) QueryPositions();
  if (loginStep) {
    // The bank step follows the last stream of the login.
    if (!again) QueryBanks();
  } else {
    chainedRefresh_ = false;
  }
  // Posted after the end of every stream, login or not.
  PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
}

void TradeSession::OnSinglePosition(const Message &m) {
  // A single position refresh needs a record; a failure or an empty message is dropped.
  if (!m.ok() || m.lParam == 0) return;
  book_.Positions().RefreshSinglePosition(*reinterpret_cast<const CZenkInvestorPositionField *>(m.lParam), IsTsys2());
}

void TradeSession::OnTrade(const Message &m) {
  // kTrade is the queried stream, kTradeReturn the push of one trade.
  const bool stream = m.kind == tradekind::kTrade;
  const bool loginStep = stream && state_ == loginstate::kQueryingTrades;
  // While a dated query is pending, stream messages outside the login are its answer, not today's
  // trades; they are dropped, and the failure or end message clears the flag.
  if (stream && historyTrades_ && !loginStep) {
    // The answer of a dated query streamed as trades: not today's.
    if (!m.ok() || m.lParam == 0) {
      historyTrades_ = false;
      if (bookHost_ != nullptr) bookHost_->TradeLog(0, "2|历史成交以成交流返回，已忽略");
    }
    return;
  }
  if (!m.ok()) {
    // A failed push is ignored; only a failed stream is reported and ends a refresh chain.
    if (!stream) return;
    chainedRefresh_ = false;
    if (bookHost_ != nullptr) bookHost_->ShowTradesFailure(TextOr(m.lParam, "查询当日成交失败，系统内存不足。").c_str());
    if (loginStep) {
      BackToLogin(TextOr(m.lParam, "查询当日成交失败，系统内存不足。"));
    } else if (state_ >= loginstate::kTrading && state_ != 14) {
      MessageBoxA(mainWindow_, TextOr(m.lParam, "查询当日成交失败，系统内存不足。").c_str(), "提示", MB_ICONERROR);
    }
    return;
  }
  if (m.lParam != 0) {
    // The record's layout depends on the trade system: the full field for one system, the compact
    // one, converted, for the others.
    const Trade_Lite trade =
        IsTsys1() ? MakeTradeLite(*reinterpret_cast<const CZenkTradeField *>(m.lParam))
                  : MakeTradeLite(*reinterpret_cast<const CZenkCompactTradeField *>(m.lParam), IsTsys2());
    // A push updates the book at once and tells the link port.
    if (!stream) {
      book_.TradeReturn(trade);
      PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
      return;
    }
    // During the login the status counts the trades stored so far, or reports one that could not
    // be stored.
    const bool stored = book_.TradeStreamRecord(trade);
    if (loginStep) {
      panel_->ShowLoginStatus(stored ? Format("正在查询当日成交...%i", trades_.GetCount())
                                     : std::string("内存不足，部分成交未能保存，程序可能无法正常运行。"),
                              stored ? kTextBlue : kTextRed, 9);
    }
    return;
  }
  if (!stream) {
    // A trade push without its record.
    if (bookHost_ != nullptr) {
      bookHost_->ShowTradesFailure("内存不足，部分成交未能保存，程序可能无法正常运行。");
      bookHost_->TradeLog(0, "2|内存不足，部分成交未能保存");
    }
    return;
  }
  // The end of the stream: the login moves on to positions, and a refresh chain queries them too.
  book_.TradeStreamEnd();
  if (loginStep) {
    SetState(loginstate::kQueryingPositions);
    QueryPositions();
  } else if (chainedRefresh_) {
    QueryPositions();
  }
}

void TradeSession::OnOrder(const Message &m) {
  // kOrder is the queried stream, kOrderReturn a pushed order.
  const bool stream = m.kind == tradekind::kOrder;
  const bool loginStep = stream && state_ == loginstate::kQueryingOrders;
  if (!m.ok()) {
    // A failed push is ignored; a failed stream stops the login, or shows a box while trading
    // except in state 13.
    if (!stream) return;
    chainedRefresh_ = false;
    if (loginStep) {
      BackToLogin(TextOr(m.lParam, "查询当日委托失败，系统内存不足。"));
    } else if (state_ >= loginstate::kTrading && state_ != 13) {
      MessageBoxA(mainWindow_, TextOr(m.lParam, "查询当日委托失败，系统内存不足。").c_str(), "提示", MB_ICONERROR);
    }
    return;
  }
  if (m.lParam != 0) {
    // One system sends full order records; the others send compact ones converted to the full
    // field.
    const CZenkOrderField order = IsTsys1() ? *reinterpret_cast<const CZenkOrderField *>(m.lParam)
                                            : ConvertCompactOrder(*reinterpret_cast<const CZenkCompactOrderField *>(m.lParam));
    if (!stream) {
      book_.OrderReturn(order);
      PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
      return;
    }
    // During the login the status counts the orders stored so far, or reports one that could not
    // be stored.
    const bool stored = book_.OrderStreamRecord(order);
    if (loginStep) {
      panel_->ShowLoginStatus(stored ? Format("正在查询当日委托...%i", orders_.GetCount())
                                     : std::string("内存不足，部分委托未能保存，程序可能无法正常运行。"),
                              stored ? kTextBlue : kTextRed, 9);
    }
    return;
  }
  if (!stream) {
    // An order push without its record.
    if (bookHost_ != nullptr) bookHost_->TradeLog(0, "2|内存不足，部分委托未能保存");
    return;
  }
  // The end of the stream: the kept local orders are loaded back in and, while trading, the tasks
  // follow the new list.
  book_.OrderStreamEnd();
  // The orders kept locally join the list again.
  if (keptOrders_ != nullptr) keptOrders_->LoadPendingOrders();
  // While logged in the tasks follow the refilled list at once; a login
  // hands them over when trading starts.
  if (!loginStep && state_ >= loginstate::kTrading && autoOrders_ != nullptr) autoOrders_->OrdersReloaded();
  // The login moves on to trades; a refresh chain also queries them.
  if (loginStep) {
    SetState(loginstate::kQueryingTrades);
    QueryTrades();
  } else if (chainedRefresh_) {
    QueryTrades();
  }
  // Posted at the end of each order stream.
  PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
}

void TradeSession::OnPassword(const Message &m) {
  const int kind = m.kind;
  if (m.ok()) {
    // On success lParam is a flag, not a record, and picks the text.
    const bool flag = m.lParam != 0;
    // For kPasswordChanged the flag tells a changed fund password from a changed trading password.
    const char *text = kind == tradekind::kPasswordChanged
                           ? (flag ? "修改资金密码成功，下次请使用新密码。" : "修改交易密码成功，下次登录请使用新密码。  ")
                       : kind == tradekind::kFundPasswordChanged
                           ? (flag ? "修改出入金密码成功，下次请使用新密码。" : "修改出入金密码成功，下次请使用新密码。  ")
                           : (flag ? "验证出入金密码成功。" : "验证出入金密码成功。  ");
    const char *title = kind == tradekind::kFundPasswordChecked ? "验证密码成功" : "修改密码成功";
    MessageBoxA(mainWindow_, text, title, MB_ICONINFORMATION);
    // Only a checked transfer password opens the transfer page; a failed check hides its tabs.
    if (kind == tradekind::kFundPasswordChecked) panel_->ShowTransferPage(true);
    panel_->PasswordResultShown();
    return;
  }
  const char *title = kind == tradekind::kPasswordChanged     ? "修改密码失败"
                      : kind == tradekind::kFundPasswordChanged ? "修改出入金密码失败"
                                                                : "验证出入金密码失败";
  // A failure's lParam is the adapter's text, or null for the fallback.
  MessageBoxA(mainWindow_, TextOr(m.lParam, "系统内存不足。  ").c_str(), title, MB_ICONERROR);
  if (kind == tradekind::kFundPasswordChecked) panel_->ShowTransferPage(false);
  panel_->PasswordResultShown();
}

void TradeSession::OnBank(const Message &m) {
  // A failed bank query still lets the login go on with the account step.
  if (!m.ok()) {
    panel_->ShowQueryStatus(TextOr(m.lParam, "查询银行列表失败，系统内存不足。"), kTextRed);
    NextBankStep();
    return;
  }
  if (m.lParam != 0) {
    const auto *bank = reinterpret_cast<const CZenkTransferBankField *>(m.lParam);
    // The key is "B" and the bank code read within its field, cut by the 8-byte buffer to 6 code
    // characters: code 0102 gives "B0102". OnBankChanged reads names back by the same key.
    char key[8];
    std::snprintf(key, sizeof key, "B%.*s", static_cast<int>(strnlen(bank->BankID, sizeof bank->BankID)),
                  bank->BankID);
    std::string name(bank->BankName, strnlen(bank->BankName, sizeof bank->BankName));
    WritePrivateProfileStringA("Bank", key, name.c_str(), InvestorFile("consign.ini").c_str());
    // Each bank is added as it arrives, and the combo is rebuilt at once.
    banks_.Add(*bank);
    RefreshBankItems();
    return;
  }
  NextBankStep();
}

void TradeSession::OnBankAccount(const Message &m) {
  if (!m.ok()) {
    QueryTransferLimit();
    return;
  }
  if (m.lParam != 0) {
    const auto *record = reinterpret_cast<const CZenkTransferBankField *>(m.lParam);
    // The answer's account goes to the first bank with the same code; an answer for no listed bank
    // changes nothing.
    for (int i = 0; i < banks_.GetCount(); ++i) {
      CZenkTransferBankField &bank = banks_.GetData()[i];
      // Codes are compared within their field width, since either may fill it without a
      // terminator.
      if (std::strncmp(bank.BankID, record->BankID, sizeof bank.BankID) == 0) {
        std::memcpy(bank.Account, record->Account, sizeof bank.Account);
        break;
      }
    }
    RefreshBankItems();
    return;
  }
  // The next bank without an account, else drop those whose query gave none.
  for (int i = 0; i < banks_.GetCount(); ++i) {
    // The end of one account answer: the next bank with an empty account is queried. "X" marks a
    // bank whose query was sent; an answer overwrites it.
    CZenkTransferBankField &bank = banks_.GetData()[i];
    // A query that could not be sent stops the walk; the remaining banks are left without
    // accounts.
    if (bank.Account[0] == '\0' && TraderDllApi.QueryBankAccount != nullptr) {
      if (TraderDllApi.QueryBankAccount(&bank) == 0) {
        std::strcpy(bank.Account, "X");
        panel_->ShowLoginStatus("正在查询银行帐号...", kTextBlue, 9);
        return;
      }
      break;
    }
  }
  // A bank still marked "X" got no account from its answer and leaves the list. The walk runs
  // backwards so RemoveAt does not shift banks not yet checked.
  for (int i = banks_.GetCount() - 1; i >= 0; --i) {
    if (std::strcmp(banks_.GetData()[i].Account, "X") == 0) banks_.RemoveAt(i, 1);
  }
  RefreshBankItems();
  // The limit query comes last, with the first bank left in the list.
  QueryTransferLimit();
}

void TradeSession::OnTransferLimit(const Message &m) {
  // The limit is 0 unless an answer carries one; a posted kind 38 with no record leaves it 0.
  futureToBankLimit_ = 0;
  if (m.ok() && m.lParam != 0) futureToBankLimit_ = reinterpret_cast<const CZenkTransferLimitField *>(m.lParam)->Limit;
  // During the login this answer, real or posted, ends the start-up queries.
  if (state_ < loginstate::kTrading) FinishLoginQueries();
}

// --- The bank-futures transfer -------------------------------------------------------

bool TradeSession::InOutPlatform2() {
  // Read every time, so a change of the setting applies to the next result.
  const std::string settings = ConfigureMgr::GetDefaultsReadPath(7);  // ..\cfg\usersetting.ini
  return GetPrivateProfileIntA("InOut", "InOutPlatform", 0, settings.c_str()) == 2;
}

std::string TradeSession::BankAccountText(const CZenkTransferBankField &bank) {
  // System kind 1 shows the bank account; other kinds, or no API entry (kind 0), show the second
  // code.
  const int kind = TraderDllApi.GetShortNameOfTradeSystem != nullptr ? TraderDllApi.GetShortNameOfTradeSystem(nullptr) : 0;
  if (kind == 1) return std::string(bank.Account, strnlen(bank.Account, sizeof bank.Account));
  return std::string(bank.SecondCode, strnlen(bank.SecondCode, sizeof bank.SecondCode));
}

std::string TradeSession::WithdrawalNotice() const {
  // Empty while the limit is 0; a limit of 10000 gives the notice with 10000 in it.
  return futureToBankLimit_ != 0 ? Format("交易期间，出金下限为%i元。", futureToBankLimit_) : std::string();
}

void TradeSession::OnBankBalance(const Message &m) {
  const bool platform2 = InOutPlatform2();
  const char *fallback = "查银行资金失败，系统内存不足。";
  // Success with a record shows the balance; success without one shows the fallback in red; a
  // failure shows the adapter's text in red and in a box.
  if (m.ok() && m.lParam != 0) {
    panel_->ShowBankNotice(WithdrawalNotice(), kTextBlue, platform2);
    const std::string balance = bankresults::BalanceText(*reinterpret_cast<const CZenkBankBalanceField *>(m.lParam));
    panel_->SetBankField(TradePanelView::BankField::kBankFunds, balance, platform2);
    return;
  }
  if (m.ok()) {
    panel_->ShowBankNotice(fallback, kTextRed, platform2);
    return;
  }
  const std::string text = TextOr(m.lParam, fallback);
  panel_->ShowBankNotice(text, kTextRed, platform2);
  MessageBoxA(mainWindow_, text.c_str(), "错误", MB_ICONERROR);
}

void TradeSession::OnTransferRecord(const Message &m) {
  if (!m.ok()) {
    panel_->ShowBankMemo(TextOr(m.lParam, "查转帐记录失败，系统内存不足。"));
    return;
  }
  // The transfer page takes a file the adapter wrote; the in-and-out page takes one record per
  // message and an empty message at the end.
  if (!InOutPlatform2()) {
    // A text file the adapter wrote.
    if (m.lParam == 0) return;
    const std::string path = m.text();
    panel_->LoadBankMemo(path);
    if (IsAdapterTempFile(path)) DeleteFileA(path.c_str());
    return;
  }
  if (m.lParam != 0) {
    // Each record is kept until the empty message ends the list.
    transferDetails_.Add(*reinterpret_cast<const CZenkTransferDetailField *>(m.lParam));
    return;
  }
  // The kept records are shown sorted by their time text; with none, the memo says so.
  const std::vector<CZenkTransferDetailField> records =
      bankresults::SortedDetails(transferDetails_.GetData(), transferDetails_.GetCount());
  panel_->ShowTransferRecords(records);
  if (records.empty()) panel_->ShowBankMemo("无转账记录");
  PostMessageA(mainWindow_, kMsgLinkPort, 0, 0);
}

void TradeSession::OnTransferDone(const Message &m) {
  // The two transfer kinds share this handler; the kind picks the texts.
  const bool toFutures = m.kind == tradekind::kBankToFuture;
  const bool platform2 = InOutPlatform2();
  if (!m.ok()) {
    const std::string text =
        TextOr(m.lParam, toFutures ? "转帐（银行转期货）失败，系统内存不足。" : "转帐（期货转银行）失败，系统内存不足。");
    panel_->ShowBankNotice(text, kTextRed, platform2);
    MessageBoxA(mainWindow_, text.c_str(), "错误", MB_ICONERROR);
    return;
  }
  // After a transfer the amount is emptied and both funds read as pending until they are queried
  // again.
  panel_->SetBankField(TradePanelView::BankField::kAmount, "", platform2);
  panel_->ShowBankNotice(TextOr(m.lParam, toFutures ? "转帐（银行转期货）成功。" : "转帐（期货转银行）成功。"), kTextBlue,
                         platform2);
  panel_->SetBankField(TradePanelView::BankField::kFuturesFunds, "待查", platform2);
  panel_->SetBankField(TradePanelView::BankField::kBankFunds, "待查", platform2);
}

void TradeSession::OnBankChanged(const Message &m) {
  if (!m.ok() || m.lParam == 0) return;
  // A newly signed bank is named as the bank list stored it.
  const std::string consign = InvestorFile("consign.ini");
  // An existing bank takes the new account or leaves the list; a new one is named from what OnBank
  // stored.
  bankresults::ApplyBankChange(banks_, *reinterpret_cast<const CZenkTransferBankField *>(m.lParam),
                               [&consign](const std::string &key) {
                                 // Names are read up to 47 bytes and a terminator.
                                 char name[48] = {};
                                 GetPrivateProfileStringA("Bank", key.c_str(), "", name, sizeof name, consign.c_str());
                                 return std::string(name, strnlen(name, sizeof name));
                               });
  RefreshBankItems();
}

void TradeSession::OnBrokerNotice(const Message &m) {
  // A failed notice query or a missing file goes on to the statement step at once.
  if (!m.ok() || _access(".\\BrokerNote.txt", 4) != 0) {
    SetState(loginstate::kNoticeDone);
    Accept();
    return;
  }
  panel_->ClearStatement();
  // A note that cannot be loaded is reported, but the login still waits on the note page.
  if (!panel_->LoadStatementFile(".\\BrokerNote.txt", 11, true, true)) {
    panel_->ShowLoginStatus("内存不足，无法显示交易系统通知。", kTextRed, 11);
  }
  // The user's next Accept moves on to the statement; an automatic re-login moves on at once.
  SetState(loginstate::kNoticeDone);
  panel_->FocusStatement();
  if (autoRelogin_) Accept();
}

void TradeSession::OnExchangeState(const Message &m) {
  // A zero value while trading means the link is lost for good; before trading it is ignored.
  if (m.lParam == 0 && state_ >= loginstate::kTrading) {
    // The link is lost for good: the panel logs out and logs in again with
    // the same account, by itself.
    LoginInput again = lastLogin_;
    // The adapter's account and password, when it gives them, replace the ones kept from the last
    // login input.
    char account[64] = {};
    char password[64] = {};
    if (TraderDllApi.GetInvestor != nullptr) TraderDllApi.GetInvestor(nullptr, account, password);
    account[sizeof account - 1] = '\0';
    password[sizeof password - 1] = '\0';
    if (account[0] != '\0') again.account = account;
    if (password[0] != '\0') again.password = password;
    // The local copy of the password is zeroed once it has been copied into again.
    std::memset(password, 0, sizeof password);
    // The log gets event 3016 with "0|", the same event the exchange opening and closing use.
    if (bookHost_ != nullptr) bookHost_->TradeLog(3016, "0|");
    autoRelogin_ = true;
    panel_->ReloginAfterLinkLost(again.account, again.password, again.securityCode);
    return;
  }
  if (m.lParam == 0) return;
  // The low 16 bits are the event and the high 16 the exchange's index: 0x00020001 is event 1 for
  // exchange 2.
  const uint32_t value = static_cast<uint32_t>(m.lParam);
  const uint32_t low = value & 0xFFFF;
  if ((low == 1 || low == 2) && TraderDllApi.GetExchangeID != nullptr) {
    // An exchange opened (1) or closed (2).
    char exchange[64] = {};
    // The exchange's id is fetched by index and forced to end within its 64 bytes.
    TraderDllApi.GetExchangeID(static_cast<int>(value >> 16), exchange);
    exchange[sizeof exchange - 1] = '\0';
    char text[96];
    // The log text is "event|exchange", such as "1|" and the exchange's id.
    std::snprintf(text, sizeof text, "%u|%s", low, exchange);
    if (bookHost_ != nullptr) bookHost_->TradeLog(3016, text);
    // On an opening, kept orders and condition orders waiting for the open of this exchange are
    // sent.
    if (low == 1 && keptOrders_ != nullptr) keptOrders_->SendPendingOrders(exchange);
    if (low == 1 && bookHost_ != nullptr) bookHost_->FireConditionOrdersAtOpen(exchange);
    return;
  }
  // Event 3 only shows a warning; the session is not closed here.
  if (low == 3) {
    MessageBoxA(mainWindow_, "您的账号可能在其他地方登录。", "登录断线", MB_ICONWARNING);
  }
}

// --- Start-up queries ----------------------------------------------------------------

void TradeSession::QueryOrders() {
  // A query that could not be sent stops the login before trading; while trading it is only
  // dropped, and the refresh chain stays set.
  const int result = TraderDllApi.QueryOrder(StateFlag());
  if (result != 0 && state_ < loginstate::kTrading) BackToLogin(Format("查询当日委托失败 (%i) ", result));
}

void TradeSession::QueryTrades() {
  // A query of today's trades ends any dated query still pending, so its answers are not dropped
  // as history.
  historyTrades_ = false;
  const int result = TraderDllApi.QueryTrade("", "", StateFlag());
  if (result != 0 && state_ < loginstate::kTrading) BackToLogin(Format("查询当日成交失败 (%i) ", result));
}

void TradeSession::QueryPositions() {
  // Positions by open trade are queried only when that mode is chosen and the adapter has the
  // detail query; else the summary query.
  const bool byOpenTrade = positionsByOpenTrade_ && TraderDllApi.QueryInvestorPositionDetail != nullptr;
  const int result =
      byOpenTrade ? TraderDllApi.QueryInvestorPositionDetail() : TraderDllApi.QueryInvestorPosition(StateFlag());
  // The keeper starts a stream only when the query was sent, so EndStream pairs with an open
  // stream.
  if (result == 0) book_.Positions().BeginStream();
  if (result != 0 && state_ < loginstate::kTrading) BackToLogin(Format("查询持仓失败 (%i) ", result));
}

// The book and the session share one host.
void TradeSession::SetTradeBookHost(TradeBookHost *host) {
  bookHost_ = host;
  book_.SetHost(host);
}

void TradeSession::TradeTick() {
  // Without a host the tick runs with an empty local one; trading state tells it whether to act.
  TradeBookHost none;
  tick_.TradeTick(bookHost_ != nullptr ? *bookHost_ : none, positions_, state_ >= loginstate::kTrading);
}

void TradeSession::QueryBanks() {
  // The list and the combo are emptied before the query.
  banks_.Clear();
  RefreshBankItems();
  // Without a bank query the posted kind 36 with code 4 reaches OnBank's failure path, which moves
  // on to the next step.
  if (TraderDllApi.QueryBank == nullptr || TraderDllApi.QueryBank() != 0) {
    Post(tradekind::kBank, 4, 0);
    return;
  }
  panel_->ShowLoginStatus("正在查询转帐银行...", kTextBlue, 9);
}

void TradeSession::NextBankStep() {
  // With no banks there is nothing to query: a posted kind 38 ends the start-up queries.
  if (banks_.GetCount() == 0) {
    Post(tradekind::kTransferLimit, 4, 0);
    return;
  }
  // Only the first bank without an account is queried; its answer comes to OnBankAccount, which
  // walks on.
  for (int i = 0; i < banks_.GetCount(); ++i) {
    CZenkTransferBankField &bank = banks_.GetData()[i];
    if (bank.Account[0] != '\0') continue;
    if (TraderDllApi.QueryBankAccount != nullptr && TraderDllApi.QueryBankAccount(&bank) == 0) {
      // "X" marks the query as sent, so the walk in OnBankAccount does not send it again.
      std::strcpy(bank.Account, "X");
      panel_->ShowLoginStatus("正在查询银行帐号...", kTextBlue, 9);
      return;
    }
    // A query that could not be sent ends the account step.
    break;
  }
  QueryTransferLimit();
}

void TradeSession::QueryTransferLimit() {
  if (banks_.GetCount() > 0 && TraderDllApi.QueryFutureToBankLimit != nullptr) {
    CZenkTransferBankField &first = banks_.GetData()[0];
    // The limit is asked for the first bank and its second code; the answer comes as kind 38.
    if (TraderDllApi.QueryFutureToBankLimit(&first, first.SecondCode) == 0) {
      panel_->ShowLoginStatus("正在查询转帐限额...", kTextBlue, 9);
      return;
    }
  }
  // Without a limit query the posted kind 38 with no record leaves the limit at 0 and finishes the
  // login.
  Post(tradekind::kTransferLimit, 4, 0);
}

void TradeSession::FinishLoginQueries() {
  // Orders kept from earlier and armed condition orders wait for the user's
  // confirmation (the check list, state 9), unless this is an automatic
  // re-login.
  const bool armed = autoOrders_ != nullptr
                         ? autoOrders_->HasArmedAutoOrders()
                         : (bookHost_ != nullptr && bookHost_->HasArmedConditionOrders()) ||
                               (keptOrders_ != nullptr && keptOrders_->HasPendingOrders());
  // With armed or kept orders the login stops at the check list for the user; an automatic
  // re-login goes straight on.
  if (!autoRelogin_ && armed) {
    SetState(loginstate::kCheckList);
    return;
  }
  StartTrading();
}

void TradeSession::RefreshBankItems() {
  // System kinds 1 and 2 add the masked account to each item; other kinds show the name alone.
  const int kind = TraderDllApi.GetShortNameOfTradeSystem != nullptr ? TraderDllApi.GetShortNameOfTradeSystem(nullptr) : 0;
  std::vector<std::string> items;
  for (int i = 0; i < banks_.GetCount(); ++i) {
    const CZenkTransferBankField &bank = banks_.GetData()[i];
    std::string item(bank.BankName, strnlen(bank.BankName, sizeof bank.BankName));
    // A bank still marked "X" shows "X", as it is under 5 characters.
    if (kind == 1 || kind == 2) item += " " + MaskAccount(bank.Account, sizeof bank.Account);
    items.push_back(item);
  }
  panel_->SetBankItems(items);
}

// --- Margin-monitoring centre (kind 35) -------------------------------------------

void TradeSession::OnMarginCenter(const Message &m) {
  // A failure is shown only on the queries page, its text read within 512 bytes.
  if (!m.ok()) {
    if (state_ == loginstate::kQueriesPage) {
      const char *text = m.text();
      panel_->ShowMarginCenterFailure(text != nullptr ? std::string(text, strnlen(text, 512)) : "系统内存不足。");
    }
    return;
  }
  // Without a record, or with no opener set, nothing is kept.
  if (m.lParam == 0 || !marginCenterOpener_) return;
  // The values are copied now; the form shows once the record went back.
  std::memcpy(marginCenterValues_, reinterpret_cast<const void *>(m.lParam), sizeof marginCenterValues_);
  // Handled after the record went back, in ShowPendingMarginCenter.
  marginCenterPending_ = true;
}

void TradeSession::ShowPendingMarginCenter() {
  // Nothing kept, nothing shown.
  if (!marginCenterPending_) return;
  // The flag is cleared before the opener runs, so a result dispatched while the form is open does
  // not show it twice.
  marginCenterPending_ = false;
  int32_t values[13];
  std::memcpy(values, marginCenterValues_, sizeof values);
  // The kept values are wiped once copied; the opener gets the local copy, which is wiped after it
  // returns.
  std::memset(marginCenterValues_, 0, sizeof marginCenterValues_);
  marginCenterOpener_(values);
  std::memset(values, 0, sizeof values);
}
