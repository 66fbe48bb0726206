// "修改密码" without the account library, over loopback against the quote
// simulator: the information client's change request (kind 25) reaches the
// server, which changes the account's password; the main window shows the
// client's text; the new password logs in, the old no longer does, and a
// second change with the session's old password is refused.
#include <memory>
#include <string>
#include <vector>

#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/transport/ESock.h"
#include "net/login/SessionPasswords.h"
#include "net/ui/ChangeDiag.h"
#include "platform/kernel/Profile.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tools/quotesim/Simulator.h"

namespace passwordsimtest {
namespace {

constexpr const char *kUser = "trader";
constexpr const char *kOldPassword = "pw2468";
constexpr const char *kNewPassword = "new1357";
constexpr uint8_t kPasswordKind = 25;
constexpr const char *kChangedText = "用户密码修改成功，下次登录时请使用新密码。  ";

class PasswordRequestSim : public mainformtest::MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    ResetRequestQueue();
    WritePrivateProfileStringA("Server", "UserName", kUser, logintest::kUserIni);
    SetSessionPassword(SecretKind::Login, kOldPassword);
    quotesim::SimOptions options;
    options.accounts = {{kUser, kOldPassword}};
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    logintest::SetServer("127.0.0.1", sim_->Port());
    MakeFrame();
    NormalClient = new TNormalClnt(frame->Handle);
    ASSERT_EQ(NormalClient->ConnectAndLogin(nullptr), kLoginOk) << NormalClient->messageText;
    InstallNormalClient(NormalClient);
    ASSERT_TRUE(NormalClient->StartAsync());
    host.password = [](TChangeDiag &d) {
      d.Edit2->Text = kOldPassword;
      d.Edit3->Text = kNewPassword;
      d.Edit4->Text = kNewPassword;
      return static_cast<int>(mrOk);
    };
  }
  void TearDown() override {
    for (const quotesim::MalformedRequest &m : sim_ != nullptr ? sim_->MalformedRequests()
                                                               : std::vector<quotesim::MalformedRequest>{})
      ADD_FAILURE() << "malformed request of kind " << int(m.kind) << ": " << m.reason;
    delete NormalClient;
    NormalClient = nullptr;
    ResetRequestQueue();
    frame.reset();
    sim_.reset();
    socktest::DiscardQueue();
    ForgetSessionPassword(SecretKind::Login);
    SetSocketLocking(true);
    WSACleanup();
    MainformTest::TearDown();
  }

  // A fresh login with the password: the client's result.
  int LoginWith(const char *password) {
    SetSessionPassword(SecretKind::Login, password);
    TNormalClnt client(nullptr);
    const int result = client.ConnectAndLogin(nullptr);
    SetSessionPassword(SecretKind::Login, kOldPassword);
    return result;
  }

  std::unique_ptr<quotesim::Simulator> sim_;
};

TEST_F(PasswordRequestSim, TheChangeReachesTheServer) {
  frame->N73Click();
  ASSERT_TRUE(socktest::PumpUntil([&] { return !boxes.empty(); }));
  EXPECT_EQ(sim_->Requests(kPasswordKind), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kChangedText);
  EXPECT_EQ(LoginWith(kNewPassword), kLoginOk);
  EXPECT_EQ(LoginWith(kOldPassword), kLoginRefused);

  // The session still holds the old password: the server refuses the next
  // change, and the client shows the server's text.
  frame->N73Click();
  ASSERT_TRUE(socktest::PumpUntil([&] { return boxes.size() >= 2; }));
  EXPECT_EQ(sim_->Requests(kPasswordKind), 2u);
  EXPECT_EQ(boxes[1].text.rfind(quotesim::kWrongPasswordText, 0), 0u) << boxes[1].text;
  EXPECT_EQ(LoginWith(kNewPassword), kLoginOk);
}

}  // namespace
}  // namespace passwordsimtest
