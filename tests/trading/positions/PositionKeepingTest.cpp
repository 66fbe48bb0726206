// Position keeping: the today's split of the position stream, the
// rebuilding from the stream, trades applied to positions, the stops of new
// holdings and the single-position answer.
#include "trading/positions/PositionKeeping.h"

#include <gtest/gtest.h>

#include "tests/trading/returns/BookTestSupport.h"

namespace {

using booktest::Position;
using booktest::PositionRecord;
using booktest::Trade;

class PositionKeepingTest : public booktest::BookTest {
 protected:
  PositionKeeper &keeper() { return book.Positions(); }
  // The position of a code, side and date; null when none.
  const InvestorPosition_Lite *Find(const char *code, char side, int date) {
    for (int i = 0; i < positions.GetCount(); ++i) {
      if (std::strcmp(P(i).InstrumentID, code) == 0 && P(i).Direction == side && P(i).PositionDate == date) return &P(i);
    }
    return nullptr;
  }
};

TEST_F(PositionKeepingTest, ABuyOntoALongAveragesTheOpenPrice) {
  positions.Add(Position("sr705", '2', 0, 3, 110));
  book.TradeReturn(Trade("1", "sr705", '0', '0', 100, 2));
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_EQ(P(0).Volume, 5);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 106);
  EXPECT_DOUBLE_EQ(P(0).HoldAvgPrice, 106);
  EXPECT_EQ(P(0).RequeryB, 1);
  EXPECT_EQ(host.changedPositions, std::vector<int>{0});
}

TEST_F(PositionKeepingTest, TradesAgainstTheTodayAndEarlierParts) {
  struct Case {
    const char *name;
    Trade_Lite trade;
    int expectEarlier;  // volume of the long's earlier part (date 1), -1 none
    int expectToday;    // of today's part (date 2), -1 none
  };
  const Case cases[] = {
      {"close today removes today's part", Trade("9", "cu2701", '1', '3', 90000, 1), 4, -1},
      {"close takes the earlier part", Trade("9", "cu2701", '1', '1', 90000, 3), 1, 1},
      {"close today first takes today's part first", Trade("9", "cu2701", '1', '6', 90000, 1), 4, -1},
      {"close today first runs on into the earlier part", Trade("9", "cu2701", '1', '6', 90000, 3), 2, -1},
      {"an open adds to today's part", Trade("9", "cu2701", '0', '0', 90000, 2), 4, 3},
      {"a close without a position changes nothing", Trade("9", "cu2701", '0', '1', 90000, 2), 4, 1},
      {"an instrument not in the table changes nothing", Trade("9", "zz001", '0', '0', 1, 2), 4, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    positions.Clear();
    trades.Clear();
    positions.Add(Position("cu2701", '2', 1, 4, 88000));
    positions.Add(Position("cu2701", '2', 2, 1, 89000));
    book.TradeReturn(c.trade);
    const InvestorPosition_Lite *earlier = Find("cu2701", '2', 1);
    const InvestorPosition_Lite *today = Find("cu2701", '2', 2);
    EXPECT_EQ(earlier != nullptr ? earlier->Volume : -1, c.expectEarlier);
    EXPECT_EQ(today != nullptr ? today->Volume : -1, c.expectToday);
    if (earlier != nullptr && c.expectEarlier == 4) {
      EXPECT_DOUBLE_EQ(earlier->OpenAvgPrice, 88000);
    }
  }
}

TEST_F(PositionKeepingTest, AnOpenOntoOnlyAnEarlierPartMakesATodayPart) {
  positions.Add(Position("cu2701", '2', 1, 4, 88000));
  book.TradeReturn(Trade("1", "cu2701", '0', '0', 90000, 2));
  ASSERT_EQ(positions.GetCount(), 2);
  EXPECT_EQ(P(0).PositionDate, 1);
  EXPECT_EQ(P(1).PositionDate, 2);
  EXPECT_EQ(P(1).Volume, 2);
  EXPECT_DOUBLE_EQ(P(1).OpenAvgPriceEarlier, 90000);
  EXPECT_EQ(host.positionsRebuilt, 1);
  EXPECT_EQ(host.holdingsChanged, 1);
}

TEST_F(PositionKeepingTest, ClosingAWholePositionRemovesIt) {
  positions.Add(Position("IF2612", '3', 0, 2, 4000));
  positions.Add(Position("sr705", '2', 0, 1, 6000));
  book.TradeReturn(Trade("1", "IF2612", '0', '1', 3990, 2));
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_STREQ(P(0).InstrumentID, "sr705");
  EXPECT_EQ(host.reduced, std::vector<bool>{true});
  EXPECT_EQ(host.positionsRebuilt, 1);
}

TEST_F(PositionKeepingTest, ClosingPartOfAWholePositionKeepsTheTodayOpensInItsAverage) {
  // Held from earlier days: 2 at 6000. Today: opens of 1 at 6100 and 1 at 6200.
  positions.Add(Position("sr705", '2', 0, 2, 6000));
  book.TradeReturn(Trade("1", "sr705", '0', '0', 6100, 1));
  book.TradeReturn(Trade("2", "sr705", '0', '0', 6200, 1));
  EXPECT_EQ(P(0).Volume, 4);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 6075);
  // Closing 3 leaves 1 unit: the newest open (6200).
  book.TradeReturn(Trade("3", "sr705", '1', '1', 6300, 3));
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_EQ(P(0).Volume, 1);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 6200);
  EXPECT_EQ(P(0).RequeryA, 0);  // all of what is left was opened today
  // Closing 1 of a long held from earlier days sets flag A.
  positions.Clear();
  trades.Clear();
  positions.Add(Position("sr705", '2', 0, 3, 6000));
  book.TradeReturn(Trade("4", "sr705", '1', '1', 6300, 1));
  EXPECT_EQ(P(0).Volume, 2);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 6000);
  EXPECT_EQ(P(0).RequeryA, 1);
}

