// The simulated broker's orders, headless: the checks of OrderInsert, the
// order and trade pushes, partial fills, cancels, lots with the close-today
// rules per exchange, funds, the queries and the test hooks.
#include <cmath>
#include <cstring>
#include <set>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;

// Monday 14 December 2026, inside the morning session of every exchange.
using tradingtest::kMorning;

class SimBrokerOrdersTest : public simtest::SimBrokerHarness {
 protected:
  void SetUp() override {
    SimBrokerHarness::SetUp();
    // Long 2 cu2701 (SHFE, close-today separate) at 85000 and long 2 m2705
    // (DCE) at 2900 from earlier days.
    Configure("8201", {"Balance=1000000", "Position1=cu2701,SHFE,2,1,2,85000", "Position2=m2705,DCE,2,1,2,2900",
                       "[Trading]", "MaxVolume=50", "[Product.cu]", "Margin=0.1", "OpenFee=3", "CloseFee=3",
                       "CloseTodayFee=6", "[Product.m]", "MarginLong=0.08", "MarginShort=0.12", "FeeByAmount=1",
                       "OpenFee=0.0001", "CloseFee=0.0001", "CloseTodayFee=0.0002"});
    ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
    ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
    Login("8201", kMorning);
  }
};

TEST_F(SimBrokerOrdersTest, AnAcceptedOrderFillsWithTheReturnSequence) {
  const simtest::Inserted r = Insert("cu2701", 86020, 2, '0', '0');
  ASSERT_EQ(r.result, 0) << r.message;
  ASSERT_FALSE(r.orderNo.empty());
  EXPECT_LE(r.orderNo.size(), 12u);
  const std::vector<Posted> posted = Take();
  // Accepted twice (submitted, then with its exchange id), the trade, then
  // the order with the volume traded.
  ASSERT_EQ(Sequence(posted), "21:03/0 21:33/0 22:2@86010 21:30/2");
  const CZenkCompactOrderField &first = posted[0].Order();
  EXPECT_STREQ(first.StatusMsg, "已报入");
  EXPECT_STREQ(first.SecondRef, "");
  const std::string sysID = posted[1].Order().SecondRef;
  EXPECT_FALSE(sysID.empty());
  for (const Posted &p : posted) {
    if (p.kind == 21) {
      const CZenkCompactOrderField &o = p.Order();
      EXPECT_EQ(o.OrderNo, r.orderNo);  // byte for byte what OrderInsert answered
      EXPECT_EQ(o.VolumeOrdered, 2);    // full returns only
      EXPECT_STREQ(o.InstrumentID, "cu2701");
      EXPECT_STREQ(o.ExchangeID, "SHFE");
      EXPECT_EQ(o.LimitPrice, 86020);
      EXPECT_EQ(o.PriceKind, '2');
      EXPECT_EQ(o.Direction, '0');
      EXPECT_EQ(o.OffsetFlag, '0');
      EXPECT_EQ(o.HedgeFlag, '1');
      EXPECT_STREQ(o.InsertTime, "10:00:00");
    } else {
      const CZenkCompactTradeField &t = p.Trade();
      EXPECT_EQ(t.OrderNo, r.orderNo);
      EXPECT_EQ(t.SecondRef, sysID);
      EXPECT_GT(std::strlen(t.TradeNo), 0u);
      EXPECT_EQ(t.Direction, '0');
      EXPECT_EQ(t.OffsetFlag, '0');
      EXPECT_STREQ(t.TradeTime, "10:00:00");
    }
  }
  EXPECT_EQ(posted[3].Order().SecondRef, sysID);
  EXPECT_STREQ(posted[3].Order().StatusMsg, "全部成交");
  // The message buffer is left as it was on success.
  EXPECT_EQ(r.message, "手工下单");
}

