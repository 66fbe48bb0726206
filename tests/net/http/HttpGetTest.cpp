// The HTTP GET and the web-news probe against real peers on loopback: nginx
// serving a folder of the test, tinyproxy, dante-server and microsocks
// forwarding to it, and small canned peers of the test for answers a real
// server does not give (a short body, an oversized header, a close without
// an answer, an announced length the body does not have).
//
// nginx and the proxies run in the foreground on free loopback ports with
// configurations this test writes into its program tree; a test skips only
// when its program is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/MissingPeer.h"
#include "core/env/UserFolder.h"
#include "net/http/HttpGet.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/net/WinSock.h"
#include "tests/integration/PeerProcess.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/ProgramTree.h"

namespace {

using integration::FindProgram;
using integration::FreeLoopbackPort;
using integration::PeerProcess;

// The targets "..\\cfg\\x" that the exchanges write are read back here as the tree's "Zenk/cfg/x".
// The Setting.ini path resolves against the same working directory.
constexpr const char *kNewsIni = "Zenk/cfg/webnews.ini";
constexpr const char *kSettingIni = "..\\cfg\\Setting.ini";

std::string NewsUrl() {
  char buf[256];
  GetPrivateProfileStringA("News", "URL", "<none>", buf, sizeof buf, kSettingIni);
  return buf;
}

// Temporary files the exchanges left in the program folder.
int LeftoverTempFiles() {
  int n = 0;
  // Counts .tmp files in the working directory, where the exchanges keep their temporary files.
  for (const auto &entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().extension() == ".tmp") ++n;
  }
  return n;
}

// A bytes pattern that shows misplaced or lost pieces.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  // Each byte is 'a' + (i*7 + i/97) mod 26: i = 0 gives 'a', i = 1 gives 'h', and i = 97 gives
  // (679 + 1) mod 26 = 4, which is 'e'. The i/97 term shifts the sequence every 97 bytes, so a
  // moved or dropped block does not land on the same letters.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 97) % 26);
  return s;
}

// A canned HTTP peer on address:port: for every connection it reads the
// request up to its empty line, records it, sends `answer` and closes.
class CannedPeer {
 public:
  // onRequest, when given, is called with each request as it arrives
  // (before the answer).
  CannedPeer(const char *address, int port, std::string answer,
             std::function<void()> onRequest = {})
      : answer_(std::move(answer)), onRequest_(std::move(onRequest)) {
    // SO_REUSEADDR lets a port that was just used be bound again. Binding to the given address
    // lets several peers share one port on different loopback addresses.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const BOOL on = TRUE;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&on), sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address);
    a.sin_port = htons(static_cast<USHORT>(port));
    ok_ = bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
          listen(listener_, 8) == 0;
    // The serving thread starts only when bind and listen succeeded. Otherwise Ok() reports false
    // and the destructor has nothing to join.
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~CannedPeer() {
    // The serve loop sees stop_ within its 100 ms select wait. Joining before closing the listener
    // keeps the thread from using a closed socket.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closesocket(listener_);
  }
  bool Ok() const { return ok_; }
  std::vector<std::string> Requests() {
    // Returns a copy taken under the lock, because the serving thread may be appending at the same
    // time.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(listener_, &ready);
      timeval wait{0, 100000};
      // The 100 ms wait bounds how long the loop goes without checking stop_. A time-out or error
      // simply loops again.
      if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
      const SOCKET c = accept(listener_, nullptr, nullptr);
      if (c == INVALID_SOCKET) continue;
      std::string request;
      char buf[1024];
      // Reads until the blank line that ends the header. A close or error stops early, and the
      // partial request is still recorded.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      // The callback runs after the request is recorded and before any answer is sent, so callers
      // see the order of arrival.
      if (onRequest_) onRequest_();
      size_t at = 0;
      // Sends the whole answer in as many pieces as send needs and stops on an error. An empty
      // answer means the peer closes without answering.
      while (at < answer_.size()) {
        const int n = send(c, answer_.data() + at, static_cast<int>(answer_.size() - at), 0);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      // Closing marks the end of the answer. It is also how a peer sends fewer body bytes than it
      // announced.
      closesocket(c);
    }
  }

  std::string answer_;
  std::function<void()> onRequest_;
  SOCKET listener_ = INVALID_SOCKET;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Winsock 2.2 is started before any socket is made. Forgetting the proxy session password
    // keeps an earlier test's credentials out of this one.
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Proxy);
  }
  void TearDown() override {
    // Restores the default server port of 80 that the tests change.
    SetHttpServerPort(80);
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
    WSACleanup();
  }

  // nginx serving Zenk/www on a free loopback port; false (with a skip
  // recorded) when nginx is not installed.
  bool StartNginx() {
    const std::string program = FindProgram("nginx");
    // The only early return: a missing program means a skip. Every path after this returns true.
    if (program.empty()) return false;
    nginxPort_ = FreeLoopbackPort();
    const std::string dir = tree_.Path("nginx").string();
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(tree_.Path("Zenk/www"));
    // master_process off and "daemon off" keep nginx as one foreground process that PeerProcess
    // owns. Every pid, log and temp path points into dir, so nginx writes nothing outside the
    // tree. The root is Zenk/www, where Serve puts its files.
    const std::string config =
        "pid " + dir + "/nginx.pid;\nerror_log " + dir + "/error.log;\nmaster_process off;\n" +
        "events { worker_connections 16; }\nhttp {\n  access_log " + dir + "/access.log;\n" +
        "  client_body_temp_path " + dir + "/body;\n  proxy_temp_path " + dir + "/proxy;\n" +
        "  fastcgi_temp_path " + dir + "/fastcgi;\n  uwsgi_temp_path " + dir + "/uwsgi;\n" +
        "  scgi_temp_path " + dir + "/scgi;\n" + "  server { listen 127.0.0.1:" +
        std::to_string(nginxPort_) + "; root " + tree_.Path("Zenk/www").string() + "; }\n}\n";
    tree_.Write("nginx/nginx.conf", config);
    nginx_ = std::make_unique<PeerProcess>(
        program,
        std::vector<std::string>{"-p", dir, "-c", dir + "/nginx.conf", "-g", "daemon off;"},
        tree_.Path("nginx/output.log").string());
    // A failure to listen is recorded with nginx's log, but the function still returns true, so
    // the test runs on instead of skipping.
    EXPECT_TRUE(nginx_->WaitListening(nginxPort_)) << nginx_->Log();
    // Hosts given without a port now reach nginx.
    SetHttpServerPort(nginxPort_);
    return true;
  }

  void Serve(const std::string &name, const std::string &content) {
    // A file at Zenk/www/name answers GET /name. For example, Serve("f10/page.html", ...) answers
    // /f10/page.html.
    tree_.Write("Zenk/www/" + name, content);
  }

  ProgramTree tree_;
  std::unique_ptr<PeerProcess> nginx_;
  int nginxPort_ = 0;
};

