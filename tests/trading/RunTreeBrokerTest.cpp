// The simulated broker of a run tree, laid as the run script lays it: the
// seeds (tools/runtree/seeds) laid with the tree's seed layer, then the
// broker's part (lay-broker.sh: the anchor of the live prices, the demo
// account's hashes from the README's password, the previous trading day
// settled with zk_simbroker). The demo account then logs in through the real
// broker library: it confirms the statement of the previous day, and a buy
// at the ask fills at the quote simulator's ask of the anchor's step.
#include <gtest/gtest.h>

#include "TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "orders/queries/QueryTabs.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/RunCommand.h"
#include "tests/trading/TradingTestSupport.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderSeatMgr.h"

namespace run_tree_broker_test {

namespace {

using ControlFn = int (*)(const char *, const char *, char *, int);

// The demo account README.md names.
constexpr const char *kAccount = "8001";
constexpr const char *kPassword = "qlsim8001";

class RunTreeBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    SetUserFolder(kDefaultUserFolder);
    GetMarketLoadHooks() = MarketLoadHooks{};
    LayTree();
    std::string error;
    // The terminal's market of the quote day, so that the contracts resolve.
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error)) << error;
    io_ = std::make_unique<TDataIO>();
    ASSERT_TRUE(io_->Succeeded());

    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(Control("config", tree_.Path("Zenk/bin/ZavaVudozu.ini").string()), "");
    previousSink_ = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });
    session_ = std::make_unique<TradeSession>(window_.hwnd, &panel_);
    window_.session = session_.get();
  }

  void TearDown() override {
    if (session_) session_->Logout();
    Settle();
    window_.session = nullptr;
    session_.reset();
    SetMessageBoxSink(previousSink_);
    Control("clock", "");
    Control("config", tree_.Path("Zenk/bin/none.ini").string());
    FreeContractTable();
    io_.reset();
    ClearMarketTables();
  }

  // The seeds and the broker's part, as the run script lays them, with the
  // anchor at 10:00 of Friday 11 December 2026, step 0 now.
  void LayTree() {
    const std::string tools = ZK_RUNTREE_TOOLS;
    for (const char *part : {"bin", "cfg"}) {
      const runcommand::Result r = runcommand::Run(
          {tools + "/lay-seeds.sh", tools + "/seeds/" + part, tree_.Path(std::string("Zenk/") + part).string()});
      ASSERT_EQ(r.status, 0) << r.output;
    }
    std::filesystem::create_symlink(std::string(ZK_ADAPTER_DIR) + "/libZavaVudozu.so",
                                    tree_.Path("Zenk/bin/libZavaVudozu.so"));
    wallStart_ = static_cast<int64_t>(std::time(nullptr));
    const runcommand::Result r = runcommand::Run({tools + "/lay-broker.sh", ZK_SIMBROKER, tree_.Path("").string(),
                                                  "20261211", "100000", std::to_string(wallStart_)});
    ASSERT_EQ(r.status, 0) << r.output;
  }

  std::string Control(const std::string &command, const std::string &argument = "") {
    char out[1024] = {};
    const int result = control_(command.c_str(), argument.c_str(), out, sizeof out);
    return result == 0 ? std::string(out) : "error: " + std::string(out);
  }

  void Settle() {
    for (int i = 0; i < 10000; ++i) {
      Control("idle");
      if (!window_.Pump()) {
        Control("idle");
        if (!window_.Pump()) return;
      }
    }
    ADD_FAILURE() << "the message exchange did not come to rest";
  }

  ProgramTree tree_;
  int64_t wallStart_ = 0;
  std::unique_ptr<TDataIO> io_;
  ControlFn control_ = nullptr;
  tradingtest::MainWindow window_;
  tradingtest::RecordingPanel panel_;
  std::unique_ptr<TradeSession> session_;
  MessageBoxSink previousSink_;
};

