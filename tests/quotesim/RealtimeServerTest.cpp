// The real-time server over loopback, seen by a bare socket client: the
// login with a session id of the information side, heartbeats, the checks
// of the subscription frame, and the frames sent on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/Simulator.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace realtime_server_test {

using quotesim::MalformedRequest;
using quotesim::Simulator;
using quotesim::SimOptions;
using quotesim_test::InfoSession;
using quotesim_test::MakeFrame;
using quotesim_test::RtClient;
using quotesim_test::RtFrame;
using quotesim_test::RtLoginFrame;
using quotesim_test::SubRecord;
using quotesim_test::SubscriptionBody;
using quotesim_test::SubscriptionFrame;
using quotesim_test::V;
using quotesim_test::WaitFor;

namespace {

using Items = std::vector<std::pair<int32_t, int>>;

// Each test gets a fresh simulator built from options_ in SetUp, so a derived fixture must change
// options_ before it calls this SetUp. session_ is the session id the information side issued, and
// it ties Login to the per-session subscription lookups.
class RealtimeServer : public ::testing::Test {
 protected:
  // A fatal assertion here stops SetUp, and gtest then skips the test body. The checks require a
  // real-time port that is open and differs from the information port.
  void SetUp() override {
    sim_ = std::make_unique<Simulator>(options_);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    ASSERT_NE(sim_->RealtimePort(), 0);
    ASSERT_NE(sim_->RealtimePort(), sim_->Port());
    // The real-time login is accepted only with an id issued here, so tests make an id that was
    // never issued by adding an offset to it.
    session_ = InfoSession(*sim_);
    ASSERT_NE(session_, 0u);
  }

  // Connects and logs in with the issued session id.
  void Login(RtClient &client) {
    // No reply is read after the login, because the server never answers one; the caller's next
    // read is for whatever it sends after the login.
    ASSERT_TRUE(client.Connect(sim_->RealtimePort()));
    ASSERT_TRUE(client.Send(RtLoginFrame(session_)));
  }

  // The real-time server's malformed input, from `from` on.
  std::vector<MalformedRequest> Malformed(size_t from = 0) const {
    // `from` lets a test look only at the reports its own case added, since the simulator's list
    // keeps growing over the whole fixture. Every report read this way must come from the
    // real-time side.
    std::vector<MalformedRequest> out;
    const std::vector<MalformedRequest> all = sim_->MalformedRequests();
    for (size_t i = from; i < all.size(); ++i) {
      EXPECT_TRUE(all[i].realtime) << all[i].reason;
      out.push_back(all[i]);
    }
    return out;
  }

  SimOptions options_;
  std::unique_ptr<Simulator> sim_;
  uint32_t session_ = 0;
};

}  // namespace

// The refused login closes the connection. The subscription sent behind it must be neither read
// nor counted, and the refusal is tracked apart from malformed input.
TEST_F(RealtimeServer, ALoginWithASessionIdNeverIssuedIsRefusedByClosing) {
  RtClient client;
  ASSERT_TRUE(client.Connect(sim_->RealtimePort()));
  // Only one id was issued in SetUp, so this offset gives an id the server has never seen.
  ASSERT_TRUE(client.Send(RtLoginFrame(session_ + 1000)));
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2000, 0}}, 1)));
  EXPECT_TRUE(client.PeerClosed()) << "nothing is sent to a refused login";
  EXPECT_EQ(sim_->Realtime().Refusals(), 1u);
  EXPECT_EQ(sim_->Realtime().Logins(), 0u);
  EXPECT_TRUE(Malformed().empty()) << "a refusal is no malformed frame";
  EXPECT_EQ(sim_->Realtime().Subscriptions(), 0u) << "nothing after a refused login is read";
}

