// The merge of pushed quote records into the market stores: every quote
// layout, the change mask bit by bit, the recent trades, the trade
// classification, the index and static merges, the option fields and the
// quote notices.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/net/realtime/RealtimeTestSupport.h"

namespace {

using namespace rttest;

// A stored quote of SH 600000 with all ten levels set.
void FillStored(StkQuoteRecord &q) {
  q.high = 1020;
  q.low = 980;
  q.last = 1000;
  q.settle = 1001;
  q.volume = 5000;
  q.openInt = 70;
  q.amount = 5e6;
  q.curVolume = 5;
  q.avgPrice = 999;
  for (int i = 0; i < 10; ++i) {
    q.bid[i] = QuoteLevel{990 - 10 * i, static_cast<uint32_t>(100 + i)};
    q.ask[i] = QuoteLevel{1010 + 10 * i, static_cast<uint32_t>(200 + i)};
  }
}

// A record that repeats the stored quote.
Quote SameAs(const StkQuoteRecord &q, const std::string &code) {
  Quote r;
  r.code = code;
  r.high = q.high;
  r.low = q.low;
  r.last = q.last;
  r.settle = q.settle;
  r.volume = q.volume;
  r.openInt = q.openInt;
  r.amount = q.amount;
  r.curVolume = q.curVolume;
  r.avgPrice = q.avgPrice;
  for (int i = 0; i < 10; ++i) {
    r.bids[i] = q.bid[i];
    r.asks[i] = q.ask[i];
  }
  return r;
}

class RealDataMergeTest : public RealtimeTest {};

// Each layout writes its fields and exactly its levels, and is announced
// once with the instrument and wParam 0x10005 in the next ring slot.
TEST_F(RealDataMergeTest, EveryQuoteLayoutMergesItsFieldsAndLevels) {
  for (const QuoteKind &k : kQuoteKinds) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    StkQuoteRecord &q = Q(kSH, "600000");
    std::memset(static_cast<void *>(&q), 0, sizeof q);
    FillStored(q);
    q.settle = 4444;
    Notices().clear();
    const int32_t slot = QuoteNoticeNext;

    Quote r;
    r.high = 1100;
    r.low = 900;
    r.last = 1050;
    r.settle = 1040;
    r.volume = 6000;
    r.openInt = 80;
    r.amount = 6.5e6;
    r.curVolume = 12;
    r.avgPrice = 1001;
    for (int i = 0; i < 10; ++i) {
      r.bids[i] = QuoteLevel{500 + i, static_cast<uint32_t>(10 + i)};
      r.asks[i] = QuoteLevel{600 + i, static_cast<uint32_t>(20 + i)};
    }
    const Bytes body = QuoteSub(r, k);
    ASSERT_EQ(body.size(), 2 + k.size);
    EXPECT_EQ(Push(body), static_cast<int>(body.size()));

    EXPECT_EQ(V(q.high), 1100);
    EXPECT_EQ(V(q.low), 900);
    EXPECT_EQ(V(q.last), 1050);
    EXPECT_EQ(V(q.settle), k.settle ? 1040 : 4444);
    EXPECT_EQ(V(q.volume), 6000);
    EXPECT_EQ(V(q.openInt), 80u);
    EXPECT_EQ(V(q.amount), 6.5e6);
    EXPECT_EQ(V(q.curVolume), 12.0f);
    EXPECT_EQ(V(q.avgPrice), 1001);
    for (int i = 0; i < 10; ++i) {
      const bool written = i < k.levels;
      EXPECT_EQ(V(q.bid[i].price), written ? 500 + i : 990 - 10 * i) << i;
      EXPECT_EQ(V(q.bid[i].volume), written ? 10u + i : 100u + i) << i;
      EXPECT_EQ(V(q.ask[i].price), written ? 600 + i : 1010 + 10 * i) << i;
      EXPECT_EQ(V(q.ask[i].volume), written ? 20u + i : 200u + i) << i;
    }
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].wParam, kDataQuote);
    EXPECT_EQ(Notices()[0].slot, &QuoteNoticeRing[slot]);
    EXPECT_EQ(Notices()[0].content.instrument, Handle(kSH, "600000"));
    EXPECT_EQ(QuoteNoticeNext, slot + 1);
    EXPECT_TRUE(Drain().empty());
  }
}

