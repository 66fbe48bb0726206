// What the real-time server pushes: the full records of new items, the
// changes of each step in every body encoding, all decoding to sub-records
// of the right layouts whose merge gives the process's quotes; the same
// options give the same bytes; timed and unbounded pushing; the record of
// what was sent.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/Simulator.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace realtime_push_test {

using quotesim::RtEncoding;
using quotesim::RtInstrument;
using quotesim::Simulator;
using quotesim::SimOptions;
using quotesim_test::BodyCoding;
using quotesim_test::CodeOf;
using quotesim_test::InfoSession;
using quotesim_test::QuoteMirror;
using quotesim_test::RtClient;
using quotesim_test::RtFrame;
using quotesim_test::RtLoginFrame;
using quotesim_test::SameQuote;
using quotesim_test::SubRecord;
using quotesim_test::SubscriptionFrame;
using quotesim_test::V;

namespace {

using Items = std::vector<std::pair<int32_t, int>>;

// Errors from `Start` are recorded with a non-fatal expectation, so the simulator is returned and
// the test goes on even if starting failed.
std::unique_ptr<Simulator> StartSimulator(const SimOptions &options) {
  auto sim = std::make_unique<Simulator>(options);
  std::string error;
  EXPECT_TRUE(sim->Start(&error)) << error;
  return sim;
}

// Connects, logs in and subscribes `items`, all leading.
::testing::AssertionResult Subscribe(Simulator &sim, RtClient &client, const Items &items) {
  const uint32_t session = InfoSession(sim);
  if (session == 0) return ::testing::AssertionFailure() << "no information login";
  if (!client.Connect(sim.RealtimePort())) return ::testing::AssertionFailure() << "no connection";
  if (!client.Send(RtLoginFrame(session))) return ::testing::AssertionFailure() << "login not sent";
  if (!client.Send(SubscriptionFrame(items, static_cast<int>(items.size())))) {
    return ::testing::AssertionFailure() << "subscription not sent";
  }
  return ::testing::AssertionSuccess();
}

// The first `count` instruments of the demo market in code-table order,
// market after market.
Items FirstInstruments(const Simulator &sim, size_t count) {
  Items items;
  for (const demomarket::MarketPlan &mp : sim.Market().Plan().markets) {
    for (size_t i = 0; i < mp.instruments.size() && items.size() < count; i += 3) {
      items.emplace_back(mp.info.code, static_cast<int>(i));
    }
  }
  return items;
}

std::string TableCode(const Simulator &sim, int32_t market, int index) {
  return CodeOf(sim.Market().FindMarket(market)->instruments[static_cast<size_t>(index)].name.code);
}

// The code and market of a record that names an instrument.
bool RecordInstrument(const SubRecord &r, int16_t *market, std::string *code) {
  switch (r.kind) {
    case 1: case 2: case 3: case 4: {
      const auto h = r.As<RtQuoteHead>();
      *market = h.marketCode;
      *code = CodeOf(h.code);
      return true;
    }
    case 5: case 6: {
      const auto h = r.As<RtSettleQuoteHead>();
      *market = h.marketCode;
      *code = CodeOf(h.code);
      return true;
    }
    case 10: {
      const auto h = r.As<RtIndexQuote>();
      *market = h.marketCode;
      *code = CodeOf(h.code);
      return true;
    }
    case 11: {
      const auto h = r.As<RtStaticPart>();
      *market = h.marketCode;
      *code = CodeOf(h.code);
      return true;
    }
    case 12: {
      const auto h = r.As<RtOptionHead>();
      *market = h.marketCode;
      *code = CodeOf(h.code);
      return true;
    }
    default:
      return false;
  }
}

// A lookup that fails is reported but not fatal; the default-constructed state is then returned.
RtInstrument StateOf(Simulator &sim, int32_t market, int index) {
  RtInstrument r;
  EXPECT_TRUE(sim.Realtime().Instrument(market, index, &r));
  return r;
}

}  // namespace

