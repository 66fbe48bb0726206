// Condition orders and their files: DEALLIST.SET written and read back
// across a restart, what loading drops, a foreign file replaced, a failed
// save reported with the list kept, firing into a task and a fired record
// with its time, firing by hand (untradable contract, stops already passed),
// and the fired file read and trimmed through Dealed2.dat. Writes killed
// half-way are in ConditionFileKillTest.
#include <limits>

#include "tests/orders/conditions/ConditionTestSupport.h"

namespace {

using conditiontest::ConditionTest;
using conditiontest::Inserts;
using conditiontest::Order;
using conditiontest::TimeOfDay;

// Adds nothing of its own. The tests use ConditionTest's `conditions`, `engine`, `host`, `boxes`
// and its file helpers.
class ConditionOrdersTest : public ConditionTest {};

// Three orders that exercise the paused flag, a time trigger, a fixed price and an expiry equal to
// the trading date. All of them must come back after a restart, in their order.
TEST_F(ConditionOrdersTest, TheListSurvivesARestart) {
  ConditionOrder timed = Order("AB1509", conditiontrigger::kAtTime);
  timed.TriggerTime = TimeOfDay(9, 0, 30);
  timed.Flags = kConditionPaused;
  ConditionOrder fixed = Order("HSI1509", conditiontrigger::kByHand);
  fixed.PriceKind = scriptprice::kFixed;
  fixed.OrderPrice = 21500;
  fixed.ExpireDate = 20261214;
  const std::vector<ConditionOrder> orders = {Order(), timed, fixed};
  Arm(orders);
  EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored(orders));

  // The snapshot: last order first, then the empty record.
  const std::vector<std::string> snapshot = host.LogsOf(tradelog::kConditionOrders);
  ASSERT_EQ(snapshot.size(), 4u);
  EXPECT_EQ(snapshot[0],
            "HSI1509|255|0|0|0.000|0|2|0|21500.000|0|0|2|20261214|0|0.000|0.000|0.000|0|0|0|2026|12|14|9|1|2|0|0|0|0|"
            "0|0|0|");
  EXPECT_EQ(snapshot[1],
            "AB1509|3|0|0|0.000|90030|1|0|0.000|0|0|2|0|1|0.000|0.000|0.000|5|1|0|2026|12|14|9|1|2|0|0|0|0|0|0|0|");
  EXPECT_EQ(snapshot[2],
            "cu1509|0|0|3|3500.000|0|1|0|0.000|0|0|2|0|0|0.000|0.000|0.000|5|1|0|2026|12|14|9|1|2|0|0|0|0|0|0|0|");
  EXPECT_EQ(snapshot[3], "");

  Restart();
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  conditions->LoadConditionOrders(20261214);
  ASSERT_EQ(ConditionOrderList().GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // The comparison covers every byte of the in-memory order, not only the fields that are
    // written to the file.
    EXPECT_EQ(std::memcmp(&ConditionOrderList().GetData()[i], &orders[i], sizeof(ConditionOrder)), 0) << i;
  }
  EXPECT_TRUE(boxes.empty());
}

