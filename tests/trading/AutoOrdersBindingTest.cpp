// How the automatic orders are bound to the trade session, against the
// simulated broker: the stops new holdings get (from a fired condition
// order and from the contract's automatic stop), condition orders fired by
// the trading tick and by an exchange's opening, the user's rights, the
// task page and a logout, and trades streamed for a dated query.
#include <algorithm>
#include <filesystem>

#include "tests/trading/AutoOrdersHarness.h"

namespace {

using AutoOrdersBindingTest = e2e::AutoOrdersHarness;

// --- Stops of new holdings -----------------------------------------------------------

TEST_F(AutoOrdersBindingTest, AFiredConditionOrderWithStopsGivesItsNewHoldingThoseStops) {
  LoginFlat("8513");
  ConditionOrder o = BuyAtLeast("m2705", 3495, 1);
  o.StopLoss = 3450;
  o.TakeProfit = 3600;
  ASSERT_GE(auto_->Conditions().List().Add(o), 0);
  ASSERT_TRUE(auto_->Conditions().SaveConditionOrders());
  Quote("m2705", 3500, 3499, 3501);
  ASSERT_EQ(BrokerHeld("m2705", '2'), 1);
  ASSERT_NE(Long(), nullptr);
  // The stops went through scriptorder.ini to the position and its file.
  ASSERT_EQ(StopItems(), 1);
  const std::vector<StopOrder> stored = StoredStops("8513", kStopFile, kTradeDate);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].StopPrice, 3450);
  EXPECT_DOUBLE_EQ(stored[0].TakeProfit, 3600);
  EXPECT_EQ(stored[0].Volume, 1);
  const std::vector<std::string> channel = auto_->LogsOf(3009);
  EXPECT_NE(std::find(channel.begin(), channel.end(), "0|条件单"), channel.end());
}

TEST_F(AutoOrdersBindingTest, AnOpeningFillGetsTheContractsAutomaticStop) {
  // Ten ticks below the fill for longs, under both forms of the setting key.
  std::filesystem::create_directories(InvestorPath("8514", ""));
  WriteHostFile(InvestorPath("8514", "Consign.ini"), "[AutoBuyStop]\r\nm2705=10,0,0\r\nm=10,0,0\r\n");
  Configure("8514", {"Balance=1000000"});
  ASSERT_EQ(Control("clock", kMorning), "");
  BrokerQuote("m2705", 3500, 3499, 3501);
  Login("8514");
  ASSERT_FALSE(Insert("m2705", 3501, 2, '0', '0').empty());
  ASSERT_NE(Long(), nullptr);
  EXPECT_EQ(StopPrices(), (std::vector<double>{3491}));
  EXPECT_EQ(StoredStopPrices("8514"), (std::vector<double>{3491}));
  const std::vector<std::string> channel = auto_->LogsOf(3009);
  EXPECT_NE(std::find(channel.begin(), channel.end(), "0|自动"), channel.end());

  // Without the stop-order right a new holding gets none.
  auto_->SetUserRights(userright::kConditionOrders);
  ASSERT_FALSE(Insert("m2705", 3501, 1, '0', '0').empty());
  const std::vector<StopOrder> stored = StoredStops("8514", kStopFile, kTradeDate);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Volume, 2);
}

// --- Profit cells -----------------------------------------------------------------

// A quote of a held instrument rewrites the rows of its positions, whose
// floating profit then follows the price; a quote of another instrument
// rewrites none.
TEST_F(AutoOrdersBindingTest, AQuoteOfAHeldInstrumentRewritesItsPositionRows) {
  LoginFlat("8531");
  BrokerQuote("cu2701", 86000, 85990, 86010);
  TerminalQuote("cu2701", 86000, 85990, 86010);
  ASSERT_FALSE(Insert("m2705", 3491, 1, '0', '0').empty());
  const int held = PositionIndex("m2705", '2');
  ASSERT_GE(held, 0);
  host->positionsChanged.clear();
  TerminalQuote("cu2701", 86010, 86000, 86020);
  EXPECT_TRUE(host->positionsChanged.empty());
  TerminalQuote("m2705", 3495, 3494, 3496);
  EXPECT_EQ(host->positionsChanged, std::vector<int>{held});
}

// --- Condition orders by time and at the opening -------------------------------------------

TEST_F(AutoOrdersBindingTest, ATimeConditionOrderFiresFromTheTradingTickInTheMinuteAfterItsTime) {
  LoginFlat("8517");
  ConditionOrder o = BuyAtLeast("m2705", 0, 1);
  o.TriggerKind = conditiontrigger::kAtTime;
  o.TriggerTime = CTime32(SYSTEMTIME{2026, 12, 1, 14, 10, 0, 30, 0}).value;
  ASSERT_GE(auto_->Conditions().List().Add(o), 0);
  ASSERT_TRUE(auto_->Conditions().SaveConditionOrders());
  Advance(29);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 1);
  Advance(1);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 0);
  EXPECT_EQ(ReadHostFile(InvestorPath("8517", "Dealed.dat")).size(), 6u + 128);
}

