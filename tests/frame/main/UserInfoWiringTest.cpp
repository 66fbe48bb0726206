// The main window's user information and screen capture: the trading
// panel's information box from usersetting.ini (its links open http and
// https addresses only, the hedge selectors hide when only speculation is
// traded), and the two menu items opening their dialogs modally with the
// key router paused.
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/XPTreeView.h"
#include "frame/about/Aboutbox.h"
#include "frame/capture/Captureform.h"
#include "platform/kernel/SafeOpener.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainformtest {
namespace {

class UserInfoWiringTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenSink(nullptr);
    MainformTest::TearDown();
  }
  TradePanel &Started(const std::string &settings) {
    tree.Write("Zenk/cfg/usersetting.ini", settings);
    MakeFrame(1);
    frame->FormCreate(frame.get());
    frame->LoadUserInfoLabels();
    return *frame->TradingPanel();
  }
  std::vector<std::string> opened;
};

TEST_F(UserInfoWiringTest, TheInformationBoxTakesItsTextsAndTheHedgeSetting) {
  const struct {
    const char *trade;
    bool hedgeShown;
  } cases[] = {{"OnlySpeculation=1\r\n", false}, {"OnlySpeculation=0\r\n", true}, {"", true}};
  for (const auto &c : cases) {
    TradePanel &panel = Started(std::string("[UserInfo]\r\ncompany=测试公司\r\nCopyright=版权所有 测试\r\n"
                                            "telephone=电话: 010-1234\r\nWebSite=https://www.example.com/home\r\n"
                                            "[Trade]\r\nHelpURL=https://www.example.com/help.htm\r\n") +
                                c.trade);
    EXPECT_EQ(std::string(panel.Label32->Caption), "测试公司");
    EXPECT_EQ(std::string(panel.Label34->Caption), "版权所有 测试");
    EXPECT_EQ(std::string(panel.Label35->Caption), "电话: 010-1234");
    EXPECT_EQ(std::string(panel.Label38->Caption), "https://www.example.com/home");
    EXPECT_EQ(std::string(panel.Label41->Caption), "https://www.example.com/help.htm");
    EXPECT_EQ(std::string(panel.Label42->Caption), "网址:");
    EXPECT_EQ(std::string(panel.Label40->Caption), "帮助及说明请访问:");
    EXPECT_EQ(static_cast<bool>(panel.ComboBoxHedge->Visible), c.hedgeShown) << c.trade;
    EXPECT_EQ(static_cast<bool>(panel.ComboBoxHedge2->Visible), c.hedgeShown) << c.trade;
    frame.reset();
  }
}

// A link opens its own caption through the safe opener, as a web address
// only, its GBK text turned into UTF-8 and escaped; a refused or failed one
// says so and gives the focus back to the trading panel.
TEST_F(UserInfoWiringTest, TheLinksOpenWebAddressesOnly) {
  const struct {
    const char *address;
    const char *opensAs;  // null: refused
  } cases[] = {
      {"https://www.example.com/home", "https://www.example.com/home"},
      {"http://www.example.com/a?b=1", "http://www.example.com/a?b=1"},
      {"https://www.example.com/帮助.htm", "https://www.example.com/%E5%B8%AE%E5%8A%A9.htm"},
      {"https://www.example.com/a b", "https://www.example.com/a%20b"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"\\\\host\\share\\x.exe", nullptr},
  };
  for (const auto &c : cases) {
    boxes.clear();
    opened.clear();
    TradePanel &panel = Started(std::string("[UserInfo]\r\nWebSite=") + c.address + "\r\n[Trade]\r\nHelpURL=" +
                                c.address + "\r\n");
    frame->OnCreate = nullptr;  // shown without a second start-up
    frame->Show();
    frame->Panel7->Visible = true;
    panel.XPTreeView1->Visible = true;  // the panel's seat list, before a trading login
    for (TLabel *link : {panel.Label38, panel.Label41}) {
      ::SetFocus(frame->Handle);
      link->OnClick(link);
      if (c.opensAs == nullptr) {
        EXPECT_EQ(GetFocus(), panel.XPTreeView1->Handle) << c.address << ": the trading panel has the focus";
      }
    }
    if (c.opensAs != nullptr) {
      EXPECT_EQ(opened, (std::vector<std::string>{c.opensAs, c.opensAs}));
      EXPECT_EQ(BoxCount("无法启动浏览器。  "), 0) << c.address;
    } else {
      EXPECT_TRUE(opened.empty()) << c.address;
      EXPECT_EQ(BoxCount("无法启动浏览器。  "), 2) << c.address;
    }
    frame.reset();
  }
}

TEST_F(UserInfoWiringTest, UserInformationOpensModallyWithTheKeyRouterPaused) {
  tree.Write("Zenk/cfg/usersetting.ini", "[UserInfo]\r\ncompany=测试公司\r\n");
  MakeFrame(1);
  frame->FormCreate(frame.get());
  bool paused = false;
  std::string company, server;
  dialogtest::LaterActions later(WM_APP + 0x3A1);
  later.Post(frame->Handle, [&] {
    auto *box = dynamic_cast<TAboutBox *>(static_cast<TCustomForm *>(Screen->ActiveForm));
    ASSERT_NE(box, nullptr);
    paused = KeyRouterPaused && ModalDialogOpen;
    company = box->Label3->Caption;
    server = box->Label9->Caption;
    box->OKButton->Click();
  });
  frame->MenuItem170->Click();
  later.Stop();
  EXPECT_TRUE(paused);
  EXPECT_EQ(company, "测试公司");
  EXPECT_EQ(server, "未登录");  // no network client in this tree
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
}

TEST_F(UserInfoWiringTest, ScreenCaptureOpensModallyAndEscLeaves) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  frame->CaptureDelayMs = 0;
  bool paused = false;
  bool covers = false;
  dialogtest::LaterActions later(WM_APP + 0x3A2);
  later.Post(frame->Handle, [&] {
    auto *capture = dynamic_cast<TCaptureDlg *>(static_cast<TCustomForm *>(Screen->ActiveForm));
    ASSERT_NE(capture, nullptr);
    paused = KeyRouterPaused && ModalDialogOpen;
    covers = capture->Left == 0 && capture->Top == 0 && capture->Width == GetSystemMetrics(SM_CXSCREEN);
    WORD key = 27;
    capture->FormKeyDown(capture, key, TShiftState{});
  });
  frame->N71->Click();
  later.Stop();
  EXPECT_TRUE(paused);
  EXPECT_TRUE(covers);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
}

}  // namespace
}  // namespace mainformtest
