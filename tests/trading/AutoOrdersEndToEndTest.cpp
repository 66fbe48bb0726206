// The automatic orders end to end against the simulated broker: stops that
// fire on confirmed quotes and close through the task engine, trailing
// stops, a stop with nothing to close kept for later, task time-outs with
// their own cancel and re-entry, a dependent task withdrawn, and condition
// orders fired by qualifying trades.
#include <algorithm>
#include <filesystem>

#include "tests/trading/AutoOrdersHarness.h"

namespace {

using AutoOrdersEndToEndTest = e2e::AutoOrdersHarness;

// --- Stops ---------------------------------------------------------------------------

TEST_F(AutoOrdersEndToEndTest, AStopLossFiresOnTheSecondTouchingQuoteAndARestartReloadsTheRest) {
  LoginHolding("8501", 5);
  SetStop(*Long(), 2, 3480);
  SetStop(*Long(), 3, 3400);
  EXPECT_EQ(StoredStopPrices("8501"), (std::vector<double>{3480, 3400}));

  // Above the stop, then touching it once: nothing fires.
  Quote("m2705", 3490, 3489, 3491);
  Quote("m2705", 3480, 3479, 3481);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(StopItems(), 2);
  const std::vector<std::string> quiet = auto_->LogsOf(3009);
  EXPECT_TRUE(std::none_of(quiet.begin(), quiet.end(), [](const std::string &l) { return l.rfind("7|", 0) == 0; }));

  // The second touching quote (the trade before it at the stop) fires: a
  // close of the item's 2 lots at the bid, which fills.
  Quote("m2705", 3479, 3478, 3480);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]->Direction, '1');
  EXPECT_EQ(orders[0]->OffsetFlag, '1');
  EXPECT_EQ(orders[0]->VolumeOrdered, 2);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 3);
  ASSERT_NE(Long(), nullptr);
  EXPECT_EQ(Long()->Volume, 3);
  EXPECT_TRUE(auto_->Tasks().Tasks().GetCount() == 0);
  EXPECT_TRUE(auto_->HasTaskLine("已全部成交")) << ::testing::PrintToString(auto_->taskLines);
  bool firedRecord = false;
  for (const std::string &l : auto_->LogsOf(3009)) firedRecord = firedRecord || l.rfind("7|自动|m2705|2|1|", 0) == 0;
  EXPECT_TRUE(firedRecord);
  // The quote snapshot before it, in prices: last, bid 1 and its volume,
  // ask 1 and its volume, then the newest trade and its book.
  const std::vector<std::string> snapshots = auto_->LogsOf(3003);
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(snapshots.back().rfind("m2705|3479.000|3478.000|10|3480.000|10|3480.000|3479.000|3481.000|", 0), 0u)
      << snapshots.back();

  // The item is gone from the list and from the file.
  EXPECT_EQ(StopPrices(), (std::vector<double>{3400}));
  EXPECT_EQ(StoredStopPrices("8501"), (std::vector<double>{3400}));

  // A restart of the terminal: the rest comes back from the file, and the
  // armed stop waits for the check list.
  int checkList = 0;
  afterMessage = [&] { checkList += session_ != nullptr && session_->LoginState() == loginstate::kCheckList; };
  RestartTerminal("8501");
  afterMessage = nullptr;
  EXPECT_GT(checkList, 0);
  ASSERT_NE(Long(), nullptr);
  EXPECT_EQ(Long()->Volume, 3);
  EXPECT_EQ(StopPrices(), (std::vector<double>{3400}));
  EXPECT_EQ(StoredStopPrices("8501"), (std::vector<double>{3400}));
  ExpectEveryRecordHandedBack();
}

TEST_F(AutoOrdersEndToEndTest, ATrailingStopFollowsThePriceInWholeStepsAndEachMoveIsSaved) {
  LoginHolding("8502", 2);
  SetStop(*Long(), 2, 3480, 10, 0, 3500);
  struct Step {
    double last;
    double stop;
  };
  // 3500 → 3510 → 3535, then back to 3520: the stop never moves back.
  const Step path[] = {{3500, 3480}, {3510, 3490}, {3535, 3510}, {3520, 3510}};
  for (const Step &s : path) {
    Quote("m2705", s.last, s.last - 1, s.last + 1);
    EXPECT_EQ(StopPrices(), (std::vector<double>{s.stop})) << s.last;
    EXPECT_EQ(StoredStopPrices("8502"), (std::vector<double>{s.stop})) << s.last;
  }
  const std::vector<StopOrder> stored = StoredStops("8502", kStopFile, kTradeDate);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].Reference, 3530);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
}