// The do/while(0) wrapper lets the macro stand as one statement, even after an unbraced if.
#define START_NGINX()                                                                    \
  do {                                                                                   \
    if (!StartNginx()) ZK_SKIP_MISSING() << "nginx is not installed (Debian package nginx-light)"; \
  } while (0)

TEST_F(HttpGetTest, FullBodyReplacesTheTargetAndLeavesNoTemporaryFile) {
  START_NGINX();
  // 100000 bytes needs many receives, and the pattern shows whether the pieces were joined in
  // order. The target holds "old" first, so the check shows it was replaced.
  const std::string body = Pattern(100000);  // many receives
  Serve("f10/page.html", body);
  tree_.Write("Zenk/cfg/page.html", "old");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "f10/page.html", "..\\cfg\\page.html", 3000, 0, kF10BodyLimit), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), body);
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

TEST_F(HttpGetTest, FailedAnswersLeaveTheTargetAlone) {
  START_NGINX();
  Serve("empty.html", "");
  const struct {
    const char *path;
    const char *why;
  } cases[] = {
      {"missing.html", "404"},
      {"empty.html", "Content-Length 0"},
  };
  for (const auto &c : cases) {
    tree_.Write("Zenk/cfg/page.html", "old");
    // HttpGetExchange reports the outcome rather than HttpGetFile's 1 or 0. Both a 404 and an
    // empty body count as failed, and the old target stays.
    EXPECT_EQ(HttpGetExchange("127.0.0.1", c.path, "..\\cfg\\page.html", 3000, 0, kF10BodyLimit),
              HttpGetOutcome::kFailed)
        << c.why;
    EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), "old") << c.why;
  }
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

TEST_F(HttpGetTest, NothingListeningFails) {
  // A free port with nothing listening: the connection fails, 0 is returned, and no target file is
  // created.
  SetHttpServerPort(FreeLoopbackPort());
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/a.html"));
}

TEST_F(HttpGetTest, PathIsPercentEncoded) {
  START_NGINX();
  // The program's text is GBK: its bytes travel encoded and name the file.
  Serve("\xD0\xC2\xCE\xC5 \xD2\xB3.html", "spaced");
  // The name contains a space and non-ASCII bytes. Both must be percent-encoded for nginx to find
  // the file.
  EXPECT_EQ(HttpGetFile("127.0.0.1", "\xD0\xC2\xCE\xC5 \xD2\xB3.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit),
            1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "spaced");
  // A leading slash is not doubled.
  Serve("b.html", "bee");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "/b.html", "..\\cfg\\b.html", 3000, 0, kF10BodyLimit), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/b.html"), "bee");
}

