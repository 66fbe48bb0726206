// The information login over loopback against the quote-server simulator:
// directly, through the relay, through real proxies of Debian packages
// (dante-server for SOCKS5 without password and SOCKS4, microsocks for
// SOCKS5 with user name and password, tinyproxy for HTTP CONNECT with Basic
// authorisation), across redirects to other simulators, and refused.
//
// Each proxy runs in the foreground on a free loopback port with a
// configuration this test writes, and is ended with the test. A test skips
// only when its proxy program is not installed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MissingPeer.h"
#include "core/env/UserFolder.h"
#include "net/info/NormalClnt.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageLoop.h"
#include "tests/integration/PeerProcess.h"
#include "tests/net/info/FakePeer.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/InfoLogin.h"
#include "tools/quotesim/Simulator.h"
#include "tests/integration/TestAccount.h"

namespace {

using integration::FindProgram;
using integration::FreeLoopbackPort;
using integration::PeerProcess;
using logintest::kUserIni;
using logintest::ServerText;
using logintest::SetProxy;
using logintest::SetServer;

using integrationtest::kPassword;
using integrationtest::kUser;

// Copies bytes both ways between two connections until one of them ends.
void Pipe(SOCKET a, SOCKET b) {
  // Each received chunk is forwarded whole before the next select, so one recv never takes more
  // than this buffer holds.
  char buf[16384];
  for (;;) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(a, &ready);
    FD_SET(b, &ready);
    // With this one-second timeout, select returns 0 when neither side has data and the loop just
    // waits again; only an error (n < 0) ends the copy.
    timeval wait{1, 0};
    const int n = select(0, &ready, nullptr, nullptr, &wait);
    if (n < 0) return;
    // Both sides are checked in one pass, so data that arrives on both at once is forwarded in the
    // same round.
    for (SOCKET from : {a, b}) {
      if (!FD_ISSET(from, &ready)) continue;
      const int got = recv(from, buf, sizeof buf, 0);
      // A return of 0 means the peer closed and a negative value is an error; either one ends the
      // whole pipe, not only that direction.
      if (got <= 0) return;
      // Bytes read from a go to b and the reverse; a failed send also ends the pipe.
      if (!infotest::SendBytes(from == a ? b : a, infotest::Bytes(buf, buf + got))) {
        return;
      }
    }
  }
}

// Each test gets its own ProgramTree as run folder, the test account's user name and login
// password, no proxy password, and SessionId and AccountExpiry set to 0, so that a failed login
// can be checked to leave them at 0.
class InfoLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sockets are started before anything else; a fatal failure there ends SetUp and the test.
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    SetUserFolder("..\\..\\ZenkUser\\");
    WritePrivateProfileStringA("Server", "UserName", kUser, kUserIni);
    SetSessionPassword(SecretKind::Login, kPassword);
    // No proxy password is kept from an earlier test, so a proxy test offers only what its own
    // SetProxy call sets.
    ForgetSessionPassword(SecretKind::Proxy);
    SessionId = 0;
    AccountExpiry = 0;
  }
  void TearDown() override {
    // TearDown undoes SetUp: it forgets both session passwords, clears the user folder, turns
    // socket locking back on whatever a test left it at, and ends the sockets that StartSockets
    // began.
    socktest::DiscardQueue();
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // A simulator that knows the test's account, started on the address.
  static std::unique_ptr<quotesim::Simulator> StartSimulator(quotesim::SimOptions options) {
    // The account is set here, over any the caller passed, so every simulator accepts kUser with
    // kPassword.
    options.accounts = {{kUser, kPassword}};
    auto sim = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
    // a failed start is reported with the simulator's error, and the simulator is still returned.
    EXPECT_TRUE(sim->Start(&error)) << error;
    return sim;
  }

  // Logs in and checks what an accepted login leaves behind.
  void ExpectLoggedIn(const quotesim::Simulator &sim, const char *dsActual) {
    TNormalClnt client(nullptr);
    ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText;
    EXPECT_STREQ(client.messageText, "");
    // Exactly one session id means one accepted login on this simulator; after a redirect it is
    // the second simulator that must hold it.
    ASSERT_EQ(sim.SessionIds().size(), 1u);
    // The rights and session become the process-wide ones on installing.
    EXPECT_EQ(uint32_t{client.login.sessionId}, sim.SessionIds()[0]);
    InstallNormalClient(&client);
    EXPECT_EQ(SessionId, sim.SessionIds()[0]);
    EXPECT_EQ(AccountExpiry, 20991231u);
    EXPECT_EQ(static_cast<int>(MarketRights[0].marketCode),
              static_cast<int>(quotesim::kDemoMarketCodes[0]));
    // dsActual holds the address the login was finally accepted on; after a redirect it differs
    // from the configured server, as FollowsARedirectToASecondSimulator shows.
    EXPECT_EQ(ServerText("dsActual"), dsActual);
    // The refusal test expects this file to be absent, so only an accepted login writes it.
    const std::string file = tree_.Read("Zenk/cfg/dsinfo.dat");
    ASSERT_EQ(file.size(), 1010u);
    EXPECT_EQ(file.substr(1000, 4), std::string(4, '\0'));
  }

  // Writes a proxy's configuration file into the test's tree; its host path.
  std::string WriteConfig(const std::string &name, const std::string &text) {
    // The full host path is returned because the proxy program reads the file from its command
    // line.
    tree_.Write(name, text);
    return tree_.Path(name).string();
  }

  ProgramTree tree_;
};

