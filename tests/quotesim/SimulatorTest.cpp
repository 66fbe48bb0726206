// The simulator over loopback, seen by a bare socket client: the login
// exchange byte by byte as the information client reads it, the framing
// rules (no answer to heartbeats, answers in request order) and malformed
// input closing only its own connection.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/quotesim/RawClient.h"
#include "tools/quotesim/Simulator.h"

namespace simulator_test {

using quotesim::SimAccount;
using quotesim::Simulator;
using quotesim::SimOptions;
using quotesim_test::Frame;
using quotesim_test::LoginFrame;
using quotesim_test::MakeFrame;
using quotesim_test::NoticeText;
using quotesim_test::RawClient;
using quotesim_test::U16At;
using quotesim_test::U32At;

namespace {

// Holds the fields the test reads from an accepted login reply, plus the offset where parsing
// stopped.
struct LoginReply {
  uint32_t sessionId = 0;
  uint32_t expiry = 0;
  uint8_t listFlags = 0;
  std::vector<std::pair<uint16_t, uint32_t>> marketRights;
  std::vector<uint8_t> infoTypeRights;
  std::vector<uint8_t> featureRights;
  size_t end = 0;  // where the last list ended
};

// Reads a login reply the way the client does, every list checked against
// the body.
bool ParseLoginReply(const std::vector<uint8_t> &body, LoginReply *reply) {
  // The fixed part is 31 bytes, and a zero first byte marks a plain acceptance; a nonzero first
  // byte is a redirect, which this parser rejects.
  if (body.size() < 31 || body[0] != 0) return false;
  // The session id is at byte 9, the expiry at byte 15, and the list flags at byte 19.
  reply->sessionId = U32At(body, 9);
  reply->expiry = U32At(body, 15);
  reply->listFlags = body[19];
  // Item sizes for flag bits 0 to 4. Bit 0 items are 6 bytes: a 16-bit market code followed by
  // 32-bit rights. Lists for bits 2 and 3 are only stepped over.
  const size_t itemSize[5] = {6, 1, 4, 2, 1};
  size_t pos = 31;
  for (int bit = 0; bit < 5; ++bit) {
    if ((reply->listFlags & (1 << bit)) == 0) continue;
    // pos never passes the body size, so this subtraction cannot wrap; fewer than 4 bytes left
    // means the count itself is cut off.
    if (body.size() - pos < 4) return false;
    const uint32_t count = U32At(body, pos);
    pos += 4;
    // Dividing the remaining bytes by the item size, instead of multiplying the count, keeps a
    // huge count from overflowing the check.
    if ((body.size() - pos) / itemSize[bit] < count) return false;
    for (uint32_t i = 0; i < count; ++i, pos += itemSize[bit]) {
      // A market item is read as the code at pos and the rights at pos + 2.
      if (bit == 0) reply->marketRights.emplace_back(U16At(body, pos), U32At(body, pos + 2));
      if (bit == 1) reply->infoTypeRights.push_back(body[pos]);
      if (bit == 4) reply->featureRights.push_back(body[pos]);
    }
  }
  reply->end = pos;
  return true;
}

// Starts a simulator or fails the test.
void StartOrFail(Simulator &simulator) {
  std::string error;
  ASSERT_TRUE(simulator.Start(&error)) << error;
  ASSERT_NE(simulator.Port(), 0);
}

}  // namespace

TEST(QuoteSimulator, AcceptedLoginCarriesSessionExpiryAndEveryRightCompressed) {
  SimOptions options;
  // The seed becomes the first session id, and each later login gets the next one.
  options.sessionIdSeed = 7001;
  options.expiryYmd = 20301231;
  Simulator simulator(options);
  StartOrFail(simulator);

  RawClient client;
  ASSERT_TRUE(client.Connect(simulator.Port()));
  // The request's sequence 41 must come back in the reply header.
  ASSERT_TRUE(client.Send(LoginFrame("demo", "secret", 41)));
  Frame frame;
  ASSERT_TRUE(client.ReadFrame(&frame));
  EXPECT_EQ(frame.header.marker, '&');
  EXPECT_EQ(frame.header.type, 3);
  EXPECT_EQ(frame.header.packetCount, 1);
  EXPECT_EQ(frame.header.packetIndex, 0);
  EXPECT_EQ(frame.header.sequence, 41);
  // The reply is long enough to be compressed: the client's decoder read it.
  EXPECT_NE(frame.header.flags & kFrameCompressed, 0);

  LoginReply reply;
  ASSERT_TRUE(ParseLoginReply(frame.body, &reply));
  EXPECT_EQ(reply.sessionId, 7001u);
  EXPECT_EQ(reply.expiry, 20301231u);
  // 0x13 sets bits 0, 1 and 4: the market, info-type and feature lists are present.
  EXPECT_EQ(reply.listFlags, 0x13);
  // Nothing follows the last list.
  EXPECT_EQ(reply.end, frame.body.size());
  // Every market code is granted all 32 rights bits.
  const std::vector<std::pair<uint16_t, uint32_t>> everyKind = {
      {1000, 0xFFFFFFFFu}, {2000, 0xFFFFFFFFu}, {2001, 0xFFFFFFFFu}, {2100, 0xFFFFFFFFu}, {2101, 0xFFFFFFFFu},
      {2200, 0xFFFFFFFFu}, {2201, 0xFFFFFFFFu}, {2300, 0xFFFFFFFFu}, {2301, 0xFFFFFFFFu}, {4100, 0xFFFFFFFFu},
      {1001, 0xFFFFFFFFu}};
  EXPECT_EQ(reply.marketRights, everyKind);
  // The reply carries 16 info-type bytes and 100 feature bytes, all set to 0xFF.
  EXPECT_EQ(reply.infoTypeRights, std::vector<uint8_t>(16, 0xFF));
  EXPECT_EQ(reply.featureRights, std::vector<uint8_t>(100, 0xFF));

  // A second login, on another connection, gets the next session id.
  RawClient second;
  ASSERT_TRUE(second.Connect(simulator.Port()));
  ASSERT_TRUE(second.Send(LoginFrame("demo", "secret")));
  ASSERT_TRUE(second.ReadFrame(&frame));
  ASSERT_TRUE(ParseLoginReply(frame.body, &reply));
  EXPECT_EQ(reply.sessionId, 7002u);

  // The simulator records session ids in the order it issues them, and counts each connection.
  EXPECT_EQ(simulator.SessionIds(), (std::vector<uint32_t>{7001, 7002}));
  EXPECT_EQ(simulator.Logins(), 2u);
  EXPECT_EQ(simulator.Refusals(), 0u);
  EXPECT_EQ(simulator.Connections(), 2u);
}

TEST(QuoteSimulator, LoginAnswersFollowAccountsRefusalAndRedirect) {
  const std::string maintenance = "系统维护中，请稍后再试。";
  const std::string longText(600, 'x');  // compressed refusal, longer than the client keeps
  struct Case {
    const char *name;
    std::vector<SimAccount> accounts;
    std::string refuseText;
    uint8_t refuseCode;
    std::string redirectTo;
    std::string user, password;
    uint8_t type;      // expected reply type
    std::string text;  // type 2: expected code and text
    uint8_t code;
  };
  // One of the accounts uses Chinese text for both its name and its password.
  const std::vector<SimAccount> alice = {{"alice", "pw1"}, {"张三", "密码"}};
  // No accounts accepts anyone. A password must match in full, so a prefix is refused. A refusal
  // text refuses even a valid account, using the given code. A redirect still checks the account
  // first.
  const Case cases[] = {
      {"no accounts: anyone", {}, "", 1, "", "whoever", "whatever", 3, "", 0},
      {"known account", alice, "", 1, "", "alice", "pw1", 3, "", 0},
      {"Chinese account", alice, "", 1, "", "张三", "密码", 3, "", 0},
      {"unknown user", alice, "", 1, "", "bob", "pw1", 2, "用户名或密码错误。", 1},
      {"wrong password", alice, "", 1, "", "alice", "pw2", 2, "用户名或密码错误。", 1},
      {"password prefix", alice, "", 1, "", "alice", "pw", 2, "用户名或密码错误。", 1},
      {"refusing everyone", alice, maintenance, 21, "", "alice", "pw1", 2, maintenance, 21},
      {"long refusal text", {}, longText, 30, "", "alice", "pw1", 2, longText, 30},
      {"redirect", {}, "", 1, "127.0.0.2", "alice", "pw1", 3, "", 0},
      {"redirect checks the account first", alice, "", 1, "127.0.0.2", "bob", "pw1", 2, "用户名或密码错误。", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions options;
    options.accounts = c.accounts;
    options.refuseText = c.refuseText;
    options.refuseCode = c.refuseCode;
    options.redirectTo = c.redirectTo;
    Simulator simulator(options);
    StartOrFail(simulator);
    RawClient client;
    ASSERT_TRUE(client.Connect(simulator.Port()));
    ASSERT_TRUE(client.Send(LoginFrame(c.user, c.password)));
    Frame frame;
    ASSERT_TRUE(client.ReadFrame(&frame));
    ASSERT_EQ(frame.header.type, c.type);
    ASSERT_FALSE(frame.body.empty());
    if (c.type == 2) {
      ASSERT_GE(frame.body.size(), 4u);
      // A refusal carries its code at body byte 2 and its text after that.
      EXPECT_EQ(frame.body[2], c.code);
      EXPECT_EQ(NoticeText(frame.body), c.text);
      // A refused login is counted as a refusal, never as a login, and gets no session id.
      EXPECT_EQ(simulator.Refusals(), 1u);
      EXPECT_EQ(simulator.Logins(), 0u);
      EXPECT_TRUE(simulator.SessionIds().empty());
    } else if (!c.redirectTo.empty()) {
      ASSERT_GE(frame.body.size(), 5u);
      // A redirect has a nonzero first byte followed by the four IPv4 address bytes. It counts as
      // a login but gets no session id.
      EXPECT_NE(frame.body[0], 0);
      EXPECT_EQ(std::vector<uint8_t>(frame.body.begin() + 1, frame.body.begin() + 5),
                (std::vector<uint8_t>{127, 0, 0, 2}));
      EXPECT_EQ(simulator.Logins(), 1u);
      EXPECT_TRUE(simulator.SessionIds().empty());
    } else {
      LoginReply reply;
      EXPECT_TRUE(ParseLoginReply(frame.body, &reply));
      EXPECT_EQ(simulator.Logins(), 1u);
      // With the default options the first session id is 1.
      EXPECT_EQ(simulator.SessionIds(), std::vector<uint32_t>{1});
    }
  }
}

// A redirect names an address; the client logs in again there at the same
// port, which a second simulator on another loopback address serves.
TEST(QuoteSimulator, RedirectLeadsToASecondSimulatorOnTheSamePort) {
  SimOptions targetOptions;
  targetOptions.bindAddress = "127.0.0.2";
  targetOptions.sessionIdSeed = 500;
  Simulator target(targetOptions);
  StartOrFail(target);

  SimOptions firstOptions;
  firstOptions.port = target.Port();
  firstOptions.redirectTo = "127.0.0.2";
  Simulator first(firstOptions);
  StartOrFail(first);
  // Both simulators share a port number on different addresses.
  ASSERT_EQ(first.Port(), target.Port());

  RawClient client;
  ASSERT_TRUE(client.Connect(first.Port(), "127.0.0.1"));
  ASSERT_TRUE(client.Send(LoginFrame("demo", "pw")));
  Frame frame;
  ASSERT_TRUE(client.ReadFrame(&frame));
  ASSERT_EQ(frame.header.type, 3);
  ASSERT_NE(frame.body[0], 0);
  char address[16];
  // Builds the dotted address from reply bytes 1 to 4.
  std::snprintf(address, sizeof address, "%u.%u.%u.%u", frame.body[1], frame.body[2], frame.body[3],
                frame.body[4]);

  RawClient again;
  ASSERT_TRUE(again.Connect(first.Port(), address));
  ASSERT_TRUE(again.Send(LoginFrame("demo", "pw")));
  ASSERT_TRUE(again.ReadFrame(&frame));
  LoginReply reply;
  ASSERT_TRUE(ParseLoginReply(frame.body, &reply));
  EXPECT_EQ(reply.sessionId, 500u);
  // The first simulator counts the redirected login but issues no session; only the target issues
  // session 500.
  EXPECT_EQ(first.Logins(), 1u);
  EXPECT_TRUE(first.SessionIds().empty());
  EXPECT_EQ(target.SessionIds(), std::vector<uint32_t>{500});
}

// Heartbeats get no answer and every other request one, in request order:
// the answer after each heartbeat is the answer to the request after it.
TEST(QuoteSimulator, HeartbeatsAreNotAnsweredAndRequestsAreAnsweredInOrder) {
  Simulator simulator(SimOptions{});
  StartOrFail(simulator);
  RawClient client;
  ASSERT_TRUE(client.Connect(simulator.Port()));

  std::vector<uint8_t> burst;
  auto add = [&burst](const std::vector<uint8_t> &frame) { burst.insert(burst.end(), frame.begin(), frame.end()); };
  // Type 1 frames with empty bodies are heartbeats.
  add(MakeFrame(1, {}));
  // An unknown frame type is answered with a type 2 reply carrying its own sequence.
  add(MakeFrame(99, {0, 0, 0, 0}, 5));  // a frame type no request uses
  add(LoginFrame("demo", "pw", 6));
  add(MakeFrame(1, {}));
  add(MakeFrame(60, std::vector<uint8_t>(8192, 0x5A), 7));  // the largest body a frame carries: malformed
  add(MakeFrame(1, {}));
  // A version-check request is answered with a reply of its own type.
  add(MakeFrame(70, {0, 0, 0, 0}, 8));  // the version check
  add(LoginFrame("demo", "pw", 9));
  // All eight frames go out in one send, so the simulator must split them from a single buffer.
  ASSERT_TRUE(client.Send(burst));

  // Eight frames produce five answers: the three heartbeats get none, and the rest are answered in
  // order with their sequences.
  const std::pair<uint8_t, uint16_t> expected[] = {{2, 5}, {3, 6}, {2, 7}, {70, 8}, {3, 9}};
  for (const auto &[type, sequence] : expected) {
    Frame frame;
    ASSERT_TRUE(client.ReadFrame(&frame));
    EXPECT_EQ(frame.header.type, type);
    EXPECT_EQ(frame.header.sequence, sequence);
    EXPECT_FALSE(frame.body.empty());
    if (type == 2) {
      // The answer to a rejected request is a type 2 reply whose body is four zero bytes.
      EXPECT_EQ(frame.body, (std::vector<uint8_t>{0, 0, 0, 0}));
    }
  }
  EXPECT_EQ(simulator.Heartbeats(), 3u);
  const std::vector<quotesim::MalformedRequest> malformed = simulator.MalformedRequests();
  ASSERT_EQ(malformed.size(), 2u);
  // The unknown type 99 frame and the oversized type 60 body are the two malformed requests,
  // recorded in arrival order.
  EXPECT_EQ(malformed[0].frameType, 99);
  EXPECT_EQ(malformed[0].kind, 0);
  EXPECT_EQ(malformed[1].kind, 3);

  // A frame that arrives one byte at a time is answered once it is whole.
  for (uint8_t byte : LoginFrame("demo", "pw", 10)) {
    ASSERT_TRUE(client.Send({byte}));
  }
  Frame frame;
  ASSERT_TRUE(client.ReadFrame(&frame));
  EXPECT_EQ(frame.header.type, 3);
  EXPECT_EQ(frame.header.sequence, 10);
  // The three logins are those with sequences 6, 9 and 10.
  EXPECT_EQ(simulator.Logins(), 3u);
}

// A malformed frame closes its own connection; another connection open at
// the same time still logs in, and so does a new one.
TEST(QuoteSimulator, MalformedInputClosesOnlyItsConnection) {
  // Returns a copy of the frame with one header byte overwritten.
  auto withHeader = [](std::vector<uint8_t> frame, size_t at, uint8_t value) {
    frame[at] = value;
    return frame;
  };
  std::vector<uint8_t> longHeader = MakeFrame(70, {});
  // Bytes 4 and 5 hold the body length low byte first: 0x2001 = 8193, one past the 8192 a frame
  // can carry.
  longHeader[4] = 0x01;  // length 8193
  longHeader[5] = 0x20;
  // Login bodies one byte short and one byte long are both closed, so the login body length is
  // checked exactly.
  std::vector<uint8_t> shortLogin = MakeFrame(3, std::vector<uint8_t>(45, 0));
  std::vector<uint8_t> longLogin = MakeFrame(3, std::vector<uint8_t>(47, 0));
  // Byte 0 holds the marker, byte 3 the packet index, and byte 8 the flags, where 0x80 marks
  // compression.
  const std::pair<const char *, std::vector<uint8_t>> cases[] = {
      {"marker $", withHeader(LoginFrame("demo", "pw"), 0, '$')},
      {"slow-network marker", withHeader(LoginFrame("demo", "pw"), 0, '#')},
      {"length 8193", longHeader},
      {"packet index not below count", withHeader(LoginFrame("demo", "pw"), 3, 1)},
      {"compressed request", withHeader(LoginFrame("demo", "pw"), 8, 0x80)},
      {"login body of 45 bytes", shortLogin},
      {"login body of 47 bytes", longLogin},
      {"text instead of frames", std::vector<uint8_t>{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '\r', '\n'}},
  };

  Simulator simulator(SimOptions{});
  StartOrFail(simulator);
  RawClient bystander;
  // The bystander stays connected through every case, to show that a bad connection closes only
  // itself.
  ASSERT_TRUE(bystander.Connect(simulator.Port()));
  uint32_t logins = 0;
  for (const auto &[name, bytes] : cases) {
    SCOPED_TRACE(name);
    RawClient client;
    ASSERT_TRUE(client.Connect(simulator.Port()));
    ASSERT_TRUE(client.Send(bytes));
    EXPECT_TRUE(client.PeerClosed());

    // After each bad connection is closed, the bystander still gets a login reply on its own
    // connection.
    ASSERT_TRUE(bystander.Send(LoginFrame("demo", "pw")));
    Frame frame;
    ASSERT_TRUE(bystander.ReadFrame(&frame));
    EXPECT_EQ(frame.header.type, 3);
    ++logins;
  }
  RawClient later;
  ASSERT_TRUE(later.Connect(simulator.Port()));
  ASSERT_TRUE(later.Send(LoginFrame("demo", "pw")));
  Frame frame;
  ASSERT_TRUE(later.ReadFrame(&frame));
  EXPECT_EQ(frame.header.type, 3);
  // Only the bystander's logins and the later one are counted; none of the malformed frames counts
  // as a login.
  EXPECT_EQ(simulator.Logins(), logins + 1);
}

TEST(QuoteSimulator, StartRejectsBadOptionsAndStopClosesConnections) {
  struct Bad {
    const char *bind;
    const char *redirect;
  };
  // The bind address must be a numeric address rather than a host name, and a redirect must be a
  // full four-part IPv4 address.
  for (const Bad &bad : {Bad{"localhost", ""}, Bad{"127.0.0.1", "example.com"}, Bad{"127.0.0.1", "1.2.3"}}) {
    SimOptions options;
    options.bindAddress = bad.bind;
    options.redirectTo = bad.redirect;
    Simulator simulator(options);
    std::string error;
    EXPECT_FALSE(simulator.Start(&error)) << bad.bind << " " << bad.redirect;
    EXPECT_FALSE(error.empty());
  }

  Simulator simulator(SimOptions{});
  StartOrFail(simulator);
  std::string error;
  // A second Start on a running simulator fails.
  EXPECT_FALSE(simulator.Start(&error));  // already running

  SimOptions samePort;
  samePort.port = simulator.Port();
  Simulator second(samePort);
  // A second simulator cannot bind a port that is already in use.
  EXPECT_FALSE(second.Start(&error));  // the port is taken
  EXPECT_FALSE(error.empty());

  RawClient client;
  ASSERT_TRUE(client.Connect(simulator.Port()));
  ASSERT_TRUE(client.Send(LoginFrame("demo", "pw")));
  Frame frame;
  ASSERT_TRUE(client.ReadFrame(&frame));
  // Stop closes connections that are still open, so the client sees its peer close.
  simulator.Stop();
  EXPECT_TRUE(client.PeerClosed());
  simulator.Stop();  // twice is harmless
}

}  // namespace simulator_test
