// The login panel against the quote-server simulator: a login from the
// panel that ends with result 1 and the clients installed; a refused login
// that shows the server's text in the status line; offline browsing before
// and during a login; the account verification through the account
// library's stand-in, directly and through the local relay over the green
// channel.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/MissingPeer.h"
#include "frame/main/Mainform.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/login/ServiceAccount.h"
#include "net/login/SessionPasswords.h"
#include "net/realtime/RealDataClnt.h"
#include "net/ui/ClientRight.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/integration/InstalledTree.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"
#include "TestPaths.h"
#include "tests/integration/TestAccount.h"

namespace login_panel_test {

namespace {

using integrationtest::kPassword;
using integrationtest::kUser;
constexpr const char *kUserIni = "..\\..\\ZenkUser\\Server.ini";

// A posted marker whose action runs inside the loop that takes it (the
// panel's modal loop).
constexpr UINT kRunAction = WM_APP + 93;


// The keyring replaced by nothing: nothing is remembered, except the
// service account's password when a test sets one.
class NoSecretStore : public SecretStore {
 public:
  bool Store(SecretKind, const std::string &, const std::string &) override { return false; }
  std::optional<std::string> Lookup(SecretKind kind, const std::string &account) override {
    if (kind == SecretKind::AccountService && account == serviceUser && !servicePassword.empty())
      return servicePassword;
    return std::nullopt;
  }
  bool Clear(SecretKind, const std::string &) override { return true; }

  std::string serviceUser;
  std::string servicePassword;
};

// The service account the quote login uses after the account library
// checked the user.
constexpr const char *kServiceUser = "svc01";
constexpr const char *kServicePassword = "Sv7pQ2xd";

// The verification server: takes one connection, optionally opens the
// green channel's relay (answers its CONNECT), records the request line and
// answers `reply`.
class VerifyServer {
 public:
  VerifyServer(std::string reply, bool relay) : reply_(std::move(reply)), relay_(relay) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~VerifyServer() {
    listener_.Close();
    thread_.join();
  }
  int Port() const { return listener_.port(); }
  std::string Request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

 private:
  // Bytes up to and including `end`, or what came before the peer closed.
  static std::string ReadUntil(SOCKET s, const std::string &end) {
    std::string got;
    char c = 0;
    while (got.size() < 4096 && recv(s, &c, 1, 0) == 1) {
      got.push_back(c);
      if (got.size() >= end.size() && got.compare(got.size() - end.size(), end.size(), end) == 0) break;
    }
    return got;
  }
  void Serve() {
    const SOCKET s = listener_.Accept();
    if (s == INVALID_SOCKET) return;
    if (relay_) {
      ReadUntil(s, "\r\n\r\n");
      const char accepted[] = "HTTP/1.0 200 OK\r\n\r\n";
      send(s, accepted, static_cast<int>(sizeof accepted - 1), 0);
    }
    const std::string line = ReadUntil(s, "\n");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request_ = line;
    }
    send(s, reply_.data(), static_cast<int>(reply_.size()), 0);
    closesocket(s);
  }