// After subscribing, each item must get, in subscription order, its static part, then a full quote
// (an index quote for an index, the ten-level quote otherwise), then option fields if it is an
// option. The reply comes in frames of type 'd'.
TEST(RealtimePush, NewItemsGetTheirStaticPartFullQuoteAndOptionFieldsInOrder) {
  std::unique_ptr<Simulator> sim = StartSimulator({});
  // An index, the six quote kinds of the first futures market, a futures
  // option and an index option.
  const Items items = {{1000, 2}, {2000, 0}, {2000, 1}, {2000, 2}, {2000, 3},
                       {2000, 4}, {2000, 5}, {2001, 0}, {2301, 3}};
  RtClient client;
  ASSERT_TRUE(Subscribe(*sim, client, items));
  std::vector<SubRecord> records;
  std::vector<RtFrame> frames;
  ASSERT_TRUE(client.ReadBatch(&frames));
  for (const RtFrame &f : frames) {
    EXPECT_EQ(f.header.type, 'd');
    ASSERT_TRUE(quotesim_test::SplitRecords(f.body, &records));
  }

  QuoteMirror mirror;
  size_t at = 0;
  for (const auto &[market, index] : items) {
    const RtInstrument state = StateOf(*sim, market, index);
    const std::string code = TableCode(*sim, market, index);
    SCOPED_TRACE(code);
    std::vector<uint8_t> kinds = {kRecStaticPart, state.isIndex ? kRecIndexQuote : kRecQuote10};
    if (state.isOption) kinds.push_back(kRecOptionFields);
    for (const uint8_t kind : kinds) {
      ASSERT_LT(at, records.size());
      const SubRecord &r = records[at++];
      ASSERT_EQ(r.kind, kind);
      int16_t m = 0;
      std::string c;
      ASSERT_TRUE(RecordInstrument(r, &m, &c));
      EXPECT_EQ(m, market);
      EXPECT_EQ(c, code) << "items are instrument indexes of the code table";
      if (kind == kRecOptionFields) {
        // An option-fields record is 23 + 9 * 10 = 113 bytes long; every other kind must have the
        // fixed size `RtRecordSize` gives.
        EXPECT_EQ(r.body.size(), 23u + 9 * 10);
      } else {
        EXPECT_EQ(r.body.size(), quotesim::RtRecordSize(kind));
      }
      ASSERT_TRUE(mirror.Apply(r));
    }
    // Merging the records into the mirror must rebuild exactly the process's quote, and the
    // decoded option fields must match the process's item by item.
    EXPECT_TRUE(SameQuote(mirror.Quote(market, code), state.quote));
    if (state.isOption) {
      const std::vector<RtOptionItem> want = sim->Realtime().OptionFields(market, index);
      const std::vector<RtOptionItem> &got = mirror.Options(market, code);
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(V(got[k].id), V(want[k].id));
        EXPECT_EQ(V(got[k].value), V(want[k].value));
      }
    }
  }
  // No records may be left over beyond those expected for the items.
  EXPECT_EQ(at, records.size());
  EXPECT_TRUE(sim->MalformedRequests().empty());
}

class RealtimePushEncoding : public ::testing::TestWithParam<RtEncoding> {};