TEST_F(RealtimeServer, MalformedLoginsAreRecordedAndRefused) {
  struct Case {
    const char *what;
    std::vector<uint8_t> frame;
    const char *reason;
  };
  // body{} zeroes every field, so "demo" is NUL-terminated and the tail is zero. `change` then
  // spoils one field of an otherwise good login, and the struct is copied out byte for byte.
  auto login = [this](auto change) {
    RtLoginBody body{};
    body.one = 1;
    body.sessionId = session_;
    std::memcpy(body.userName, "demo", 4);
    change(body);
    std::vector<uint8_t> bytes(sizeof body);
    std::memcpy(bytes.data(), &body, sizeof body);
    return bytes;
  };
  // The whole good body minus its last byte. The expected reason puts this at 85 bytes, one short
  // of the full layout.
  std::vector<uint8_t> shorter = login([](RtLoginBody &) {});
  shorter.pop_back();
  // The last two cases send no login at all: a subscription ('d') or a heartbeat (type 1) as the
  // first frame is reported and closed as well.
  const Case cases[] = {
      {"85-byte body", MakeFrame('g', shorter), "login body of 85 bytes"},
      {"word 2", MakeFrame('g', login([](RtLoginBody &b) { b.one = 2; })), "login word 2"},
      {"user without NUL",
       MakeFrame('g', login([](RtLoginBody &b) { std::memset(b.userName, 'u', sizeof b.userName); })),
       "without NUL"},
      {"tail not zero", MakeFrame('g', login([](RtLoginBody &b) { b.zero[63] = 1; })), "tail not zero"},
      {"subscription first", SubscriptionFrame({{2000, 0}}, 1), "before the login"},
      {"heartbeat first", MakeFrame(1, {}), "before the login"},
  };
  // Only frames of the login type count as refusals. A frame of another type sent before any login
  // is reported as malformed but is not a refusal.
  uint32_t refusals = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A snapshot taken before the case, so the check below sees exactly the one report this case
    // caused.
    const size_t before = sim_->MalformedRequests().size();
    RtClient client;
    ASSERT_TRUE(client.Connect(sim_->RealtimePort()));
    ASSERT_TRUE(client.Send(c.frame));
    EXPECT_TRUE(client.PeerClosed());
    const std::vector<MalformedRequest> m = Malformed(before);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].reason.find(c.reason), std::string::npos) << m[0].reason;
    // Byte 1 of the built frame is its type. The login cases add to the expected refusals; the two
    // cases that send no login do not.
    if (c.frame[1] == 'g') ++refusals;
  }
  EXPECT_EQ(sim_->Realtime().Refusals(), refusals);
  EXPECT_EQ(sim_->Realtime().Logins(), 0u);
}

TEST_F(RealtimeServer, NeitherTheLoginNorHeartbeatsAreAnswered) {
  RtClient client;
  Login(client);
  // Two heartbeats and the login go out before the subscription. None of them is answered, so the
  // first frame that arrives must be the subscription's 'd'.
  ASSERT_TRUE(client.Send(MakeFrame(1, {})));
  ASSERT_TRUE(client.Send(MakeFrame(1, {})));
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2000, 0}}, 1)));
  // The first frame to arrive is the answer to the subscription.
  std::vector<SubRecord> records;
  uint8_t type = 0;
  ASSERT_TRUE(client.ReadRecords(&records, &type));
  EXPECT_EQ(type, 'd');
  // The one item is answered with two sub-records, and the static part comes first.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, kRecStaticPart);
  EXPECT_EQ(sim_->Realtime().Logins(), 1u);
  EXPECT_EQ(sim_->Realtime().Heartbeats(), 2u);
  // Nothing is queued behind the answer, which confirms that the login and both heartbeats went
  // unanswered.
  EXPECT_FALSE(client.HasPendingBytes());
  EXPECT_TRUE(Malformed().empty());

  // A second login and a heartbeat with a body are reported, not answered.
  ASSERT_TRUE(client.Send(RtLoginFrame(session_)));
  ASSERT_TRUE(client.Send(MakeFrame(1, {1, 2})));
  // Neither bad frame gets a reply, so the reports are the only sign that the server has read
  // them, and they must be awaited.
  ASSERT_TRUE(WaitFor([&] { return sim_->MalformedRequests().size() == 2; }));
  EXPECT_NE(Malformed()[0].reason.find("second login"), std::string::npos);
  EXPECT_NE(Malformed()[1].reason.find("heartbeat with a body"), std::string::npos);
  EXPECT_EQ(sim_->Realtime().Logins(), 1u);
  // The step frame read below (type 8) shows that the connection is still served after the second
  // login and the heartbeat with a body.
  EXPECT_EQ(sim_->Realtime().PushStep(1), 1u);
  ASSERT_TRUE(client.ReadRecords(&records, &type)) << "the connection stays open";
  EXPECT_EQ(type, 8);
}

