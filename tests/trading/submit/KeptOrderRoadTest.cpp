// The road of a kept order through the trade login: an order refused
// because the exchange is closed is kept, survives a restart, waits for the
// confirmation at the end of the next login, and is sent exactly once, at
// its exchange's opening. Also the contract stream's drop of contracts
// without a positive price tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "orders/KeptOrders.h"
#include "tests/trading/TradingTestSupport.h"
#include "tests/trading/submit/SubmitTestSupport.h"
#include "trading/records/TradeBookHost.h"
#include "trading/submit/OrderSubmit.h"

namespace {

using submittest::Instrument;
using submittest::Script;

class LogHost : public TradeBookHost {
 public:
  void TradeLog(int code, const char *text) override { logs.push_back(std::to_string(code) + " " + text); }
  std::vector<std::string> logs;
};

class KeptOrderRoadTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    tradingtest::Fake().queryResult = 0;
  }
  void TearDown() override {
    window.Pump();
    window.session = nullptr;
    kept.reset();
    session.reset();
    MarketTest::TearDown();
  }

  // A new program run: session, kept orders, and a login up to its end.
  void StartAndLogin(const std::vector<CZenkInstrumentField> &contracts) {
    window.Pump();
    window.session = nullptr;
    kept.reset();
    session = std::make_unique<TradeSession>(window.hwnd, &panel);
    window.session = session.get();
    session->SetTradeBookHost(&host);
    kept = std::make_unique<KeptOrders>(window.hwnd, session.get(), nullptr);
    session->SetKeptOrders(kept.get());

    std::vector<char> investor(sizeof(CZenkInvestorInfoField), '\0');
    investor[0] = '1';
    investor[1] = '0';
    session->OnTradeReturn(tradekind::kInvestor, reinterpret_cast<LPARAM>(investor.data()));
    session->OnTradeReturn(tradekind::kConfirmed, 0);
    for (const CZenkInstrumentField &f : contracts) {
      auto copy = std::make_unique<CZenkInstrumentField>(f);
      session->OnTradeReturn(tradekind::kContract, reinterpret_cast<LPARAM>(copy.get()));
      records.push_back(std::move(copy));
    }
    session->OnTradeReturn(tradekind::kContract, 0);
    ASSERT_EQ(session->LoginState(), loginstate::kQueryingOrders);
    session->OnTradeReturn(tradekind::kOrder, 0);
    session->OnTradeReturn(tradekind::kTrade, 0);
    session->OnTradeReturn(tradekind::kPosition, 0);
    // Banks (none) and the transfer limit come as posted messages.
    while (window.Pump()) {
    }
  }

  tradingtest::MainWindow window;
  tradingtest::RecordingPanel panel;
  LogHost host;
  submittest::BoxRecorder boxes;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<KeptOrders> kept;
  std::vector<std::unique_ptr<CZenkInstrumentField>> records;
};

TEST_F(KeptOrderRoadTest, ARefusedOrderIsKeptAndSentOnceAtTheOpening) {
  const std::vector<CZenkInstrumentField> contracts = {Instrument("sc2701", "SHFE", 0.2)};
  StartAndLogin(contracts);
  ASSERT_EQ(session->LoginState(), loginstate::kTrading);
  SetQuote("sc2701", 460.0, 460.4, 460.2, 455.0, 500.0, 410.0);

  // The exchange is closed: the order is kept without asking.
  OrderEntryHost entryHost;
  OrderSubmitter submitter(window.hwnd, &entryHost);
  InvestorTradeSettings settings;
  settings.autopending1 = 1;
  settings.expressOrder = 1;
  submitter.SetSettings(settings);
  submitter.SetKeptOrders(kept.get());
  OrderEntryForm form;
  form.layout = panellayout::kNormal;
  form.contract = "sc2701";
  form.price = "对手价";
  form.volume = "2";
  Script().answers.push_back({4, "不是交易时间"});
  ASSERT_EQ(submitter.SubmitOrder(form, true, '0', 0), 1);
  ASSERT_EQ(Script().calls.size(), 1u);
  ASSERT_TRUE(tree.Exists("ZenkUser/inv1/Pending.dat"));
  EXPECT_EQ(tree.Read("ZenkUser/inv1/Pending.dat").size(), 6u + 288);

  // A restart: the next login stops at the check list with the kept order
  // in the orders list, and sends nothing before the confirmation.
  StartAndLogin(contracts);
  EXPECT_EQ(session->LoginState(), loginstate::kCheckList);
  EXPECT_FALSE(session->TradeReady());
  EXPECT_TRUE(kept->HasPendingOrders());
  EXPECT_EQ(Script().calls.size(), 1u);

  // Confirmed while the exchange is still closed: it stays kept.
  Script().answers.push_back({4, "模拟柜台:不是交易时间"});
  session->Accept();
  EXPECT_EQ(session->LoginState(), loginstate::kTrading);
  EXPECT_EQ(Script().calls.size(), 2u);
  EXPECT_TRUE(kept->HasPendingOrders());
  EXPECT_TRUE(boxes.boxes.empty());

  // Another exchange state changes nothing; the opening sends it, once.
  session->OnTradeReturn(tradekind::kExchangeState, 2);
  EXPECT_EQ(Script().calls.size(), 2u);
  session->OnTradeReturn(tradekind::kExchangeState, 1);
  ASSERT_EQ(Script().calls.size(), 3u);
  EXPECT_EQ(Script().calls[2].code, "sc2701");
  EXPECT_NEAR(Script().calls[2].price, 460.4, 1e-6);
  EXPECT_EQ(Script().calls[2].volume, 2);
  EXPECT_FALSE(kept->HasPendingOrders());
  session->OnTradeReturn(tradekind::kExchangeState, 1);
  EXPECT_EQ(Script().calls.size(), 3u);
  EXPECT_EQ(tree.Read("ZenkUser/inv1/Pending.dat"), "ZKPO03");
  // The exchange's states are logged.
  EXPECT_NE(std::find(host.logs.begin(), host.logs.end(), "3016 2|SHFE"), host.logs.end());
  EXPECT_NE(std::find(host.logs.begin(), host.logs.end(), "3016 1|SHFE"), host.logs.end());

  // Nothing is kept any more: the next login goes straight to trading.
  StartAndLogin(contracts);
  EXPECT_EQ(session->LoginState(), loginstate::kTrading);
}

TEST_F(KeptOrderRoadTest, ContractsWithoutAPositiveTickAreDroppedAndLogged) {
  StartAndLogin({Instrument("sc2701", "SHFE", 0.2), Instrument("m2705", "DCE", 0), Instrument("cu2701", "SHFE", -10)});
  ASSERT_EQ(ContractCount, 1);
  EXPECT_STREQ(ContractTable[0].InstrumentID, "sc2701");
  EXPECT_EQ(session->LastContracts().size(), 1u);
  EXPECT_NE(std::find(host.logs.begin(), host.logs.end(), "0 1|商品m2705的最小变动价位0无效，已忽略"), host.logs.end());
  EXPECT_NE(std::find(host.logs.begin(), host.logs.end(), "0 1|商品cu2701的最小变动价位-10无效，已忽略"),
            host.logs.end());
}

}  // namespace
