// The order-script task engine as a state machine: prices by kind and the
// refusals of a missing price, the one-sided book, placement outcomes,
// time-out → own cancel → cancelled → re-entry at a fresh price, re-input
// off, cancels refused (as filled and otherwise), orders the engine cannot
// cancel, system cancels, waiting on a previous task, abort, the run's end,
// and orders looked up by number while the order list moves or is refilled.
#include "orders/tasks/OrderScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/Profile.h"
#include "tests/orders/tasks/OrderScriptTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using scripttest::Fake;
using scripttest::MakeOrder;

// Fixture that joins one engine to a scripted host, a kept-order store and an order list. Time
// moves only through Tick, so every time-out below is counted in simulated milliseconds, never
// wall time.
class OrderScriptTest : public ::testing::Test {
 protected:
  // ScriptSettings returns shared settings by reference. Resetting them before each test keeps a
  // setting changed by one test out of the next. The host and the kept store are attached before
  // any task is added.
  void SetUp() override {
    ScriptSettings() = OrderScriptSettings();
    engine.SetHost(&host);
    engine.SetKeptOrders(&kept);
  }
  // Resets the settings again so that tests outside this fixture, such as the plain settings test
  // at the end, also start from defaults.
  void TearDown() override { ScriptSettings() = OrderScriptSettings(); }

  // Builds a task on cu2701 with the '1' argument fixed. The rows and names below use direction
  // '0' as buy and '1' as sell, and offset '1' for the close and '0' for the open of a reverse.
  OrderScript Task(const char *description, char direction, char offset, int volume, uint8_t kind,
                   uint8_t source = scriptsource::kManual) {
    return MakeOrderScript("cu2701", description, direction, offset, '1', volume, kind, source);
  }
  // Add must accept the task with a non-negative result before StartOrderScripts runs the first
  // pass. If a run is already going, the new task joins it.
  void Start(const OrderScript &task) {
    ASSERT_GE(engine.Add(task), 0);
    engine.StartOrderScripts();
  }
  // An order return: the list takes it (merged by number), then the engine.
  void Return(const CZenkOrderField &order) {
    // A match by OrderNo overwrites the stored element in place, so it keeps its index. The engine
    // gets that list element rather than the argument, as a real return would reach it.
    for (int i = 0; i < orders.GetCount(); ++i) {
      if (std::strcmp(orders.GetData()[i].OrderNo, order.OrderNo) == 0) {
        orders.GetData()[i] = order;
        engine.OnScriptOrderStatus(&orders.GetData()[i]);
        return;
      }
    }
    // A new number is appended. The pointer is taken only after Add, because Add may move the
    // list's storage.
    orders.Add(order);
    engine.OnScriptOrderStatus(&orders.GetData()[orders.GetCount() - 1]);
  }
  // The clock moves before the check, so a task placed at tick 0 with the default 5 s time-out is
  // cancelled by the Tick that brings the total to 5000.
  void Tick(uint32_t ms) {
    host.tick += ms;
    engine.CheckOrderScriptTimeouts();
  }

  scripttest::AdapterScope adapter;
  // Declared before kept and engine because both take the list in their constructors, and members
  // are built in declaration order.
  EArray<CZenkOrderField> orders{kOrderListCapacity};
  scripttest::Host host;
  scripttest::Kept kept{orders};
  OrderScriptEngine engine{orders, nullptr, nullptr};
};

// --- Prices ---------------------------------------------------------------------------

struct PriceCase {
  const char *name;
  uint8_t kind;
  char direction;
  double priceValue;
  // Ticks written to priceOffset. The test writes ten times this value to priceOffsetS, so 2 here
  // gives 20 ticks for a stop task.
  int offsetSetting;
  uint8_t source;
  ScriptQuote quote;
  double expected;   // the price sent
  const char *fail;  // the failure line instead, or null
};

class OrderScriptPriceTest : public OrderScriptTest, public ::testing::WithParamInterface<PriceCase> {};

// With PriceTick 0.5, offsets in ticks become price steps of half a unit. A failing row must send
// nothing and end the run with one failure. A placed row sends exactly one order to SHFE.
TEST_P(OrderScriptPriceTest, PlacesAtThePriceOfItsKindOrFails) {
  const PriceCase &c = GetParam();
  host.quote = c.quote;
  host.contract.PriceTick = 0.5;
  ScriptSettings().priceOffset = c.offsetSetting;
  ScriptSettings().priceOffsetS = c.offsetSetting * 10;
  OrderScript t = Task("任务", c.direction, '0', 2, c.kind, c.source);
  t.PriceValue = c.priceValue;
  // TimeOut -1 on the task: every placed row then expects the task list to be empty right after
  // Start.
  t.TimeOut = -1;
  Start(t);
  if (c.fail != nullptr) {
    EXPECT_TRUE(Fake().inserts.empty());
    EXPECT_TRUE(host.HasLine(c.fail)) << c.name;
    EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。")) << c.name;
    return;
  }
  ASSERT_EQ(Fake().inserts.size(), 1u) << c.name;
  EXPECT_DOUBLE_EQ(Fake().inserts[0].price, c.expected) << c.name;
  // The market row, priced 0, is the only one expected to send price type '1'. Every priced row
  // sends '2'.
  EXPECT_EQ(Fake().inserts[0].priceType, c.expected == 0 ? '1' : '2') << c.name;
  EXPECT_EQ(Fake().inserts[0].exchange, "SHFE");
  EXPECT_EQ(engine.Tasks().GetCount(), 0) << c.name;
}

// Fields in order: bid 3499, ask 3500, last 3498, limit up 3800, limit down 3200. The rows confirm
// this order: a k4 buy of last plus 1 gives 3499, and kNoBid zeroes the first field.
const ScriptQuote kBook{3499, 3500, 3498, 3800, 3200};
// Each one-sided book zeroes a single side and keeps every other field of kBook.
const ScriptQuote kNoBid{0, 3500, 3498, 3800, 3200};
const ScriptQuote kNoAsk{3499, 0, 3498, 3800, 3200};
const ScriptQuote kEmpty{0, 0, 0, 0, 0};

