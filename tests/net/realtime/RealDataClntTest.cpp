// The real-time client on its connection, over loopback: the login frame
// through each transport, the subscription frame, the heartbeat on a moved
// tick clock, the kick-out notice from a recorded stream, a connection lost
// in the middle of a frame, and the slow-network marker.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "net/info/InfoReplies.h"
#include "net/info/RequestSlot.h"
#include "tests/net/info/FakePeer.h"
#include "tests/net/realtime/RealtimeTestSupport.h"
#include "tests/net/transport/FrameBytes.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"

namespace real_data_clnt_test {

namespace {

using namespace rttest;
using infotest::FakePeer;
using infotest::ReadFrame;
using infotest::RecvFrame;
using infotest::RecvN;
using infotest::RecvUntilBlankLine;
using infotest::SendBytes;
using infotest::SendText;
using logintest::kUserIni;
using logintest::SetProxy;

constexpr LONG kNotices = FD_READ | FD_WRITE | FD_CLOSE;

Bytes PushFrame(const Bytes &body, uint8_t type = kRtPushType, uint8_t flags = 0, uint8_t marker = '&') {
  return frametest::Frame(type, body, flags, marker);
}

// A kick-out notice: the session id, then `text` at byte 20, `size` bytes
// in all (the text is cut there without a NUL).
Bytes KickOutBody(uint32_t session, const std::string &text, size_t size) {
  Bytes b;
  Put(b, session);
  b.resize(20, 0x11);
  b.insert(b.end(), text.begin(), text.end());
  b.resize(size, 'x');
  return b;
}

// Deletes the client when it goes out of scope: declared after a scripted
// peer that waits for the connection to end, so that the peer's thread is
// joined only after the client closed (also when an assertion returns early).
struct CloseFirst {
  std::unique_ptr<TRealDataClnt> &client;
  ~CloseFirst() { client.reset(); }
};

void WaitClosed(SOCKET s) {
  char c;
  while (recv(s, &c, 1, 0) > 0) {
  }
}

class RealDataClntTest : public RealtimeTest {
 protected:
  void SetUp() override {
    RealtimeTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    SetTickCountBiasForTesting(0);
    ResetRequestQueue();
  }
  void TearDown() override {
    client.reset();
    if (peer != INVALID_SOCKET) closesocket(peer);
    listener.reset();
    ResetRequestQueue();
    NormalClient = nullptr;
    SetTickCountBiasForTesting(0);
    SetSocketLocking(true);
    WSACleanup();
    RealtimeTest::TearDown();
  }

  static void SetRealTimeServer(const std::string &address, int port) {
    WritePrivateProfileStringA("Server", "dsAddr", address.c_str(), ".\\server.ini");
    WritePrivateProfileStringA("Server", "Port2", std::to_string(port).c_str(), ".\\server.ini");
  }

  // The client connected to a socket of the test (the server's end) and on
  // notices, as after a login.
  void Connect() {
    listener = std::make_unique<socktest::LoopbackListener>();
    ASSERT_TRUE(client->Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(client->Connect("127.0.0.1", listener->port(), nullptr));
    peer = listener->Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    ASSERT_TRUE(client->AsyncSelect(kNotices));
  }

  // Hands the socket notices to the client (nothing else is dispatched, so
  // that the main window's posted messages stay for Drain) until `done`.
  static bool PumpSockets(const std::function<bool()> &done) {
    const ULONGLONG end = GetTickCount64() + socktest::kLimitMs;
    MSG msg;
    while (!done()) {
      if (GetTickCount64() > end) return false;
      if (PeekMessageA(&msg, SocketWindow->GetHandle(), kMsgSocketNotice, kMsgSocketNotice, PM_REMOVE)) {
        DispatchMessageA(&msg);
      } else {
        Sleep(1);
      }
    }
    return true;
  }

  std::unique_ptr<socktest::LoopbackListener> listener;
  SOCKET peer = INVALID_SOCKET;
};

// The login: one 96-byte frame of type 'g' with the session id and the user
// name, then notices; no answer is awaited. Deleting the connected client
// reports the loss once.
TEST_F(RealDataClntTest, LoginFrame) {
  struct Case {
    const char *name;
    std::string sent;  // the 16 bytes of the name field
  } cases[] = {
      {"trader012345678", std::string("trader012345678") + '\0'},
      {"trader0123456789xyz", std::string("trader012345678") + '\0'},
      {"ab", std::string("ab") + std::string(14, '\0')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> read{false};
    Bytes seen;
    FakePeer server([&](SOCKET s, int) {
      seen = RecvN(s, 96);
      read = true;
      WaitClosed(s);
    });
    ASSERT_TRUE(server.ok());
    SetRealTimeServer("127.0.0.1", server.port());
    client = std::make_unique<TRealDataClnt>(window);
    CloseFirst closeFirst{client};
    ASSERT_TRUE(client->ConnectAndLogin(c.name));
    EXPECT_NE(client->socket, INVALID_SOCKET);
    ASSERT_TRUE(PumpSockets([&] { return read.load(); }));
    ASSERT_EQ(seen.size(), 96u);
    FrameHeader h;
    std::memcpy(&h, seen.data(), sizeof h);
    EXPECT_EQ(h.marker, '&');
    EXPECT_EQ(h.type, 'g');
    EXPECT_EQ(h.packetCount, 1);
    EXPECT_EQ(h.packetIndex, 0);
    EXPECT_EQ(V(h.length), 86);
    EXPECT_EQ(V(h.sequence), 0);
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(h.reserved, 0);
    Bytes expected;
    Put<uint16_t>(expected, 1);
    Put<uint32_t>(expected, 0x5E55104D);
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    expected.resize(86, 0);
    EXPECT_EQ(Bytes(seen.begin() + 10, seen.end()), expected);
    EXPECT_TRUE(Drain().empty());

    client.reset();
    EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgConnectionLost, 0, 1}}));
  }
}