TEST_F(RealtimeServer, SubscriptionsAreCheckedAgainstTheirLayout) {
  // The count of instruments of market 2200. Used as an index, it is the first index past the end
  // of that code table.
  const size_t zhengzhou = sim_->Market().FindMarket(2200)->instruments.size();
  struct Case {
    const char *what;
    std::vector<uint8_t> body;
    const char *reason;  // null: accepted without a report
    Items applied;       // the set afterwards (when accepted at least in part)
  };
  // Builds a well-formed body with SubscriptionBody, overlays the fixed struct on it to spoil one
  // field, and writes the struct back. The frame itself keeps the builder's length.
  auto body = [](const Items &items, int leading, auto change) {
    std::vector<uint8_t> b = SubscriptionBody(items, leading);
    RtSubscriptionBody s;
    std::memcpy(&s, b.data(), sizeof s);
    change(s);
    std::memcpy(b.data(), &s, sizeof s);
    return b;
  };
  auto same = [](RtSubscriptionBody &) {};
  // The expected reason gives this as 1029 bytes, one short of the full body. The "tail word" case
  // places that zero word at bytes 1028-1029.
  std::vector<uint8_t> shorter = SubscriptionBody({{2000, 1}}, 1);
  shorter.pop_back();
  // The first six cases refuse the whole frame, so nothing is applied. The next four are reported
  // but keep their good items, dropping the unknown market, the out-of-table index and the repeat.
  // The last two pass silently: items of market code 0 are skipped, and an empty body clears the
  // set.
  const Case cases[] = {
      {"1029 bytes", shorter, "body of 1029 bytes", {}},
      {"257 items", body({{2000, 1}}, 1, [](RtSubscriptionBody &s) { s.count = 257; }), "257 items", {}},
      {"leading above count", body({{2000, 1}, {2000, 2}}, 3, same), "leading count 3 of 2", {}},
      {"negative leading", body({{2000, 1}}, -1, same), "leading count -1", {}},
      {"tail word", body({{2000, 1}}, 1, [](RtSubscriptionBody &s) { s.zero = 1; }), "1028-1029", {}},
      {"slot after the items", body({{2000, 1}}, 1, [](RtSubscriptionBody &s) { s.items[5].index = 3; }),
       "slot 5", {}},
      {"unknown market", body({{2000, 1}, {4242, 0}, {2000, 2}}, 3, same), "unknown market code", {{2000, 1}, {2000, 2}}},
      {"index outside the table",
       body({{2200, static_cast<int>(zhengzhou)}, {2200, 0}}, 2, same),
       "outside the code table",
       {{2200, 0}}},
      {"repeated item", body({{2000, 1}, {2000, 1}}, 2, same), "repeated", {{2000, 1}}},
      {"old item never subscribed", body({{2000, 1}, {2000, 2}}, 1, same), "never subscribed", {{2000, 1}, {2000, 2}}},
      {"market code 0 skipped", body({{0, 5}, {2000, 3}}, 2, same), nullptr, {{2000, 3}}},
      {"empty", body({}, 0, same), nullptr, {}},
  };
  // The refused cases come first, while the session still has no set, so their expected empty set
  // holds. An accepted frame replaces the set as a whole.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = sim_->MalformedRequests().size();
    // Subscriptions() counts every subscription frame that is read, refused ones included, so
    // waiting for one more works for every case.
    const uint32_t received = sim_->Realtime().Subscriptions();
    RtClient client;
    Login(client);
    ASSERT_TRUE(client.Send(MakeFrame('d', c.body)));
    ASSERT_TRUE(WaitFor([&] { return sim_->Realtime().Subscriptions() == received + 1; }));
    const std::vector<MalformedRequest> m = Malformed(before);
    if (c.reason == nullptr) {
      EXPECT_TRUE(m.empty());
    } else {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_NE(m[0].reason.find(c.reason), std::string::npos) << m[0].reason;
      EXPECT_EQ(m[0].frameType, 'd');
    }
    // The set is looked up by session id, not by connection, so each case's new connection (same
    // id) replaces the previous case's set.
    EXPECT_EQ(sim_->Realtime().Subscription(session_), c.applied);
    // The connection stays open: a step reaches it when it has a set (after
    // the answer to its leading items).
    if (!c.applied.empty()) {
      // When the frame names new leading items, their 'd' answer comes before the step. Otherwise
      // the step's type-8 frame is the first to arrive.
      sim_->Realtime().PushStep(1);
      std::vector<SubRecord> records;
      uint8_t type = 0;
      ASSERT_TRUE(client.ReadRecords(&records, &type));
      if (type == 'd') {
        ASSERT_TRUE(client.ReadRecords(&records, &type));
      }
      EXPECT_EQ(type, 8);
    }
  }
}

