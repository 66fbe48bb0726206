// The information client's connection and login against scripted peers on
// loopback: each peer plays the server, a proxy or the relay byte by byte, so
// that every step's bytes and every failure text can be checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/compress/LCompressEncoder.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageLoop.h"
#include "tests/net/info/FakePeer.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace normal_clnt_test {

namespace {

using infotest::Bytes;
using infotest::FakePeer;
using infotest::Frame;
using infotest::ReadFrame;
using infotest::RecvFrame;
using infotest::RecvN;
using infotest::RecvUntilBlankLine;
using infotest::SendBytes;
using infotest::SendText;
using logintest::kUserIni;
using logintest::ServerText;
using logintest::SetProxy;
using logintest::SetServer;
using socktest::DiscardQueue;

void PutU16(Bytes &b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A field of a packed record by value (never a reference to it).
template <class T>
T Value(T v) {
  return v;
}

uint32_t U32(const Bytes &b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// An accepted login: session id, expiry, two market rights, information-type
// and feature rights.
Bytes AcceptedBody(uint32_t session, uint32_t expiry) {
  Bytes b(31, 0);
  std::memcpy(b.data() + 9, &session, 4);
  std::memcpy(b.data() + 15, &expiry, 4);
  b[19] = kListMarketRights | kListInfoTypeRights | kListFeatureRights;
  PutU32(b, 2);
  PutU16(b, 2100);
  PutU32(b, 0xC0000000);  // kinds 0 and 1
  PutU16(b, 3000);
  PutU32(b, 0x00000001);  // kind 31
  PutU32(b, 2);
  b.insert(b.end(), {0x81, 0x40});
  PutU32(b, 1);
  b.push_back(0x0C);
  return b;
}

Bytes Redirect(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  Bytes body(31, 0);
  body[0] = 1;
  body[1] = a;
  body[2] = b;
  body[3] = c;
  body[4] = d;
  return body;
}

// Waits until the client has closed the connection.
void WaitClosed(SOCKET s) {
  char c;
  while (recv(s, &c, 1, 0) > 0) {
  }
}

// One login exchange as the server: reads the request, answers with the
// given bytes, and waits for the client to close. Without an answer the
// connection is closed at once.
void AnswerLogin(SOCKET s, const Bytes &answer, ReadFrame *seen = nullptr) {
  const ReadFrame request = RecvFrame(s);
  if (seen != nullptr) *seen = request;
  if (answer.empty()) return;
  SendBytes(s, answer);
  WaitClosed(s);
}

class NormalClntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    window_ = SocketWindow->GetHandle();
    DiscardQueue();
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
    SessionId = 0;
    AccountExpiry = 0;
    std::memset(MarketRights, 0, sizeof MarketRights);
    std::memset(InfoTypeRights, 0, sizeof InfoTypeRights);
    std::memset(FeatureRights, 0, sizeof FeatureRights);
    ClientVersionNumber = 10020003;
  }
  void TearDown() override {
    DiscardQueue();
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // The wParams of the posted messages `message` to the test's window.
  std::vector<WPARAM> Posted(UINT message) const {
    std::vector<WPARAM> w;
    MSG msg;
    while (PeekMessageA(&msg, window_, message, message, PM_REMOVE)) w.push_back(msg.wParam);
    return w;
  }

  static void SetUser(const char *name, const char *password) {
    WritePrivateProfileStringA("Server", "UserName", name, kUserIni);
    SetSessionPassword(SecretKind::Login, password);
  }
  static void SetRelay(int port) {
    WritePrivateProfileStringA("ProxyServer", "GreenWay", "1", kUserIni);
    WritePrivateProfileStringA("Server", "GC", "127.0.0.1", ".\\server.ini");
    WritePrivateProfileStringA("Server", "GCPort", std::to_string(port).c_str(), ".\\server.ini");
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
};

TEST_F(NormalClntTest, DirectLoginFillsRightsFileAndAddresses) {
  tree_.Write("Zenk/cfg/usersetting.ini", "[UserInfo]\r\nfix=ABCDE\r\n");
  SetUser("trader01234567", "secret78901234");
  ReadFrame seen;
  // The reply comes compressed: the login path decodes it like any body.
  const Bytes body = AcceptedBody(0xCAFE0001, 20301130);
  FakePeer server([&](SOCKET s, int) {
    AnswerLogin(s, Frame(3, LCompressEncoder::Compress(body.data(), body.size()), 0x80), &seen);
  });
  ASSERT_TRUE(server.ok());
  SetServer("127.0.0.1", server.port());
  tree_.Write("Zenk/cfg/dsinfo.dat", std::string(2000, 'x'));

  {
    TNormalClnt client(window_);
    ASSERT_EQ(client.ConnectAndLogin(window_), kLoginOk) << client.messageText;
    EXPECT_STREQ(client.messageText, "");
    EXPECT_NE(client.socket, INVALID_SOCKET);

    // The request: frame type 3, sequence 0, 46 bytes; the prefix of
    // usersetting.ini (4 characters) before the name, together 15; the
    // session's password cut to 11; the version; the client name.
    ASSERT_TRUE(seen.complete);
    EXPECT_EQ(seen.header.marker, '&');
    EXPECT_EQ(seen.header.type, 3);
    EXPECT_EQ(seen.header.sequence, 0);
    ASSERT_EQ(seen.body.size(), 46u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(seen.body.data()), 16),
              std::string("ABCDtrader01234") + '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(seen.body.data()) + 16, 12),
              std::string("secret78901") + '\0');
    EXPECT_EQ(seen.body[28], 1);
    EXPECT_EQ(U32(seen.body, 30), 10020003u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(seen.body.data()) + 34), "ZenkClient");
    // The frame left no copy of the password in the send queue.
    EXPECT_EQ(
        std::string(reinterpret_cast<const char *>(client.sendBuffer), sizeof client.sendBuffer)
            .find("secret"),
        std::string::npos);

    // The login's rights stay with the client until it is installed as
    // the live one.
    EXPECT_EQ(uint32_t{client.login.sessionId}, 0xCAFE0001u);
    EXPECT_EQ(uint32_t{client.login.accountExpiry}, 20301130u);
    EXPECT_EQ(SessionId, 0u);
    EXPECT_EQ(Value(MarketRights[0].marketCode), 0);
    EXPECT_EQ(InfoTypeRights[0], 0);
    EXPECT_EQ(FeatureRights[0], 0);
    InstallNormalClient(&client);
    EXPECT_EQ(NormalClient, &client);
    EXPECT_EQ(SessionId, 0xCAFE0001u);
    EXPECT_EQ(AccountExpiry, 20301130u);
    EXPECT_EQ(Value(MarketRights[0].marketCode), 2100);
    EXPECT_EQ(Value(MarketRights[1].kindMask), 1u);
    EXPECT_EQ(InfoTypeRights[0], 0x81);
    EXPECT_EQ(FeatureRights[0], 0x0C);

    // dsinfo.dat: replaced, 1010 bytes, zeros where the session id would go.
    const std::string file = tree_.Read("Zenk/cfg/dsinfo.dat");
    ASSERT_EQ(file.size(), 1010u);
    const Bytes info(file.begin(), file.end());
    EXPECT_EQ(Bytes(info.begin() + 996, info.begin() + 1000), (Bytes{127, 0, 0, 1}));
    EXPECT_EQ(U32(info, 1000), 0u);
    EXPECT_EQ(U32(info, 1006), 20301130u);
    EXPECT_EQ(info[4], 2100 & 0xFF);
    EXPECT_EQ(info[580], 0x81);
    EXPECT_EQ(info[896], 0x0C);

    EXPECT_EQ(ServerText("dsActual"), "127.0.0.1");
    EXPECT_EQ(ServerText("dsAddr"), "127.0.0.1");
    EXPECT_EQ(ServerText("DirectIP"), "");
    EXPECT_EQ(Posted(kMsgLoginConnecting), (std::vector<WPARAM>{0}));
    EXPECT_TRUE(Posted(kMsgConnectionLost).empty());
  }
  // Deleting a connected client reports the connection once; the live
  // client that dies leaves no pointer to itself.
  EXPECT_EQ(Posted(kMsgConnectionLost).size(), 1u);
  EXPECT_EQ(NormalClient, nullptr);
}

// Each redirect reconnects to the address at the same port and logs in
// again; the answer after the third redirect still redirecting ends the
// login with 2.
TEST_F(NormalClntTest, RedirectsAreFollowedAtMostThreeTimes) {
  for (int redirects = 0; redirects <= 4; ++redirects) {
    SCOPED_TRACE(redirects);
    DiscardQueue();
    FakePeer server([&](SOCKET s, int index) {
      AnswerLogin(s, index < redirects ? Frame(3, Redirect(127, 0, 0, 1))
                                       : Frame(3, AcceptedBody(77, 20300101)));
    });
    ASSERT_TRUE(server.ok());
    SetServer("localhost", server.port());
    int result;
    {
      TNormalClnt client(nullptr);
      result = client.ConnectAndLogin(window_);
      if (redirects < 4) {
        EXPECT_EQ(result, kLoginOk) << client.messageText;
      } else {
        EXPECT_EQ(result, kLoginFailed);
        EXPECT_STREQ(client.messageText, "");
        EXPECT_EQ(client.socket, INVALID_SOCKET);
      }
    }
    EXPECT_EQ(server.connections(), redirects < 4 ? redirects + 1 : 4);
    EXPECT_EQ(Posted(kMsgLoginRedirect).size(), static_cast<size_t>(redirects < 4 ? redirects : 3));
    if (result == kLoginOk) {
      EXPECT_EQ(ServerText("dsActual"), "127.0.0.1");
      // The host name resolved: both learned addresses are its address.
      EXPECT_EQ(ServerText("dsAddr"), "127.0.0.1");
      EXPECT_EQ(ServerText("DirectIP"), "127.0.0.1");
    }
  }
}

TEST_F(NormalClntTest, RedirectToAnUnreachableServerEndsWithItsConnectResult) {
  // Nothing listens on 127.0.0.3 at the peer's port.
  FakePeer server([&](SOCKET s, int) { AnswerLogin(s, Frame(3, Redirect(127, 0, 0, 3))); });
  ASSERT_TRUE(server.ok());
  SetServer("127.0.0.1", server.port());
  TNormalClnt client(nullptr);
  EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginFailed);
  EXPECT_EQ(client.socket, INVALID_SOCKET);
  EXPECT_EQ(SessionId, 0u);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/dsinfo.dat"));
}