// Run once per body encoding. It subscribes 256 instruments, then pushes 25 steps, checking every
// frame's limits and every record's layout, and at the end requires that the mirror equal the
// process state.
TEST_P(RealtimePushEncoding, StepsDecodeToValidRecordsWhoseMergeIsTheProcessState) {
  SimOptions options;
  options.realtime.encoding = GetParam();
  options.realtime.startTime = 93000;  // the day session
  std::unique_ptr<Simulator> sim = StartSimulator(options);
  const Items items = FirstInstruments(*sim, 256);
  ASSERT_EQ(items.size(), 256u);
  RtClient client;
  ASSERT_TRUE(Subscribe(*sim, client, items));

  QuoteMirror mirror;
  std::set<BodyCoding> codings;
  // Reads one batch and holds every frame in it to these rules: the expected type, the '&' marker,
  // a wire body of at most 8192 bytes after the header, and a non-empty decoded body of at most
  // 16380 bytes. It collects each frame's body coding and appends the split records.
  auto take = [&](uint8_t type, std::vector<SubRecord> *records) -> ::testing::AssertionResult {
    std::vector<RtFrame> frames;
    if (!client.ReadBatch(&frames)) return ::testing::AssertionFailure() << "no batch";
    for (const RtFrame &f : frames) {
      if (f.header.type != type) return ::testing::AssertionFailure() << "frame type " << int(f.header.type);
      if (f.header.marker != '&') return ::testing::AssertionFailure() << "marker " << f.header.marker;
      if (f.wire.size() - kFrameHeaderSize > 8192) return ::testing::AssertionFailure() << "body above 8192";
      if (f.body.size() > 16380) return ::testing::AssertionFailure() << "decoded body above 16380";
      if (f.body.empty()) return ::testing::AssertionFailure() << "empty body";
      codings.insert(f.coding);
      if (!quotesim_test::SplitRecords(f.body, records)) return ::testing::AssertionFailure() << "split failed";
    }
    return ::testing::AssertionSuccess();
  };

  std::vector<SubRecord> records;
  ASSERT_TRUE(take('d', &records));
  for (const SubRecord &r : records) ASSERT_TRUE(mirror.Apply(r)) << int(r.kind);

  // The push kind the process chose for each subscribed instrument, keyed by market and table
  // code, so each step record can be checked against it.
  std::map<std::pair<int16_t, std::string>, uint8_t> pushKind;
  for (const auto &[market, index] : items) {
    pushKind[{static_cast<int16_t>(market), TableCode(*sim, market, index)}] = StateOf(*sim, market, index).pushKind;
  }
  // The distinct markets of the set, in order of first appearance, which is the order their
  // market-time records must follow.
  const std::vector<int32_t> markets = [&] {
    std::vector<int32_t> m;
    for (const auto &item : items) {
      if (std::find(m.begin(), m.end(), item.first) == m.end()) m.push_back(item.first);
    }
    return m;
  }();

  const int steps = 25;
  // `PushStep` returns the number of steps it pushed, here all 25. Each step then arrives as its
  // own batch of type-8 frames.
  EXPECT_EQ(sim->Realtime().PushStep(steps), static_cast<uint64_t>(steps));
  size_t quotes = 0;
  size_t optionBatches = 0;
  int nightMarkets = 0;
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    records.clear();
    ASSERT_TRUE(take(8, &records));
    // The market times first, one per market of the set.
    ASSERT_GE(records.size(), markets.size());
    for (size_t i = 0; i < markets.size(); ++i) {
      ASSERT_EQ(records[i].kind, kRecMarketTime);
      ASSERT_EQ(records[i].body.size(), 10u);
      const auto t = records[i].As<RtMarketTime>();
      EXPECT_EQ(V(t.marketCode), markets[i]);
      // A market whose day runs past midnight reads its day session in
      // night-hours form on the evening it opened: Friday 33:30 for the
      // Monday 2025-06-16 09:30.
      const bool night = sim->Market().FindMarket(markets[i])->info.dayClose >= 2400;
      nightMarkets += night ? 1 : 0;
      EXPECT_EQ(V(t.date), night ? 20250613u : quotesim::YmdOf(sim->Market().QuoteDate()));
      // The step count is turned into seconds added to hhmmss. Step 25 adds 25, giving 93025, or
      // 333025 in night form; this holds only while steps stay under 60 minutes.
      EXPECT_EQ(V(t.time), (night ? 333000u : 93000u) + static_cast<uint32_t>(step / 60 * 100 + step % 60));
    }
    bool sawOptions = false;
    for (size_t i = markets.size(); i < records.size(); ++i) {
      const SubRecord &r = records[i];
      int16_t m = 0;
      std::string code;
      ASSERT_TRUE(RecordInstrument(r, &m, &code)) << int(r.kind);
      ASSERT_EQ(pushKind.count({m, code}), 1u) << code << " is not subscribed";
      if (r.kind == kRecOptionFields) {
        sawOptions = true;
      } else {
        EXPECT_EQ(r.kind, (pushKind[{m, code}])) << code;
        ++quotes;
      }
      ASSERT_TRUE(mirror.Apply(r)) << code;
    }
    if (sawOptions) ++optionBatches;
    // Option fields are pushed only on every tenth step, so 25 steps give exactly two such
    // batches, at steps 10 and 20.
    EXPECT_EQ(sawOptions, step % 10 == 0);
  }
  EXPECT_GT(nightMarkets, 0) << "the set holds a market with night hours";
  // The bound is 256 * 25 / 3 = 2133 changed quotes over the run.
  EXPECT_GT(quotes, 256u * steps / 3) << "about two thirds of the instruments change at each step";
  EXPECT_EQ(optionBatches, 2u);

  for (const auto &[market, index] : items) {
    const std::string code = TableCode(*sim, market, index);
    EXPECT_TRUE(SameQuote(mirror.Quote(market, code), StateOf(*sim, market, index).quote)) << code;
  }
  // A fixed encoding must code every frame that way. `Rotate` must, within these 26 batches, have
  // used all three codings.
  switch (GetParam()) {
    case RtEncoding::Plain:
      EXPECT_EQ(codings, std::set<BodyCoding>{BodyCoding::Plain});
      break;
    case RtEncoding::Lzw:
      EXPECT_EQ(codings, std::set<BodyCoding>{BodyCoding::Lzw});
      break;
    case RtEncoding::Zlib:
      EXPECT_EQ(codings, std::set<BodyCoding>{BodyCoding::Zlib});
      break;
    case RtEncoding::Rotate:
      EXPECT_EQ(codings, (std::set<BodyCoding>{BodyCoding::Plain, BodyCoding::Lzw, BodyCoding::Zlib}));
      break;
  }
  EXPECT_TRUE(sim->MalformedRequests().empty());
}

