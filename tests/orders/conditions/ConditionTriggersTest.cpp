// The three triggers of condition orders: price triggers over a sequence of
// ticks with their tick counts and price words, opening triggers per
// exchange, time triggers in the minute after their time (also across
// midnight); and what holds all of them back: no right, trading not ready,
// the trade link reconnecting (the orders stay armed and fire once it is
// back).
#include "tests/orders/conditions/ConditionTestSupport.h"

namespace {

using conditiontest::ConditionTest;
using conditiontest::Inserts;
using conditiontest::Order;
using conditiontest::TimeOfDay;

class ConditionTriggersTest : public ConditionTest {
 protected:
  // Feeds ticks (last, bid, ask) of cu1509 one at a time; the index of the
  // tick on which the order fired, or -1.
  struct Quote {
    double last, bid, ask;
  };
  int FiringTick(const ConditionOrder &order, const std::vector<Quote> &ticks) {
    ConditionOrderList().Clear();
    engine->Clear();
    ClearQuote("cu1509");
    ConditionOrderList().Add(order);
    const STKPTR instrument = FindContractInfo("cu1509")->Instrument;
    for (size_t i = 0; i < ticks.size(); ++i) {
      Tick("cu1509", ticks[i].last, ticks[i].bid, ticks[i].ask);
      const bool fired = conditions->CheckConditionPrices(instrument);
      EXPECT_EQ(fired, ConditionOrderList().GetCount() == 0);
      if (fired) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(ConditionTriggersTest, PriceTriggersWithTickCounts) {
  auto order = [](uint8_t kind, uint8_t word, uint8_t ticks, double price = 100) {
    ConditionOrder o = Order("cu1509", kind, price, ticks);
    o.PriceWord = word;
    return o;
  };
  auto paused = [](ConditionOrder o) {
    o.Flags = kConditionPaused;
    return o;
  };
  using namespace conditiontrigger;
  using namespace conditionprice;
  struct Case {
    const char *name;
    ConditionOrder order;
    std::vector<Quote> ticks;
    int fires;  // tick index; -1 never
  };
  const std::vector<Case> cases = {
      {"one tick at the price", order(kPriceAtLeast, kLast, 1), {{99, 98, 99}, {100, 99, 100}}, 1},
      {"three ticks: not before two earlier trades are stored", order(kPriceAtLeast, kLast, 3),
       {{101, 100, 101}, {102, 101, 102}, {103, 102, 103}}, 2},
      {"three ticks: a dip starts the count again", order(kPriceAtLeast, kLast, 3),
       {{101, 100, 101}, {101, 100, 101}, {99, 98, 99}, {101, 100, 101}, {101, 100, 101}, {100, 99, 100}}, 5},
      {"six ticks use all five stored", order(kPriceAtLeast, kLast, 6),
       {{100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}}, 5},
      {"a count above six is six", order(kPriceAtLeast, kLast, 9),
       {{100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 0, 0}}, 5},
      {"at most", order(kPriceAtMost, kLast, 2), {{101, 0, 0}, {100, 0, 0}, {99.5, 0, 0}}, 2},
      {"bid 1", order(kPriceAtLeast, kBid1, 1), {{101, 99, 101}, {101, 100, 101}}, 1},
      {"bid 1 without bids takes the last", order(kPriceAtLeast, kBid1, 1), {{99, 0, 99}, {100, 0, 100}}, 1},
      {"ask 1 at most", order(kPriceAtMost, kAsk1, 2), {{99, 99, 101}, {99, 99, 100}, {99, 99, 100}}, 2},
      {"ask 1 without asks takes the last", order(kPriceAtMost, kAsk1, 1), {{101, 101, 0}, {100, 100, 0}}, 1},
      {"another word reads the last", order(kPriceAtLeast, 7, 1), {{99, 100, 100}, {100, 99, 99}}, 1},
      {"hundredths count", order(kPriceAtLeast, kLast, 1, 100.05), {{100.04, 0, 0}, {100.05, 0, 0}}, 1},
      {"never below", order(kPriceAtLeast, kLast, 1), {{99, 0, 0}, {99.99, 0, 0}}, -1},
      {"paused", paused(order(kPriceAtLeast, kLast, 1)), {{100, 0, 0}, {200, 0, 0}}, -1},
      {"an opening order is no price order", order(kAtOpening, kLast, 1), {{100, 0, 0}, {200, 0, 0}}, -1},
      {"a pre-placed order neither", order(kByHand, kLast, 1), {{100, 0, 0}, {200, 0, 0}}, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FiringTick(c.order, c.ticks), c.fires) << c.name;
  }
}

TEST_F(ConditionTriggersTest, AFiringLogsTheQuoteAndStartsItsTask) {
  ConditionOrder other = Order("AB1509", conditiontrigger::kPriceAtLeast, 1, 1);
  Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 2), other,
       Order("cu1509", conditiontrigger::kPriceAtMost, 3600, 1)});
  host.logs.clear();
  Tick("AB1509", 5, 4, 6);
  const STKPTR cu = FindContractInfo("cu1509")->Instrument;

