// The whole trading road, headless: a main window's trade session, its
// order submission and kept orders against the simulated broker bound by
// its path, with the demo market loaded so that the broker's contracts are
// quote instruments. Messages are handled one at a time, and a check may
// run after each one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "orders/KeptOrders.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/MessageBox.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/TradingTestSupport.h"
#include "tools/demomarket/DemoMarket.h"
#include "trading/contracts/ContractTable.h"
#include "trading/submit/OrderPrice.h"
#include "trading/submit/OrderSubmit.h"

namespace e2e {

using ControlFn = int (*)(const char *, const char *, char *, int);

// The trade book's host: what the lists told the views, in order.
class ViewHost : public TradeBookHost {
 public:
  explicit ViewHost(TradeSession **session) : session_(session) {}
  void TradeLog(int code, const char *text) override { logs.push_back(std::to_string(code) + " " + text); }
  void OrderChanged(int index) override { Seen(index); }
  void OrderAdded(int index) override { Seen(index); }
  void TradeAdded(int) override { ++tradesAdded; }
  void PositionChanged(int index) override { positionsChanged.push_back(index); }

  // Status of each order (by number) after every order return, in order.
  std::vector<std::pair<std::string, char>> statuses;
  std::vector<std::string> logs;
  int tradesAdded = 0;
  std::vector<int> positionsChanged;