TEST_F(AutoOrdersEndToEndTest, AStopWithNothingAvailableIsKeptAndFiresOnceUnitsAreFree) {
  LoginHolding("8509", 2);
  SetStop(*Long(), 2, 3480);
  // A close of both lots rests above the market: nothing is available.
  const std::string close = Insert("m2705", 3600, 2, '1', '1');
  ASSERT_FALSE(close.empty());
  ASSERT_EQ(Long()->FrozenVolume, 2);

  Quote("m2705", 3480, 3479, 3481);
  Quote("m2705", 3479, 3478, 3480);
  Quote("m2705", 3478, 3477, 3479);
  EXPECT_EQ(BrokerOrders("m2705").size(), 1u);
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_EQ(StopPrices(), (std::vector<double>{3480}));
  EXPECT_EQ(StoredStopPrices("8509"), (std::vector<double>{3480}));
  // The user is told once.
  ASSERT_EQ(auto_->notices.size(), 1u);
  EXPECT_NE(auto_->notices[0].find("m2705"), std::string::npos);

  // The close is cancelled: the next confirming quote fires the stop.
  const int index = session_->Book().FindOrder(close.c_str());
  ASSERT_GE(index, 0);
  auto_->Actions().OnOrderCancelClick({index});
  Settle();
  ASSERT_EQ(FindOrder(close)->OrderStatus, '5');
  EXPECT_EQ(Long()->FrozenVolume, 0);
  Quote("m2705", 3477, 3476, 3478);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 2u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[1]->OrderStatus, '0');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 0);
  EXPECT_TRUE(StoredStopPrices("8509").empty());
  EXPECT_EQ(auto_->notices.size(), 1u);
}

TEST_F(AutoOrdersEndToEndTest, TodaysNewPartSharesTheKeysStopsAndBothPartsCloseWhenItFires) {
  // A close-today-separate exchange: earlier days and today are two records.
  Configure("8516", {"Balance=1000000", "Position1=cu2701,SHFE,2,1,2,85000"});
  ASSERT_EQ(Control("clock", kMorning), "");
  BrokerQuote("cu2701", 86000, 85990, 86010);
  Login("8516");
  TerminalQuote("cu2701", 86000, 85990, 86010);
  InvestorPosition_Lite *earlier = Position("cu2701", '2', 1);
  ASSERT_NE(earlier, nullptr);
  SetStop(*earlier, 3, 85500);

  // A buy today: the new today's record joins the key's list.
  ASSERT_FALSE(Insert("cu2701", 86010, 1, '0', '0').empty());
  earlier = Position("cu2701", '2', 1);
  const InvestorPosition_Lite *today = Position("cu2701", '2', 2);
  ASSERT_NE(earlier, nullptr);
  ASSERT_NE(today, nullptr);
  ASSERT_NE(today->Stops, nullptr);
  EXPECT_EQ(today->Stops, earlier->Stops);
  EXPECT_EQ(today->Stops->count, 2);

  // The stop fires: today's unit closes with close-today, then the earlier
  // days' two with a plain close, and the item is gone.
  Quote("cu2701", 85600, 85590, 85610);
  Quote("cu2701", 85500, 85490, 85510);
  Quote("cu2701", 85490, 85480, 85500);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("cu2701");
  ASSERT_EQ(orders.size(), 3u) << ::testing::PrintToString(auto_->taskLines);
  std::string offsets;
  for (size_t i = 1; i < orders.size(); ++i) {
    offsets += orders[i]->OffsetFlag;
    offsets += std::to_string(orders[i]->VolumeOrdered);
    EXPECT_EQ(orders[i]->OrderStatus, '0');
  }
  EXPECT_EQ(offsets, "3112");
  EXPECT_EQ(BrokerHeld("cu2701", '2'), 0);
  const std::vector<StopOrder> stored = StoredStops("8516", "cu270121.sto", kTradeDate);
  EXPECT_TRUE(stored.empty());
}

// --- Tasks ---------------------------------------------------------------------------

TEST_F(AutoOrdersEndToEndTest, ATaskTimesOutCancelsItsOwnOrderAndEntersTheRestAgain) {
  LoginHolding("8503", 2);
  // The terminal's book is stale: a close at its bid rests at the broker.
  BrokerQuote("m2705", 3495, 3490, 3500);
  TerminalQuote("m2705", 3500, 3500, 3501);
  auto_->Actions().OnPositionCloseClick({PositionIndex("m2705", '2')}, true);
  Settle();
  std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u);
  const std::string first = orders[0]->OrderNo;
  EXPECT_EQ(orders[0]->OrderStatus, '3');
  EXPECT_DOUBLE_EQ(orders[0]->LimitPrice, 3500);
  ASSERT_EQ(auto_->Tasks().Tasks().GetCount(), 1);

  // Not yet due after 4 seconds.
  Advance(4);
  EXPECT_EQ(FindOrder(first)->OrderStatus, '3');
  // The quote catches up; at 5 seconds the task cancels its order and
  // places the rest again at the fresh price, which fills.
  TerminalQuote("m2705", 3495, 3490, 3500);
  Advance(1);
  orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 2u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(FindOrder(first)->OrderStatus, '5');
  EXPECT_DOUBLE_EQ(orders[1]->LimitPrice, 3490);
  EXPECT_EQ(orders[1]->VolumeOrdered, 2);
  EXPECT_EQ(orders[1]->OrderStatus, '0');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 0);
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_TRUE(auto_->HasTaskLine("5 秒内未全部成交，撤单。")) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_TRUE(auto_->HasTaskLine("撤单成功"));
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading);
}

