// The main window's start-up: the order of its steps, the ways out of the
// first login, offline browsing, and the settings it applies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/UtilData.h"
#include "core/wnd/EToolTip.h"
#include "frame/main/MainformGlobals.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Window.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/market/store/StoreTree.h"

namespace mainformtest {
namespace {

int BoldTahoma16(const char *text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Tahoma");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
  DeleteDC(dc);
  return size.cx;
}

using CreateTest = MainformTest;

// Every step that reaches a later part of the window, in the order of the
// start-up, the login dialog modal in the middle with the key router paused.
TEST_F(CreateTest, FormCreateRunsItsStepsInOrder) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  const std::vector<std::string> expected = {
      "createKeyboardWizard",
      "applyHelpMenuSettings",     "login first paused",        "buildTradingProgramMenu",
      "addUserMarketMenus",        "buildUserBlockMenu",        "buildPageMenu -1",
      "installKeyRouter",          "layoutQuoteStrip",          "buildWebMenu 1",
      "createAlarm"};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_TRUE(frame->Timer1->Enabled);
  EXPECT_TRUE(TakePosted(kMsgTradePanelStart));
  EXPECT_NE(frame->BlockGroup, nullptr);
  EXPECT_NE(frame->ArbitrageCalc, nullptr);
  EXPECT_NE(frame->TradingPanel(), nullptr);
  EXPECT_NE(frame->Trade(), nullptr);
  EXPECT_NE(frame->CheckList(), nullptr);
  EXPECT_FALSE(frame->QuitRequested);
}

// Quitting the first login dialog: nothing after the dialog runs, the
// window is asked to close and shows no page.
TEST_F(CreateTest, QuittingTheFirstLoginClosesWithoutAPage) {
  MakeFrame(2);
  frame->FormCreate(frame.get());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "login first paused");
  EXPECT_TRUE(frame->QuitRequested);
  EXPECT_TRUE(TakePosted(WM_CLOSE));
  EXPECT_EQ(frame->BlockGroup, nullptr);
  EXPECT_FALSE(frame->Timer1->Enabled);
  frame->FormShow(frame.get());
  EXPECT_EQ(frame->CurrentPage, nullptr);
  EXPECT_FALSE(TakePosted(kMsgStartMessageRequests));
  EXPECT_FALSE(Asked());
}

// Quitting the dialog of the reconnect command leaves the program running
// and disconnected.
TEST_F(CreateTest, QuittingTheReconnectDialogKeepsTheProgram) {
  MakeFrame(2);
  frame->ReloginCountdown = kReLoginArmed;
  frame->C1Click();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "login relogin paused");
  EXPECT_TRUE(clientsBusyInLogin) << "the dialog's login thread owns the clients";
  EXPECT_FALSE(frame->ClientsBusy());
  EXPECT_FALSE(frame->QuitRequested);
  EXPECT_FALSE(TakePosted(WM_CLOSE));
  EXPECT_EQ(frame->ReloginCountdown, kReLoginOff);
  EXPECT_EQ(NormalClient, nullptr);
}

// Offline browsing over good local data: the warning, then the whole
// start-up and a page, with no client.
TEST_F(CreateTest, OfflineBrowsingShowsAPageWithoutClients) {
  const std::vector<MarketInfoRecord> markets = storetest::StandardMarkets();
  tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
  tree.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  for (int m = 0; m < static_cast<int>(markets.size()); ++m) {
    tree.Write("Zenk/data/" + MarketFolderName(markets[m]) + "/nametbl." + MarketFileExtension(markets[m]),
               storetest::Bytes(storetest::StandardNames(m)));
  }
  tree.Write("Zenk/cfg/mkinfo.cfg", storetest::MarketInfoFile(markets));
  MakeFrame(3);
  frame->FormCreate(frame.get());
  EXPECT_EQ(BoxCount("脱机浏览时不会显示即时数据。  "), 1);
  EXPECT_EQ(BoxCount("初始化数据失败。  "), 0);
  EXPECT_EQ(calls.back(), "createAlarm");
  EXPECT_EQ(NormalClient, nullptr);
  EXPECT_EQ(RealDataClient, nullptr);
  EXPECT_GT(GetMarketCount(), 0u);
  frame->FormShow(frame.get());
  EXPECT_NE(frame->CurrentPage, nullptr);
  EXPECT_TRUE(TakePosted(kMsgStartMessageRequests));
  // The clock at the status bar's right end, the connection indicator
  // before it (its width was set at the start-up).
  EXPECT_EQ(frame->Panel6->Left + frame->Panel6->Width, frame->StatusBar->ClientWidth);
  EXPECT_EQ(frame->Panel5->Left + frame->Panel5->Width, frame->Panel6->Left);
}

