// The automatic orders across trouble on the trade link, against the
// simulated broker: a stop and a condition order triggered during an
// outage, a task whose order filled during one, a task timing out in one, and the automatic re-login after the link is lost for
// good.
#include <algorithm>
#include <filesystem>

#include "tests/trading/AutoOrdersHarness.h"

namespace {

using AutoOrdersLinkTest = e2e::AutoOrdersHarness;

TEST_F(AutoOrdersLinkTest, AStopTriggeredDuringALinkOutageStaysArmedAndFiresAfterTheReconnection) {
  LoginHolding("8506", 2);
  SetStop(*Long(), 2, 3480);
  ASSERT_EQ(Control("link-down"), "");
  Settle();
  ASSERT_LT(session_->LinkState(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("网络连接已断开"), std::string::npos);

  // Confirmed twice while the link is down: nothing is sent, the item stays.
  Quote("m2705", 3480, 3479, 3481);
  Quote("m2705", 3470, 3469, 3471);
  Advance(30);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_EQ(StopPrices(), (std::vector<double>{3480}));
  EXPECT_EQ(StoredStopPrices("8506"), (std::vector<double>{3480}));
  EXPECT_EQ(BrokerHeld("m2705", '2'), 2);

  // The link comes back: the refresh chain rebuilds the lists and the
  // stops from their file; the next confirming quote fires.
  ASSERT_EQ(Control("link-up"), "");
  Settle();
  EXPECT_GT(session_->LinkState(), 0);
  EXPECT_FALSE(session_->ChainedRefresh());
  EXPECT_EQ(StopPrices(), (std::vector<double>{3480}));
  Quote("m2705", 3469, 3468, 3470);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 0);
  EXPECT_TRUE(StoredStopPrices("8506").empty());
  // The warning was shown once.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AutoOrdersLinkTest, AConditionOrderQualifyingDuringAnOutageFiresAfterTheReconnection) {
  LoginFlat("8515");
  ASSERT_GE(auto_->Conditions().List().Add(BuyAtLeast("m2705", 3500, 1)), 0);
  ASSERT_TRUE(auto_->Conditions().SaveConditionOrders());
  ASSERT_EQ(Control("link-down"), "");
  Settle();
  Quote("m2705", 3500, 3499, 3501);
  Quote("m2705", 3502, 3501, 3503);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 1);
  EXPECT_EQ(ReadHostFile(InvestorPath("8515", "DEALLIST.SET")).size(), 6u + 128);
  EXPECT_FALSE(std::filesystem::exists(InvestorPath("8515", "Dealed.dat")));

  ASSERT_EQ(Control("link-up"), "");
  Settle();
  Quote("m2705", 3503, 3502, 3504);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(auto_->Conditions().List().GetCount(), 0);
  EXPECT_EQ(ReadHostFile(InvestorPath("8515", "DEALLIST.SET")).size(), 6u);
  EXPECT_EQ(ReadHostFile(InvestorPath("8515", "Dealed.dat")).size(), 6u + 128);
}

TEST_F(AutoOrdersLinkTest, ATaskWhoseOrderFilledDuringAnOutageEndsByTheFillAfterTheReconnection) {
  LoginHolding("8508", 2);
  // A buy at a stale ask rests at the broker.
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()),
            0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);
  const std::string number = auto_->Tasks().Tasks().GetData()[0].OrderRef;
  ASSERT_NE(FindOrder(number), nullptr);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '3');

  // While the link is down the order fills; the terminal is not told.
  ASSERT_EQ(Control("link-down"), "");
  Settle();
  BrokerQuote("m2705", 3500, 3499, 3501);
  Advance(3);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '3');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 3);

  // The refresh after the reconnection refills the orders list: the task
  // finds its order by number and ends by the fill, without a cancel.
  ASSERT_EQ(Control("link-up"), "");
  Settle();
  ASSERT_NE(FindOrder(number), nullptr);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '0');
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_TRUE(auto_->HasTaskLine("委托 " + number + " 已全部成交。"));
  Advance(25);
  EXPECT_TRUE(auto_->LogsOf(3013).empty());
  EXPECT_EQ(BrokerOrders("m2705").size(), 1u);
  EXPECT_EQ(Long()->Volume, 3);
}