TEST_F(AutoOrdersEndToEndTest, AReverseWhoseCloseIsRefusedWithdrawsTheOpen) {
  LoginHolding("8504", 2);
  ASSERT_EQ(Control("refuse-next", "平仓被拒绝。"), "");
  auto_->Actions().OnPositionReverseClick({PositionIndex("m2705", '2')}, true);
  Settle();
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(BrokerHeld("m2705", '2'), 2);
  EXPECT_EQ(BrokerHeld("m2705", '3'), 0);
  EXPECT_EQ(auto_->Tasks().Tasks().GetCount(), 0);
  EXPECT_TRUE(auto_->HasTaskLine("平仓被拒绝。")) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_TRUE(auto_->HasTaskLine("由于前一任务未能完成，[对 m2705(买) 快捷反手（反向订立）]已被撤销。"))
      << ::testing::PrintToString(auto_->taskLines);
  EXPECT_TRUE(auto_->HasTaskLine("其中 1 个任务失败"));
  const std::vector<std::string> events = auto_->LogsOf(3015);
  EXPECT_NE(std::find(events.begin(), events.end(), "0|0|2|因前置任务未完成而撤销"), events.end());
  // The task page stays until the user confirms it.
  EXPECT_EQ(session_->LoginState(), loginstate::kTasksPage);
  session_->Accept();
  EXPECT_EQ(session_->LoginState(), loginstate::kTrading);
}

// --- Condition orders ----------------------------------------------------------------

TEST_F(AutoOrdersEndToEndTest, AConditionOrderFiresAfterThreeQualifyingTrades) {
  LoginFlat("8505");
  ConditionOrders &conditions = auto_->Conditions();
  ASSERT_GE(conditions.List().Add(BuyAtLeast("m2705", 3500, 3)), 0);
  // The same order paused never fires.
  ASSERT_GE(conditions.List().Add(BuyAtLeast("m2705", 3500, 1, kConditionPaused)), 0);
  ASSERT_TRUE(conditions.SaveConditionOrders());
  EXPECT_EQ(ReadHostFile(InvestorPath("8505", "DEALLIST.SET")).size(), 6u + 2 * 128);

  // The first and second qualifying trades are not enough.
  Quote("m2705", 3500, 3499, 3501);
  Quote("m2705", 3501, 3500, 3502);
  EXPECT_TRUE(BrokerOrders("m2705").empty());
  EXPECT_EQ(conditions.List().GetCount(), 2);
  // The third fires: a buy at the ask that fills.
  SetClock(2026, 12, 14, 10, 0, 7);
  Quote("m2705", 3502, 3501, 3503);
  const std::vector<const CZenkOrderField *> orders = BrokerOrders("m2705");
  ASSERT_EQ(orders.size(), 1u) << ::testing::PrintToString(auto_->taskLines);
  EXPECT_EQ(orders[0]->Direction, '0');
  EXPECT_EQ(orders[0]->OffsetFlag, '0');
  EXPECT_DOUBLE_EQ(orders[0]->LimitPrice, 3503);
  EXPECT_EQ(orders[0]->OrderStatus, '0');
  EXPECT_EQ(BrokerHeld("m2705", '2'), 1);

  // Only the paused order is left, in memory and in DEALLIST.SET.
  ASSERT_EQ(conditions.List().GetCount(), 1);
  EXPECT_NE(conditions.List().GetData()[0].Flags & kConditionPaused, 0);
  const std::string list = ReadHostFile(InvestorPath("8505", "DEALLIST.SET"));
  ASSERT_EQ(list.size(), 6u + 128);
  EXPECT_EQ(list.compare(0, 6, "ZKDL30"), 0);
  EXPECT_NE(static_cast<uint8_t>(list[6 + offsetof(ConditionOrder_Save_14, Flags)]) & kConditionPaused, 0);
  // Dealed.dat holds the fired record with its firing time at 112.
  const std::string fired = ReadHostFile(InvestorPath("8505", "Dealed.dat"));
  ASSERT_EQ(fired.size(), 6u + 128);
  EXPECT_EQ(fired.compare(0, 6, "ZKDD13"), 0);
  ConditionOrder_Save_14 record;
  std::memcpy(&record, fired.data() + 6, sizeof record);
  EXPECT_STREQ(record.InstrumentID, "m2705");
  EXPECT_EQ(record.Flags & kConditionPaused, 0);
  SYSTEMTIME at;
  std::memcpy(&at, fired.data() + 6 + 112, sizeof at);
  EXPECT_EQ(at.wHour, 10);
  EXPECT_EQ(at.wMinute, 0);
  EXPECT_EQ(at.wSecond, 7);
}

}  // namespace