TEST_F(HttpGetTest, RequestCarriesNoCallerLineBreaks) {
  const int port = FreeLoopbackPort();
  CannedPeer peer("127.0.0.1", port, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_TRUE(peer.Ok());
  SetHttpServerPort(port);
  // CR, LF, ':' and the space are percent-encoded into the request line, so the caller's text
  // cannot start a header line of its own.
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a\r\nX-Injected: 1\r\n\r\nb", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 1);
  ASSERT_EQ(peer.Requests().size(), 1u);
  const std::string request = peer.Requests()[0];
  EXPECT_EQ(request.substr(0, request.find("\r\n")),
            "GET /a%0D%0AX-Injected%3A%201%0D%0A%0D%0Ab HTTP/1.0");
  EXPECT_EQ(request.find("X-Injected:"), std::string::npos);
  // The Host header carries the explicit port along with the address.
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n"), std::string::npos);
  // A host that could break the request is refused before any connection.
  EXPECT_EQ(HttpGetFile("127.0.0.1\r\nX: y", "a", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 0);
  EXPECT_EQ(peer.Requests().size(), 1u);
}

// Answers of canned peers: what arrives, and whether the exchange stores it.
TEST_F(HttpGetTest, CannedAnswers) {
  // The padded header is 5000 + 9 bytes, past the 4095-byte header room, while 3009 bytes fits.
  // The fitting case also shows a lowercase "content-length" and HTTP/1.1 being accepted.
  const std::string bigHeader = "X-Pad: " + std::string(5000, 'x') + "\r\n";
  const std::string fitHeader = "X-Pad: " + std::string(3000, 'x') + "\r\n";
  const struct {
    const char *name;
    std::string answer;
    bool stored;
    std::string body;
  } cases[] = {
      {"short body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", false, ""},
      {"header over 4095 bytes", "HTTP/1.0 200 OK\r\n" + bigHeader + "Content-Length: 2\r\n\r\nok",
       false, ""},
      {"closed without answer", "", false, ""},
      {"closed inside the header", "HTTP/1.0 200 OK\r\nContent-Len", false, ""},
      {"no Content-Length", "HTTP/1.0 200 OK\r\n\r\nbody", false, ""},
      {"not 200", "HTTP/1.0 302 Found\r\nContent-Length: 2\r\n\r\nok", false, ""},
      {"200 elsewhere than the status", "HTTP/1.0 500 Oops\r\nX: 1 200 OK\r\nContent-Length: 2\r\n\r\nok",
       false, ""},
      {"bad Content-Length", "HTTP/1.0 200 OK\r\nContent-Length: 12x\r\n\r\n12x", false, ""},
      {"long header that fits", "HTTP/1.1 200 OK\r\n" + fitHeader + "content-length: 2\r\n\r\nok", true,
       "ok"},
      {"bytes after the body", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", true, "abc"},
  };
  for (const auto &c : cases) {
    // Each case gets its own port and peer. The peer is destroyed at the end of the iteration,
    // before the next one binds.
    const int port = FreeLoopbackPort();
    CannedPeer peer("127.0.0.1", port, c.answer);
    ASSERT_TRUE(peer.Ok()) << c.name;
    SetHttpServerPort(port);
    tree_.Write("Zenk/cfg/page.html", "old");
    EXPECT_EQ(HttpGetFile("127.0.0.1", "page.html", "..\\cfg\\page.html", 3000, 0, kF10BodyLimit), c.stored ? 1 : 0)
        << c.name;
    EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), c.stored ? c.body : "old") << c.name;
    EXPECT_EQ(LeftoverTempFiles(), 0) << c.name;
  }
}

// A peer that stops sending runs into the time-out and fails.
TEST_F(HttpGetTest, StalledBodyFailsAtTheTimeOut) {
  // A bare listener: its backlog takes the connection, nothing is ever sent.
  const int stallPort = FreeLoopbackPort();
  // A listening socket that never accepts: the backlog completes the TCP connection, so the GET
  // connects and then waits for an answer that never comes.
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  a.sin_port = htons(static_cast<USHORT>(stallPort));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  SetHttpServerPort(stallPort);
  // A 300 ms time-out keeps the failure quick. No target file is created.
  EXPECT_EQ(HttpGetFile("127.0.0.1", "page.html", "..\\cfg\\page.html", 300, 0, kF10BodyLimit), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/page.html"));
  closesocket(listener);
}

// Two exchanges at once each use their own temporary file.
TEST_F(HttpGetTest, ConcurrentExchangesDoNotShareTheTemporaryFile) {
  START_NGINX();
  // Two different contents of different sizes run at the same time. Any sharing of the temporary
  // file would corrupt at least one of them.
  const std::string one = Pattern(300000);
  const std::string two = std::string(200000, 'z');
  Serve("one.html", one);
  Serve("two.html", two);
  int r1 = 0, r2 = 0;
  std::thread t([&] { r1 = HttpGetFile("127.0.0.1", "one.html", "..\\cfg\\one.html", 3000, 0, kF10BodyLimit); });
  r2 = HttpGetFile("127.0.0.1", "two.html", "..\\cfg\\two.html", 3000, 0, kF10BodyLimit);
  t.join();
  EXPECT_EQ(r1, 1);
  EXPECT_EQ(r2, 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/one.html"), one);
  EXPECT_EQ(tree_.Read("Zenk/cfg/two.html"), two);
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

// ---------------------------------------------------------------------------
// Through tinyproxy to nginx.

class HttpProxyTest : public HttpGetTest {
 protected:
  // tinyproxy on a free port, with Basic authorisation when user is given.
  bool StartProxy(const char *user, const char *password) {
    const std::string program = FindProgram("tinyproxy");
    if (program.empty()) return false;
    proxyPort_ = FreeLoopbackPort();
    std::string config = "Port " + std::to_string(proxyPort_) +
                         "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                         "LogLevel Info\n";
    // Credentials are configured only when a user is given, so the proxy asks for authorisation
    // only then.
    if (user != nullptr) config += std::string("BasicAuth ") + user + " " + password + "\n";
    // When the test runs as root, the proxy is told to run as nobody and nogroup.
    if (geteuid() == 0) config += "User nobody\nGroup nogroup\n";
    tree_.Write("tinyproxy.conf", config);
    proxy_ = std::make_unique<PeerProcess>(
        program, std::vector<std::string>{"-d", "-c", tree_.Path("tinyproxy.conf").string()},
        tree_.Path("tinyproxy.log").string());
    EXPECT_TRUE(proxy_->WaitListening(proxyPort_)) << proxy_->Log();
    return true;
  }
  void TearDown() override {
    proxy_.reset();
    HttpGetTest::TearDown();
  }
  int proxyPort_ = 0;
  std::unique_ptr<PeerProcess> proxy_;
};

TEST_F(HttpProxyTest, GetThroughTheProxy) {
  START_NGINX();
  if (!StartProxy(nullptr, nullptr)) ZK_SKIP_MISSING() << "tinyproxy is not installed";
  Serve("news/a b.html", Pattern(20000));
  // Proxy type 3 is the HTTP proxy, as the refusal cases below label it; 1 is SOCKS5 and 2 is
  // SOCKS4.
  logintest::SetProxy(3, proxyPort_, false);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "news/a b.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), Pattern(20000));
  // The proxy handled the absolute address.
  const std::string expected =
      "GET http://127.0.0.1:" + std::to_string(nginxPort_) + "/news/a%20b.html";
  EXPECT_NE(proxy_->Log().find(expected), std::string::npos) << proxy_->Log();
  // A 404 through the proxy fails as well.
  EXPECT_EQ(HttpGetFile("127.0.0.1", "missing.html", "..\\cfg\\b.html", 3000, 0, kF10BodyLimit), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/b.html"));
}

TEST_F(HttpProxyTest, ProxyWithBasicAuthorisation) {
  START_NGINX();
  if (!StartProxy("webuser", "web-pass")) ZK_SKIP_MISSING() << "tinyproxy is not installed";
  Serve("a.html", "through");
  logintest::SetProxy(3, proxyPort_, true, "webuser", "web-pass");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "through");
  // A wrong password fails the GET, and no target file appears.
  logintest::SetProxy(3, proxyPort_, true, "webuser", "wrong");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\b.html", 3000, 0, kF10BodyLimit), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/b.html"));
}

// A set proxy that cannot be used fails the GET; the server never sees a
// direct request.
TEST_F(HttpGetTest, SetProxyThatCannotBeUsedNeverGoesDirect) {
  const int port = FreeLoopbackPort();
  CannedPeer origin("127.0.0.1", port, "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\ndirect");
  ASSERT_TRUE(origin.Ok());
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // A free port where nothing listens stands in for a refusing proxy. Port 0 covers a proxy with
  // no port set.
  const int closed = FreeLoopbackPort();  // nothing listens there
  const struct {
    int useProxy;
    int proxyPort;
    const char *what;
  } cases[] = {
      {1, 0, "SOCKS5 without a port"},  {2, 0, "SOCKS4 without a port"},
      {3, 0, "HTTP without a port"},    {1, closed, "SOCKS5 refusing"},
      {2, closed, "SOCKS4 refusing"},   {3, closed, "HTTP refusing"},
  };
  for (const auto &c : cases) {
    logintest::SetProxy(c.useProxy, c.proxyPort, false);
    EXPECT_EQ(HttpGetFile(host.c_str(), "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 0)
        << c.what;
    EXPECT_FALSE(tree_.Exists("Zenk/cfg/a.html")) << c.what;
  }
  // No case reached the origin, so a failed proxy never falls back to a direct request.
  EXPECT_EQ(origin.Requests().size(), 0u);
  // Without a proxy the same GET goes directly.
  logintest::SetProxy(0, 0, false);
  EXPECT_EQ(HttpGetFile(host.c_str(), "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "direct");
  EXPECT_EQ(origin.Requests().size(), 1u);
}

// ---------------------------------------------------------------------------
// Through SOCKS proxies to nginx: dante-server (SOCKS5 without
// authentication, SOCKS4) and microsocks (SOCKS5 with user name and
// password).

class SocksProxyTest : public HttpGetTest {
 protected:
  // danted on a free port; false when it is not installed.
  bool StartDante() {
    const std::string program = FindProgram("danted");
    if (program.empty()) return false;
    proxyPort_ = FreeLoopbackPort();
    // Dante listens on the free port and connects out from 127.0.0.1. No authentication method is
    // required, and the pass rules admit loopback clients with TCP connect only.
    std::string config = "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(proxyPort_) +
                         "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n";
    // When run as root, dante is given the users it should run as.
    if (geteuid() == 0) config += "user.privileged: root\nuser.unprivileged: nobody\n";
    config +=
        "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
        "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  command: connect\n  protocol: tcp\n}\n";
    tree_.Write("danted.conf", config);
    proxy_ = std::make_unique<PeerProcess>(
        program,
        std::vector<std::string>{"-f", tree_.Path("danted.conf").string(), "-p",
                                 tree_.Path("danted.pid").string(), "-N", "1"},
        tree_.Path("danted.log").string());
    EXPECT_TRUE(proxy_->WaitListening(proxyPort_)) << proxy_->Log();
    return true;
  }
  // microsocks on a free port with user name and password; false when it is
  // not installed.
  bool StartMicrosocks(const char *user, const char *password) {
    const std::string program = FindProgram("microsocks");
    if (program.empty()) return false;
    proxyPort_ = FreeLoopbackPort();
    proxy_ = std::make_unique<PeerProcess>(
        program,
        std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(proxyPort_), "-u", user, "-P",
                                 password},
        tree_.Path("microsocks.log").string());
    EXPECT_TRUE(proxy_->WaitListening(proxyPort_)) << proxy_->Log();
    return true;
  }
  void TearDown() override {
    proxy_.reset();
    HttpGetTest::TearDown();
  }
  // Requests nginx logged.
  size_t NginxRequests() {
    // The access log has one line per request nginx received, so the count of newlines is the
    // number of requests.
    const std::string log = tree_.Read("nginx/access.log");
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
  }
  int proxyPort_ = 0;
  std::unique_ptr<PeerProcess> proxy_;
};

#define START_DANTE()                                                                    \
  do {                                                                                   \
    if (!StartDante()) ZK_SKIP_MISSING() << "danted is not installed (Debian package dante-server)"; \
  } while (0)

TEST_F(SocksProxyTest, DanteSocks5AndSocks4) {
  START_NGINX();
  START_DANTE();
  const std::string page = Pattern(300000);
  Serve("f10/page.html", page);
  // One byte over the news-text limit, so serving it must fail under that limit.
  Serve("big.html", std::string(static_cast<size_t>(kNewsTextBodyLimit) + 1, 'b'));
  const std::string dotted = "127.0.0.1:" + std::to_string(nginxPort_);
  const std::string named = "localhost:" + std::to_string(nginxPort_);
  // Port 80 is never used here, because every host names nginx's port itself.
  SetHttpServerPort(80);  // every host below carries its port
  const struct {
    int useProxy;
    std::string host;
    const char *path;
    uint64_t limit;
    bool stored;
    const char *what;
  } cases[] = {
      {1, dotted, "f10/page.html", kF10BodyLimit, true, "SOCKS5 to an address"},
      {1, named, "f10/page.html", kF10BodyLimit, true, "SOCKS5 to a name"},
      {2, dotted, "f10/page.html", kF10BodyLimit, true, "SOCKS4 to an address"},
      {2, named, "f10/page.html", kF10BodyLimit, false, "SOCKS4 cannot take a name"},
      {1, dotted, "missing.html", kF10BodyLimit, false, "SOCKS5, 404"},
      {1, dotted, "big.html", kNewsTextBodyLimit, false, "SOCKS5, over the limit"},
      {2, dotted, "big.html", kNewsTextBodyLimit, false, "SOCKS4, over the limit"},
  };
  for (const auto &c : cases) {
    logintest::SetProxy(c.useProxy, proxyPort_, false);
    // Removing the target first lets Exists show the result of this case alone.
    std::filesystem::remove(tree_.Path("Zenk/cfg/page.html"));
    EXPECT_EQ(HttpGetFile(c.host.c_str(), c.path, "..\\cfg\\page.html", 3000, 0, c.limit),
              c.stored ? 1 : 0)
        << c.what << "\n" << proxy_->Log();
    if (c.stored) {
      EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), page) << c.what;
    } else {
      EXPECT_FALSE(tree_.Exists("Zenk/cfg/page.html")) << c.what;
    }
    EXPECT_EQ(LeftoverTempFiles(), 0) << c.what;
  }
}

// A name SOCKS4 cannot tunnel to is not fetched directly either.
TEST_F(SocksProxyTest, Socks4RefusalMakesNoDirectRequest) {
  START_NGINX();
  START_DANTE();
  Serve("a.html", "x");
  logintest::SetProxy(2, proxyPort_, false);
  const std::string named = "localhost:" + std::to_string(nginxPort_);
  EXPECT_EQ(HttpGetFile(named.c_str(), "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit), 0);
  EXPECT_EQ(NginxRequests(), 0u);
}

TEST_F(SocksProxyTest, MicrosocksWithUserNameAndPassword) {
  START_NGINX();
  // The password contains ':', which must survive the trip to the proxy.
  if (!StartMicrosocks("webuser", "web:pass")) {
    ZK_SKIP_MISSING() << "microsocks is not installed (Debian package microsocks)";
  }
  Serve("news/00000007.txt", "seven");
  const std::string host = "127.0.0.1:" + std::to_string(nginxPort_);
  const struct {
    bool certUser;
    const char *user;
    const char *password;
    bool stored;
  } cases[] = {
      {true, "webuser", "web:pass", true},
      {true, "webuser", "wrong", false},
      {true, "other", "web:pass", false},
      {false, "", "", false},  // the proxy asks for credentials the settings lack
  };
  for (const auto &c : cases) {
    logintest::SetProxy(1, proxyPort_, c.certUser, c.user, c.password);
    std::filesystem::remove(tree_.Path("Zenk/cfg/n.txt"));
    EXPECT_EQ(HttpGetFile(host.c_str(), "news/00000007.txt", "..\\cfg\\n.txt", 3000, 0,
                          kNewsTextBodyLimit),
              c.stored ? 1 : 0)
        << c.user << "/" << c.password;
    EXPECT_EQ(tree_.Exists("Zenk/cfg/n.txt"), c.stored) << c.user << "/" << c.password;
  }
  // Only the authorised exchange reached nginx.
  EXPECT_EQ(NginxRequests(), 1u);
}

#undef START_DANTE

// ---------------------------------------------------------------------------
// Ports after the host and body limits.

TEST_F(HttpGetTest, PortAfterTheHost) {
  const int port = FreeLoopbackPort();
  CannedPeer peer("127.0.0.1", port, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_TRUE(peer.Ok());
  // A different free port becomes the default, so a host with no port, or with one that is
  // refused, reaches nothing.
  SetHttpServerPort(FreeLoopbackPort());  // hosts without a port reach nothing
  const std::string p = std::to_string(port);
  const struct {
    std::string host;
    bool stored;
  } cases[] = {
      {"127.0.0.1:" + p, true},
      {"127.0.0.1", false},       // the default port
      {"127.0.0.1:", false},
      {"127.0.0.1:0", false},
      {"127.0.0.1:65536", false},
      {"127.0.0.1:" + p + "x", false},
      {"127.0.0.1:" + p + ":1", false},
      {"127.0.0.1:123456", false},
      {":" + p, false},
  };
  for (const auto &c : cases) {
    std::filesystem::remove(tree_.Path("Zenk/cfg/a.html"));
    EXPECT_EQ(HttpGetFile(c.host.c_str(), "a.html", "..\\cfg\\a.html", 3000, 0, kF10BodyLimit),
              c.stored ? 1 : 0)
        << c.host;
  }
  // Only the good form reached the peer, naming the port.
  const std::vector<std::string> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1:" + p + "\r\n"), std::string::npos) << requests[0];
}

// Each caller's limit: a body of exactly the limit is stored, one byte more
// stores nothing.
TEST_F(HttpGetTest, BodyLimitPerCall) {
  START_NGINX();
  const struct {
    uint64_t limit;
    const char *what;
  } cases[] = {
      {kF10BodyLimit, "F10 pages"},
      {kNewsIndexBodyLimit, "news index"},
      {kNewsTextBodyLimit, "news texts"},
  };
  for (const auto &c : cases) {
    // nginx announces the exact size, so the limit is checked against a body of exactly limit
    // bytes and one of limit + 1 bytes.
    const std::string fits = Pattern(static_cast<size_t>(c.limit));
    Serve("fits.bin", fits);
    Serve("over.bin", Pattern(static_cast<size_t>(c.limit) + 1));
    tree_.Write("Zenk/cfg/t.bin", "old");
    // The oversized body fails and leaves the "old" content in place.
    EXPECT_EQ(HttpGetExchange("127.0.0.1", "over.bin", "..\\cfg\\t.bin", 3000, 0, c.limit),
              HttpGetOutcome::kFailed)
        << c.what;
    EXPECT_EQ(tree_.Read("Zenk/cfg/t.bin"), "old") << c.what;
    EXPECT_EQ(HttpGetFile("127.0.0.1", "fits.bin", "..\\cfg\\t.bin", 3000, 0, c.limit), 1) << c.what;
    EXPECT_EQ(tree_.Read("Zenk/cfg/t.bin"), fits) << c.what;
    EXPECT_EQ(LeftoverTempFiles(), 0) << c.what;
  }
}

// Announced lengths against the limit and the ceiling, from a peer that
// sends what it announces.
TEST_F(HttpGetTest, AnnouncedLengthOverTheLimitFailsUnread) {
  const struct {
    uint64_t announced;
    uint64_t limit;
    bool stored;
    const char *what;
  } cases[] = {
      {10, 10, true, "at the limit"},
      {11, 10, false, "one over"},
      {kHttpBodyCeiling + 1, UINT64_MAX, false, "over the ceiling, whatever the caller allows"},
      {kHttpBodyCeiling + 1, kHttpBodyCeiling + 100, false, "over the ceiling, a larger limit"},
      {5, 0, false, "a limit of nothing"},
  };
  for (const auto &c : cases) {
    // The peer sends only ten body bytes: an exchange that read on would
    // fail anyway, one that stops at the header never creates its file.
    const int port = FreeLoopbackPort();
    // The peer sends min(announced, 10) body bytes: 10 bytes for an announced 10, 11 or ceiling +
    // 1, and 5 bytes for an announced 5.
    CannedPeer peer("127.0.0.1", port,
                    "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(c.announced) +
                        "\r\n\r\n" + std::string(static_cast<size_t>(std::min<uint64_t>(c.announced, 10)), 'x'));
    ASSERT_TRUE(peer.Ok()) << c.what;
    SetHttpServerPort(port);
    tree_.Write("Zenk/cfg/t.bin", "old");
    // Only the first case is stored, as its ten bytes. An announced length over the caller's
    // limit, or over kHttpBodyCeiling even when the limit is larger, fails, and so does any length
    // under a limit of 0.
    EXPECT_EQ(HttpGetFile("127.0.0.1", "t.bin", "..\\cfg\\t.bin", 3000, 0, c.limit), c.stored ? 1 : 0)
        << c.what;
    EXPECT_EQ(tree_.Read("Zenk/cfg/t.bin"), c.stored ? std::string(10, 'x') : "old") << c.what;
    EXPECT_EQ(LeftoverTempFiles(), 0) << c.what;
  }
}

// ---------------------------------------------------------------------------
// The news list check.

TEST_F(HttpGetTest, VerifyWebNewsList) {
  // From the cases: each entry must be a dotted address with an optional port, and the host must
  // appear in some group. The sN keys are read in order from s1 until the first gap. A group
  // header with no value, a bad port, or a file of nine bytes or less spoils the list. A missing
  // port counts as 80.
  const struct {
    const char *text;
    const char *host;
    bool valid;
  } cases[] = {
      {"[Group1]\r\ns1=127.0.0.1\r\n", "127.0.0.1", true},
      {"[Group1]\r\ns1=10.0.0.1\r\ns2=127.0.0.1\r\n[Group2]\r\ns1=10.0.0.2\r\n", "127.0.0.1", true},
      {"[Group2]\r\ns1=10.0.0.2\r\ns2=127.0.0.1\r\n", "127.0.0.1", true},
      {"[Group1]\r\ns1=10.0.0.1\r\n[Group2]\r\ns1=127.0.0.1\r\n", "127.0.0.1", true},
      // short forms and names are refused
      {"[Group1]\r\ns1=127.0.0.1\r\ns2=10.1\r\n", "127.0.0.1", false},
      {"[Group1]\r\ns1=127.0.0.1\r\n[Group2]\r\ns1=news.example\r\n", "127.0.0.1", false},
      {"[Group1]\r\ns1=http://127.0.0.1\r\n", "127.0.0.1", false},
      // only other addresses
      {"[Group1]\r\ns1=10.0.0.1\r\ns2=10.0.0.2\r\n", "127.0.0.1", false},
      // a header without a value
      {"[Group1]\r\ns1=127.0.0.1\r\n[Group2]\r\n", "127.0.0.1", false},
      {"[Group1]\r\n\r\n; nothing here\r\n", "127.0.0.1", false},
      // a gap ends the group: s3 is never read
      {"[Group1]\r\ns1=10.0.0.1\r\ns3=127.0.0.1\r\n", "127.0.0.1", false},
      // no group at all
      {"[Other]\r\ns1=127.0.0.1\r\n", "127.0.0.1", false},
      // a host name never verifies
      {"[Group1]\r\ns1=127.0.0.1\r\n", "localhost", false},
      // nine bytes or less
      {"[Group1]\r", "127.0.0.1", false},
      // ports: address and port must both match; none is 80
      {"[Group1]\r\ns1=127.0.0.1:13794\r\n", "127.0.0.1:13794", true},
      {"[Group1]\r\ns1=127.0.0.1:80\r\n", "127.0.0.1", true},
      {"[Group1]\r\ns1=127.0.0.1\r\n", "127.0.0.1:80", true},
      {"[Group1]\r\ns1=127.0.0.1:13794\r\n", "127.0.0.1", false},
      {"[Group1]\r\ns1=127.0.0.1\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=127.0.0.1:13795\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=127.0.0.2:13794\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=10.0.0.1:8080\r\ns2=127.0.0.1:13794\r\n", "127.0.0.1:13794", true},
      // a bad port spoils the list
      {"[Group1]\r\ns1=127.0.0.1:13794\r\ns2=10.0.0.1:0\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=127.0.0.1:13794\r\ns2=10.0.0.1:x\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=127.0.0.1:13794\r\ns2=10.0.0.1:\r\n", "127.0.0.1:13794", false},
      {"[Group1]\r\ns1=127.0.0.1:13794\r\n", "localhost:13794", false},
  };
  for (const auto &c : cases) {
    // The list file is written to Zenk/bin and read as "list.ini", so that folder is the working
    // directory.
    tree_.Write("Zenk/bin/list.ini", c.text);
    EXPECT_EQ(VerifyWebNewsList("list.ini", c.host), c.valid) << c.text << " / " << c.host;
  }
  EXPECT_FALSE(VerifyWebNewsList("missing.ini", "127.0.0.1"));
}

// With 1 as the fifth argument, the body goes through the news-list check. The server answered, so
// the exchange reports kAnswered, but the refused list is not stored: HttpGetFile returns 0 and
// the local list stays.
TEST_F(HttpGetTest, RefusedListIsAnsweredButNotStored) {
  START_NGINX();
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.1\r\n");
  Serve("webnews.html", "[Group1]\r\ns1=127.0.0.1\r\ns2=10.1\r\n");
  EXPECT_EQ(HttpGetExchange("127.0.0.1", "webnews.html", "..\\cfg\\webnews.ini", 3000, 1, kF10BodyLimit),
            HttpGetOutcome::kAnswered);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "webnews.html", "..\\cfg\\webnews.ini", 3000, 1, kF10BodyLimit), 0);
  EXPECT_EQ(tree_.Read(kNewsIni), "[Group1]\r\ns1=127.0.0.1\r\n");
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

// ---------------------------------------------------------------------------
// The probe.

std::function<unsigned()> Fixed(unsigned value) {
  // A random source that always returns value, which makes the probe's start points predictable.
  return [value] { return value; };
}

TEST_F(HttpGetTest, ProbeStoresAValidListAndRecordsTheServer) {
  START_NGINX();
  tree_.Write(kNewsIni, "[Group1]\r\ns1=HTTP://127.0.0.1/news/index.html\r\n");
  const std::string fresh = "[Group1]\r\ns1=127.0.0.1\r\ns2=10.0.0.9\r\n[Group2]\r\ns1=10.0.0.8\r\n";
  Serve("webnews.html", fresh);
  WritePrivateProfileStringA("News", "URL", "stale", kSettingIni);
  RunWebNewsProbe(Fixed(0));
  EXPECT_EQ(NewsUrl(), "127.0.0.1");
  EXPECT_EQ(tree_.Read(kNewsIni), fresh);
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

// A list entry with a port: the probe asks that port, records it with the
// address, and takes the server's list only when it names the same port.
TEST_F(HttpGetTest, ProbeUsesAndRecordsTheEntrysPort) {
  START_NGINX();
  // A free port with nothing listening becomes the default, so only the port named in the entry
  // can reach nginx.
  SetHttpServerPort(FreeLoopbackPort());  // entries without a port reach nothing
  const std::string server = "127.0.0.1:" + std::to_string(nginxPort_);
  const std::string local = "[Group1]\r\ns1=http://" + server + "/\r\n";
  const struct {
    std::string served;
    bool stored;
  } cases[] = {
      {"[Group1]\r\ns1=" + server + "\r\n", true},
      {"[Group1]\r\ns1=127.0.0.1\r\n", false},  // another port
  };
  for (const auto &c : cases) {
    tree_.Write(kNewsIni, local);
    Serve("webnews.html", c.served);
    WritePrivateProfileStringA("News", "URL", "stale", kSettingIni);
    RunWebNewsProbe(Fixed(0));
    // The server that answered is recorded with its port in both cases. Only a served list naming
    // that same port replaces the local one.
    EXPECT_EQ(NewsUrl(), server) << c.served;
    EXPECT_EQ(tree_.Read(kNewsIni), c.stored ? c.served : local) << c.served;
  }
}

TEST_F(HttpGetTest, ProbeKeepsTheListWhenTheServersCopyIsRefused) {
  START_NGINX();
  const std::string local = "[Group1]\r\ns1=127.0.0.1\r\n";
  const char *refused[] = {
      "[Group1]\r\ns1=127.0.0.1\r\ns2=10.1\r\n",    // a short form
      "[Group1]\r\ns1=10.0.0.1\r\ns2=10.0.0.2\r\n",  // not the host
  };
  for (const char *list : refused) {
    tree_.Write(kNewsIni, local);
    Serve("webnews.html", list);
    RunWebNewsProbe(Fixed(0));
    // The server answered, so it is recorded. Its refused list is still not stored.
    EXPECT_EQ(NewsUrl(), "127.0.0.1") << list;  // it answered
    EXPECT_EQ(tree_.Read(kNewsIni), local) << list;
  }
}

TEST_F(HttpGetTest, ProbeRecordsNothingWhenNoServerAnswers) {
  START_NGINX();  // serves no webnews.html: every server answers 404
  const std::string local = "[Group1]\r\ns1=127.0.0.1\r\n[Group2]\r\ns1=127.0.0.1\r\n";
  tree_.Write(kNewsIni, local);
  WritePrivateProfileStringA("News", "URL", "stale", kSettingIni);
  RunWebNewsProbe(Fixed(0));
  // No server answered, so the stale URL is replaced by an empty value and the list is left alone.
  EXPECT_EQ(NewsUrl(), "");
  EXPECT_EQ(tree_.Read(kNewsIni), local);
}

TEST_F(HttpGetTest, ProbeWithNoServersOnlyClearsTheUrl) {
  // With no list file at all, the probe's only effect is emptying the URL.
  WritePrivateProfileStringA("News", "URL", "stale", kSettingIni);
  RunWebNewsProbe(Fixed(0));
  EXPECT_EQ(NewsUrl(), "");
}

// Peers on 127.0.0.2-127.0.0.6 (same port) record the order of the tries.
class ProbeOrderTest : public HttpGetTest {
 protected:
  // Starts a peer per address; those in `answering` serve a list with their
  // own address, the others answer 404.
  void StartPeers(const std::vector<std::string> &addresses,
                  const std::vector<std::string> &answering) {
    port_ = FreeLoopbackPort();
    // All the peers share one port, set as the default, so list entries without a port reach them
    // by address alone.
    SetHttpServerPort(port_);
    for (const std::string &address : addresses) {
      bool answers = false;
      for (const std::string &a : answering) answers |= a == address;
      std::string answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 1\r\n\r\nx";
      if (answers) {
        const std::string list = "[Group1]\r\ns1=" + address + "\r\n";
        // The list names the answering peer's own address, so it passes the check against the host
        // the probe asked.
        answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list;
      }
      // The callback records each peer's address as requests arrive, which gives the order of the
      // probe's tries.
      auto peer = std::make_unique<CannedPeer>(address.c_str(), port_, answer, [this, address] {
        std::lock_guard<std::mutex> lock(orderMutex_);
        order_.push_back(address);
      });
      ASSERT_TRUE(peer->Ok()) << address;
      peers_.push_back(std::move(peer));
    }
  }
  std::vector<std::string> Order() {
    std::lock_guard<std::mutex> lock(orderMutex_);
    return order_;
  }
  int port_ = 0;
  std::vector<std::unique_ptr<CannedPeer>> peers_;
  std::mutex orderMutex_;
  std::vector<std::string> order_;
};

TEST_F(ProbeOrderTest, RandomStartThenRoundThenTheOtherGroup) {
  ASSERT_NO_FATAL_FAILURE(StartPeers({"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"},
                                     {"127.0.0.6"}));
  tree_.Write(kNewsIni,
              "[Group1]\r\ns1=127.0.0.2\r\ns2=127.0.0.3\r\ns3=127.0.0.4\r\n"
              "[Group2]\r\ns1=127.0.0.5\r\ns2=127.0.0.6\r\n");
  // The login server's group is 1; random 5 starts group 1 at s3 (5 mod 3)
  // and group 2 at s2 (5 mod 2).
  WritePrivateProfileStringA("RIGHT", "lastindex", "1", ".\\server.ini");
  WritePrivateProfileStringA("RIGHT", "Network1", "1", ".\\server.ini");
  RunWebNewsProbe(Fixed(5));
  EXPECT_EQ(Order(), (std::vector<std::string>{"127.0.0.4", "127.0.0.2", "127.0.0.3", "127.0.0.6"}));
  EXPECT_EQ(NewsUrl(), "127.0.0.6");
  // The stored list is the answering server's copy, which replaces both local groups.
  EXPECT_EQ(tree_.Read(kNewsIni), "[Group1]\r\ns1=127.0.0.6\r\n");
}

TEST_F(ProbeOrderTest, NetworkTwoStartsWithGroupTwo) {
  ASSERT_NO_FATAL_FAILURE(StartPeers({"127.0.0.2", "127.0.0.3"}, {"127.0.0.2", "127.0.0.3"}));
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.2\r\n[Group2]\r\ns1=127.0.0.3\r\n");
  // Setting Network0 to 2 makes group 2 go first. Its only server answers, so group 1 is never
  // tried.
  WritePrivateProfileStringA("RIGHT", "Network0", "2", ".\\server.ini");
  RunWebNewsProbe(Fixed(0));
  EXPECT_EQ(Order(), (std::vector<std::string>{"127.0.0.3"}));
  EXPECT_EQ(NewsUrl(), "127.0.0.3");
}

TEST_F(ProbeOrderTest, ServerClosingWithoutAnswerIsNotRecorded) {
  port_ = FreeLoopbackPort();
  SetHttpServerPort(port_);
  CannedPeer silent("127.0.0.2", port_, "");
  ASSERT_TRUE(silent.Ok());
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.2\r\n");
  RunWebNewsProbe(Fixed(0));
  // The peer received the request but closed without answering, so no server is recorded.
  EXPECT_EQ(silent.Requests().size(), 1u);
  EXPECT_EQ(NewsUrl(), "");
}

TEST_F(HttpGetTest, StartedProbeRunsDetached) {
  START_NGINX();
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.1\r\n");
  Serve("webnews.html", "[Group1]\r\ns1=127.0.0.1\r\n");
  // The probe starts on its own thread and returns at once. The loop waits up to 200 × 50 ms = 10
  // s for the URL to appear.
  ASSERT_TRUE(StartWebNewsProbe());
  for (int i = 0; i < 200 && NewsUrl() != "127.0.0.1"; ++i) Sleep(50);
  EXPECT_EQ(NewsUrl(), "127.0.0.1");
  // Let the thread finish its exchange before the tree goes.
  for (int i = 0; i < 200 && LeftoverTempFiles() != 0; ++i) Sleep(50);
}

}  // namespace

#undef START_NGINX

namespace {

// The query form: values encoded ('/' and '=' too), keys checked.
TEST_F(HttpGetTest, QueryValuesAreEncodedAndKeysChecked) {
  const int port = FreeLoopbackPort();
  CannedPeer peer("127.0.0.1", port, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_TRUE(peer.Ok());
  SetHttpServerPort(port);
  // The path keeps its double slash as given. The values encode '&', '=', '/', '#' and the space,
  // and an empty value gives "e=".
  EXPECT_EQ(HttpGetQueryFile("127.0.0.1", "a//b.aspx", {{"k", "v"}, {"code", "a&b=c/d#e f"}, {"e", ""}},
                             "..\\cfg\\q.html", 3000, kF10BodyLimit),
            1);
  ASSERT_EQ(peer.Requests().size(), 1u);
  const std::string request = peer.Requests()[0];
  EXPECT_EQ(request.substr(0, request.find("\r\n")),
            "GET /a//b.aspx?k=v&code=a%26b%3Dc%2Fd%23e%20f&e= HTTP/1.0");
  // A key containing '=', '&' or a space, or an empty key, is refused. The peer's count staying at
  // one shows none of them connected.
  for (const char *key : {"a=b", "a&b", "", "a b"}) {
    EXPECT_EQ(HttpGetQueryFile("127.0.0.1", "a", {{key, "v"}}, "..\\cfg\\q.html", 3000, kF10BodyLimit), 0)
        << key;
  }
  EXPECT_EQ(peer.Requests().size(), 1u);
}

}  // namespace