// The change mask, one cause at a time, against a stored quote with ten
// levels (SH 600000, a share kind; SH 000001, an index kind).
TEST_F(RealDataMergeTest, ChangeMaskTable) {
  struct Case {
    const char *name;
    int layout;  // index into kQuoteKinds
    const char *code;
    std::function<void(StkQuoteRecord &)> stored;
    std::function<void(Quote &)> change;
    int32_t mask;
  };
  const auto none = [](StkQuoteRecord &) {};
  const Case cases[] = {
      {"nothing changed", 1, "600000", none, [](Quote &) {}, 0},
      {"last", 1, "600000", none, [](Quote &r) { r.last = 1005; }, kChangeLast},
      {"current volume", 1, "600000", none, [](Quote &r) { r.curVolume = 7; }, kChangeCurVolume},
      {"current volume within its integer part", 1, "600000", none, [](Quote &r) { r.curVolume = 5.9f; }, 0},
      {"current volume after none", 1, "600000", [](StkQuoteRecord &q) { q.curVolume = 0; },
       [](Quote &r) { r.curVolume = 7; }, 0},
      {"a trade at the ask", 1, "600000", none,
       [](Quote &r) {
         r.volume = 5600;
         r.last = 1010;
       },
       kChangeLast | kChangeVolume | kChangeNewTrade | kChangeBuyTrade},
      // The first trade of the day: a new trade, but no volume change.
      {"first trade of the day", 1, "600000", [](StkQuoteRecord &q) { q.volume = 0; },
       [](Quote &r) { r.volume = 500; }, kChangeNewTrade | kChangeSellTrade},
      {"volume within its integer part", 1, "600000", none, [](Quote &r) { r.volume = 5000.5; },
       kChangeNewTrade | kChangeSellTrade},
      {"bid 1 price", 1, "600000", none, [](Quote &r) { r.bids[0].price = 995; }, kChangeBid1Price},
      {"ask 1 price", 1, "600000", none, [](Quote &r) { r.asks[0].price = 1005; }, kChangeAsk1Price},
      {"bid 1 volume", 1, "600000", none, [](Quote &r) { r.bids[0].volume = 1; }, kChangeBid1Volume},
      {"bid 1 volume after none", 1, "600000", [](StkQuoteRecord &q) { q.bid[0].volume = 0; },
       [](Quote &r) { r.bids[0].volume = 1; }, 0},
      {"ask 1 volume", 1, "600000", none, [](Quote &r) { r.asks[0].volume = 1; }, kChangeAsk1Volume},
      {"bid 3 price", 1, "600000", none, [](Quote &r) { r.bids[2].price = 1; }, kChangeBidPrices},
      {"ask 2 price", 1, "600000", none, [](Quote &r) { r.asks[1].price = 1; }, kChangeAskPrices},
      {"bid 5 volume", 1, "600000", none, [](Quote &r) { r.bids[4].volume = 1; }, kChangeBidVolumes},
      {"ask 4 volume", 1, "600000", none, [](Quote &r) { r.asks[3].volume = 1; }, kChangeAskVolumes},
      {"ask 4 volume after none", 1, "600000", [](StkQuoteRecord &q) { q.ask[3].volume = 0; },
       [](Quote &r) { r.asks[3].volume = 1; }, 0},
      {"level 10 in a ten-level record", 2, "600000", none, [](Quote &r) { r.asks[9].price = 1; },
       kChangeAskPrices},
      // Levels a record does not carry are not compared.
      {"level 6 in a five-level record", 1, "600000", none, [](Quote &r) { r.asks[5].price = 1; }, 0},
      {"settlement", 5, "600000", none, [](Quote &r) { r.settle = 1002; }, kChangeSettle},
      {"settlement is not in kinds 1-4", 1, "600000", none, [](Quote &r) { r.settle = 1002; }, 0},
      // An index kind: no level bits; a price change is a trade without
      // volume (type 10 trades no volume).
      {"index levels", 1, "000001", none,
       [](Quote &r) {
         r.bids[0] = QuoteLevel{1, 1};
         r.asks[2] = QuoteLevel{2, 2};
       },
       0},
      {"index price", 1, "000001", none, [](Quote &r) { r.last = 1012; },
       kChangeLast | kChangeNewTrade | kChangeBuyTrade},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StkQuoteRecord &q = Q(kSH, c.code);
    std::memset(static_cast<void *>(&q), 0, sizeof q);
    FillStored(q);
    c.stored(q);
    Quote r = SameAs(q, c.code);
    c.change(r);
    Notices().clear();
    Push(QuoteSub(r, kQuoteKinds[c.layout]));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].content.mask, c.mask);
    EXPECT_EQ(Notices()[0].content.instrument, Handle(kSH, c.code));
  }
}

