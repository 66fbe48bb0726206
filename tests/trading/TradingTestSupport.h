// Shared helpers of the trading tests: the stub library loaded before every
// adapter, a trading panel that records what the login does to it, and a
// main window whose message 2566 goes to a trade session.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/ModuleApi.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"

namespace tradingtest {

// A morning of the simulated market's first trading day.
inline constexpr const char *kMorning = "20261214 100000";

// The path of the library NAME in the adapter folder of the build tree.
std::string AdapterFile(const char *name);

// The adapter folder's VaVudovo.dll, loaded by its path so that the binding
// finds it loaded.
inline void LoadStubLibrary() {
  static HMODULE stub = LoadLibraryA(AdapterFile("VaVudovo.dll").c_str());
  ASSERT_NE(stub, nullptr);
}

// A trading panel that records the calls of the login and the dispatcher.
class RecordingPanel : public TradePanelView {
 public:
  void OnLoginState(int state) override { states.push_back(state); }
  void ShowLoginStatus(const std::string &text, uint32_t color, int) override {
    loginStatus = text;
    loginColor = color;
  }
  void ShowQueryStatus(const std::string &text, uint32_t) override { queryStatus = text; }
  void ClearStatement() override { statement.clear(); }
  bool LoadStatementFile(const std::string &path, int, bool, bool) override {
    std::ifstream in(MapPathToHost(path.c_str()), std::ios::binary);
    if (!in) return false;
    statement.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    statementsShown.push_back(statement);
    return true;
  }
  void SetStatementButtons(const std::string &accept, const std::string &) override { acceptCaption = accept; }
  void FocusStatement() override {}
  bool LoadQueryMemo(const std::string &path) override {
    std::ifstream in(MapPathToHost(path.c_str()), std::ios::binary);
    queryMemo.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in);
  }
  void InitTradePanel(int mode) override { setups.push_back(mode); }
  void ResetQuickOrderPage() override { ++quickOrderResets; }
  // With a session, the re-login as the trading panel carries it out: the
  // logout that keeps the tasks, the flag set again and the login with the
  // account, the password and the code (the same server and layout).
  void ReloginAfterLinkLost(const std::string &account, const std::string &password,
                            const std::string &securityCode) override {
    relogins.push_back(account + "|" + password + "|" + securityCode);
    if (session == nullptr) return;
    session->Logout(true);
    session->ResumeRelogin();
    TradeSession::LoginInput input;
    input.server = 0;
    input.account = account;
    input.password = password;
    input.securityCode = input.verificationCode = securityCode;
    input.uiMode = session->OrderPanelLayout();
    if (!session->Login(input)) session->AbandonRelogin();
  }
  void ShowQueryDateHint() override { queryStatus = kDateHintShown; }
  void ShowInvestor(const std::string &name, const std::string &account) override {
    investorName = name;
    investorAccount = account;
  }
  int GetServerItemCount() override { return serverCount; }
  void SelectServer(int index) override { selectedServer = index; }
  void ClearContractCombos() override { contractCodes.clear(); }
  void FillContractCombos(const std::vector<std::string> &codes) override { contractCodes = codes; }
  void SetBankItems(const std::vector<std::string> &items) override { bankItems = items; }
  void OnTradingStarted() override { ++tradingStarted; }
  void ShowBankNotice(const std::string &text, uint32_t color, bool platform2) override {
    bankNotice = text;
    bankNoticeColor = color;
    bankPlatform2 = platform2;
  }
  void SetBankField(BankField field, const std::string &text, bool) override {
    bankFields[static_cast<int>(field)] = text;
  }
  void ShowBankMemo(const std::string &text) override { bankMemo = text; }
  bool LoadBankMemo(const std::string &path) override {
    std::ifstream in(MapPathToHost(path.c_str()), std::ios::binary);
    bankMemo.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in);
  }
  void ShowTransferRecords(const std::vector<CZenkTransferDetailField> &records) override {
    transferRecords = records;
  }
  void ShowTransferPage(bool opened) override { transferPages.push_back(opened); }

  std::vector<int> states;
  std::string loginStatus;
  uint32_t loginColor = 0;
  std::string queryStatus;
  std::string statement;
  std::vector<std::string> statementsShown;
  std::string acceptCaption;
  std::string queryMemo;
  // The set-ups by mode, the keyboard page's resets after them and the
  // re-logins asked for ("account|password|code").
  static constexpr const char *kDateHintShown = "(date hint)";
  std::vector<int> setups;
  int quickOrderResets = 0;
  TradeSession *session = nullptr;
  std::vector<std::string> relogins;
  std::string investorName;
  std::string investorAccount;
  int serverCount = 1;
  int selectedServer = -1;
  std::vector<std::string> contractCodes;
  std::vector<std::string> bankItems;
  int tradingStarted = 0;
  // The transfer pages: notice, funds fields and amount (by BankField),
  // record memo and list, the transfer page opened or hidden.
  std::string bankNotice;
  uint32_t bankNoticeColor = 0;
  bool bankPlatform2 = false;
  std::map<int, std::string> bankFields;
  std::string bankMemo;
  std::vector<CZenkTransferDetailField> transferRecords;
  std::vector<bool> transferPages;
};

// A hidden top-level window that hands message 2566 to a session and counts
// message 2565.
class MainWindow {
 public:
  MainWindow() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &MainWindow::Proc;
      wc.lpszClassName = "ZkTradingTestMain";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "ZkTradingTestMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~MainWindow() {
    // Messages still queued for the window are dispatched first, so that
    // their records go back.
    Pump();
    DestroyWindow(hwnd);
  }
  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;

  // Handles every queued message; true when at least one was handled.
  bool Pump() {
    bool any = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
      any = true;
    }
    return any;
  }

  HWND hwnd = nullptr;
  TradeSession *session = nullptr;
  int redraws = 0;  // message 2565

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<MainWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && msg == kMsgTradeReturn && self->session != nullptr) {
      return self->session->OnTradeReturn(wParam, lParam);
    }
    if (self != nullptr && msg == 2565) {
      ++self->redraws;
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};

// The simulated broker's configuration text with lines added for an
// account: those starting with "Position" or "Balance" go into the
// account's section, the others (sections and their keys) at the end.
// Empty when the text has no section for the account.
inline std::string WithAccountLines(std::string text, const std::string &account,
                                    const std::vector<std::string> &lines) {
  const size_t section = text.find("[Account." + account + "]");
  if (section == std::string::npos) return std::string();
  std::string inside, after;
  for (const std::string &line : lines) {
    const bool own = line.rfind("Position", 0) == 0 || line.rfind("Balance", 0) == 0 || line.rfind("Bank", 0) == 0 ||
                     line.rfind("Withdraw", 0) == 0 || line.rfind("Transfer", 0) == 0;
    (own ? inside : after) += line + "\r\n";
  }
  text.insert(text.find("\r\n", section) + 2, inside);
  return text + after;
}

}  // namespace tradingtest