TEST_F(InfoLoginTest, DirectLogin) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  ExpectLoggedIn(*sim, "127.0.0.1");
  // One connection and one login show that the direct path opened no second socket.
  EXPECT_EQ(sim->Logins(), 1u);
  EXPECT_EQ(sim->Connections(), 1u);
}

TEST_F(InfoLoginTest, RefusalShowsTheServersText) {
  {
    auto sim = StartSimulator({});
    SetServer("127.0.0.1", sim->Port());
    // A wrong login password makes the simulator refuse with its bad-account text and count one
    // refusal.
    SetSessionPassword(SecretKind::Login, "wrong");
    TNormalClnt client(nullptr);
    EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginRefused);
    EXPECT_STREQ(client.messageText, quotesim::kBadAccountText);
    EXPECT_EQ(sim->Refusals(), 1u);
  }
  quotesim::SimOptions options;
  // The client must show whatever refusal text the server sends, here a Chinese one with code 30,
  // not a text of its own.
  options.refuseText = "系统维护中，请稍后再试。";
  options.refuseCode = 30;
  auto sim = StartSimulator(options);
  SetServer("127.0.0.1", sim->Port());
  SetSessionPassword(SecretKind::Login, kPassword);
  TNormalClnt client(nullptr);
  EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginRefused);
  EXPECT_STREQ(client.messageText, "系统维护中，请稍后再试。");
  // A refused login leaves SessionId at the 0 that SetUp set and writes no dsinfo.dat.
  EXPECT_EQ(SessionId, 0u);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/dsinfo.dat"));
}

// A redirect keeps the port: the second simulator listens on 127.0.0.2 at
// the first one's port.
TEST_F(InfoLoginTest, FollowsARedirectToASecondSimulator) {
  quotesim::SimOptions first;
  first.redirectTo = "127.0.0.2";
  auto a = StartSimulator(first);
  quotesim::SimOptions second;
  second.bindAddress = "127.0.0.2";
  second.port = a->Port();
  // With its ids starting at 5000, SessionId equal to 5000 shows that the installed session is
  // b's.
  second.sessionIdSeed = 5000;
  auto b = StartSimulator(second);
  SetServer("127.0.0.1", a->Port());
  ExpectLoggedIn(*b, "127.0.0.2");
  EXPECT_EQ(SessionId, 5000u);
  EXPECT_EQ(a->Logins(), 1u);
  // a counted a login but issued no session, because it answered with the redirect.
  EXPECT_TRUE(a->SessionIds().empty());
  EXPECT_EQ(b->Logins(), 1u);
  // The address the connection reached first is the one asked for.
  EXPECT_EQ(ServerText("dsAddr"), "127.0.0.1");
}

// Four simulators that each redirect to the next: the answer after the third
// redirect still redirects, and the login ends with 2.
TEST_F(InfoLoginTest, StopsAfterTheThirdRedirect) {
  std::vector<std::unique_ptr<quotesim::Simulator>> chain;
  // The first simulator gets port 0, and the port it actually took is read back with Port(); each
  // later one binds its own address on that same port.
  uint16_t port = 0;
  for (int i = 1; i <= 4; ++i) {
    quotesim::SimOptions options;
    options.bindAddress = "127.0.0." + std::to_string(i);
    options.port = port;
    options.redirectTo = "127.0.0." + std::to_string(i + 1);
    chain.push_back(StartSimulator(options));
    port = chain.back()->Port();
  }
  SetServer("127.0.0.1", port);
  TNormalClnt client(nullptr);
  // The fourth answer still redirects, so the client gives up with kLoginFailed, an empty message
  // and its socket back at INVALID_SOCKET.
  EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginFailed);
  EXPECT_STREQ(client.messageText, "");
  EXPECT_EQ(client.socket, INVALID_SOCKET);
  // One connection and one login on each of the four (the first address and three redirects) show
  // that .5 was never tried.
  for (const auto &sim : chain) {
    EXPECT_EQ(sim->Connections(), 1u);
    EXPECT_EQ(sim->Logins(), 1u);
  }
  EXPECT_EQ(SessionId, 0u);
}