// Offline browsing without local data ends the program.
TEST_F(CreateTest, OfflineBrowsingWithoutDataQuits) {
  MakeFrame(3);
  frame->FormCreate(frame.get());
  const Box *failed = FindBox("初始化数据失败。  ");
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->title, "提示");
  EXPECT_EQ(failed->type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_NE(failed->type & MB_TOPMOST, 0u);
  EXPECT_TRUE(frame->QuitRequested);
  EXPECT_TRUE(TakePosted(WM_CLOSE));
  EXPECT_EQ(calls.back(), "login first paused");
}

// Settings read by the start-up, each with what it sets.
TEST_F(CreateTest, StartUpSettings) {
  struct Case {
    const char *file;
    const char *text;
    std::function<int(TMFrame &)> value;
    int expected;
  };
  const Case cases[] = {
      {"ZenkUser/Consign.ini", "[UI]\r\nWndHeight=100\r\n", [](TMFrame &f) -> int { return f.Panel7->Height; }, 218},
      {"ZenkUser/Consign.ini", "[UI]\r\nWndHeight=300\r\n", [](TMFrame &f) -> int { return f.Panel7->Height; }, 300},
      {"Zenk/cfg/Setting.ini", "[Parameter]\r\nQuoteCol=0\r\n", [](TMFrame &f) -> int { return f.DrawGrid1->ColCount; }, 1},
      {"Zenk/cfg/Setting.ini", "[Parameter]\r\nQuoteCol=3\r\n", [](TMFrame &f) -> int { return f.DrawGrid1->ColCount; }, 3},
      {"Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=0\r\nPageTime=-1\r\n", [](TMFrame &f) -> int { return f.SortTicks * 10 + f.PageTicks; }, -1},
      {"Zenk/cfg/Setting.ini", "[Parameter]\r\nToolBar=0\r\n", [](TMFrame &f) -> int { return f.ToolBar1->Visible ? 1 : 0; }, 0},
      {"Zenk/cfg/Setting.ini", "[Debug]\r\nEnableTestTools=1\r\n", [](TMFrame &f) -> int { return f.TestTool->Visible ? 1 : 0; }, 1},
      {"Zenk/cfg/defui.ini", "[UI]\r\nBSZoom2=3\r\nSelectedRowParam=6\r\n",
       [](TMFrame &) -> int {
         const int read = BSZoom2 * 10 + SelectedRowParam;
         BSZoom2 = 0;
         SelectedRowParam = 1;
         return read;
       },
       36},
  };
  for (const Case &c : cases) {
    tree.Write(c.file, c.text);
    MakeFrame(1);
    frame->FormCreate(frame.get());
    EXPECT_EQ(c.value(*frame), c.expected) << c.file << " " << c.text;
    frame.reset();
    tree.Write(c.file, "");
  }
}

// The connection indicator is 51 pixels wider than its letters in bold
// Tahoma 16.
TEST_F(CreateTest, ConnectionIndicatorFitsTitle1) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  EXPECT_EQ(frame->ConnectionTitle, "zenk");
  EXPECT_EQ(frame->Panel5->Width, BoldTahoma16("zenk") + 51);
  frame.reset();
  tree.Write("Zenk/cfg/usersetting.ini", "[AppTitle]\r\nTitle1=abcdef\r\n");
  MakeFrame(1);
  frame->FormCreate(frame.get());
  EXPECT_EQ(frame->ConnectionTitle, "abcdef");
  EXPECT_EQ(frame->Panel5->Width, BoldTahoma16("abcdef") + 51);
  EXPECT_GT(BoldTahoma16("abcdef"), BoldTahoma16("zenk"));
}

// The window's title is the application's title from the start, not empty
// until the first trading login.
TEST_F(CreateTest, TheWindowTakesTheApplicationTitle) {
  const AnsiString old = Application->Title;
  Application->Title = "青岚星图";
  MakeFrame(1);
  frame->FormCreate(frame.get());
  EXPECT_EQ(std::string(frame->Caption), "青岚星图");
  char text[64] = {};
  GetWindowTextA(frame->Handle, text, sizeof text);
  EXPECT_STREQ(text, "青岚星图");
  Application->Title = old;
}