 private:
  void Seen(int index) {
    const CZenkOrderField &o = (*session_)->Orders().GetData()[index];
    statuses.emplace_back(o.OrderNo, o.OrderStatus);
  }
  TradeSession **session_;
};

class EndToEndHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    SetUserFolder(kDefaultUserFolder);
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    io_ = std::make_unique<TDataIO>();
    ASSERT_TRUE(io_->Succeeded());
    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(Control("config", ConfigPath()), "");
    ASSERT_EQ(Control("password-cost", "minimal"), "");
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDYES;
    });
    CurrentHedgeFlag = '1';
    NewSession();
  }

  void TearDown() override {
    if (session_) session_->Logout();
    Settle();
    EndSession();
    SetMessageBoxSink(previousSink_);
    Control("reset-prices");
    Control("clock", "");
    FreeContractTable();
    io_.reset();
    ClearMarketTables();
  }

  // A new main window's objects, as after a restart of the program.
  void NewSession() {
    EndSession();
    panel_ = std::make_unique<tradingtest::RecordingPanel>();
    session_ = std::make_unique<TradeSession>(window_.hwnd, panel_.get());
    panel_->session = session_.get();
    sessionPtr_ = session_.get();
    window_.session = session_.get();
    host = std::make_unique<ViewHost>(&sessionPtr_);
    session_->SetTradeBookHost(host.get());
    kept_ = std::make_unique<KeptOrders>(window_.hwnd, session_.get(), nullptr);
    session_->SetKeptOrders(kept_.get());
    submitter_ = std::make_unique<OrderSubmitter>(window_.hwnd, &entryHost_);
    submitter_->SetKeptOrders(kept_.get());
    submitter_->SetPositions(&session_->Positions());
  }

  void EndSession() {
    window_.Pump();
    window_.session = nullptr;
    submitter_.reset();
    kept_.reset();
    session_.reset();
    sessionPtr_ = nullptr;
  }

  std::string ConfigPath() const { return tree_.Path("Zenk/bin/ZavaVudozu.ini").string(); }

  std::string Control(const std::string &command, const std::string &argument = "") {
    char out[1024] = {};
    const int result = control_(command.c_str(), argument.c_str(), out, sizeof out);
    return result == 0 ? std::string(out) : "error: " + std::string(out);
  }

  // Adds an account without settlement confirmation and its lines: those
  // starting with "Position" or "Balance" go into its section, the others
  // (sections and their keys) at the end of the configuration.
  void Configure(const std::string &account, const std::vector<std::string> &lines) {
    ASSERT_EQ(Control("add-account", account + ",secret,模拟,0"), "");
    const std::string text = tradingtest::WithAccountLines(ReadHostFile(ConfigPath()), account, lines);
    ASSERT_FALSE(text.empty());
    WriteHostFile(ConfigPath(), text);
    ASSERT_EQ(Control("config", ConfigPath()), "");
  }

  // Handles the messages one at a time until the broker has nothing queued
  // and none is left, running the check after each message.
  void Settle() {
    for (int i = 0; i < 100000; ++i) {
      Control("idle");
      MSG msg;
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        Control("idle");
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
      }
      DispatchMessageA(&msg);
      if (msg.message == kMsgTradeReturn && afterMessage) afterMessage();
    }
    ADD_FAILURE() << "the message exchange did not come to rest";
  }

  // The trade login up to the trading state (the check list of kept
  // orders confirmed when it shows).
  void Login(const std::string &account) {
    TradeSession::LoginInput input;
    input.server = 0;
    input.account = account;
    input.password = "secret";
    input.securityCode = input.verificationCode = "1234";
    ASSERT_TRUE(session_->Login(input));
    Settle();
    for (int step = 0; step < 3 && session_->LoginState() != loginstate::kTrading; ++step) {
      session_->Accept();
      Settle();
    }
    ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_->loginStatus;
  }

  // An order through the order panel's submission, price as typed.
  int Submit(const std::string &code, bool buy, char offset, const std::string &price, int volume) {
    OrderEntryForm form;
    form.layout = panellayout::kNormal;
    form.contract = code;
    form.price = price;
    form.volume = std::to_string(volume);
    const int result = submitter_->SubmitOrder(form, buy, offset, volume);
    Settle();
    return result;
  }

  // An order straight to the adapter; its number, or empty when refused
  // (the text in *message).
  std::string Insert(const std::string &code, double price, int volume, char direction, char offset,
                     std::string *message = nullptr) {
    char number[1024] = {};
    char text[1024] = {};
    const int result = TraderDllApi.OrderInsert(code.c_str(), "", price, volume, direction, offset, '1', '2', number, text);
    if (message != nullptr) *message = text;
    Settle();
    return result == 0 ? std::string(number) : std::string();
  }

  // The broker's lots of a code: total volume of a position direction.
  int BrokerHeld(const std::string &code, char side) {
    const std::string lots = Control("lots", code);
    int total = 0;
    size_t at = 0;
    while (at < lots.size()) {
      const size_t end = lots.find(';', at);
      const std::string lot = lots.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (lot.size() > 4 && lot[0] == side) total += std::atoi(lot.c_str() + 4);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return total;
  }

  // The positions of a code and side: count, volume and frozen summed.
  struct Held {
    int parts = 0;
    int volume = 0;
    int frozen = 0;
  };
  Held Terminal(const char *code, char side, int date = -1) {
    Held h;
    const EArray<InvestorPosition_Lite> &list = session_->Positions();
    for (int i = 0; i < list.GetCount(); ++i) {
      const InvestorPosition_Lite &p = list.GetData()[i];
      if (std::strcmp(p.InstrumentID, code) != 0 || p.Direction != side) continue;
      if (date >= 0 && p.PositionDate != date) continue;
      ++h.parts;
      h.volume += p.Volume;
      h.frozen += p.FrozenVolume;
    }
    return h;
  }
  const InvestorPosition_Lite *Part(const char *code, char side, int date) {
    const EArray<InvestorPosition_Lite> &list = session_->Positions();
    for (int i = 0; i < list.GetCount(); ++i) {
      const InvestorPosition_Lite &p = list.GetData()[i];
      if (std::strcmp(p.InstrumentID, code) == 0 && p.Direction == side && p.PositionDate == date) return &p;
    }
    return nullptr;
  }
  const CZenkOrderField *FindOrder(const std::string &number) {
    const int i = session_->Book().FindOrder(number.c_str());
    return i < 0 ? nullptr : &session_->Orders().GetData()[i];
  }
  int TradesOf(const std::string &number) {
    int n = 0;
    for (int i = 0; i < session_->Trades().GetCount(); ++i) n += number == session_->Trades().GetData()[i].OrderNo;
    return n;
  }

  // Every record posted went back to the broker.
  void ExpectEveryRecordHandedBack() {
    const std::string stats = Control("stats");
    unsigned long long posted = 0, freed = 0, outstanding = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "posted=%llu freed=%llu outstanding=%llu", &posted, &freed, &outstanding), 3)
        << stats;
    EXPECT_EQ(outstanding, 0u) << stats;
  }

  ProgramTree tree_;
  std::unique_ptr<TDataIO> io_;
  ControlFn control_ = nullptr;
  tradingtest::MainWindow window_;
  std::unique_ptr<tradingtest::RecordingPanel> panel_;
  std::unique_ptr<TradeSession> session_;
  TradeSession *sessionPtr_ = nullptr;
  std::unique_ptr<ViewHost> host;
  std::unique_ptr<KeptOrders> kept_;
  OrderEntryHost entryHost_;
  std::unique_ptr<OrderSubmitter> submitter_;
  std::vector<std::string> boxes;
  MessageBoxSink previousSink_;
  std::function<void()> afterMessage;
};

}  // namespace e2e
