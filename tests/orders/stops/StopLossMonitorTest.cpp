// The stop-loss monitor: confirmations by the recent trades, trailing
// arithmetic, the tasks a firing queues (price rules, offsets, volumes),
// shared today and earlier-days records, frozen units, a link outage, the
// stop-order dialog's key, and the engine started or advanced.
#include "orders/stops/StopLossMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/stops/StopOrderBook.h"
#include "tests/support/TempFolder.h"
#include "trading/link/TraderDllApi.h"

namespace {

constexpr uint32_t kDivisor = 1000;
int32_t Raw(double price) { return static_cast<int32_t>(std::llround(price * kDivisor)); }

TEST(StopConfirmationTest, CountsTheCurrentPriceAndTheNewestTrades) {
  const int32_t trades[5] = {Raw(3500), Raw(3499), Raw(3501), 0, Raw(3400)};
  struct Case {
    double price;
    int count;
    bool fires;
  };
  // Condition: at or below 3500.
  const Case cases[] = {
      {3500, 1, true},  {3500.5, 1, false}, {3500, 0, true},   {3500, 2, true},   {3500, 3, true},
      {3500, 4, false},  // the third entry is 3501
      {3500, 5, false}, {3500, 6, false},  {3500, 99, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StopConfirmed(c.price, 3500, true, c.count, trades, kDivisor), c.fires) << c.price << " " << c.count;
  }
  // An empty entry fails every count that reaches it; none at all fails 2.
  const int32_t empty[5] = {};
  EXPECT_TRUE(StopConfirmed(3500, 3500, true, 1, empty, kDivisor));
  EXPECT_FALSE(StopConfirmed(3500, 3500, true, 2, empty, kDivisor));
  EXPECT_FALSE(StopConfirmed(3500, 3500, true, 2, nullptr, kDivisor));
  // At or above: all five entries with a count of 6 or more.
  const int32_t high[5] = {Raw(3600), Raw(3601), Raw(3602), Raw(3603), Raw(3604)};
  EXPECT_TRUE(StopConfirmed(3600, 3600, false, 6, high, kDivisor));
  EXPECT_TRUE(StopConfirmed(3600, 3600, false, 60, high, kDivisor));
}

TEST(StopTrailingTest, MovesInWholeStepsAndNeverBack) {
  StopOrder o{};
  o.Volume = 1;
  o.StopPrice = 3480;
  o.Trailing = 10;
  o.Reference = 3500;
  struct Step {
    double last;
    bool moved;
    double stop, reference;
  };
  const Step path[] = {{3509.99, false, 3480, 3500}, {3510, true, 3490, 3510},  {3535, true, 3510, 3530},
                       {3500, false, 3510, 3530},    {3539.9, false, 3510, 3530}, {3570, true, 3550, 3570}};
  for (const Step &s : path) {
    EXPECT_EQ(MoveTrailingStop(o, '2', s.last), s.moved) << s.last;
    EXPECT_DOUBLE_EQ(o.StopPrice, s.stop) << s.last;
    EXPECT_DOUBLE_EQ(o.Reference, s.reference) << s.last;
  }
  // Short: mirrored.
  StopOrder s{};
  s.StopPrice = 3520;
  s.Trailing = 10;
  s.Reference = 3500;
  EXPECT_TRUE(MoveTrailingStop(s, '3', 3465));
  EXPECT_DOUBLE_EQ(s.StopPrice, 3490);
  EXPECT_DOUBLE_EQ(s.Reference, 3470);
  EXPECT_FALSE(MoveTrailingStop(s, '3', 3480));
  // No reference yet: it takes the last price, the stop stays.
  StopOrder fresh{};
  fresh.StopPrice = 3480;
  fresh.Trailing = 10;
  EXPECT_TRUE(MoveTrailingStop(fresh, '2', 3517));
  EXPECT_DOUBLE_EQ(fresh.Reference, 3517);
  EXPECT_DOUBLE_EQ(fresh.StopPrice, 3480);
  // No stop or no step: nothing.
  StopOrder noStep{};
  noStep.StopPrice = 3480;
  noStep.Reference = 3500;
  EXPECT_FALSE(MoveTrailingStop(noStep, '2', 4000));
}

// --- The monitor over a position list ---------------------------------------------

class FakeQueue : public StopTaskQueue {
 public:
  bool IsEmpty() override { return tasks.empty(); }
  int Add(const OrderScript &task) override {
    if (refuse) return -1;
    tasks.push_back(task);
    return static_cast<int>(tasks.size()) - 1;
  }
  void StartOrderScripts() override { ++starts; }
  void RunOrderScript() override { ++runs; }
  std::vector<OrderScript> tasks;
  int starts = 0;
  int runs = 0;
  bool refuse = false;
};

class MonitorHost : public StopMonitorHost {
 public:
  bool TradeReady() override { return ready; }
  bool TradeLinkUp() override { return linkUp; }
  bool HasStopOrderRight() override { return right; }
  bool IsTradingMarket(STKPTR) override { return true; }
  const CContractInfo *FindContract(STKPTR handle) override {
    return SameInstrument(handle, contract.Instrument) ? &contract : nullptr;
  }
  bool IsKeyInDialog(const InvestorPosition_Lite &p) override { return dialogOpen && p.Direction == '2'; }
  void CheckConditionOrders(STKPTR, const StkQuoteRecord &, const RecentTradesRecord *) override { ++conditionChecks; }
  void NotifyUser(const std::string &text) override { notices.push_back(text); }
  bool ready = true, linkUp = true, right = true, dialogOpen = false;
  CContractInfo contract{};
  int conditionChecks = 0;
  std::vector<std::string> notices;
};

class LogHost : public StopOrderHost {
 public:
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void StopCellsChanged(const InvestorPosition_Lite &) override { ++cellUpdates; }
  std::vector<std::string> logs;
  int cellUpdates = 0;
};

class StopLossMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    book_.SetInvestor("inv1");
    std::strcpy(host_.contract.InstrumentID, "m2705");
    host_.contract.PriceTick = 1;
    host_.contract.VolumeMultiple = 10;
    host_.contract.Instrument = handle_;
    monitor_.Settings().priceOffsetSSell = 2;
    monitor_.Settings().priceOffsetS = 3;
  }
  void TearDown() override { SetUserFolder(savedUserFolder_.c_str()); }

  InvestorPosition_Lite &Hold(char direction, uint8_t date, int volume, int frozen = 0) {
    InvestorPosition_Lite p;
    std::memset(static_cast<void *>(&p), 0, sizeof p);
    std::strcpy(p.InstrumentID, "m2705");
    p.Direction = direction;
    p.HedgeFlag = '1';
    p.PositionDate = date;
    p.Volume = volume;
    p.FrozenVolume = frozen;
    p.Instrument = handle_;
    positions_.Add(p);
    return positions_.GetData()[positions_.GetCount() - 1];
  }
  void AddStop(int i, int volume, double stop, double trailing = 0, double target = 0, double reference = 0) {
    ASSERT_TRUE(book_.AddStopOrder(positions_.GetData()[i], volume, stop, trailing, target, reference, 0));
    book_.SortStopOrders(positions_.GetData()[i]);
  }
  // A quote: last, bid 1, ask 1 and the newest trades (prices, newest first).
  void Quote(double last, std::vector<double> trades, double bid = 0, double ask = 0,
             std::vector<double> bids = {}, std::vector<double> asks = {}) {
    StkQuoteRecord q;
    std::memset(static_cast<void *>(&q), 0, sizeof q);
    q.last = Raw(last);
    q.bid[0].price = Raw(bid);
    q.ask[0].price = Raw(ask);
    RecentTradesRecord r{};
    for (size_t i = 0; i < trades.size() && i < 5; ++i) r.prices[i] = Raw(trades[i]);
    for (size_t i = 0; i < bids.size() && i < 5; ++i) r.bids[i] = Raw(bids[i]);
    for (size_t i = 0; i < asks.size() && i < 5; ++i) r.asks[i] = Raw(asks[i]);
    monitor_.CheckStopOrders(handle_, q, &r, kDivisor);
  }
  int Items(int i) { return book_.CountStopItems(positions_.GetData()[i]); }
  std::vector<std::string> LogsOf(int code) {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(code) + " ";
    for (const std::string &l : log_.logs) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }
  std::string SavedFile() { return ReadHostFile(tmp_.Host("inv1/stoporder/m270521.sto")); }

  TempFolder tmp_{"zkmonitor"};
  std::string savedUserFolder_;
  STKPTR handle_ = [] {
    STKPTR h;
    h.market = 2;
    h.index = 11;
    return h;
  }();
  EArray<InvestorPosition_Lite> positions_{16};
  LogHost log_;
  StopOrderBook book_{positions_, &log_};
  FakeQueue queue_;
  MonitorHost host_;
  StopLossMonitor monitor_{book_, &queue_, &host_};
};