// The records of one body are decoded one after the other into the same
// place: a record reads no level, settlement or code of the one before it.
TEST_F(RealDataMergeTest, RecordsOfOneBodyDoNotLeakIntoEachOther) {
  StkQuoteRecord &first = Q(kSH, "600000");
  StkQuoteRecord &second = Q(kSH, "600519");
  FillStored(first);
  FillStored(second);
  second.settle = 4444;
  Quote ten = SameAs(first, "600000");
  ten.settle = 1234;
  for (int i = 0; i < 10; ++i) ten.bids[i] = ten.asks[i] = QuoteLevel{7 + i, 7};
  const Quote same = SameAs(second, "600519");

  Bytes body = QuoteSub(ten, kQuoteKinds[5]);  // settlement, 5 levels
  const Bytes one = Quote1(same);
  body.insert(body.end(), one.begin(), one.end());
  const Bytes deep = QuoteSub(ten, kQuoteKinds[2]);  // 10 levels, no settlement
  body.insert(body.end(), deep.begin(), deep.end());
  body.insert(body.end(), one.begin(), one.end());
  Push(body);

  ASSERT_EQ(Notices().size(), 4u);
  EXPECT_EQ(Notices()[1].content.instrument, Handle(kSH, "600519"));
  EXPECT_EQ(Notices()[1].content.mask, 0);
  EXPECT_EQ(Notices()[3].content.instrument, Handle(kSH, "600519"));
  EXPECT_EQ(Notices()[3].content.mask, 0);
  EXPECT_EQ(V(second.settle), 4444);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(V(second.bid[i].price), 990 - 10 * i) << i;
    EXPECT_EQ(V(second.ask[i].volume), 200u + i) << i;
    EXPECT_EQ(V(first.bid[i].price), 7 + i) << i;
  }
  EXPECT_EQ(V(first.settle), 1234);
}

// A one-level record changes level 1 only; the deeper stored levels stay
// and no deeper-level bit is set.
TEST_F(RealDataMergeTest, OneLevelRecordKeepsTheDeeperLevels) {
  StkQuoteRecord &q = Q(kSH, "600000");
  FillStored(q);
  Quote r = SameAs(q, "600000");
  r.bids[0] = QuoteLevel{991, 50};
  r.asks[0] = QuoteLevel{1009, 60};
  for (int i = 1; i < 10; ++i) r.bids[i] = r.asks[i] = QuoteLevel{1, 1};
  Push(Quote1(r));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].content.mask,
            kChangeBid1Price | kChangeAsk1Price | kChangeBid1Volume | kChangeAsk1Volume);
  EXPECT_EQ(V(q.bid[0].price), 991);
  EXPECT_EQ(V(q.ask[0].volume), 60u);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(V(q.bid[i].price), 990 - 10 * i);
    EXPECT_EQ(V(q.ask[i].volume), 200u + i);
  }
}

