// Manual order actions: cancels that go on past a refusal and report it,
// kept orders marked instead of sent, the modify's cancel step, and the
// tasks queued by quick close, reverse, lock and close all (from positions
// and from filled open orders).
#include "orders/tasks/ManualActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "tests/orders/tasks/OrderScriptTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using scripttest::Fake;
using scripttest::MakeOrder;

// One message box as the sink saw it; keeping the type flags lets tests check the icon bits
// (MB_ICONMASK) as well as the text and title.
struct Shown {
  std::string text, title;
  UINT type;
};

// Host double that records what ManualOrderActions asks for: panel activations and kept-order
// sweeps are counted, and trade logs are kept as code/text pairs in the order they arrive.
class ActionsHost : public ManualActionsHost {
 public:
  int LoginState() override { return state; }
  void ActivateTradePanel() override { ++tradePanel; }
  void ActivateOrderPanel() override { ++orderPanel; }
  void TradeLog(int code, const std::string &text) override { logs.push_back({code, text}); }
  void SweepKeptOrders() override { ++sweeps; }
  // Exact match on both code and text, anywhere in the log; order and repeats are ignored, so a
  // test can check one line among several.
  bool HasLog(int code, const std::string &text) const {
    for (const auto &l : logs) {
      if (l.code == code && l.text == text) return true;
    }
    return false;
  }
  // Login state handed to the actions on request; 12 unless a test sets it, as the refusal test
  // does with 13 and a double-click test with 14.
  int state = 12;
  int tradePanel = 0;
  int orderPanel = 0;
  int sweeps = 0;
  std::vector<scripttest::LogRecord> logs;
};

// Global because ProcessCloseToday is a plain function pointer with no context; SetUp puts it back
// to 0, and only the filled-open-order close test sets 1, which turns its close offset into '3'.
int closeToday = 0;
int ProcessCloseToday(const char *) { return closeToday; }

class ManualActionsTest : public ::testing::Test {
 protected:
  // The box sink records each box, then runs duringBox to stand for order returns merged by the
  // box's message loop, and finally returns the scripted answer; the previous sink is saved so
  // TearDown can put it back.
  void SetUp() override {
    closeToday = 0;
    TraderDllApi.ProcessCloseToday = &ProcessCloseToday;
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      boxes.push_back({text, title, type});
      if (duringBox) duringBox();
      return answer;
    });
    engine.SetHost(&scriptHost);
  }
  void TearDown() override { SetMessageBoxSink(previous_); }

  // Starts from a zeroed record; snprintf cuts an over-long code to the field and always ends it.
  // Date 2 is what the reverse test treats as today's position.
  void AddPosition(const char *code, char direction, int volume, int frozen, uint8_t date = 0) {
    InvestorPosition_Lite p{};
    std::snprintf(p.InstrumentID, sizeof p.InstrumentID, "%s", code);
    p.Direction = direction;
    p.HedgeFlag = '1';
    p.Volume = volume;
    p.FrozenVolume = frozen;
    p.PositionDate = date;
    positions.Add(p);
  }
  // Descriptions in queue order, so a whole expected sequence of tasks can be compared in one
  // check.
  std::vector<std::string> TaskNames() {
    std::vector<std::string> names;
    for (int i = 0; i < engine.Tasks().GetCount(); ++i) names.push_back(engine.Tasks().GetData()[i].Description);
    return names;
  }

  scripttest::AdapterScope adapter;
  // Declared before actions, which takes references to orders, positions and engine; members are
  // built in declaration order, so these exist first.
  EArray<CZenkOrderField> orders{kOrderListCapacity};
  EArray<InvestorPosition_Lite> positions{kPositionListCapacity};
  scripttest::Host scriptHost;
  OrderScriptEngine engine{orders, nullptr, nullptr};
  ActionsHost host;
  ManualOrderActions actions{orders, positions, engine, &host};
  std::vector<Shown> boxes;
  // Returned by every box; IDYES unless a test wants the user to stop.
  int answer = IDYES;
  // Run while a box is up (its message loop merges order returns).
  std::function<void()> duringBox;

 private:
  MessageBoxSink previous_;
};

// --- Cancels ---------------------------------------------------------------------------

