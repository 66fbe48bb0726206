// The trade login road end to end, headless: the trade session of a main
// window against the simulated broker (adapter/), bound by its path, with
// the demo market loaded so that the broker's contracts resolve.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/MessageBox.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/TradingTestSupport.h"
#include "tools/demomarket/DemoMarket.h"
#include "trading/contracts/ContractTable.h"

namespace {

using ControlFn = int (*)(const char *, const char *, char *, int);

// Fixture that drives a real TradeSession against the simulated broker. SetUp writes the demo
// market, binds the adapter and resolves its control entry, and routes message boxes into boxes_.
// Each test logs in and then calls Settle after every step, so that each answer the broker posted
// has reached the session before the panel, the session or the broker's stats are checked.
class SimBrokerLoginTest : public ::testing::Test {
 protected:
  // The order matters. The demo market files are written before TDataIO is built over them, and
  // Control only works once the bound module is loaded and its control entry has been resolved.
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    SetUserFolder(kDefaultUserFolder);
    // Assigning a default MarketLoadHooks replaces any hooks an earlier test installed, so none of
    // them run during this test's market load.
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    // Saturday 12 December 2026: the broker lists the contracts of that
    // calendar day, as the demo market does.
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    io_ = std::make_unique<TDataIO>();
    ASSERT_TRUE(io_->Succeeded());

    // The control entry is looked up in the module that BindTraderDllFile just loaded, so commands
    // reach the same broker the session talks to.
    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    // The broker's configuration file lives in the program tree. Tests that edit it on the host
    // must send "config" again so that the broker rereads it.
    ASSERT_EQ(Control("config", tree_.Path("Zenk/bin/ZavaVudozu.ini").string()), "");
    ASSERT_EQ(Control("password-cost", "minimal"), "");
    // A fixed clock on Saturday 20261212 at 10:00:00 keeps the dates deterministic: the login test
    // expects the trade date of the following Monday. TearDown sends an empty clock to release it.
    ASSERT_EQ(Control("clock", "20261212 100000"), "");
    // The argument is comma-separated: account, password, name, then a flag. With the flag at 1
    // the login stops at the statement confirmation. Accounts added with 0 (8002, 8004) reach
    // kTrading straight after Login.
    ASSERT_EQ(Control("add-account", "8001,secret,模拟投资者,1"), "");

    // The sink records each box text and answers IDOK, so tests can compare texts without a
    // dialog. The sink it replaces is kept and restored in TearDown.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    // window_.session points at the session. TearDown clears it before the session is destroyed,
    // so the window never holds a pointer to a freed session.
    session_ = std::make_unique<TradeSession>(window_.hwnd, &panel_);
    window_.session = session_.get();
  }

  // Logging out and settling first lets any answers still queued be handled, and their records
  // handed back, while the session still exists. The clock is then released and the global
  // contract and market tables are freed, so the next test starts empty.
  void TearDown() override {
    if (session_) session_->Logout();
    Settle();
    window_.session = nullptr;
    session_.reset();
    SetMessageBoxSink(previousSink_);
    Control("clock", "");
    FreeContractTable();
    io_.reset();
    ClearMarketTables();
  }

  // A nonzero result becomes "error: " plus the broker's text. ASSERT_EQ(Control(...), "")
  // therefore checks both that the command succeeded and that it replied with nothing.
  std::string Control(const std::string &command, const std::string &argument = "") {
    char out[256] = {};
    const int result = control_(command.c_str(), argument.c_str(), out, sizeof out);
    return result == 0 ? std::string(out) : "error: " + std::string(out);
  }

  // Handles messages until the broker has nothing queued and no message is
  // left: every answer to what was asked has then been handled.
  void Settle() {
    // Each round lets the broker work off its queue and then pumps. The loop ends only after two
    // empty pumps with an idle between them, because an idle can post new messages after a pump
    // has found none. The 10000 rounds bound an exchange that never comes to rest.
    for (int i = 0; i < 10000; ++i) {
      Control("idle");
      if (!window_.Pump()) {
        Control("idle");
        if (!window_.Pump()) return;
      }
    }
    ADD_FAILURE() << "the message exchange did not come to rest";
  }