TEST_F(SimBrokerOrdersTest, ARestingOrderFillsInPartsAtItsLimit) {
  const simtest::Inserted r = Insert("cu2701", 85900, 3, '0', '0');
  ASSERT_EQ(r.result, 0) << r.message;
  EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0");  // the ask is above the limit: it rests

  ASSERT_EQ(Control("partial", "2"), "");
  ASSERT_EQ(Control("set-price", "cu2701 85800 85790 85800 90000 80000"), "");
  Pump();
  std::vector<Posted> first = Take();
  // The book came to the order: it fills at its own limit, 2 of 3.
  ASSERT_EQ(Sequence(first), "22:2@85900 21:31/2");
  EXPECT_STREQ(first[1].Order().StatusMsg, "部分成交");

  ASSERT_EQ(Control("match"), "");
  Pump();
  std::vector<Posted> second = Take();
  ASSERT_EQ(Sequence(second), "22:1@85900 21:30/3");
  EXPECT_STRNE(first[0].Trade().TradeNo, second[0].Trade().TradeNo);
  // Two lots of today beside the earlier one.
  const std::string lots = Control("lots", "cu2701");
  EXPECT_EQ(lots.find("21 E 2@85000/85000 #Y1;"), 0u) << lots;
  EXPECT_NE(lots.find("21 T 2@85900/85900 #" + std::string(first[0].Trade().TradeNo) + ";"), std::string::npos) << lots;
  EXPECT_NE(lots.find("21 T 1@85900/85900 #" + std::string(second[0].Trade().TradeNo) + ";"), std::string::npos) << lots;
  // Nothing more to fill.
  ASSERT_EQ(Control("match"), "");
  Pump();
  EXPECT_TRUE(Take().empty());
}

TEST_F(SimBrokerOrdersTest, MarketOrdersFillAtTheOppositeSideOrAreCancelled) {
  EXPECT_EQ(Insert("cu2701", 0, 1, '0', '0').result, 0);
  EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0 22:1@86010 21:30/1");
  EXPECT_EQ(Insert("cu2701", 0, 1, '1', '1').result, 0);  // sell at the bid
  EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0 22:1@85990 21:30/1");

  // No ask: cancelled at once, nothing traded.
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 0 90000 80000"), "");
  ASSERT_EQ(Insert("cu2701", 0, 1, '0', '0').result, 0);
  std::vector<Posted> posted = Take();
  ASSERT_EQ(Sequence(posted), "21:03/0 21:33/0 21:35/0");
  EXPECT_STREQ(posted[2].Order().StatusMsg, "市价单无对手价，已撤单");
  EXPECT_EQ(posted[2].Order().PriceKind, '1');
  EXPECT_EQ(posted[2].Order().LimitPrice, 0);

  // Partly filled: the rest is cancelled, it never rests.
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  Pump();
  ASSERT_EQ(Control("partial", "1"), "");
  ASSERT_EQ(Insert("cu2701", 0, 3, '0', '0').result, 0);
  EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0 22:1@86010 21:31/1 21:35/1");
  EXPECT_EQ(Funds("frozenmargin"), 0);
  EXPECT_EQ(Funds("frozenfee"), 0);
}

TEST_F(SimBrokerOrdersTest, OrdersAreCheckedAtOnce) {
  struct Case {
    const char *code;
    const char *exchange;
    double price;
    int volume;
    char direction;
    char offset;
    const char *text;
  };
  const Case cases[] = {
      {"xx9999", "", 100, 1, '0', '0', "合约不存在。"},
      {"cu2701", "DCE", 86000, 1, '0', '0', "交易所代码错误。"},
      {"cu2701", "", 86005, 1, '0', '0', "委托价格不是最小变动价位的整数倍。"},
      {"cu2701", "", 90010, 1, '0', '0', "委托价格超出涨跌停板。"},
      {"cu2701", "", 79990, 1, '1', '0', "委托价格超出涨跌停板。"},
      {"cu2701", "", 86000, 0, '0', '0', "委托数量错误。"},
      {"cu2701", "", 86000, -1, '0', '0', "委托数量错误。"},
      {"cu2701", "", 86000, 51, '0', '0', "委托数量错误。"},  // above the per-order maximum
      {"cu2701", "", 86000, 1, '2', '0', "买卖方向错误。"},
      {"cu2701", "", 86000, 1, '0', '7', "开平标志错误。"},
      {"cu2701", "", 86000, 3, '1', '1', "超过可平数量"},    // 2 held
      {"cu2701", "", 86000, 1, '1', '3', "超过可转今数量"},  // none of today
      {"cu2701", "", 86000, 1, '0', '1', "超过可平数量"},    // no short position
      {"m2705", "", 3000, 3, '1', '3', "超过可平数量"},      // plain exchange: one count
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.text);
    const simtest::Inserted r = Insert(c.code, c.price, c.volume, c.direction, c.offset, '1', c.exchange);
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.message, c.text);
    EXPECT_EQ(r.orderNo, "");
    EXPECT_TRUE(Take().empty());  // nothing pushed
  }
  // Codes are matched without regard to case; the returns carry the
  // exchange's form.
  const simtest::Inserted ok = Insert("CU2701", 86000, 1, '0', '0', '1', "shfe");
  ASSERT_EQ(ok.result, 0) << ok.message;
  const std::vector<Posted> posted = Take(21);
  ASSERT_FALSE(posted.empty());
  EXPECT_STREQ(posted[0].Order().InstrumentID, "cu2701");
}