// Loading keeps orders that expire on or after the trading date or are permanent. It drops expired
// orders, contracts that are not tradable, and damaged records. The capitalised "CU1509" is kept
// under the code it was written with and still finds cu1509's quote instrument.
TEST_F(ConditionOrdersTest, LoadingDropsExpiredUntradableAndDamagedOrders) {
  struct Case {
    const char *name;
    ConditionOrder order;
    bool kept;
  };
  // Takes the order by value, applies the change and returns the copy, so each case gets its own
  // variant of Order().
  auto with = [](ConditionOrder o, auto change) {
    change(o);
    return o;
  };
  const std::vector<Case> cases = {
      {"permanent", Order(), true},
      {"for today's trading date", with(Order(), [](ConditionOrder &o) { o.ExpireDate = 20261214; }), true},
      {"for a later date", with(Order(), [](ConditionOrder &o) { o.ExpireDate = 20261215; }), true},
      {"for yesterday", with(Order(), [](ConditionOrder &o) { o.ExpireDate = 20261213; }), false},
      {"a contract not tradable today", Order("zn1509"), false},
      {"the code in capitals", with(Order(), [](ConditionOrder &o) { std::strcpy(o.InstrumentID, "CU1509"); }), true},
      {"volume 0", with(Order(), [](ConditionOrder &o) { o.Volume = 0; }), false},
      {"direction 'x'", with(Order(), [](ConditionOrder &o) { o.Direction = 'x'; }), false},
  };
  std::vector<ConditionOrder> all;
  std::vector<std::string> expected;
  for (const Case &c : cases) {
    all.push_back(c.order);
    if (c.kept) expected.push_back(c.order.InstrumentID);
  }
  // A torn record at the end is not read.
  WriteHostFile(File("DEALLIST.SET"), Stored(all) + std::string(77, '\x01'));
  conditions->LoadConditionOrders(20261214);
  EXPECT_EQ(ListedCodes(), expected);
  // Each kept order carries the quote instrument of its contract.
  for (int i = 0; i < ConditionOrderList().GetCount(); ++i) {
    EXPECT_EQ(ConditionOrderList().GetData()[i].Instrument, FindContractInfo("cu1509")->Instrument);
  }
  // The dropped ones leave the file at the next save.
  ASSERT_TRUE(conditions->SaveConditionOrders());
  // Four cases are kept, so the saved file is 6 + 4 × 128 = 518 bytes: both the dropped orders and
  // the torn tail are gone.
  EXPECT_EQ(FileBytes("DEALLIST.SET").size(), 6u + expected.size() * 128);
}

// With no file, loading makes none. A file with another magic, or one too short to hold a magic,
// is overwritten with the bare magic, that is, an empty list.
TEST_F(ConditionOrdersTest, AForeignFileIsReplacedByAnEmptyList) {
  // No file: an empty list and no file made.
  conditions->LoadConditionOrders(20261214);
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(File("DEALLIST.SET")));

  for (const std::string &foreign : {std::string("ZKDL29") + std::string(128, '\0'), std::string("ZK")}) {
    WriteHostFile(File("DEALLIST.SET"), foreign);
    conditions->LoadConditionOrders(20261214);
    EXPECT_EQ(ConditionOrderList().GetCount(), 0);
    EXPECT_EQ(FileBytes("DEALLIST.SET"), "ZKDL30");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConditionOrdersTest, AFailedSaveIsReportedAndTheListStays) {
  Arm({Order()});
  std::filesystem::remove(File("DEALLIST.SET"));
  // A folder at the file's path makes the write fail while the in-memory list can still grow.
  std::filesystem::create_directory(File("DEALLIST.SET"));
  ASSERT_EQ(ConditionOrderList().Add(Order("AB1509")), 1);
  host.logs.clear();
  // The failed save returns false, shows one box and logs one message. The list in memory still
  // holds both orders.
  EXPECT_FALSE(conditions->SaveConditionOrders());
  EXPECT_EQ(boxes, (std::vector<std::string>{"错误: 写文件失败，条件单无法保存。  "}));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"cu1509", "AB1509"}));
  EXPECT_EQ(host.LogsOf(tradelog::kMessage), (std::vector<std::string>{"2|写文件失败，条件单无法保存"}));

  // Before the contracts are known nothing is written and nothing said.
  std::filesystem::remove(File("DEALLIST.SET"));
  // With no contract table, saving returns true without writing a file or showing a box.
  FreeContractTable();
  boxes.clear();
  EXPECT_TRUE(conditions->SaveConditionOrders());
  EXPECT_FALSE(std::filesystem::exists(File("DEALLIST.SET")));
  EXPECT_TRUE(boxes.empty());
}