// ask and bid: the stored level-1 prices when either is set, else the
// record's own; then the first rule that holds.
TEST_F(RealDataMergeTest, TradeClassificationTable) {
  struct Case {
    int32_t price, oldAsk, oldBid, recordAsk, recordBid;
    int32_t side;
  };
  constexpr int32_t kBuy = kChangeBuyTrade;
  constexpr int32_t kSell = kChangeSellTrade;
  const Case cases[] = {
      {101, 101, 100, 0, 0, kBuy},    // at the ask
      {102, 101, 100, 0, 0, kBuy},    // above the ask
      {100, 101, 100, 0, 0, kSell},   // at the bid
      {99, 101, 100, 0, 0, kSell},    // below the bid
      {101, 103, 100, 0, 0, kSell},   // mid-point 101 is not below 101
      {102, 103, 100, 0, 0, kBuy},    // above the mid-point
      {100, 0, 0, 0, 0, kSell},       // no prices at all: the no-ask rule first
      {99, 0, 98, 500, 1, kSell},     // an old bid alone: no ask, seller
      {103, 105, 0, 1, 500, kBuy},    // an old ask alone: no bid, buyer
      {101, 0, 0, 101, 99, kBuy},     // the record's prices when none is stored
      {99, 0, 0, 101, 99, kSell},
      {100, 0, 0, 101, 99, kSell},
      {0, 0, 0, 0, 0, 0},             // nothing to go by
      {0, 101, 0, 0, 0, 0},
      {-4, -3, -6, 0, 0, kSell},      // mid-point -4.5 truncated toward zero
      {1999999999, 2000000000, 1999999998, 0, 0, kSell},  // no overflow in the mid-point
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ClassifyTrade(c.price, c.oldAsk, c.oldBid, c.recordAsk, c.recordBid), c.side)
        << c.price << " ask " << c.oldAsk << " bid " << c.oldBid << " record " << c.recordAsk << "/"
        << c.recordBid;
  }
}

// A new trade shifts the recent trades: the old last and the old level-1
// prices (the last where a price is 0) enter slot 0, slot 4 drops out.
TEST_F(RealDataMergeTest, NewTradeShiftsTheRecentTrades) {
  StkQuoteRecord &q = Q(kSH, "600000");
  FillStored(q);
  q.bid[0].price = 0;
  RecentTradesRecord &t = R(kSH, "600000");
  for (int i = 0; i < 5; ++i) {
    t.prices[i] = i + 1;
    t.bids[i] = 10 + i;
    t.asks[i] = 20 + i;
  }
  Quote r = SameAs(q, "600000");
  r.volume = 5100;
  r.last = 1010;
  Push(Quote1(r));
  EXPECT_EQ(V(t.prices[0]), 1000);
  EXPECT_EQ(V(t.bids[0]), 1000);  // the stored bid was 0
  EXPECT_EQ(V(t.asks[0]), 1010);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(V(t.prices[i]), i);
    EXPECT_EQ(V(t.bids[i]), 10 + i - 1);
    EXPECT_EQ(V(t.asks[i]), 20 + i - 1);
  }

  // No trade: the volume did not grow (a share kind trades volume).
  Quote same = SameAs(q, "600000");
  same.last = 1020;
  Push(Quote1(same));
  EXPECT_EQ(V(t.prices[0]), 1000);
  EXPECT_EQ(V(t.prices[1]), 1);
}

// The market clock follows a quote's time in state 2, and the quote's time
// takes the clock's second, minute and hour, keeping its date bits.
TEST_F(RealDataMergeTest, QuoteTimeFollowsTheMarketClock) {
  StkQuoteRecord &q = Q(kSH, "600000");
  FillStored(q);
  q.time = PackedSecondStamp::Make(9, 1, 0, 0, 0);
  Quote r = SameAs(q, "600000");

  // Nothing changed: neither clock nor time move.
  r.time = 103005;
  Push(Quote1(r));
  EXPECT_EQ(V(q.time), PackedSecondStamp::Make(9, 1, 0, 0, 0));
  EXPECT_EQ(V(Store(kSH).marketTime.second), 0);

  r.last = 1001;
  Push(Quote1(r));
  EXPECT_EQ(V(q.time), PackedSecondStamp::Make(9, 1, 10, 30, 5));
  EXPECT_EQ(V(Store(kSH).marketTime.second), 5);

  // A time that is no time of day leaves the clock; the quote takes the
  // clock as it is.
  r.last = 1002;
  r.time = 109961;
  Push(Quote1(r));
  EXPECT_EQ(V(Store(kSH).marketTime.minute), 30);
  EXPECT_EQ(V(q.time), PackedSecondStamp::Make(9, 1, 10, 30, 5));

  // Outside state 2 the clock stands still.
  Store(kSH).marketState = kMarketInitializing;
  r.last = 1003;
  r.time = 104000;
  Push(Quote1(r));
  EXPECT_EQ(V(q.time), PackedSecondStamp::Make(9, 1, 10, 30, 5));
}