TEST_F(SimBrokerOrdersTest, OutsideTheSessionsOrdersAreRefusedAsNotTradingTime) {
  struct Case {
    const char *clock;
    const char *code;
    double price;
    bool trading;
  };
  const Case cases[] = {
      {"20261214 120000", "cu2701", 86000, false},  // the midday break
      {"20261214 101600", "cu2701", 86000, false},  // the morning break
      {"20261212 100000", "cu2701", 86000, false},  // Saturday
      {"20261214 080000", "cu2701", 86000, false},
      {"20261214 091500", "IF2612", 0, false},  // the financial exchange opens at 09:30
      {"20261214 091500", "cu2701", 86000, true},
      {"20261214 133000", "m2705", 3000, true},
      {"20261214 213000", "m2705", 3000, true},   // night session to 23:00
      {"20261214 233000", "m2705", 3000, false},
      {"20261215 003000", "cu2701", 86000, true},  // cu trades to 01:00
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.clock) + " " + c.code);
    ASSERT_EQ(Control("clock", c.clock), "");
    Pump();
    Take();
    const simtest::Inserted r = Insert(c.code, c.price, 1, '0', '0');
    if (c.trading) {
      EXPECT_EQ(r.result, 0) << r.message;
    } else {
      EXPECT_EQ(r.result, 3);
      EXPECT_EQ(r.message, "不是交易时间");
      EXPECT_TRUE(Take(21).empty());
    }
  }
}

// Lots closed per exchange kind, shown as the "lots" answer.
TEST_F(SimBrokerOrdersTest, CloseTodayRulesDependOnTheExchange) {
  // One lot of today beside the two earlier ones on each exchange.
  ASSERT_EQ(Insert("cu2701", 86010, 1, '0', '0').result, 0);
  ASSERT_EQ(Insert("m2705", 3001, 1, '0', '0').result, 0);
  const std::vector<Posted> opened = Take(22);
  ASSERT_EQ(opened.size(), 2u);
  const std::string cuToday = "21 T 1@86010/86010 #" + std::string(opened[0].Trade().TradeNo) + ";";
  const std::string mToday = "21 T 1@3001/3001 #" + std::string(opened[1].Trade().TradeNo) + ";";
  ASSERT_EQ(Control("lots", "cu2701"), "21 E 2@85000/85000 #Y1;" + cuToday);
  ASSERT_EQ(Control("lots", "m2705"), "21 E 2@2900/2900 #Y2;" + mToday);
  struct Step {
    const char *code;
    double price;  // at the bid: fills at once
    int volume;
    char offset;
    const char *refusal;  // null: fills
    std::string lots;     // the lots afterwards
  };
  const Step steps[] = {
      // Close-today separate: '3' only today's lots, '1' and '4' only earlier.
      {"cu2701", 85990, 2, '3', "超过可转今数量", ""},
      {"cu2701", 85990, 3, '1', "超过可平数量", ""},
      {"cu2701", 85990, 1, '4', nullptr, "21 E 1@85000/85000 #Y1;" + cuToday},
      {"cu2701", 85990, 1, '3', nullptr, "21 E 1@85000/85000 #Y1;"},
      {"cu2701", 85990, 1, '3', "超过可转今数量", ""},
      {"cu2701", 85990, 1, '1', nullptr, ""},
      // Plain exchange: every close offset takes the oldest lots first.
      {"m2705", 2999, 1, '3', nullptr, "21 E 1@2900/2900 #Y2;" + mToday},
      {"m2705", 2999, 3, '1', "超过可平数量", ""},
      {"m2705", 2999, 1, '6', nullptr, mToday},
      {"m2705", 2999, 1, '4', nullptr, ""},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(std::string(s.code) + " " + s.offset + " " + std::to_string(s.volume));
    const simtest::Inserted r = Insert(s.code, s.price, s.volume, '1', s.offset);
    if (s.refusal != nullptr) {
      EXPECT_NE(r.result, 0);
      EXPECT_EQ(r.message, s.refusal);
      EXPECT_TRUE(Take().empty());
      continue;
    }
    ASSERT_EQ(r.result, 0) << r.message;
    EXPECT_EQ(Take(22).size(), 1u);
    EXPECT_EQ(Control("lots", s.code), s.lots);
  }
}