  socktest::LoopbackListener listener_;
  std::string reply_;
  bool relay_;
  std::mutex mutex_;
  std::string request_;
  std::thread thread_;
};

// Message boxes are recorded and answered IDOK.
class LoginPanelTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    // The user's keys were moved already: the panel's start copies nothing.
    WritePrivateProfileStringA("Server", "Version", "1", kUserIni);
    WritePrivateProfileStringA("SpeedTest", "AskSpeedTest", "0", ".\\server.ini");
    WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", "20250101", ".\\server.ini");
    frame_ = std::make_unique<TMFrame>(nullptr);
  }

  void TearDown() override {
    panel_.reset();
    later_.Stop();
    frame_.reset();
    ResetRequestQueue();
    ClearMarketTables();
    DataCenter::FreeInstance();
    GetMarketLoadHooks() = MarketLoadHooks{};
    sim_.reset();
    socktest::DiscardQueue();
    SetTickCountBiasForTesting(0);
    ForgetSessionPassword(SecretKind::Login);
    SetSessionServiceUser(std::string());
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  void StartSimulator(quotesim::SimOptions options = {}) {
    if (options.accounts.empty() && options.refuseText.empty()) options.accounts = {{kUser, kPassword}};
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    WritePrivateProfileStringA("Server", "Port2", std::to_string(sim_->RealtimePort()).c_str(), ".\\server.ini");
  }

  // Server 0 of the list: the simulator (or an unused port), with a relay
  // host and port when given.
  void WriteServerList(int port, int gcPort = 0) {
    WritePrivateProfileStringA("RIGHT", "svraddr0", "127.0.0.1", ".\\server.ini");
    WritePrivateProfileStringA("RIGHT", "company0", "本机行情", ".\\server.ini");
    WritePrivateProfileStringA("RIGHT", "svrport0", std::to_string(port).c_str(), ".\\server.ini");
    if (gcPort != 0) {
      WritePrivateProfileStringA("RIGHT", "GC0", "127.0.0.1", ".\\server.ini");
      WritePrivateProfileStringA("RIGHT", "GCPort0", std::to_string(gcPort).c_str(), ".\\server.ini");
    }
  }

  TClientRight &MakePanel() {
    panel_ = std::make_unique<TClientRight>(nullptr, frame_.get(), false, &store_);
    panel_->acceptLogin = [this](LoginThread &thread) { return frame_->AcceptLogin(thread); };
    panel_->startWebNewsProbe = [] {};
    panel_->runSpeedTest = [](int, int &) { return false; };
    panel_->runServerEditor = [](int, int &) { return false; };
    return *panel_;
  }

  // Runs the action inside the modal loop once it runs.
  void Later(std::function<void()> action) { later_.Post(panel_->Handle, std::move(action)); }

  // ShowModal with a watchdog that cancels it (aborting a login) after
  // 60 s; -1 then.
  int ShowModalGuarded() {
    bool fired = false;
    TTimer watchdog(nullptr);
    watchdog.Interval = 60000;
    watchdog.OnTimer = [this, &fired](TObject *) {
      fired = true;
      panel_->ModalResult = 2;
    };
    watchdog.Enabled = true;
    const int result = panel_->ShowModal();
    return fired ? -1 : result;
  }

  // A click on a control's window with the mouse.
  static void Click(TWinControl *control) {
    controls_test::Press(control->Handle, 5, 5);
    controls_test::Release(control->Handle, 5, 5);
  }

  bool WaitIdle() {
    return socktest::PumpUntil(
        [this] { return panel_->Button1->Enabled && panel_->CurrentLoginThread() == nullptr; });
  }

  // The service account: its name in usersetting.ini, its password in
  // the stand-in keyring (each only when given).
  void ConfigureServiceAccount(const char *user, const char *password) {
    WritePrivateProfileStringA("AccountLibrary", "ServiceUser", user, "..\\cfg\\usersetting.ini");
    store_.serviceUser = user;
    store_.servicePassword = password;
  }

  // Copies the account library's stand-in (kind "good" or "bad") into the
  // program folder; false when the stand-ins were not built. Their folder
  // comes from the build, else from the environment variable of that name.
  bool InstallAccountLibrary(const char *kind) {
#ifdef ZK_ACCOUNT_FIXTURE_DIR
    const char *dir = ZK_ACCOUNT_FIXTURE_DIR;
#else
    const char *dir = std::getenv("ZK_ACCOUNT_FIXTURE_DIR");
#endif
    if (dir == nullptr) return false;
    const std::filesystem::path from = std::filesystem::path(dir) / kind / "libZERezuvirOve.so";
    if (!std::filesystem::exists(from)) return false;
    std::filesystem::copy_file(from, tree_.Path("Zenk/bin/libZERezuvirOve.so"),
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  }

  ProgramTree tree_;
  NoSecretStore store_;
  std::unique_ptr<quotesim::Simulator> sim_;
  std::unique_ptr<TMFrame> frame_;
  dialogtest::LaterActions later_{kRunAction};
  std::unique_ptr<TClientRight> panel_;
};

// The user clicks "联    机": the whole chain runs, the clients are handed
// to the main window and the panel closes with 1; the real-time login
// follows.
TEST_F(LoginPanelTest, LoginFromThePanelEndsWithResultOne) {
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  WriteServerList(sim_->Port());
  TClientRight &p = MakePanel();
  EXPECT_EQ(p.Edit1->Text(), kUser);
  p.Edit2->Text = kPassword;
  Later([&] { Click(p.XPButton1); });
  EXPECT_EQ(ShowModalGuarded(), 1);
  EXPECT_TRUE(boxes.empty());
  ASSERT_NE(NormalClient, nullptr);
  ASSERT_NE(RealDataClient, nullptr);
  EXPECT_STREQ(frame_->LoginName(), kUser);
  EXPECT_EQ(sim_->Logins(), 1u);
  EXPECT_EQ(logintest::ServerText("Address"), "127.0.0.1");
  EXPECT_EQ(logintest::ServerText("Port"), std::to_string(sim_->Port()));
  // Nothing of the password reached a file.
  for (const char *file : {"Zenk/bin/server.ini", "ZenkUser/Server.ini"})
    EXPECT_EQ(tree_.Read(file).find(kPassword), std::string::npos) << file;
  panel_.reset();
  ASSERT_TRUE(frame_->LoginRealTime());
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 1; }));
}

