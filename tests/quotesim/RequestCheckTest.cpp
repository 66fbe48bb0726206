// Malformed requests are recorded with their kind and reason and answered
// with an empty-handed notice; the test controls (silent kinds, held and
// delayed replies, request counts) keep the answers in request order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quotesim/RawClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/Simulator.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace request_check_test {

using namespace quotesim_test;
using quotesim::SimOptions;
using quotesim::Simulator;

namespace {

// Each helper takes the body by value and returns the changed copy, so one base body can seed many
// cases.
std::vector<uint8_t> With(std::vector<uint8_t> body, size_t at, uint8_t value) {
  body[at] = value;
  return body;
}

std::vector<uint8_t> WithU16(std::vector<uint8_t> body, size_t at, uint16_t value) {
  PutU16(body, at, value);
  return body;
}

std::vector<uint8_t> WithU32(std::vector<uint8_t> body, size_t at, uint32_t value) {
  PutU32(body, at, value);
  return body;
}

// A failing ASSERT returns only from this helper. The test body goes on to its next check.
void StartOrFail(Simulator &sim) {
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
}

}  // namespace

TEST(RequestCheck, MalformedRequestsAreRecordedAndGetNoData) {
  Simulator sim(SimOptions{});
  StartOrFail(sim);
  const auto *shfe = sim.Market().FindMarket(2000);
  // capacity and total give the code-table cases values valid for market 2000, so each of those
  // cases spoils exactly one field.
  const uint16_t capacity = shfe->info.capacity;
  const uint16_t total = static_cast<uint16_t>(shfe->instruments.size());
  const std::string code = shfe->instruments[0].name.code;
  // A period-1 K-line for the first instrument of market 2000, with both stamps 0. It is the base
  // that the K-line cases alter one byte or field at a time.
  const std::vector<uint8_t> kline = KLineBody(1, 2000, code, 0, 0);
  const uint32_t validStamp = PackedMinuteStamp::Make(2025, 6, 13, 10, 0).value;

  struct Case {
    const char *name;
    uint8_t type;
    std::vector<uint8_t> body;
    uint8_t kind;
    const char *reason;  // part of the recorded reason
  };
  // The offsets follow each request layout. The K-line code fills bytes 3-23, the bar count is a
  // u32 at 24, and the start stamp begins at 28 with a leading u16. The expected bar count is 500
  // with a start stamp and 200 without one.
  const Case cases[] = {
      {"market information of 7 bytes", 60, std::vector<uint8_t>(7, 0), 3, "body of 7 bytes, not 8"},
      {"market states with a body", 61, {0}, 4, "body of 1 bytes, not 0"},
      {"code table of an unknown market", 51, CodeTableBody(1234, 0, 0, 0, capacity, 0), 5, "unknown market code 1234"},
      {"code table of capacity 0", 51, CodeTableBody(2000, 0, 0, 0, 0, 0), 5, "capacity 0"},
      {"code table continued with another total", 51, CodeTableBody(2000, 20250616, 1, 10, capacity, total + 5), 5,
       "continuation with total"},
      {"code table continued past its total", 51, CodeTableBody(2000, 20250616, 1, total, capacity, total), 5,
       "not below the total"},
      {"K-line of period 3", 12, With(kline, 0, 3), 8, "period 3"},
      {"K-line of 39 bytes", 12, std::vector<uint8_t>(kline.begin(), kline.end() - 1), 8, "not 40"},
      {"K-line code without NUL", 12,
       [&] {
         auto b = kline;
         // All 21 code bytes become 'A', so no NUL is left in the field.
         for (size_t i = 3; i < 24; ++i) b[i] = 'A';
         return b;
       }(),
       8, "not NUL-terminated"},
      {"K-line code with bytes behind its NUL", 12, With(kline, 22, 'x'), 8, "not zero-filled"},
      {"K-line without a code", 12, KLineBody(1, 2000, "", 0, 0), 8, "instrument code empty"},
      {"K-line with a start asking for 200", 12, WithU32(KLineBody(1, 2000, code, validStamp, 0), 24, 200), 8,
       "bar count 200, not 500"},
      {"K-line without a start asking for 500", 12, WithU32(kline, 24, 500), 8, "bar count 500, not 200"},
      {"K-line start stamp with its u16 set", 12, With(KLineBody(1, 2000, code, validStamp, 0), 28, 1), 8,
       "leading u16 not zero"},
      {"K-line end stamp of month 13", 12, KLineBody(1, 2000, code, 0, PackedMinuteStamp::Make(2025, 13, 1).value), 8,
       "not a valid time"},
      {"K-line of an unknown market", 12, WithU16(kline, 1, 2002), 8, "unknown market code 2002"},
      {"trend with byte 25 set", 10, With(TrendBody(2000, code, 0), 25, 1), 9, "byte 25 not zero"},
      {"recent ticks, none wanted", 11, RecentTicksBody(2000, code, 0), 10, "tick count 0"},
      {"recent ticks, 5000 wanted", 11, RecentTicksBody(2000, code, 5000), 10, "tick count 5000"},
      {"weight with bytes 2-5 set", 18, With(WeightBody(2000, code), 3, 1), 12, "bytes 2-5 not zero"},
      {"ticks in batches of 1999", 20, WithU16(TicksBody(2000, code, 0), 27, 1999), 13, "batch 1999"},
      {"ticks with byte 31 set", 20, With(TicksBody(2000, code, 0), 31, 1), 13, "bytes 29-32 not zero"},
      {"version check not zero", 70, {0, 1, 0, 0}, 18, "body not zero"},
      {"messages of class 4", 120, MessagesBody(4, 0, 0), 20, "message class 4"},
      {"system messages in mode 1", 120, MessagesBody(1, 1, 0), 20, "class 1 with mode 1"},
      {"real-time messages in mode 0", 120, MessagesBody(2, 0, 0), 20, "in mode 0"},
      {"all real-time messages after an id", 120, MessagesBody(2, 1, 7), 20, "after id 7"},
      {"messages with byte 9 set", 120, With(MessagesBody(2, 2, 7), 9, 1), 20, "bytes 8-11 not zero"},
      {"ranking by sort field 19", 101, RankBlockBody(19, 2000, -1), 22, "sort field 19"},
      {"ranking of a kind the market lacks", 101, RankBlockBody(4, 2000, 9), 22, "kind 9 of market 2000"},
      {"ranking, bytes 1-4 of 2", 101, WithU32(RankBlockBody(4, 2000, -1), 1, 2), 22, "not 0 or 1"},
      {"ranking of an empty list", 101, WithU16(RankListBody(4, {{2000, 0}}), 5, 0), 22, "empty instrument list"},
      {"ranking list longer than its count", 101, WithU16(RankListBody(4, {{2000, 0}, {2000, 1}}), 5, 1), 22, "not 13"},
      {"ranking list beyond the market", 101, RankListBody(4, {{2000, 0}, {2000, 9999}}), 22,
       "item 1: instrument index 9999"},
      {"ranking list with bytes 7-8 set", 101, With(RankListBody(4, {{2000, 0}}), 7, 1), 22, "bytes 7-8 not zero"},
      {"password without a new one", 30, PasswordBody("demo", "pw", ""), 25, "new password empty"},
      {"password with an unterminated user", 30, PasswordBody("0123456789abcdef", "pw", "x"), 25,
       "user name not NUL-terminated"},
      {"file in chunks of 4096", 206, WithU32(FileBody("holiday.ini", 0, 0, 0), 44, 4096), 26, "chunk 4096"},
      {"file from beyond its end", 206, FileBody("nosuch.ini", 0, 0, 10), 26, "offset 10 beyond"},
      {"file name without NUL", 206, FileBody(std::string(32, 'f'), 0, 0, 0), 26, "file name not NUL-terminated"},
      {"block types of 5 bytes", 113, {0, 0, 0, 0, 0}, 27, "not 4"},
      {"block contents of 8 bytes", 111, std::vector<uint8_t>(8, 0), 29, "not 1 to 10 items of 7"},
      {"block contents of 11 items", 111, std::vector<uint8_t>(77, 0), 29, "not 1 to 10 items of 7"},
      {"block contents with an item's u16 set", 111, With(BlockItems({{1, 1001}, {1, 1002}}), 12, 1), 29,
       "item u16 not zero"},
      {"history trend of a stamp with a time", 31,
       HistoryTrendBody(2000, code, PackedMinuteStamp::Make(2025, 6, 13, 9, 30)), 30, "day stamp not a date"},
      {"history trend with byte 27 set", 31,
       With(HistoryTrendBody(2000, code, PackedMinuteStamp::Make(2025, 6, 13)), 27, 2), 30, "byte 27 not zero"},
      {"name table with byte 4 set", 34, With(NameTableBody(2000), 4, 1), 31, "bytes 2-5 not zero"},
      {"finance with byte 0 of 2", 14, With(FinanceBody(1000, validStamp), 0, 2), 32, "byte 0 not 1"},
      {"finance of an unknown market", 14, FinanceBody(1002, validStamp), 32, "unknown market code 1002"},
      {"echo of month 13", 122, WithU16(EchoBody(), 2, 13), 33, "not a SYSTEMTIME"},
      {"echo with byte 20 set", 122, With(EchoBody(), 20, 1), 33, "bytes 16-31 not zero"},
      {"bond information with byte 9 set", 121, With(BondsInfoBody(0, 0), 9, 1), 34, "bytes 5-27 not zero"},
      {"bond values with byte 0 of 2", 123, With(BondValuesBody(2300), 0, 2), 35, "byte 0 not 1"},
      {"bond values of an unknown market", 123, BondValuesBody(7), 35, "unknown market code 7"},
      {"a frame type no request uses", 99, {1, 2, 3}, 0, "no request has frame type 99"},
  };

  // One connection serves every case, so each notice also shows that a malformed request leaves
  // the connection usable.
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  size_t recorded = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReplyFrames reply;
    ASSERT_TRUE(Ask(client, c.type, c.body, &reply));
    EXPECT_EQ(reply.type, 2);
    // The notice is type 2 with a body of four zero bytes, whatever type the request had.
    EXPECT_EQ(reply.Joined(), (std::vector<uint8_t>{0, 0, 0, 0}));
    const std::vector<quotesim::MalformedRequest> malformed = sim.MalformedRequests();
    // Exactly one report per case: the count rises by one each time.
    ASSERT_EQ(malformed.size(), ++recorded);
    EXPECT_EQ(malformed.back().kind, c.kind);
    EXPECT_EQ(malformed.back().frameType, c.type);
    EXPECT_NE(malformed.back().reason.find(c.reason), std::string::npos) << malformed.back().reason;
  }

  // Frame-level faults of a request: split into packets, flags set.
  std::vector<uint8_t> split = MakeFrame(61, {});
  // Both frames carry type 61. Their frame-level faults are recorded under kind 4, the kind the
  // table gives that type's body fault.
  split[2] = 2;  // packet 0 of 2
  std::vector<uint8_t> flagged = MakeFrame(61, {});
  flagged[8] = 0x01;
  for (const auto &frame : {split, flagged}) {
    ASSERT_TRUE(client.Send(frame));
    ReplyFrames reply;
    ASSERT_TRUE(ReadReply(client, &reply));
    EXPECT_EQ(reply.type, 2);
    ASSERT_EQ(sim.MalformedRequests().size(), ++recorded);
    EXPECT_EQ(sim.MalformedRequests().back().kind, 4);
  }
  // recorded - 2 and recorded - 1 index the split frame's report and the flagged frame's report,
  // in sending order.
  EXPECT_NE(sim.MalformedRequests()[recorded - 2].reason.find("packet 0 of 2"), std::string::npos);
  EXPECT_NE(sim.MalformedRequests()[recorded - 1].reason.find("flags or reserved"), std::string::npos);

  // A heartbeat with a body is recorded and, like every heartbeat, not
  // answered: the next answer is the version check's.
  std::vector<uint8_t> burst = MakeFrame(1, {1, 2});
  // Sent in the same write as the heartbeat. Since the heartbeat gets no reply, the first reply
  // read must be type 70.
  const std::vector<uint8_t> version = MakeFrame(70, {0, 0, 0, 0}, 3);
  burst.insert(burst.end(), version.begin(), version.end());
  ASSERT_TRUE(client.Send(burst));
  ReplyFrames reply;
  ASSERT_TRUE(ReadReply(client, &reply));
  EXPECT_EQ(reply.type, 70);
  ASSERT_EQ(sim.MalformedRequests().size(), ++recorded);
  EXPECT_EQ(sim.MalformedRequests().back().reason, "heartbeat with a body");

  // Well-formed requests at the edges of their layouts are not recorded.
  const std::pair<uint8_t, std::vector<uint8_t>> fine[] = {
      {12, KLineBody(8, 2000, code, validStamp, PackedMinuteStamp::Make(2025, 6, 16).value)},  // both stamps: 200
      {114, {200, 0, 0, 0}},                                                                   // unknown block type
      {120, MessagesBody(2, 2, 0)},
      {101, RankBlockBody(37, 2000, 0)},
      {51, CodeTableBody(2000, 0xFFFFFFFF, 9, 0, 1, 0)},
      {11, RecentTicksBody(2000, "nosuch", 1000)},
  };
  for (const auto &[type, body] : fine) {
    ASSERT_TRUE(Ask(client, type, body, &reply));
    EXPECT_EQ(reply.type, type);
  }
  EXPECT_EQ(sim.MalformedRequests().size(), recorded);
}