  // A quote without a last price checks nothing.
  Tick("cu1509", 0, 3499, 3501);
  EXPECT_FALSE(conditions->CheckConditionPrices(cu));
  Tick("cu1509", 3500, 3499, 3501);
  Tick("cu1509", 3510, 3500, 3520);
  // Both cu1509 orders fire on this quote, in list order; AB1509 stays.
  ASSERT_TRUE(conditions->CheckConditionPrices(cu));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"AB1509"}));
  EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({other}));
  EXPECT_EQ(FileBytes("Dealed.dat").size(), 6u + 2 * 128);
  EXPECT_EQ(host.fired, 1);
  EXPECT_EQ(host.LogsOf(tradelog::kQuoteSnapshot),
            (std::vector<std::string>(
                2, "cu1509|3510.000|3500.000|0|3520.000|0|3500.000|3499.000|3501.000|0.000|0.000|0.000|0.000|0.000|"
                   "0.000|0.000|0.000|0.000|0.000|0.000|0.000")));
  // The tasks were started: both orders went to the adapter at the ask.
  ASSERT_EQ(Inserts().size(), 2u);
  EXPECT_EQ(Inserts()[0].code, "cu1509");
  EXPECT_DOUBLE_EQ(Inserts()[0].price, 3520);
  EXPECT_EQ(Inserts()[0].volume, 2);
  EXPECT_EQ(Inserts()[0].direction, '0');
  EXPECT_EQ(engine->Tasks().GetCount(), 2);
}

TEST_F(ConditionTriggersTest, TheQuoteOfAFiringUsesTheDivisorAndZerosForMissingTrades) {
  struct Case {
    uint32_t divisor;
    double trigger;
    bool recentTrades;
    const char *snapshot;
  };
  const Case cases[] = {
      {100, 3500, false,
       "cu1509|3510.000|3500.000|0|3520.000|0|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|"
       "0.000|0.000|0.000|0.000"},
      {1000, 350, false,
       "cu1509|351.000|350.000|0|352.000|0|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|"
       "0.000|0.000|0.000"},
      {1000, 350, true,
       "cu1509|351.000|350.000|0|352.000|0|350.000|349.900|350.100|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|"
       "0.000|0.000|0.000|0.000"},
  };
  const STKPTR cu = FindContractInfo("cu1509")->Instrument;
  StkNameRecord *name = cu.GetNameRecord();
  ASSERT_NE(name, nullptr);
  const uint32_t divisor = name->priceDivisor;
  TMarketData *store = GetMarketData(cu.market);
  RecentTradesRecord *const trades = store->recentTrades;
  for (const Case &c : cases) {
    ConditionOrderList().Clear();
    ConditionOrderList().Add(Order("cu1509", conditiontrigger::kPriceAtLeast, c.trigger, 1));
    host.logs.clear();
    ClearQuote("cu1509");
    Tick("cu1509", 3500, 3499, 3501);
    Tick("cu1509", 3510, 3500, 3520);
    name->priceDivisor = c.divisor;
    if (!c.recentTrades) store->recentTrades = nullptr;
    const bool fired = conditions->CheckConditionPrices(cu);
    store->recentTrades = trades;
    name->priceDivisor = divisor;
    ASSERT_TRUE(fired) << c.snapshot;
    // The quote, then the firing.
    ASSERT_GE(host.logs.size(), 2u);
    EXPECT_EQ(host.logs[0], std::string("3003 ") + c.snapshot);
    EXPECT_EQ(host.logs[1].rfind("3010 7|自动|cu1509|", 0), 0u) << host.logs[1];
  }
}