TEST_F(StopLossMonitorTest, TwoConfirmationsFireOnTheSecondTouchingQuote) {
  Hold('2', 0, 5);
  AddStop(0, 5, 3500);
  Quote(3500, {3501, 3502});  // touches, the previous trade does not
  EXPECT_TRUE(queue_.tasks.empty());
  EXPECT_EQ(Items(0), 1);
  Quote(3499, {3500, 3501});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(queue_.starts, 1);
  const OrderScript &t = queue_.tasks[0];
  EXPECT_STREQ(t.InstrumentID, "m2705");
  EXPECT_EQ(t.Direction, '1');
  EXPECT_EQ(t.OffsetFlag, '1');
  EXPECT_EQ(t.HedgeFlag, '1');
  EXPECT_EQ(t.Source, 1);
  EXPECT_EQ(t.WaitPrevious, 0);
  EXPECT_EQ(t.Volume, 5);
  EXPECT_EQ(t.PriceKind, 1);
  EXPECT_EQ(t.TimeOut, 0);
  EXPECT_DOUBLE_EQ(t.PriceValue, 2);  // PriceOffsetSSell × tick
  EXPECT_STREQ(t.Description, "对 m2705(买) 执行止损（止损触发: 3500.000，浮动: 0.000，方式: 0,2）");
  EXPECT_EQ(Items(0), 0);
  EXPECT_EQ(SavedFile().size(), 8u);  // rewritten without the item
  // The quote snapshot, then the fired record.
  ASSERT_GE(log_.logs.size(), 2u);
  const std::vector<std::string> snapshot = LogsOf(3003);
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].rfind("m2705|3499.000|0.000|0|0.000|0|3500.000|0.000|0.000|3501.000|", 0), 0u) << snapshot[0];
  const std::vector<std::string> fired = LogsOf(3009);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].rfind("7|自动|m2705|2|1|0|5|3500.000|0.000|0.000|20", 0), 0u) << fired[0];
  // A further quote while the task is queued advances the engine.
  Quote(3498, {3499});
  EXPECT_EQ(queue_.runs, 1);
}