// Answers that end the login: the code, the text, a closed socket, nothing
// recorded and no connection-lost message.
TEST_F(NormalClntTest, LoginFailures) {
  Bytes truncated = AcceptedBody(5, 20300101);
  truncated.resize(truncated.size() - 3);
  Bytes longText = {0, 0, 9};
  longText.insert(longText.end(), 400, 'Z');
  const std::string refusal = "用户名或密码错误。";
  Bytes refusalBody = {0, 0, 1};
  refusalBody.insert(refusalBody.end(), refusal.begin(), refusal.end());
  refusalBody.push_back(0);
  const struct Case {
    const char *name;
    Bytes answer;
    int code;
    std::string text;
  } cases[] = {
      {"refusal", Frame(2, refusalBody), kLoginRefused, refusal},
      {"refusal text cut", Frame(2, longText), kLoginRefused, std::string(255, 'Z')},
      {"unknown reply type", Frame(9, AcceptedBody(5, 20300101)), kLoginFailed, "未知错误。"},
      {"lists beyond the body", Frame(3, truncated), kLoginFailed, "接收登录请求回应失败。"},
      {"slow-network marker", Frame(3, AcceptedBody(5, 20300101), 0, '#'), kLoginFailed,
       "接收登录请求回应失败。"},
      {"closed before the answer", Bytes{}, kLoginFailed, "接收登录请求回应失败。"},
      {"body that does not decode", Frame(3, Bytes{'W', 'M', 'C', '1', '4', 0}, 0x80), kLoginFailed,
       "接收登录请求回应失败。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FakePeer server([&](SOCKET s, int) { AnswerLogin(s, c.answer); });
    ASSERT_TRUE(server.ok());
    SetServer("127.0.0.1", server.port());
    {
      TNormalClnt client(window_);
      EXPECT_EQ(client.ConnectAndLogin(window_), c.code);
      EXPECT_EQ(std::string(client.messageText), c.text);
      EXPECT_EQ(client.socket, INVALID_SOCKET);
    }
    EXPECT_EQ(SessionId, 0u);
    EXPECT_FALSE(tree_.Exists("Zenk/cfg/dsinfo.dat"));
    EXPECT_TRUE(Posted(kMsgConnectionLost).empty());
  }
}

TEST_F(NormalClntTest, FailedDirectConnectionKeepsTheTextAndTriesDirectIp) {
  // Take a free port, then let it go: nothing listens there.
  int port;
  {
    FakePeer probe([](SOCKET, int) {});
    port = probe.port();
  }
  SetServer("127.0.0.1", port);
  {
    TNormalClnt client(window_);
    EXPECT_EQ(client.ConnectAndLogin(window_), kLoginFailed);
    EXPECT_STREQ(client.messageText, "");
  }
  EXPECT_EQ(Posted(kMsgLoginConnecting), (std::vector<WPARAM>{0}));

  // A host name that does not resolve: the address the last login learned.
  FakePeer server([&](SOCKET s, int) { AnswerLogin(s, Frame(3, AcceptedBody(9, 20300101))); });
  ASSERT_TRUE(server.ok());
  SetServer("no-such-host.invalid", server.port());
  WritePrivateProfileStringA("Server", "DirectIP", "127.0.0.1", ".\\server.ini");
  {
    TNormalClnt client(window_);
    EXPECT_EQ(client.ConnectAndLogin(window_), kLoginOk) << client.messageText;
  }
  EXPECT_EQ(Posted(kMsgLoginConnecting), (std::vector<WPARAM>{0, 1}));
  EXPECT_EQ(ServerText("DirectIP"), "127.0.0.1");
  EXPECT_EQ(ServerText("dsAddr"), "127.0.0.1");

  // Without a DirectIP nothing else is tried (an empty address would be this
  // host).
  WritePrivateProfileStringA("Server", "DirectIP", "", ".\\server.ini");
  {
    TNormalClnt client(window_);
    EXPECT_EQ(client.ConnectAndLogin(window_), kLoginFailed);
  }
  EXPECT_EQ(Posted(kMsgLoginConnecting), (std::vector<WPARAM>{0}));
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(NormalClntTest, ServerAddressFromParameters) {
  const struct {
    std::vector<std::string> parameters;
    bool taken;
    std::string address;
  } cases[] = {
      {{"/d", "10.0.0.9"}, true, "10.0.0.9"},
      {{"/debug", "quote.example"}, true, "quote.example"},
      {{"/d", ""}, false, ""},
      {{"/d"}, false, ""},
      {{"-d", "10.0.0.9"}, false, ""},
      {{"x", "/d", "10.0.0.9"}, false, ""},
      {{}, false, ""},
  };
  for (const auto &c : cases) {
    std::string address;
    EXPECT_EQ(ServerAddressFromParameters(c.parameters, &address), c.taken);
    EXPECT_EQ(address, c.address);
  }
}

// SOCKS5 with CertUser set, but the proxy chooses "no authentication": the
// credentials are never sent.
TEST_F(NormalClntTest, Socks5WithoutAuthenticationSendsNoCredentials) {
  Bytes greeting, request;
  FakePeer proxy([&](SOCKET s, int) {
    greeting = RecvN(s, 3);
    SendBytes(s, {5, 0});
    request = RecvN(s, 10);
    SendBytes(s, {5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34});
    AnswerLogin(s, Frame(3, AcceptedBody(3, 20300101)));
  });
  ASSERT_TRUE(proxy.ok());
  SetServer("10.20.30.40", 13792);
  SetProxy(1, proxy.port(), true, "puser", "ppass");
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText;
  EXPECT_EQ(greeting, (Bytes{5, 1, 2}));
  EXPECT_EQ(request, (Bytes{5, 1, 0, 1, 10, 20, 30, 40, 13792 >> 8, 13792 & 0xFF}));
  // Through a proxy the learned address is the dotted one that was asked for.
  EXPECT_EQ(ServerText("dsActual"), "10.20.30.40");
}

TEST_F(NormalClntTest, Socks5WithCredentialsAndAHostName) {
  Bytes greeting, auth, request;
  FakePeer proxy([&](SOCKET s, int) {
    greeting = RecvN(s, 3);
    SendBytes(s, {5, 2});
    auth = RecvN(s, 2 + 5 + 1 + 6);
    SendBytes(s, {1, 0});
    request = RecvN(s, 7 + 13);
    SendBytes(s, {5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    AnswerLogin(s, Frame(3, AcceptedBody(3, 20300101)));
  });
  ASSERT_TRUE(proxy.ok());
  SetServer("quote.example", 443);
  SetProxy(1, proxy.port(), true, "puser", "pp:ass");
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText;
  EXPECT_EQ(greeting, (Bytes{5, 1, 2}));
  const std::string a(auth.begin(), auth.end());
  EXPECT_EQ(a, std::string("\x01\x05puser\x06pp:ass", 14));
  Bytes expected = {5, 1, 0, 3, 13};
  const std::string host = "quote.example";
  expected.insert(expected.end(), host.begin(), host.end());
  expected.insert(expected.end(), {443 >> 8, 443 & 0xFF});
  EXPECT_EQ(request, expected);
}

TEST_F(NormalClntTest, HttpConnectWithBasicAuthorisationAndALowerCaseAnswer) {
  std::string request;
  FakePeer proxy([&](SOCKET s, int) {
    request = RecvUntilBlankLine(s);
    SendText(s, "http/1.1 200 connection established\r\n\r\n");
    AnswerLogin(s, Frame(3, AcceptedBody(3, 20300101)));
  });
  ASSERT_TRUE(proxy.ok());
  SetServer("127.0.0.1", 13792);
  SetProxy(3, proxy.port(), true, "Aladdin", "open sesame");
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText;
  EXPECT_EQ(request,
            "CONNECT 127.0.0.1:13792 HTTP/1.0\r\n"
            "Proxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
}

// Every proxy failure: code, text and the bytes the proxy saw.
TEST_F(NormalClntTest, ProxyFailures) {
  struct Case {
    const char *name;
    int useProxy;
    bool certUser;
    const char *server;
    FakePeer::Serve proxy;
    int code;
    std::string text;
  };
  Bytes seen;
  const auto greetAnd = [&](Bytes answer) {
    return [&seen, answer](SOCKET s, int) {
      seen = RecvN(s, 3);
      SendBytes(s, answer);
      WaitClosed(s);
    };
  };
  const Case cases[] = {
      {"SOCKS5 wants credentials, none configured", 1, false, "127.0.0.1", greetAnd({5, 2}),
       kLoginAuthFailed, "代理服务器需要身份验证。"},
      {"SOCKS5 offers no acceptable method", 1, false, "127.0.0.1", greetAnd({5, 0xFF}),
       kLoginAuthFailed, "代理服务器认证失败。"},
      {"SOCKS5 answers with another version", 1, false, "127.0.0.1", greetAnd({4, 0}),
       kLoginAuthFailed, "代理服务器认证失败。"},
      {"SOCKS5 answers one byte", 1, false, "127.0.0.1", greetAnd({5}), kLoginAuthFailed,
       "代理服务器认证失败。"},
      {"SOCKS5 refuses the credentials", 1, true, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvN(s, 3);
         SendBytes(s, {5, 2});
         seen = RecvN(s, 2 + 1 + 1 + 2);
         SendBytes(s, {1, 1});
         WaitClosed(s);
       },
       kLoginAuthFailed, "代理服务器认证失败。"},
      {"SOCKS5 cannot reach the server", 1, false, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvN(s, 3);
         SendBytes(s, {5, 0});
         seen = RecvN(s, 10);
         SendBytes(s, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0});
         WaitClosed(s);
       },
       kLoginFailed, "通过代理连接服务器失败。"},
      {"SOCKS4 with a host name", 2, false, "quote.example",
       [&](SOCKET s, int) {
         char c;
         seen.clear();
         while (recv(s, &c, 1, 0) == 1) seen.push_back(static_cast<uint8_t>(c));
       },
       kLoginFailed, "SOCKS4 代理不支持域名。"},
      {"SOCKS4 request rejected", 2, false, "127.0.0.1",
       [&](SOCKET s, int) {
         seen = RecvN(s, 9);
         SendBytes(s, {0, 91, 0, 0, 0, 0, 0, 0});
         WaitClosed(s);
       },
       kLoginFailed, "通过代理连接服务器失败。"},
      {"HTTP 407 without credentials", 3, false, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvUntilBlankLine(s);
         SendText(s, "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n");
         WaitClosed(s);
       },
       kLoginAuthFailed, "代理服务器需要身份验证。"},
      {"HTTP 407 with credentials", 3, true, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvUntilBlankLine(s);
         SendText(s, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
         WaitClosed(s);
       },
       kLoginAuthFailed, "代理服务器认证失败。"},
      {"HTTP 403", 7, false, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvUntilBlankLine(s);
         SendText(s, "HTTP/1.1 403 Forbidden\r\n\r\n");
         WaitClosed(s);
       },
       kLoginFailed, "通过代理连接服务器失败。"},
      {"HTTP answer of 11 bytes", 3, false, "127.0.0.1",
       [&](SOCKET s, int) {
         RecvUntilBlankLine(s);
         SendText(s, "HTTP/1.0 20");
         WaitClosed(s);
       },
       kLoginRefused, "无法连接代理服务器。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    FakePeer proxy(c.proxy);
    ASSERT_TRUE(proxy.ok());
    SetServer(c.server, 13792);
    SetProxy(c.useProxy, proxy.port(), c.certUser, "u", "pw");
    {
      TNormalClnt client(nullptr);
      EXPECT_EQ(client.ConnectAndLogin(nullptr), c.code);
      EXPECT_EQ(std::string(client.messageText), c.text);
      EXPECT_EQ(client.socket, INVALID_SOCKET);
    }
    if (std::string(c.name) == "SOCKS5 refuses the credentials") {
      EXPECT_EQ(seen, (Bytes{1, 1, 'u', 2, 'p', 'w'}));
    }
    if (std::string(c.name) == "SOCKS4 with a host name") {
      EXPECT_TRUE(seen.empty());
    }
    if (std::string(c.name) == "SOCKS4 request rejected") {
      EXPECT_EQ(seen, (Bytes{4, 1, 13792 >> 8, 13792 & 0xFF, 127, 0, 0, 1, 0}));
    }
  }
}

TEST_F(NormalClntTest, UnreachableProxy) {
  int port;
  {
    FakePeer probe([](SOCKET, int) {});
    port = probe.port();
  }
  SetServer("127.0.0.1", 13792);
  for (int kind : {1, 2, 3}) {
    SetProxy(kind, port, false);
    TNormalClnt client(nullptr);
    EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginRefused);
    EXPECT_STREQ(client.messageText, "无法连接代理服务器。");
  }
}