TEST_F(RealtimeServer, ARefusedSubscriptionKeepsThePreviousSet) {
  RtClient client;
  Login(client);
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2000, 0}, {2100, 0}}, 2)));
  std::vector<SubRecord> records;
  ASSERT_TRUE(client.ReadRecords(&records));
  std::vector<uint8_t> bad = SubscriptionBody({{2000, 4}}, 1);
  // Byte 1028 lies in the tail word, which must be zero, so the whole frame is refused. The count
  // of 2 below includes it.
  bad[1028] = 9;
  ASSERT_TRUE(client.Send(MakeFrame('d', bad)));
  ASSERT_TRUE(WaitFor([&] { return sim_->Realtime().Subscriptions() == 2; }));
  EXPECT_EQ(sim_->Realtime().Subscription(session_), (Items{{2000, 0}, {2100, 0}}));
  const std::vector<MalformedRequest> m = Malformed();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].reason.find("1028-1029"), std::string::npos) << m[0].reason;
}

TEST_F(RealtimeServer, OnlyTheLeadingItemsAreAnsweredInFull) {
  RtClient client;
  Login(client);
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2000, 0}, {2000, 1}}, 2)));
  std::vector<SubRecord> records;
  ASSERT_TRUE(client.ReadRecords(&records));
  // Two new items, each answered with two sub-records.
  EXPECT_EQ(records.size(), 4u);
  // One new item in front, the two old ones behind it.
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2100, 3}, {2000, 0}, {2000, 1}}, 1)));
  ASSERT_TRUE(client.ReadRecords(&records));
  ASSERT_EQ(records.size(), 2u);
  // The second record is the quote head. Its code must be that of instrument 3 of market 2100, the
  // one new item.
  const auto head = records[1].As<RtQuoteHead>();
  EXPECT_EQ(quotesim_test::CodeOf(head.code),
            quotesim_test::CodeOf(sim_->Market().FindMarket(2100)->instruments[3].name.code));
  // Removing items only: no answer, the set shrinks.
  ASSERT_TRUE(client.Send(SubscriptionFrame({{2000, 1}}, 0)));
  ASSERT_TRUE(WaitFor([&] { return sim_->Realtime().Subscriptions() == 3; }));
  EXPECT_EQ(sim_->Realtime().Subscription(session_), (Items{{2000, 1}}));
  EXPECT_FALSE(client.HasPendingBytes());
  EXPECT_TRUE(Malformed().empty());
}

// --- Frames on demand -------------------------------------------------------------