TEST_F(StopLossMonitorTest, PriceRulesOfTheQueuedOrder) {
  struct Case {
    int rule;
    char side;
    uint8_t kind;
    int timeOut;
    double value;
    double tick = 0.2;
  };
  const Case cases[] = {
      {0, '2', 1, 0, 2 * 0.2},   {0, '3', 1, 0, 3 * 0.2}, {1, '2', 3, -1, 0}, {2, '2', 6, -1, 0},
      {2, '3', 5, -1, 0},        {3, '2', 2, -1, 3500.2}, {7, '3', 1, 0, 0.6},
      // A contract without a tick: no division by it, no offset.
      {3, '2', 2, -1, 3500.3, 0}, {0, '2', 1, 0, 0, 0},   {3, '3', 2, -1, 3500.3, -1},
  };
  monitor_.Settings().trigger = 1;
  for (const Case &c : cases) {
    positions_.Clear();
    queue_.tasks.clear();
    host_.contract.PriceTick = c.tick;
    monitor_.Settings().stopLPrice = c.rule;
    Hold(c.side, 0, 1);
    AddStop(0, 1, 3500.3);
    Quote(3500.3, {});
    ASSERT_EQ(queue_.tasks.size(), 1u) << c.rule;
    EXPECT_EQ(queue_.tasks[0].PriceKind, c.kind) << c.rule;
    EXPECT_EQ(queue_.tasks[0].TimeOut, c.timeOut) << c.rule;
    EXPECT_NEAR(queue_.tasks[0].PriceValue, c.value, 1e-9) << c.rule;
    EXPECT_EQ(queue_.tasks[0].Direction, c.side == '2' ? '1' : '0') << c.rule;
    book_.ReleaseAllStopOrders();
  }
}

