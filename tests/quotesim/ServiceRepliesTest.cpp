// Messages, password changes and the speed-test echo over a raw
// socket; options that change replies; and the determinism of every reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/quotesim/SimFixture.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace service_replies_test {

using namespace quotesim_test;
using quotesim::MessageRecord;
using quotesim::SimOptions;
using quotesim::Simulator;
using quotesim::YmdOf;

namespace {

// Adds nothing to SimFixture, so these tests share the suite's default simulator, get a fresh
// client_ each, and fail at teardown if the simulator logged a malformed request during the test.
class ServiceReplies : public SimFixture {};

// Sends one type-120 request and joins the records of every packet in order. Each packet has a
// 12-byte head: the class at offset 0 and the record count at offset 8. It uses EXPECT rather than
// ASSERT, so it still returns whatever records it read when a check fails.
std::vector<MessageRecord> AskMessages(RawClient &client, uint16_t messageClass, uint16_t mode, uint32_t after) {
  ReplyFrames reply;
  EXPECT_TRUE(Ask(client, 120, MessagesBody(messageClass, mode, after), &reply));
  EXPECT_EQ(reply.type, 120);
  std::vector<MessageRecord> messages;
  for (const auto &body : reply.bodies) {
    EXPECT_GE(body.size(), 12u);
    EXPECT_EQ(At<uint16_t>(body, 0), messageClass);
    const uint32_t count = At<uint32_t>(body, 8);
    // A packet holds exactly its count of 234-byte records and no tail; for example, a count of 3
    // means a body of 12 + 702 = 714 bytes.
    EXPECT_EQ(body.size(), 12 + 234 * count) << "exactly count records";
    const auto part = Records<MessageRecord>(body, 12);
    messages.insert(messages.end(), part.begin(), part.end());
  }
  return messages;
}

// Keeps the reply order, so the comparisons below check order as well as membership.
std::vector<uint32_t> Ids(const std::vector<MessageRecord> &messages) {
  std::vector<uint32_t> ids;
  for (const MessageRecord &m : messages) ids.push_back(V(m.id));
  return ids;
}

// Records a start failure with its error text but still returns the simulator, so one line can
// both start it and use it.
Simulator &Started(Simulator &sim) {
  std::string error;
  EXPECT_TRUE(sim.Start(&error)) << error;
  return sim;
}

}  // namespace

TEST_F(ServiceReplies, MessagesOfEachClassAndTheNewerRealTimeOnes) {
  const std::vector<MessageRecord> system = AskMessages(client_, 1, 0, 0);
  EXPECT_EQ(Ids(system), (std::vector<uint32_t>{1, 2}));
  EXPECT_STREQ(system[0].page, "/msg/system1.html");
  // Mode 1 returns the whole class.
  EXPECT_EQ(Ids(AskMessages(client_, 2, 1, 0)), (std::vector<uint32_t>{101, 102, 103, 104}));
  // Mode 2 returns only the ids above the one given: 102 leaves 103 and 104, and 104, the newest,
  // leaves nothing.
  EXPECT_EQ(Ids(AskMessages(client_, 2, 2, 102)), (std::vector<uint32_t>{103, 104}));
  EXPECT_TRUE(AskMessages(client_, 2, 2, 104).empty());
  EXPECT_EQ(Ids(AskMessages(client_, 3, 0, 0)), (std::vector<uint32_t>{900}));
}

TEST_F(ServiceReplies, EchoReturnsTheSendersTime) {
  ReplyFrames reply;
  ASSERT_TRUE(Ask(client_, 122, EchoBody(), &reply));
  EXPECT_EQ(reply.type, 122);
  ASSERT_EQ(reply.bodies.size(), 1u);
  // The reply must be byte for byte the 32-byte body that was sent.
  EXPECT_EQ(reply.bodies[0], EchoBody());
}

TEST(ServiceOptions, PasswordChangeTakesEffectAtTheNextLogin) {
  // The test builds a simulator of its own, so the changed password never reaches the shared one
  // of the fixture suites.
  SimOptions options;
  options.accounts = {{"alice", "old1"}, {"bob", "pw"}};
  Simulator sim(options);
  Started(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));

  ReplyFrames reply;
  // A wrong current password is answered with a type-2 notice instead of a type-30 reply.
  ASSERT_TRUE(Ask(client, 30, PasswordBody("alice", "wrong", "new1"), &reply));
  EXPECT_EQ(reply.type, 2);
  EXPECT_EQ(reply.bodies[0][2], 20);  // shown to the user
  EXPECT_EQ(NoticeText(reply.bodies[0]), quotesim::kWrongPasswordText);

  ASSERT_TRUE(Ask(client, 30, PasswordBody("alice", "old1", "new1"), &reply));
  EXPECT_EQ(reply.type, 30);
  ASSERT_FALSE(reply.bodies[0].empty());

  // After the change, the old password gets the type-2 refusal and the new one gets type 3, on the
  // same connection.
  for (const auto &[password, type] : {std::pair<const char *, uint8_t>{"old1", 2}, {"new1", 3}}) {
    ASSERT_TRUE(client.Send(LoginFrame("alice", password)));
    ASSERT_TRUE(ReadReply(client, &reply));
    EXPECT_EQ(reply.type, type) << password;
  }
  // Another account's login is not affected by alice's change.
  ASSERT_TRUE(client.Send(LoginFrame("bob", "pw")));
  ASSERT_TRUE(ReadReply(client, &reply));
  EXPECT_EQ(reply.type, 3);
  // The per-type counters fix what the three logins above produced on the simulator side.
  EXPECT_EQ(sim.Requests(25), 2u);
  EXPECT_EQ(sim.Requests(15), 3u);
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