class RealtimeOnDemand : public RealtimeServer {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because the simulator is built from options_ there.
    options_.realtime.encoding = quotesim::RtEncoding::Plain;
    RealtimeServer::SetUp();
    Login(client_);
    // Three items over markets 2000 and 1000. Their full answer is read off so that the tests
    // below start at the on-demand frames.
    ASSERT_TRUE(client_.Send(SubscriptionFrame({{2000, 0}, {1000, 0}, {2000, 1}}, 3)));
    std::vector<SubRecord> records;
    ASSERT_TRUE(client_.ReadRecords(&records));
    // A connection that is not logged in gets nothing.
    ASSERT_TRUE(bystander_.Connect(sim_->RealtimePort()));
  }
  void TearDown() override {
    // The bystander never logged in, so any byte it received would mean an on-demand frame reached
    // a connection that has no login.
    EXPECT_FALSE(bystander_.HasPendingBytes());
    EXPECT_TRUE(Malformed().empty());
  }

  RtClient client_;
  RtClient bystander_;
};

TEST_F(RealtimeOnDemand, MarketStatesOfOneOrEveryMarket) {
  // The four step frames are read off first, so the market-state frame is the next one on the
  // connection.
  sim_->Realtime().PushStep(4);
  for (int i = 0; i < 4; ++i) {
    std::vector<SubRecord> step;
    ASSERT_TRUE(client_.ReadRecords(&step));
  }
  EXPECT_EQ(sim_->Realtime().SendMarketState(2000, 1), 1u);
  std::vector<SubRecord> records;
  uint8_t type = 0;
  ASSERT_TRUE(client_.ReadRecords(&records, &type));
  EXPECT_EQ(type, 8);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].kind, kRecMarketState);
  // A market-state record body must be exactly 11 bytes.
  ASSERT_EQ(records[0].body.size(), 11u);
  const auto state = records[0].As<RtMarketState>();
  EXPECT_EQ(V(state.marketCode), 2000);
  EXPECT_EQ(V(state.state), 1);
  // 15:30 is past the night market's close: its clock keeps the night-hours
  // form of the evening its day opened (Friday before Monday 2025-06-16).
  EXPECT_EQ(V(state.date), 20250613u);
  EXPECT_EQ(V(state.time), 393004u);

  // The returned count is of connections reached, not of records: -1 produces one record per
  // planned market, in plan order, yet returns 1 for the single logged-in client.
  EXPECT_EQ(sim_->Realtime().SendMarketState(-1, 2), 1u);
  ASSERT_TRUE(client_.ReadRecords(&records));
  ASSERT_EQ(records.size(), sim_->Market().Plan().markets.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(V(records[i].As<RtMarketState>().marketCode), sim_->Market().Plan().markets[i].info.code);
    EXPECT_EQ(V(records[i].As<RtMarketState>().state), 2);
  }
  EXPECT_EQ(sim_->Realtime().SendMarketState(4242, 2), 0u) << "an unknown market";
}