TEST_F(StopLossMonitorTest, TakeProfitsUseTheirOwnMethodAndCount) {
  // Default take-profit method 1 (bid 1 for a long), count 1.
  Hold('2', 0, 3);
  AddStop(0, 3, 3400, 0, 3600);
  Quote(3600, {}, 3599, 3601);  // bid below the take-profit: nothing
  EXPECT_TRUE(queue_.tasks.empty());
  Quote(3601, {}, 3600, 3602);
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_STREQ(queue_.tasks[0].Description, "对 m2705(买) 执行止盈（止盈触发: 3600.000，方式: 0,2）");
  EXPECT_EQ(LogsOf(3009)[0].rfind("8|自动|m2705|2|1|0|3|0.000|0.000|3600.000|", 0), 0u);
}

TEST_F(StopLossMonitorTest, AStopThatFiresIsNotTestedForItsTakeProfit) {
  monitor_.Settings().trigger = 1;
  monitor_.Settings().triggerMethodP = 0;
  Hold('3', 0, 2);
  // A short stop at 3500 and a take-profit at 3600 that also "holds" (the
  // price is not above it... for a short: at or below 3600).
  AddStop(0, 2, 3500, 0, 3600);
  Quote(3550, {});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(LogsOf(3009)[0].substr(0, 2), "7|");
  EXPECT_EQ(queue_.tasks[0].Direction, '0');
}

TEST_F(StopLossMonitorTest, ShortStopsOnTheAskWithTheLastPriceInItsPlace) {
  monitor_.Settings().trigger = 2;
  monitor_.Settings().triggerMethodL = 1;
  Hold('3', 0, 2);
  AddStop(0, 2, 3500);
  Quote(3490, {3490}, 3499, 3500, {}, {3500});  // ask 1 3500, its entry 3500
  ASSERT_EQ(queue_.tasks.size(), 1u);
  positions_.Clear();
  queue_.tasks.clear();
  Hold('3', 0, 2);
  AddStop(0, 2, 3500);
  Quote(3501, {3500}, 0, 0, {}, {3502});  // no ask: the last price, with the ask entries
  ASSERT_EQ(queue_.tasks.size(), 1u);
  book_.ReleaseAllStopOrders();
}

TEST_F(StopLossMonitorTest, SharedTodayAndEarlierPartsSplitOneItem) {
  monitor_.Settings().trigger = 1;
  Hold('2', 1, 4);      // earlier days
  Hold('2', 2, 3);      // today
  AddStop(1, 5, 3500);  // shared by both
  ASSERT_EQ(positions_.GetData()[0].Stops->count, 2);
  Quote(3500, {});
  ASSERT_EQ(queue_.tasks.size(), 2u);
  EXPECT_EQ(queue_.tasks[0].Volume, 3);
  EXPECT_EQ(queue_.tasks[0].OffsetFlag, '3');
  EXPECT_EQ(queue_.tasks[1].Volume, 2);
  EXPECT_EQ(queue_.tasks[1].OffsetFlag, '1');
  EXPECT_NE(std::string(queue_.tasks[0].Description).find("(买,今仓)"), std::string::npos);
  EXPECT_NE(std::string(queue_.tasks[1].Description).find("(买,昨仓)"), std::string::npos);
  EXPECT_EQ(Items(0), 0);
  EXPECT_EQ(positions_.GetData()[1].StopOrderVolume, 3);
  // The logged volume of a list shared by two is what each part orders.
  EXPECT_EQ(LogsOf(3009)[0].rfind("7|自动|m2705|2|1|2|3|", 0), 0u);
  EXPECT_EQ(LogsOf(3009)[1].rfind("7|自动|m2705|2|1|1|2|", 0), 0u);
}

