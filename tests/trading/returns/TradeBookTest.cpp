// Order and trade returns: the merge rules of full and incremental order
// returns, orders placed elsewhere, the insert-time file, the trade list
// with its de-duplication, and the streams.
#include "trading/returns/TradeBook.h"

#include <gtest/gtest.h>

#include "tests/trading/returns/BookTestSupport.h"

namespace {

using booktest::Order;
using booktest::Position;
using booktest::Trade;

// Adds nothing to BookTest; it only groups the order and trade tests.
class TradeBookTest : public booktest::BookTest {};

// Each case stores order "101" and then sends a full return under the same number. Status and
// traded volume only ever move forward. StatusMsg shows whether the return's fields were taken
// ("new") or the stored ones kept ("stored"). A change notice for index 0 is sent even when the
// stored order is kept.
TEST_F(TradeBookTest, AFullReturnNeverDowngradesTheStoredOrder) {
  struct Case {
    const char *name;
    char storedStatus;
    int storedTraded;
    char newStatus;
    int newTraded;
    char expectStatus;
    int expectTraded;
  };
  const Case cases[] = {
      {"all traded, then an older queueing return", '0', 5, '3', 0, '0', 5},
      {"all traded, then partly traded", '0', 5, '1', 3, '0', 5},
      {"cancelled, then queueing", '5', 0, '3', 0, '5', 0},
      {"partly traded, then fewer traded", '1', 3, '1', 2, '1', 3},
      {"queueing, then partly traded", '3', 0, '1', 2, '1', 2},
      {"partly traded, then all traded", '1', 2, '0', 5, '0', 5},
      {"partly traded, then cancelled", '1', 2, '5', 2, '5', 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The list and the notices are cleared so that every case finds the order at index 0 with a
    // single notice.
    orders.Clear();
    host.changedOrders.clear();
    CZenkOrderField stored = Order("101", "sr705", '0', '0', 6000, 5, c.storedTraded, c.storedStatus);
    std::strcpy(stored.StatusMsg, "stored");
    ASSERT_EQ(AddConverted(orders, stored), 0);
    CZenkOrderField r = Order("101", "sr705", '0', '0', 6000, 5, c.newTraded, c.newStatus);
    std::strcpy(r.StatusMsg, "new");
    book.OrderReturn(r);
    ASSERT_EQ(orders.GetCount(), 1);
    EXPECT_EQ(O(0).OrderStatus, c.expectStatus);
    EXPECT_EQ(O(0).VolumeTraded, c.expectTraded);
    // For example, in "all traded, then partly traded" the expected values '0' and 5 differ from
    // the new '1' and 3, so "stored" is expected.
    EXPECT_STREQ(O(0).StatusMsg, c.expectStatus == c.newStatus && c.expectTraded == c.newTraded ? "new" : "stored");
    EXPECT_EQ(host.changedOrders, std::vector<int>{0});
  }
}

TEST_F(TradeBookTest, AnUnknownOrderIsAppendedAndLaterReturnsFindItWithoutCase) {
  CZenkOrderField r = Order("A7", "sr705", '1', '0', 0, 2, 0, '3', '0');
  r.PriceKind = '2';  // a price of 0 is a market order
  r.TickStamp = 0;
  book.OrderReturn(r);
  ASSERT_EQ(orders.GetCount(), 1);
  EXPECT_EQ(O(0).PriceKind, '1');
  EXPECT_NE(O(0).TickStamp, 0u);  // first seen submitted, not yet accepted
  EXPECT_EQ(host.addedOrders, std::vector<int>{0});
  EXPECT_EQ(host.scriptStatus, std::vector<char>{'3'});

  // This return differs from the first only in the letter case of the number and in the submit
  // status. The count staying at 1 shows that the lookup ignores case.
  CZenkOrderField accepted = Order("a7", "sr705", '1', '0', 0, 2, 0, '3', '3');
  std::strcpy(accepted.SecondRef, "EX1");
  accepted.InsertTime[0] = '\0';
  book.OrderReturn(accepted);
  ASSERT_EQ(orders.GetCount(), 1);
  EXPECT_EQ(O(0).SubmitStatus, '3');
  EXPECT_STREQ(O(0).SecondRef, "EX1");
  EXPECT_EQ(O(0).TickStamp, 0u);             // cleared by the next return
  EXPECT_STREQ(O(0).InsertTime, "09:30:00");  // an empty time keeps the stored one
  EXPECT_EQ(O(0).PriceKind, '1');

  // A new order while a kept order is listed: the list is sorted and rebuilt.
  ASSERT_GE(AddConverted(orders, Order("10000001", "sr705", '0', '0', 6000, 1, 0, 'p')), 0);
  // Order "5" arrives while the kept order "10000001" with status 'p' is listed. The resulting
  // order a7, 5, 10000001 shows a numeric sort; a text sort would put "10000001" before "5".
  book.OrderReturn(Order("5", "sr705", '0', '0', 6000, 1, 0, '3'));
  EXPECT_EQ(host.ordersRebuilt, 1);
  EXPECT_STREQ(O(0).OrderNo, "a7");  // no number: sorts as 0
  EXPECT_STREQ(O(1).OrderNo, "5");
  EXPECT_STREQ(O(2).OrderNo, "10000001");
}

// In these returns the volume ordered is 0, the fill sits in VolumeTraded and VolumeOpen holds
// what is still open. When ordered minus open moves past the stored traded volume, that difference
// becomes the new traded volume. For example, 10 − 5 = 5 in "missed", and 10 − 6 = 4, which does
// not pass 6, in "past already", so no trade is made. Without a stored order, the fill itself
// counts.
TEST_F(TradeBookTest, AnIncrementalReturnBuildsTheTrade) {
  struct Case {
    const char *name;
    bool stored;
    int storedTraded;  // of 10 ordered
    int fill;
    int stillOpen;
    int expectTrades;
    int expectTraded;  // the stored order's after the return
  };
  const Case cases[] = {
      {"next fill", true, 0, 4, 6, 1, 4},
      {"a fill after one that was missed", true, 0, 2, 5, 1, 5},
      {"the last fill", true, 7, 3, 0, 1, 10},
      {"a fill the order is past already", true, 6, 2, 6, 0, 6},
      {"an order placed elsewhere", false, 0, 3, 0, 1, 3},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    orders.Clear();
    trades.Clear();
    positions.Clear();
    if (c.stored) AddConverted(orders, Order("7", "sr705", '0', '0', 6000, 10, c.storedTraded, '1'));
    // Status '0' is sent when nothing is left open, otherwise '1'.
    CZenkOrderField r = Order("7", "sr705", '0', '0', 6010, 0, c.fill, c.stillOpen == 0 ? '0' : '1');
    r.VolumeOpen = c.stillOpen;
    const std::string tradeNo = "T" + std::to_string(++n);
    std::strcpy(r.TradeNo, tradeNo.c_str());
    std::strcpy(r.SecondRef, "X9");
    book.OrderReturn(r);
    ASSERT_EQ(trades.GetCount(), c.expectTrades);
    ASSERT_EQ(orders.GetCount(), 1);
    EXPECT_EQ(O(0).VolumeTraded, c.expectTraded);
    // In every case the stored order ends with no open volume.
    EXPECT_EQ(O(0).VolumeOpen, 0);
    if (c.expectTrades == 1) {
      EXPECT_STREQ(T(0).TradeNo, tradeNo.c_str());
      EXPECT_EQ(T(0).Volume, c.fill);
      EXPECT_EQ(T(0).Price, 6010);
      EXPECT_STREQ(T(0).SecondRef, "X9");
      // The trade takes the order's insert time, which Order fixes at "09:30:00".
      EXPECT_STREQ(T(0).TradeTime, "09:30:00");
      // The trade is the system's own: it opens the position.
      ASSERT_EQ(positions.GetCount(), 1);
      EXPECT_EQ(P(0).Volume, c.fill);
      EXPECT_EQ(O(0).OrderStatus, r.OrderStatus);
      EXPECT_STREQ(O(0).SecondRef, "X9");
    } else {
      EXPECT_EQ(positions.GetCount(), 0);
      EXPECT_EQ(O(0).OrderStatus, '1');
    }
  }
}

// Ordered minus open is 10 − (−5) = 15 in the first case, and 2000000000 − (−2000000000) =
// 4000000000 in the second, which is beyond int32. In both cases the traded volume must stay at
// the ordered volume.
TEST_F(TradeBookTest, AnIncrementalReturnWithAnImpossibleOpenVolumeKeepsTheTradedVolumeWithinTheOrder) {
  struct Case {
    const char *name;
    int32_t ordered;
    int32_t stillOpen;  // as the return reports it
    int32_t expectTraded;
  };
  const Case cases[] = {
      {"open below zero", 10, -5, 10},
      {"the difference past the integer range", 2000000000, -2000000000, 2000000000},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    orders.Clear();
    trades.Clear();
    positions.Clear();
    AddConverted(orders, Order("7", "sr705", '0', '0', 6000, c.ordered, 0, '1'));
    CZenkOrderField r = Order("7", "sr705", '0', '0', 6010, 0, 1, '1');
    r.VolumeOpen = c.stillOpen;
    const std::string tradeNo = "T" + std::to_string(++n);
    std::strcpy(r.TradeNo, tradeNo.c_str());
    book.OrderReturn(r);
    ASSERT_EQ(orders.GetCount(), 1);
    EXPECT_EQ(O(0).VolumeTraded, c.expectTraded);
    EXPECT_EQ(trades.GetCount(), 1);
  }
}

// The second, identical return does not list trade "55" again, and it does not move the traded
// volume, since 10 − 6 = 4 is already stored.
TEST_F(TradeBookTest, TheSameIncrementalReturnTwiceTradesOnce) {
  AddConverted(orders, Order("7", "sr705", '0', '0', 6000, 10, 0, '3'));
  CZenkOrderField r = Order("7", "sr705", '0', '0', 6000, 0, 4, '1');
  r.VolumeOpen = 6;
  std::strcpy(r.TradeNo, "55");
  book.OrderReturn(r);
  book.OrderReturn(r);
  EXPECT_EQ(trades.GetCount(), 1);
  EXPECT_EQ(O(0).VolumeTraded, 4);
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_EQ(P(0).Volume, 4);
}

// Insert times are kept in ordrtime.ini under the investor folder. The line is searched for as
// "88=13:45:07", so the spaces around " 88 " do not keep it from being found.
TEST_F(TradeBookTest, InsertTimesSurviveARestartThroughTheInsertTimeFile) {
  CZenkOrderField r = Order(" 88 ", "sr705", '0', '0', 6000, 1, 0, '3');
  std::strcpy(r.InsertTime, "13:45:07");
  book.OrderReturn(r);
  EXPECT_NE(tree.Read("ZenkUser/inv1/ordrtime.ini").find("88=13:45:07"), std::string::npos);

  // A new run: the stream brings the order without a time.
  EArray<CZenkOrderField> orders2{16};
  EArray<Trade_Lite> trades2{16};
  EArray<InvestorPosition_Lite> positions2{16};
  // A second book over fresh lists reads the same investor folder. It has no host set.
  TradeBook again(orders2, trades2, positions2);
  again.SetInvestorFolder(Folder());
  CZenkOrderField streamed = Order(" 88 ", "sr705", '0', '0', 6000, 1, 0, '3');
  streamed.InsertTime[0] = '\0';
  ASSERT_TRUE(again.OrderStreamRecord(streamed));
  EXPECT_STREQ(orders2.GetData()[0].InsertTime, "13:45:07");

  // A number that would break the file's lines is not written there.
  CZenkOrderField odd = Order("7=1\r\n[x]", "sr705", '0', '0', 6000, 1, 0, '3');
  std::strcpy(odd.InsertTime, "14:00:00");
  book.OrderReturn(odd);
  EXPECT_EQ(tree.Read("ZenkUser/inv1/ordrtime.ini").find("14:00:00"), std::string::npos);

  // A return without a time and none kept takes the local time.
  CZenkOrderField bare = Order("99", "sr705", '0', '0', 6000, 1, 0, '3');
  bare.InsertTime[0] = '\0';
  again.OrderReturn(bare);
  // Index 1 is used because the streamed order is at index 0. The length of 8 and the colon at
  // index 2 match the hh:mm:ss form.
  EXPECT_EQ(std::strlen(orders2.GetData()[1].InsertTime), 8u);
  EXPECT_EQ(orders2.GetData()[1].InsertTime[2], ':');
}

// The push reports order 12 all traded, 2 of 2. The stream's older copy, queueing with 0 traded,
// must not replace it. At the end the list is sorted numerically as 9, 12, 100, and the book
// rebuilds once.
TEST_F(TradeBookTest, TheOrderStreamMergesWithoutDowngradingAndSorts) {
  // A push arrived during the stream and is newer than the stream's copy.
  book.OrderReturn(Order("12", "sr705", '0', '0', 6000, 2, 2, '0'));
  ASSERT_TRUE(book.OrderStreamRecord(Order("100", "sr705", '0', '0', 6000, 1, 0, '3')));
  ASSERT_TRUE(book.OrderStreamRecord(Order("12", "sr705", '0', '0', 6000, 2, 0, '3')));
  ASSERT_TRUE(book.OrderStreamRecord(Order("9", "sr705", '0', '0', 6000, 1, 0, '5')));
  book.OrderStreamEnd();
  ASSERT_EQ(orders.GetCount(), 3);
  EXPECT_STREQ(O(0).OrderNo, "9");
  EXPECT_STREQ(O(1).OrderNo, "12");
  EXPECT_STREQ(O(2).OrderNo, "100");
  EXPECT_EQ(O(1).OrderStatus, '0');
  EXPECT_EQ(O(1).VolumeTraded, 2);
  EXPECT_EQ(host.ordersRebuilt, 1);
  EXPECT_TRUE(host.logs.empty());
}

// A copy is a trade with the same number, direction and instrument. The stream step shows that
// surrounding spaces and letter case in the number and code are ignored. The sell of 1 brings the
// long from 2 to 1. Trades without a number always count, giving volumes of 2 and then 3. Five
// deals are reported: one for each new trade that came through TradeReturn.
TEST_F(TradeBookTest, TradesAreListedOnceByNumberDirectionAndInstrument) {
  struct Step {
    Trade_Lite trade;
    bool stream;
    int expectTrades;
    int expectVolume;  // of the sr705 long
  };
  const Step steps[] = {
      {Trade("1001", "sr705", '0', '0', 6000, 2), false, 1, 2},
      {Trade("1001", "sr705", '0', '0', 6000, 2), false, 1, 2},     // the push again
      {Trade(" 1001", "SR705", '0', '0', 6000, 2), true, 1, 2},     // the refresh stream brings it
      {Trade("1001", "sr705", '1', '1', 6000, 1), false, 2, 1},     // the other side of the number
      {Trade("1001", "IF2612", '0', '0', 4000, 1), false, 3, 1},    // another instrument
      {Trade("", "sr705", '0', '0', 6000, 1), false, 4, 2},         // no number: never taken for a copy
      {Trade("", "sr705", '0', '0', 6000, 1), false, 5, 3},
  };
  for (const Step &s : steps) {
    if (s.stream) {
      book.TradeStreamRecord(s.trade);
    } else {
      book.TradeReturn(s.trade);
    }
    EXPECT_EQ(trades.GetCount(), s.expectTrades);
    // Stays −1 if no sr705 position exists.
    int volume = -1;
    for (int i = 0; i < positions.GetCount(); ++i) {
      if (std::strcmp(P(i).InstrumentID, "sr705") == 0) volume = P(i).Volume;
    }
    EXPECT_EQ(volume, s.expectVolume);
  }
  EXPECT_EQ(host.deals, 5);
}

// On sr705's exchange, offsets '2', '3' and '4' become '1'. On cu2701, whose exchange answers
// ProcessCloseToday, '3' is kept and '4' becomes '1'. xx999 is not in the contract table and keeps
// '3'. Offsets '6' and '0' pass through unchanged.
TEST_F(TradeBookTest, TradeOffsetsAreNormalisedByExchange) {
  struct Case {
    const char *code;
    char offset;
    char expect;
  };
  const Case cases[] = {
      {"sr705", '3', '1'}, {"sr705", '4', '1'}, {"sr705", '2', '1'}, {"cu2701", '3', '3'},
      {"cu2701", '4', '1'}, {"xx999", '3', '3'}, {"sr705", '6', '6'}, {"sr705", '0', '0'},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.offset);
    const std::string no = std::to_string(++n);
    book.TradeStreamRecord(Trade(no.c_str(), c.code, '1', c.offset, 1, 1));
    // Each record has a new number, so it is appended and can be read as the last entry.
    EXPECT_EQ(trades.GetLast().OffsetFlag, c.expect);
  }
}

// Trades that name order "31" take its SecondRef. They are sorted by time, then by number as a
// number: "4" comes before "20" at 10:00:05, which neither arrival order nor a text sort would
// give.
TEST_F(TradeBookTest, TheTradeStreamTakesSecondReferencesAndSortsByTime) {
  CZenkOrderField o = Order("31", "sr705", '0', '0', 6000, 1, 1, '0');
  std::strcpy(o.SecondRef, "SYS31");
  AddConverted(orders, o);
  book.TradeStreamRecord(Trade("20", "sr705", '0', '0', 6000, 1, "31", "10:00:05"));
  book.TradeStreamRecord(Trade("3", "sr705", '0', '0', 6000, 1, "31", "09:00:00"));
  book.TradeStreamRecord(Trade("4", "sr705", '0', '0', 6000, 1, "31", "10:00:05"));
  book.TradeStreamEnd();
  ASSERT_EQ(trades.GetCount(), 3);
  EXPECT_STREQ(T(0).TradeNo, "3");
  EXPECT_STREQ(T(1).TradeNo, "4");
  EXPECT_STREQ(T(2).TradeNo, "20");
  EXPECT_STREQ(T(0).SecondRef, "SYS31");
  // The stream's trades do not touch the positions: the position stream does.
  EXPECT_EQ(positions.GetCount(), 0);
  EXPECT_EQ(host.tradesRebuilt, 1);
}

// A volume of 0 leaves the trade unlisted, no position and no deal notice.
TEST_F(TradeBookTest, ATradeOfVolumeZeroChangesNothing) {
  book.TradeReturn(Trade("1", "sr705", '0', '0', 6000, 0));
  EXPECT_EQ(trades.GetCount(), 0);
  EXPECT_EQ(positions.GetCount(), 0);
  EXPECT_EQ(host.deals, 0);
}

// Freezing proceeds 3, then +1 for order 41, since close-today is a plain close on CZCE. Volume
// then goes 5 → 3 after the trade. The return of 2 traded leaves 1 frozen for order 40, plus 1 for
// order 41, giving 2. Cancelling order 41 releases its 1.
TEST_F(TradeBookTest, CloseOrderReturnsFreezeAndReleaseTheClosableVolume) {
  ASSERT_GE(positions.Add(Position("sr705", '2', 0, 5, 6000)), 0);
  // A close sell of 3 is accepted: 3 frozen.
  book.OrderReturn(Order("40", "sr705", '1', '1', 6100, 3, 0, '3'));
  EXPECT_EQ(P(0).FrozenVolume, 3);
  // A second close of 1 as close-today: counts as close on a plain exchange.
  book.OrderReturn(Order("41", "sr705", '1', '3', 6100, 1, 0, '3'));
  EXPECT_EQ(P(0).FrozenVolume, 4);
  // The first fills 2 of 3: the trade first, then the order return.
  book.TradeReturn(Trade("900", "sr705", '1', '1', 6100, 2, "40"));
  EXPECT_EQ(P(0).Volume, 3);
  // This holds whenever FrozenVolume is not negative.
  EXPECT_LE(P(0).Volume - P(0).FrozenVolume, P(0).Volume);
  book.OrderReturn(Order("40", "sr705", '1', '1', 6100, 3, 2, '1'));
  EXPECT_EQ(P(0).FrozenVolume, 2);
  // The second is cancelled: released.
  book.OrderReturn(Order("41", "sr705", '1', '3', 6100, 1, 0, '5'));
  EXPECT_EQ(P(0).FrozenVolume, 1);
  EXPECT_GT(host.closableChanged, 0);
}

// An opening offset freezes nothing and sends no closable notice.
TEST_F(TradeBookTest, OrdersThatOpenDoNotFreeze) {
  ASSERT_GE(positions.Add(Position("sr705", '2', 0, 5, 6000)), 0);
  book.OrderReturn(Order("50", "sr705", '1', '0', 6100, 3, 0, '3'));
  EXPECT_EQ(P(0).FrozenVolume, 0);
  EXPECT_EQ(host.closableChanged, 0);
}

}  // namespace

namespace {

// Kept apart from TradeBookTest, but uses the same BookTest setup.
class KeptNumberTest : public booktest::BookTest {};

// The kept order 'p' has the same number as the return but is never merged with it. The return is
// appended, and FindOrder skips the kept order, answering 1.
TEST_F(KeptNumberTest, AReturnNeverMergesIntoAnOrderKeptLocally) {
  // The adapter's numbers may repeat the terminal's own numbers of kept orders.
  ASSERT_GE(AddConverted(orders, Order("10000001", "cu2701", '0', '0', 86000, 1, 0, 'p')), 0);
  book.OrderReturn(Order("10000001", "sr705", '1', '0', 6000, 2, 0, '3'));
  ASSERT_EQ(orders.GetCount(), 2);
  EXPECT_EQ(O(0).OrderStatus, 'p');
  EXPECT_STREQ(O(0).InstrumentID, "cu2701");
  EXPECT_EQ(O(1).OrderStatus, '3');
  EXPECT_EQ(book.FindOrder("10000001"), 1);
}

}  // namespace
