// The HTTP GET and the web-news probe against real peers on loopback: nginx
// serving a folder of the test, tinyproxy forwarding to it, and small canned
// peers of the test for answers a real server does not give (a short body,
// an oversized header, a close without an answer).
//
// nginx and tinyproxy run in the foreground on free loopback ports with
// configurations this test writes into its program tree; a test skips only
// when its program is not installed.
#include <gtest/gtest.h>

#include <atomic>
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
  for (const auto &entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().extension() == ".tmp") ++n;
  }
  return n;
}

// A bytes pattern that shows misplaced or lost pieces.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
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
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const BOOL on = TRUE;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&on), sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address);
    a.sin_port = htons(static_cast<USHORT>(port));
    ok_ = bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
          listen(listener_, 8) == 0;
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~CannedPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closesocket(listener_);
  }
  bool Ok() const { return ok_; }
  std::vector<std::string> Requests() {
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
      if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
      const SOCKET c = accept(listener_, nullptr, nullptr);
      if (c == INVALID_SOCKET) continue;
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      if (onRequest_) onRequest_();
      size_t at = 0;
      while (at < answer_.size()) {
        const int n = send(c, answer_.data() + at, static_cast<int>(answer_.size() - at), 0);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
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
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Proxy);
  }
  void TearDown() override {
    SetHttpServerPort(80);
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
    WSACleanup();
  }

  // nginx serving Zenk/www on a free loopback port; false (with a skip
  // recorded) when nginx is not installed.
  bool StartNginx() {
    const std::string program = FindProgram("nginx");
    if (program.empty()) return false;
    nginxPort_ = FreeLoopbackPort();
    const std::string dir = tree_.Path("nginx").string();
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(tree_.Path("Zenk/www"));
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
    EXPECT_TRUE(nginx_->WaitListening(nginxPort_)) << nginx_->Log();
    SetHttpServerPort(nginxPort_);
    return true;
  }

  void Serve(const std::string &name, const std::string &content) {
    tree_.Write("Zenk/www/" + name, content);
  }

  ProgramTree tree_;
  std::unique_ptr<PeerProcess> nginx_;
  int nginxPort_ = 0;
};

#define START_NGINX()                                                                    \
  do {                                                                                   \
    if (!StartNginx()) ZK_SKIP_MISSING() << "nginx is not installed (Debian package nginx-light)"; \
  } while (0)

TEST_F(HttpGetTest, FullBodyReplacesTheTargetAndLeavesNoTemporaryFile) {
  START_NGINX();
  const std::string body = Pattern(100000);  // many receives
  Serve("f10/page.html", body);
  tree_.Write("Zenk/cfg/page.html", "old");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "f10/page.html", "..\\cfg\\page.html", 3000, 0), 1);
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
    EXPECT_EQ(HttpGetExchange("127.0.0.1", c.path, "..\\cfg\\page.html", 3000, 0),
              HttpGetOutcome::kFailed)
        << c.why;
    EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), "old") << c.why;
  }
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

TEST_F(HttpGetTest, NothingListeningFails) {
  SetHttpServerPort(FreeLoopbackPort());
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\a.html", 3000, 0), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/a.html"));
}

TEST_F(HttpGetTest, PathIsPercentEncoded) {
  START_NGINX();
  // The program's text is GBK: its bytes travel encoded and name the file.
  Serve("\xD0\xC2\xCE\xC5 \xD2\xB3.html", "spaced");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "\xD0\xC2\xCE\xC5 \xD2\xB3.html", "..\\cfg\\a.html", 3000, 0),
            1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "spaced");
  // A leading slash is not doubled.
  Serve("b.html", "bee");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "/b.html", "..\\cfg\\b.html", 3000, 0), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/b.html"), "bee");
}