// Which exchanges separate close-today is the configuration's: here DCE
// does and SHFE does not, and the rules follow.
TEST_F(SimBrokerOrdersTest, TheCloseTodayExchangesAreConfigured) {
  TraderDllApi.TradeFinalize();
  Pump();
  Configure("8202", {"Position1=cu2701,SHFE,2,1,1,85000", "Position2=m2705,DCE,2,1,1,2900", "[CloseToday]", "SHFE=0",
                     "DCE=1"});
  Login("8202", kMorning);
  EXPECT_EQ(TraderDllApi.ProcessCloseToday("SHFE"), 0);
  EXPECT_NE(TraderDllApi.ProcessCloseToday("DCE"), 0);
  const simtest::Inserted m = Insert("m2705", 2999, 1, '1', '3');
  EXPECT_NE(m.result, 0);
  EXPECT_EQ(m.message, "超过可转今数量");
  EXPECT_EQ(Insert("m2705", 2999, 1, '1', '1').result, 0);
  // SHFE now closes oldest first whatever the offset.
  EXPECT_EQ(Insert("cu2701", 85990, 1, '1', '3').result, 0);
  EXPECT_EQ(Control("lots", "cu2701"), "");
}

TEST_F(SimBrokerOrdersTest, CloseTodayFirstTakesTodayThenEarlierLots) {
  ASSERT_EQ(Insert("cu2701", 86010, 1, '0', '0').result, 0);
  const simtest::Inserted r = Insert("cu2701", 85990, 2, '1', '6');
  ASSERT_EQ(r.result, 0) << r.message;
  EXPECT_EQ(Control("lots", "cu2701"), "21 E 1@85000/85000 #Y1;");
  // Close-today fee for the today's lot, close fee for the earlier one.
  EXPECT_NEAR(Funds("fees"), 3 + 6 + 3, 0.001);
  // Profit: today's lot from its open price, the earlier from its basis.
  EXPECT_NEAR(Funds("closeprofit"), (85990 - 86010) * 5 + (85990 - 85000) * 5, 0.001);
}

TEST_F(SimBrokerOrdersTest, WorkingCloseOrdersReserveWhatTheyClose) {
  // Resting: the bid is below 86500.
  const simtest::Inserted resting = Insert("cu2701", 86500, 2, '1', '1');
  ASSERT_EQ(resting.result, 0) << resting.message;
  const simtest::Inserted more = Insert("cu2701", 86500, 1, '1', '1');
  EXPECT_NE(more.result, 0);
  EXPECT_EQ(more.message, "超过可平数量");
  Take();
  ASSERT_EQ(TraderDllApi.QueryMaxOrderVolume("cu2701", "SHFE", 86500, '1', '1', '1'), 0);
  Pump();
  std::vector<Posted> answer = Take(15);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(reinterpret_cast<const CZenkMaxOrderVolumeField *>(answer[0].bytes.data())->MaxVolume, 0);
  // Cancelled, the lots are free again.
  ASSERT_EQ(Cancel(resting.orderNo), 0);
  Take();
  EXPECT_EQ(Insert("cu2701", 86500, 1, '1', '1').result, 0);
}

