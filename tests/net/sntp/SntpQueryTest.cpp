// The SNTP query over loopback: against a real chronyd (the offset to our
// own clock is near 0), against forged replies (each kind of bad reply is
// dropped), and against servers that do not answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/MissingPeer.h"
#include "net/sntp/NtpSocket.h"
#include "net/sntp/SntpClient.h"
#include "platform/kernel/Handles.h"
#include "tests/net/sntp/SntpPeers.h"

namespace {

using sntptest::ForgedReply;
using sntptest::ForgedServer;
using sntptest::GoodReply;
using sntptest::Packet;

class SntpQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { WSACleanup(); }

  // A query with a short time-out; the thread's last error in `error`.
  static bool Query(int port, SntpResult *result, int *error, int32_t timeout = 400) {
    SntpClient client;
    client.timeout = timeout;
    const bool ok = client.Query("127.0.0.1", port, result);
    *error = WSAGetLastError();
    return ok;
  }
};

TEST_F(SntpQueryTest, ClientDefaults) {
  EXPECT_EQ(SntpClient().timeout, 5000);
  EXPECT_EQ(kSntpPort, 123);
}

TEST_F(SntpQueryTest, RealServerAgreesWithOurClock) {
  if (sntptest::ChronyServer::Program().empty())
    ZK_SKIP_MISSING() << "chronyd is not installed (Debian package chrony)";
  sntptest::ChronyServer chrony;
  std::string why;
  ASSERT_TRUE(chrony.Start(&why)) << why;
  SntpClient client;
  SntpResult result;
  const NtpTimestamp before = NtpTimestamp::Now();
  ASSERT_TRUE(client.Query("127.0.0.1", chrony.port(), &result)) << WSAGetLastError();
  const NtpTimestamp after = NtpTimestamp::Now();
  // chronyd serves the same clock we read: the offset is only measuring
  // noise, and its times lie within the exchange.
  EXPECT_LT(std::fabs(result.offset), 0.5);
  EXPECT_GE(NtpTimestamp::DiffSeconds(result.originate, before), 0.0);
  EXPECT_LE(NtpTimestamp::DiffSeconds(result.destination, after), 0.0);
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(result.transmit, result.originate), 0.0, 0.5);
  EXPECT_GE(NtpTimestamp::DiffSeconds(result.transmit, result.receive), 0.0);
  // A name instead of a dotted address.
  EXPECT_TRUE(client.Query("localhost", chrony.port(), &result)) << WSAGetLastError();
}

TEST_F(SntpQueryTest, BelievesAGoodReplyAndMeasuresTheOffset) {
  Packet seen;
  ForgedServer server([&](const uint8_t *request, int length) {
    seen.assign(request, request + length);
    return std::vector<ForgedReply>{{GoodReply(request, 1234.5)}};
  });
  SntpResult result;
  int error = 0;
  ASSERT_TRUE(Query(server.port(), &result, &error)) << error;
  EXPECT_NEAR(result.offset, 1234.5, 0.2);
  // The request: 48 bytes, 0x1B, zero but for the transmit time, which the
  // reply echoed.
  ASSERT_EQ(seen.size(), 48u);
  EXPECT_EQ(seen[0], 0x1B);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(seen[i], 0) << i;
  EXPECT_EQ(NtpTimestamp::FromNetwork(&seen[40]), result.originate);
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(result.destination, result.originate), 0.0, 0.5);
}