  // The return value only says whether the login started. Its outcome is read afterwards from
  // LoginState and the panel, once Settle has handled the answers.
  bool Login(const std::string &account, const std::string &password) {
    TradeSession::LoginInput input;
    input.server = 0;
    input.account = account;
    input.password = password;
    input.securityCode = "1234";
    input.verificationCode = "1234";
    const bool started = session_->Login(input);
    Settle();
    return started;
  }

  // posted == freed and nothing outstanding.
  void ExpectEveryRecordHandedBack() {
    // The reply must yield all three counts. Requiring posted above 0 catches a test that never
    // got any answer from the broker.
    const std::string stats = Control("stats");
    unsigned long long posted = 0, freed = 0, outstanding = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "posted=%llu freed=%llu outstanding=%llu", &posted, &freed, &outstanding), 3)
        << stats;
    EXPECT_GT(posted, 0u);
    EXPECT_EQ(freed, posted) << stats;
    EXPECT_EQ(outstanding, 0u) << stats;
  }

  // Control("temp") names the broker's temporary folder in program path form, and MapPathToHost
  // turns it into a host path. A missing folder counts as empty.
  bool TempFolderEmpty() {
    const std::string temp = Control("temp");
    const std::filesystem::path host = MapPathToHost(temp.c_str());
    return !std::filesystem::exists(host) || std::filesystem::is_empty(host);
  }

  // The program tree holds Trading.ini, the demo market and the broker's configuration file.
  ProgramTree tree_;
  std::unique_ptr<TDataIO> io_;
  ControlFn control_ = nullptr;
  tradingtest::MainWindow window_;
  tradingtest::RecordingPanel panel_;
  std::unique_ptr<TradeSession> session_;
  std::vector<std::string> boxes_;
  // The sink that was active before SetUp, put back by TearDown.
  MessageBoxSink previousSink_;
};