TEST_F(NormalClntTest, RelayTunnelCarriesTheLogin) {
  std::string request;
  FakePeer relay([&](SOCKET s, int) {
    request = RecvUntilBlankLine(s);
    SendText(s, "HTTP/1.0 200 Connection established\r\nX: y\r\n\r\n");
    AnswerLogin(s, Frame(3, AcceptedBody(12, 20300101)));
  });
  ASSERT_TRUE(relay.ok());
  SetServer("10.9.9.9", 13792);  // never contacted: the relay is used
  SetRelay(relay.port());
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText;
  EXPECT_EQ(request, "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zenk/1.0\r\n\r\n");
  EXPECT_EQ(uint32_t{client.login.sessionId}, 12u);
  EXPECT_EQ(client.recvCount, 0);
}

TEST_F(NormalClntTest, RelayFailures) {
  const struct Case {
    const char *name;
    std::string answer;
    int code;
    std::string text;
  } cases[] = {
      {"refused", "HTTP/1.1 403 Forbidden\r\n\r\n", kLoginAuthFailed,
       "认证失败，无法通过绿色通道中转。"},
      {"closed", "HTTP/1.0 200 OK\r\n", kLoginFailed, "接收数据失败，无法通过绿色通道中转。"},
      {"blank line before the status", "HTTP/1.0\r\n\r\n", kLoginAuthFailed,
       "认证失败，无法通过绿色通道中转。"},
      // Headers without end fill the receive buffer.
      {"endless answer", "HTTP/1.0 200 " + std::string(9000, 'h'), kLoginAuthFailed,
       "认证失败，无法通过绿色通道中转。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FakePeer relay([&](SOCKET s, int) {
      RecvUntilBlankLine(s);
      SendText(s, c.answer);
      if (c.code != kLoginFailed) WaitClosed(s);
    });
    ASSERT_TRUE(relay.ok());
    SetServer("10.9.9.9", 13792);
    SetRelay(relay.port());
    TNormalClnt client(nullptr);
    EXPECT_EQ(client.ConnectAndLogin(nullptr), c.code);
    EXPECT_EQ(std::string(client.messageText), c.text);
    EXPECT_EQ(client.recvCount, 0);
    EXPECT_EQ(client.socket, INVALID_SOCKET);
  }
}