// A refusal: the server's text in the status line, the panel idle again,
// nothing installed.
TEST_F(LoginPanelTest, RefusedLoginShowsTheServersText) {
  quotesim::SimOptions options;
  options.refuseText = "账号已停用";
  ASSERT_NO_FATAL_FAILURE(StartSimulator(std::move(options)));
  WriteServerList(sim_->Port());
  TClientRight &p = MakePanel();
  p.Button1Click(nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(sim_->Refusals(), 1u);
  EXPECT_EQ(p.Status(), "提示: 账号已停用");
  EXPECT_EQ(p.Label6->Caption(), "提示: 账号已停用");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(NormalClient, nullptr);
  EXPECT_EQ(p.ModalResult(), 2);
}

// No server answers: the connection failure moves on to the next server,
// and after the last one the panel gives up with its box.
TEST_F(LoginPanelTest, UnreachableServersEndWithAllFailed) {
  socktest::RefusingPort refusing;
  const int unused = refusing.port();
  WriteServerList(unused);
  TClientRight &p = MakePanel();
  p.Button1Click(nullptr);
  ASSERT_TRUE(socktest::PumpUntil([&] { return !boxes.empty(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(p.Status(), "所有服务器的连接尝试均已失败");
  EXPECT_EQ(boxes[0].caption, "错误");
}

// Offline browsing before any login: result 3 and no connection.
TEST_F(LoginPanelTest, OfflineBrowsingGivesThree) {
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  WriteServerList(sim_->Port());
  MakePanel();
  Later([&] { Click(panel_->XPButton2); });
  EXPECT_EQ(ShowModalGuarded(), 3);
  EXPECT_EQ(sim_->Connections(), 0u);
  EXPECT_EQ(NormalClient, nullptr);
}

// Offline browsing while a login hangs: only the label is active, the
// result is 2 and the login is aborted.
TEST_F(LoginPanelTest, OfflineDuringALoginGivesTwoAndAborts) {
  quotesim::SimOptions options;
  options.replyDelayMs = 60000;
  ASSERT_NO_FATAL_FAILURE(StartSimulator(std::move(options)));
  WriteServerList(sim_->Port());
  WritePrivateProfileStringA("Option", "LoginTimeout", "60000", ".\\server.ini");
  TClientRight &p = MakePanel();
  // The second step is posted once the click is done (the click's own
  // pumping would run it early).
  Later([&] {
    Click(p.XPButton1);
    Later([&] {
      EXPECT_TRUE(socktest::PumpUntil([&] { return sim_->Connections() == 1; }));
      EXPECT_FALSE(p.XPButton2->Enabled);
      p.LabelOffline->OnClick(p.LabelOffline);
    });
  });
  EXPECT_EQ(ShowModalGuarded(), 2);
  EXPECT_EQ(p.CurrentLoginThread(), nullptr);
  EXPECT_EQ(NormalClient, nullptr);
}

// The account library without its entry refuses every login.
TEST_F(LoginPanelTest, AccountLibraryWithoutItsEntryRefuses) {
  if (!InstallAccountLibrary("bad")) ZK_SKIP_MISSING() << "account library stand-ins not built";
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  WriteServerList(sim_->Port());
  TClientRight &p = MakePanel();
  ASSERT_TRUE(p.HasAccountLibrary());
  EXPECT_EQ(p.CheckBox1->Caption(), "保存用户名");
  p.Button1Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "文件 ZERezuvirOve.dll 不正确。  ");
  EXPECT_EQ(sim_->Connections(), 0u);
  EXPECT_TRUE(p.Button1->Enabled);
}

// Direct verification: a refusal stops the login with the library's text; a
// notice is shown and the login goes on. With the library the password is
// neither shown nor kept.
TEST_F(LoginPanelTest, DirectVerification) {
  if (!InstallAccountLibrary("good")) ZK_SKIP_MISSING() << "account library stand-ins not built";
  // With the account library the password is the library's business: the
  // quote login goes with the service account.
  ConfigureServiceAccount(kServiceUser, kServicePassword);
  quotesim::SimOptions options;
  options.accounts = {{kServiceUser, kServicePassword}};
  ASSERT_NO_FATAL_FAILURE(StartSimulator(std::move(options)));
  WriteServerList(sim_->Port());
  {
    VerifyServer server("x|-1|账号未开通\n", false);
    WritePrivateProfileStringA("RIGHT", "login0", "127.0.0.1", ".\\server.ini");
    WritePrivateProfileStringA("RIGHT", "loginport0", std::to_string(server.Port()).c_str(), ".\\server.ini");
    TClientRight &p = MakePanel();
    EXPECT_EQ(p.Edit2->Text(), "");
    p.Edit2->Text = kPassword;
    p.Button1Click(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "账号未开通");
    EXPECT_EQ(boxes[0].caption, "登录失败");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(server.Request(), std::string("BIV|") + kUser + "|8\n");
    EXPECT_TRUE(p.Button1->Enabled);
    EXPECT_EQ(p.CurrentLoginThread(), nullptr);
    EXPECT_EQ(sim_->Connections(), 0u);
    EXPECT_EQ(logintest::ServerText("LoginServer"), "127.0.0.1");
  }
  boxes.clear();
  panel_.reset();
  {
    VerifyServer server("x|2|账号将于月底到期\n", false);
    WritePrivateProfileStringA("RIGHT", "loginport0", std::to_string(server.Port()).c_str(), ".\\server.ini");
    TClientRight &p = MakePanel();
    p.Edit2->Text = kPassword;
    Later([&] { Click(p.XPButton1); });
    EXPECT_EQ(ShowModalGuarded(), 1) << p.Status();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "账号将于月底到期");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(sim_->Logins(), 1u);
    EXPECT_STREQ(frame_->LoginName(), kServiceUser);
  }
  char stored[64] = {};
  GetPrivateProfileStringA("Server", "Password", "<none>", stored, sizeof stored, kUserIni);
  EXPECT_STREQ(stored, "");
}

// Relay verification over the green channel: the library's line reaches
// the verification server unchanged through the local listener; the
// relayed reply decides. -1 stops with its text; 3 shows it and goes on.
TEST_F(LoginPanelTest, RelayVerificationOverTheGreenChannel) {
  if (!InstallAccountLibrary("good")) ZK_SKIP_MISSING() << "account library stand-ins not built";
  ConfigureServiceAccount(kServiceUser, kServicePassword);
  WritePrivateProfileStringA("ProxyServer", "GreenWay", "1", kUserIni);
  WritePrivateProfileStringA("ProxyServer", "Version", "1", kUserIni);
  // The quote login that follows a passed check hangs at the relay here
  // until the connect time-out cuts it.
  WritePrivateProfileStringA("Option", "LoginTimeout", "1000", ".\\server.ini");
  {
    VerifyServer server("x|-1|密码错误\n", true);
    WriteServerList(1, server.Port());
    TClientRight &p = MakePanel();
    p.Edit2->Text = kPassword;
    p.Button1Click(nullptr);
    ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back().text);
    EXPECT_EQ(boxes[0].text, "密码错误");
    EXPECT_EQ(boxes[0].caption, "登录失败");
    EXPECT_EQ(server.Request(), std::string("BIV|") + kUser + "|8\n");
    EXPECT_TRUE(p.Button1->Enabled);
    EXPECT_EQ(p.CurrentLoginThread(), nullptr);
  }
  boxes.clear();
  panel_.reset();
  {
    VerifyServer server("x|3|请尽快修改密码\n", true);
    WriteServerList(1, server.Port());
    TClientRight &p = MakePanel();
    p.Edit2->Text = kPassword;
    p.Button1Click(nullptr);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请尽快修改密码");
    EXPECT_EQ(boxes[0].caption, "提示");
    // The login went on (and fails: nothing relays the quote login here).
    EXPECT_TRUE(p.CurrentLoginThread() != nullptr || p.Status().rfind("提示", 0) == 0);
    ASSERT_TRUE(WaitIdle());
  }
}

// A relay that never answers the line fails with "(9)" within the login
// time-out instead of waiting for ever.
TEST_F(LoginPanelTest, SilentRelayFailsWithNine) {
  if (!InstallAccountLibrary("good")) ZK_SKIP_MISSING() << "account library stand-ins not built";
  ConfigureServiceAccount(kServiceUser, kServicePassword);
  WritePrivateProfileStringA("ProxyServer", "GreenWay", "1", kUserIni);
  WritePrivateProfileStringA("ProxyServer", "Version", "1", kUserIni);
  WritePrivateProfileStringA("Option", "LoginTimeout", "500", ".\\server.ini");
  socktest::LoopbackListener silent;
  std::thread peer([&] {
    const SOCKET s = silent.Accept();
    if (s == INVALID_SOCKET) return;
    char buf[256];
    // Takes the relay's CONNECT, answers it, then says nothing more.
    std::string got;
    while (got.find("\r\n\r\n") == std::string::npos) {
      const int n = recv(s, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    const char accepted[] = "HTTP/1.0 200 OK\r\n\r\n";
    send(s, accepted, static_cast<int>(sizeof accepted - 1), 0);
    while (recv(s, buf, sizeof buf, 0) > 0) {
    }
    closesocket(s);
  });
  WriteServerList(1, silent.port());
  TClientRight &p = MakePanel();
  p.Edit2->Text = kPassword;
  p.Button1Click(nullptr);
  silent.Close();
  peer.join();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "网络初始化失败(9)，无法登录服务器。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_TRUE(p.Button1->Enabled);
}

// With the account library but without the service account's name or its
// stored password the panel refuses: the quote login never goes with an
// empty password, and nothing is verified or connected.
TEST_F(LoginPanelTest, AccountLibraryWithoutServiceAccountRefuses) {
  if (!InstallAccountLibrary("good")) ZK_SKIP_MISSING() << "account library stand-ins not built";
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  WriteServerList(sim_->Port());
  const std::pair<const char *, const char *> missing[] = {{"", kServicePassword}, {kServiceUser, ""}};
  for (const auto &[user, password] : missing) {
    ConfigureServiceAccount(user, password);
    VerifyServer server("x|0|ok\n", false);
    WritePrivateProfileStringA("RIGHT", "login0", "127.0.0.1", ".\\server.ini");
    WritePrivateProfileStringA("RIGHT", "loginport0", std::to_string(server.Port()).c_str(), ".\\server.ini");
    boxes.clear();
    TClientRight &p = MakePanel();
    p.Edit2->Text = kPassword;
    p.Button1Click(nullptr);
    ASSERT_EQ(boxes.size(), 1u) << user;
    EXPECT_EQ(boxes[0].text, "未配置账户库登录账号，无法登录。") << user;
    EXPECT_EQ(server.Request(), "") << user;
    EXPECT_EQ(sim_->Connections(), 0u) << user;
    EXPECT_TRUE(p.Button1->Enabled) << user;
    EXPECT_EQ(p.CurrentLoginThread(), nullptr) << user;
    panel_.reset();
  }
}

}  // namespace

}  // namespace login_panel_test