// Traced with tick 0.5. A k0 buy takes ask 3500 + 2 × 0.5 = 3501. The stop row uses priceOffsetS
// 20, so 3499 − 20 × 0.5 = 3489. k1 adds PriceValue to the ask with no tick offset (3500 + 3 =
// 3503). k3 starts from the opposite side (buy: bid 3499 − 2 = 3497). k4 starts from last 3498. k5
// and k6 ignore PriceValue 9.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderScriptPriceTest,
    ::testing::Values(
        PriceCase{"k0 buy at ask", 0, '0', 0, 0, 0, kBook, 3500, nullptr},
        PriceCase{"k0 buy plus offset ticks", 0, '0', 0, 2, 0, kBook, 3501, nullptr},
        PriceCase{"k0 sell minus offset ticks", 0, '1', 0, 2, 0, kBook, 3498, nullptr},
        PriceCase{"k0 stop task takes the S offset", 0, '1', 0, 2, 1, kBook, 3489, nullptr},
        PriceCase{"k1 buy ask plus value", 1, '0', 3, 2, 0, kBook, 3503, nullptr},
        PriceCase{"k1 sell bid minus value", 1, '1', 3, 2, 0, kBook, 3496, nullptr},
        PriceCase{"k2 fixed, empty book", 2, '0', 3333, 0, 0, kEmpty, 3333, nullptr},
        PriceCase{"k2 price 0 is a market order", 2, '0', 0, 0, 0, kEmpty, 0, nullptr},
        PriceCase{"k3 buy bid minus value", 3, '0', 2, 0, 0, kBook, 3497, nullptr},
        PriceCase{"k3 sell ask plus value", 3, '1', 2, 0, 0, kBook, 3502, nullptr},
        PriceCase{"k4 buy last plus value", 4, '0', 1, 0, 0, kBook, 3499, nullptr},
        PriceCase{"k4 sell last minus value", 4, '1', 1, 0, 0, kBook, 3497, nullptr},
        PriceCase{"k5 limit up", 5, '1', 9, 0, 0, kBook, 3800, nullptr},
        PriceCase{"k6 limit down", 6, '0', 9, 0, 0, kBook, 3200, nullptr},
        PriceCase{"k0 sell without bid", 0, '1', 0, 0, 0, kNoBid, 0, "错误: 没有买盘，任务无法完成。"},
        PriceCase{"k1 buy without ask", 1, '0', 0, 0, 0, kNoAsk, 0, "错误: 没有卖盘，任务无法完成。"},
        PriceCase{"k3 buy without bid", 3, '0', 0, 0, 0, kNoBid, 0, "错误: 没有买盘，任务无法完成。"},
        PriceCase{"k3 sell without ask", 3, '1', 0, 0, 0, kNoAsk, 0, "错误: 没有卖盘，任务无法完成。"},
        PriceCase{"k4 without last", 4, '0', 0, 0, 0, kEmpty, 0, "错误: 最新价为 0，任务无法完成。"},
        PriceCase{"k5 without limit up", 5, '0', 0, 0, 0, kEmpty, 0, "错误: 涨停价为 0，任务无法完成。"},
        PriceCase{"k6 without limit down", 6, '0', 0, 0, 0, kEmpty, 0, "错误: 跌停价为 0，任务无法完成。"}));