// Without an address nothing is tried; an unreachable server fails; in both
// cases the socket is closed and nothing is reported.
TEST_F(RealDataClntTest, LoginFailures) {
  FakePeer server([](SOCKET, int) {});
  ASSERT_TRUE(server.ok());
  SetRealTimeServer("", server.port());
  EXPECT_FALSE(client->ConnectAndLogin("u"));
  EXPECT_EQ(client->socket, INVALID_SOCKET);
  EXPECT_EQ(server.connections(), 0);

  int port;
  {
    FakePeer probe([](SOCKET, int) {});
    port = probe.port();
  }
  SetRealTimeServer("127.0.0.1", port);
  EXPECT_FALSE(client->ConnectAndLogin("u"));
  EXPECT_EQ(client->socket, INVALID_SOCKET);

  // A proxy that refuses: the same failure, no text shown by this client.
  FakePeer proxy([](SOCKET s, int) {
    RecvN(s, 3);
    SendBytes(s, {5, 0xFF});
    WaitClosed(s);
  });
  SetRealTimeServer("127.0.0.1", 13793);
  SetProxy(1, proxy.port(), false);
  EXPECT_FALSE(client->ConnectAndLogin("u"));
  EXPECT_EQ(client->socket, INVALID_SOCKET);
  EXPECT_EQ(client->recvCount, 0);

  client.reset();
  EXPECT_TRUE(Drain().empty());
}

// The same transports as the information client: a SOCKS5 proxy asked for
// dsAddr and Port2, or the relay; the login frame follows the handshake.
TEST_F(RealDataClntTest, LoginThroughProxyAndRelay) {
  Bytes request, login;
  std::atomic<bool> read{false};
  FakePeer proxy([&](SOCKET s, int) {
    RecvN(s, 3);
    SendBytes(s, {5, 0});
    request = RecvN(s, 10);
    SendBytes(s, {5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34});
    login = RecvN(s, 96);
    read = true;
    WaitClosed(s);
  });
  ASSERT_TRUE(proxy.ok());
  CloseFirst closeBeforeProxy{client};
  SetRealTimeServer("10.1.2.3", 0);
  WritePrivateProfileStringA("Server", "Port2", nullptr, ".\\server.ini");  // the default port
  SetProxy(1, proxy.port(), false);
  ASSERT_TRUE(client->ConnectAndLogin("via proxy"));
  ASSERT_TRUE(PumpSockets([&] { return read.load(); }));
  EXPECT_EQ(request, (Bytes{5, 1, 0, 1, 10, 1, 2, 3, 13793 >> 8, 13793 & 0xFF}));
  ASSERT_EQ(login.size(), 96u);
  EXPECT_EQ(login[1], 'g');
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(login.data()) + 16), "via proxy");
  client.reset();

  std::string tunnel;
  read = false;
  login.clear();
  FakePeer relay([&](SOCKET s, int) {
    tunnel = RecvUntilBlankLine(s);
    SendText(s, "HTTP/1.0 200 Connection established\r\n\r\n");
    login = RecvN(s, 96);
    read = true;
    WaitClosed(s);
  });
  ASSERT_TRUE(relay.ok());
  CloseFirst closeBeforeRelay{client};
  SetProxy(0, 0, false);
  WritePrivateProfileStringA("ProxyServer", "GreenWay", "1", kUserIni);
  WritePrivateProfileStringA("Server", "GC", "127.0.0.1", ".\\server.ini");
  WritePrivateProfileStringA("Server", "GCPort", std::to_string(relay.port()).c_str(), ".\\server.ini");
  client = std::make_unique<TRealDataClnt>(window);
  ASSERT_TRUE(client->ConnectAndLogin("via relay"));
  ASSERT_TRUE(PumpSockets([&] { return read.load(); }));
  EXPECT_EQ(tunnel, "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zenk/1.0\r\n\r\n");
  ASSERT_EQ(login.size(), 96u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(login.data()) + 16), "via relay");
  EXPECT_EQ(client->recvCount, 0);
}