// The figures after each step, against the arithmetic written out:
// margin = basis price x multiple x volume x ratio, fees per lot (cu) or of
// the amount (m), close profit from each lot's basis, position profit at
// the last price; available counts floating profits and leaves frozen
// amounts out, withdrawable leaves a floating gain out as well.
TEST_F(SimBrokerOrdersTest, FundsFollowMarginFeesAndProfits) {
  struct Step {
    const char *what;
    const char *code;
    double price;
    int volume;
    char direction;
    char offset;
    bool cancelLast;
    double margin, fees, closeProfit, positionProfit, frozen;
  };
  // Start: cu long 2 @85000 (last 86000), m long 2 @2900 (last 3000).
  const double m0 = 85000 * 5 * 2 * 0.1 + 2900 * 10 * 2 * 0.08;
  const double p0 = (86000 - 85000) * 2 * 5 + (3000 - 2900) * 2 * 10;
  const double mFee = 0.0001 * 2999 * 10;  // the fee of 1 m2705 at 2999, by amount
  const Step steps[] = {
      {"start", nullptr, 0, 0, 0, 0, false, m0, 0, 0, p0, 0},
      {"buy 2 cu", "cu2701", 86020, 2, '0', '0', false, m0 + 86010 * 5 * 2 * 0.1, 6, 0,
       p0 + (86000 - 86010) * 2 * 5, 0},
      {"close today 1 cu", "cu2701", 85990, 1, '1', '3', false, m0 + 86010 * 5 * 0.1, 12, (85990 - 86010) * 5,
       p0 + (86000 - 86010) * 5, 0},
      {"close 1 earlier cu", "cu2701", 85990, 1, '1', '1', false, 85000 * 5 * 0.1 + 86010 * 5 * 0.1 + 4640, 15,
       (85990 - 86010) * 5 + (85990 - 85000) * 5, (86000 - 85000) * 5 + (86000 - 86010) * 5 + 2000, 0},
      {"sell open 1 m", "m2705", 2999, 1, '1', '0', false,
       85000 * 5 * 0.1 + 86010 * 5 * 0.1 + 4640 + 2999 * 10 * 0.12, 15 + mFee, 4850, 6950 - 10, 0},
      {"resting buy 1 cu", "cu2701", 85000, 1, '0', '0', false,
       85000 * 5 * 0.1 + 86010 * 5 * 0.1 + 4640 + 2999 * 10 * 0.12, 15 + mFee, 4850, 6940, 85000 * 5 * 0.1 + 3},
      {"cancelled", nullptr, 0, 0, 0, 0, true, 85000 * 5 * 0.1 + 86010 * 5 * 0.1 + 4640 + 2999 * 10 * 0.12,
       15 + mFee, 4850, 6940, 0},
  };
  std::string last;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    if (s.code != nullptr) {
      const simtest::Inserted r = Insert(s.code, s.price, s.volume, s.direction, s.offset);
      ASSERT_EQ(r.result, 0) << r.message;
      last = r.orderNo;
    }
    if (s.cancelLast) {
      ASSERT_EQ(Cancel(last), 0);
    }
    Take();
    const double balance = 1000000 + s.closeProfit + s.positionProfit - s.fees;
    const double available = balance - s.margin - s.frozen;
    const double withdrawable = std::max(0.0, available - std::max(0.0, s.positionProfit));
    EXPECT_NEAR(Funds("margin"), s.margin, 0.006);
    EXPECT_NEAR(Funds("fees"), s.fees, 0.006);
    EXPECT_NEAR(Funds("closeprofit"), s.closeProfit, 0.006);
    EXPECT_NEAR(Funds("positionprofit"), s.positionProfit, 0.006);
    EXPECT_NEAR(Funds("frozenmargin") + Funds("frozenfee"), s.frozen, 0.006);
    EXPECT_NEAR(Funds("balance"), balance, 0.006);
    EXPECT_NEAR(Funds("available"), available, 0.006);
    EXPECT_NEAR(Funds("withdrawable"), withdrawable, 0.006);

    // The trading-account answer carries the same figures.
    ASSERT_EQ(TraderDllApi.QueryTradingAccount("20261214", 1), 0);
    Pump();
    const std::vector<Posted> answer = Take(10);
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_EQ(answer[0].code, 0);
    TradingAccountBlock block;
    ASSERT_TRUE(ParseTradingAccountBlock(answer[0].bytes.data(), answer[0].bytes.size(), &block));
    EXPECT_NEAR(block.available, available, 1e-6);
    EXPECT_NEAR(block.withdrawable, withdrawable, 1e-6);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f%%", (balance - s.margin) / balance * 100);
    EXPECT_EQ(block.safetyRate, rate);
    const std::filesystem::path file = MapPathToHost(block.path.c_str());
    const std::string text = ReadHostFile(file);
    std::filesystem::remove(file);
    char line[64];
    std::snprintf(line, sizeof line, "可用资金：%.2f\r\n", available);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    std::snprintf(line, sizeof line, "保证金占用：%.2f\r\n", s.margin);
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
}