// A session with an empty investor ID gives empty file paths. Loading yields an empty list, saving
// fails with the usual box, and reading fired orders yields nothing.
TEST_F(ConditionOrdersTest, WithoutAnInvestorFolderNoFileIsTouched) {
  // A session that has no investor id (none reported, or one that is no
  // safe folder name and was refused) names no files.
  Arm({Order()});
  TradeSession fresh(nullptr, &panel_);
  ASSERT_EQ(fresh.InvestorID(), "");
  // `orphan` shares the fixture's engine and host but has its own session without an investor ID.
  // Its load empties the shared ConditionOrderList().
  ConditionOrders orphan(nullptr, &fresh, engine.get(), &host);
  EXPECT_EQ(orphan.ListFilePath(), "");
  EXPECT_EQ(orphan.FiredFilePath(), "");

  orphan.LoadConditionOrders(20261214);
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  ASSERT_GE(ConditionOrderList().Add(Order("AB1509")), 0);
  EXPECT_FALSE(orphan.SaveConditionOrders());
  EXPECT_EQ(boxes, (std::vector<std::string>{"错误: 写文件失败，条件单无法保存。  "}));
  EXPECT_TRUE(orphan.ReadFiredOrders().empty());
  // The investor's own file and the user folder are as they were.
  EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({Order()}));
  // Nothing is written directly under ZenkUser/, so an empty ID does not fall back to the user
  // folder itself.
  EXPECT_FALSE(std::filesystem::exists(tree.Path("ZenkUser/DEALLIST.SET")));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("ZenkUser/Dealed.dat")));
}

// Firing the order at index 1 removes it from the list and from the saved file. It queues one task
// but does not start it, so nothing is inserted. It appends one record to Dealed.dat and logs one
// line on the condition channel.
TEST_F(ConditionOrdersTest, FiringQueuesATaskAndRecordsTheFiring) {
  ConditionOrder stop = Order();
  stop.StopLoss = 3400;
  stop.Trailing = 20;
  stop.TakeProfit = 3700;
  stop.PriceTicks = 2;
  Arm({Order("AB1509"), stop, Order("HSI1509")});
  host.logs.clear();

  ASSERT_TRUE(conditions->FireConditionOrder(1, FindContractInfo("cu1509")));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"AB1509", "HSI1509"}));
  EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({Order("AB1509"), Order("HSI1509")}));

  // The task of source 2, not started: the caller starts the tasks.
  ASSERT_EQ(engine->Tasks().GetCount(), 1);
  const OrderScript &task = engine->Tasks().GetData()[0];
  EXPECT_STREQ(task.InstrumentID, "cu1509");
  EXPECT_STREQ(task.Description, "条件单: cu1509(最新价) >= 3500.00, 止损 3400.00 浮动 20.00 止盈 3700.00");
  EXPECT_EQ(task.Source, scriptsource::kCondition);
  EXPECT_EQ(task.Direction, '0');
  EXPECT_EQ(task.OffsetFlag, '0');
  EXPECT_EQ(task.HedgeFlag, '1');
  EXPECT_EQ(task.Volume, 2);
  EXPECT_EQ(task.PriceKind, scriptprice::kCounterpartyPlus);
  EXPECT_DOUBLE_EQ(task.PriceValue, 20);  // two ticks of 10
  EXPECT_EQ(task.TimeOut, 5);
  EXPECT_EQ(task.ReInput, 1);
  EXPECT_EQ(task.WaitPrevious, 0);
  EXPECT_EQ(task.StopLoss, 3400);
  EXPECT_EQ(task.Trailing, 20);
  EXPECT_EQ(task.TakeProfit, 3700);
  EXPECT_TRUE(Inserts().empty());

  // Dealed.dat: the order as it was, then the local time of firing.
  const std::string fired = FileBytes("Dealed.dat");
  ASSERT_EQ(fired.size(), 6u + 128);
  EXPECT_EQ(fired.substr(0, 6), "ZKDD13");
  // The first 112 bytes of the fired record equal the order as it was armed. Offset 112 is where
  // TimeStamp starts, so the 16-byte firing time takes the place of the stored timestamp.
  EXPECT_EQ(std::memcmp(fired.data() + 6, &stop, 112), 0);
  EXPECT_EQ(std::memcmp(fired.data() + 6 + 112, &host.now, 16), 0);

  EXPECT_EQ(host.LogsOf(tradelog::kConditionChannel),
            (std::vector<std::string>{"7|自动|cu1509|0|0|3|3500.000|0|1|2|0.000|0|0|2|0|0|3400.000|20.000|3700.000|5|1|0|"
                                      "2026|12|14|9|1|2"}));
  // A second firing is appended after the first.
  ASSERT_TRUE(conditions->FireConditionOrder(0, FindContractInfo("AB1509")));
  EXPECT_EQ(FileBytes("Dealed.dat").size(), 6u + 2 * 128);
  // The second firing adds 128 bytes and leaves the first 134 bytes unchanged.
  EXPECT_EQ(FileBytes("Dealed.dat").substr(0, 6 + 128), fired);
  // An index outside the list does nothing.
  EXPECT_TRUE(conditions->FireConditionOrder(5, nullptr));
  EXPECT_TRUE(conditions->FireConditionOrder(-1, nullptr));
  EXPECT_EQ(engine->Tasks().GetCount(), 2);
}