std::string EncodingName(const ::testing::TestParamInfo<RtEncoding> &param) {
  static const char *const kNames[] = {"Plain", "Lzw", "Zlib", "Rotate"};
  // Indexed by the enum's integer value, so the order of `kNames` has to match the order of the
  // enumerators.
  return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Encodings, RealtimePushEncoding,
                         ::testing::Values(RtEncoding::Plain, RtEncoding::Lzw, RtEncoding::Zlib, RtEncoding::Rotate),
                         EncodingName);

TEST(RealtimePush, TheSameOptionsAndFramesGiveTheSameBytes) {
  // Two simulators fed the same frames, and a third that steps before its
  // client subscribes: the states at a step do not depend on who watched.
  SimOptions options;
  // All three simulators get identical options, the session id seed included.
  options.sessionIdSeed = 500;
  std::unique_ptr<Simulator> a = StartSimulator(options);
  std::unique_ptr<Simulator> b = StartSimulator(options);
  std::unique_ptr<Simulator> late = StartSimulator(options);
  const Items items = FirstInstruments(*a, 60);
  // Pushes `steps` steps and concatenates the raw wire bytes of the one batch read per step.
  auto record = [&](Simulator &sim, RtClient &client, int steps) {
    std::vector<uint8_t> bytes;
    sim.Realtime().PushStep(static_cast<uint64_t>(steps));
    for (int i = 0; i < steps; ++i) {
      std::vector<RtFrame> frames;
      EXPECT_TRUE(client.ReadBatch(&frames));
      for (const RtFrame &f : frames) bytes.insert(bytes.end(), f.wire.begin(), f.wire.end());
    }
    return bytes;
  };
  RtClient ca;
  RtClient cb;
  ASSERT_TRUE(Subscribe(*a, ca, items));
  ASSERT_TRUE(Subscribe(*b, cb, items));
  std::vector<RtFrame> answerA;
  std::vector<RtFrame> answerB;
  ASSERT_TRUE(ca.ReadBatch(&answerA));
  ASSERT_TRUE(cb.ReadBatch(&answerB));
  ASSERT_EQ(answerA.size(), answerB.size());
  for (size_t i = 0; i < answerA.size(); ++i) EXPECT_EQ(answerA[i].wire, answerB[i].wire);
  const std::vector<uint8_t> streamA = record(*a, ca, 30);
  const std::vector<uint8_t> streamB = record(*b, cb, 30);
  // More than 30000 bytes over 30 steps ensures the streams compared are not trivially empty.
  EXPECT_GT(streamA.size(), 30u * 1000);
  EXPECT_EQ(streamA, streamB);

  // This simulator runs its 30 steps before anyone subscribes. Its snapshot must equal the state
  // of `a`, which was also pushed 30 steps, since states depend on the step alone.
  late->Realtime().PushStep(30);
  RtClient cl;
  ASSERT_TRUE(Subscribe(*late, cl, items));
  std::vector<SubRecord> records;
  ASSERT_TRUE(cl.ReadRecords(&records));
  QuoteMirror fromLate;
  for (const SubRecord &r : records) ASSERT_TRUE(fromLate.Apply(r));
  for (const auto &[market, index] : items) {
    const std::string code = TableCode(*a, market, index);
    RtInstrument state = StateOf(*a, market, index);
    // An index quote does not carry the current volume: a client that joins
    // learns it from the next trade.
    if (state.isIndex) state.quote.curVolume = 0;
    EXPECT_TRUE(SameQuote(fromLate.Quote(market, code), state.quote)) << code;
  }
}

