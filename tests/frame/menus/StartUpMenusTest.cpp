// The items the start-up builds or wires, as the start-up leaves them: the
// block items of 板块 show their block, the colour schemes of 显示风格 and the
// time references of 时区设定 take effect, 手机网站 opens its address,
// 闪电图优先 toggles, 修改密码 opens its dialog, and the pointer resting on a
// tool button shows its hint with the assigned hot key.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/env/HotKey.h"
#include "core/env/UtilData.h"
#include "core/wnd/EToolTip.h"
#include "market/calendar/ReferMgr.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/Input.h"
#include "platform/user/Timer.h"
#include "platform/vcl/Forms.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace startupmenus {
namespace {

class StartUpMenus : public frametest::FrameTest {
 protected:
  void TearDown() override {
    SetShellOpenSink(nullptr);
    CReferMgr::Instance()->SelectRefer(0);
    FrameTest::TearDown();
  }
  // The start-up as the program runs it, the login answered "logged in";
  // then the test's page is the window's again.
  void StartUp() {
    host.login = [](TMFrame &, bool) { return 1; };
    frame->FormCreate(frame);
    frame->CurrentPage = page;
  }
  static TMenuItem *Child(TMenuItem *menu, const std::string &caption) {
    for (int i = 0; menu != nullptr && i < menu->Count; ++i)
      if (std::string(menu->Items[i]->Caption) == caption) return menu->Items[i];
    return nullptr;
  }
  void RecordOpened() {
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return true;
    });
  }
  std::vector<std::string> opened;
};

// A block of the system groups, chosen from 板块 over a K-line chart: the
// pane becomes a quote table of that block.
TEST_F(StartUpMenus, TheBlockItemsShowTheirBlock) {
  tree.Write("Zenk/cfg/blocks.ini", "[FileInfo]\r\nVersion=1\r\n[有色金属]\r\nI1=SHFE cu1509\r\n");
  Panes({kViewKLine});
  StartUp();
  TMenuItem *group = Child(frame->N2, "系统板块");
  ASSERT_NE(group, nullptr);
  TMenuItem *block = Child(group, "有色金属");
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->Enabled);
  block->Click();
  Pump();
  ASSERT_NE(page->ActivePane, nullptr);
  EXPECT_EQ(page->ActivePane->Attr.Kind, kViewQuoteTable);
  EXPECT_EQ(page->ActivePane->Attr.Blocks[0], block->Tag);
}

// 显示风格's schemes and 时区设定's references are chosen from the menu.
TEST_F(StartUpMenus, SchemesAndTimeReferencesAreChosenFromTheMenu) {
  tree.Write("Zenk/cfg/clrfont.ini", "[Color0]\r\nName=经典\r\nCOLOR01=111\r\n[Color1]\r\nName=明亮\r\nCOLOR01=222\r\n");
  tree.Write("Zenk/cfg/TimeZone.ini", "[Parameter]\r\nTotalNum=1\r\n[Refer1]\r\nName=北京时间\r\nTimeZone=8\r\n");
  CReferMgr::Instance()->Load();
  ThemeIndex = 0;
  StartUp();
  ASSERT_EQ(frame->N33->Count, 2);
  TMenuItem *bright = frame->N33->Items[1];
  EXPECT_TRUE(bright->Enabled);
  bright->Click();
  EXPECT_EQ(ThemeIndex, 1);
  EXPECT_TRUE(bright->Checked);
  EXPECT_FALSE(frame->N33->Items[0]->Checked);
  EXPECT_EQ(ColorTable[0], 222);

  ASSERT_EQ(frame->N49->Count, 2);
  TMenuItem *beijing = frame->N49->Items[1];
  EXPECT_EQ(std::string(beijing->Caption), "北京时间");
  EXPECT_TRUE(beijing->Enabled);
  beijing->Click();
  EXPECT_EQ(CReferMgr::Instance()->GetCurrentRefer(), 1);
  EXPECT_TRUE(beijing->Checked);
}

// The last web menu's 手机网站 opens usersetting.ini's Web/Wap address.
TEST_F(StartUpMenus, TheMobileSiteOpensItsAddress) {
  tree.Write("Zenk/cfg/usersetting.ini",
             "[MktID]\r\nMarketId=1000\r\n[Web]\r\nMenuName1=甲\r\nMenuName2=乙\r\nMenuName3=丙\r\nMenuName4=丁\r\n"
             "MenuName5=戊\r\nMenuName6=己\r\nWap=https://m.example.com/\r\n");
  StartUp();
  TMenuItem *mobile = Child(frame->N25, "手机网站");
  ASSERT_NE(mobile, nullptr);
  EXPECT_TRUE(frame->N25->Visible);
  EXPECT_TRUE(mobile->Enabled);
  RecordOpened();
  mobile->Click();
  EXPECT_EQ(opened, std::vector<std::string>{"https://m.example.com/"});
}

// 闪电图优先 toggles; 修改密码 opens the password change once logged in.
TEST_F(StartUpMenus, TickFirstTogglesAndThePasswordItemOpensItsDialog) {
  StartUp();
  EXPECT_TRUE(frame->T1->Enabled);
  const bool before = frame->T1->Checked;
  frame->T1->Click();
  EXPECT_EQ(static_cast<bool>(frame->T1->Checked), !before);
  frame->T1->Click();
  EXPECT_EQ(static_cast<bool>(frame->T1->Checked), before);

  EXPECT_TRUE(frame->N73->Enabled);
  auto client = std::make_unique<TNormalClnt>(nullptr);
  NormalClient = client.get();
  host.calls.clear();
  frame->N73->Click();
  NormalClient = nullptr;
  EXPECT_EQ(host.calls, std::vector<std::string>{"password dialog"});
}

// The pointer resting on the 新闻 button shows its hint, with the key the
// hot keys give command 44, just below the pointer; it goes on a click.
TEST_F(StartUpMenus, RestingOnAToolButtonShowsItsHintWithItsKey) {
  char key[] = "F8";
  TextToHotKey(&HotKeyTable[43], key);
  SetTestClock(true);
  StartUp();
  frame->UpdateHotkeyCaptions();
  // The pages (the test's, and one the shown window made at the start-up)
  // lie over the bar in this window without its layout.
  page->Visible = false;
  for (int i = 0; i < frame->ComponentCount; ++i)
    if (auto *over = dynamic_cast<TMultiViewMain *>(frame->Components[i])) over->Visible = false;
  // Without a skin the vertical bar has no width of its own.
  if (frame->ToolBar1->Width < 32) frame->ToolBar1->Width = 32;
  Application->ProcessMessages();
  ASSERT_TRUE(frame->ToolButton5->Showing());
  const RECT r = frame->ToolButton5->BoundsRect();
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  SimulateMouseMove(frame->ToolBar1->Handle, x, y);
  Application->ProcessMessages();
  AdvanceTestClock(Application->HintPause + 10);
  Application->ProcessMessages();
  ASSERT_NE(frame->ChartToolTip, nullptr);
  EXPECT_STREQ(frame->ChartToolTip->GetText(), "新闻 F8");
  EXPECT_NE(GetWindowLongA(frame->ChartToolTip->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0);
  SimulateMouseButton(frame->ToolBar1->Handle, WM_LBUTTONDOWN, x, y);
  Application->ProcessMessages();
  EXPECT_EQ(GetWindowLongA(frame->ChartToolTip->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0);
  SimulateMouseButton(frame->ToolBar1->Handle, WM_LBUTTONUP, x, y);
  Application->ProcessMessages();
  SetTestClock(false);
  LoadHotKeys();
}

}  // namespace
}  // namespace startupmenus