TEST_F(RunTreeBrokerTest, TheDemoAccountConfirmsItsStatementAndTradesAtTheLivePrice) {
  // The tree as laid: the seat, its settings file and the trading seeds.
  EXPECT_TRUE(tree_.Exists("Zenk/cfg/TraderSeat.ini"));
  EXPECT_TRUE(tree_.Exists("Zenk/cfg/QLSIMConsign.ini"));
  EXPECT_TRUE(tree_.Exists("Zenk/cfg/Trading.ini"));
  const std::string config = tree_.Read("Zenk/bin/ZavaVudozu.ini");
  EXPECT_NE(config.find("[Prices]\r\nQuoteDay=20261211\r\nMarketTime=100000\r\nWallStart=" +
                        std::to_string(wallStart_) + "\r\n"),
            std::string::npos)
      << config;
  EXPECT_EQ(config.find(kPassword), std::string::npos);

  // Half a minute into the anchor's day.
  ASSERT_EQ(Control("clock", "20261211 100030"), "");
  TradeSession::LoginInput input;
  input.server = 0;
  input.account = kAccount;
  input.password = kPassword;
  input.securityCode = "1234";
  input.verificationCode = "1234";
  ASSERT_TRUE(session_->Login(input)) << panel_.loginStatus;
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kInvestorKnown) << panel_.loginStatus;
  EXPECT_EQ(session_->TradeDate(), "20261211");
  session_->Accept();
  Settle();
  // The previous trading day's statement, settled when the tree was laid.
  ASSERT_EQ(session_->LoginState(), loginstate::kStatementShown) << panel_.loginStatus;
  EXPECT_NE(panel_.statement.find("客户号：8001"), std::string::npos) << panel_.statement;
  EXPECT_NE(panel_.statement.find("日期：20261210"), std::string::npos) << panel_.statement;
  session_->Accept();
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;

  // The quote simulator's copper contract at step 30 of the same anchor.
  quotesim::SimMarket market;
  quotesim::SimContentOptions content;
  content.date = {2026, 12, 11};
  content.cutTime = 100000;
  std::string error;
  ASSERT_TRUE(market.Build(content, &error)) << error;
  quotesim::RtProcessOptions options;
  options.startTime = 100000;
  quotesim::RealtimeProcess process(market, options);
  process.Advance(30);
  const demomarket::MarketPlan *shfe = market.FindMarket(2000);
  ASSERT_NE(shfe, nullptr);
  const int index = market.FindInstrument(*shfe, "cu2701");
  ASSERT_GE(index, 0);
  const quotesim::RtInstrument *cu = process.Instrument(2000, index);
  ASSERT_NE(cu, nullptr);
  const double ask = cu->quote.ask[0].price / static_cast<double>(cu->divisor);
  ASSERT_GT(ask, 0);

  char number[1024] = {};
  char message[1024] = {};
  ASSERT_EQ(TraderDllApi.OrderInsert("cu2701", "SHFE", ask, 1, '0', '0', '1', '2', number, message), 0) << message;
  Settle();
  ASSERT_EQ(session_->Trades().GetCount(), 1);
  EXPECT_EQ(session_->Trades().GetData()[0].Price, ask);
  EXPECT_EQ(session_->Trades().GetData()[0].Volume, 1);
}

// The seeds as the terminal reads them: the broker's seat with its settings
// file, the trading settings and the query tabs.
TEST_F(RunTreeBrokerTest, TheTreeSeatsTheBrokerWithItsTradingSettings) {
  TraderSeatMgr &seats = *TraderSeatMgr::Instance();
  seats.Reload();
  ASSERT_EQ(seats.GetSeatCount(), 1);
  EXPECT_EQ(seats.GetSeatNames()[0], "青岚模拟期货");
  EXPECT_EQ(seats.GetSeatDll(0), "ZavaVudozu.dll");
  EXPECT_EQ(seats.GetSelectedSeat(), 0);
  EXPECT_EQ(seats.ApplySeatConsign(0), 1);
  struct Key {
    const char *file;
    const char *section;
    const char *key;
    int expected;
  };
  const Key keys[] = {
      {"..\\cfg\\consign.ini", "UI", "ShowTransfer", 1},    {"..\\cfg\\consign.ini", "UI", "ShowStatistics", 1},
      {"..\\cfg\\consign.ini", "UI", "AllowMarketPrice", 1},
      {"..\\cfg\\consign.ini", "UI", "NoSK", 1},            {"..\\cfg\\consign.ini", "Script", "SimpleUI", 1},
      {"..\\cfg\\consign.ini", "Script", "FloatUI", 0},     {"..\\cfg\\Trading.ini", "Option", "AllowQuaryMaxVol", 1},
      {"..\\cfg\\Trading.ini", "Option", "GrapPriceMode", 0}, {"..\\cfg\\usersetting.ini", "Trade", "Deposit", 1},
      {"..\\cfg\\usersetting.ini", "Trade", "OnlySpeculation", 0},
  };
  for (const Key &k : keys) {
    SCOPED_TRACE(std::string(k.file) + " " + k.section + " " + k.key);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA(k.section, k.key, -1, k.file)), k.expected);
  }
  const std::vector<std::string> captions = LoadQueryItemCaptions();
  ASSERT_EQ(captions.size(), 7u);
  EXPECT_EQ(captions[0], "资金状况");
  EXPECT_EQ(captions[1], "结算单");
  EXPECT_EQ(captions[2], "持仓明细");
  EXPECT_EQ(captions[3], "历史成交");
  EXPECT_EQ(captions[6], "修改密码");  // the password page
  seats.Clear();
}