// After the first task fails, its run has ended, so the second Start begins a fresh run. The
// manual task's records carry 0 in the second field and the condition task's carry 2. For a
// missing last price, the condition task's record text differs from its console line.
TEST_F(OrderScriptTest, MissingPriceFailuresWriteTheirTradeLogRecords) {
  host.quote = kNoBid;
  Start(Task("卖出任务", '1', '1', 1, 0));
  EXPECT_TRUE(host.HasLog(3015, "0|0|0|卖出任务"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|没有买盘，任务无法完成"));
  host.quote = kEmpty;
  Start(Task("最新价任务", '0', '0', 1, 4, scriptsource::kCondition));
  EXPECT_TRUE(host.HasLog(3015, "0|2|2|价位为0，任务无法完成"));
}

// With actionOnLimit 1, a sell into a book without bids is placed at the ask, 3500. The warning
// and the record name the other side. Such a placed order counts as fixed-price and ends at once,
// with no time-out to wait through.
TEST_F(OrderScriptTest, OneSidedBookWithActionOnLimitPlacesAtTheOtherSideWithoutTimeOut) {
  ScriptSettings().actionOnLimit = 1;
  host.quote = kNoBid;
  Start(Task("卖出", '1', '1', 3, 0));
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_DOUBLE_EQ(Fake().inserts[0].price, 3500);
  EXPECT_TRUE(host.HasLine("警告: 没有买盘，可能为跌停状态。使用卖一价下单（可能无法成交）。"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|1|跌停状态，使用跌停价下单"));
  // A fixed price: done at once.
  EXPECT_TRUE(host.HasLine("完成: 下单完毕，委托号-81。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);

  // The stop variant is off: a stop task on the same book fails.
  Start(Task("止损卖出", '1', '1', 3, 0, scriptsource::kStop));
  // Only actionOnLimit was set. With the stop setting left at its default, the same book fails the
  // stop task with the plain missing-bid error.
  EXPECT_TRUE(host.HasLine("错误: 没有买盘，任务无法完成。"));
}

// --- Placement --------------------------------------------------------------------------

TEST_F(OrderScriptTest, PlacementLinesAndRecords) {
  // Sell at offset '3' with kind 0, so the price is the bid, 3499. The description is echoed with
  // a full stop. The panel moves to 20 with the abort caption while the task follows order 81, the
  // fake's first number when no answer is queued.
  Start(Task("对 cu2701(买) 快捷转让", '1', '3', 2, 0));
  EXPECT_TRUE(host.HasLine("对 cu2701(买) 快捷转让。"));
  EXPECT_TRUE(host.HasLine("自动下单: cu2701 卖出 转今 2手 价格: 3499.000。"));
  EXPECT_TRUE(host.HasLog(3011, "cu2701|1|3|1|3499.000|2|自动|0|0.000"));
  EXPECT_TRUE(host.HasLog(3012, "0|81"));
  EXPECT_TRUE(host.HasLine("下单完毕，委托号-81。"));
  EXPECT_EQ(host.state, 20);
  EXPECT_EQ(host.caption, "中止");
  ASSERT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_STREQ(engine.Tasks().GetData()[0].OrderRef, "81");
  // A second pass does not place it again.
  engine.RunOrderScript();
  EXPECT_EQ(Fake().inserts.size(), 1u);
}

// With the script time-out at 0, placing the order is the end of the task. The completion line
// says fill is not guaranteed, and the run closes with no failure.
TEST_F(OrderScriptTest, WithoutTimeOutTheTaskEndsWhenPlaced) {
  ScriptSettings().timeOut = 0;
  Start(Task("任务", '0', '0', 1, 0));
  EXPECT_TRUE(host.HasLine("完成: 下单完毕（不保证成交），委托号-81。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_FALSE(engine.RunInProgress());
  // No failure: the page closes by itself and the panel returns to 12.
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));
  EXPECT_EQ(host.state, 12);
  EXPECT_EQ(host.caption, "确认");
}

// An accept with an empty number still counts as placed. The task ends at once, since there is no
// number to follow, and its line ends with a bare dash. A second pass therefore sends nothing.
TEST_F(OrderScriptTest, AcceptedWithoutAnOrderNumberIsNotPlacedTwice) {
  Fake().insertAnswers.push_back({0, ""});
  Start(Task("任务", '0', '0', 1, 0));
  engine.RunOrderScript();
  EXPECT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLine("完成: 下单完毕（不保证成交），委托号-。"));
}

// Everything from "Server message" on is dropped from the refusal text before it reaches the lines
// and records. Because one task failed, the panel waits at 20 with the confirm caption until the
// button is clicked. With no run in progress, that click asks no abort question.
TEST_F(OrderScriptTest, RefusalFailsTheTaskWithTheTextCutAtServerMessage) {
  Fake().insertAnswers.push_back({5, "资金不足Server message: detail"});
  Start(Task("任务", '0', '0', 1, 0));
  EXPECT_TRUE(host.HasLine("错误: 任务无法完成。资金不足"));
  EXPECT_TRUE(host.HasLog(3012, "1||资金不足"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|资金不足"));
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。"));
  EXPECT_TRUE(host.HasLog(3015, "0||1|所有任务均已结束，其中1个任务失败"));
  EXPECT_EQ(host.caption, "确定");
  EXPECT_EQ(host.state, 20);  // stays until the user clicks
  engine.XPButton19Click();
  EXPECT_EQ(host.state, 12);
  EXPECT_EQ(host.caption, "确认");
  EXPECT_EQ(host.abortQuestions, 0);

  // A fixed-price task, kind 2, refused by the order call reports through a different line than
  // the market-priced one above.
  Fake().insertAnswers.push_back({5, "拒绝"});
  OrderScript fixed = Task("定价", '0', '0', 1, 2);
  fixed.PriceValue = 3400;
  Start(fixed);
  EXPECT_TRUE(host.HasLine("错误: 下单出错，任务无法完成。拒绝"));
}

// The tradable check comes before pricing and placing, so no insert is recorded. The stop source
// shows as 1 in the second field of the record.
TEST_F(OrderScriptTest, ContractNotTradableFailsBeforeAnyOrder) {
  host.tradable = false;
  Start(Task("任务", '0', '0', 1, 0, scriptsource::kStop));
  EXPECT_TRUE(Fake().inserts.empty());
  EXPECT_TRUE(host.HasLine("错误: 商品不可交易，[任务]无法完成。"));
  EXPECT_TRUE(host.HasLog(3015, "0|1|2|因商品不可交易而撤销"));
}

// Answer code 3 sends a stop task to the kept-order store with origin, code, price and volume. It
// is not counted as a failure, the host is told the orders changed once, and the run ends cleanly.
TEST_F(OrderScriptTest, ClosedMarketKeepsAutomaticOrdersForTheOpening) {
  // A stop task on a trade system of kind 0 or 1: kept, not failed.
  Fake().insertAnswers.push_back({3, "不是交易时间"});
  Start(Task("止损", '1', '1', 2, 0, scriptsource::kStop));
  ASSERT_EQ(kept.calls.size(), 1u);
  EXPECT_EQ(kept.calls[0].origin, "自动");
  EXPECT_EQ(kept.calls[0].code, "cu2701");
  EXPECT_DOUBLE_EQ(kept.calls[0].price, 3499);
  EXPECT_EQ(kept.calls[0].volume, 2);
  EXPECT_TRUE(host.HasLine("下单出错，已添加为开盘触发单 10000001。不是交易时间"));
  EXPECT_EQ(host.ordersChanged, 1);
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));  // not a failure

  // A manual task, or a trade-system kind above 1, fails instead.
  Fake().insertAnswers.push_back({3, "不是交易时间"});
  Start(Task("手动", '1', '1', 2, 0));
  EXPECT_EQ(kept.calls.size(), 1u);
  EXPECT_TRUE(host.HasLine("错误: 任务无法完成。不是交易时间"));
  Fake().systemKind = 2;
  Fake().insertAnswers.push_back({3, "未处于开盘状态"});
  Start(Task("条件", '1', '1', 2, 0, scriptsource::kCondition));
  EXPECT_EQ(kept.calls.size(), 1u);

  // A store that cannot keep it fails the task.
  Fake().systemKind = 1;
  // A store that refuses the order makes the engine write its own out-of-memory text ahead of the
  // exchange text.
  kept.accept = false;
  Fake().insertAnswers.push_back({3, "交易状态是闭市"});
  Start(Task("条件", '1', '1', 2, 0, scriptsource::kCondition));
  EXPECT_TRUE(host.HasLine("错误: 下单出错。内存不足，添加开盘触发单失败。交易状态是闭市"));
}

// The investor path ends in a backslash because the engine appends the file name directly. The
// stop values are stored under the order number 81 in section Order, each with three decimals.
TEST_F(OrderScriptTest, OpeningTaskWithStopsWritesScriptOrderIni) {
  TempFolder folder;
  const std::string investor = folder.Win() + "\\";
  engine.SetInvestorFolder(investor);
  OrderScript t = Task("开仓", '0', '0', 1, 0);
  t.StopLoss = 3450;
  t.Trailing = 10;
  Start(t);
  char value[64] = {};
  GetPrivateProfileStringA("Order", "81", "", value, sizeof value, (investor + "scriptorder.ini").c_str());
  EXPECT_STREQ(value, "3450.000,10.000,0.000");
}

// --- Time-out, own cancel, re-entry --------------------------------------------------------

TEST_F(OrderScriptTest, TimeOutCancelsThenReentersTheRestAtAFreshPrice) {
  // The order is returned as working, status '3'. At 4000 ms it is still short of the 5 s
  // time-out; the cancel is sent at the next second.
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '3', 2, 0));
  Tick(4000);
  EXPECT_TRUE(Fake().cancels.empty());
  Tick(1000);
  ASSERT_EQ(Fake().cancels.size(), 1u);
  EXPECT_EQ(Fake().cancels[0], "81");
  EXPECT_EQ(Fake().cancelOrigins[0], "自动撤单");
  EXPECT_TRUE(host.HasLine("5 秒内未全部成交，撤单。"));
  EXPECT_TRUE(host.HasLog(3013, "81|自动"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|0|5秒内未全部成交，撤单"));
  // No second cancel while it is on its way.
  Tick(5000);
  EXPECT_EQ(Fake().cancels.size(), 1u);

  // One unit traded before the cancel; the book moved.
  host.quote.ask = 3510;
  Return(MakeOrder("81", '5', 2, 1));
  EXPECT_TRUE(host.HasLine("委托 81 撤单成功。"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|0|撤单成功"));
  ASSERT_EQ(Fake().inserts.size(), 2u);
  EXPECT_EQ(Fake().inserts[1].volume, 1);
  EXPECT_DOUBLE_EQ(Fake().inserts[1].price, 3510);
  ASSERT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_STREQ(engine.Tasks().GetData()[0].OrderRef, "82");

  Return(MakeOrder("82", '0', 1, 1));
  EXPECT_TRUE(host.HasLine("委托 82 已全部成交。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));
  EXPECT_EQ(host.state, 12);
}

// With reInputOrder 0, the cancel confirmation ends the task even though one unit of two was left
// unfilled.
TEST_F(OrderScriptTest, ReInputOffCompletesTheTaskAfterItsCancel) {
  ScriptSettings().reInputOrder = 0;
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '1', 2, 1));
  Tick(5000);
  Return(MakeOrder("81", '5', 2, 1));
  EXPECT_TRUE(host.HasLine("委托 81 撤单成功，任务完成。"));
  EXPECT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));
}

// For a condition task, the task's own ReInput 0 decides, even though the global reInputOrder is
// 1.
TEST_F(OrderScriptTest, ConditionTasksUseTheirOwnReInputFlag) {
  ScriptSettings().reInputOrder = 1;
  OrderScript t = Task("条件单", '0', '0', 2, 0, scriptsource::kCondition);
  t.ReInput = 0;
  Start(t);
  Return(MakeOrder("81", '3', 2, 0));
  Tick(5000);
  Return(MakeOrder("81", '5', 2, 0));
  EXPECT_TRUE(host.HasLine("委托 81 撤单成功，任务完成。"));
  EXPECT_EQ(Fake().inserts.size(), 1u);
}

// A cancel confirmation whose traded count equals the volume (2 of 2) is reported as a full fill,
// with nothing re-entered.
TEST_F(OrderScriptTest, CancelledAfterFillingTheWholeVolumeEndsAsFilled) {
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '3', 2, 0));
  Tick(5000);
  Return(MakeOrder("81", '5', 2, 2));
  EXPECT_TRUE(host.HasLine("委托 81 已全部成交。"));
  EXPECT_EQ(Fake().inserts.size(), 1u);
}

// The refusal text marks the order as filled, so the handler claims it with true but keeps the
// task. The later fill return then ends the task normally.
TEST_F(OrderScriptTest, CancelRefusedAsFilledLeavesTheTaskToItsFill) {
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '3', 2, 0));
  Tick(5000);
  CZenkCancelErrorField refusal;
  std::memset(&refusal, 0, sizeof refusal);
  std::strcpy(refusal.OrderNo, "81");
  std::strcpy(refusal.ErrorText, "委托已全部成交，不可撤单");
  EXPECT_TRUE(engine.OnScriptCancelReturn(&refusal));
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  Return(MakeOrder("81", '0', 2, 2));
  EXPECT_TRUE(host.HasLine("委托 81 已全部成交。"));
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));
  EXPECT_EQ(Fake().inserts.size(), 1u);
}