TEST_F(SimBrokerLoginTest, LoginWithSettlementConfirmationReachesTrading) {
  ASSERT_TRUE(Login("8001", "secret"));
  // The investor is known; the statement must be confirmed first.
  EXPECT_EQ(session_->LoginState(), loginstate::kInvestorKnown);
  EXPECT_EQ(panel_.investorAccount, "8001");
  EXPECT_EQ(panel_.investorName, "模拟投资者");
  EXPECT_EQ(session_->InvestorID(), "8001");
  EXPECT_EQ(session_->TradeDate(), "20261214");  // Saturday belongs to Monday
  // A single panel setup with 1. The failed logins below record 0, the login form, instead.
  EXPECT_EQ(panel_.setups, std::vector<int>{1});

  session_->Accept();  // notes: none; the statement is queried
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kStatementShown);
  EXPECT_NE(panel_.statement.find("交易结算单"), std::string::npos);
  EXPECT_NE(panel_.statement.find("客户号：8001"), std::string::npos);
  EXPECT_NE(panel_.statement.find("日期：20261211"), std::string::npos);
  EXPECT_TRUE(TempFolderEmpty());  // the statement file was deleted after loading

  session_->Accept();  // confirmed
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  EXPECT_TRUE(session_->TradeReady());
  EXPECT_EQ(panel_.tradingStarted, 1);
  // Chart marks redrawn at the end of the orders and positions streams and
  // when trading starts.
  EXPECT_EQ(window_.redraws, 3);

  // States in order: investor, statement, then contracts (3), orders (4),
  // trades (5) and trading.
  const std::vector<int> &s = panel_.states;
  // The lambda gives the first index of a state in s, or s.size() if the state is absent. An
  // absent state therefore fails any comparison where it stands on the left.
  const auto at = [&s](int state) { return std::find(s.begin(), s.end(), state) - s.begin(); };
  EXPECT_LT(at(loginstate::kInvestorKnown), at(loginstate::kStatementShown));
  EXPECT_LT(at(loginstate::kStatementShown), at(loginstate::kQueryingOrders));
  EXPECT_LT(at(loginstate::kQueryingOrders), at(loginstate::kQueryingTrades));
  EXPECT_LT(at(loginstate::kQueryingTrades), at(loginstate::kQueryingPositions));
  EXPECT_EQ(s.back(), loginstate::kTrading);

  // Every listed contract resolved to a demo instrument.
  ASSERT_GT(ContractCount, 100);
  // The contract table, the session's last contract list and the panel's codes must all have the
  // same count.
  EXPECT_EQ(static_cast<size_t>(ContractCount), session_->LastContracts().size());
  EXPECT_EQ(panel_.contractCodes.size(), static_cast<size_t>(ContractCount));
  for (int i = 0; i < ContractCount; ++i) {
    SCOPED_TRACE(ContractTable[i].InstrumentID);
    EXPECT_TRUE(ContractTable[i].Instrument.IsValid());
    EXPECT_GT(ContractTable[i].PriceTick, 0);
    EXPECT_GT(ContractTable[i].VolumeMultiple, 0);
  }
  // Exactly the demo market's domestic futures (market type 1): the
  // foreign-futures market is not traded through this broker.
  demomarket::Description description;
  demomarket::DemoPlan plan;
  std::string error;
  ASSERT_TRUE(demomarket::ParseDescription(demomarket::BuiltInDescription(), &description, &error)) << error;
  ASSERT_TRUE(demomarket::BuildDemoPlan(description, demomarket::Date{2026, 12, 12}, &plan, &error)) << error;
  size_t futures = 0;
  // The expected count is rebuilt from the built-in description. Each futures product of a type-1
  // market contributes the contract months that ContractMonths lists for 2026-12-12, and the sum
  // must equal ContractCount.
  for (const demomarket::MarketLine &m : description.markets) {
    if (m.type != 1) continue;
    for (const demomarket::ProductLine &p : m.products) {
      if (p.what == demomarket::ProductKind::Futures) {
        futures += demomarket::ContractMonths(p.months, demomarket::Date{2026, 12, 12}).size();
      }
    }
  }
  EXPECT_EQ(static_cast<size_t>(ContractCount), futures);

  // For sugar the exchange, the multiplier of 10 and the default volume of 1 are checked; for
  // IF2612 only its presence.
  const CContractInfo *sugar = FindContractInfo("sr705");
  ASSERT_NE(sugar, nullptr);
  EXPECT_STREQ(sugar->ExchangeID, "CZCE");
  EXPECT_EQ(sugar->VolumeMultiple, 10);
  EXPECT_EQ(sugar->DefaultVolume, 1);
  ASSERT_NE(FindContractInfo("IF2612"), nullptr);
  EXPECT_GT(ProductGroups().GetCount(), 10);
  // The contracts came from the broker, and no Contract.dat was written under the user folder.
  EXPECT_FALSE(tree_.Exists("ZenkUser/8001/Contract.dat"));

  // An account without a bank: the bank list ends empty, without a limit.
  EXPECT_EQ(panel_.queryStatus, "");
  EXPECT_TRUE(panel_.bankItems.empty());
  EXPECT_EQ(session_->FutureToBankLimit(), 0);
  EXPECT_TRUE(boxes_.empty());
  ExpectEveryRecordHandedBack();
}

// The first pass confirms the statement and reaches trading. After logging out, the same account
// on the same day goes straight to kTrading and no statement is shown.
TEST_F(SimBrokerLoginTest, ASecondLoginOfTheDayNeedsNoConfirmation) {
  ASSERT_TRUE(Login("8001", "secret"));
  session_->Accept();
  Settle();
  session_->Accept();
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading);
  session_->Logout();
  Settle();
  EXPECT_EQ(session_->LoginState(), loginstate::kLoggedOut);

  // Cleared so that only the statements shown by the second login are counted.
  panel_.statementsShown.clear();
  ASSERT_TRUE(Login("8001", "secret"));
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  EXPECT_TRUE(panel_.statementsShown.empty());
  ExpectEveryRecordHandedBack();
}

// A wrong password and an unknown account both end at the login page with the same red text and a
// setup of 0. Handing back the records is checked before the right password shows the account was
// not locked.
TEST_F(SimBrokerLoginTest, WrongCredentialsReturnToTheLoginPage) {
  ASSERT_TRUE(Login("8001", "wrong"));
  EXPECT_EQ(session_->LoginState(), loginstate::kLoggedOut);
  EXPECT_EQ(panel_.loginStatus, "登录失败：客户号或密码错误。");
  EXPECT_EQ(panel_.loginColor, kTextRed);
  EXPECT_EQ(panel_.setups, std::vector<int>{0});
  ASSERT_TRUE(Login("9999", "secret"));
  EXPECT_EQ(panel_.loginStatus, "登录失败：客户号或密码错误。");
  ExpectEveryRecordHandedBack();
  // The right password still works.
  ASSERT_TRUE(Login("8001", "secret"));
  EXPECT_EQ(session_->LoginState(), loginstate::kInvestorKnown);
}

