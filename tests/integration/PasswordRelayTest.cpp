// The password change through the account library's stand-in: directly
// to a line server, and through the loopback relay (the library's line is
// taken by the listener and forwarded to the line server). Every failure
// that waits (a library that never connects, a server that never answers)
// ends within the step limit with its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/password/PasswordChange.h"
#include "platform/kernel/ModuleApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "tests/support/LineServer.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/MissingPeer.h"
#include "TestPaths.h"

namespace password_relay_test {

namespace {

constexpr const char *kSuccess = "修改密码成功，下次登录请使用新密码。  ";
constexpr DWORD kLimitMs = 300;
// Far above the step limit, far below a hang.
constexpr ULONGLONG kBoundMs = 5000;

using socktest::LineServer;

class PasswordRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
#ifdef ZK_ACCOUNT_FIXTURE_DIR
    const char *dir = ZK_ACCOUNT_FIXTURE_DIR;
#else
    const char *dir = std::getenv("ZK_ACCOUNT_FIXTURE_DIR");
#endif
    if (dir == nullptr) return;
    const std::filesystem::path file = std::filesystem::path(dir) / "good" / "libZERezuvirOve.so";
    if (!std::filesystem::exists(file)) return;
    library_ = LoadLibraryA(file.c_str());
    if (library_ == nullptr) return;
    entry_ = reinterpret_cast<ModifyAccountPasswordProc>(
        reinterpret_cast<void *>(GetProcAddress(library_, kModifyAccountPasswordEntry)));
  }
  void TearDown() override {
    if (library_ != nullptr) FreeLibrary(library_);
    WSACleanup();
  }

  static PasswordServerSettings Direct(int port) {
    PasswordServerSettings s;
    s.loginHost = "127.0.0.1";
    s.loginPort = port;
    return s;
  }
  static PasswordServerSettings ThroughProxy(int port) {
    PasswordServerSettings s = Direct(port);
    s.useProxy = 1;
    return s;
  }
  static PasswordServerSettings ThroughRelayServer(int port) {
    PasswordServerSettings s;
    s.greenWay = 1;
    s.relayHost = "127.0.0.1";
    s.relayPort = port;
    s.loginHost = "127.0.0.1";
    s.loginPort = 1;  // never reached: the relay server takes the line
    return s;
  }

  PasswordNotice Change(const char *user, const PasswordServerSettings &settings) {
    const PasswordChangeRequest request(user, "old123", "new4567");
    return ChangePasswordThroughLibrary(entry_, request, settings, kLimitMs);
  }

  HMODULE library_ = nullptr;
  ModifyAccountPasswordProc entry_ = nullptr;
};

#define NEED_LIBRARY() \
  if (entry_ == nullptr) ZK_SKIP_MISSING() << "account library stand-in not built"

struct RoadCase {
  const char *name;
  PasswordServerSettings (*settings)(int port);
  std::string reply;
  std::string text;
  std::string caption;
};

// The server's answer decides the box on every road; the line it got is
// the library's request, unchanged by the relay.
TEST_F(PasswordRelayTest, ServerAnswerOnEveryRoad) {
  NEED_LIBRARY();
  const RoadCase cases[] = {
      {"direct success", Direct, "S|0|done\n", kSuccess, "提示"},
      {"direct refusal", Direct, "S|-1|旧密码错误\n", "旧密码错误", "修改密码失败"},
      {"proxy success", ThroughProxy, "S|0|done\n", kSuccess, "提示"},
      {"proxy refusal", ThroughProxy, "S|-1|旧密码错误\n", "旧密码错误", "修改密码失败"},
      {"proxy notice", ThroughProxy, "S|2|请重新登录\n", "请重新登录", "修改密码成功"},
      {"relay server", ThroughRelayServer, "S|0|done\n", kSuccess, "提示"},
  };
  for (const RoadCase &c : cases) {
    LineServer server(c.reply);
    const PasswordNotice notice = Change("trader01", c.settings(server.port()));
    EXPECT_EQ(notice.text, c.text) << c.name;
    EXPECT_EQ(notice.caption, c.caption) << c.name;
    EXPECT_TRUE(notice.flags & MB_TOPMOST) << c.name;
    EXPECT_EQ(server.received(), "BIM|trader01|old123|new4567|8\n") << c.name;
  }
}

struct WaitCase {
  const char *name;
  const char *user;
  bool answers;
  std::string text;
  std::string caption;
};

// Failures on the relay end within the step limit: a library that fails
// shows its own text at once, one that never connects the listener's, a
// server that never answers the receive's.
TEST_F(PasswordRelayTest, RelayFailuresEndInTime) {
  NEED_LIBRARY();
  const WaitCase cases[] = {
      {"library refuses", "refused", true, "library refused", "修改密码失败"},
      {"library never connects", "mute", true, "网络初始化失败(4)，无法修改密码。  ", "错误"},
      {"server never answers", "trader01", false, "网络初始化失败(9)，无法修改密码。  ", "错误"},
  };
  for (const WaitCase &c : cases) {
    LineServer server(c.answers ? "S|0|done\n" : "");
    const ULONGLONG start = GetTickCount64();
    const PasswordNotice notice = Change(c.user, ThroughProxy(server.port()));
    EXPECT_LT(GetTickCount64() - start, kBoundMs) << c.name;
    EXPECT_EQ(notice.text, c.text) << c.name;
    EXPECT_EQ(notice.caption, c.caption) << c.name;
  }
}

// Nobody listens at the server's port: the connection step's text.
TEST_F(PasswordRelayTest, UnreachableServerShowsTheConnectText) {
  NEED_LIBRARY();
  int port = 0;
  {
    socktest::LoopbackListener gone;
    port = gone.port();
  }
  const PasswordNotice notice = Change("trader01", ThroughProxy(port));
  EXPECT_EQ(notice.text, "网络初始化失败(7)，无法修改密码。  ");
}

}  // namespace

#undef NEED_LIBRARY

}  // namespace password_relay_test