// After the login the client runs on notices; a lost connection is reported
// once, and deleting the client then reports nothing more.
TEST_F(NormalClntTest, StartAsyncAndOneConnectionLostMessage) {
  FakePeer server([&](SOCKET s, int) {
    RecvFrame(s);
    SendBytes(s, Frame(3, AcceptedBody(1, 20300101)));
    // A reply that is not listed is read and dropped, then the server goes.
    SendBytes(s, Frame(60, Bytes(20, 1)));
  });
  ASSERT_TRUE(server.ok());
  SetServer("127.0.0.1", server.port());
  {
    TNormalClnt client(window_);
    ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk);
    ASSERT_TRUE(client.StartAsync());
    EXPECT_TRUE(client.asyncMode);
    EXPECT_EQ(SocketLocking.load(), 0);
    std::vector<WPARAM> lost;
    for (int i = 0; i < 2000 && client.socket != INVALID_SOCKET; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == kMsgConnectionLost) {
          lost.push_back(msg.wParam);
        } else {
          DispatchMessageA(&msg);
        }
      }
      Sleep(5);
    }
    EXPECT_EQ(client.socket, INVALID_SOCKET);
    client.OnClose(0);  // closed already: nothing
    const std::vector<WPARAM> more = Posted(kMsgConnectionLost);
    lost.insert(lost.end(), more.begin(), more.end());
    EXPECT_EQ(lost, (std::vector<WPARAM>{0}));
  }
  EXPECT_TRUE(Posted(kMsgConnectionLost).empty());
  EXPECT_EQ(SocketLocking.load(), 1);
}