// The relay: a tunnel opened with CONNECT, then the frames as if direct.
TEST_F(InfoLoginTest, LoginThroughTheRelay) {
  auto sim = StartSimulator({});
  std::string request;
  // The fake relay reads the CONNECT header, answers 200, then connects to the simulator itself
  // whatever target was asked for, and Pipe carries the login frames both ways.
  infotest::FakePeer relay([&](SOCKET s, int) {
    request = infotest::RecvUntilBlankLine(s);
    infotest::SendText(s, "HTTP/1.0 200 Connection established\r\n\r\n");
    const SOCKET up = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(sim->Port());
    if (connect(up, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) Pipe(s, up);
    closesocket(up);
  });
  ASSERT_TRUE(relay.ok());
  SetServer("10.255.255.1", 13792);  // reached through the relay only
  // GreenWay=1 turns on the relay, whose address and port come from GC and GCPort in server.ini.
  WritePrivateProfileStringA("ProxyServer", "GreenWay", "1", kUserIni);
  WritePrivateProfileStringA("Server", "GC", "127.0.0.1", ".\\server.ini");
  WritePrivateProfileStringA("Server", "GCPort", std::to_string(relay.port()).c_str(),
                             ".\\server.ini");
  ExpectLoggedIn(*sim, "127.0.0.1");
  EXPECT_EQ(request, "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zenk/1.0\r\n\r\n");
}

// dante-server: SOCKS5 without authentication and SOCKS4.
class DanteTest : public InfoLoginTest {
 protected:
  void SetUp() override {
    InfoLoginTest::SetUp();
    const std::string program = FindProgram("danted");
    if (program.empty()) ZK_SKIP_MISSING() << "danted is not installed (Debian package dante-server)";
    // danted is told to listen on this free port, and WaitListening below waits until it accepts.
    port_ = FreeLoopbackPort();
    std::string config =
        "logoutput: stderr\n"
        "internal: 127.0.0.1 port = " +
        std::to_string(port_) +
        "\n"
        "external: 127.0.0.1\n"
        "clientmethod: none\n"
        "socksmethod: none\n";
    // Only when running as root are danted's privileged and unprivileged users named.
    if (geteuid() == 0) config += "user.privileged: root\nuser.unprivileged: nobody\n";
    // Any loopback client may connect anywhere over TCP, both in the client rules and in the socks
    // rules.
    config +=
        "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
        "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  command: connect\n  protocol: tcp\n}\n";
    const std::string file = WriteConfig("danted.conf", config);
    peer_ = std::make_unique<PeerProcess>(
        program,
        std::vector<std::string>{"-f", file, "-p", tree_.Path("danted.pid").string(), "-N", "1"},
        tree_.Path("danted.log").string());
    // If the proxy never listens, its log is printed to show why.
    ASSERT_TRUE(peer_->WaitListening(port_)) << peer_->Log();
  }
  void TearDown() override {
    // The proxy process is ended before the base TearDown stops the sockets.
    peer_.reset();
    InfoLoginTest::TearDown();
  }
  int port_ = 0;
  std::unique_ptr<PeerProcess> peer_;
};

TEST_F(DanteTest, Socks5WithoutPassword) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  // In these tests SetProxy's first argument picks the kind: 1 is SOCKS5, 2 is SOCKS4 and 3 is
  // HTTP CONNECT; the third says whether a user name and password are sent.
  SetProxy(1, port_, false);
  ExpectLoggedIn(*sim, "127.0.0.1");
}

TEST_F(DanteTest, Socks5WithAHostName) {
  auto sim = StartSimulator({});
  SetServer("localhost", sim->Port());
  SetProxy(1, port_, false);
  TNormalClnt client(nullptr);
  ASSERT_EQ(client.ConnectAndLogin(nullptr), kLoginOk) << client.messageText << "\n"
                                                       << peer_->Log();
  // Only the session id is compared here, because the configured server is a name rather than an
  // address.
  EXPECT_EQ(uint32_t{client.login.sessionId}, sim->SessionIds().at(0));
}

TEST_F(DanteTest, Socks4) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  SetProxy(2, port_, false);
  ExpectLoggedIn(*sim, "127.0.0.1");
}

TEST_F(DanteTest, Socks4RefusesAHostName) {
  auto sim = StartSimulator({});
  SetServer("localhost", sim->Port());
  SetProxy(2, port_, false);
  TNormalClnt client(nullptr);
  // SOCKS4 carries only an IPv4 address, so a host name fails with the client's own text and the
  // simulator sees no connection.
  EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginFailed);
  EXPECT_STREQ(client.messageText, "SOCKS4 代理不支持域名。");
  EXPECT_EQ(sim->Connections(), 0u);
}