TEST_F(HttpGetTest, RequestCarriesNoCallerLineBreaks) {
  const int port = FreeLoopbackPort();
  CannedPeer peer("127.0.0.1", port, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_TRUE(peer.Ok());
  SetHttpServerPort(port);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a\r\nX-Injected: 1\r\n\r\nb", "..\\cfg\\a.html", 3000, 0), 1);
  ASSERT_EQ(peer.Requests().size(), 1u);
  const std::string request = peer.Requests()[0];
  EXPECT_EQ(request.substr(0, request.find("\r\n")),
            "GET /a%0D%0AX-Injected%3A%201%0D%0A%0D%0Ab HTTP/1.0");
  EXPECT_EQ(request.find("X-Injected:"), std::string::npos);
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n"), std::string::npos);
  // A host that could break the request is refused before any connection.
  EXPECT_EQ(HttpGetFile("127.0.0.1\r\nX: y", "a", "..\\cfg\\a.html", 3000, 0), 0);
  EXPECT_EQ(peer.Requests().size(), 1u);
}

// Answers of canned peers: what arrives, and whether the exchange stores it.
TEST_F(HttpGetTest, CannedAnswers) {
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
    const int port = FreeLoopbackPort();
    CannedPeer peer("127.0.0.1", port, c.answer);
    ASSERT_TRUE(peer.Ok()) << c.name;
    SetHttpServerPort(port);
    tree_.Write("Zenk/cfg/page.html", "old");
    EXPECT_EQ(HttpGetFile("127.0.0.1", "page.html", "..\\cfg\\page.html", 3000, 0), c.stored ? 1 : 0)
        << c.name;
    EXPECT_EQ(tree_.Read("Zenk/cfg/page.html"), c.stored ? c.body : "old") << c.name;
    EXPECT_EQ(LeftoverTempFiles(), 0) << c.name;
  }
}

// A peer that stops sending runs into the time-out and fails.
TEST_F(HttpGetTest, StalledBodyFailsAtTheTimeOut) {
  // A bare listener: its backlog takes the connection, nothing is ever sent.
  const int stallPort = FreeLoopbackPort();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  a.sin_port = htons(static_cast<USHORT>(stallPort));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  SetHttpServerPort(stallPort);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "page.html", "..\\cfg\\page.html", 300, 0), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/page.html"));
  closesocket(listener);
}

// Two exchanges at once each use their own temporary file.
TEST_F(HttpGetTest, ConcurrentExchangesDoNotShareTheTemporaryFile) {
  START_NGINX();
  const std::string one = Pattern(300000);
  const std::string two = std::string(200000, 'z');
  Serve("one.html", one);
  Serve("two.html", two);
  int r1 = 0, r2 = 0;
  std::thread t([&] { r1 = HttpGetFile("127.0.0.1", "one.html", "..\\cfg\\one.html", 3000, 0); });
  r2 = HttpGetFile("127.0.0.1", "two.html", "..\\cfg\\two.html", 3000, 0);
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
    if (user != nullptr) config += std::string("BasicAuth ") + user + " " + password + "\n";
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
  logintest::SetProxy(3, proxyPort_, false);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "news/a b.html", "..\\cfg\\a.html", 3000, 0), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), Pattern(20000));
  // The proxy handled the absolute address.
  const std::string expected =
      "GET http://127.0.0.1:" + std::to_string(nginxPort_) + "/news/a%20b.html";
  EXPECT_NE(proxy_->Log().find(expected), std::string::npos) << proxy_->Log();
  // A 404 through the proxy fails as well.
  EXPECT_EQ(HttpGetFile("127.0.0.1", "missing.html", "..\\cfg\\b.html", 3000, 0), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/b.html"));
}

TEST_F(HttpProxyTest, ProxyWithBasicAuthorisation) {
  START_NGINX();
  if (!StartProxy("webuser", "web-pass")) ZK_SKIP_MISSING() << "tinyproxy is not installed";
  Serve("a.html", "through");
  logintest::SetProxy(3, proxyPort_, true, "webuser", "web-pass");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\a.html", 3000, 0), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "through");
  logintest::SetProxy(3, proxyPort_, true, "webuser", "wrong");
  EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\b.html", 3000, 0), 0);
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/b.html"));
}

