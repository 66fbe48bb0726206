// Splitting push bodies into sub-records (short, overlong and truncated
// ones), the market clock and state, the server command, the new-message
// record, the trace file and the latency hooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/latency/Datalog.h"
#include "core/latency/TimeRecorder.h"
#include "tests/net/realtime/RealtimeTestSupport.h"

namespace {

using namespace rttest;

class RealDataRecordsTest : public RealtimeTest {
 protected:
  // What a body did: quote notices sent and messages posted.
  size_t Effects() {
    const size_t n = Notices().size() + Drain().size();
    Notices().clear();
    return n;
  }

  // Every quote zero, every market trading at 2015-09-01 10:30:00, nothing
  // announced.
  void Reset() {
    DateTimeRecord now{};
    now.Set(2015, 9, 1, 10, 30, 0);
    for (int m = 0; m < GetMarketCount(); ++m) {
      TMarketData &store = Store(m);
      std::memset(static_cast<void *>(store.quotes), 0, sizeof(StkQuoteRecord) * store.instrumentCount);
      store.SetMarketTime(now);
      store.marketState = kMarketTrading;
    }
    Drain();
    Notices().clear();
  }
};

// Every kind with its exact layout, one byte short and with trailing bytes:
// a short record is skipped, trailing bytes are ignored.
TEST_F(RealDataRecordsTest, ShortRecordsAreSkippedAndOverlongOnesRead) {
  struct Case {
    const char *name;
    uint8_t kind;
    Bytes body;
  };
  Quote quote;
  quote.last = 1234;
  IndexQuote index;
  index.last = 4321;
  const int32_t head[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<Case> cases;
  for (const QuoteKind &k : kQuoteKinds) {
    cases.push_back({"quote", k.kind, QuoteBody(quote, k.levels, k.settle)});
  }
  cases.push_back({"index", kRecIndexQuote, IndexBody(index)});
  cases.push_back({"static", kRecStaticPart, StaticBody(1000, "600000", head, 1)});
  cases.push_back({"option", kRecOptionFields, OptionBody(2200, "cu1509C50000", {})});
  cases.push_back({"market time", kRecMarketTime, MarketTimeBody(1000, 20150901, 103100)});
  cases.push_back({"market state", kRecMarketState, MarketStateBody(1000, 1, 20150901, 103100)});
  cases.push_back({"server command", kRecServerCommand, Bytes{0xC6, 0x2F}});  // 12230
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    for (int extra : {-1, 0, 9}) {
      SCOPED_TRACE(extra);
      Reset();
      Bytes body = c.body;
      if (extra < 0) {
        body.pop_back();
      } else {
        body.insert(body.end(), static_cast<size_t>(extra), 0x5A);
      }
      const Bytes sub = Sub(c.kind, body);
      EXPECT_EQ(Push(sub), static_cast<int>(sub.size()));
      EXPECT_EQ(Effects(), extra < 0 ? 0u : 1u);
      if (extra < 0) {
        EXPECT_EQ(V(Q(kSH, "600000").last), 0);
        EXPECT_EQ(V(Q(kSH, "000001").last), 0);
        EXPECT_EQ(Store(kSH).marketState, kMarketTrading);
        EXPECT_EQ(V(Store(kSH).marketTime.minute), 30);
      }
    }
  }
}

// The splitter walks the body by the declared lengths and never past it.
TEST_F(RealDataRecordsTest, SplittingStopsAtTheBodyEnd) {
  Quote a;
  a.last = 11;
  Quote b;
  b.code = "600519";
  b.last = 22;
  Quote c;
  c.market = 2200;
  c.code = "cu1509";
  c.last = 33;

  // An unknown kind and a kind-30 record of any length are stepped over.
  Bytes body = Cat({Sub(7, Bytes(5, 0xFF)), Quote1(a), Sub(kRecNewMessages, Bytes(3, 1)), Quote1(b)});
  EXPECT_EQ(Push(body), static_cast<int>(body.size()));
  EXPECT_EQ(Notices().size(), 2u);
  EXPECT_EQ(V(Q(kSH, "600519").last), 22);

  // A length running past the body ends the body: the record and anything
  // after it are not read.
  Notices().clear();
  const Bytes truncated = QuoteBody(c, 1, false);
  body = Cat({Quote1(a), Sub(kRecQuote1, truncated, static_cast<int>(truncated.size()) + 10)});
  EXPECT_EQ(Push(body), static_cast<int>(body.size()));
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(V(Q(kSHFE, "cu1509").last), 0);

  // A single byte after the last record is no record.
  Notices().clear();
  body = Cat({Quote1(c), Bytes{kRecQuote1}});
  Push(body);
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(V(Q(kSHFE, "cu1509").last), 33);

  // A record longer than its kind's layout: the next one starts after the
  // declared length.
  Notices().clear();
  a.last = 44;
  Bytes padded = QuoteBody(a, 1, false);
  padded.resize(kMaxSubRecordLength, 0x77);
  body = Cat({Sub(kRecQuote1, padded), Quote1(b)});
  Push(body);
  EXPECT_EQ(Notices().size(), 2u);
  EXPECT_EQ(V(Q(kSH, "600000").last), 44);

  // Empty bodies; type 100 pushes are split as type 8; other types are
  // read and dropped.
  Notices().clear();
  EXPECT_EQ(Push({}), 0);
  body = Quote1(b);
  EXPECT_EQ(Push(body, kRtSubscribeType), static_cast<int>(body.size()));
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Push(body, 9), static_cast<int>(body.size()));
  EXPECT_EQ(Notices().size(), 1u);
}