// Kind 10: counters, the current volume from the growth of the volume, no
// levels, open interest or average price.
TEST_F(RealDataMergeTest, IndexQuoteMerge) {
  StkQuoteRecord &q = Q(kSH, "000001");
  q.openInt = 77;
  q.bid[0] = QuoteLevel{5, 6};
  q.avgPrice = 88;
  struct Step {
    double volume;
    int32_t last;
    int32_t mask;
    float curVolume;
  };
  const Step steps[] = {
      // First of the day: a trade, no volume change, no current volume.
      {1000, 3000, kChangeLast | kChangeNewTrade, 0},
      {1250, 3005, kChangeLast | kChangeVolume | kChangeNewTrade, 250},
      {1400, 3005, kChangeVolume | kChangeNewTrade | kChangeCurVolume, 150},
      // A price change without volume: a trade of a no-volume kind.
      {1400, 3010, kChangeLast | kChangeNewTrade | kChangeCurVolume, 0},
      // A volume that went down is no trade and no current volume.
      {1300, 3010, kChangeVolume, 0},
  };
  int16_t counter = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.volume);
    IndexQuote r;
    r.high = 3020;
    r.low = 2990;
    r.last = s.last;
    r.volume = s.volume;
    r.amount = s.volume * 10;
    ++counter;
    r.counters[0] = counter;
    r.counters[1] = static_cast<int16_t>(counter + 1);
    r.counters[2] = static_cast<int16_t>(-counter);
    Notices().clear();
    Push(Sub(kRecIndexQuote, IndexBody(r)));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].wParam, kDataQuote);
    EXPECT_EQ(Notices()[0].content.mask, s.mask);
    EXPECT_EQ(V(q.curVolume), s.curVolume);
    EXPECT_EQ(V(q.volume), s.volume);
    EXPECT_EQ(V(q.last), s.last);
    EXPECT_EQ(V(q.amount), s.volume * 10);
    EXPECT_EQ(V(q.counter1), counter);
    EXPECT_EQ(V(q.counter2), counter + 1);
    EXPECT_EQ(V(q.counter3), -counter);
  }
  EXPECT_EQ(V(q.openInt), 77u);
  EXPECT_EQ(V(q.bid[0].price), 5);
  EXPECT_EQ(V(q.avgPrice), 88);
  EXPECT_EQ(V(q.time), PackedSecondStamp::Make(0, 0, 10, 30, 5));
  EXPECT_EQ(V(R(kSH, "000001").prices[0]), 3005);
}

// Kind 11: the static block, the previous settlement from the previous close
// when it is 0, the average volume; mask 0x800 with wParam 0x10006.
TEST_F(RealDataMergeTest, StaticPartMerge) {
  StkQuoteRecord &q = Q(kSHFE, "cu1509");
  q.last = 2555;
  const int32_t head[8] = {2500, 0, 777, 2510, 9, 0, 2700, 2300};
  Push(Sub(kRecStaticPart, StaticBody(2200, "cu1509", head, 12.5)));
  EXPECT_EQ(V(q.preClose), 2500);
  EXPECT_EQ(V(q.preSettle), 2500);
  EXPECT_EQ(V(q.preOpenInt), 777u);
  EXPECT_EQ(V(q.open), 2510);
  EXPECT_EQ(V(q.staticReserved), 9);
  EXPECT_EQ(V(q.settle), 0);
  EXPECT_EQ(V(q.limitUp), 2700);
  EXPECT_EQ(V(q.limitDown), 2300);
  EXPECT_EQ(V(q.avgVolume), 12.5);
  EXPECT_EQ(V(q.last), 2555);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].wParam, kDataStaticPart);
  EXPECT_EQ(Notices()[0].content.mask, kChangeSettle);
  EXPECT_EQ(Notices()[0].content.instrument, Handle(kSHFE, "cu1509"));

  const int32_t withSettle[8] = {2500, 2490, 0, 0, 0, 0, 0, 0};
  Push(Sub(kRecStaticPart, StaticBody(2200, "cu1509", withSettle, 0)));
  EXPECT_EQ(V(q.preSettle), 2490);
}