TEST_F(HttpProxyTest, ProxyWithoutPortIsNotUsed) {
  START_NGINX();
  Serve("a.html", "direct");
  // An HTTP proxy with port 0, and no proxy at all: both go directly.
  for (int useProxy : {3, 0}) {
    logintest::SetProxy(useProxy, 0, false);
    std::filesystem::remove(tree_.Path("Zenk/cfg/a.html"));
    EXPECT_EQ(HttpGetFile("127.0.0.1", "a.html", "..\\cfg\\a.html", 3000, 0), 1) << useProxy;
    EXPECT_EQ(tree_.Read("Zenk/cfg/a.html"), "direct") << useProxy;
  }
}

// ---------------------------------------------------------------------------
// The news list check.

TEST_F(HttpGetTest, VerifyWebNewsList) {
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
  };
  for (const auto &c : cases) {
    tree_.Write("Zenk/bin/list.ini", c.text);
    EXPECT_EQ(VerifyWebNewsList("list.ini", c.host), c.valid) << c.text << " / " << c.host;
  }
  EXPECT_FALSE(VerifyWebNewsList("missing.ini", "127.0.0.1"));
}

TEST_F(HttpGetTest, RefusedListIsAnsweredButNotStored) {
  START_NGINX();
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.1\r\n");
  Serve("webnews.html", "[Group1]\r\ns1=127.0.0.1\r\ns2=10.1\r\n");
  EXPECT_EQ(HttpGetExchange("127.0.0.1", "webnews.html", "..\\cfg\\webnews.ini", 3000, 1),
            HttpGetOutcome::kAnswered);
  EXPECT_EQ(HttpGetFile("127.0.0.1", "webnews.html", "..\\cfg\\webnews.ini", 3000, 1), 0);
  EXPECT_EQ(tree_.Read(kNewsIni), "[Group1]\r\ns1=127.0.0.1\r\n");
  EXPECT_EQ(LeftoverTempFiles(), 0);
}

// ---------------------------------------------------------------------------
// The probe.

std::function<unsigned()> Fixed(unsigned value) {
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
  EXPECT_EQ(NewsUrl(), "");
  EXPECT_EQ(tree_.Read(kNewsIni), local);
}

TEST_F(HttpGetTest, ProbeWithNoServersOnlyClearsTheUrl) {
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
    SetHttpServerPort(port_);
    for (const std::string &address : addresses) {
      bool answers = false;
      for (const std::string &a : answering) answers |= a == address;
      std::string answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 1\r\n\r\nx";
      if (answers) {
        const std::string list = "[Group1]\r\ns1=" + address + "\r\n";
        answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list;
      }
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
  EXPECT_EQ(tree_.Read(kNewsIni), "[Group1]\r\ns1=127.0.0.6\r\n");
}

TEST_F(ProbeOrderTest, NetworkTwoStartsWithGroupTwo) {
  ASSERT_NO_FATAL_FAILURE(StartPeers({"127.0.0.2", "127.0.0.3"}, {"127.0.0.2", "127.0.0.3"}));
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.2\r\n[Group2]\r\ns1=127.0.0.3\r\n");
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
  EXPECT_EQ(silent.Requests().size(), 1u);
  EXPECT_EQ(NewsUrl(), "");
}

TEST_F(HttpGetTest, StartedProbeRunsDetached) {
  START_NGINX();
  tree_.Write(kNewsIni, "[Group1]\r\ns1=127.0.0.1\r\n");
  Serve("webnews.html", "[Group1]\r\ns1=127.0.0.1\r\n");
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
  EXPECT_EQ(HttpGetQueryFile("127.0.0.1", "a//b.aspx", {{"k", "v"}, {"code", "a&b=c/d#e f"}, {"e", ""}},
                             "..\\cfg\\q.html", 3000),
            1);
  ASSERT_EQ(peer.Requests().size(), 1u);
  const std::string request = peer.Requests()[0];
  EXPECT_EQ(request.substr(0, request.find("\r\n")),
            "GET /a//b.aspx?k=v&code=a%26b%3Dc%2Fd%23e%20f&e= HTTP/1.0");
  for (const char *key : {"a=b", "a&b", "", "a b"}) {
    EXPECT_EQ(HttpGetQueryFile("127.0.0.1", "a", {{key, "v"}}, "..\\cfg\\q.html", 3000), 0) << key;
  }
  EXPECT_EQ(peer.Requests().size(), 1u);
}

}  // namespace
