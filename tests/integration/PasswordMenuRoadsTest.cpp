// "修改密码" from the main window's menu item to the server: with the
// account library's stand-in installed, directly and through the loopback
// relay to a line server, each ending in the box its answer gives; without
// the library, the information client's change request to the quote-server
// simulator and back, after which only the new password logs in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/main/Mainform.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/info/RequestSlot.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SessionPasswords.h"
#include "net/ui/ChangeDiag.h"
#include "net/ui/ClientRight.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/ModuleApi.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "tests/integration/InstalledTree.h"
#include "tests/integration/TestAccount.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/LineServer.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"
#include "views/helpers/ViewFlags.h"
#include "TestPaths.h"

namespace password_menu_roads_test {

namespace {

using integrationtest::kPassword;
using integrationtest::kUser;
using socktest::LineServer;

constexpr const char *kNewPassword = "new4567";
constexpr const char *kLibrarySuccess = "修改密码成功，下次登录请使用新密码。  ";
constexpr const char *kClientSuccess = "用户密码修改成功，下次登录时请使用新密码。  ";

class PasswordMenuRoadsTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    frame_ = std::make_unique<TMFrame>(nullptr);
    frame_->SetMenuHost(host_);
    host_.password = [this](TChangeDiag &dialog) {
      ++dialogs_;
      dialog.FormShow(nullptr);
      dialog.Edit2->Text = kPassword;
      dialog.Edit3->Text = kNewPassword;
      dialog.Edit4->Text = kNewPassword;
      return mrOk;
    };
  }