// Each case arms one stream to fail and logs a fresh account in, then checks the text of that
// stream's failure and that a second login of the same account reaches trading.
TEST_F(SimBrokerLoginTest, AFailureOnEachStreamReturnsToTheLoginPageWithItsText) {
  struct Case {
    const char *stream;
    const char *text;
  };
  const Case cases[] = {
      {"investor", "登录失败：模拟交易系统故障。"},
      {"confirm", "确认结算单失败：模拟交易系统故障。"},
      {"contract", "查询商品失败：模拟交易系统故障。"},
      {"order", "查询当日委托失败：模拟交易系统故障。"},
      {"trade", "查询当日成交失败：模拟交易系统故障。"},
      {"position", "查询持仓失败：模拟交易系统故障。"},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stream);
    // A fresh account each time, so that the statement must be confirmed.
    const std::string account = "f" + std::to_string(++n);
    ASSERT_EQ(Control("add-account", account + ",pw,,1"), "");
    // The reply is checked only for success. The second login in the same case reaching trading
    // shows the failure did not recur there.
    ASSERT_EQ(Control("fail", std::string(c.stream) + " 7"), "");
    panel_.setups.clear();
    ASSERT_TRUE(Login(account, "pw"));
    // At most two Accepts are needed, one to move past the investor page and one to confirm. The
    // loop stops as soon as the failure has sent the session back to kLoggedOut.
    for (int step = 0; step < 2 && session_->LoginState() != loginstate::kLoggedOut; ++step) {
      session_->Accept();
      Settle();
    }
    EXPECT_EQ(session_->LoginState(), loginstate::kLoggedOut);
    EXPECT_EQ(panel_.loginStatus, c.text);
    EXPECT_EQ(panel_.setups.back(), 0);  // back to the login form
    EXPECT_FALSE(session_->TradeReady());

    // A second login in the same run succeeds.
    ASSERT_TRUE(Login(account, "pw"));
    // The same two-Accept walk, stopping once trading is reached.
    for (int step = 0; step < 2 && session_->LoginState() != loginstate::kTrading; ++step) {
      session_->Accept();
      Settle();
    }
    EXPECT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
    // Logging out and settling before the next case keeps one case's answers out of the next.
    session_->Logout();
    Settle();
  }
  ExpectEveryRecordHandedBack();
}

TEST_F(SimBrokerLoginTest, AMissingStatementLetsTheLoginGoOnWithoutConfirmation) {
  // With the settlement stream failing, a single Accept moves from the investor page straight to
  // trading, and no statement is shown.
  ASSERT_EQ(Control("fail", "settlement 3"), "");
  ASSERT_TRUE(Login("8001", "secret"));
  session_->Accept();
  Settle();
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading);
  EXPECT_TRUE(panel_.statementsShown.empty());
  ExpectEveryRecordHandedBack();
}

// Login is not followed by Settle. One idle lets the broker post its answers, and then the table
// is cleared by a failed bind before the window handles them.
TEST_F(SimBrokerLoginTest, RecordsInFlightGoBackWhenTheTableWasCleared) {
  TradeSession::LoginInput input;
  input.server = 0;
  input.account = "8001";
  input.password = "secret";
  input.securityCode = input.verificationCode = "1234";
  ASSERT_TRUE(session_->Login(input));
  Control("idle");
  // Another seat's library fails to bind before the answers are handled.
  const MessageBoxSink sink = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });
  EXPECT_EQ(BindTraderDllFile("FxVersion26.dll"), 0);
  SetMessageBoxSink(sink);
  // The failed bind cleared the function table, as the null TraderDllFree shows.
  ASSERT_EQ(TraderDllApi.TraderDllFree, nullptr);
  window_.Pump();
  // Nothing was handled, yet the investor record went back to the broker.
  EXPECT_EQ(session_->LoginState(), loginstate::kLoggedOut);
  EXPECT_TRUE(panel_.states.empty());
  ExpectEveryRecordHandedBack();
  // Binding the adapter again lets TearDown's Logout and the next test reach the broker.
  ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
}