// Only a counterparty price takes the order's time-out, and a time-out of 0 becomes -1. Every
// other kind gets -1. The price value is ticks × 10 for counterparty and queue prices (3 gives 30,
// 1 gives 10), the order price for a fixed price, and 0 for limit prices. Stops reach the task
// only when the offset is '0'.
TEST_F(ConditionOrdersTest, TheTaskFollowsThePriceKindAndOffset) {
  struct Case {
    const char *name;
    uint8_t priceKind;
    int32_t timeOut;
    int32_t ticks;
    char offset;
    int32_t taskTimeOut;
    double priceValue;
    bool stops;
  };
  const Case cases[] = {
      {"counterparty", scriptprice::kCounterpartyPlus, 8, 3, '0', 8, 30, true},
      {"counterparty without time-out", scriptprice::kCounterpartyPlus, 0, 0, '0', -1, 0, true},
      {"own side", scriptprice::kQueue, -1, 1, '0', -1, 10, true},
      {"fixed", scriptprice::kFixed, 8, 3, '0', -1, 3512, true},
      {"limit up", scriptprice::kLimitUp, 8, 3, '0', -1, 0, true},
      {"limit down to close", scriptprice::kLimitDown, 8, 3, '1', -1, 0, false},
      {"counterparty to close today", scriptprice::kCounterpartyPlus, 8, 3, '3', 8, 30, false},
  };
  for (const Case &c : cases) {
    ConditionOrderList().Clear();
    engine->Clear();
    ConditionOrder o = Order();
    o.PriceKind = c.priceKind;
    o.TimeOut = c.timeOut;
    o.PriceTicks = c.ticks;
    o.OffsetFlag = c.offset;
    o.OrderPrice = 3512;
    o.StopLoss = 3400;
    o.TakeProfit = 3600;
    o.Trailing = 10;
    ConditionOrderList().Add(o);
    ASSERT_TRUE(conditions->FireConditionOrder(0, FindContractInfo("cu1509"))) << c.name;
    ASSERT_EQ(engine->Tasks().GetCount(), 1) << c.name;
    const OrderScript &task = engine->Tasks().GetData()[0];
    EXPECT_EQ(task.PriceKind, c.priceKind) << c.name;
    EXPECT_EQ(task.TimeOut, c.taskTimeOut) << c.name;
    EXPECT_DOUBLE_EQ(task.PriceValue, c.priceValue) << c.name;
    EXPECT_EQ(task.OffsetFlag, c.offset) << c.name;
    EXPECT_EQ(task.StopLoss, c.stops ? 3400 : 0) << c.name;
    EXPECT_EQ(task.TakeProfit, c.stops ? 3600 : 0) << c.name;
    EXPECT_EQ(task.Trailing, c.stops ? 10 : 0) << c.name;
  }
}