// The demo account's bank, as README.md names its passwords: found at the
// login, and money moved in with the fund and bank passwords; the transfer
// password checks. No password is in the configuration.
TEST_F(RunTreeBrokerTest, TheDemoAccountMovesMoneyWithItsBank) {
  const std::string config = tree_.Read("Zenk/bin/ZavaVudozu.ini");
  for (const char *secret : {"qlbank8001", "qlio8001"}) EXPECT_EQ(config.find(secret), std::string::npos);
  ASSERT_EQ(Control("clock", "20261211 100030"), "");
  TradeSession::LoginInput input;
  input.server = 0;
  input.account = kAccount;
  input.password = kPassword;
  input.securityCode = input.verificationCode = "1234";
  ASSERT_TRUE(session_->Login(input)) << panel_.loginStatus;
  Settle();
  for (int step = 0; step < 3 && session_->LoginState() != loginstate::kTrading; ++step) {
    session_->Accept();
    Settle();
  }
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  ASSERT_EQ(session_->Banks().GetCount(), 1);
  CZenkTransferBankField &bank = session_->Banks().GetData()[0];
  EXPECT_STREQ(bank.Account, "6222020000008001");
  EXPECT_EQ(session_->FutureToBankLimit(), 20000);

  ASSERT_EQ(TraderDllApi.TransferBankToFuture(&bank, session_->BankAccountText(bank).c_str(), kPassword, "qlbank8001",
                                              1000),
            0);
  Settle();
  EXPECT_EQ(panel_.bankNotice, "转帐（银行转期货）成功。");
  ASSERT_EQ(TraderDllApi.IOfundPwdValidate("qlio8001"), 0);
  Settle();
  EXPECT_EQ(panel_.transferPages, std::vector<bool>{true});
}

// A later start lays the broker's part again: a new anchor in place of the
// old one, the account and its statements as they were.
TEST_F(RunTreeBrokerTest, ALaterStartReplacesTheAnchorAndKeepsTheAccount) {
  const std::string before = tree_.Read("Zenk/bin/ZavaVudozu.ini");
  const size_t hash = before.find("Hash=");
  ASSERT_NE(hash, std::string::npos);
  const std::string hashLine = before.substr(hash, before.find("\r\n", hash) - hash);
  const std::string tools = ZK_RUNTREE_TOOLS;
  const runcommand::Result r = runcommand::Run({tools + "/lay-broker.sh", ZK_SIMBROKER, tree_.Path("").string(),
                                                "20261214", "093000", std::to_string(wallStart_ + 100)});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string after = tree_.Read("Zenk/bin/ZavaVudozu.ini");
  EXPECT_NE(after.find(hashLine), std::string::npos) << after;
  const size_t prices = after.find("[Prices]");
  ASSERT_NE(prices, std::string::npos);
  EXPECT_EQ(after.find("[Prices]", prices + 1), std::string::npos) << after;
  EXPECT_NE(after.find("[Prices]\r\nQuoteDay=20261214\r\nMarketTime=093000\r\nWallStart=" +
                       std::to_string(wallStart_ + 100) + "\r\n"),
            std::string::npos)
      << after;
  const runcommand::Result statements =
      runcommand::Run({ZK_SIMBROKER, tree_.Path("").string(), "statements", kAccount});
  // The week before the first anchor, seeded when the tree was first laid,
  // and not again.
  EXPECT_EQ(statements.output, "20261204 20261207 20261208 20261209 20261210\n");
}

}  // namespace

}  // namespace run_tree_broker_test