// The online-service item by the mode; only mode 0 opens the support
// client at the end of the start-up.
TEST_F(CreateTest, OnlineServiceModes) {
  struct Case {
    int mode;
    bool visible;
    const char *caption;
    bool posts;
  };
  const Case cases[] = {{0, true, "知音服务(&Q)", true},
                        {1, true, "在线支持(&Q)", false},
                        {2, true, "岚汐论坛(&Q)", false},
                        {3, false, "知音服务(&Q)", false},
                        {7, true, "知音服务(&Q)", false}};
  for (const Case &c : cases) {
    OnlineSrvMode = c.mode;
    MakeFrame(1);
    frame->FormCreate(frame.get());
    EXPECT_EQ(frame->N64->Visible, c.visible) << c.mode;
    EXPECT_EQ(std::string(frame->N64->Caption), c.caption) << c.mode;
    EXPECT_EQ(TakePosted(kMsgMenuBarHotZone), c.posts) << c.mode;
    frame.reset();
  }
}

// WndPos: a stored rectangle on the screen, large enough, restores the
// window there; anything else leaves it maximized.
TEST_F(CreateTest, StoredWindowPosition) {
  struct Case {
    const char *value;
    bool restored;
  };
  const Case cases[] = {{"0,10,10,800,600", true},   {"2,10,10,800,600", false}, {"1,10,10,800,600", false},
                        {"0,10,10,200,600", false},  {"0,10,10,800,274", false}, {"0,10,10,250,275", true},
                        {"0,-5000,10,800,600", false}, {"0,10,10", false},       {"", false}};
  MakeFrame(1);
  for (const Case &c : cases) {
    tree.Write("Zenk/cfg/Setting.ini", std::string("[Parameter]\r\nWndPos=") + c.value + "\r\n");
    frame->WindowState = wsMaximized;
    EXPECT_EQ(frame->ApplyStoredWindowPosition(), c.restored) << c.value;
    if (!c.restored) {
      EXPECT_EQ(frame->WindowState, wsMaximized) << c.value;
      continue;
    }
    int state, left, top, width, height;
    ASSERT_EQ(sscanf(c.value, "%d,%d,%d,%d,%d", &state, &left, &top, &width, &height), 5);
    RECT rect{};
    GetWindowRect(frame->Handle, &rect);
    EXPECT_EQ(rect.left, left) << c.value;
    EXPECT_EQ(rect.top, top) << c.value;
    EXPECT_EQ(rect.right - rect.left, width) << c.value;
    EXPECT_EQ(rect.bottom - rect.top, height) << c.value;
    EXPECT_EQ(frame->WindowState, wsNormal) << c.value;
  }
}

// A hint beginning with '^' is meant for other displays: no tooltip.
TEST_F(CreateTest, CaretHintsNeverShowTheTooltip) {
  MakeFrame(1);
  Application->Hint = "^数据刷新";
  frame->ShowAppHint(nullptr);
  EXPECT_EQ(frame->ChartToolTip, nullptr);
  Application->Hint = "数据刷新";
  frame->ShowAppHint(nullptr);
  ASSERT_NE(frame->ChartToolTip, nullptr);
  EXPECT_NE(GetWindowLongA(frame->ChartToolTip->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_STREQ(frame->ChartToolTip->GetText(), "数据刷新");
  Application->Hint = "";
  frame->ShowAppHint(nullptr);
  EXPECT_EQ(GetWindowLongA(frame->ChartToolTip->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0);
}

// A user web page that is no web address is refused with the browser
// message, and nothing is opened.
TEST_F(CreateTest, UserWebPageOtherThanAWebAddressIsRefused) {
  tree.Write("Zenk/cfg/usersetting.ini", "[UserInfo]\r\nUserWeb=..\\cfg\\evil.sh\r\n");
  MakeFrame(1);
  frame->FormCreate(frame.get());
  const Box *refused = FindBox("无法启动浏览器。  ");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->title, "错误");
  EXPECT_EQ(BoxCount("无法启动浏览器。  "), 1);
}

}  // namespace
}  // namespace mainformtest