TEST(RealtimePush, TimedAndUnboundedPushesNeedNoPushStep) {
  // Run once with a fixed rate of 200 pushes per second and once pushing as fast as possible;
  // neither case calls `PushStep`.
  for (const uint32_t rate : {200u, quotesim::kPushAsFastAsPossible}) {
    SCOPED_TRACE(rate);
    SimOptions options;
    options.realtime.pushesPerSecond = rate;
    options.realtime.encoding = RtEncoding::Plain;
    std::unique_ptr<Simulator> sim = StartSimulator(options);
    RtClient client;
    ASSERT_TRUE(Subscribe(*sim, client, FirstInstruments(*sim, 40)));
    // Steps go on by themselves; whatever was pushed before the
    // subscription arrived is not seen, so the times only need to ascend.
    uint32_t last = 0;
    int steps = 0;
    for (int i = 0; i < 40; ++i) {
      std::vector<SubRecord> records;
      uint8_t type = 0;
      ASSERT_TRUE(client.ReadRecords(&records, &type));
      // Batches other than step pushes, such as the full records of the subscription, are skipped
      // and not counted.
      if (type != 8) continue;
      ASSERT_FALSE(records.empty());
      ASSERT_EQ(records[0].kind, kRecMarketTime);
      const uint32_t time = records[0].As<RtMarketTime>().time;
      EXPECT_GT(time, last);
      last = time;
      ++steps;
    }
    // At most one of the 40 reads may be a non-step batch, so at least 39 steps must have been
    // seen and counted by the server.
    EXPECT_GE(steps, 39);
    EXPECT_GE(sim->Realtime().Step(), 39u);
    // Set back to on-demand pushing before the simulator goes out of scope at the end of this
    // iteration.
    sim->Realtime().SetPushRate(quotesim::kPushOnDemand);
  }
}

// With recording on, the server's list of pushed records must equal, record by record and in
// order, the frame type and bytes the client read. This covers the subscription reply, 12 steps
// and a restart command.
TEST(RealtimePush, TheRecordOfPushesIsWhatTheClientRead) {
  SimOptions options;
  options.realtime.recordPushes = true;
  std::unique_ptr<Simulator> sim = StartSimulator(options);
  RtClient client;
  const Items items = FirstInstruments(*sim, 40);
  ASSERT_TRUE(Subscribe(*sim, client, items));
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> read;
  auto readBatch = [&] {
    std::vector<RtFrame> frames;
    ASSERT_TRUE(client.ReadBatch(&frames));
    for (const RtFrame &f : frames) {
      std::vector<SubRecord> records;
      ASSERT_TRUE(quotesim_test::SplitRecords(f.body, &records));
      for (const SubRecord &r : records) read.emplace_back(f.header.type, r.Bytes());
    }
  };
  readBatch();
  sim->Realtime().PushStep(12);
  for (int i = 0; i < 12; ++i) readBatch();
  sim->Realtime().SendCommand(kServerCommandRestart);
  readBatch();

  const std::vector<quotesim::SimRtPush> pushed = sim->Realtime().Pushed();
  ASSERT_EQ(pushed.size(), read.size());
  // All pushes belong to the most recent session and the first connection.
  const uint32_t session = sim->SessionIds().back();
  for (size_t i = 0; i < pushed.size(); ++i) {
    EXPECT_EQ(pushed[i].frameType, read[i].first) << i;
    EXPECT_EQ(pushed[i].record, read[i].second) << i;
    EXPECT_EQ(pushed[i].sessionId, session);
    EXPECT_EQ(pushed[i].connection, 1u);
  }
  EXPECT_EQ(pushed.front().step, 0u);
  // The subscription reply is recorded at step 0. The restart command, sent after twelve steps,
  // carries step 12.
  EXPECT_EQ(pushed.back().step, 12u);
}

}  // namespace realtime_push_test