// microsocks: SOCKS5 with user name and password.
class MicrosocksTest : public InfoLoginTest {
 protected:
  void SetUp() override {
    InfoLoginTest::SetUp();
    const std::string program = FindProgram("microsocks");
    if (program.empty()) ZK_SKIP_MISSING() << "microsocks is not installed (Debian package microsocks)";
    port_ = FreeLoopbackPort();
    peer_ = std::make_unique<PeerProcess>(
        program,
        std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(port_), "-u", "proxyuser",
                                 "-P", "proxy:pass"},
        tree_.Path("microsocks.log").string());
    ASSERT_TRUE(peer_->WaitListening(port_)) << peer_->Log();
  }
  void TearDown() override {
    peer_.reset();
    InfoLoginTest::TearDown();
  }
  int port_ = 0;
  std::unique_ptr<PeerProcess> peer_;
};

TEST_F(MicrosocksTest, Socks5WithUserNameAndPassword) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  SetProxy(1, port_, true, "proxyuser", "proxy:pass");
  ExpectLoggedIn(*sim, "127.0.0.1");
}

TEST_F(MicrosocksTest, AuthenticationFailures) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  const struct {
    bool certUser;
    const char *password;
    const char *text;
  } cases[] = {
      {true, "wrong", "代理服务器认证失败。"},
      // Offered no authentication, the proxy accepts no method.
      {false, "", "代理服务器认证失败。"},
  };
  for (const auto &c : cases) {
    // The proxy settings are rewritten for each case before a fresh client logs in.
    SetProxy(1, port_, c.certUser, "proxyuser", c.password);
    TNormalClnt client(nullptr);
    // A wrong password fails the user-and-password stage, and offering no method fails the method
    // choice; both end as kLoginAuthFailed.
    EXPECT_EQ(client.ConnectAndLogin(nullptr), kLoginAuthFailed);
    EXPECT_STREQ(client.messageText, c.text);
  }
  // No case got past the proxy, so the simulator counted no connection.
  EXPECT_EQ(sim->Connections(), 0u);
}

// tinyproxy: HTTP CONNECT with Basic authorisation.
class TinyproxyTest : public InfoLoginTest {
 protected:
  void SetUp() override {
    InfoLoginTest::SetUp();
    const std::string program = FindProgram("tinyproxy");
    if (program.empty()) ZK_SKIP_MISSING() << "tinyproxy is not installed (Debian package tinyproxy)";
    port_ = FreeLoopbackPort();
    std::string config = "Port " + std::to_string(port_) +
                         "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                         "BasicAuth webuser web-pass\nLogLevel Info\n";
    // Only when running as root is tinyproxy told to drop to nobody and nogroup.
    if (geteuid() == 0) config += "User nobody\nGroup nogroup\n";
    const std::string file = WriteConfig("tinyproxy.conf", config);
    // -d keeps tinyproxy in the foreground, so PeerProcess owns it and can end it; -c names the
    // configuration written above.
    peer_ = std::make_unique<PeerProcess>(program, std::vector<std::string>{"-d", "-c", file},
                                          tree_.Path("tinyproxy.log").string());
    ASSERT_TRUE(peer_->WaitListening(port_)) << peer_->Log();
  }
  void TearDown() override {
    peer_.reset();
    InfoLoginTest::TearDown();
  }
  int port_ = 0;
  std::unique_ptr<PeerProcess> peer_;
};

TEST_F(TinyproxyTest, HttpConnectWithBasicAuthorisation) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  SetProxy(3, port_, true, "webuser", "web-pass");
  ExpectLoggedIn(*sim, "127.0.0.1");
}

TEST_F(TinyproxyTest, AuthenticationFailures) {
  auto sim = StartSimulator({});
  SetServer("127.0.0.1", sim->Port());
  const struct {
    bool certUser;
    const char *password;
    int code;
    const char *text;
  } cases[] = {
      {false, "", kLoginAuthFailed, "代理服务器需要身份验证。"},
      // This proxy answers wrong credentials with 401, not 407: an answer
      // that is neither 200 nor 407 is a failed connection.
      {true, "wrong", kLoginFailed, "通过代理连接服务器失败。"},
  };
  for (const auto &c : cases) {
    SetProxy(3, port_, c.certUser, "webuser", c.password);
    TNormalClnt client(nullptr);
    // The proxy's log is printed on a mismatch to show which answer it gave.
    EXPECT_EQ(client.ConnectAndLogin(nullptr), c.code) << peer_->Log();
    EXPECT_STREQ(client.messageText, c.text);
  }
  EXPECT_EQ(sim->Connections(), 0u);
}

}  // namespace