// Each kind of reply that must not be believed, alone (the query ends with
// the bad-reply error), then followed by a good reply (the wait goes on and
// the good one counts).
TEST_F(SntpQueryTest, DropsRepliesThatFailTheChecks) {
  struct Case {
    const char *name;
    std::function<void(Packet &)> spoil;
  };
  const Case cases[] = {
      {"client mode", [](Packet &p) { p[0] = 0x1B; }},
      {"broadcast mode", [](Packet &p) { p[0] = 0x1D; }},
      {"stratum 0 (kiss code)", [](Packet &p) { p[1] = 0; }},
      {"stratum 16", [](Packet &p) { p[1] = 16; }},
      {"leap indicator 3", [](Packet &p) { p[0] = 0xDC; }},
      {"originate off by one", [](Packet &p) { p[31] ^= 1; }},
      {"originate zero", [](Packet &p) { std::memset(&p[24], 0, 8); }},
      {"transmit zero", [](Packet &p) { std::memset(&p[40], 0, 8); }},
      {"47 bytes", [](Packet &p) { p.resize(47); }},
      {"empty", [](Packet &p) { p.clear(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool goodAfter : {false, true}) {
      ForgedServer server([&](const uint8_t *request, int) {
        std::vector<ForgedReply> replies{{GoodReply(request, 600)}};
        c.spoil(replies[0].bytes);
        if (goodAfter) replies.push_back({GoodReply(request, -42.0)});
        return replies;
      });
      SntpResult result;
      result.offset = 99999;
      int error = 0;
      const bool ok = Query(server.port(), &result, &error);
      if (goodAfter) {
        ASSERT_TRUE(ok) << error;
        EXPECT_NEAR(result.offset, -42.0, 0.2);
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, static_cast<int>(kSntpBadReplyError));
        EXPECT_EQ(result.offset, 99999);
      }
      EXPECT_EQ(server.requests(), 1);
    }
  }
}

// Leap indicators 0-2 and strata 1-15 are fine, a longer reply (key id and
// digest) too.
TEST_F(SntpQueryTest, AcceptsTheWholeRangeOfGoodHeaders) {
  struct Case {
    uint8_t first;
    uint8_t stratum;
    size_t size;
  };
  const Case cases[] = {{0x1C, 1, 48}, {0x5C, 15, 48}, {0x9C, 8, 68}, {0x24, 3, 60}};
  for (const Case &c : cases) {
    ForgedServer server([&](const uint8_t *request, int) {
      Packet p = GoodReply(request, 7.0);
      p[0] = c.first;
      p[1] = c.stratum;
      p.resize(c.size, 0xEE);
      return std::vector<ForgedReply>{{p}};
    });
    SntpResult result;
    int error = 0;
    EXPECT_TRUE(Query(server.port(), &result, &error)) << int(c.first) << " " << error;
    EXPECT_NEAR(result.offset, 7.0, 0.2);
  }
}

// A reply from another port of the server's host is never seen: the
// connected socket filters it; a good reply from the right port after it
// still counts.
TEST_F(SntpQueryTest, IgnoresRepliesFromAnotherPort) {
  for (const bool goodAfter : {false, true}) {
    ForgedServer server([&](const uint8_t *request, int) {
      std::vector<ForgedReply> replies{{GoodReply(request, 900.0), true}};
      if (goodAfter) replies.push_back({GoodReply(request, 3.0)});
      return replies;
    });
    SntpResult result;
    int error = 0;
    const bool ok = Query(server.port(), &result, &error);
    if (goodAfter) {
      ASSERT_TRUE(ok) << error;
      EXPECT_NEAR(result.offset, 3.0, 0.2);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, WSAETIMEDOUT);
    }
  }
}

TEST_F(SntpQueryTest, SilentServerTimesOut) {
  ForgedServer server([](const uint8_t *, int) { return std::vector<ForgedReply>{}; });
  SntpResult result;
  int error = 0;
  EXPECT_FALSE(Query(server.port(), &result, &error, 300));
  EXPECT_EQ(error, WSAETIMEDOUT);
  EXPECT_EQ(server.requests(), 1);
}

// Nobody on the port: the port-unreachable answer ends the query at once
// with the socket's error.
TEST_F(SntpQueryTest, ClosedPortFails) {
  SntpResult result;
  int error = 0;
  EXPECT_FALSE(Query(sntptest::FreeUdpPort(), &result, &error, 3000));
  EXPECT_EQ(error, WSAECONNRESET);
}

TEST_F(SntpQueryTest, BadAddressesFail) {
  SntpClient client;
  SntpResult result;
  for (int port : {0, -1, 65536}) {
    EXPECT_FALSE(client.Query("127.0.0.1", port, &result)) << port;
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL) << port;
  }
  EXPECT_FALSE(client.Query(nullptr, 123, &result));
}

TEST_F(SntpQueryTest, ClockAndZoneAreNeverChanged) {
  SetLastError(0);
  EXPECT_EQ(SntpClient::SetSystemClock(NtpTimestamp::Now()), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  SetLastError(0);
  EXPECT_FALSE(SetChinaStandardTimeZone());
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(SntpQueryTest, SocketWaitsAndReceives) {
  int peerPort = 0;
  const SOCKET peer = sntptest::LoopbackUdp(&peerPort);
  CNtpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect("127.0.0.1", peerPort));
  bool readable = true;
  ASSERT_TRUE(sock.WaitReadable(20, &readable));
  EXPECT_FALSE(readable);
  ASSERT_TRUE(sock.Send("ping", 4));
  char buf[16] = {};
  sockaddr_in from{};
  int fromLength = sizeof from;
  ASSERT_EQ(recvfrom(peer, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLength),
            4);
  ASSERT_EQ(sendto(peer, "pong!", 5, 0, reinterpret_cast<sockaddr *>(&from), fromLength), 5);
  ASSERT_TRUE(sock.WaitReadable(5000, &readable));
  EXPECT_TRUE(readable);
  sockaddr_in sender{};
  EXPECT_EQ(sock.Recv(buf, sizeof buf, &sender), 5);
  EXPECT_EQ(ntohs(sender.sin_port), peerPort);
  sock.Close();
  EXPECT_EQ(sock.handle, INVALID_SOCKET);
  closesocket(peer);
}

}  // namespace