TEST_F(AutoOrdersLinkTest, ATaskTimingOutDuringAnOutageFailsWhenItsCancelCannotBeSent) {
  LoginHolding("8520", 2);
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()), 0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  const std::string number = auto_->Tasks().Tasks().GetData()[0].OrderRef;
  ASSERT_EQ(Control("link-down"), "");
  Settle();
  // Time-outs go on during the outage; the cancel is refused, the task
  // fails and its order is left working.
  Advance(5);
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_TRUE(auto_->HasTaskLine("错误: 撤单出错 (1)，[测试买入]无法完成。")) << ::testing::PrintToString(auto_->taskLines);
  ASSERT_EQ(Control("link-up"), "");
  Settle();
  ASSERT_NE(FindOrder(number), nullptr);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '3');
  EXPECT_EQ(BrokerOrders("m2705").size(), 1u);
}

TEST_F(AutoOrdersLinkTest, ATaskWhoseOrderFilledWhileTheLinkWasLostEndsByTheFillAfterTheRelogin) {
  LoginHolding("8519", 2);
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()), 0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);
  const std::string number = auto_->Tasks().Tasks().GetData()[0].OrderRef;
  ASSERT_NE(FindOrder(number), nullptr);

  // The order fills as the link is lost; the re-login's order stream
  // brings the fill and the task ends by it, without a cancel.
  ASSERT_EQ(Control("link-lost"), "");
  BrokerQuote("m2705", 3500, 3499, 3501);
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_->loginStatus;
  ASSERT_NE(FindOrder(number), nullptr);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '0');
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_TRUE(auto_->HasTaskLine("委托 " + number + " 已全部成交。"));
  Advance(25);
  EXPECT_TRUE(auto_->LogsOf(3013).empty());
  EXPECT_EQ(BrokerOrders("m2705").size(), 1u);
  EXPECT_EQ(Long()->Volume, 3);
}

TEST_F(AutoOrdersLinkTest, ALostLinkLogsInAgainSendsKeptOrdersAndKeepsWorkingTasks) {
  LoginHolding("8507", 2);
  SetStop(*Long(), 2, 3400);
  ConditionOrders &conditions = auto_->Conditions();
  ASSERT_GE(conditions.List().Add(BuyAtLeast("m2705", 3700, 1)), 0);
  ASSERT_TRUE(conditions.SaveConditionOrders());
  // An order kept for the opening.
  ASSERT_TRUE(auto_->Kept().KeepRefusedOrder("DCE", "m2705", '0', '0', '1', 3450, 1, "手动"));
  ASSERT_EQ(KeptCount(), 1);
  // A working task: a buy at a stale ask that rests at the broker.
  BrokerQuote("m2705", 3505, 3504, 3506);
  ASSERT_GE(auto_->Tasks().Add(BuyTask()), 0);
  auto_->Tasks().StartOrderScripts();
  Settle();
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);
  const std::string working = auto_->Tasks().Tasks().GetData()[0].OrderRef;
  ASSERT_FALSE(working.empty());
  ASSERT_NE(FindOrder(working), nullptr);
  EXPECT_EQ(FindOrder(working)->OrderStatus, '3');

  // The link is lost for good: logout and the automatic re-login, past the
  // check list.
  int checkList = 0;
  afterMessage = [&] { checkList += session_->LoginState() == loginstate::kCheckList; };
  ASSERT_EQ(Control("link-lost"), "");
  Settle();
  afterMessage = nullptr;
  ASSERT_EQ(session_->LoginState(), loginstate::kTrading) << panel_->loginStatus;
  EXPECT_EQ(checkList, 0);
  EXPECT_TRUE(session_->TradeReady());
  EXPECT_FALSE(session_->AutoRelogin());

  // The kept order was sent once, and Pending.dat lost it.
  EXPECT_EQ(KeptCount(), 0);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 2u);
  int sent = 0;
  for (const CZenkOrderField *o : orders) sent += o->LimitPrice == 3450 && o->VolumeOrdered == 1;
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(ReadHostFile(InvestorPath("8507", "Pending.dat")).size(), 6u);
  // Stops and condition orders are back.
  EXPECT_EQ(StopPrices(), (std::vector<double>{3400}));
  EXPECT_EQ(conditions.List().GetCount(), 1);

  // The working task found its order again: its time-out cancels that
  // order, not another, and enters it again at the fresh price.
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);
  EXPECT_EQ(std::string(auto_->Tasks().Tasks().GetData()[0].OrderRef), working);
  TerminalQuote("m2705", 3505, 3504, 3506);
  Advance(5);
  EXPECT_EQ(FindOrder(working)->OrderStatus, '5');
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 3);
  ExpectEveryRecordHandedBack();
}

}  // namespace