TEST_F(PositionKeepingTest, TodayOpenPartInBothModes) {
  // Opens today of a long: 2 at 100, 1 at 103, 3 at 110; a close today of 1.
  trades.Add(Trade("1", "cu2701", '0', '0', 100, 2));
  trades.Add(Trade("2", "cu2701", '0', '0', 103, 1));
  trades.Add(Trade("3", "cu2701", '0', '0', 110, 3));
  trades.Add(Trade("4", "cu2701", '1', '3', 105, 1));
  trades.Add(Trade("5", "cu2701", '1', '0', 999, 7));  // opens a short: not counted
  struct Case {
    int mode;
    int volume;  // the position's
    int expectVolume;
    double expectPrice;
  };
  const Case cases[] = {
      {1, 10, 5, (100.0 + 103 + 330) / 5},  // the close today uses the oldest open
      {1, 4, 4, (103.0 + 330) / 4},         // more than held: the newest opens
      {0, 10, 6, (200.0 + 103 + 330) / 6},  // all opens are within the position
      {0, 4, 4, (103.0 + 330) / 4},         // the position holds only the newest 4
      {0, 1, 1, 110},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " volume " << c.volume);
    const TodayOpenPart part = keeper().GetTodayOpenPart(Position("cu2701", '2', 0, c.volume, 0), c.mode);
    EXPECT_EQ(part.volume, c.expectVolume);
    EXPECT_DOUBLE_EQ(part.price, c.expectPrice);
  }
  EXPECT_EQ(keeper().GetTodayOpenPart(Position("sr705", '2', 0, 5, 0), 0).volume, 0);
  // Closes today that use up every open leave nothing.
  trades.Add(Trade("6", "cu2701", '1', '3', 105, 5));
  EXPECT_EQ(keeper().GetTodayOpenPart(Position("cu2701", '2', 0, 9, 0), 1).volume, 0);
}