TEST_F(StopLossMonitorTest, FrozenUnitsLimitTheOrderAndItemsOfOneRecord) {
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 5, 2);
  AddStop(0, 4, 3500);
  Quote(3500, {});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(queue_.tasks[0].Volume, 3);
  EXPECT_EQ(Items(0), 0);
  EXPECT_EQ(LogsOf(0), (std::vector<std::string>{"1|可用数量（3）小于止损数量，以可用数量下单"}));

  // Two items firing together never order more than is available.
  positions_.Clear();
  queue_.tasks.clear();
  Hold('2', 0, 3);
  AddStop(0, 2, 3500);
  AddStop(0, 2, 3490);
  Quote(3480, {});
  ASSERT_EQ(queue_.tasks.size(), 2u);
  EXPECT_EQ(queue_.tasks[0].Volume + queue_.tasks[1].Volume, 3);
  book_.ReleaseAllStopOrders();
}

TEST_F(StopLossMonitorTest, NothingAvailableKeepsTheItemAndTellsTheUserOnce) {
  monitor_.Settings().trigger = 1;
  InvestorPosition_Lite &p = Hold('2', 0, 2, 2);
  AddStop(0, 2, 3500);
  Quote(3500, {});
  Quote(3499, {});
  EXPECT_TRUE(queue_.tasks.empty());
  EXPECT_EQ(Items(0), 1);
  EXPECT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(LogsOf(0), (std::vector<std::string>{"1|可用数量为0，未能转让"}));
  // The close order is cancelled: the next quote fires it.
  p.FrozenVolume = 0;
  Quote(3498, {});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(queue_.tasks[0].Volume, 2);
  EXPECT_EQ(Items(0), 0);
  EXPECT_EQ(host_.notices.size(), 1u);
}

TEST_F(StopLossMonitorTest, NothingFiresWhileTheTradeLinkIsDown) {
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 2);
  AddStop(0, 2, 3480, 10, 0, 3500);
  host_.linkUp = false;
  Quote(3520, {});  // trailing still follows: 3500
  Quote(3500, {});  // would fire
  EXPECT_TRUE(queue_.tasks.empty());
  ASSERT_EQ(Items(0), 1);
  EXPECT_DOUBLE_EQ(positions_.GetData()[0].Stops->first->order.StopPrice, 3500);
  EXPECT_TRUE(LogsOf(3009).empty());
  host_.linkUp = true;
  Quote(3499, {});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(Items(0), 0);
}

TEST_F(StopLossMonitorTest, ATaskThatCannotBeQueuedLeavesTheItemArmed) {
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 2);
  AddStop(0, 2, 3500);
  queue_.refuse = true;
  Quote(3500, {});
  EXPECT_EQ(Items(0), 1);
  queue_.refuse = false;
  Quote(3500, {});
  EXPECT_EQ(Items(0), 0);
}

TEST_F(StopLossMonitorTest, SkipsWhatMayNotFire) {
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 2);
  AddStop(0, 2, 3500);
  host_.dialogOpen = true;  // the key is being edited
  Quote(3400, {});
  host_.dialogOpen = false;
  host_.right = false;
  Quote(3400, {});
  host_.right = true;
  host_.ready = false;
  Quote(3400, {});
  host_.ready = true;
  Quote(0, {});  // no last price
  EXPECT_TRUE(queue_.tasks.empty());
  EXPECT_EQ(Items(0), 1);
  EXPECT_EQ(host_.conditionChecks, 4);  // the condition orders get every quote
  // Without a contract record the position is not checked.
  host_.contract.Instrument.index = 99;
  Quote(3400, {});
  EXPECT_TRUE(queue_.tasks.empty());
  host_.contract.Instrument = handle_;
  Quote(3400, {});
  EXPECT_EQ(queue_.tasks.size(), 1u);
}