  void TearDown() override {
    NormalClient = nullptr;
    client_.reset();
    if (library_ != nullptr) FreeLibrary(library_);
    frame_.reset();
    ResetRequestQueue();
    ClearMarketTables();
    DataCenter::FreeInstance();
    sim_.reset();
    socktest::DiscardQueue();
    ForgetSessionPassword(SecretKind::Login);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // Copies the stand-in into the program folder and loads it by the name
  // the login panel uses; false when the stand-ins were not built.
  bool LoadAccountLibrary() {
#ifdef ZK_ACCOUNT_FIXTURE_DIR
    const char *dir = ZK_ACCOUNT_FIXTURE_DIR;
#else
    const char *dir = std::getenv("ZK_ACCOUNT_FIXTURE_DIR");
#endif
    if (dir == nullptr) return false;
    const std::filesystem::path from = std::filesystem::path(dir) / "good" / "libZERezuvirOve.so";
    if (!std::filesystem::exists(from)) return false;
    std::filesystem::copy_file(from, tree_.Path("Zenk/bin/libZERezuvirOve.so"),
                               std::filesystem::copy_options::overwrite_existing);
    library_ = LoadLibraryA(kAccountLibrary);
    return library_ != nullptr;
  }

  // A client that never connected stands for the login the menu needs.
  void LoggedInWithoutConnection() {
    client_ = std::make_unique<TNormalClnt>(nullptr);
    NormalClient = client_.get();
  }

  void StartSimulator() {
    quotesim::SimOptions options;
    options.accounts = {{kUser, kPassword}};
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    logintest::SetServer("127.0.0.1", sim_->Port());
  }

  // The information client logged in to the simulator, live, reporting to
  // the main window.
  void LogInToSimulator() {
    client_ = std::make_unique<TNormalClnt>(frame_->Handle);
    ASSERT_EQ(client_->ConnectAndLogin(nullptr), kLoginOk) << client_->messageText;
    InstallNormalClient(client_.get());
    ASSERT_TRUE(client_->StartAsync());
  }

  // Whether a fresh login with the password goes through.
  bool LogsInWith(const char *password) {
    SetSessionPassword(SecretKind::Login, password);
    TNormalClnt probe(nullptr);
    const bool ok = probe.ConnectAndLogin(nullptr) == kLoginOk;
    SetSessionPassword(SecretKind::Login, kPassword);
    return ok;
  }

  ProgramTree tree_;
  FakeMenuHost host_;  // before the window, which keeps a reference to it
  std::unique_ptr<TMFrame> frame_;
  std::unique_ptr<TNormalClnt> client_;
  std::unique_ptr<quotesim::Simulator> sim_;
  HMODULE library_ = nullptr;
  int dialogs_ = 0;
};

// How the library's line leaves the loopback relay, or the library's own
// road.
enum class Road { kDirect, kHttpProxy, kRelayChannel };

struct RoadCase {
  const char *name;
  const char *user;  // the user's own login name
  Road road;
  std::string reply;
  std::string text;
  std::string caption;
  bool reachesServer;
};

// The menu item runs the stand-in on every road; the box is the server's
// answer (or the library's own refusal, at once), and the line the server
// got carries the user's name and both passwords. Through the relay the
// line leaves by the user's transport: an HTTP proxy, or the relay channel.
TEST_F(PasswordMenuRoadsTest, TheLibraryRoadsEndInTheirBoxes) {
  if (!LoadAccountLibrary()) ZK_SKIP_MISSING() << "account library stand-ins not built";
  LoggedInWithoutConnection();
  const RoadCase cases[] = {
      {"direct success", kUser, Road::kDirect, "S|0|done\n", kLibrarySuccess, "提示", true},
      {"direct refusal", kUser, Road::kDirect, "S|-1|旧密码错误\n", "旧密码错误", "修改密码失败", true},
      {"proxy success", kUser, Road::kHttpProxy, "S|0|done\n", kLibrarySuccess, "提示", true},
      {"proxy refusal", kUser, Road::kHttpProxy, "S|-1|旧密码错误\n", "旧密码错误", "修改密码失败", true},
      {"proxy notice", kUser, Road::kHttpProxy, "S|2|请重新登录\n", "请重新登录", "修改密码成功", true},
      {"relay channel", kUser, Road::kRelayChannel, "S|0|done\n", kLibrarySuccess, "提示", true},
      {"library refuses", "refused", Road::kHttpProxy, "S|0|done\n", "library refused", "修改密码失败", false},
  };
  for (const RoadCase &c : cases) {
    SCOPED_TRACE(c.name);
    LineServer server(c.reply, c.road != Road::kDirect);
    const std::string port = std::to_string(server.port());
    const bool channel = c.road == Road::kRelayChannel;
    WritePrivateProfileStringA("Server", "UserName", c.user, logintest::kUserIni);
    // UseProxy 3: an HTTP proxy, here the server itself.
    logintest::SetProxy(c.road == Road::kHttpProxy ? 3 : 0, server.port(), false);
    WritePrivateProfileStringA("ProxyServer", "GreenWay", channel ? "1" : "0", logintest::kUserIni);
    WritePrivateProfileStringA("Server", "LoginServer", "127.0.0.1", kServerIni);
    WritePrivateProfileStringA("Server", "LoginPort", channel ? "1" : port.c_str(), kServerIni);
    WritePrivateProfileStringA("Server", "GC", channel ? "127.0.0.1" : "", kServerIni);
    WritePrivateProfileStringA("Server", "GCPort", channel ? port.c_str() : "0", kServerIni);
    boxes.clear();
    frame_->N73Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    if (c.reachesServer) {
      EXPECT_EQ(server.received(), std::string("BIM|") + c.user + "|" + kPassword + "|" + kNewPassword + "|8\n");
      EXPECT_EQ(server.tunnelRequest().rfind("CONNECT ", 0), c.road == Road::kDirect ? std::string::npos : 0u);
    }
    EXPECT_FALSE(ModalDialogOpen);
  }
  EXPECT_EQ(dialogs_, static_cast<int>(std::size(cases)));
}

// Without the library the new password goes to the quote server as the
// client's change request; its answer comes back as the box, and the next
// login takes the new password only. A wrong current password is refused
// with the server's text and changes nothing.
TEST_F(PasswordMenuRoadsTest, WithoutTheLibraryTheChangeGoesToTheQuoteServer) {
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  ASSERT_NO_FATAL_FAILURE(LogInToSimulator());
  ASSERT_EQ(GetModuleHandleA(kAccountLibrary), nullptr);
  const struct {
    const char *name;
    const char *sessionPassword;  // the current password the request carries
    std::string text;
  } cases[] = {
      {"wrong current password", "nope99", quotesim::kWrongPasswordText},
      {"right current password", kPassword, kClientSuccess},
  };
  uint32_t asked = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetSessionPassword(SecretKind::Login, c.sessionPassword);
    boxes.clear();
    frame_->N73Click();
    ++asked;
    ASSERT_TRUE(socktest::PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(sim_->Requests(kRequestPassword), asked);
    SetSessionPassword(SecretKind::Login, kPassword);
  }
  for (const quotesim::MalformedRequest &m : sim_->MalformedRequests())
    ADD_FAILURE() << "malformed request of kind " << int(m.kind) << ": " << m.reason;
  // The refused request changed nothing, or the second would have been
  // refused too; after it only the new password logs in.
  NormalClient = nullptr;
  client_.reset();
  EXPECT_TRUE(LogsInWith(kNewPassword));
  EXPECT_FALSE(LogsInWith(kPassword));
}

}  // namespace

}  // namespace password_menu_roads_test
