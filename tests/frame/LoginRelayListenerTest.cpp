// The account-verification relay: the one-shot loopback listener (one line
// of at most 126 bytes, within its time-out) and the forwarding of the line
// to the verification server with a reply of at most 511 bytes.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "net/login/LoginRelayListener.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/TimeApi.h"
#include "tests/support/LoopbackSockets.h"

namespace {

// Waits until the listener reports a port or a status.
bool WaitListening(const LoginRelayState &state) {
  for (int i = 0; i < 5000; ++i) {
    if (state.port != 0 || state.status != 0) return true;
    Sleep(1);
  }
  return false;
}

bool WaitEnd(const LoginRelayState &state) {
  for (int i = 0; i < 5000; ++i) {
    if (state.done != 0 || state.status != 0) return true;
    Sleep(1);
  }
  return false;
}

// Connects to the listener and sends bytes.
void SendTo(int port, const std::string &bytes) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<USHORT>(port));
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(send(s, bytes.data(), static_cast<int>(bytes.size()), 0), static_cast<int>(bytes.size()));
  closesocket(s);
}

class LoginRelayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(socktest::StartSockets()); }
  void TearDown() override { WSACleanup(); }
};

struct LineCase {
  std::string sent;
  bool done;
  int32_t status;
};

// A line up to its line feed is taken whole; one that has no line feed
// within 126 bytes, or ends without one, fails with status 6.
TEST_F(LoginRelayTest, ListenerTakesOneLineOfAtMost126Bytes) {
  const LineCase cases[] = {
      {"user|pw|8\n", true, 0},
      {std::string(125, 'a') + "\n", true, 0},
      {std::string(126, 'a') + "\n", false, kRelayReceiveFailed},
      {"no line feed", false, kRelayReceiveFailed},
  };
  for (const LineCase &c : cases) {
    std::shared_ptr<LoginRelayState> state = StartLoginRelayListener(5000);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(WaitListening(*state));
    ASSERT_EQ(state->status, 0);
    EXPECT_GT(state->port, 1023) << "an ephemeral port";
    ASSERT_NO_FATAL_FAILURE(SendTo(state->port, c.sent));
    ASSERT_TRUE(WaitEnd(*state));
    EXPECT_EQ(state->done != 0, c.done) << c.sent.size();
    EXPECT_EQ(state->status, c.status) << c.sent.size();
    if (c.done) {
      EXPECT_EQ(std::string(state->text), c.sent);
    }
  }
}

// Nobody connects within the time-out: status 5, and the port is closed.
TEST_F(LoginRelayTest, ListenerGivesUpAfterItsTimeOut) {
  std::shared_ptr<LoginRelayState> state = StartLoginRelayListener(100);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(WaitListening(*state));
  ASSERT_TRUE(WaitEnd(*state));
  EXPECT_EQ(state->status, kRelayAcceptFailed);
  EXPECT_EQ(state->done, 0);
  EXPECT_STREQ(RelayListenerFailureText(state->status), "网络初始化失败(4)，无法登录服务器。  ");
}

// The forwarded line arrives unchanged; the reply is read up to its line
// feed, and a reply with no line feed within 511 bytes fails with (9).
TEST_F(LoginRelayTest, ForwardSendsTheLineAndBoundsTheReply) {
  struct Case {
    std::string reply;
    int result;
  };
  const Case cases[] = {
      {"x|-1|密码错误\n", 0},
      {std::string(510, 'r') + "\n", 0},
      {std::string(600, 'r') + "\n", kForwardReceiveFailed},
      {"short", kForwardReceiveFailed},
  };
  for (const Case &c : cases) {
    socktest::LoopbackListener server;
    std::string got;
    std::thread peer([&] {
      SOCKET s = server.Accept();
      char buffer[256];
      int n = recv(s, buffer, sizeof buffer, 0);
      if (n > 0) got.assign(buffer, static_cast<size_t>(n));
      send(s, c.reply.data(), static_cast<int>(c.reply.size()), 0);
      closesocket(s);
    });
    std::string reply;
    const int result = ForwardRelayRequest("user|pw|8\n", "127.0.0.1", server.port(), 5000, &reply);
    peer.join();
    EXPECT_EQ(result, c.result) << c.reply.size();
    EXPECT_EQ(got, "user|pw|8\n");
    if (c.result == 0) {
      EXPECT_EQ(reply, c.reply);
    }
  }
  EXPECT_STREQ(RelayForwardFailureText(kForwardReceiveFailed), "网络初始化失败(9)，无法登录服务器。  ");
}

TEST_F(LoginRelayTest, ReplyFieldsAreTrimmedAndTheCodeIsDecimal) {
  RelayReply r = ParseRelayReply("ignored| -1 | 密码错误 \n");
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.message, "密码错误");
  r = ParseRelayReply("a|3|notice\n");
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.message, "notice");
}

}  // namespace