TEST_F(StopLossMonitorTest, TrailingMovesAreSavedAndShown) {
  Hold('2', 0, 2);
  AddStop(0, 2, 3480, 10, 0, 3500);
  const int before = log_.cellUpdates;
  Quote(3510, {3505});
  Quote(3535, {3510});
  const StopOrder &o = positions_.GetData()[0].Stops->first->order;
  EXPECT_DOUBLE_EQ(o.StopPrice, 3510);
  EXPECT_DOUBLE_EQ(o.Reference, 3530);
  EXPECT_EQ(log_.cellUpdates, before + 2);
  const std::string file = SavedFile();
  ASSERT_EQ(file.size(), 8u + 56);
  double stop = 0;
  std::memcpy(&stop, file.data() + 8 + 16, 8);
  EXPECT_DOUBLE_EQ(stop, 3510);
  Quote(3520, {3530});  // falls: no move, no save
  EXPECT_EQ(log_.cellUpdates, before + 2);
}

TEST_F(StopLossMonitorTest, ConfirmationReadsTheArrayOfThePriceInUse) {
  // Only the array that belongs to the price in use confirms (count 2); the
  // two others hold entries that would refuse.
  struct Case {
    const char *name;
    char side;
    int method;       // of the stop-loss (the take-profit's method is the same)
    bool takeProfit;  // the item has a take-profit only
    int confirming;   // 0 trades, 1 bids, 2 asks
  };
  const Case cases[] = {
      {"long stop on the last price", '2', 0, false, 0}, {"long stop on bid 1", '2', 1, false, 1},
      {"short stop on the last price", '3', 0, false, 0}, {"short stop on ask 1", '3', 1, false, 2},
      {"long take-profit on bid 1", '2', 1, true, 1},     {"short take-profit on ask 1", '3', 1, true, 2},
      {"short take-profit on the last price", '3', 0, true, 0},
  };
  for (const Case &c : cases) {
    for (int array = 0; array < 3; ++array) {
      positions_.Clear();
      queue_.tasks.clear();
      monitor_.Settings().triggerMethodL = c.method;
      monitor_.Settings().triggerMethodP = c.method;
      monitor_.Settings().trigger = 2;
      monitor_.Settings().triggerP = 2;
      Hold(c.side, 0, 1);
      const bool longSide = c.side == '2';
      // The level sits at 3500; the price in use is at it.
      if (c.takeProfit) {
        AddStop(0, 1, 0, 0, 3500);
      } else {
        AddStop(0, 1, 3500);
      }
      const bool below = longSide != c.takeProfit;  // the side the condition wants
      const double good = below ? 3499 : 3501;
      const double bad = below ? 3501 : 3499;
      std::vector<double> entries[3] = {{bad}, {bad}, {bad}};
      entries[array] = {good};
      Quote(3500, entries[0], 3500, 3500, entries[1], entries[2]);
      EXPECT_EQ(queue_.tasks.size(), array == c.confirming ? 1u : 0u) << c.name << ", array " << array;
      book_.ReleaseAllStopOrders();
    }
  }
}

TEST_F(StopLossMonitorTest, TheQuoteSnapshotUsesTheInstrumentsDivisor) {
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 1);
  AddStop(0, 1, 3500);
  StkQuoteRecord q;
  std::memset(static_cast<void *>(&q), 0, sizeof q);
  q.last = 349950;  // 3499.50 with a divisor of 100
  q.bid[0].price = 349940;
  q.bid[0].volume = 7;
  RecentTradesRecord r{};
  r.prices[0] = 350000;
  monitor_.CheckStopOrders(handle_, q, &r, 100);
  ASSERT_EQ(LogsOf(3003).size(), 1u);
  EXPECT_EQ(LogsOf(3003)[0].rfind("m2705|3499.500|3499.400|7|0.000|0|3500.000|0.000|0.000|0.000|", 0), 0u)
      << LogsOf(3003)[0];
}