TEST_F(ConditionTriggersTest, NothingFiresWithoutTheRightReadinessAndLink) {
  const STKPTR cu = FindContractInfo("cu1509")->Instrument;
  ConditionOrder timed = Order("AB1509", conditiontrigger::kAtTime);
  timed.TriggerTime = TimeOfDay(10, 15, 0);
  Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 1), Order("HSI1509", conditiontrigger::kAtOpening),
       timed});
  Tick("cu1509", 3600, 3599, 3601);
  Tick("AB1509", 5, 4, 6);
  Tick("HSI1509", 21500, 21499, 21501);
  auto tryAll = [&] {
    conditions->CheckConditionPrices(cu);
    conditions->FireConditionOrdersAtOpen("HKEX");
    conditions->FireConditionOrdersByTime();
    return ConditionOrderList().GetCount();
  };

  host.right = false;
  EXPECT_EQ(tryAll(), 3);
  host.right = true;

  // Trading not ready (logged out: the list is the investor's again after
  // the next load, so it is put back here).
  session->Logout();
  EXPECT_FALSE(session->TradeReady());
  EXPECT_EQ(tryAll(), 3);
  Restart();
  conditions->LoadConditionOrders(20261214);
  ASSERT_EQ(ConditionOrderList().GetCount(), 3);

  // The trade link reconnecting: armed, not fired.
  session->OnTradeReturn(tradekind::kLinkState, static_cast<LPARAM>(-1));
  EXPECT_LT(session->LinkState(), 0);
  EXPECT_EQ(tryAll(), 3);
  EXPECT_TRUE(Inserts().empty());
  EXPECT_EQ(FileBytes("DEALLIST.SET").size(), 6u + 3 * 128);
  EXPECT_FALSE(std::filesystem::exists(File("Dealed.dat")));

  // Back: each trigger fires again.
  session->OnTradeReturn(tradekind::kLinkState, 1);
  EXPECT_EQ(tryAll(), 0);
  EXPECT_EQ(Inserts().size(), 3u);
  EXPECT_EQ(FileBytes("DEALLIST.SET"), "ZKDL30");
}

TEST_F(ConditionTriggersTest, OpeningTriggersPerExchange) {
  ConditionOrder paused = Order("cu1509", conditiontrigger::kAtOpening);
  paused.Flags = kConditionPaused;
  Arm({Order("cu1509", conditiontrigger::kAtOpening), Order("AB1509", conditiontrigger::kAtOpening), paused,
       Order("cu1509", conditiontrigger::kAtTime), Order("cu1509", conditiontrigger::kAtOpening)});
  Tick("cu1509", 3500, 3490, 3510);
  conditions->FireConditionOrdersAtOpen("shfe");
  // Both active SHFE openings, compared without case; the DCE one, the paused
  // one and the time order stay.
  ASSERT_EQ(ConditionOrderList().GetCount(), 3);
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"AB1509", "cu1509", "cu1509"}));
  EXPECT_EQ(ConditionOrderList().GetData()[1].Flags, kConditionPaused);
  EXPECT_EQ(ConditionOrderList().GetData()[2].TriggerKind, conditiontrigger::kAtTime);
  EXPECT_EQ(Inserts().size(), 2u);
  EXPECT_EQ(host.fired, 1);
  conditions->FireConditionOrdersAtOpen("CZCE");
  EXPECT_EQ(ConditionOrderList().GetCount(), 3);
  EXPECT_EQ(host.fired, 1);
}

TEST_F(ConditionTriggersTest, TimeTriggersFireInTheMinuteAfterTheirTime) {
  struct Case {
    const char *name;
    uint32_t trigger;
    WORD hour, minute, second;
    bool fires;
  };
  const Case cases[] = {
      {"a second early", TimeOfDay(9, 0, 30), 9, 0, 29, false},
      {"on time", TimeOfDay(9, 0, 30), 9, 0, 30, true},
      {"the last second of the minute", TimeOfDay(9, 1, 29), 9, 1, 29, true},
      {"59 seconds late", TimeOfDay(9, 0, 30), 9, 1, 29, true},
      {"a minute late", TimeOfDay(9, 0, 30), 9, 1, 30, false},
      {"ready only at 09:05", TimeOfDay(9, 0, 30), 9, 5, 0, false},
      {"across the hour", TimeOfDay(9, 59, 50), 10, 0, 10, true},
      {"just before midnight, seen just after", TimeOfDay(23, 59, 50), 0, 0, 10, false},
      {"just after midnight", TimeOfDay(0, 0, 5), 0, 0, 10, true},
      {"midnight itself", TimeOfDay(0, 0, 0), 0, 0, 10, true},
      {"late in the day", TimeOfDay(23, 59, 30), 23, 59, 45, true},
  };
  for (const Case &c : cases) {
    ConditionOrderList().Clear();
    ConditionOrder o = Order("AB1509", conditiontrigger::kAtTime);
    o.TriggerTime = c.trigger;
    ConditionOrderList().Add(o);
    ConditionOrder paused = o;
    paused.Flags = kConditionPaused;
    ConditionOrderList().Add(paused);
    host.now = SYSTEMTIME{2026, 12, 1, 14, c.hour, c.minute, c.second, 0};
    conditions->FireConditionOrdersByTime();
    EXPECT_EQ(ConditionOrderList().GetCount(), c.fires ? 1 : 2) << c.name;
    EXPECT_EQ(ConditionOrderList().GetData()[ConditionOrderList().GetCount() - 1].Flags, kConditionPaused) << c.name;
  }
  // A time order whose contract is not tradable stays.
  ConditionOrderList().Clear();
  ConditionOrder lost = Order("zn1509", conditiontrigger::kAtTime);
  lost.TriggerTime = TimeOfDay(10, 15, 0);
  ConditionOrderList().Add(lost);
  host.now = SYSTEMTIME{2026, 12, 1, 14, 10, 15, 0, 0};
  conditions->FireConditionOrdersByTime();
  EXPECT_EQ(ConditionOrderList().GetCount(), 1);
}