// Kind 12: the fields the option store takes go to it through its sink, the
// others are skipped; one notice with mask 0x10000.
TEST_F(RealDataMergeTest, OptionFieldsGoToTheOptionStore) {
  // A whole stand-in for the option store.
  struct RecordingSink : RealtimeOptionSink {
    void ApplyOptionField(STKPTR option, uint16_t id, double value) override {
      seen = option;
      applied.emplace_back(id, value);
    }
    std::vector<std::pair<uint16_t, double>> applied;
    STKPTR seen;
  } sink;
  SetRealtimeOptionSink(&sink);
  const auto &applied = sink.applied;
  const STKPTR &seen = sink.seen;
  Bytes body = OptionBody(2200, "cu1509C50000",
                          {{6, 0.25}, {3003, 1}, {3005, 20150925}, {9999, 5}, {3008, 0.3}, {3013, 0.1},
                           {3014, 7}, {5, 1}});
  body.insert(body.end(), 7, 0xAB);  // a partial item is not read
  Push(Sub(kRecOptionFields, body));
  EXPECT_EQ(applied, (std::vector<std::pair<uint16_t, double>>{
                         {6, 0.25}, {3003, 1}, {3005, 20150925}, {3008, 0.3}, {3013, 0.1}}));
  EXPECT_EQ(seen, Handle(kSHFE, "cu1509C50000"));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].wParam, kDataQuote);
  EXPECT_EQ(Notices()[0].content.mask, kChangeOptionFields);

  // Without the options subsystem the change is still announced; a head
  // without items is a record too.
  SetRealtimeOptionSink(nullptr);
  Notices().clear();
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {})));
  EXPECT_EQ(Notices().size(), 1u);
}

// Instruments are found by market code and code without regard to case;
// unknown ones are skipped and the next record is processed.
TEST_F(RealDataMergeTest, UnknownMarketsAndCodesAreSkipped) {
  Quote unknownMarket;
  unknownMarket.market = 9999;
  unknownMarket.last = 1;
  Quote unknownCode;
  unknownCode.code = "600001";
  unknownCode.last = 1;
  // A code field of 21 characters without a NUL names nothing.
  Quote longCode;
  longCode.code = std::string(kCodeSize, 'A');
  longCode.last = 1;
  Quote upper;
  upper.market = 2200;
  upper.code = "CU1509";
  upper.last = 2600;
  Push(Cat({Quote1(unknownMarket), Quote1(unknownCode), Quote1(longCode), Quote1(upper)}));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].content.instrument, Handle(kSHFE, "cu1509"));
  EXPECT_EQ(V(Q(kSHFE, "cu1509").last), 2600);
  EXPECT_EQ(V(Q(kSH, "600000").last), 0);
}

// The slots are used in turn and the ring wraps after 1024.
TEST_F(RealDataMergeTest, NoticeRingWraps) {
  QuoteNoticeNext = kQuoteNoticeSlots - 1;
  Quote a;
  a.last = 1;
  Quote b;
  b.last = 2;
  Push(Cat({Quote1(a), Quote1(b)}));
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_EQ(Notices()[0].slot, &QuoteNoticeRing[kQuoteNoticeSlots - 1]);
  EXPECT_EQ(Notices()[1].slot, &QuoteNoticeRing[0]);
  EXPECT_EQ(QuoteNoticeNext, 1);
}

}  // namespace