TEST_F(SimBrokerOrdersTest, TheMaximumVolumeOfAnOrder) {
  const double available = Funds("available");
  struct Case {
    const char *code;
    double price;
    char direction;
    char offset;
    int expected;
  };
  const Case cases[] = {
      // Open: what the available funds pay margin and fee for, at most the
      // per-order maximum.
      {"cu2701", 86000, '0', '0', std::min(50, static_cast<int>(std::floor(available / (86000 * 5 * 0.1 + 3))))},
      {"cu2701", 0, '0', '0', std::min(50, static_cast<int>(std::floor(available / (86010 * 5 * 0.1 + 3))))},
      {"m2705", 3000, '1', '0', 50},
      // Close: what may still be closed.
      {"cu2701", 86000, '1', '1', 2},
      {"cu2701", 86000, '1', '3', 0},
      {"cu2701", 86000, '1', '6', 2},
      {"m2705", 3000, '1', '3', 2},
      {"m2705", 3000, '0', '1', 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.direction + c.offset);
    ASSERT_EQ(TraderDllApi.QueryMaxOrderVolume(c.code, "", c.price, c.direction, c.offset, '1'), 0);
    Pump();
    const std::vector<Posted> answer = Take(15);
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_EQ(answer[0].code, 0);
    const auto *f = reinterpret_cast<const CZenkMaxOrderVolumeField *>(answer[0].bytes.data());
    EXPECT_STREQ(f->InstrumentID, c.code);
    EXPECT_EQ(f->Direction, c.direction);
    EXPECT_EQ(f->OffsetFlag, c.offset);
    EXPECT_EQ(f->HedgeFlag, '1');
    EXPECT_EQ(f->MaxVolume, c.expected);
  }
  EXPECT_NE(TraderDllApi.QueryMaxOrderVolume("xx9999", "", 1, '0', '0', '1'), 0);
}

TEST_F(SimBrokerOrdersTest, CancelsAndTheirRefusals) {
  const simtest::Inserted r = Insert("cu2701", 85000, 2, '0', '0');
  ASSERT_EQ(r.result, 0);
  Take();
  ASSERT_EQ(Control("partial", "1"), "");
  ASSERT_EQ(Control("set-price", "cu2701 85000 84990 85000 90000 80000"), "");
  Pump();
  EXPECT_EQ(Sequence(Take()), "22:1@85000 21:31/1");
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  Pump();
  ASSERT_EQ(Cancel(r.orderNo), 0);
  std::vector<Posted> posted = Take();
  ASSERT_EQ(Sequence(posted), "21:11/1 21:15/1");
  EXPECT_STREQ(posted[1].Order().StatusMsg, "已撤单");
  EXPECT_GT(std::strlen(posted[1].Order().SecondRef), 0u);
  // Never a fill after the cancel.
  ASSERT_EQ(Control("set-price", "cu2701 84000 83990 84000 90000 80000"), "");
  Pump();
  EXPECT_TRUE(Take().empty());

  const simtest::Inserted filled = Insert("cu2701", 84000, 1, '0', '0');
  ASSERT_EQ(filled.result, 0);
  Take();
  struct Case {
    std::string orderNo;
    const char *text;
  };
  const Case cases[] = {
      {r.orderNo, "委托已撤销，不可重复撤单。"},
      {filled.orderNo, "委托已全部成交，不可撤单"},
      {"999999", "委托不存在，无法撤单。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.orderNo);
    ASSERT_EQ(Cancel(c.orderNo), 0);
    posted = Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, 7);
    EXPECT_NE(posted[0].code, 0);
    const auto *f = reinterpret_cast<const CZenkCancelErrorField *>(posted[0].bytes.data());
    EXPECT_EQ(f->OrderNo, c.orderNo);
    EXPECT_STREQ(f->ErrorText, c.text);
  }
  EXPECT_NE(TraderDllApi.OrderAction(nullptr, "手工撤单"), 0);
}