TEST_F(PositionKeepingTest, TheStreamSplitsTodaysPartOnASeparateExchange) {
  trades.Add(Trade("1", "cu2701", '0', '0', 100, 2));
  trades.Add(Trade("2", "cu2701", '0', '0', 103, 1));
  trades.Add(Trade("3", "cu2701", '1', '3', 105, 1));
  keeper().BeginStream();
  // 5 held at an open average of 104 (2 today at 101.5, 3 earlier).
  EXPECT_EQ(keeper().StreamRecord(PositionRecord("cu2701", '2', 5, 104, 104), true),
            PositionKeeper::Stored::kStored);
  // 3 on a plain exchange, 1 of them opened today at 6100.
  trades.Add(Trade("4", "sr705", '0', '0', 6100, 1));
  keeper().StreamRecord(PositionRecord("sr705", '2', 3, 6000, 6000), true);
  keeper().StreamRecord(PositionRecord("IF2612", '3', 0, 1, 1), true);  // volume 0: ignored
  EXPECT_EQ(positions.GetCount(), 0);  // gathered apart until the end
  EXPECT_FALSE(keeper().EndStream());
  ASSERT_EQ(positions.GetCount(), 3);
  const InvestorPosition_Lite *earlier = Find("cu2701", '2', 1);
  const InvestorPosition_Lite *today = Find("cu2701", '2', 2);
  ASSERT_TRUE(earlier != nullptr && today != nullptr);
  EXPECT_EQ(today->Volume, 2);
  EXPECT_DOUBLE_EQ(today->OpenAvgPrice, 101.5);
  EXPECT_DOUBLE_EQ(today->HoldAvgPriceEarlier, 101.5);
  EXPECT_EQ(earlier->Volume, 3);
  EXPECT_DOUBLE_EQ(earlier->OpenAvgPrice, (5 * 104 - 2 * 101.5) / 3);
  EXPECT_DOUBLE_EQ(earlier->OpenAvgPriceEarlier, earlier->OpenAvgPrice);
  const InvestorPosition_Lite *plain = Find("sr705", '2', 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Volume, 3);
  EXPECT_DOUBLE_EQ(plain->OpenAvgPrice, 6000);
  EXPECT_DOUBLE_EQ(plain->OpenAvgPriceEarlier, (3 * 6000 - 6100) / 2.0);
  EXPECT_EQ(host.positionsRebuilt, 1);
  EXPECT_EQ(host.holdingsChanged, 1);
}

// The margin of a record split into today's and the earlier part is shared
// by volume: the two rows add up to what the broker charges.
TEST_F(PositionKeepingTest, ASplitRecordSharesItsMarginByVolume) {
  trades.Add(Trade("1", "cu2701", '0', '0', 100, 2));
  CZenkInvestorPositionField f = PositionRecord("cu2701", '2', 5, 104, 104);
  f.Extra = 1000;
  keeper().BeginStream();
  keeper().StreamRecord(f, true);
  CZenkInvestorPositionField plain = PositionRecord("sr705", '2', 3, 6000, 6000);
  plain.Extra = 90;
  keeper().StreamRecord(plain, true);
  keeper().EndStream();
  const InvestorPosition_Lite *earlier = Find("cu2701", '2', 1);
  const InvestorPosition_Lite *today = Find("cu2701", '2', 2);
  ASSERT_TRUE(earlier != nullptr && today != nullptr);
  EXPECT_DOUBLE_EQ(today->Extra, 400);
  EXPECT_DOUBLE_EQ(earlier->Extra, 600);
  const InvestorPosition_Lite *sugar = Find("sr705", '2', 0);
  ASSERT_NE(sugar, nullptr);
  EXPECT_DOUBLE_EQ(sugar->Extra, 90);
}

TEST_F(PositionKeepingTest, PriceFormsOfTheStream) {
  struct Case {
    uint8_t form;
    char side;
    double open, hold, ref;
    double expectOpen, expectHold;
  };
  // sr705: multiple 10; 2 units.
  const Case cases[] = {
      {0, '2', 6000, 6010, 0, 6000, 6010},
      {1, '2', 120000, 121000, 0, 6000, 6050},
      {2, '2', 6000, 400, 6100, 6000, 6080},
      {2, '3', 6000, 400, 6100, 6000, 6120},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << int(c.form) << " side " << c.side);
    CZenkInvestorPositionField f = PositionRecord("sr705", c.side, 2, c.open, c.hold);
    f.PriceForm = c.form;
    f.RefPrice = c.ref;
    keeper().BeginStream();
    keeper().StreamRecord(f, true);
    keeper().EndStream();
    ASSERT_EQ(positions.GetCount(), 1);
    EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, c.expectOpen);
    EXPECT_DOUBLE_EQ(P(0).HoldAvgPrice, c.expectHold);
  }
  // Kind 17 takes the record as it is.
  CZenkInvestorPositionField f = PositionRecord("sr705", '2', 2, 120000, 121000);
  f.PriceForm = 1;
  keeper().BeginStream();
  keeper().StreamRecord(f, false);
  keeper().EndStream();
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 120000);
}