TEST_F(SimBrokerLoginTest, PositionsAndFundsOfTheAccount) {
  // An initial position in the broker's configuration.
  const std::filesystem::path config = tree_.Path("Zenk/bin/ZavaVudozu.ini");
  std::string text = ReadHostFile(config);
  const size_t section = text.find("[Account.8001]");
  ASSERT_NE(section, std::string::npos);
  // The insertion point is one past the CRLF that ends the section header, so the keys land inside
  // [Account.8001]. For example, with the header at offset s, its CRLF is at s+14 and the keys go
  // in at s+16. The Margin=0 section is appended at the end.
  text.insert(text.find("\r\n", section) + 2, "Position1=cu2701,SHFE,3,1,4,86000\r\nBalance=50000\r\n");
  text += "[Trading]\r\nMargin=0\r\n";
  WriteHostFile(config, text);
  ASSERT_EQ(Control("config", config.string()), "");

  ASSERT_TRUE(Login("8001", "secret"));
  session_->Accept();
  Settle();
  // The statement shows the configured position, 4 at 86000.00, in its table row.
  EXPECT_NE(panel_.statement.find("|cu  |2701|0|0.00|4|86000.00|"), std::string::npos) << panel_.statement;
  session_->Accept();
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading);
  ASSERT_EQ(session_->Positions().GetCount(), 1);
  const InvestorPosition_Lite &p = session_->Positions().GetData()[0];
  // Direction '3', volume 4 and average price 86000 come from the third, fifth and sixth fields of
  // the Position1 line.
  EXPECT_STREQ(p.InstrumentID, "cu2701");
  EXPECT_EQ(p.Direction, '3');
  EXPECT_EQ(p.Volume, 4);
  EXPECT_EQ(p.OpenAvgPrice, 86000);
  EXPECT_TRUE(p.Instrument.IsValid());

  char date[16] = {};
  TraderDllApi.GetTradeDate(date);
  // The funds query is made for the session's trade date, and its answer fills panel_.queryMemo
  // once settled.
  ASSERT_EQ(TraderDllApi.QueryTradingAccount(date, 1), 0);
  Settle();
  // Without margin the money to trade with is the balance, floating profit
  // included.
  const size_t balance = panel_.queryMemo.find("动态权益：");
  ASSERT_NE(balance, std::string::npos) << panel_.queryMemo;
  // The figure is the text between the equity label and the end of its line. The available-funds
  // label must be followed by exactly that text and a CRLF, so the two figures match to the last
  // digit.
  const std::string figure = panel_.queryMemo.substr(balance + std::strlen("动态权益："),
                                                     panel_.queryMemo.find("\r\n", balance) - balance -
                                                         std::strlen("动态权益："));
  EXPECT_NE(panel_.queryMemo.find("可用资金：" + figure + "\r\n"), std::string::npos) << panel_.queryMemo;
  EXPECT_TRUE(TempFolderEmpty());
  ExpectEveryRecordHandedBack();
}