TEST_F(ConditionOrdersTest, AContractWithoutAUsableTickAddsNoTicks) {
  struct Case {
    double tick;
    double priceValue;
  };
  const Case cases[] = {{10, 30},
                        {0, 0},
                        {-10, 0},
                        {std::numeric_limits<double>::quiet_NaN(), 0},
                        {std::numeric_limits<double>::infinity(), 0}};
  // FindContractInfo returns a const pointer. The test changes PriceTick in place to feed each
  // case to the firing.
  CContractInfo *cu = const_cast<CContractInfo *>(FindContractInfo("cu1509"));
  ASSERT_NE(cu, nullptr);
  for (const Case &c : cases) {
    cu->PriceTick = c.tick;
    ConditionOrderList().Clear();
    engine->Clear();
    ConditionOrder o = Order();
    o.PriceTicks = 3;
    ConditionOrderList().Add(o);
    // The price value is PriceTicks × PriceTick only when the tick is positive and finite: 3 × 10
    // = 30. A tick of zero, a negative tick, NaN or infinity adds 0.
    ASSERT_TRUE(conditions->FireConditionOrder(0, cu)) << c.tick;
    ASSERT_EQ(engine->Tasks().GetCount(), 1) << c.tick;
    EXPECT_EQ(engine->Tasks().GetData()[0].PriceValue, c.priceValue) << c.tick;
  }
  // Puts back the tick of 10 that was overwritten through the const_cast.
  cu->PriceTick = 10;
}

// `decimals` sets how the trigger price is printed, so 3500.5 appears as 3500.50, 3500.5 or 3500.
// Opening, time and by-hand triggers print no price; a time prints as hh:mm:ss. The stop part
// appears only when a stop is set, and then all three values use the same decimals.
TEST_F(ConditionOrdersTest, TaskDescriptionsByTrigger) {
  struct Case {
    uint8_t trigger;
    uint8_t word;
    double stopLoss;
    int decimals;
    const char *text;
  };
  const Case cases[] = {
      {conditiontrigger::kPriceAtLeast, conditionprice::kLast, 0, 2, "条件单: cu1509(最新价) >= 3500.50"},
      {conditiontrigger::kPriceAtMost, conditionprice::kBid1, 0, 1, "条件单: cu1509(买一价) <= 3500.5"},
      {conditiontrigger::kPriceAtMost, conditionprice::kAsk1, 0, 0, "条件单: cu1509(卖一价) <= 3500"},
      {conditiontrigger::kAtOpening, conditionprice::kLast, 0, 2, "条件单: cu1509(开盘时)"},
      {conditiontrigger::kAtTime, conditionprice::kLast, 0, 2, "条件单: cu1509(09:05:07)"},
      {conditiontrigger::kByHand, conditionprice::kLast, 0, 2, "条件单: cu1509(预埋)"},
      {conditiontrigger::kByHand, conditionprice::kLast, 3400, 1, "条件单: cu1509(预埋), 止损 3400.0 浮动 0.0 止盈 0.0"},
  };
  for (const Case &c : cases) {
    ConditionOrder o = Order("cu1509", c.trigger, 3500.5);
    o.PriceWord = c.word;
    o.StopLoss = c.stopLoss;
    if (c.trigger == conditiontrigger::kAtTime) o.TriggerTime = TimeOfDay(9, 5, 7);
    EXPECT_EQ(ConditionTaskDescription(o, c.decimals), c.text);
  }
}

TEST_F(ConditionOrdersTest, FiringByHand) {
  ConditionOrder paused = Order("AB1509", conditiontrigger::kByHand);
  paused.Flags = kConditionPaused;
  Arm({Order("zn1509"), paused});
  host.logs.clear();

  // A contract that is not tradable: the order is dropped and saved.
  EXPECT_TRUE(conditions->FireConditionOrder(0, nullptr));
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示: 商品 zn1509 不可交易。  "}));
  EXPECT_EQ(host.LogsOf(tradelog::kMessage), (std::vector<std::string>{"2|商品zn1509不可交易"}));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"AB1509"}));
  EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({paused}));
  EXPECT_EQ(engine->Tasks().GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(File("Dealed.dat")));

  // A paused order fires by hand; its fired record says so.
  EXPECT_TRUE(conditions->FireConditionOrder(0, nullptr));
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  EXPECT_EQ(engine->Tasks().GetCount(), 1);
  const std::string fired = FileBytes("Dealed.dat");
  ASSERT_EQ(fired.size(), 6u + 128);
  EXPECT_EQ(static_cast<uint8_t>(fired[6 + 105]), kConditionPaused | kConditionFiredByHand);
  ASSERT_EQ(host.LogsOf(tradelog::kConditionChannel).size(), 1u);
  EXPECT_EQ(host.LogsOf(tradelog::kConditionChannel)[0].rfind("7|手动|AB1509|255|", 0), 0u);
}