TEST_F(SimBrokerOrdersTest, RefusedAndRejectedOrders) {
  // Refused at once with the text given.
  ASSERT_EQ(Control("refuse-next", "资金账户被冻结"), "");
  simtest::Inserted r = Insert("cu2701", 86020, 1, '0', '0');
  EXPECT_NE(r.result, 0);
  EXPECT_EQ(r.message, "资金账户被冻结");
  EXPECT_EQ(r.orderNo, "");
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Insert("cu2701", 86020, 1, '0', '0').result, 0);  // once only
  Take();

  // Accepted, then rejected: kind 21 with the text and kind 6; what the
  // order froze or reserved is free again.
  ASSERT_EQ(Control("reject-next", "报单字段有误"), "");
  r = Insert("cu2701", 86020, 2, '1', '1');
  ASSERT_EQ(r.result, 0);
  ASSERT_FALSE(r.orderNo.empty());
  std::vector<Posted> posted = Take();
  ASSERT_EQ(Sequence(posted), "21:44/0 6/1");
  EXPECT_EQ(posted[0].Order().OrderNo, r.orderNo);
  EXPECT_STREQ(posted[0].Order().StatusMsg, "报单字段有误");
  EXPECT_EQ(posted[1].Text(), "报单字段有误");
  EXPECT_EQ(Insert("cu2701", 85990, 2, '1', '1').result, 0);  // the two lots were not kept reserved

  ASSERT_EQ(Control("reject-next", "报单字段有误"), "");
  ASSERT_EQ(Insert("cu2701", 85000, 1, '0', '0').result, 0);
  EXPECT_EQ(Funds("frozenmargin"), 0);

  for (const char *bad : {"", "0", "-2", "x"}) EXPECT_EQ(Control("partial", bad).rfind("error", 0), 0u) << bad;
  EXPECT_EQ(Control("refuse-next", "").rfind("error", 0), 0u);
  EXPECT_EQ(Control("duplicate-next", "13").rfind("error", 0), 0u);
}

TEST_F(SimBrokerOrdersTest, PushesDuplicatedOrReorderedOnRequest) {
  struct Case {
    const char *hook;
    const char *kind;
    const char *sequence;
  };
  const Case cases[] = {
      {"duplicate-next", "22", "21:03/0 21:33/0 22:1@86010 22:1@86010 21:30/1"},
      {"duplicate-next", "", "21:03/0 21:03/0 21:33/0 22:1@86010 21:30/1"},
      {"reorder-next", "22", "21:03/0 21:33/0 21:30/1 22:1@86010"},
      {"reorder-next", "", "21:33/0 21:03/0 22:1@86010 21:30/1"},
      {"reorder-next", "21", "21:33/0 21:03/0 22:1@86010 21:30/1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.hook) + " " + c.kind);
    ASSERT_EQ(Control(c.hook, c.kind), "");
    ASSERT_EQ(Insert("cu2701", 86020, 1, '0', '0').result, 0);
    const std::vector<Posted> posted = Take();
    EXPECT_EQ(Sequence(posted), c.sequence);
    // A duplicate is the same trade, number and all.
    if (std::string(c.hook) == "duplicate-next" && std::string(c.kind) == "22") {
      EXPECT_EQ(posted[2].bytes, posted[3].bytes);
    }
    // The hook is used up.
    ASSERT_EQ(Insert("cu2701", 86020, 1, '0', '0').result, 0);
    EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0 22:1@86010 21:30/1");
  }
  // A held push with nothing after it still goes out at the end of its work.
  const simtest::Inserted resting = Insert("cu2701", 85000, 1, '0', '0');
  Take();
  ASSERT_EQ(Control("reorder-next", ""), "");
  ASSERT_EQ(Cancel(resting.orderNo), 0);
  EXPECT_EQ(Sequence(Take()), "21:15/0 21:13/0");
}

TEST_F(SimBrokerOrdersTest, TradeAndOrderNumbersAreUnique) {
  std::set<std::string> trades, orders;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Control("partial", "1"), "");
    // Buy 2, then sell them again (close today first).
    const bool buy = i % 2 == 0;
    const simtest::Inserted r = Insert("cu2701", buy ? 86020 : 85980, 2, buy ? '0' : '1', buy ? '0' : '6');
    ASSERT_EQ(r.result, 0) << r.message;
    EXPECT_TRUE(orders.insert(r.orderNo).second);
    ASSERT_EQ(Control("match"), "");
    Pump();
    for (const Posted &p : Take(22)) {
      EXPECT_LE(std::strlen(p.Trade().TradeNo), 20u);
      EXPECT_TRUE(trades.insert(p.Trade().TradeNo).second) << p.Trade().TradeNo;
    }
  }
  EXPECT_EQ(trades.size(), 40u);
}