TEST_F(NormalClntTest, CheckClientUpdateComparesVersionsAndStartsNothing) {
  // Were anything started, this program would leave a mark.
  tree_.Write("Zenk/bin/DIVaz.exe", "#!/bin/sh\ntouch started\n");
  chmod(tree_.Path("Zenk/bin/DIVaz.exe").c_str(), 0755);
  Bytes version;
  PutU32(version, 10020005);
  const struct Case {
    const char *name;
    const char *local;  // null: no version.txt
    Bytes answer;
    int result;
  } cases[] = {
      {"same version", "10020005", Frame(70, version), kUpdateNone},
      {"newer local version", "10020006\r\n", Frame(70, version), kUpdateNone},
      {"older local version", "10020004", Frame(70, version), kUpdateAvailable},
      {"no version.txt", nullptr, Frame(70, version), kUpdateAvailable},
      {"another answer", "1", Frame(2, Bytes{0, 0, 0}), kUpdateNone},
      {"answer too short for a version", "1", Frame(70, Bytes{9, 9}), kUpdateNone},
      {"no answer", "1", Bytes{}, kUpdateExchangeFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tree_.Path("Zenk/bin/version.txt"));
    if (c.local != nullptr) tree_.Write("Zenk/bin/version.txt", c.local);
    Bytes request;
    FakePeer server([&](SOCKET s, int) {
      RecvFrame(s);
      SendBytes(s, Frame(3, AcceptedBody(1, 20300101)));
      const ReadFrame f = RecvFrame(s);
      request = infotest::Frame(f.header.type, f.body);
      request[6] = static_cast<uint8_t>(f.header.sequence);
      if (c.answer.empty()) return;
      SendBytes(s, c.answer);
      WaitClosed(s);
    });
    ASSERT_TRUE(server.ok());
    SetServer("127.0.0.1", server.port());
    TNormalClnt client(nullptr);
    ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk);
    EXPECT_EQ(client.CheckClientUpdate(nullptr), c.result);
    // Kind 18: frame type 70, four zero bytes, the second request.
    EXPECT_EQ(request, (Bytes{'&', 70, 1, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  }
  EXPECT_FALSE(tree_.Exists("Zenk/bin/started"));
}

// The rights lookups over the tables a login filled, with the market codes
// of ..\cfg\mkinfo.cfg.
TEST_F(NormalClntTest, RightsLookups) {
  std::string mkinfo(kMarketInfoFileSize, '\0');
  mkinfo[8] = 3;
  const int16_t codes[] = {2100, 3000, 4000};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(mkinfo.data() + 10 + static_cast<size_t>(i) * sizeof(MarketInfoRecord), &codes[i],
                2);
  }
  tree_.Write("Zenk/cfg/mkinfo.cfg", mkinfo);
  ASSERT_TRUE(LoadMarketInfo());

  FakePeer server([&](SOCKET s, int) { AnswerLogin(s, Frame(3, AcceptedBody(1, 20300101))); });
  ASSERT_TRUE(server.ok());
  SetServer("127.0.0.1", server.port());
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk);
  InstallNormalClient(&client);

  const struct {
    uint32_t market;
    uint32_t kind;
    bool allowed;
  } markets[] = {
      {0, 0, true},  {0, 1, true},  {0, 2, false},  {0, 31, false},  {1, 31, true},
      {1, 0, false}, {2, 0, false}, {0, 32, false}, {128, 0, false}, {3, 0, false},
  };
  for (const auto &c : markets) {
    EXPECT_EQ(TNormalClnt::HasMarketRight(c.market, c.kind), c.allowed)
        << c.market << "/" << c.kind;
  }
  // 0x81, 0x40: types 1, 8 and 10, most significant bit first.
  for (int type = -1; type <= 130; ++type) {
    const bool allowed = type == 1 || type == 8 || type == 10;
    EXPECT_EQ(TNormalClnt::HasInfoTypeRight(type), allowed) << type;
  }

  // A new client leaves the live rights alone; installed without a login
  // it brings none.
  TNormalClnt next(nullptr);
  EXPECT_TRUE(TNormalClnt::HasMarketRight(0, 0));
  EXPECT_TRUE(TNormalClnt::HasInfoTypeRight(1));
  EXPECT_EQ(FeatureRights[0], 0x0C);
  EXPECT_EQ(SessionId, 1u);
  InstallNormalClient(&next);
  EXPECT_FALSE(TNormalClnt::HasMarketRight(0, 0));
  EXPECT_FALSE(TNormalClnt::HasInfoTypeRight(1));
  EXPECT_EQ(FeatureRights[0], 0);
  EXPECT_EQ(SessionId, 0u);
  ClearMarketTables();
}

}  // namespace

}  // namespace normal_clnt_test