TEST(ServiceOptions, OptionsShapeVersionStatesCodePagesAndDate) {
  SimOptions options;
  options.serverVersion = 60020016;
  options.marketState = 1;
  options.marketTime = 93000;
  options.codeRecordsPerRequest = 40;
  options.marketDate = {2025, 6, 15};  // a Sunday: the quotes are Friday's
  Simulator sim(options);
  Started(sim);
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  // 15 June 2025 is a Sunday, so the quote date falls back to Friday, 20250613.
  EXPECT_EQ(YmdOf(sim.Market().QuoteDate()), 20250613u);

  ReplyFrames reply;
  ASSERT_TRUE(Ask(client, 70, {0, 0, 0, 0}, &reply));
  EXPECT_EQ(At<uint32_t>(reply.bodies[0], 0), 60020016u);

  ASSERT_TRUE(Ask(client, 61, {}, &reply));
  const auto states = Records<quotesim::MarketStateRecord>(reply.bodies[0], 0);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(V(states[0].state), 1);
  EXPECT_EQ(V(states[0].time), 93000u);
  // The state record carries the quote date, while tableVersion carries the configured date,
  // 20250615.
  EXPECT_EQ(V(states[0].date), 20250613u);
  EXPECT_EQ(V(states[0].tableVersion), 20250615u);

  const auto *mp = sim.Market().FindMarket(2000);
  ASSERT_TRUE(Ask(client, 51, CodeTableBody(2000, 0, 0, 0, mp->info.capacity, 0), &reply));
  ASSERT_EQ(reply.bodies.size(), 1u);
  // Offset 10 holds the per-request record limit taken from the options, and offset 12 holds the
  // market's instrument count.
  EXPECT_EQ(At<uint16_t>(reply.bodies[0], 10), 40);
  EXPECT_EQ(At<uint16_t>(reply.bodies[0], 12), mp->instruments.size());

  // The last day bar is Friday's.
  const auto &bars = sim.Market().Bars(2000, 0, 8);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.back().time, PackedMinuteStamp::Make(2025, 6, 13));
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

// The same options give the same bytes, compression included; another date
// gives other quotes and bars.
TEST(ServiceOptions, RepliesAreDeterministic) {
  // Each call builds a new simulator, sends the fixed request list and concatenates the raw header
  // bytes and body of every packet. Any change in framing, packet split or compressed bytes
  // therefore changes the result.
  auto transcript = [](const SimOptions &options) {
    Simulator sim(options);
    Started(sim);
    RawClient client;
    EXPECT_TRUE(client.Connect(sim.Port()));
    const auto *mp = sim.Market().FindMarket(2200);
    const std::string code = mp->instruments[3].name.code;
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> requests = {
        {60, std::vector<uint8_t>(8, 0)},
        {61, {}},
        {51, CodeTableBody(2200, 0, 0, 0, mp->info.capacity, 0)},
        {206, FileBody("usrmkt.dat", 0, 0, 0)},
        {12, KLineBody(1, 2200, code, 0, 0)},
        {12, KLineBody(8, 2200, code, 0, 0)},
        {20, TicksBody(2200, code, 0)},
        {10, TrendBody(2200, code, 0)},
        {31, HistoryTrendBody(2200, code, PackedMinuteStamp::Make(2025, 6, 12))},
        {101, RankBlockBody(5, 2200, -1)},
    };
    std::vector<uint8_t> all;
    for (const auto &[type, body] : requests) {
      ReplyFrames reply;
      EXPECT_TRUE(Ask(client, type, body, &reply));
      for (size_t i = 0; i < reply.headers.size(); ++i) {
        const auto *h = reinterpret_cast<const uint8_t *>(&reply.headers[i]);
        all.insert(all.end(), h, h + sizeof(FrameHeader));
        all.insert(all.end(), reply.bodies[i].begin(), reply.bodies[i].end());
      }
    }
    EXPECT_TRUE(sim.MalformedRequests().empty());
    return all;
  };
  SimOptions options;
  const std::vector<uint8_t> first = transcript(options);
  // The transcript must be large enough that equality means something.
  EXPECT_GT(first.size(), 50000u);
  EXPECT_EQ(transcript(options), first);
  options.marketDate = {2025, 6, 17};
  // Only the date changed, so the difference must come from the date-dependent quotes and bars.
  EXPECT_NE(transcript(options), first);
}

}  // namespace service_replies_test