// Kind 31: the clock of the market and CurrentStamp in UTC; a new calendar
// day forces state 2 and is posted first.
TEST_F(RealDataRecordsTest, MarketTime) {
  const PackedMinuteStamp before = CurrentStamp;
  // The stored time again: nothing.
  Push(Sub(kRecMarketTime, MarketTimeBody(1000, 20150901, 103000)));
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(CurrentStamp, before);

  // Later the same day: the clock and the status-bar minute (UTC).
  Push(Sub(kRecMarketTime, MarketTimeBody(1000, 20150901, 103100)));
  EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgDataEvent, kDataServerTime, 2 * 60 + 31}}));
  EXPECT_EQ(V(Store(kSH).marketTime.minute), 31);
  EXPECT_EQ(CurrentStamp, PackedMinuteStamp::Make(2015, 9, 1, 2, 31));
  EXPECT_EQ(Store(kSH).nameTableChanged, 0);

  // A new day in a dormant market.
  Store(kSH).marketState = kMarketDormant;
  Push(Sub(kRecMarketTime, MarketTimeBody(1000, 20150902, 83000)));
  EXPECT_EQ(Drain(), (std::vector<Message>{
                         {kMsgDataEvent, kDataMarketState, MarketStateParam(kSH, kMarketDormant, kMarketTrading)},
                         {kMsgDataEvent, kDataServerTime, 30}}));
  EXPECT_EQ(Store(kSH).marketState, kMarketTrading);
  EXPECT_EQ(Store(kSH).nameTableChanged, 1);
  EXPECT_EQ(V(Store(kSH).marketTime.day), 2);
  EXPECT_EQ(V(Store(kSH).marketTime.hour), 8);
  EXPECT_EQ(CurrentStamp, PackedMinuteStamp::Make(2015, 9, 2, 0, 30));
  // The other markets keep their clocks.
  EXPECT_EQ(V(Store(kSHFE).marketTime.day), 1);

  // What is no date or time, or no market, changes nothing.
  for (const Bytes &body : {MarketTimeBody(1000, 20151302, 90000), MarketTimeBody(1000, 20150900, 90000),
                            MarketTimeBody(1000, 20150902, 96000), MarketTimeBody(1000, 20150902, 480000),
                            MarketTimeBody(9999, 20150903, 90000)}) {
    Push(Sub(kRecMarketTime, body));
  }
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(V(Store(kSH).marketTime.day), 2);
  EXPECT_EQ(CurrentStamp, PackedMinuteStamp::Make(2015, 9, 2, 0, 30));
}

// Kind 32: a changed state is stored and posted; state 2 also sets the
// clock from the record.
TEST_F(RealDataRecordsTest, MarketState) {
  Push(Sub(kRecMarketState, MarketStateBody(2200, kMarketInitializing, 20150901, 103500)));
  EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgDataEvent, kDataMarketState,
                                            MarketStateParam(kSHFE, kMarketTrading, kMarketInitializing)}}));
  EXPECT_EQ(Store(kSHFE).marketState, kMarketInitializing);
  EXPECT_EQ(V(Store(kSHFE).marketTime.minute), 30);

  Push(Sub(kRecMarketState, MarketStateBody(2200, kMarketInitializing, 20150901, 103600)));
  EXPECT_TRUE(Drain().empty());

  Push(Sub(kRecMarketState, MarketStateBody(2200, kMarketTrading, 20150901, 103500)));
  EXPECT_EQ(Drain(), (std::vector<Message>{
                         {kMsgDataEvent, kDataMarketState,
                          MarketStateParam(kSHFE, kMarketInitializing, kMarketTrading)},
                         {kMsgDataEvent, kDataServerTime, 2 * 60 + 35}}));
  EXPECT_EQ(V(Store(kSHFE).marketTime.minute), 35);

  Push(Sub(kRecMarketState, MarketStateBody(9999, kMarketDormant, 20150901, 103500)));
  EXPECT_TRUE(Drain().empty());
}