TEST_F(ConditionTriggersTest, ATimeOrderFiresOnlyWhenReleasedWithinItsMinute) {
  // An order for 09:00:30, held back from 09:00:00 (trading not ready after
  // a start of the program, or the trade link reconnecting) and released at
  // a given second; the trading tick runs once a second until 09:10:00.
  enum Hold { kNotReady, kLinkDown };
  struct Case {
    const char *name;
    Hold hold;
    WORD minute, second;  // of 09:mm:ss, when released
    int firesAt;          // hhmmss of the firing tick, or -1
  };
  const Case cases[] = {
      {"ready at 09:00:20", kNotReady, 0, 20, 90030},
      {"ready at 09:01:10", kNotReady, 1, 10, 90110},
      {"ready at 09:01:29", kNotReady, 1, 29, 90129},
      {"ready at 09:01:30", kNotReady, 1, 30, -1},
      {"ready at 09:05:00", kNotReady, 5, 0, -1},
      {"link back at 09:01:10", kLinkDown, 1, 10, 90110},
      {"link back at 09:01:30", kLinkDown, 1, 30, -1},
  };
  for (const Case &c : cases) {
    Restart();
    ConditionOrder o = Order("AB1509", conditiontrigger::kAtTime);
    o.TriggerTime = TimeOfDay(9, 0, 30);
    Arm({o});
    Tick("AB1509", 5, 4, 6);
    if (c.hold == kNotReady) {
      session->Logout();
    } else {
      session->OnTradeReturn(tradekind::kLinkState, static_cast<LPARAM>(-1));
    }
    int firedAt = -1;
    for (int s = 0; s < 600 && firedAt < 0; ++s) {
      const WORD minute = static_cast<WORD>(s / 60), second = static_cast<WORD>(s % 60);
      if (minute == c.minute && second == c.second) {
        if (c.hold == kNotReady) {
          // The program comes up: the list is loaded after the trade login.
          Restart();
          conditions->LoadConditionOrders(20261214);
          ASSERT_EQ(ConditionOrderList().GetCount(), 1) << c.name;
        } else {
          session->OnTradeReturn(tradekind::kLinkState, 1);
        }
      }
      host.now = SYSTEMTIME{2026, 12, 1, 14, 9, minute, second, 0};
      conditions->FireConditionOrdersByTime();
      if (ConditionOrderList().GetCount() == 0) firedAt = 90000 + minute * 100 + second;
    }
    EXPECT_EQ(firedAt, c.firesAt) << c.name;
    // An order that missed its minute stays listed and saved.
    if (c.firesAt < 0) {
      EXPECT_EQ(ConditionOrderList().GetCount(), 1) << c.name;
      EXPECT_EQ(FileBytes("DEALLIST.SET").size(), 6u + 128) << c.name;
      EXPECT_TRUE(Inserts().empty()) << c.name;
    } else {
      EXPECT_EQ(FileBytes("DEALLIST.SET"), "ZKDL30") << c.name;
      EXPECT_EQ(Inserts().size(), 1u) << c.name;
    }
    Inserts().clear();
    std::filesystem::remove(File("Dealed.dat"));
  }
}

TEST_F(ConditionTriggersTest, ATickCountSpansALinkOutage) {
  // Trades during the outage still count: the first quote after the link is
  // back fires when it and the two trades before it qualify.
  Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 3)});
  const STKPTR cu = FindContractInfo("cu1509")->Instrument;
  session->OnTradeReturn(tradekind::kLinkState, static_cast<LPARAM>(-1));
  for (const double last : {3490.0, 3500.0, 3510.0, 3520.0}) {
    Tick("cu1509", last, last - 10, last + 10);
    EXPECT_FALSE(conditions->CheckConditionPrices(cu)) << last;
  }
  EXPECT_EQ(ConditionOrderList().GetCount(), 1);
  session->OnTradeReturn(tradekind::kLinkState, 1);
  Tick("cu1509", 3515, 3505, 3525);
  EXPECT_TRUE(conditions->CheckConditionPrices(cu));
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  EXPECT_EQ(Inserts().size(), 1u);
}

}  // namespace