TEST_F(SimBrokerOrdersTest, StreamsAndPositionQueries) {
  const simtest::Inserted r = Insert("cu2701", 86020, 1, '0', '0');
  ASSERT_EQ(r.result, 0);
  const std::vector<Posted> pushed = Take(22);
  ASSERT_EQ(pushed.size(), 1u);
  const std::string tradeNo = pushed[0].Trade().TradeNo;

  // Positions by key: the total volume and the averages, prices as prices.
  ASSERT_EQ(TraderDllApi.QueryInvestorPosition(1), 0);
  Pump();
  std::vector<Posted> posted = Take(11);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted.back().lParam, 0);  // the end
  const CZenkInvestorPositionField cu = posted[0].Position();
  EXPECT_STREQ(cu.InstrumentID, "cu2701");
  EXPECT_EQ(cu.Direction, '2');
  EXPECT_EQ(cu.HedgeFlag, '1');
  EXPECT_EQ(cu.PriceForm, 0);
  EXPECT_EQ(cu.Volume, 3);
  EXPECT_NEAR(cu.OpenPrice, (2 * 85000 + 86010) / 3.0, 1e-9);
  EXPECT_STREQ(posted[1].Position().InstrumentID, "m2705");
  EXPECT_EQ(posted[1].Position().Volume, 2);

  // By open trade: one record per lot with its date and trade number.
  ASSERT_EQ(TraderDllApi.QueryInvestorPositionDetail(), 0);
  Pump();
  posted = Take(11);
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].Position().Volume, 2);
  EXPECT_STREQ(posted[0].Position().Text1, "20261211");
  EXPECT_STREQ(posted[0].Position().Text2, "Y1");
  EXPECT_EQ(posted[1].Position().Volume, 1);
  EXPECT_STREQ(posted[1].Position().Text1, "20261214");
  EXPECT_EQ(posted[1].Position().Text2, tradeNo);
  EXPECT_EQ(posted[3].lParam, 0);

  // One key: the same total; a key without lots answers volume 0.
  ASSERT_EQ(TraderDllApi.QuerySinglePosition("CU2701", '2', '1', 1), 0);
  ASSERT_EQ(TraderDllApi.QuerySinglePosition("cu2701", '3', '1', 1), 0);
  Pump();
  posted = Take(16);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_STREQ(posted[0].Position().InstrumentID, "cu2701");
  EXPECT_EQ(posted[0].Position().Volume, 3);
  EXPECT_EQ(posted[0].Position().OpenPrice, cu.OpenPrice);
  EXPECT_EQ(posted[1].Position().Volume, 0);

  // Today's trades and orders, each stream ended.
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
  ASSERT_EQ(TraderDllApi.QueryOrder(1), 0);
  Pump();
  posted = Take();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].kind, 12);
  EXPECT_EQ(posted[0].Trade().TradeNo, tradeNo);
  EXPECT_EQ(posted[0].Trade().Volume, 1);
  EXPECT_EQ(posted[1].kind, 12);
  EXPECT_EQ(posted[1].lParam, 0);
  EXPECT_EQ(posted[2].kind, 13);
  EXPECT_EQ(posted[2].Order().OrderNo, r.orderNo);
  EXPECT_EQ(posted[2].Order().OrderStatus, '0');
  EXPECT_EQ(posted[2].Order().VolumeTraded, 1);
  EXPECT_EQ(posted[3].lParam, 0);
}

TEST_F(SimBrokerOrdersTest, TheBookOutlivesALogout) {
  ASSERT_EQ(Insert("cu2701", 86020, 1, '0', '0').result, 0);
  TraderDllApi.TradeFinalize();
  Pump();
  Take();
  ASSERT_EQ(TraderDllApi.TradeInitialize(hwnd_, 2566, 0, "8201", "secret", "", ""), 0);
  Pump();
  Take();
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
  Pump();
  EXPECT_EQ(Take(12).size(), 2u);  // the trade and the end
  EXPECT_NE(Control("lots", "cu2701").find("21 T 1@86010/86010"), std::string::npos);
}

}  // namespace