TEST_F(PositionKeepingTest, AStreamRebuildsThePositionsAndAsksAgainAfterPushes) {
  // An opening push before the stream's records made a position that the
  // stream brings again: the stream alone makes the list.
  positions.Add(Position("sr705", '2', 0, 1, 6000));
  keeper().BeginStream();
  book.TradeReturn(Trade("77", "sr705", '0', '0', 6000, 1));
  EXPECT_EQ(P(0).Volume, 2);  // applied at once to the list on show
  keeper().StreamRecord(PositionRecord("sr705", '2', 2, 6000, 6000), true);
  EXPECT_TRUE(keeper().EndStream());  // a push came during the stream: ask again
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_EQ(P(0).Volume, 2);
  // The second stream is quiet: no further query.
  keeper().BeginStream();
  keeper().StreamRecord(PositionRecord("sr705", '2', 2, 6000, 6000), true);
  EXPECT_FALSE(keeper().EndStream());
  EXPECT_EQ(P(0).Volume, 2);
  // Pushes in every stream ask again at most twice in a row.
  std::vector<bool> asked;
  for (int round = 0; round < 4; ++round) {
    keeper().BeginStream();
    book.TradeReturn(Trade(std::to_string(100 + round).c_str(), "sr705", '0', '0', 6000, 1));
    asked.push_back(keeper().EndStream());
  }
  EXPECT_EQ(asked, (std::vector<bool>{true, true, false, true}));
  // A stream without its query (the adapter sent it by itself) rebuilds too.
  keeper().StreamRecord(PositionRecord("IF2612", '3', 4, 4000, 4000), true);
  keeper().EndStream();
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_STREQ(P(0).InstrumentID, "IF2612");
}

TEST_F(PositionKeepingTest, StopsForNewHoldings) {
  tree.Write("ZenkUser/inv1/scriptorder.ini", "[Order]\r\n501=3000,0,3100\r\n502=0,5,0\r\n503=2900,4,0\r\n");
  ContractTable[1].StopLossLong = 10;
  ContractTable[1].TakeProfitLong = 20;
  ContractTable[1].TrailingLong = 3;
  ContractTable[1].TakeProfitShort = 7;
  struct Case {
    const char *name;
    const char *orderNo;
    char direction;
    bool right;
    bool expectStop;
    double stop, trail, target, entry;
    const char *log;
  };
  const Case cases[] = {
      {"the order's own stops, without the right", "501", '0', false, true, 3000, 0, 3100, 3050, "3009 0|条件单"},
      {"a stop with a trail from the order", "503", '0', true, true, 2900, 4, 0, 3050, "3009 0|条件单"},
      {"no stop and no target in the order: automatic", "502", '0', true, true, 3040, 3, 3070, 3050, "3009 0|自动"},
      {"automatic needs the right", "502", '0', false, false, 0, 0, 0, 0, ""},
      {"take profit only on the short side", "600", '1', true, true, 0, 0, 3043, 0, "3009 0|自动"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    positions.Clear();
    trades.Clear();
    host.stops.clear();
    host.logs.clear();
    host.stopRight = c.right;
    book.TradeReturn(Trade("1", "sr705", c.direction, '0', 3050, 2, c.orderNo));
    ASSERT_EQ(host.stops.size(), c.expectStop ? 1u : 0u);
    if (!c.expectStop) {
      EXPECT_TRUE(host.logs.empty());
      continue;
    }
    const NewHoldingStop &s = host.stops[0];
    EXPECT_EQ(s.volume, 2);
    EXPECT_DOUBLE_EQ(s.stop, c.stop);
    EXPECT_DOUBLE_EQ(s.trail, c.trail);
    EXPECT_DOUBLE_EQ(s.target, c.target);
    EXPECT_DOUBLE_EQ(s.entry, c.entry);
    EXPECT_EQ(host.logs, std::vector<std::string>{c.log});
  }
}

// What an open stop-order dialog is told: every trade that changed, added
// or closed a record, with the stop the trade gave the key; a closed record
// is told while it still has its place in the list, with volume 0.
TEST_F(PositionKeepingTest, TheStopDialogIsToldEveryTradeOfARecord) {
  ContractTable[1].StopLossLong = 10;
  struct Told {
    std::string code;
    char direction;
    int volume;
    int listed;     // records in the list when told
    double stop;    // of the stop told, -1 none
  };
  std::vector<Told> told;
  keeper().SetStopDialogSync([&](const InvestorPosition_Lite &record, const NewHoldingStop *added) {
    told.push_back({record.InstrumentID, record.Direction, record.Volume, positions.GetCount(),
                    added != nullptr ? added->stop : -1});
  });
  struct Case {
    const char *name;
    Trade_Lite trade;
    bool right;
    std::vector<Told> expected;
  };
  const Case cases[] = {
      {"an open onto a long with an automatic stop", Trade("1", "sr705", '0', '0', 3050, 2), true,
       {{"sr705", '2', 5, 2, 3040}}},
      {"an open without a stop", Trade("1", "sr705", '0', '0', 3050, 2), false, {{"sr705", '2', 5, 2, -1}}},
      {"a partial close", Trade("1", "sr705", '1', '1', 3050, 1), true, {{"sr705", '2', 2, 2, -1}}},
      {"a full close, told before the record leaves", Trade("1", "sr705", '1', '1', 3050, 3), true,
       {{"sr705", '2', 0, 2, -1}}},
      {"a new short, told once it is listed", Trade("1", "sr705", '1', '0', 3050, 4), true,
       {{"sr705", '3', 4, 3, -1}}},
      {"a close without a position tells nobody", Trade("1", "cu2701", '1', '1', 3050, 4), true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    positions.Clear();
    trades.Clear();
    told.clear();
    host.stopRight = c.right;
    positions.Add(Position("sr705", '2', 0, 3, 3000));
    positions.Add(Position("IF2612", '3', 0, 2, 4000));
    book.TradeReturn(c.trade);
    ASSERT_EQ(told.size(), c.expected.size());
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].code, c.expected[i].code);
      EXPECT_EQ(told[i].direction, c.expected[i].direction);
      EXPECT_EQ(told[i].volume, c.expected[i].volume);
      EXPECT_EQ(told[i].listed, c.expected[i].listed);
      EXPECT_DOUBLE_EQ(told[i].stop, c.expected[i].stop);
    }
  }
}