TEST_F(StopLossMonitorTest, AKeyWithNothingAvailableOnAnyRecordWaitsAndTellsOnce) {
  monitor_.Settings().trigger = 1;
  InvestorPosition_Lite &earlier = Hold('2', 1, 3, 3);
  Hold('2', 2, 2, 2);
  AddStop(1, 5, 3500);
  ASSERT_EQ(earlier.Stops->count, 2);
  Quote(3500, {});
  Quote(3499, {});
  EXPECT_TRUE(queue_.tasks.empty());
  EXPECT_EQ(Items(0), 1);
  EXPECT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(LogsOf(0), (std::vector<std::string>{"1|可用数量为0，未能转让"}));
  // The earlier days' units come free: they are ordered, the rest waits.
  earlier.FrozenVolume = 0;
  Quote(3498, {});
  ASSERT_EQ(queue_.tasks.size(), 1u);
  EXPECT_EQ(queue_.tasks[0].Volume, 3);
  EXPECT_EQ(queue_.tasks[0].OffsetFlag, '1');
  ASSERT_EQ(Items(0), 1);
  EXPECT_EQ(positions_.GetData()[0].Stops->first->order.Volume, 2);
  EXPECT_EQ(host_.notices.size(), 1u);
  // The today's part still has nothing while the earlier days have units:
  // no notice, the earlier days order the rest.
  Quote(3497, {});
  ASSERT_EQ(queue_.tasks.size(), 2u);
  EXPECT_EQ(queue_.tasks[1].Volume, 2);
  EXPECT_EQ(Items(0), 0);
  EXPECT_EQ(host_.notices.size(), 1u);
}

// A host whose notice box runs a message loop: another quote arrives while
// the box is up.
class ReenteringHost : public MonitorHost {
 public:
  void NotifyUser(const std::string &text) override {
    MonitorHost::NotifyUser(text);
    if (inBox) inBox();
  }
  std::function<void()> inBox;
};

TEST_F(StopLossMonitorTest, NoticesComeAfterTheWalkSoANestedQuoteIsSafe) {
  ReenteringHost host;
  host.contract = host_.contract;
  monitor_.SetHost(&host);
  monitor_.Settings().trigger = 1;
  // A record with nothing available and two items: the first item's
  // notice would come while the second remains to be walked.
  InvestorPosition_Lite &a = Hold('2', 0, 2, 2);
  AddStop(0, 1, 3500);
  AddStop(0, 1, 3490);
  int nested = 0;
  host.inBox = [&] {
    // The nested quote fires and frees every item of the list.
    a.FrozenVolume = 0;
    ++nested;
    Quote(3400, {});
  };
  Quote(3480, {});
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(queue_.tasks.size(), 2u);
  EXPECT_EQ(Items(0), 0);
  monitor_.SetHost(&host_);
}

TEST_F(StopLossMonitorTest, AFailedSaveIsToldAfterTheWalk) {
  // The stoporder folder cannot be made: each firing's save fails.
  std::filesystem::create_directories(tmp_.Host("inv1"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  class FailureHost : public LogHost {
   public:
    void ShowSaveFailure(const std::string &) override {
      ++failures;
      itemsWhenTold = itemsLeft ? itemsLeft() : -1;
    }
    std::function<int()> itemsLeft;
    int failures = 0;
    int itemsWhenTold = -1;
  } failing;
  book_.SetHost(&failing);
  failing.itemsLeft = [this] { return Items(0); };
  monitor_.Settings().trigger = 1;
  Hold('2', 0, 4);
  AddStop(0, 2, 3500);
  AddStop(0, 2, 3490);
  Quote(3480, {});
  EXPECT_EQ(queue_.tasks.size(), 2u);
  EXPECT_EQ(failing.failures, 1);
  EXPECT_EQ(failing.itemsWhenTold, 0);  // both items were handled first
  book_.SetHost(&log_);
}

}  // namespace