// For an order to open, a buy is refused when the last price is at or below its stop loss or at or
// above its target; a sell is the mirror. With method 1 a stop compares against the bid for a buy
// (stop 96 against bid 96 is refused) and the ask for a sell. A buy target also counts the bid, so
// target 98 against bid 96 fires.
TEST_F(ConditionOrdersTest, FiringByHandRefusedWhenTheMarketPassedTheStops) {
  struct Case {
    const char *name;
    char direction;
    double stopLoss;
    double takeProfit;
    int bookMethod;  // Script/StopTriggerMethodL and P
    const char *box;  // empty: fired
  };
  // Last 97, bid 96, ask 98.
  const Case cases[] = {
      {"buy, stop below the last", '0', 96, 0, 0, ""},
      {"buy, stop at the last", '0', 97, 0, 0, "最新价已达到或超过止损价，请先修改止损价。  "},
      {"buy, stop above the last", '0', 98, 0, 0, "最新价已达到或超过止损价，请先修改止损价。  "},
      {"buy, stop at the bid with the book method", '0', 96, 0, 1, "最新价已达到或超过止损价，请先修改止损价。  "},
      {"sell, stop above the last", '1', 98, 0, 0, ""},
      {"sell, stop at the last", '1', 97, 0, 0, "最新价已达到或超过止损价，请先修改止损价。  "},
      {"sell, stop at the ask with the book method", '1', 98, 0, 1, "最新价已达到或超过止损价，请先修改止损价。  "},
      {"buy, target above the last", '0', 0, 99, 0, ""},
      {"buy, target at the last", '0', 0, 97, 0, "最新价已达到或超过止盈价，请先修改止盈价。  "},
      {"buy, target at the ask with the book method (the bid counts)", '0', 0, 98, 1, ""},
      {"sell, target at the last", '1', 0, 97, 0, "最新价已达到或超过止盈价，请先修改止盈价。  "},
      {"sell, target below the last", '1', 0, 96, 0, ""},
  };
  Tick("AB1509", 97, 96, 98);
  for (const Case &c : cases) {
    const std::string method = std::to_string(c.bookMethod);
    // Both trigger-method keys are rewritten before each case, so the method in the case is the
    // one in effect.
    tree.Write("ZenkUser/inv1/Consign.ini",
               "[Script]\r\nStopTriggerMethodL=" + method + "\r\nStopTriggerMethodP=" + method + "\r\n");
    ConditionOrderList().Clear();
    engine->Clear();
    boxes.clear();
    ConditionOrder o = Order("AB1509", conditiontrigger::kByHand);
    o.Direction = c.direction;
    o.StopLoss = c.stopLoss;
    o.TakeProfit = c.takeProfit;
    ConditionOrderList().Add(o);
    // An empty box text means the case expects the order to fire.
    const bool refused = c.box[0] != '\0';
    EXPECT_EQ(conditions->FireConditionOrder(0, nullptr), !refused) << c.name;
    EXPECT_EQ(ConditionOrderList().GetCount(), refused ? 1 : 0) << c.name;
    EXPECT_EQ(engine->Tasks().GetCount(), refused ? 0 : 1) << c.name;
    if (refused) {
      EXPECT_EQ(boxes, (std::vector<std::string>{std::string("提示: ") + c.box})) << c.name;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
  }
  // Only orders to open are checked.
  ConditionOrderList().Clear();
  ConditionOrder close = Order("AB1509", conditiontrigger::kByHand);
  close.OffsetFlag = '1';
  close.StopLoss = 98;
  ConditionOrderList().Add(close);
  EXPECT_TRUE(conditions->FireConditionOrder(0, nullptr));
}

// A missing file, or one with another magic, gives an empty list and is left untouched. Otherwise
// the newest 100 are always shown, but the file is rewritten only above 150 records. So 150
// records stay with their 40 torn bytes (6 + 150 × 128 + 40 = 19246), while 151 and 260 become
// exactly the newest 100. No Dealed2.dat remains afterwards.
TEST_F(ConditionOrdersTest, TheFiredFileIsTrimmedThroughDealed2) {
  // No file, or another magic: an empty list, the file untouched.
  EXPECT_TRUE(conditions->ReadFiredOrders().empty());
  WriteHostFile(File("Dealed.dat"), "ZKDL30");
  EXPECT_TRUE(conditions->ReadFiredOrders().empty());
  EXPECT_EQ(FileBytes("Dealed.dat"), "ZKDL30");

  struct Case {
    int stored;
    size_t fileAfter;  // records
  };
  for (const Case c : {Case{150, 150}, Case{151, 100}, Case{260, 100}}) {
    std::vector<ConditionOrder> all;
    for (int i = 0; i < c.stored; ++i) {
      ConditionOrder o = Order();
      o.Volume = i + 1;
      all.push_back(o);
    }
    // A torn record at the end is left out.
    WriteHostFile(File("Dealed.dat"), Stored(all, kFiredOrdersMagic) + std::string(40, 'z'));
    const std::vector<ConditionOrder_Save_14> shown = conditions->ReadFiredOrders();
    ASSERT_EQ(shown.size(), 100u) << c.stored;
    EXPECT_EQ(shown.front().Volume, c.stored - 99) << c.stored;
    EXPECT_EQ(shown.back().Volume, c.stored) << c.stored;
    const std::string after = FileBytes("Dealed.dat");
    if (c.fileAfter == 100) {
      EXPECT_EQ(after, Stored(std::vector<ConditionOrder>(all.end() - 100, all.end()), kFiredOrdersMagic));
    } else {
      EXPECT_EQ(after.size(), 6u + 150 * 128 + 40);
    }
    EXPECT_FALSE(std::filesystem::exists(File("Dealed2.dat"))) << c.stored;
  }

  // A firing after a torn append keeps the records whole.
  WriteHostFile(File("Dealed.dat"), Stored({Order()}, kFiredOrdersMagic) + std::string(60, 'z'));
  Arm({Order("AB1509")});
  ASSERT_TRUE(conditions->FireConditionOrder(0, FindContractInfo("AB1509")));
  const std::string fired = FileBytes("Dealed.dat");
  ASSERT_EQ(fired.size(), 6u + 2 * 128);
  EXPECT_EQ(std::string(fired.data() + 6 + 128, 6), "AB1509");

  // "全部删除".
  conditions->DeleteFiredOrders();
  EXPECT_FALSE(std::filesystem::exists(File("Dealed.dat")));
  EXPECT_TRUE(conditions->ReadFiredOrders().empty());
}

// An order counts as armed when it has a price, opening or time trigger and is not paused. By-hand
// orders never count, and an empty list gives false.
TEST_F(ConditionOrdersTest, ArmedOrdersForTheCheckList) {
  struct Case {
    uint8_t trigger;
    uint8_t flags;
    bool armed;
  };
  const Case cases[] = {{conditiontrigger::kPriceAtLeast, 0, true},
                        {conditiontrigger::kAtOpening, 0, true},
                        {conditiontrigger::kAtTime, 0, true},
                        {conditiontrigger::kByHand, 0, false},
                        {conditiontrigger::kPriceAtLeast, kConditionPaused, false}};
  EXPECT_FALSE(conditions->HasArmedConditionOrders());
  for (const Case &c : cases) {
    ConditionOrderList().Clear();
    ConditionOrder o = Order("cu1509", c.trigger);
    o.Flags = c.flags;
    ConditionOrderList().Add(o);
    EXPECT_EQ(conditions->HasArmedConditionOrders(), c.armed) << int(c.trigger) << " " << int(c.flags);
  }
}

}  // namespace