TEST_F(PositionKeepingTest, TheSinglePositionAnswerReplacesTheAverages) {
  // Plain exchange: 3 held, 1 of them opened today at 6100.
  trades.Add(Trade("1", "sr705", '0', '0', 6100, 1));
  InvestorPosition_Lite p = Position("sr705", '2', 0, 3, 6000);
  p.RequeryA = p.RequeryB = 1;
  positions.Add(p);
  keeper().RefreshSinglePosition(PositionRecord("sr705", '2', 3, 6030, 6040), false);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 6030);
  EXPECT_DOUBLE_EQ(P(0).HoldAvgPrice, 6040);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPriceEarlier, (3 * 6030 - 6100) / 2.0);
  EXPECT_EQ(P(0).RequeryA, 0);
  EXPECT_EQ(host.changedPositions, std::vector<int>{0});

  // A volume other than the listed sum waits for the next full query.
  positions.GetData()[0].RequeryA = 1;
  keeper().RefreshSinglePosition(PositionRecord("sr705", '2', 4, 1, 1), false);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, 6030);
  EXPECT_EQ(P(0).RequeryA, 1);

  // Separate exchange: the earlier part takes the averages without today's.
  positions.Clear();
  trades.Clear();
  trades.Add(Trade("2", "cu2701", '0', '0', 90000, 1));
  positions.Add(Position("cu2701", '2', 1, 2, 88000));
  positions.Add(Position("cu2701", '2', 2, 1, 90000));
  positions.GetData()[0].RequeryA = 1;
  keeper().RefreshSinglePosition(PositionRecord("cu2701", '2', 3, 88600, 88600), false);
  EXPECT_DOUBLE_EQ(P(0).OpenAvgPrice, (3 * 88600 - 90000) / 2.0);
  EXPECT_EQ(P(0).RequeryA, 0);
  EXPECT_DOUBLE_EQ(P(1).OpenAvgPrice, 90000);
}

}  // namespace