// Kind 40: only 12230 is acted on.
TEST_F(RealDataRecordsTest, ServerCommand) {
  Bytes restart, other;
  Put<uint16_t>(restart, 12230);
  Put<uint16_t>(other, 12229);
  Push(Cat({Sub(kRecServerCommand, other), Sub(kRecServerCommand, restart)}));
  EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgDataEvent, 0x20000 + 12230, 0}}));
}

// Kind 30 asks the information client for the real-time messages after the
// newest one held.
TEST_F(RealDataRecordsTest, NewMessagesAreRequested) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nEnableWebMsg=1\r\n");
  ResetRequestQueue();
  Push(Sub(kRecNewMessages, {}));
  ASSERT_EQ(RequestQueue.count, 1);
  const RequestSlot &slot = RequestQueue.slots[RequestQueue.tail];
  EXPECT_EQ(slot.kind, kRequestMessages);
  EXPECT_EQ(slot.subKind, 2);
  EXPECT_EQ(slot.market, 2);
  ResetRequestQueue();
}

// Setting.ini [Log] Code: one line per update of that instrument in the
// day's trace file; a code that is no plain file name traces nothing.
TEST_F(RealDataRecordsTest, TraceFile) {
  tree.Write("Zenk/cfg/Setting.ini", "[Log]\r\nCode=600000\r\n");
  client = std::make_unique<TRealDataClnt>(window);
  EXPECT_STREQ(client->traceCode, "600000");
  Quote r;
  r.last = 1005;
  r.volume = 5600;
  Quote other;
  other.code = "600519";
  other.last = 7;
  Push(Cat({Quote1(r), Quote1(other)}));
  r.last = 1006;
  Push(Quote1(r));

  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[40];
  std::snprintf(name, sizeof name, "Zenk/bin/600000-%04u%02u%02u.txt", t.wYear, t.wMonth, t.wDay);
  const std::string text = tree.Read(name);
  EXPECT_TRUE(std::regex_match(text, std::regex("(<\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d> 100[56] 5600 \\d+\r\n){2}")))
      << text;
  EXPECT_NE(text.find("> 1005 "), std::string::npos);

  tree.Write("Zenk/cfg/Setting.ini", "[Log]\r\nCode=../600000\r\n");
  client = std::make_unique<TRealDataClnt>(window);
  const auto before = std::distance(std::filesystem::directory_iterator(tree.Path("Zenk")),
                                    std::filesystem::directory_iterator());
  Push(Quote1(r));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("Zenk")),
                          std::filesystem::directory_iterator()),
            before);
  EXPECT_EQ(tree.Read(name), text);
}

// The recorder stamps each quote record on arrival with its instrument; the
// test instrument's sending time goes to the day's latency file (kinds 1-4)
// or to the in-memory log (kinds 5-6) when "/latency" was given.
TEST_F(RealDataRecordsTest, LatencyStampsAndTestInstrument) {
  TimeRecorder &recorder = TimeRecorder::Instance();
  recorder.Start();
  Quote r;
  r.last = 1;
  Push(Quote1(r));
  const int32_t head[8] = {};
  Push(Sub(kRecStaticPart, StaticBody(1000, "600000", head, 0)));
  recorder.Stop();
  const auto *stamps = recorder.StampsOf(kQuoteLatencyKey);
  ASSERT_NE(stamps, nullptr);
  ASSERT_EQ(stamps->size(), 2u);
  for (const TimeRecorder::NodeTimestamp &s : *stamps) {
    EXPECT_EQ(s.stage, kStageReceived);
    EXPECT_STREQ(s.code, "600000");
  }
  EXPECT_NE((*stamps)[0].item, (*stamps)[1].item);
  recorder.Start();
  recorder.Stop();

  client->testMarket = 1000;
  std::strcpy(client->testCode, "600000");
  ClearLatencyLog();
  SetLatencyLogging(true);
  Quote test;
  test.bids[0] = QuoteLevel{900, 7};
  test.asks[0] = QuoteLevel{103005, 250};
  Push(Quote1(test));
  test.last = 2;
  Push(QuoteSub(test, kQuoteKinds[4]));  // kind 5
  Quote notTest = test;
  notTest.code = "600519";
  Push(Quote1(notTest));
  SetLatencyLogging(false);
  Push(Quote1(test));

  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[40];
  std::snprintf(name, sizeof name, "Zenk/bin/Lt%04u%02u%02u.csv", t.wYear, t.wMonth, t.wDay);
  const std::string text = tree.Read(name);
  EXPECT_TRUE(std::regex_match(text, std::regex("\\d\\d, \\d\\d, \\d\\d, \\d\\d\\d, 0900, 0007, 10, 30, 05, 250\r\n")))
      << text;
  ASSERT_EQ(LatencyLog().size(), 1u);
  EXPECT_EQ(LatencyLog()[0].serverTime, 103005250u);
  EXPECT_EQ(LatencyLog()[0].bidPrice, 900);
  ClearLatencyLog();
}

}  // namespace