// The handler returns false for a number no task follows and for a null pointer, so the caller can
// route those elsewhere.
TEST_F(OrderScriptTest, OtherCancelRefusalsFailTheTask) {
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '3', 2, 0));
  Tick(5000);
  CZenkCancelErrorField refusal;
  std::memset(&refusal, 0, sizeof refusal);
  std::strcpy(refusal.OrderNo, "99");
  EXPECT_FALSE(engine.OnScriptCancelReturn(&refusal));  // not a task's order
  EXPECT_FALSE(engine.OnScriptCancelReturn(nullptr));
  std::strcpy(refusal.OrderNo, "81");
  std::strcpy(refusal.ErrorText, "撤单被拒绝");
  EXPECT_TRUE(engine.OnScriptCancelReturn(&refusal));
  EXPECT_TRUE(host.HasLine("错误: 撤单出错，撤单被拒绝，[买入]无法完成。"));
  EXPECT_TRUE(host.HasLog(3014, "1|撤单被拒绝"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|撤单出错，撤单被拒绝"));
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。"));
}

// A non-zero OrderAction answer at the time-out fails the task at once, quoting the code.
TEST_F(OrderScriptTest, OrderActionFailureFailsTheTask) {
  Fake().cancelAnswers.push_back(-3);
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  Tick(5000);
  EXPECT_TRUE(host.HasLine("错误: 撤单出错 (-3)，[买入]无法完成。"));
  EXPECT_TRUE(host.HasLog(3014, "1|-3"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
}

// The task's TimeOut of 8 s replaces the global 5: 7000 ms sends nothing, and 8000 ms cancels.
TEST_F(OrderScriptTest, TheTasksOwnTimeOutWins) {
  OrderScript t = Task("买入", '0', '0', 1, 0);
  t.TimeOut = 8;
  Start(t);
  Return(MakeOrder("81", '3', 1, 0));
  Tick(7000);
  EXPECT_TRUE(Fake().cancels.empty());
  Tick(1000);
  EXPECT_EQ(Fake().cancels.size(), 1u);
  EXPECT_TRUE(host.HasLine("8 秒内未全部成交，撤单。"));
}

// secondRef picks the case. A non-empty reference gives an order that cannot be cancelled; an
// empty one gives an order with no reference to cancel by.
struct UncancellableCase {
  const char *name;
  const char *secondRef;
  const char *warning;
  const char *failure;
};

class OrderScriptUncancellableTest : public OrderScriptTest,
                                     public ::testing::WithParamInterface<UncancellableCase> {};

// The order goes into the list directly, so the engine sees it only by looking it up on its ticks.
// Warnings run every second from 5 to 19, 15 in all. At 20 s after placing the task fails without
// any cancel being sent.
TEST_P(OrderScriptUncancellableTest, WarnsEverySecondThenFailsTwentySecondsAfterPlacing) {
  const UncancellableCase &c = GetParam();
  Start(Task("买入", '0', '0', 1, 0));
  // Merged by a stream: refused at insertion, or without a second reference.
  CZenkOrderField o = MakeOrder("81", c.secondRef[0] != '\0' ? '4' : '3', 1, 0, c.secondRef);
  if (c.secondRef[0] != '\0') o.SubmitStatus = '4';
  orders.Add(o);
  for (int s = 1; s <= 19; ++s) Tick(1000);
  EXPECT_EQ(host.CountLines(c.warning), 15) << c.name;  // seconds 5 to 19
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  Tick(1000);
  EXPECT_TRUE(host.HasLine(c.failure)) << c.name;
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(Fake().cancels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OrderScriptUncancellableTest,
    ::testing::Values(UncancellableCase{"not cancellable", "S1", "异常: 5 秒内未全部成交，但委托不可撤销。",
                                        "错误: 20 秒内未能撤单。[买入]无法完成。"},
                      UncancellableCase{"no second reference", "", "异常: 5 秒内未全部成交，但委托号为空，无法撤单。",
                                        "错误: 由于委托号为空，20 秒内未能撤单。[买入]无法完成。"}));

// With no status ever received, the task is held through 19 s and dropped at the 20 s guard.
TEST_F(OrderScriptTest, PlacedOrderWithoutAnyStatusFailsAfterTheGuardTime) {
  Start(Task("买入", '0', '0', 1, 0));
  Tick(19000);
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  Tick(1000);
  EXPECT_TRUE(host.HasLine("错误: 20 秒内未收到委托回报，[买入]无法完成。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
}

struct StatusCase {
  char status;
  const char *line;
};

class OrderScriptStatusTest : public OrderScriptTest, public ::testing::WithParamInterface<StatusCase> {};

// Statuses the engine did not ask for fail the task and end the run with one failure. The same
// status text is attached in each row.
TEST_P(OrderScriptStatusTest, SystemEndsOfTheOrderFailTheTask) {
  Start(Task("买入", '0', '0', 1, 0));
  CZenkOrderField o = MakeOrder("81", GetParam().status, 1, 0);
  std::strcpy(o.StatusMsg, "收盘撤单");
  Return(o);
  EXPECT_TRUE(host.HasLine(GetParam().line));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。"));
}

// Statuses '2' and '4' share the suspended line; '5' has its own cancelled line.
INSTANTIATE_TEST_SUITE_P(Statuses, OrderScriptStatusTest,
                         ::testing::Values(StatusCase{'5', "错误: 委托 81 被系统撤销，[买入]无法完成。"},
                                           StatusCase{'2', "错误: 委托 81 被系统挂起，[买入]无法完成。"},
                                           StatusCase{'4', "错误: 委托 81 被系统挂起，[买入]无法完成。"}));

// For a system cancel, StatusMsg is printed as a line of its own and logged as its own record,
// ahead of the failure record.
TEST_F(OrderScriptTest, SystemCancelWritesTheStatusText) {
  Start(Task("买入", '0', '0', 1, 0));
  CZenkOrderField o = MakeOrder("81", '5', 1, 0);
  std::strcpy(o.StatusMsg, "收盘撤单");
  Return(o);
  EXPECT_TRUE(host.HasLine("收盘撤单"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|收盘撤单"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|委托被系统撤销，任务失败"));
}

// A partial fill ('1'), status 'a', and a fill of a number no task follows all leave the task
// waiting with its volume of 2 unchanged.
TEST_F(OrderScriptTest, OtherStatusesKeepTheTaskWaiting) {
  Start(Task("买入", '0', '0', 2, 0));
  Return(MakeOrder("81", '1', 2, 1));
  Return(MakeOrder("81", 'a', 2, 1));
  Return(MakeOrder("99", '0', 2, 2));  // someone else's order
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_EQ(engine.Tasks().GetData()[0].Volume, 2);
}

// --- Waiting on a previous task ---------------------------------------------------------------

TEST_F(OrderScriptTest, ReverseOpenIsPlacedOnlyAfterTheCloseFills) {
  OrderScript close = Task("反手（转让）", '1', '1', 2, 0);
  OrderScript open = Task("反手（反向订立）", '1', '0', 2, 0);
  open.WaitPrevious = 1;
  engine.Add(close);
  engine.Add(open);
  engine.StartOrderScripts();
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(Fake().inserts[0].offset, '1');
  Return(MakeOrder("81", '1', 2, 1));
  EXPECT_EQ(Fake().inserts.size(), 1u);
  Return(MakeOrder("81", '0', 2, 2));
  ASSERT_EQ(Fake().inserts.size(), 2u);
  EXPECT_EQ(Fake().inserts[1].offset, '0');
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
}

// k % 2 makes every odd task wait on the one before it. The first answer gives c1 number 81 and
// the second refuses c2, so o2 is withdrawn while o1 keeps waiting on c1.
TEST_F(OrderScriptTest, FailedPredecessorWithdrawsOnlyItsDirectFollower) {
  // close 1, open 1, close 2, open 2 as a reverse of two positions queues.
  const char *names[] = {"c1", "o1", "c2", "o2"};
  for (int k = 0; k < 4; ++k) {
    OrderScript t = Task(names[k], '1', k % 2 ? '0' : '1', 1, 0);
    t.WaitPrevious = k % 2;
    engine.Add(t);
  }
  Fake().insertAnswers.push_back({0, "81"});
  Fake().insertAnswers.push_back({4, "拒绝"});
  engine.StartOrderScripts();
  // c1 placed, o1 waits, c2 refused → o2 withdrawn.
  EXPECT_TRUE(host.HasLine("由于前一任务未能完成，[o2]已被撤销。"));
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|因前置任务未完成而撤销"));
  ASSERT_EQ(engine.Tasks().GetCount(), 2);
  EXPECT_STREQ(engine.Tasks().GetData()[1].Description, "o1");
  EXPECT_EQ(engine.FailureCount(), 1);

  // c1 cancelled by the system → o1 withdrawn too; the run ends with 2.
  Return(MakeOrder("81", '5', 1, 0));
  EXPECT_TRUE(host.HasLine("由于前一任务未能完成，[o1]已被撤销。"));
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 2 个任务失败。"));
  EXPECT_EQ(Fake().inserts.size(), 2u);
}

// Setting the time-out to 0 after placing makes the next check complete the close without
// guarantee. Completing it releases the waiting open, which is the second insert.
TEST_F(OrderScriptTest, UnguaranteedCompletionAtTimeOutReleasesTheFollower) {
  // A time-out set to 0 after placing (the setting changed): the check
  // completes the task without guarantee and releases the follower.
  OrderScript close = Task("c", '1', '1', 1, 0);
  OrderScript open = Task("o", '1', '0', 1, 0);
  open.WaitPrevious = 1;
  engine.Add(close);
  engine.Add(open);
  engine.StartOrderScripts();
  Return(MakeOrder("81", '3', 1, 0));
  ScriptSettings().timeOut = 0;
  Tick(1000);
  EXPECT_TRUE(host.HasLine("完成: [c]下单完毕（不保证成交），委托号-81。"));
  ASSERT_EQ(Fake().inserts.size(), 2u);
}

// --- Abort and the page ------------------------------------------------------------------------

TEST_F(OrderScriptTest, AbortAskedNoKeepsEverythingYesEmptiesTheList) {
  host.state = 15;
  Start(Task("买入", '0', '0', 1, 0));
  host.abortAnswer = false;
  engine.XPButton19Click();
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_EQ(host.state, 20);
  host.abortAnswer = true;
  engine.XPButton19Click();
  EXPECT_EQ(host.abortQuestions, 2);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLog(3015, "0||1|用户中止了所有任务"));
  EXPECT_EQ(host.state, 15);  // the remembered page
  EXPECT_EQ(host.caption, "确认");
  EXPECT_TRUE(Fake().cancels.empty());  // working orders are left alone
  // A late status of the aborted task's order changes nothing.
  Return(MakeOrder("81", '0', 1, 1));
  EXPECT_EQ(host.state, 15);
}

// A remembered state 13 comes back as 12. While host.locked is set, the run writes no panel states
// at all.
TEST_F(OrderScriptTest, RememberedStatesOtherThanTwelveAndFifteenReturnToTwelve) {
  host.state = 13;
  Start(Task("买入", '0', '0', 1, 2));
  EXPECT_EQ(host.state, 12);
  host.locked = true;
  host.state = 13;
  host.states.clear();
  Start(Task("买入", '0', '0', 1, 2));
  EXPECT_TRUE(host.states.empty());
}

// Only the first Start clears the log, so clears stays at 1. c's refusal, answer code 6, is
// counted, and the run's last line counts it once both fills arrive.
TEST_F(OrderScriptTest, TasksAddedDuringARunJoinIt) {
  Start(Task("a", '0', '0', 1, 0));
  Fake().insertAnswers.push_back({0, "82"});
  Fake().insertAnswers.push_back({6, "拒绝"});
  Start(Task("b", '0', '0', 1, 0));
  Start(Task("c", '0', '0', 1, 0));
  // The log was not cleared and the failure of c still counts.
  EXPECT_EQ(host.clears, 1);
  EXPECT_EQ(engine.FailureCount(), 1);
  Return(MakeOrder("81", '0', 1, 1));
  Return(MakeOrder("82", '0', 1, 1));
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。"));
}

// --- The order list moves under the tasks ----------------------------------------------------

TEST_F(OrderScriptTest, OrderListGrowthAndRefillNeverRedirectTheCancel) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  // The list grows far beyond its capacity (it moves), then is refilled in
  // another order: the task's order is no longer at index 0.
  for (int k = 0; k < 600; ++k) orders.Add(MakeOrder(std::to_string(1000 + k).c_str(), '3', 1, 0));
  orders.Clear();
  orders.Add(MakeOrder("70", '3', 1, 0));
  orders.Add(MakeOrder("75", '3', 1, 0));
  orders.Add(MakeOrder("81", '3', 1, 0));
  Tick(5000);
  ASSERT_EQ(Fake().cancels.size(), 1u);
  EXPECT_EQ(Fake().cancels[0], "81");
}

// With its order gone from the list, the task neither cancels nor fails over 30 s. ReattachOrders
// finds 81 filled by number and ends it.
TEST_F(OrderScriptTest, EmptiedListHoldsTheTaskUntilItsOrderIsBack) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  orders.Clear();  // a refresh or the re-login empties the list
  Tick(30000);
  EXPECT_TRUE(Fake().cancels.empty());
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  // The stream brings it back filled: the re-attachment ends the task.
  orders.Add(MakeOrder("70", '0', 1, 1));
  orders.Add(MakeOrder("81", '0', 1, 1));
  engine.ReattachOrders();
  EXPECT_TRUE(host.HasLine("委托 81 已全部成交。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
}

// After a refill without 81, the 20 s guard counts from the reattach: still held at 19 s, dropped
// at 20 s, and no cancel sent.
TEST_F(OrderScriptTest, OrderMissingAfterTheRefillFailsAfterTheGuardTime) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  orders.Clear();
  Tick(30000);
  orders.Add(MakeOrder("70", '3', 1, 0));
  engine.ReattachOrders();
  Tick(19000);
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  Tick(1000);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(Fake().cancels.empty());
}

// A record with status 'p', the form the kept order takes in this file, is passed straight to the
// engine. Even though it carries 81, it does not set the task's Tracked.
TEST_F(OrderScriptTest, KeptOrderNumbersNeverMatchATask) {
  Start(Task("买入", '0', '0', 1, 0));
  CZenkOrderField local = MakeOrder("81", 'p', 1, 0);
  engine.OnScriptOrderStatus(&local);
  EXPECT_EQ(engine.Tasks().GetData()[0].Tracked, 0);
}

// --- A failed task withdraws its direct follower only -------------------------------------

enum class FailureWay {
  kRefused,         // OrderInsert refuses it
  kNotTradable,     // the contract is not in the tradable table
  kNoPrice,         // limit up 0 for a kind-5 task
  kSystemCancel,    // status '5' the engine did not ask for
  kSuspended2,      // status '2'
  kSuspended4,      // status '4'
  kActionError,     // OrderAction answers non-zero at the time-out
  kCancelRefused,   // the cancel is refused for another reason than a fill
  kUncancellable,   // the order cannot be cancelled: 20 s after placing
  kNoStatus,        // no status ever arrives: 20 s after placing
};

struct FailureCase {
  const char *name;
  FailureWay way;
  const char *line;  // the failure line of the first task
};

class OrderScriptFollowerTest : public OrderScriptTest, public ::testing::WithParamInterface<FailureCase> {};

// Giving the open a volume of 7 lets the test show it was never sent. x's 100 s time-out outlasts
// every branch, including the 20 s guards.
TEST_P(OrderScriptFollowerTest, FailureWithdrawsTheWaitingFollowerAndTheRunGoesOn) {
  const FailureCase &c = GetParam();
  // c: the close of a reverse; o: its open, waiting; x: an unrelated task
  // with a long time-out that keeps the run going.
  OrderScript close = Task("c", '1', '1', 2, 0);
  if (c.way == FailureWay::kNotTradable) std::strcpy(close.InstrumentID, "zz9999");
  if (c.way == FailureWay::kNoPrice) {
    close.PriceKind = scriptprice::kLimitUp;
    host.quote.limitUp = 0;
  }
  OrderScript open = Task("o", '1', '0', 7, 0);
  open.WaitPrevious = 1;
  OrderScript other = Task("x", '0', '0', 1, 0);
  other.TimeOut = 100;
  engine.Add(close);
  engine.Add(open);
  engine.Add(other);
  if (c.way == FailureWay::kRefused) Fake().insertAnswers.push_back({4, "拒绝"});
  // In these three ways c takes no number, so x's number 82 is queued. In the others c takes 81
  // and x takes 82 in the fake's sequence.
  if (c.way == FailureWay::kRefused || c.way == FailureWay::kNotTradable || c.way == FailureWay::kNoPrice) {
    Fake().insertAnswers.push_back({0, "82"});
  }
  engine.StartOrderScripts();
  // x's order is returned working before any failure of c, so the run is still in progress after c
  // fails.
  Return(MakeOrder("82", '3', 1, 0));

  switch (c.way) {
    case FailureWay::kSystemCancel:
      Return(MakeOrder("81", '5', 2, 0));
      break;
    case FailureWay::kSuspended2:
      Return(MakeOrder("81", '2', 2, 1));
      break;
    case FailureWay::kSuspended4:
      Return(MakeOrder("81", '4', 2, 0));
      break;
    case FailureWay::kActionError:
      Fake().cancelAnswers.push_back(-1);
      Return(MakeOrder("81", '3', 2, 0));
      Tick(5000);
      break;
    case FailureWay::kCancelRefused: {
      Return(MakeOrder("81", '3', 2, 0));
      Tick(5000);
      CZenkCancelErrorField refusal;
      std::memset(&refusal, 0, sizeof refusal);
      std::strcpy(refusal.OrderNo, "81");
      std::strcpy(refusal.ErrorText, "撤单被拒绝");
      EXPECT_TRUE(engine.OnScriptCancelReturn(&refusal));
      break;
    }
    // As in the cannot-cancel case, the order enters the list without a return, and 20 ticks reach
    // the guard.
    case FailureWay::kUncancellable: {
      CZenkOrderField o = MakeOrder("81", '4', 2, 0);
      o.SubmitStatus = '4';
      orders.Add(o);
      for (int s = 0; s < 20; ++s) Tick(1000);
      break;
    }
    case FailureWay::kNoStatus:
      for (int s = 0; s < 20; ++s) Tick(1000);
      break;
    default:
      break;
  }

  EXPECT_TRUE(host.HasLine(c.line)) << c.name;
  EXPECT_TRUE(host.HasLine("由于前一任务未能完成，[o]已被撤销。")) << c.name;
  EXPECT_TRUE(host.HasLog(3015, "0|0|0|o")) << c.name;
  EXPECT_TRUE(host.HasLog(3015, "0|0|2|因前置任务未完成而撤销")) << c.name;
  EXPECT_EQ(engine.FailureCount(), 1) << c.name;  // the withdrawn follower is not counted
  for (const auto &sent : Fake().inserts) EXPECT_NE(sent.volume, 7) << c.name;  // o never sent
  ASSERT_EQ(engine.Tasks().GetCount(), 1) << c.name;
  EXPECT_STREQ(engine.Tasks().GetData()[0].Description, "x");
  EXPECT_TRUE(engine.RunInProgress());
  EXPECT_EQ(host.caption, "中止");

  // x's fill ends the run, counting only c's failure, and the caption changes from abort to
  // confirm.
  Return(MakeOrder("82", '0', 1, 1));
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。")) << c.name;
  EXPECT_EQ(host.caption, "确定");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OrderScriptFollowerTest,
    ::testing::Values(
        FailureCase{"refused", FailureWay::kRefused, "错误: 任务无法完成。拒绝"},
        FailureCase{"not tradable", FailureWay::kNotTradable, "错误: 商品不可交易，[c]无法完成。"},
        FailureCase{"no price", FailureWay::kNoPrice, "错误: 涨停价为 0，任务无法完成。"},
        FailureCase{"status 5 not asked for", FailureWay::kSystemCancel, "错误: 委托 81 被系统撤销，[c]无法完成。"},
        FailureCase{"status 2", FailureWay::kSuspended2, "错误: 委托 81 被系统挂起，[c]无法完成。"},
        FailureCase{"status 4", FailureWay::kSuspended4, "错误: 委托 81 被系统挂起，[c]无法完成。"},
        FailureCase{"OrderAction error", FailureWay::kActionError, "错误: 撤单出错 (-1)，[c]无法完成。"},
        FailureCase{"cancel refused", FailureWay::kCancelRefused, "错误: 撤单出错，撤单被拒绝，[c]无法完成。"},
        FailureCase{"not cancellable", FailureWay::kUncancellable, "错误: 20 秒内未能撤单。[c]无法完成。"},
        FailureCase{"no status", FailureWay::kNoStatus, "错误: 20 秒内未收到委托回报，[c]无法完成。"}));

// --- Time-out details ------------------------------------------------------------------------

class OrderScriptNoTimeOutTest : public OrderScriptTest, public ::testing::WithParamInterface<uint8_t> {};

// With the script time-out at 0, every market-priced kind listed ends when placed. The working
// order is then left alone for 60 s, with no cancel.
TEST_P(OrderScriptNoTimeOutTest, ScriptTimeOutZeroEndsEveryMarketKindWhenPlaced) {
  ScriptSettings().timeOut = 0;
  OrderScript t = Task("任务", '0', '0', 1, GetParam());
  t.PriceValue = 1;
  Start(t);
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_TRUE(host.HasLine("完成: 下单完毕（不保证成交），委托号-81。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  Return(MakeOrder("81", '3', 1, 0));
  Tick(60000);
  EXPECT_TRUE(Fake().cancels.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderScriptNoTimeOutTest, ::testing::Values(0, 1, 3, 4, 5, 6));

// The stop setting timeOutS 2 replaces timeOut 5 for a stop task, and its record shows source 1.
TEST_F(OrderScriptTest, StopTasksTakeTheirOwnTimeOut) {
  ScriptSettings().timeOut = 5;
  ScriptSettings().timeOutS = 2;
  Start(Task("止损", '1', '1', 1, 0, scriptsource::kStop));
  Return(MakeOrder("81", '3', 1, 0));
  Tick(1000);
  EXPECT_TRUE(Fake().cancels.empty());
  Tick(1000);
  ASSERT_EQ(Fake().cancels.size(), 1u);
  EXPECT_TRUE(host.HasLine("2 秒内未全部成交，撤单。"));
  EXPECT_TRUE(host.HasLog(3015, "0|1|0|2秒内未全部成交，撤单"));
}

class OrderScriptFilledRefusalTest : public OrderScriptTest, public ::testing::WithParamInterface<const char *> {};

// Each listed text marks the cancel refusal as a fill. The task stays, nothing counts as a
// failure, no 3014 record is written, and the fill return ends the run cleanly.
TEST_P(OrderScriptFilledRefusalTest, CancelRefusedAsFilledIsTakenSilently) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '1', 1, 0));
  Tick(5000);
  CZenkCancelErrorField refusal;
  std::memset(&refusal, 0, sizeof refusal);
  std::strcpy(refusal.OrderNo, "81");
  // snprintf bounds the copy to ErrorText's size, as strcpy would not.
  std::snprintf(refusal.ErrorText, sizeof refusal.ErrorText, "%s", GetParam());
  EXPECT_TRUE(engine.OnScriptCancelReturn(&refusal));
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_EQ(engine.FailureCount(), 0);
  EXPECT_FALSE(host.HasLog(3014, std::string("1|") + GetParam()));
  Return(MakeOrder("81", '0', 1, 1));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(host.HasLog(3015, "0||0|所有任务均已结束"));
}

INSTANTIATE_TEST_SUITE_P(Texts, OrderScriptFilledRefusalTest,
                         ::testing::Values("不允许撤销全部成交状态的委托单", "委托已全部成交，不可撤单",
                                           "撤单失败：委托已全部成交，不可撤单"));

// The close is a sell, so the rest (2 − 1 = 1) is re-entered at the moved bid, 3490, still with
// offset '1'. Only the re-entered order's fill, 82, releases the open, which keeps its own volume
// of 2.
TEST_F(OrderScriptTest, ReverseCloseReenteredAfterItsCancelThenReleasesTheOpen) {
  OrderScript close = Task("c", '1', '1', 2, 0);
  OrderScript open = Task("o", '1', '0', 2, 0);
  open.WaitPrevious = 1;
  engine.Add(close);
  engine.Add(open);
  engine.StartOrderScripts();
  Return(MakeOrder("81", '1', 2, 1));
  Tick(5000);
  host.quote.bid = 3490;
  Return(MakeOrder("81", '5', 2, 1));
  // The rest of the close goes again; the open still waits.
  ASSERT_EQ(Fake().inserts.size(), 2u);
  EXPECT_EQ(Fake().inserts[1].volume, 1);
  EXPECT_DOUBLE_EQ(Fake().inserts[1].price, 3490);
  EXPECT_EQ(Fake().inserts[1].offset, '1');
  Return(MakeOrder("82", '0', 1, 1));
  ASSERT_EQ(Fake().inserts.size(), 3u);
  EXPECT_EQ(Fake().inserts[2].offset, '0');
  EXPECT_EQ(Fake().inserts[2].volume, 2);  // the open keeps its own volume
}

// The re-entry after the confirmed cancel finds no bid and fails. That failure withdraws the
// waiting open, so no second insert is made.
TEST_F(OrderScriptTest, ReentryIntoAnEmptiedBookFailsAndWithdrawsTheFollower) {
  OrderScript close = Task("c", '1', '1', 2, 0);
  OrderScript open = Task("o", '1', '0', 2, 0);
  open.WaitPrevious = 1;
  engine.Add(close);
  engine.Add(open);
  engine.StartOrderScripts();
  Return(MakeOrder("81", '3', 2, 0));
  Tick(5000);
  host.quote.bid = 0;
  Return(MakeOrder("81", '5', 2, 0));
  EXPECT_TRUE(host.HasLine("委托 81 撤单成功。"));
  EXPECT_TRUE(host.HasLine("错误: 没有买盘，任务无法完成。"));
  EXPECT_TRUE(host.HasLine("由于前一任务未能完成，[o]已被撤销。"));
  EXPECT_EQ(Fake().inserts.size(), 1u);
  EXPECT_TRUE(host.HasLine("所有任务均已结束，其中 1 个任务失败。"));
}

// While 81 is not in the list, the handler returns false and the task remains. Once the order is
// added directly, the same refusal is claimed and the task is removed.
TEST_F(OrderScriptTest, CancelFailureOfAnOrderNotYetFollowedIsLeftToTheDispatcher) {
  Start(Task("买入", '0', '0', 1, 0));
  CZenkCancelErrorField refusal;
  std::memset(&refusal, 0, sizeof refusal);
  std::strcpy(refusal.OrderNo, "81");
  std::strcpy(refusal.ErrorText, "撤单被拒绝");
  EXPECT_FALSE(engine.OnScriptCancelReturn(&refusal));
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  // Once the order is in the list, the task takes it.
  orders.Add(MakeOrder("81", '3', 1, 0));
  EXPECT_TRUE(engine.OnScriptCancelReturn(&refusal));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
}

// --- The order list refilled while tasks wait (reconnection, re-login) -------------------------

struct RefillCase {
  const char *name;
  char status;          // of the task's order in the refilled list
  int traded;
  const char *line;     // expected line, or null
  bool openPlaced;      // the waiting follower was placed
  bool openWithdrawn;   // the waiting follower was withdrawn
  bool cancelled;       // the task's order was cancelled at the next tick
};

class OrderScriptRefillTest : public OrderScriptTest, public ::testing::WithParamInterface<RefillCase> {};

// Order 70 is added first, so 81 lands at index 1. The list is then emptied for 10 s, past the 5 s
// time-out, with no cancel. The refill puts someone else's working 90 at index 0, and one tick
// after ReattachOrders each row shows what 81's status alone decides.
TEST_P(OrderScriptRefillTest, TasksFindTheirOrdersByNumberAfterTheRefill) {
  const RefillCase &c = GetParam();
  OrderScript close = Task("c", '1', '1', 2, 0);
  OrderScript open = Task("o", '1', '0', 2, 0);
  open.WaitPrevious = 1;
  engine.Add(close);
  engine.Add(open);
  engine.StartOrderScripts();
  orders.Add(MakeOrder("70", '3', 1, 0));
  Return(MakeOrder("81", '3', 2, 0));
  Tick(2000);
  // The refresh chain empties the list; the time-out passes meanwhile.
  orders.Clear();
  Tick(10000);
  EXPECT_TRUE(Fake().cancels.empty()) << c.name;
  // The stream refills it in another order, with a working order of
  // someone else where the task's order used to be.
  orders.Add(MakeOrder("90", '3', 1, 0));
  orders.Add(MakeOrder("81", c.status, 2, c.traded));
  orders.Add(MakeOrder("70", '3', 1, 0));
  engine.ReattachOrders();
  Tick(1000);
  if (c.line != nullptr) {
    EXPECT_TRUE(host.HasLine(c.line)) << c.name;
  }
  if (c.cancelled) {
    EXPECT_EQ(Fake().cancels, std::vector<std::string>{"81"}) << c.name;
  } else {
    EXPECT_TRUE(Fake().cancels.empty()) << c.name;
  }
  EXPECT_EQ(Fake().inserts.size(), c.openPlaced ? 2u : 1u) << c.name;
  EXPECT_EQ(host.HasLine("由于前一任务未能完成，[o]已被撤销。"), c.openWithdrawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, OrderScriptRefillTest,
    ::testing::Values(RefillCase{"still working", '3', 0, "5 秒内未全部成交，撤单。", false, false, true},
                      RefillCase{"partly traded, working", '1', 1, "5 秒内未全部成交，撤单。", false, false, true},
                      RefillCase{"filled meanwhile", '0', 2, "委托 81 已全部成交。", true, false, false},
                      RefillCase{"cancelled by the system", '5', 0, "错误: 委托 81 被系统撤销，[c]无法完成。", false,
                                 true, false}));

// The first cancel went out at 5 s. ReattachOrders itself sends nothing; the next tick asks again
// for the still-working 81. The confirmation then re-enters the order.
TEST_F(OrderScriptTest, CancelLostWithTheLinkIsAskedAgainAfterTheRefill) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  Tick(5000);
  ASSERT_EQ(Fake().cancels.size(), 1u);
  // The link drops; after the refill the order still works.
  orders.Clear();
  Tick(30000);
  orders.Add(MakeOrder("81", '3', 1, 0));
  engine.ReattachOrders();
  EXPECT_EQ(Fake().cancels.size(), 1u);
  Tick(1000);
  EXPECT_EQ(Fake().cancels, (std::vector<std::string>{"81", "81"}));
  Return(MakeOrder("81", '5', 1, 0));
  EXPECT_EQ(Fake().inserts.size(), 2u);  // re-entered at a fresh price
}

// The cancel went out before the list emptied. After a reattach that finds nothing, the 20 s guard
// fails the task, and no second cancel is sent.
TEST_F(OrderScriptTest, CancelledTaskWhoseOrderIsGoneAfterTheRefillFailsAfterTheGuardTime) {
  Start(Task("买入", '0', '0', 1, 0));
  Return(MakeOrder("81", '3', 1, 0));
  Tick(5000);
  orders.Clear();
  engine.ReattachOrders();
  Tick(19000);
  EXPECT_EQ(engine.Tasks().GetCount(), 1);
  Tick(1000);
  EXPECT_TRUE(host.HasLine("错误: 20 秒内未收到委托回报，[买入]无法完成。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_EQ(Fake().cancels.size(), 1u);
}

// --- Order returns delivered in the middle of a pass -----------------------------------------

TEST_F(OrderScriptTest, ReturnDuringOrderInsertNeverLosesTheNewOrderNumber) {
  // a takes 81 and b is added without a pass. The callback fires inside b's OrderInsert, so a is
  // removed mid-pass, yet b must keep 82 at its new index 0.
  Start(Task("a", '0', '0', 1, 0));
  engine.Add(Task("b", '0', '0', 1, 0));
  // While b is being placed, a's order fills: a leaves the list and b moves
  // to index 0.
  Fake().duringInsert = [this] { Return(MakeOrder("81", '0', 1, 1)); };
  engine.RunOrderScript();
  ASSERT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_STREQ(engine.Tasks().GetData()[0].Description, "b");
  EXPECT_STREQ(engine.Tasks().GetData()[0].OrderRef, "82");
  engine.RunOrderScript();
  EXPECT_EQ(Fake().inserts.size(), 2u);  // b is not placed twice
}

// The kept-store callback fills a's order while the stop task is being handed over. Both tasks
// end, a as filled and the stop task as kept, with no failure.
TEST_F(OrderScriptTest, ReturnDuringTheKeptOrderBoxRemovesTheRightTask) {
  // A working task before it; the kept-order store shows a box during which
  // that task's order fills.
  Start(Task("a", '0', '0', 1, 0));
  Fake().insertAnswers.push_back({3, "不是交易时间"});
  kept.during = [this] { Return(MakeOrder("81", '0', 1, 1)); };
  Start(Task("止损", '1', '1', 1, 0, scriptsource::kStop));
  EXPECT_TRUE(host.HasLine("委托 81 已全部成交。"));
  EXPECT_TRUE(host.HasLine("下单出错，已添加为开盘触发单 10000001。不是交易时间"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_EQ(Fake().inserts.size(), 2u);
  EXPECT_EQ(engine.FailureCount(), 0);
}

// The existing 'p' order holds 10000009, yet the line names kept.next, 10000002, as the new local
// number.
TEST_F(OrderScriptTest, KeptOrderLineNamesTheNewLocalNumber) {
  // An older kept order holds a higher number (the counter was reset).
  orders.Add(MakeOrder("10000009", 'p', 1, 0, ""));
  kept.next = 10000002;
  Fake().insertAnswers.push_back({3, "不是交易时间"});
  Start(Task("止损", '1', '1', 1, 0, scriptsource::kStop));
  EXPECT_TRUE(host.HasLine("下单出错，已添加为开盘触发单 10000002。不是交易时间"));
}

// --- Odds and ends -------------------------------------------------------------------------------

TEST_F(OrderScriptTest, FixedPriceTaskKeptForTheOpeningHasNoNumberInItsLine) {
  Fake().insertAnswers.push_back({3, "未处于开盘状态Server message: x"});
  OrderScript t = Task("条件单", '0', '0', 1, 2, scriptsource::kCondition);
  t.PriceValue = 3333;
  Start(t);
  ASSERT_EQ(kept.calls.size(), 1u);
  EXPECT_DOUBLE_EQ(kept.calls[0].price, 3333);
  EXPECT_TRUE(host.HasLine("下单出错，已添加为开盘触发单。未处于开盘状态"));
  EXPECT_EQ(engine.FailureCount(), 0);
}

// Starting with no tasks clears no log, writes no panel state or caption, and begins no run.
TEST_F(OrderScriptTest, StartWithAnEmptyListChangesNothing) {
  engine.StartOrderScripts();
  EXPECT_EQ(host.clears, 0);
  EXPECT_TRUE(host.states.empty());
  EXPECT_TRUE(host.caption.empty());
  EXPECT_FALSE(engine.RunInProgress());
}

// The 200-digit number is cut to OrderRef's size minus one. Clear empties the tasks before the
// 900-character error text, which appears whole in the failure line.
TEST_F(OrderScriptTest, LongOrderNumbersAndErrorTextsAreCutToTheirFields) {
  Fake().insertAnswers.push_back({0, std::string(200, '7')});
  Start(Task("买入", '0', '0', 1, 0));
  ASSERT_EQ(engine.Tasks().GetCount(), 1);
  EXPECT_EQ(std::strlen(engine.Tasks().GetData()[0].OrderRef), sizeof(OrderScript{}.OrderRef) - 1);
  engine.Clear();
  Fake().insertAnswers.push_back({9, std::string(900, 'e')});
  Start(Task("买入", '0', '0', 1, 0));
  EXPECT_TRUE(host.HasLine("错误: 任务无法完成。" + std::string(900, 'e')));
}

// --- Settings ---------------------------------------------------------------------------------

TEST(OrderScriptSettingsTest, StopKeysDefaultToThePlainOnes) {
  TempFolder folder;
  const std::string file = folder.Win("Consign.ini");
  WritePrivateProfileStringA("Script", "PriceOffset", "3", file.c_str());
  WritePrivateProfileStringA("Script", "TimeOut", "9", file.c_str());
  WritePrivateProfileStringA("Script", "ReInputOrder", "0", file.c_str());
  WritePrivateProfileStringA("Script", "ActionOnLimitS", "7", file.c_str());
  LoadScriptSettings(file);
  const OrderScriptSettings s = ScriptSettings();
  EXPECT_EQ(s.priceOffset, 3);
  EXPECT_EQ(s.priceOffsetS, 3);
  EXPECT_EQ(s.timeOut, 9);
  EXPECT_EQ(s.timeOutS, 9);
  EXPECT_EQ(s.reInputOrder, 0);
  EXPECT_EQ(s.reInputOrderS, 1);
  EXPECT_EQ(s.actionOnLimit, 0);
  EXPECT_EQ(s.actionOnLimitS, 1);
  OrderScript stop = MakeOrderScript("x", "d", '0', '0', '1', 1, 0, scriptsource::kStop);
  EXPECT_TRUE(stop.GetActionOnLimit());
  EXPECT_TRUE(stop.GetReInputOrder());
  // A plain TEST has no fixture teardown, so it resets the shared settings itself.
  ScriptSettings() = OrderScriptSettings();
}

}  // namespace