// The first page after the login shows the statement of the day before,
// and each position carries the margin the broker charges for it: together
// what the funds query reports as margin.
TEST_F(SimBrokerLoginTest, TheInvestorPageShowsTheStatementAndPositionsCarryTheirMargin) {
  const std::filesystem::path config = tree_.Path("Zenk/bin/ZavaVudozu.ini");
  std::string text = ReadHostFile(config);
  const size_t section = text.find("[Account.8001]");
  ASSERT_NE(section, std::string::npos);
  // Two positions on different exchanges, and no Margin=0 key, so the broker charges margin on
  // both.
  text.insert(text.find("\r\n", section) + 2,
              "Position1=cu2701,SHFE,3,1,4,86000\r\nPosition2=sr705,CZCE,2,1,2,6000\r\nBalance=900000\r\n");
  WriteHostFile(config, text);
  ASSERT_EQ(Control("config", config.string()), "");

  ASSERT_TRUE(Login("8001", "secret"));
  ASSERT_EQ(session_->LoginState(), loginstate::kInvestorKnown);
  // The statement is shown on the investor page already, before any Accept.
  ASSERT_EQ(panel_.statementsShown.size(), 1u);
  EXPECT_NE(panel_.statementsShown[0].find("交易结算单"), std::string::npos);
  EXPECT_NE(panel_.statementsShown[0].find("客户号：8001"), std::string::npos);
  EXPECT_TRUE(TempFolderEmpty());  // the terminal took the file
  session_->Accept();
  Settle();
  session_->Accept();
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading);

  // The Extra fields of all positions are summed. The sum must match the margin-in-use figure of
  // the funds answer within 0.01.
  double listed = 0;
  ASSERT_GE(session_->Positions().GetCount(), 2);
  for (int i = 0; i < session_->Positions().GetCount(); ++i) {
    const InvestorPosition_Lite &p = session_->Positions().GetData()[i];
    SCOPED_TRACE(p.InstrumentID);
    EXPECT_GT(p.Extra, 0);
    listed += p.Extra;
  }
  char date[16] = {};
  TraderDllApi.GetTradeDate(date);
  ASSERT_EQ(TraderDllApi.QueryTradingAccount(date, 1), 0);
  Settle();
  const std::string label = "保证金占用：";
  const size_t at = panel_.queryMemo.find(label);
  ASSERT_NE(at, std::string::npos) << panel_.queryMemo;
  // atof reads the number that follows the label and stops at the line's end.
  const double charged = std::atof(panel_.queryMemo.c_str() + at + label.size());
  EXPECT_GT(charged, 0);
  EXPECT_NEAR(listed, charged, 0.01);
  ExpectEveryRecordHandedBack();
}

TEST_F(SimBrokerLoginTest, PasswordsChangeAsSaltedHashesOnly) {
  ASSERT_EQ(Control("add-account", "8002,secret,,0"), "");
  ASSERT_TRUE(Login("8002", "secret"));
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  // The password kept for the automatic re-login.
  char id[16] = {}, password[32] = {};
  TraderDllApi.GetInvestor(nullptr, id, password);
  EXPECT_STREQ(id, "8002");
  EXPECT_STREQ(password, "secret");

  // ChangePassword returns 0 even for a wrong old password. The outcome arrives later as a message
  // box, which is why Settle runs before boxes_ is checked.
  ASSERT_EQ(TraderDllApi.ChangePassword(0, "wrong", "newpass"), 0);
  Settle();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "原密码错误。");
  ASSERT_EQ(TraderDllApi.ChangePassword(0, "secret", "newpass"), 0);
  Settle();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1], "修改交易密码成功，下次登录请使用新密码。  ");

  // After the change the file holds neither password, only a line that starts with an Argon2id
  // hash.
  const std::string config = tree_.Read("Zenk/bin/ZavaVudozu.ini");
  EXPECT_EQ(config.find("secret"), std::string::npos);
  EXPECT_EQ(config.find("newpass"), std::string::npos);
  EXPECT_NE(config.find("\nHash=$argon2id$"), std::string::npos);

  session_->Logout();
  Settle();
  // The buffer is preset to "x", so an empty result shows GetInvestor overwrote it once nobody was
  // logged in.
  char empty[16] = "x";
  TraderDllApi.GetInvestor(nullptr, empty, nullptr);
  EXPECT_STREQ(empty, "");  // nobody logged in
  // The old password is now refused and the new one accepted.
  ASSERT_TRUE(Login("8002", "secret"));
  EXPECT_EQ(panel_.loginStatus, "登录失败：客户号或密码错误。");
  ASSERT_TRUE(Login("8002", "newpass"));
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading);
  ExpectEveryRecordHandedBack();
}