// Kind 9 is the trend (type 10), as the malformed-trend case above records. A silent kind is still
// counted and still reported when malformed, but gets neither data nor a notice.
TEST(RequestControls, SilentKindsAreCountedButNeverAnswered) {
  SimOptions options;
  options.silentKinds = {9};
  Simulator sim(options);
  StartOrFail(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  const std::string code = sim.Market().FindMarket(2100)->instruments[0].name.code;

  std::vector<uint8_t> burst = MakeFrame(10, TrendBody(2100, code, 0), 1);
  const std::vector<uint8_t> malformedTrend = MakeFrame(10, With(TrendBody(2100, code, 0), 25, 1), 2);
  const std::vector<uint8_t> version = MakeFrame(70, {0, 0, 0, 0}, 3);
  burst.insert(burst.end(), malformedTrend.begin(), malformedTrend.end());
  burst.insert(burst.end(), version.begin(), version.end());
  // A good trend, a malformed trend and a version check with sequence 3 go out in one write. The
  // first reply being the version check with sequence 3 proves that neither trend was answered.
  ASSERT_TRUE(client.Send(burst));
  ReplyFrames reply;
  ASSERT_TRUE(ReadReply(client, &reply));
  EXPECT_EQ(reply.type, 70);
  EXPECT_EQ(reply.headers[0].sequence, 3);
  EXPECT_FALSE(client.HasPendingBytes());
  EXPECT_EQ(sim.Requests(9), 2u);
  EXPECT_EQ(sim.Requests(18), 1u);
  ASSERT_EQ(sim.MalformedRequests().size(), 1u);  // still recorded while silent

  // Silence is switched per kind at run time. The version check with sequence 5 is then left
  // unanswered, so the next reply read is the one for sequence 6.
  sim.SetSilent(9, false);
  ASSERT_TRUE(Ask(client, 10, TrendBody(2100, code, 0), &reply, 4));
  EXPECT_EQ(reply.type, 10);
  sim.SetSilent(18, true);
  ASSERT_TRUE(client.Send(MakeFrame(70, {0, 0, 0, 0}, 5)));
  ASSERT_TRUE(Ask(client, 61, {}, &reply, 6));
  EXPECT_EQ(reply.type, 61);
  EXPECT_EQ(sim.Requests(18), 2u);
}

TEST(RequestControls, HeldRepliesWaitAndLeaveInRequestOrder) {
  Simulator sim(SimOptions{});
  StartOrFail(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  const auto *dce = sim.Market().FindMarket(2100);
  ASSERT_GE(dce->instruments.size(), 16u);

  // While held, requests are read and counted, but no reply leaves. Waiting on the count shows the
  // reads happened even though nothing arrived.
  sim.HoldReplies(true);
  std::vector<uint8_t> burst;
  for (uint16_t i = 0; i < 16; ++i) {
    // Sequences 100-115 let each reply be matched to its request. The heartbeat between requests
    // is counted but never answered.
    const std::vector<uint8_t> frame = MakeFrame(10, TrendBody(2100, dce->instruments[i].name.code, 0), 100 + i);
    burst.insert(burst.end(), frame.begin(), frame.end());
    const std::vector<uint8_t> beat = MakeFrame(1, {});
    burst.insert(burst.end(), beat.begin(), beat.end());
  }
  ASSERT_TRUE(client.Send(burst));
  ASSERT_TRUE(WaitFor([&] { return sim.Requests(9) == 16; }));
  EXPECT_FALSE(client.HasPendingBytes());  // all 16 read, none answered

  sim.HoldReplies(false);
  for (uint16_t i = 0; i < 16; ++i) {
    ReplyFrames reply;
    ASSERT_TRUE(ReadReply(client, &reply));
    EXPECT_EQ(reply.type, 10);
    EXPECT_EQ(reply.headers[0].sequence, 100 + i);
    // The reply carries the instrument code as text at body bytes 2-21, which ties each reply to
    // the request sent in the same position.
    EXPECT_EQ(TextAt(reply.bodies[0], 2, 21), std::string(dce->instruments[i].name.code));
  }
  EXPECT_EQ(sim.Heartbeats(), 16u);
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

TEST(RequestControls, DelayedRepliesKeepTheirOrder) {
  SimOptions options;
  options.replyDelayMs = 30;
  Simulator sim(options);
  StartOrFail(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  // Five different request types, each sent with its position as its sequence. The 30 ms delay
  // must not let a fast reply overtake a slow one.
  const std::pair<uint8_t, std::vector<uint8_t>> requests[] = {
      {3, LoginBody("demo", "pw")}, {70, {0, 0, 0, 0}}, {61, {}}, {120, MessagesBody(1, 0, 0)}, {122, EchoBody()}};
  std::vector<uint8_t> burst;
  for (uint16_t i = 0; i < 5; ++i) {
    const std::vector<uint8_t> frame = MakeFrame(requests[i].first, requests[i].second, i);
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  ASSERT_TRUE(client.Send(burst));
  for (uint16_t i = 0; i < 5; ++i) {
    ReplyFrames reply;
    ASSERT_TRUE(ReadReply(client, &reply));
    EXPECT_EQ(reply.type, requests[i].first);
    EXPECT_EQ(reply.headers[0].sequence, i);
  }
  // A second burst after a pause is delayed and ordered the same way.
  ASSERT_TRUE(client.Send(burst));
  for (uint16_t i = 0; i < 5; ++i) {
    ReplyFrames reply;
    ASSERT_TRUE(ReadReply(client, &reply));
    EXPECT_EQ(reply.headers[0].sequence, i);
  }
  // The login is sent once in each of the two bursts, and kind 15 counts 2.
  EXPECT_EQ(sim.Requests(15), 2u);
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

// Bodies mutated at random (lengths and bytes) never take the simulator
// down: each gets an answer of its own type or a notice, and the connection
// keeps serving.
TEST(RequestCheck, MutatedRequestsAreAnsweredWithoutHarm) {
  Simulator sim(SimOptions{});
  StartOrFail(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  const std::string code = sim.Market().FindMarket(2200)->instruments[2].name.code;
  const uint32_t day = PackedMinuteStamp::Make(2025, 6, 12).value;
  // One well-formed body per request layout. Each round mutates a copy of one of them.
  const std::pair<uint8_t, std::vector<uint8_t>> seeds[] = {
      {60, std::vector<uint8_t>(8, 0)},
      {61, {}},
      {51, CodeTableBody(2200, 0, 0, 0, 400, 0)},
      {12, KLineBody(4, 2200, code, day, 0)},
      {10, TrendBody(2200, code, 3)},
      {11, RecentTicksBody(2200, code, 50)},
      {18, WeightBody(2200, code)},
      {20, TicksBody(2200, code, 10)},
      {70, {0, 0, 0, 0}},
      {120, MessagesBody(2, 2, 101)},
      {101, RankListBody(4, {{2200, 0}, {2200, 1}, {1000, 0}})},
      {101, RankBlockBody(15, 2200, 1)},
      {30, PasswordBody("demo", "pw", "pw2")},
      {206, FileBody("usrmkt.dat", 0, 0, 0)},
      {113, {0, 0, 0, 0}},
      {114, {1, 0, 0, 0}},
      {111, BlockItems({{1, 1001}, {2, 2001}})},
      {31, HistoryTrendBody(2200, code, PackedMinuteStamp(day))},
      {34, NameTableBody(2200)},
      {14, FinanceBody(1000, day)},
      {122, EchoBody()},
      {121, BondsInfoBody(0, 0)},
      {123, BondValuesBody(2300)},
  };
  // A fixed seed makes the 1500 rounds identical on every run. next() steps a 64-bit linear
  // congruential generator and reduces its high bits modulo bound, so bound must be at least 1.
  uint64_t state = 12345;
  auto next = [&state](uint32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((state >> 33) % bound);
  };
  for (int round = 0; round < 1500; ++round) {
    const auto &[type, seed] = seeds[next(std::size(seeds))];
    std::vector<uint8_t> body = seed;
    switch (next(4)) {
      case 0:  // a few bytes changed
        // The guard against an empty body keeps next() from being called with a bound of 0.
        for (uint32_t k = next(4) + 1; k > 0 && !body.empty(); --k)
          body[next(static_cast<uint32_t>(body.size()))] = static_cast<uint8_t>(next(256));
        break;
      case 1:  // cut
        // The new length runs from 0 up to the full length, so an empty body is possible.
        body.resize(next(static_cast<uint32_t>(body.size()) + 1));
        break;
      case 2:  // grown
        body.resize(body.size() + next(40) + 1, static_cast<uint8_t>(next(256)));
        break;
      default:  // random bytes of a random length
        // next(90) may return 0, so this branch can also send an empty body.
        body.assign(next(90), 0);
        for (uint8_t &b : body) b = static_cast<uint8_t>(next(256));
        break;
    }
    ReplyFrames reply;
    // round is below 1500, so it fits the u16 sequence without wrapping, and each reply can be
    // matched to its own round.
    ASSERT_TRUE(Ask(client, type, body, &reply, static_cast<uint16_t>(round))) << "round " << round;
    // Each mutated request is answered with its own type when still well formed, or with the
    // type-2 notice otherwise.
    EXPECT_TRUE(reply.type == type || reply.type == 2) << "round " << round;
    EXPECT_EQ(reply.headers[0].sequence, static_cast<uint16_t>(round));
  }
  // At least 100 of the rounds must have been recorded as malformed, so the mutations do reach the
  // checks.
  EXPECT_GT(sim.MalformedRequests().size(), 100u);
  // A plain login after all the rounds must still get its type-3 reply on the same connection.
  ASSERT_TRUE(client.Send(LoginFrame("demo", "pw")));
  ReplyFrames reply;
  ASSERT_TRUE(ReadReply(client, &reply));
  EXPECT_EQ(reply.type, 3);
}

}  // namespace request_check_test