TEST_F(AutoOrdersBindingTest, AnOpeningConditionOrderFiresWhenItsExchangeOpens) {
  Configure("8518", {"Balance=1000000"});
  ASSERT_EQ(Control("clock", "20261214 085500"), "");
  BrokerQuote("m2705", 3490, 3489, 3491);
  Login("8518");
  TerminalQuote("m2705", 3490, 3489, 3491);
  ConditionOrder o = BuyAtLeast("m2705", 0, 1);
  o.TriggerKind = conditiontrigger::kAtOpening;
  ASSERT_GE(auto_->Conditions().List().Add(o), 0);
  ASSERT_TRUE(auto_->Conditions().SaveConditionOrders());
  Quote("m2705", 3495, 3494, 3496);
  EXPECT_TRUE(BrokerOrders("m2705").empty());

  // The broker's clock reaches the opening: kind 30 fires it.
  ASSERT_EQ(Control("clock", "20261214 090000"), "");
  Settle();
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 0);
  EXPECT_EQ(ReadHostFile(InvestorPath("8518", "DEALLIST.SET")).size(), 6u);
}

// --- Rights, the task page and logout ------------------------------------------------

TEST_F(AutoOrdersBindingTest, StopsAndConditionOrdersFireOnlyWithTheirRights) {
  struct Case {
    uint32_t rights;
    bool stopFires;
    bool conditionFires;
  };
  const Case cases[] = {
      {0, false, false},
      {userright::kStopOrders, true, false},
      {userright::kConditionOrders, false, true},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rights);
    const std::string account = "852" + std::to_string(n++);
    LoginHolding(account, 2);
    auto_->SetUserRights(c.rights);
    SetStop(*Long(), 1, 3480);
    ASSERT_GE(auto_->Conditions().List().Add(BuyAtLeast("m2705", 3400, 1)), 0);
    ASSERT_TRUE(auto_->Conditions().SaveConditionOrders());
    Quote("m2705", 3480, 3479, 3481);
    Quote("m2705", 3479, 3478, 3480);
    int sells = 0, buys = 0;
    for (const CZenkOrderField *o : BrokerOrders("m2705")) (o->Direction == '1' ? sells : buys) += 1;
    EXPECT_EQ(sells, c.stopFires ? 1 : 0);
    EXPECT_EQ(buys, c.conditionFires ? 1 : 0);
    EXPECT_EQ(StopItems(), c.stopFires ? 0 : 1);
    EXPECT_EQ(auto_->Conditions().List().GetCount(), c.conditionFires ? 0 : 1);
    session_->Logout();
    Settle();
  }
}

TEST_F(AutoOrdersBindingTest, AUserLogoutEndsTheTasksAndTheirPageGoesBack) {
  LoginHolding("8510", 2);
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()),
            0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);
  // The task page is shown while the task runs; its confirm button asks
  // before aborting (the box answers yes).
  EXPECT_EQ(session_->LoginState(), loginstate::kTasksPage);
  session_->Logout();
  Settle();
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_FALSE(auto_->Tasks().RunInProgress());
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 0);
}

TEST_F(AutoOrdersBindingTest, TheTaskPagesConfirmButtonAbortsTheTasksAfterTheQuestion) {
  LoginHolding("8511", 2);
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()),
            0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  ASSERT_EQ(session_->LoginState(), loginstate::kTasksPage);
  const size_t before = boxes.size();
  session_->Accept();
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_NE(boxes.back().find("中止所有的任务吗？"), std::string::npos);
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading);
  // The order already working is left alone.
  ASSERT_EQ(BrokerOrders("m2705").size(), 1u);
  EXPECT_EQ(BrokerOrders("m2705")[0]->OrderStatus, '3');
}

// --- Dated trade queries -------------------------------------------------------------

TEST_F(AutoOrdersBindingTest, TradesStreamedForADatedQueryNeverEnterTodaysTrades) {
  LoginHolding("8512", 2);
  ASSERT_FALSE(Insert("m2705", 3501, 1, '0', '0').empty());
  ASSERT_EQ(session_->Trades().GetCount(), 1);
  const Trade_Lite today = session_->Trades().GetData()[0];

  // A stream answering while a dated query is outstanding is handed back.
  session_->Trades().Clear();
  session_->SetHistoryTradeQuery(true);
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 0), 0);
  Settle();
  EXPECT_EQ(session_->Trades().GetCount(), 0);
  const std::vector<std::string> messages = auto_->LogsOf(0);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "2|历史成交以成交流返回，已忽略"), messages.end());
  ExpectEveryRecordHandedBack();

  // Its end cleared the mark: the next stream is today's again.
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 0), 0);
  Settle();
  ASSERT_EQ(session_->Trades().GetCount(), 1);
  EXPECT_STREQ(session_->Trades().GetData()[0].TradeNo, today.TradeNo);
}

}  // namespace