TEST_F(SimBrokerLoginTest, OnlyArgon2idHashesWithinTheirCostLetAnAccountIn) {
  // Hashes of "secret" as the configuration may hold them.
  struct Case {
    const char *what;
    const char *lines;
    bool in;
  };
  // Each case sets the hash lines for the password "secret"; in says whether a login may leave
  // kLoggedOut.
  const Case cases[] = {
      {"made apart from the broker", "Hash=$argon2id$v=19$m=8,t=1,p=1$MSYZGDqcNfkmB2lyByeTpw$O6ylYEeFUEiUXZTF86gXufSa9lgZ+IKNEjWm1uWsaS8",
       true},
      {"salted SHA-256 of earlier versions",
       "Salt=00112233445566778899aabbccddeeff\r\nHash=e818d3f9b975db3914dedfeb7f81d07324d445ba6bdacaccf4f2098fbb51c4a6",
       false},
      {"Argon2i", "Hash=$argon2i$v=19$m=8,t=3,p=1$fDQlLY6YawpJrNOtuf0bdg$Wv4W1sTHBLVD4uBRU8YaahTiUx7d2DFAr1TGhZjz1Ks",
       false},
      {"beyond the moderate cost",
       "Hash=$argon2id$v=19$m=4194304,t=1,p=1$MSYZGDqcNfkmB2lyByeTpw$O6ylYEeFUEiUXZTF86gXufSa9lgZ+IKNEjWm1uWsaS8", false},
      {"cut short", "Hash=$argon2id$v=19$m=8,t=1,p=1$MSYZGDqcNfkmB2lyByeTpw", false},
  };
  const std::filesystem::path config = tree_.Path("Zenk/bin/ZavaVudozu.ini");
  const std::string base = ReadHostFile(config);
  for (const Case &c : cases) {
    // Each case rewrites the file as the untouched base plus a fresh [Account.8009] with
    // Confirm=0, so earlier cases leave nothing behind and a successful login needs no
    // confirmation.
    WriteHostFile(config, base + "[Account.8009]\r\nName=x\r\nConfirm=0\r\n" + c.lines + "\r\n");
    ASSERT_EQ(Control("config", config.string()), "") << c.what;
    ASSERT_TRUE(Login("8009", "secret")) << c.what;
    EXPECT_EQ(session_->LoginState() != loginstate::kLoggedOut, c.in) << c.what << ": " << panel_.loginStatus;
    if (!c.in) {
      EXPECT_EQ(panel_.loginStatus, "登录失败：客户号或密码错误。") << c.what;
    }
    session_->Logout();
    Settle();
  }
}

TEST_F(SimBrokerLoginTest, NoFileTheBrokerWritesHoldsAPassword) {
  ASSERT_EQ(Control("add-account", "8004,Tq8vLm2x,,0"), "");
  ASSERT_TRUE(Login("8004", "Tq8vLm2x"));
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  // Kinds 0 and 1 keep separate passwords. Later the login uses the kind-0 one, and the kind-1
  // change succeeds with the password it set here.
  ASSERT_EQ(TraderDllApi.ChangePassword(0, "Tq8vLm2x", "Rz5nWp7k"), 0);
  ASSERT_EQ(TraderDllApi.ChangePassword(1, "Tq8vLm2x", "Fh3jKs9d"), 0);
  Settle();
  ASSERT_EQ(boxes_.size(), 2u);
  // rfind("saved=", 0) == 0 is a prefix test on the reply. Saving state and settling make the
  // broker write its files before the scan.
  ASSERT_EQ(Control("save-state").rfind("saved=", 0), 0u);
  ASSERT_EQ(Control("settle").find("error"), std::string::npos);
  Settle();

  // Every regular file under the program tree and the broker's temporary folder is read and
  // searched for each of the three passwords.
  std::vector<std::filesystem::path> folders = {tree_.Path(""), MapPathToHost(Control("temp").c_str())};
  int files = 0;
  for (const std::filesystem::path &folder : folders) {
    if (!std::filesystem::exists(folder)) continue;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const std::string text = ReadHostFile(entry.path());
      for (const char *password : {"Tq8vLm2x", "Rz5nWp7k", "Fh3jKs9d"}) {
        EXPECT_EQ(text.find(password), std::string::npos) << password << " in " << entry.path();
      }
    }
  }
  // More than three files makes sure the scan actually saw the files the broker writes.
  EXPECT_GT(files, 3);
  // Both new passwords hold.
  session_->Logout();
  Settle();
  ASSERT_TRUE(Login("8004", "Rz5nWp7k"));
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading) << panel_.loginStatus;
  ASSERT_EQ(TraderDllApi.ChangePassword(1, "Fh3jKs9d", "Fh3jKs9e"), 0);
  Settle();
  ASSERT_EQ(boxes_.size(), 3u);
  // The third box must not contain the word for failure.
  EXPECT_EQ(boxes_[2].find("失败"), std::string::npos) << boxes_[2];
}

}  // namespace