TEST_F(ManualActionsTest, KeptOrderIsMarkedAndOnlyTheWorkingOrderIsSent) {
  orders.Add(MakeOrder("10000001", 'p', 1, 0, ""));
  orders.Add(MakeOrder("81", '3', 1, 0));
  // Index 7 lies past the two orders; the checks show it yields neither a cancel nor a box. The
  // kept order is only marked '1' and left for the single sweep.
  actions.OnOrderCancelClick({0, 1, 7});
  EXPECT_EQ(orders.GetData()[0].SubmitStatus, '1');
  ASSERT_EQ(Fake().cancels.size(), 1u);
  EXPECT_EQ(Fake().cancels[0], "81");
  EXPECT_EQ(Fake().cancelOrigins[0], "手工撤单");
  EXPECT_TRUE(host.HasLog(3013, "81|手动"));
  EXPECT_EQ(host.sweeps, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ManualActionsTest, RefusedCancelIsReportedInAnyStateAndTheRestAreStillCancelled) {
  host.state = 13;  // the simple layout's orders page
  for (const char *n : {"81", "82", "83"}) orders.Add(MakeOrder(n, '3', 1, 0));
  // One answer per cancel in send order: the second of the three is refused with 7, yet the third
  // is still sent.
  Fake().cancelAnswers = {0, 7, 0};
  actions.OnOrderCancelClick({0, 1, 2});
  EXPECT_EQ(Fake().cancels, (std::vector<std::string>{"81", "82", "83"}));
  EXPECT_TRUE(host.HasLog(3014, "1|7"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "撤单出错 (7) ");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(host.orderPanel, 1);
  EXPECT_EQ(host.sweeps, 1);
}

TEST_F(ManualActionsTest, SeveralRefusalsAreSummedUpInOneBox) {
  for (const char *n : {"81", "82", "83"}) orders.Add(MakeOrder(n, '3', 1, 0));
  // Two refusals, 4 and 5: the box names only the first code and gives the count of refused
  // orders.
  Fake().cancelAnswers = {4, 0, 5};
  actions.OnOrderCancelAllClick();
  EXPECT_EQ(Fake().cancels.size(), 3u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "撤单出错 (4) ，共 2 笔委托撤单出错。");
}

TEST_F(ManualActionsTest, OrdersThatCannotBeCancelledAreCountedAsFailed) {
  // Status '0' with all 1 traded, and an empty id: neither can be sent. With nothing sent the box
  // says the cancel failed; with 83 sent beside one of them it says part failed.
  orders.Add(MakeOrder("81", '0', 1, 1));   // all traded
  orders.Add(MakeOrder("", '3', 1, 0, ""));  // no id
  orders.Add(MakeOrder("83", '3', 1, 0));
  actions.OnOrderCancelClick({0, 1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "撤单失败，委托号为空或处于不可撤状态。  ");
  EXPECT_EQ(boxes[0].title, "失败");
  boxes.clear();
  actions.OnOrderCancelClick({0, 2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "部分委托撤单失败，委托号为空或处于不可撤状态。  ");
  boxes.clear();
  actions.OnOrderCancelClick({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先选择需要撤单的委托。  ");
}

TEST_F(ManualActionsTest, CancelAllMarksKeptOrdersAndSkipsFinishedOnes) {
  orders.Add(MakeOrder("10000001", 'p', 1, 0, ""));
  orders.Add(MakeOrder("81", '5', 1, 0));
  // '5' is skipped as finished, while '1' with 1 of 2 traded is still sent; the kept order is
  // marked, not sent.
  orders.Add(MakeOrder("82", '1', 2, 1));
  actions.OnOrderCancelAllClick();
  EXPECT_EQ(orders.GetData()[0].SubmitStatus, '1');
  EXPECT_EQ(Fake().cancels, (std::vector<std::string>{"82"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ManualActionsTest, ModifyCancelsThenLoadsTheOrderUnlessTheUserStops) {
  orders.Add(MakeOrder("81", '3', 2, 0));
  // Both modify attempts are refused with 9, so the question appears each time and the answer
  // alone decides whether the order is loaded.
  Fake().cancelAnswers = {9, 9};
  answer = IDNO;
  CZenkOrderField loaded;
  EXPECT_FALSE(actions.XPButton30Click(0, &loaded));
  EXPECT_TRUE(host.HasLog(3013, "81|手动改单"));
  EXPECT_TRUE(host.HasLog(3014, "1|9"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "需要修改的委托撤单失败。是否继续修改？  ");
  answer = IDYES;
  EXPECT_TRUE(actions.XPButton30Click(0, &loaded));
  EXPECT_STREQ(loaded.OrderNo, "81");
  // Only the attempt that went on sweeps; the stopped first attempt leaves the count at 0.
  EXPECT_EQ(host.sweeps, 1);
  // A filled order is loaded without a cancel.
  orders.Add(MakeOrder("82", '0', 1, 1));
  // A fully traded order is loaded straight away, so the cancel count stays at the two earlier
  // sends.
  EXPECT_TRUE(actions.XPButton30Click(1, &loaded));
  EXPECT_EQ(Fake().cancels.size(), 2u);
}

// --- Tasks from positions ---------------------------------------------------------------------

TEST_F(ManualActionsTest, QuickReverseOfTwoPositionsQueuesCloseOpenCloseOpen) {
  // Long 3 with 1 frozen, and short 2 dated 2; the reverse queues a close and then an open for
  // each, in selection order.
  AddPosition("cu2701", '2', 3, 1);
  AddPosition("cu2701", '3', 2, 0, 2);
  actions.OnPositionReverseClick({0, 1}, true);
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(买) 快捷反手（转让）", "对 cu2701(买) 快捷反手（反向订立）",
                                                   "对 cu2701(卖) 快捷反手（转让）", "对 cu2701(卖) 快捷反手（反向订立）"}));
  // Both closes placed; the opens wait for them.
  ASSERT_EQ(Fake().inserts.size(), 2u);
  EXPECT_EQ(Fake().inserts[0].direction, '1');
  EXPECT_EQ(Fake().inserts[0].offset, '1');
  EXPECT_EQ(Fake().inserts[0].volume, 2);  // closable: 3 held, 1 frozen
  EXPECT_EQ(Fake().inserts[1].direction, '0');
  EXPECT_EQ(Fake().inserts[1].offset, '3');  // today's position
  const OrderScript &open = engine.Tasks().GetData()[1];
  EXPECT_EQ(open.WaitPrevious, 1);
  EXPECT_EQ(open.Direction, '1');
  EXPECT_EQ(open.OffsetFlag, '0');
  EXPECT_EQ(open.Source, scriptsource::kManual);
}

// Lock opens the opposite side for everything held, 5 here, even though all 5 are frozen by a
// pending close.
TEST_F(ManualActionsTest, QuickLockTakesTheWholeVolumeFrozenIncluded) {
  AddPosition("cu2701", '2', 5, 5);
  actions.OnPositionLockClick({0}, true);
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(Fake().inserts[0].volume, 5);
  EXPECT_EQ(Fake().inserts[0].direction, '1');
  EXPECT_EQ(Fake().inserts[0].offset, '0');
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(买) 快捷锁仓"}));
}

TEST_F(ManualActionsTest, QuickCloseOfFrozenPositionsQueuesNothingAndSaysWhy) {
  AddPosition("cu2701", '2', 2, 2);
  // Fully frozen: no task is queued, and the box gives the reason.
  actions.OnPositionCloseClick({0}, true);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "现有的转让委托还未成交，持仓被冻结，不可转让。");
  boxes.clear();
  actions.OnPositionCloseClick({}, true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先选中需要转让的商品。按住 Ctrl 键可进行多选。  ");
  boxes.clear();
  // With the second argument false an empty selection shows nothing, whereas true asks the user to
  // select.
  actions.OnPositionCloseClick({}, false);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ManualActionsTest, CloseAllAsksFirst) {
  AddPosition("cu2701", '2', 2, 0);
  AddPosition("cu2701", '3', 1, 0);
  answer = IDNO;
  // IDNO to the confirmation queues nothing; only the IDYES run queues one close-all task per
  // position.
  actions.XPButton60Click();
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  answer = IDYES;
  actions.XPButton60Click();
  EXPECT_EQ(boxes.back().text, "对所有持仓执行转让操作，是否确认？  ");
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(买) 执行全部转让", "对 cu2701(卖) 执行全部转让"}));
}

// --- Tasks from filled open orders -----------------------------------------------------------

TEST_F(ManualActionsTest, QuickCloseOfFilledOpenOrdersUsesTheTradedVolume) {
  closeToday = 1;
  // Status '5' with 2 of 3 traded: the close takes the 2 traded. The second order is itself a
  // close (offset '1'), so it yields no task, and a lock of it alone asks for filled open orders.
  CZenkOrderField buy = MakeOrder("81", '5', 3, 2);  // cancelled after 2 traded
  buy.Direction = '0';
  buy.OffsetFlag = '0';
  buy.HedgeFlag = '1';
  orders.Add(buy);
  CZenkOrderField closeOrder = MakeOrder("82", '0', 1, 1);
  closeOrder.OffsetFlag = '1';
  orders.Add(closeOrder);
  actions.XPButton40Click({0, 1});
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(买) 快捷转让"}));
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(Fake().inserts[0].direction, '1');
  EXPECT_EQ(Fake().inserts[0].offset, '3');
  EXPECT_EQ(Fake().inserts[0].volume, 2);

  actions.XPButton41Click({1});
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "请先选中需要锁仓的“已成交订立委托”。按住 Ctrl 键可进行多选。  ");
}

TEST_F(ManualActionsTest, DoubleClickOnAFilledOpenOrderPreparesItsCloseAndCancelsNothing) {
  CZenkOrderField buy = MakeOrder("81", '0', 1, 1);
  buy.OffsetFlag = '0';
  orders.Add(buy);
  ManualActionSettings settings;
  // Default settings prepare a close for a filled open order; with clickOrderToClose off it is
  // treated as a cancel of an order that cannot be cancelled, and only the box follows.
  EXPECT_EQ(actions.XPListView1LButtonDblClk(0, settings), DoubleClickResult::kPrepareClose);
  EXPECT_TRUE(Fake().cancels.empty());
  settings.clickOrderToClose = false;
  EXPECT_EQ(actions.XPListView1LButtonDblClk(0, settings), DoubleClickResult::kNothing);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "撤单失败，委托处于不可撤状态。  ");
}

TEST_F(ManualActionsTest, DoubleClickCancelsAWorkingOrderAndReportsARefusal) {
  orders.Add(MakeOrder("81", '3', 1, 0));
  orders.Add(MakeOrder("10000001", 'p', 1, 0, ""));
  ManualActionSettings settings;
  // With directCancelOrder off, a double click asks first; IDNO sends nothing, while IDYES sends
  // the cancel and reports refusal 2 in a box.
  settings.directCancelOrder = false;
  answer = IDNO;
  actions.XPListView1LButtonDblClk(0, settings);
  EXPECT_TRUE(Fake().cancels.empty());
  answer = IDYES;
  host.state = 14;
  Fake().cancelAnswers = {2};
  actions.XPListView1LButtonDblClk(0, settings);
  EXPECT_EQ(Fake().cancels.size(), 1u);
  EXPECT_EQ(boxes.back().text, "撤单出错 (2) ");
  // The kept order at index 1 is marked and swept, and no second cancel goes out.
  actions.XPListView1LButtonDblClk(1, settings);
  EXPECT_EQ(orders.GetData()[1].SubmitStatus, '1');
  EXPECT_EQ(host.sweeps, 1);
  EXPECT_EQ(Fake().cancels.size(), 1u);
}

TEST_F(ManualActionsTest, PositionDoubleClickClosesAtOnceOnlyWithFastClose) {
  AddPosition("cu2701", '3', 2, 0);
  ManualActionSettings settings;
  // Without fastClosePosition the close is only prepared; with it a close is queued at once,
  // buying ('0') against the short.
  EXPECT_EQ(actions.XPListView3LButtonDblClk(0, settings), DoubleClickResult::kPrepareClose);
  settings.fastClosePosition = true;
  EXPECT_EQ(actions.XPListView3LButtonDblClk(0, settings), DoubleClickResult::kQueued);
  ASSERT_EQ(Fake().inserts.size(), 1u);
  EXPECT_EQ(Fake().inserts[0].direction, '0');
  AddPosition("cu2701", '2', 1, 1);
  // A long fully frozen by a pending close is refused with the frozen notice instead of being
  // queued.
  EXPECT_EQ(actions.XPListView3LButtonDblClk(1, settings), DoubleClickResult::kNothing);
  EXPECT_EQ(boxes.back().text, "现有的转让委托还未成交，持仓被冻结，不可转让。");
}

// --- More cancels and the modify's questions ------------------------------------------------

TEST_F(ManualActionsTest, RefusalAndUncancellableOrderInOneSelectionGiveBothBoxes) {
  orders.Add(MakeOrder("81", '3', 1, 0));
  orders.Add(MakeOrder("82", '0', 1, 1));  // all traded
  orders.Add(MakeOrder("83", '3', 1, 0));
  // 81 is refused with 3 and 83 succeeds, so the refusal box comes first, then the partial one for
  // the traded 82. In the second run the only sent order is refused, so the second box reads as a
  // full failure.
  Fake().cancelAnswers = {3, 0};
  actions.OnOrderCancelClick({0, 1, 2});
  EXPECT_EQ(Fake().cancels, (std::vector<std::string>{"81", "83"}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "撤单出错 (3) ");
  EXPECT_EQ(boxes[1].text, "部分委托撤单失败，委托号为空或处于不可撤状态。  ");
  // The only sendable order refused: none succeeded.
  boxes.clear();
  Fake().cancelAnswers = {3};
  actions.OnOrderCancelClick({0, 1});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "撤单失败，委托号为空或处于不可撤状态。  ");
}

// One modify scenario: the order's status, number, second reference and submit status, the answer
// given, the expected question text (null when none is asked), and whether a cancel goes out and
// the order is loaded.
struct ModifyCase {
  const char *name;
  char status;
  const char *number;
  const char *secondRef;
  char submit;
  int answer;
  const char *question;  // null: none asked
  bool cancelSent;
  bool loaded;
};

class ManualActionsModifyTest : public ManualActionsTest, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(ManualActionsModifyTest, TheCancelStepAsksWhereItCannotCancel) {
  const ModifyCase &c = GetParam();
  // Every case uses an order of 2 with nothing traded, so only status, id and submit status differ
  // between rows.
  CZenkOrderField o = MakeOrder(c.number, c.status, 2, 0, c.secondRef);
  o.SubmitStatus = c.submit;
  orders.Add(o);
  answer = c.answer;
  CZenkOrderField loaded;
  std::memset(&loaded, 0, sizeof loaded);
  EXPECT_EQ(actions.XPButton30Click(0, &loaded), c.loaded) << c.name;
  if (c.question != nullptr) {
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.question) << c.name;
    EXPECT_EQ(boxes[0].title, " 确认") << c.name;
  } else {
    EXPECT_TRUE(boxes.empty()) << c.name;
  }
  EXPECT_EQ(Fake().cancels.size(), c.cancelSent ? 1u : 0u) << c.name;
  if (c.cancelSent) {
    EXPECT_TRUE(host.HasLog(3013, std::string(c.number) + "|手动改单")) << c.name;
  }
  if (c.loaded) {
    EXPECT_STREQ(loaded.OrderNo, c.number) << c.name;
    EXPECT_EQ(host.sweeps, 1) << c.name;
  }
}

// Working orders are cancelled without a question; an empty id or status '4' asks under the title
// " 确认", and IDNO stops with no cancel and no load; a cancelled ('5') or kept order loads with no
// cancel and no question.
INSTANTIATE_TEST_SUITE_P(
    Orders, ManualActionsModifyTest,
    ::testing::Values(
        ModifyCase{"working", '3', "81", "S1", '3', IDYES, nullptr, true, true},
        ModifyCase{"no id, go on", '3', "", "", '3', IDYES, "需要修改的委托编号为空，无法撤单。是否继续修改？  ", true, true},
        ModifyCase{"no id, stop", '3', "", "", '3', IDNO, "需要修改的委托编号为空，无法撤单。是否继续修改？  ", false,
                   false},
        ModifyCase{"not cancellable, go on", '4', "81", "S1", '4', IDYES, "需要修改的委托处于不可撤状态。是否继续修改？  ",
                   true, true},
        ModifyCase{"not cancellable, stop", '4', "81", "S1", '4', IDNO, "需要修改的委托处于不可撤状态。是否继续修改？  ",
                   false, false},
        ModifyCase{"cancelled", '5', "81", "S1", '3', IDYES, nullptr, false, true},
        ModifyCase{"kept", 'p', "10000001", "", '0', IDYES, nullptr, false, true}));

TEST_F(ManualActionsTest, ModifyOfAKeptOrderMarksItForTheSweep) {
  orders.Add(MakeOrder("10000001", 'p', 1, 0, ""));
  CZenkOrderField loaded;
  // Modifying a kept order marks it '1' for the sweep rather than sending a cancel; index 5 is
  // past the list and gets the select-first box.
  EXPECT_TRUE(actions.XPButton30Click(0, &loaded));
  EXPECT_EQ(orders.GetData()[0].SubmitStatus, '1');
  EXPECT_TRUE(Fake().cancels.empty());
  boxes.clear();
  EXPECT_FALSE(actions.XPButton30Click(5, &loaded));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先选择需要修改的委托。  ");
}

TEST_F(ManualActionsTest, DoubleClickOnAnOrderWithoutIdSaysSo) {
  orders.Add(MakeOrder("", '3', 1, 0, ""));
  ManualActionSettings settings;
  EXPECT_EQ(actions.XPListView1LButtonDblClk(0, settings), DoubleClickResult::kNothing);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "由于委托号为空，撤单失败。  ");
  EXPECT_EQ(boxes[0].title, "失败");
  EXPECT_TRUE(Fake().cancels.empty());
  // Besides the box, the click activates the trade panel exactly once.
  EXPECT_EQ(host.tradePanel, 1);
}

// --- Reverse and lock of filled open orders ------------------------------------------------

TEST_F(ManualActionsTest, QuickReverseOfFilledOpenOrdersQueuesCloseThenWaitingOpen) {
  CZenkOrderField buy = MakeOrder("81", '0', 2, 2);
  buy.Direction = '0';
  buy.OffsetFlag = '0';
  orders.Add(buy);
  CZenkOrderField sell = MakeOrder("82", '0', 1, 1);
  sell.Direction = '1';
  sell.OffsetFlag = '0';
  orders.Add(sell);
  // Built from filled open orders: buy 2 and sell 1 each give a close and then a waiting open of
  // the traded volume, and the run starts at once.
  actions.XPButton26Click({0, 1});
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(买) 快捷反手（转让）", "对 cu2701(买) 快捷反手（反向订立）",
                                                   "对 cu2701(卖) 快捷反手（转让）", "对 cu2701(卖) 快捷反手（反向订立）"}));
  const OrderScript *t = engine.Tasks().GetData();
  EXPECT_EQ(t[0].Direction, '1');
  EXPECT_EQ(t[0].OffsetFlag, '1');  // the exchange keeps no separate today's positions
  EXPECT_EQ(t[1].Direction, '1');
  EXPECT_EQ(t[1].OffsetFlag, '0');
  EXPECT_EQ(t[1].WaitPrevious, 1);
  EXPECT_EQ(t[1].Volume, 2);
  EXPECT_EQ(t[2].Direction, '0');
  EXPECT_EQ(t[3].Volume, 1);
  EXPECT_TRUE(engine.RunInProgress());

  engine.Clear();
  // Locking the filled sell opens a buy of the same kind ('0', offset '0').
  actions.XPButton41Click({1});
  EXPECT_EQ(TaskNames(), (std::vector<std::string>{"对 cu2701(卖) 快捷锁仓"}));
  EXPECT_EQ(engine.Tasks().GetData()[0].Direction, '0');
  EXPECT_EQ(engine.Tasks().GetData()[0].OffsetFlag, '0');

  engine.Clear();
  boxes.clear();
  actions.XPButton26Click({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先选中需要反手的“已成交订立委托”。按住 Ctrl 键可进行多选。  ");
}

TEST_F(ManualActionsTest, ReverseWhoseCloseIsRefusedWithdrawsTheOpen) {
  engine.SetHost(&scriptHost);
  AddPosition("cu2701", '2', 2, 0);
  // The first insert is answered with refusal 6 and its text: the waiting open is withdrawn
  // without being sent, and the summary counts one failed task.
  Fake().insertAnswers.push_back({6, "超过可平数量"});
  actions.OnPositionReverseClick({0}, true);
  EXPECT_EQ(Fake().inserts.size(), 1u);
  EXPECT_TRUE(scriptHost.HasLine("错误: 任务无法完成。超过可平数量"));
  EXPECT_TRUE(scriptHost.HasLine("由于前一任务未能完成，[对 cu2701(买) 快捷反手（反向订立）]已被撤销。"));
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(scriptHost.HasLine("所有任务均已结束，其中 1 个任务失败。"));
}

TEST_F(ManualActionsTest, PositionsOtherThanLongOrShortQueueNothing) {
  // Direction '1' is neither long nor short; close and lock skip it, and lock also ignores index
  // 9, which lies past the list, all without any box.
  AddPosition("cu2701", '1', 2, 0);  // the net line
  actions.OnPositionCloseClick({0}, true);
  actions.OnPositionLockClick({0, 9}, true);
  EXPECT_EQ(engine.Tasks().GetCount(), 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Fake().inserts.empty());
}

TEST(ManualActionSettingsTest, DefaultsAndValues) {
  TempFolder folder;
  const std::string file = folder.Win("Consign.ini");
  // Read from a file that does not exist yet, so these are the defaults. Afterwards
  // FastClosePosition=2 reads as on, showing that a value other than 0 turns a setting on.
  ManualActionSettings s = LoadManualActionSettings(file);
  EXPECT_TRUE(s.directCancelOrder);
  EXPECT_TRUE(s.clickOrderToClose);
  EXPECT_FALSE(s.fastClosePosition);
  WritePrivateProfileStringA("Script", "DirectCancelOrder", "0", file.c_str());
  WritePrivateProfileStringA("Script", "ClickOrderToClose", "0", file.c_str());
  WritePrivateProfileStringA("Script", "FastClosePosition", "2", file.c_str());
  s = LoadManualActionSettings(file);
  EXPECT_FALSE(s.directCancelOrder);
  EXPECT_FALSE(s.clickOrderToClose);
  EXPECT_TRUE(s.fastClosePosition);
}

// --- Order returns merged while a question is up ----------------------------------------------

TEST_F(ManualActionsTest, ModifyQuestionSurvivesTheOrderListMoving) {
  CZenkOrderField o = MakeOrder("81", '4', 2, 0);
  o.SubmitStatus = '4';
  orders.Add(o);
  // The box adds 600 orders, moving the list's storage, and trades 1 of order 81; the cancel still
  // names 81, and the loaded copy shows the trade, so the order is read again after the question.
  duringBox = [this] {
    // The list grows far past its capacity (it moves) and 81 partly trades.
    for (int k = 0; k < 600; ++k) orders.Add(MakeOrder(std::to_string(1000 + k).c_str(), '3', 1, 0));
    orders.GetData()[0].VolumeTraded = 1;
  };
  CZenkOrderField loaded;
  EXPECT_TRUE(actions.XPButton30Click(0, &loaded));
  EXPECT_EQ(Fake().cancels, std::vector<std::string>{"81"});
  EXPECT_STREQ(loaded.OrderNo, "81");
  EXPECT_EQ(loaded.VolumeTraded, 1);  // the order as it stands now
}

TEST_F(ManualActionsTest, DoubleClickQuestionSurvivesTheOrderListMoving) {
  orders.Add(MakeOrder("10000001", 'p', 1, 0, ""));
  orders.Add(MakeOrder("81", '3', 1, 0));
  ManualActionSettings settings;
  settings.directCancelOrder = false;
  // Growth during the question must not lose order 81, which is still the one cancelled.
  duringBox = [this] {
    for (int k = 0; k < 600; ++k) orders.Add(MakeOrder(std::to_string(1000 + k).c_str(), '3', 1, 0));
  };
  actions.XPListView1LButtonDblClk(1, settings);
  EXPECT_EQ(Fake().cancels, std::vector<std::string>{"81"});
  // The kept order is sent at the opening while the question is up: it has
  // left the list, and nothing else is marked.
  duringBox = [this] { orders.RemoveAt(0, 1); };
  actions.XPListView1LButtonDblClk(0, settings);
  EXPECT_EQ(host.sweeps, 0);
  for (int i = 0; i < orders.GetCount(); ++i) EXPECT_NE(orders.GetData()[i].SubmitStatus, '1');
}

}  // namespace