// The subscription frame: 256 slots of {market code, instrument index}, the
// count, the leading count and a zero, 1040 bytes in all.
TEST_F(RealDataClntTest, SubscriptionFrame) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  struct Read {
    std::vector<std::pair<uint16_t, uint16_t>> items;
    uint16_t count;
    int16_t leading;
    bool zeroAfter;
  };
  const auto receive = [&]() {
    const ReadFrame f = RecvFrame(peer);
    Read r{};
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.header.marker, '&');
    EXPECT_EQ(f.header.type, 100);
    EXPECT_EQ(f.header.packetCount, 1);
    EXPECT_EQ(V(f.header.length), 1030);
    EXPECT_EQ(V(f.header.sequence), 0);
    EXPECT_EQ(f.header.flags, 0);
    if (f.body.size() != 1030) return r;
    std::memcpy(&r.count, f.body.data() + 1024, 2);
    std::memcpy(&r.leading, f.body.data() + 1026, 2);
    r.zeroAfter = f.body[1028] == 0 && f.body[1029] == 0;
    for (size_t i = 0; i < 256; ++i) {
      uint16_t code, index;
      std::memcpy(&code, f.body.data() + 4 * i, 2);
      std::memcpy(&index, f.body.data() + 4 * i + 2, 2);
      if (i < r.count) {
        r.items.emplace_back(code, index);
      } else if (code != 0 || index != 0) {
        r.zeroAfter = false;
      }
    }
    return r;
  };
  const auto list = [](std::initializer_list<STKMS> items) {
    auto *l = new EArray<STKMS>(16);
    for (const STKMS &s : items) l->Add(s);
    return l;
  };

  // Market indexes become codes (only the low byte counts; an index outside
  // the table is code 0).
  EArray<STKMS> *first = list({STKMS(kSH, 1), STKMS(kSHFE, 2), STKMS(0x0203, 5), STKMS(77, 9)});
  EXPECT_EQ(client->Subscribe(first, 2), 0);
  EXPECT_EQ(client->subscription, first);
  Read r = receive();
  EXPECT_EQ(r.items, (std::vector<std::pair<uint16_t, uint16_t>>{{1000, 1}, {2200, 2}, {4000, 5}, {0, 9}}));
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.leading, 2);
  EXPECT_TRUE(r.zeroAfter);

  // Only removals: no new items. Two frames in a row are queued together.
  EXPECT_EQ(client->Subscribe(list({STKMS(kSH, 1)}), 0), 0);
  EXPECT_EQ(client->Subscribe(list({}), 0), 0);
  r = receive();
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.leading, 0);
  r = receive();
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(r.items.empty());
  EXPECT_TRUE(r.zeroAfter);
  EXPECT_EQ(client->Subscribe(nullptr, 0), 0);
  EXPECT_EQ(client->subscription, nullptr);
  EXPECT_EQ(receive().count, 0);

  // 256 items fill every slot; a 257th is refused: not sent, not kept.
  for (int n : {256, 257}) {
    SCOPED_TRACE(n);
    auto *l = new EArray<STKMS>(16);
    for (int i = 0; i < n; ++i) l->Add(STKMS(kSHFE, static_cast<short>(i)));
    EXPECT_EQ(client->Subscribe(l, static_cast<int16_t>(n)), 0);
    EXPECT_EQ(client->subscription->GetCount(), 256);
    r = receive();
    EXPECT_EQ(r.count, 256);
    EXPECT_EQ(r.leading, 256);
    ASSERT_EQ(r.items.size(), 256u);
    EXPECT_EQ(r.items[255], (std::pair<uint16_t, uint16_t>{2200, 255}));
  }
  EXPECT_TRUE(Drain().empty());

  // With 1100 bytes still unsent the frame does not fit: the connection is
  // closed and reported once, the list released.
  client->sendCount = 1100;
  EXPECT_EQ(client->Subscribe(list({STKMS(kSH, 1)}), 1), -1);
  EXPECT_EQ(client->socket, INVALID_SOCKET);
  EXPECT_EQ(client->Subscribe(list({STKMS(kSH, 1)}), 1), -1);
  EXPECT_FALSE(client->SendHeartbeat());
  EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgConnectionLost, 0, 1}}));
}

