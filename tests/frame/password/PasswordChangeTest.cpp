// The password change's tables: what each result code shows, the relay
// reply read into a code and a message, the listener's and the relay
// sockets' failure texts, and when the loopback relay is used.
#include "frame/password/PasswordChange.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/user/MessageBox.h"

namespace {

constexpr const char *kSuccess = "修改密码成功，下次登录请使用新密码。  ";

struct OutcomeCase {
  const char *reply;
  std::string text;
  std::string caption;
  UINT icon;
};

// A reply's code decides the box; 0 shows the fixed text whatever the
// message says, and a code that is not a number counts as 0.
TEST(PasswordChangeTest, RelayReplyOutcomes) {
  const OutcomeCase cases[] = {
      {"x|-1|旧密码不正确\n", "旧密码不正确", "修改密码失败", MB_ICONERROR},
      {"x|0|ignored text\n", kSuccess, "提示", MB_ICONINFORMATION},
      {"x|2|密码已修改，请重新登录\n", "密码已修改，请重新登录", "修改密码成功", MB_ICONINFORMATION},
      {"x|abc|whatever\n", kSuccess, "提示", MB_ICONINFORMATION},
      {"x| -7 |  spaced message  \n", "spaced message", "修改密码失败", MB_ICONERROR},
      {"only one field\n", kSuccess, "提示", MB_ICONINFORMATION},
      {"x|-99999999999|huge\n", "huge", "修改密码失败", MB_ICONERROR},  // keeps its sign
  };
  for (const OutcomeCase &c : cases) {
    const PasswordRelayReply reply = ParsePasswordRelayReply(c.reply);
    const PasswordNotice notice = PasswordOutcome(reply.code, reply.message.c_str());
    EXPECT_EQ(notice.text, c.text) << c.reply;
    EXPECT_EQ(notice.caption, c.caption) << c.reply;
    EXPECT_EQ(notice.flags, c.icon | MB_TOPMOST) << c.reply;
  }
}

TEST(PasswordChangeTest, ReplyFieldsAreCutTo511Characters) {
  const std::string reply = "x|3|" + std::string(600, 'm') + "\n";
  const PasswordRelayReply parsed = ParsePasswordRelayReply(reply.c_str());
  EXPECT_EQ(parsed.code, 3);
  EXPECT_EQ(parsed.message, std::string(511, 'm'));
}

TEST(PasswordChangeTest, FailureTexts) {
  const std::pair<int, const char *> listener[] = {
      {1, "网络初始化失败(1)，无法修改密码。  "}, {2, "网络初始化失败(2)，无法修改密码。  "},
      {3, "网络错误，没有可用的端口。无法修改密码。  "}, {4, "网络初始化失败(3)，无法修改密码。  "},
      {5, "网络初始化失败(4)，无法修改密码。  "}, {6, "网络初始化失败(5)，无法修改密码。  "},
  };
  for (const auto &[code, text] : listener) {
    const PasswordNotice n = PasswordListenerFailure(code);
    EXPECT_EQ(n.text, text) << code;
    EXPECT_EQ(n.caption, "错误");
    EXPECT_EQ(n.flags, MB_ICONERROR | MB_TOPMOST);
  }
  const std::pair<int, const char *> sockets[] = {
      {6, "网络初始化失败(6)，无法修改密码。  "}, {7, "网络初始化失败(7)，无法修改密码。  "},
      {8, "网络初始化失败(8)，无法修改密码。  "}, {9, "网络初始化失败(9)，无法修改密码。  "},
  };
  for (const auto &[code, text] : sockets) {
    const PasswordNotice n = PasswordSocketFailure(code);
    EXPECT_EQ(n.text, text) << code;
    EXPECT_EQ(n.caption, "错误");
  }
}

// The relay server counts only with GreenWay, an address and a port; a
// proxy alone also sends the change through the loopback relay.
TEST(PasswordChangeTest, LoopbackRelayChoice) {
  struct Case {
    int greenWay;
    int useProxy;
    const char *gc;
    int gcPort;
    bool relayServer;
    bool loopback;
  };
  const Case cases[] = {
      {0, 0, "10.0.0.1", 9000, false, false}, {1, 0, "10.0.0.1", 9000, true, true},
      {1, 0, "10.0.0.1", 0, false, false},    {1, 1, "10.0.0.1", 0, false, true},
      {1, 0, "", 9000, false, false},         {0, 1, "", 0, false, true},
  };
  for (const Case &c : cases) {
    PasswordServerSettings s;
    s.greenWay = c.greenWay;
    s.useProxy = c.useProxy;
    s.relayHost = c.gc;
    s.relayPort = c.gcPort;
    EXPECT_EQ(s.RelayServerInUse(), c.relayServer) << c.greenWay << c.useProxy << c.gc << c.gcPort;
    EXPECT_EQ(s.UsesLoopbackRelay(), c.loopback) << c.greenWay << c.useProxy << c.gc << c.gcPort;
  }
}

// The request takes at most 31 characters of each text.
TEST(PasswordChangeTest, RequestFieldsAreCut) {
  const std::string longText(40, 'p');
  const PasswordChangeRequest r("user", "old123", longText.c_str());
  EXPECT_STREQ(r.user, "user");
  EXPECT_STREQ(r.oldPassword, "old123");
  EXPECT_EQ(std::string(r.newPassword), std::string(31, 'p'));
}

}  // namespace