TEST_F(RealtimeOnDemand, ServerCommand) {
  // Each command is sent as a single record whose u16 body is the command itself.
  for (const uint16_t command : {uint16_t{12230}, uint16_t{12229}}) {
    EXPECT_EQ(sim_->Realtime().SendCommand(command), 1u);
    std::vector<SubRecord> records;
    ASSERT_TRUE(client_.ReadRecords(&records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, kRecServerCommand);
    EXPECT_EQ(records[0].As<uint16_t>(), command);
  }
}

TEST_F(RealtimeOnDemand, SlowNetworkMarkerOnAFrameOfMarketTimes) {
  EXPECT_EQ(sim_->Realtime().SendSlowNetwork(), 1u);
  std::vector<RtFrame> frames;
  ASSERT_TRUE(client_.ReadBatch(&frames));
  ASSERT_EQ(frames.size(), 1u);
  // The slow-network frame is marked '#' in place of the '&' that frames carry otherwise.
  EXPECT_EQ(frames[0].header.marker, '#');
  EXPECT_EQ(frames[0].header.type, 8);
  std::vector<SubRecord> records;
  ASSERT_TRUE(quotesim_test::SplitRecords(frames[0].body, &records));
  // The markets come in order of first appearance in the set: 2000, then 1000, even though 2000
  // appears twice.
  ASSERT_EQ(records.size(), 2u) << "one for each market of the set";
  EXPECT_EQ(V(records[0].As<RtMarketTime>().marketCode), 2000);
  EXPECT_EQ(V(records[1].As<RtMarketTime>().marketCode), 1000);
  EXPECT_EQ(V(records[1].As<RtMarketTime>().time), 153000u);
  // The next frame carries '&' again.
  sim_->Realtime().PushStep(1);
  ASSERT_TRUE(client_.ReadBatch(&frames));
  EXPECT_EQ(frames[0].header.marker, '&');
}

// sessionId picks the connection that gets the kick-out, while idInBody only changes the id
// written at body offset 0. The text starts at body offset 20.
TEST_F(RealtimeOnDemand, KickOutCarriesTheSessionIdAndTheText) {
  const std::string text = "由于其他同名用户登录，您已被断开。";
  struct Case {
    const char *what;
    quotesim::SimKickOut kickOut;
    size_t length;
    uint32_t id;
    bool terminated;
  };
  quotesim::SimKickOut own;
  own.text = text;
  quotesim::SimKickOut other = own;
  other.idInBody = session_ + 77;
  quotesim::SimKickOut shortBody = own;
  shortBody.length = 30;
  quotesim::SimKickOut longText;
  longText.text = std::string(200, 'x');
  // 148 is the default body length. A 30-byte body leaves only 10 bytes for the text, and a
  // 200-byte text fills the body, so neither case gets a terminating NUL.
  const Case cases[] = {
      {"own id", own, 148, session_, true},
      {"another login's id", other, 148, session_ + 77, true},
      {"30-byte body", shortBody, 30, session_, false},
      {"text filling the body", longText, 148, session_, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sim_->Realtime().SendKickOut(c.kickOut), 1u);
    RtFrame frame;
    ASSERT_TRUE(client_.ReadFrame(&frame));
    EXPECT_EQ(frame.header.type, '4');
    EXPECT_EQ(frame.header.marker, '&');
    EXPECT_EQ(frame.header.flags, 0);
    ASSERT_EQ(frame.body.size(), c.length);
    EXPECT_EQ(quotesim_test::U32At(frame.body, 0), c.id);
    // Everything from offset 20 to the end of the body is text space. What comes before the first
    // NUL must be a prefix of the text, and it must be the whole text when terminated.
    const std::string shown(frame.body.begin() + 20, frame.body.end());
    const size_t nul = shown.find('\0');
    EXPECT_EQ(nul != std::string::npos, c.terminated);
    const std::string part = shown.substr(0, nul);
    EXPECT_EQ(part, c.kickOut.text.substr(0, part.size()));
    if (c.terminated) {
      EXPECT_EQ(part, c.kickOut.text);
    }
  }
  quotesim::SimKickOut elsewhere;
  elsewhere.sessionId = session_ + 1;
  // No logged-in connection has this id, so no frame is sent and 0 is returned.
  EXPECT_EQ(sim_->Realtime().SendKickOut(elsewhere), 0u) << "no connection has that id";
}

TEST_F(RealtimeOnDemand, DropMidFrameSendsHalfAFrameThenCloses) {
  EXPECT_EQ(sim_->Realtime().DropMidFrame(), 1u);
  std::vector<uint8_t> bytes;
  // The server sends part of a frame and then closes the connection, so reading until the close
  // collects exactly what was sent.
  ASSERT_TRUE(client_.ReadToClose(&bytes));
  ASSERT_GT(bytes.size(), sizeof(FrameHeader));
  FrameHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  ASSERT_TRUE(IsValidFrameHeader(header, true));
  EXPECT_EQ(header.type, 8);
  EXPECT_EQ(header.flags, 0);
  // The header still states the full body length, but only length / 2 body bytes arrive before the
  // close.
  EXPECT_EQ(bytes.size() - sizeof header, header.length / 2u) << "half the body, then the close";
  // What was sent is the start of whole sub-records.
  EXPECT_EQ(bytes[sizeof header] & 0x3F, kRecMarketTime);
  // The server has let the connection go; the others are served on.
  EXPECT_EQ(sim_->Realtime().SendCommand(1), 0u);
}

}  // namespace realtime_server_test