// The main window's one-second timer asks IsHeartbeatDue: 10,000 ms without
// a send or receive call. On a tick clock moved a second per timer tick, an
// idle connection gets a heartbeat every 10 seconds, also across the wrap of
// the tick count; a quote every second suppresses it.
TEST_F(RealDataClntTest, HeartbeatAfterTenIdleSeconds) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  for (bool quotes : {false, true}) {
    SCOPED_TRACE(quotes);
    // The clock starts 5 seconds before the tick count wraps.
    SetTickCountBiasForTesting(0);
    DWORD bias = 0u - GetTickCount() - 5000;
    SetTickCountBiasForTesting(bias);
    client->lastActivityTick = GetTickCount();
    std::vector<int> beats;
    for (int second = 1; second <= 25; ++second) {
      bias += 1000;
      SetTickCountBiasForTesting(bias);
      if (quotes) {
        Quote q;
        q.last = second;
        SendBytes(peer, PushFrame(Quote1(q)));
        ASSERT_TRUE(PumpSockets([&] { return V(Q(kSH, "600000").last) == second; }));
      }
      if (client->IsHeartbeatDue(GetTickCount())) {
        ASSERT_TRUE(client->SendHeartbeat());
        beats.push_back(second);
      }
    }
    EXPECT_EQ(beats, quotes ? std::vector<int>{} : (std::vector<int>{10, 20}));
    for (size_t i = 0; i < beats.size(); ++i) {
      const ReadFrame f = RecvFrame(peer);
      EXPECT_EQ(f.header.type, 1);
      EXPECT_EQ(V(f.header.length), 0);
      EXPECT_TRUE(f.complete);
    }
  }
}

// A recorded stream that ends with a kick-out for this login: the quotes
// before it are merged, 2527 (2) carries a copy of the notice (zero-filled
// behind a short one, always ended at byte 147), then 2527 (0, 1) reports the
// closed connection. A notice for another login is ignored.
TEST_F(RealDataClntTest, KickOutNoticeFromARecordedStream) {
  const std::string text = "由于其他同名用户登录，您已被行情服务器断开。";
  struct Case {
    const char *name;
    size_t size;
  } cases[] = {{"short notice", 20 + text.size()}, {"long notice", 200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    client = std::make_unique<TRealDataClnt>(window);
    ASSERT_NO_FATAL_FAILURE(Connect());
    Quote a;
    a.last = 1234;
    Quote b;
    b.last = 1235;
    const Bytes kick = KickOutBody(0x5E55104D, text, c.size);
    // The same text for another login first: nothing happens.
    SendBytes(peer, frametest::Cat({PushFrame(Quote1(a)), PushFrame(KickOutBody(0x5E55104E, text, 148), '4'),
                                    PushFrame(Quote1(b)), PushFrame(kick, '4')}));
    ASSERT_TRUE(PumpSockets([&] { return client->socket == INVALID_SOCKET; }));
    EXPECT_EQ(V(Q(kSH, "600000").last), 1235);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, kMsgConnectionLost);
    EXPECT_EQ(got[0].wParam, kConnectionKickedOut);
    EXPECT_EQ(got[1], (Message{kMsgConnectionLost, 0, 1}));
    auto *notice = reinterpret_cast<uint8_t *>(got[0].lParam);
    ASSERT_NE(notice, nullptr);
    const size_t copied = std::min<size_t>(c.size, 148);
    EXPECT_EQ(Bytes(notice, notice + copied - (copied == 148 ? 1 : 0)),
              Bytes(kick.begin(), kick.begin() + static_cast<long>(copied) - (copied == 148 ? 1 : 0)));
    EXPECT_EQ(Bytes(notice + copied, notice + 148), Bytes(148 - copied, 0));
    EXPECT_EQ(notice[147], 0);
    if (c.size < 148) {
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(notice) + 20), text);
    }
    MemFree(notice);
    client.reset();
    EXPECT_TRUE(Drain().empty());
    closesocket(peer);
    peer = INVALID_SOCKET;
  }
}

// The server goes away in the middle of a frame: the complete frames before
// it are merged (a compressed one too), the partial one is dropped, the loss
// is reported once and the stores keep what they had.
TEST_F(RealDataClntTest, ConnectionLostMidFrame) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  Quote a;
  a.last = 1234;
  a.volume = 10;
  Quote b;
  b.code = "600519";
  b.last = 777;
  Quote c;
  c.market = 2200;
  c.code = "cu1509";
  c.last = 2600;
  const Bytes partial = PushFrame(Quote1(b));
  const StkQuoteRecord before = Q(kSH, "600519");
  SendBytes(peer, frametest::Cat({PushFrame(Quote1(a)), PushFrame(frametest::Zlib(Quote1(c)), kRtPushType, 0x80),
                                  Bytes(partial.begin(), partial.begin() + 40)}));
  closesocket(peer);
  peer = INVALID_SOCKET;
  ASSERT_TRUE(PumpSockets([&] { return client->socket == INVALID_SOCKET; }));
  // A late close notice finds the connection closed.
  const ULONGLONG until = GetTickCount64() + 50;
  PumpSockets([&] { return GetTickCount64() >= until; });

  EXPECT_EQ(V(Q(kSH, "600000").last), 1234);
  EXPECT_EQ(V(Q(kSH, "600000").volume), 10);
  EXPECT_EQ(V(Q(kSHFE, "cu1509").last), 2600);
  EXPECT_EQ(std::memcmp(&Q(kSH, "600519"), &before, sizeof before), 0);
  EXPECT_EQ(Notices().size(), 2u);
  EXPECT_EQ(client->recvCount, 0);
  EXPECT_EQ(client->headerPending, 0);
  EXPECT_EQ(Drain(), (std::vector<Message>{{kMsgConnectionLost, 0, 1}}));
  client->OnClose(0);
  client.reset();
  EXPECT_TRUE(Drain().empty());
}

// Marker '#': the slow-network state, and at most once per 45 minutes the
// class-3 message request of the information client when one exists; the
// frame itself is processed.
TEST_F(RealDataClntTest, SlowNetworkMarker) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nEnableWebMsg=1\r\n");
  const auto feed = [&](const Bytes &bytes) {
    std::memcpy(client->recvBuffer + client->recvCount, bytes.data(), bytes.size());
    client->recvCount += static_cast<int32_t>(bytes.size());
    return client->MakeFrame();
  };
  const auto requests = [] {
    std::vector<uint16_t> classes;
    for (int i = RequestQueue.tail; i != RequestQueue.writePos; i = (i + 1) % kRequestRingSize) {
      if (RequestQueue.slots[i].kind == kRequestMessages) classes.push_back(RequestQueue.slots[i].subKind);
    }
    return classes;
  };
  Quote q;
  q.last = 4321;

  // No information client: the state only.
  EXPECT_EQ(feed(PushFrame(Quote1(q), kRtPushType, 0, '#')), 1);
  EXPECT_EQ(client->slowNetwork, 1);
  EXPECT_EQ(V(Q(kSH, "600000").last), 4321);
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(feed(PushFrame(Bytes{})), 1);
  EXPECT_EQ(client->slowNetwork, 0);

  TNormalClnt info(nullptr);
  NormalClient = &info;
  client->lastSlowNoticeTick = 0;
  EXPECT_EQ(feed(PushFrame(Bytes{}, kRtPushType, 0, '#')), 1);
  EXPECT_EQ(requests(), (std::vector<uint16_t>{3}));
  // Within 45 minutes: no second request.
  SetTickCountBiasForTesting(44 * 60 * 1000);
  EXPECT_EQ(feed(PushFrame(Bytes{}, kRtPushType, 0, '#')), 1);
  EXPECT_EQ(requests().size(), 1u);
  NormalClient = nullptr;
}

}  // namespace

}  // namespace real_data_clnt_test
