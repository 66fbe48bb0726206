// The layout and the shell on the panel made headless: the layout applied
// to the components, the floating window's handlers, float and dock with
// their keys, the 交易 F12 toggle, lock and unlock, the logout's question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPListView.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "core/base/WindowMessages.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "tests/support/DibSurface.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelShell/LinkSplitter.h"
#include "trading/panel/PanelLayout/PanelLayout.h"

namespace tradepaneltest {
namespace {

// Always names the investor inv1, whose user folder SetUp creates, so the panel's investor keys
// land in the file InvestorKey reads.
int FakeGetInvestor(char *, char *id, char *) {
  std::strcpy(id, "inv1");
  return 0;
}
// Succeeds without doing anything; the toggle test later clears this entry to show the toggle
// needs an adapter.
int FakeTradeInitialize(HWND, UINT, int, const char *, const char *, const char *, const char *) { return 0; }

// An adapter that names the investor until its login is finalised.
bool g_finalised = false;
// Once FinaliseLogin has run, the investor comes back empty, so any investor read after
// TradeFinalize would find no user folder.
int InvestorUntilFinalised(char *, char *id, char *) {
  std::strcpy(id, g_finalised ? "" : "inv1");
  return 0;
}
int FinaliseLogin() {
  g_finalised = true;
  return 0;
}

// The components the layout and the shell move, made here where the
// panel's own construction has not made them.
class PanelShellForm : public TradePanelTest {
 protected:
  // The adapter table is saved before the fakes replace its entries, so TearDown can put it back.
  // The investor folder exists before MakePanel, and the components are given only once the panel
  // exists.
  void SetUp() override {
    TradePanelTest::SetUp();
    savedApi_ = TraderDllApi;
    TraderDllApi.GetInvestor = &FakeGetInvestor;
    TraderDllApi.TradeInitialize = &FakeTradeInitialize;
    // Every message box is recorded by its text instead of shown, and it returns whatever the test
    // has put in answer.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT) {
      boxes.push_back(text);
      return answer;
    });
    std::filesystem::create_directories(tree.Path("ZenkUser/inv1"));
    MakePanel();
    GiveComponents();
    host.TradeArea()->Visible = true;
  }
  // The message box sink is restored first and the adapter table last, after the base fixture has
  // torn the panel down.
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    TradePanelTest::TearDown();
    TraderDllApi = savedApi_;
  }

  // Leaves a component the panel already made as it is. A new one is owned by the host form,
  // parented and given a size.
  template <class T>
  void Make(T *&member, TWinControl *parent, int w, int h) {
    if (member != nullptr) return;
    member = new T(host.HostForm());
    member->Parent = parent;
    member->SetBounds(0, 0, w, h);
  }

  void GiveComponents() {
    TradePanel &p = *panel;
    TWinControl *area = p.Panel7;
    Make(p.Panel11, area, 100, 100);
    Make(p.Panel13, area, 100, 100);
    Make(p.Panel21, area, 100, 100);
    Make(p.Panel1012, area, 287, 218);
    Make(p.Panel12, area, 287, 218);
    Make(p.PanelF22, area, 300, 60);
    Make(p.XPButton48, area, 8, 100);
    Make(p.Panel4, area, 300, 200);
    Make(p.XPTreeView1, area, 120, 200);
    Make(p.XPTabControl1, area, 300, 22);
    Make(p.PanelCmdBtn, area, 40, 200);
    Make(p.XPTabControl2, area, 100, 100);
    Make(p.XPTabControl3, area, 100, 100);
    Make(p.XPTabControl6, area, 100, 100);
    Make(p.XPTabControl5, area, 100, 100);
    Make(p.Panel25, area, 100, 100);
    Make(p.OwnerDrawPanel3, p.Panel4, 100, 100);
    Make(p.OwnerDrawPanel2, p.Panel4, 100, 100);
    Make(p.Panel14, p.Panel4, 100, 100);
    Make(p.XPTabControl4, p.Panel4, 100, 100);
    Make(p.Splitter3, p.Panel4, 3, 3);
    Make(p.XPListView1, p.Panel4, 10, 10);
    Make(p.XPPushRadioButton3, p.Panel4, 10, 10);
    Make(p.XPPushRadioButton4, p.Panel4, 10, 10);
    Make(p.XPButtonCmdFloat, p.PanelCmdBtn, 30, 30);
    // These sizes are set again after Make, so they hold even for components that Make skipped
    // because they already existed.
    p.XPTreeView1->Width = 120;
    p.XPTabControl1->Height = 22;
    p.PanelCmdBtn->Width = 40;
    p.XPButton48->Width = 8;
    p.PanelF22->Height = 60;
    p.XPListView1->Tag = 10;
  }

  static panel_layout::Rect RectOf(const TControl *c) { return {c->Left, c->Top, c->Width, c->Height}; }

  // Removes every pending rebuild-subscription message for the host window and tells whether there
  // was any. Draining means the next call sees only messages posted since.
  bool RebuildPosted() {
    MSG msg;
    bool posted = false;
    while (PeekMessageA(&msg, host.HostWindow(), kMsgRebuildSubscription, kMsgRebuildSubscription, PM_REMOVE))
      posted = true;
    return posted;
  }

  // Reads a key from inv1's Consign.ini in the user folder; a missing key gives an empty string,
  // and at most 63 characters are kept.
  std::string InvestorKey(const char *section, const char *key) {
    char text[64] = {};
    const std::string file = std::string(UserFolder) + "inv1\\Consign.ini";
    GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
    return text;
  }
  // A null value deletes the key from the file, which the float and dock cases use for "nothing
  // stored".
  void SetInvestorKey(const char *section, const char *key, const char *value) {
    const std::string file = std::string(UserFolder) + "inv1\\Consign.ini";
    WritePrivateProfileStringA(section, key, value, file.c_str());
  }

  std::vector<std::string> boxes;
  int answer = IDYES;

 private:
  TraderDllTable savedApi_{};
  MessageBoxSink previousSink_;
};

// For each login state, resizing the panel must post a subscription rebuild. It must also show and
// hide the listed components and place each Bounds part where LayoutPanel7 puts it for the panel's
// current inputs.
TEST_F(PanelShellForm, LayoutAppliedToTheComponentsOfEachState) {
  TradePanel &p = *panel;
  host.orderPanelLayout = 1;
  p.Panel7->Height = 300;
  struct Case {
    int state;
    std::vector<TControl *> shown;
    std::vector<TControl *> hidden;
  };
  const Case cases[] = {
      {12, {p.Panel12, p.XPButton48, p.Panel4, p.XPTreeView1, p.PanelCmdBtn, p.OwnerDrawPanel3, p.OwnerDrawPanel2},
       {p.Panel11, p.Panel13, p.Panel1012, p.PanelF22, p.XPTabControl1, p.Panel14}},
      {13, {p.Panel4, p.OwnerDrawPanel2}, {p.OwnerDrawPanel3, p.Panel14, p.Splitter3, p.Panel11}},
      {16, {p.XPTabControl2, p.XPTreeView1}, {p.Panel4, p.Panel12, p.XPButton48, p.Panel11}},
      {0, {p.Panel11}, {p.Panel4, p.Panel12, p.XPTreeView1, p.PanelCmdBtn, p.XPTabControl2, p.Panel14}},
      {9, {p.Panel21}, {p.Panel11, p.Panel13}},
  };
  for (const Case &c : cases) {
    p.SetLoginState(c.state);
    // Drains any rebuild the state change posted, so the check after the resize sees only the
    // resize's own message.
    RebuildPosted();
    p.Panel7Resize(nullptr);
    EXPECT_TRUE(RebuildPosted()) << c.state;
    const panel_layout::Panel7Layout expected = panel_layout::LayoutPanel7(p.LayoutInputNow());
    for (TControl *shown : c.shown) EXPECT_TRUE(shown->Visible) << c.state << " " << shown->Name;
    for (TControl *hidden : c.hidden) EXPECT_FALSE(hidden->Visible) << c.state << " " << hidden->Name;
    // Every placed top-level component stands where the layout put it.
    const std::pair<TControl *, panel_layout::Part> placed[] = {
        {p.Panel11, panel_layout::kLoginPage}, {p.Panel12, panel_layout::kNormalOrder},
        {p.XPButton48, panel_layout::kCollapse}, {p.Panel4, panel_layout::kListArea},
        {p.XPTreeView1, panel_layout::kTree}, {p.XPTabControl2, panel_layout::kQueryTabs},
        {p.Panel21, panel_layout::kCheckPage}};
    for (const auto &[control, part] : placed) {
      // Only parts with Bounds geometry have a rectangle to compare; other parts are left out.
      if (expected[part].geometry == panel_layout::Geometry::Bounds) {
        EXPECT_EQ(RectOf(control), expected[part].rect) << c.state << " " << control->Name;
      }
    }
  }
  // Page F1 stacked: the orders list at the bottom under the splitter, the
  // positions list filling the rest; the F1 filter from the tens digit.
  p.Panel4->BevelOuter = bvNone;
  p.SetLoginState(12);
  p.XPListView1->Tag = 1;
  p.Panel7Resize(nullptr);
  EXPECT_EQ(p.OwnerDrawPanel2->Align, alBottom);
  EXPECT_EQ(p.OwnerDrawPanel3->Align, alClient);
  EXPECT_EQ(p.Splitter3->MinSize, 64);
  EXPECT_EQ(p.OwnerDrawPanel2->Top + p.OwnerDrawPanel2->Height, p.Panel4->ClientHeight)
      << p.OwnerDrawPanel2->Top << " " << p.OwnerDrawPanel2->Height;
  EXPECT_TRUE(p.XPPushRadioButton4->Checked);
  EXPECT_EQ(static_cast<std::string>(p.XPButton48->Hint), "隐藏");
}

// Docked, the panel sets no minimum track size and reports its client area as client. Floating, it
// gains a thick frame, a 320 by 265 minimum and its own hit codes.
TEST_F(PanelShellForm, FloatingWindowHitTestMinimumSizeAndFrame) {
  TradePanel &p = *panel;
  MINMAXINFO info{};
  p.Panel7GetMinMaxInfo(nullptr, &info);
  EXPECT_EQ(info.ptMinTrackSize.x, 0) << "docked: no limit of its own";
  const POINT docked = p.Panel7->ClientToScreen(POINT{10, 5});
  LRESULT hit = -1;
  p.Panel7NcHittest(nullptr, docked.x, docked.y, &hit);
  EXPECT_EQ(hit, HTCLIENT);

  EXPECT_EQ(GetWindowLongPtrA(p.Panel7->Handle, GWL_STYLE) & WS_THICKFRAME, 0);
  p.OnTradeFloatClick(p.XPButtonCmdFloat);
  ASSERT_TRUE(p.PanelFloating());
  // A sizing frame of its own: the window layer moves and sizes the panel
  // itself by its hit codes, not the main window.
  EXPECT_NE(GetWindowLongPtrA(p.Panel7->Handle, GWL_STYLE) & WS_THICKFRAME, 0);
  p.Panel7GetMinMaxInfo(nullptr, &info);
  EXPECT_EQ(info.ptMinTrackSize.x, 320);
  EXPECT_EQ(info.ptMinTrackSize.y, 265);
  struct Case {
    int x, y;
    LRESULT hit;
  };
  const int w = p.Panel7->Width, h = p.Panel7->Height;
  // A point on row 10 lies in the title bar and gives a caption. The outermost pixels give the
  // corner and edge sizing codes, and a point well inside is client.
  const Case cases[] = {{100, 10, HTCAPTION}, {100, 100, HTCLIENT}, {0, 0, HTTOPLEFT},
                        {w - 1, h - 1, HTBOTTOMRIGHT}, {1, 100, HTLEFT}, {100, h - 2, HTBOTTOM}};
  for (const Case &c : cases) {
    const POINT screen = p.Panel7->ClientToScreen(POINT{c.x, c.y});
    p.Panel7NcHittest(nullptr, screen.x, screen.y, &hit);
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
  }
  // Panel7SetCursor handles only sizing hit codes; over the client area it leaves the cursor to
  // the default handling.
  bool handled = false;
  p.Panel7SetCursor(nullptr, HTCLIENT, &handled);
  EXPECT_FALSE(handled);
  p.Panel7SetCursor(nullptr, HTBOTTOMRIGHT, &handled);
  EXPECT_TRUE(handled);

  // The frame and the title bar, the banner in it while the link is down.
  host.TradeAreaSplitter()->Tag = -1;
  zktest::DibSurface surface(w, h, RGB(1, 2, 3));
  RECT all{0, 0, w, h};
  p.Panel7Draw(nullptr, surface.Dc(), &all);
  // The three outermost columns of the frame and the title bar row have fixed colours.
  EXPECT_EQ(surface.At(0, 50), RGB(0, 19, 140));
  EXPECT_EQ(surface.At(1, 50), RGB(0, 30, 160));
  EXPECT_EQ(surface.At(2, 50), RGB(0, 72, 241));
  EXPECT_EQ(surface.At(w / 2, 22), RGB(0, 72, 241));
  bool red = false;
  // Any pure red pixel inside the frame, in rows 3 to 23, counts as the banner.
  for (int y = 3; y < 24; ++y)
    for (int x = 3; x < w - 3; ++x) red = red || surface.At(x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(red) << "the link banner in the title bar";
}

TEST_F(PanelShellForm, LinkStateSetsTheSplittersTagAndHeight) {
  TSplitter *splitter = host.TradeAreaSplitter();
  struct Case {
    int link;
    int height;
  };
  // A negative link state makes the splitter 22 pixels high to hold the banner, and zero or
  // positive makes it 10. The tag always mirrors the state, and LinkState returns it.
  const Case cases[] = {{-1, 22}, {-3, 22}, {1, 10}, {0, 10}, {-2, 22}};
  for (const Case &c : cases) {
    panel->OnLinkState(c.link);
    EXPECT_EQ(splitter->Tag, c.link);
    EXPECT_EQ(splitter->Height, c.height) << c.link;
    EXPECT_EQ(panel->LinkState(), c.link);
  }
}

// The banner painted after the splitter's own painting, only while the link
// is down.
TEST_F(PanelShellForm, LinkBannerOnTheSplitter) {
  // A link splitter of the test's own replaces Splitter2, and ConnectShellHandlers hooks its
  // painting to the panel.
  auto *splitter = new TLinkSplitter(host.HostForm());
  splitter->Parent = host.HostForm();
  splitter->Color = clWhite;
  splitter->Align = alTop;
  splitter->Height = 10;
  panel->Splitter2 = splitter;
  panel->ConnectShellHandlers();
  struct Case {
    int link;
    bool banner;
  };
  const Case cases[] = {{-1, true}, {0, false}, {-3, true}, {2, false}};
  for (const Case &c : cases) {
    panel->OnLinkState(c.link);
    ASSERT_EQ(splitter->Height, c.link < 0 ? 22 : 10);
    zktest::DibSurface surface(splitter->Width, splitter->Height, RGB(1, 2, 3));
    // The surface's DC travels in wParam, so the splitter paints onto the surface.
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(surface.Dc()), 0, 0};
    splitter->Dispatch(&paint);
    const std::map<COLORREF, int> colours = surface.Colours();
    // No pixel of the fill colour is left, which shows the splitter's own painting covered the
    // surface before any banner was drawn.
    EXPECT_EQ(colours.count(RGB(1, 2, 3)), 0u) << "the splitter's own painting first: " << c.link;
    EXPECT_EQ(colours.count(RGB(255, 0, 0)) != 0, c.banner) << c.link;
  }
  // The paint handler is unhooked and the fixture's splitter is put back, so the panel no longer
  // refers to this splitter.
  splitter->OnPaint = nullptr;
  panel->Splitter2 = host.TradeAreaSplitter();
}

TEST_F(PanelShellForm, FloatAndDockWithTheStoredRectangleAndHeight) {
  TradePanel &p = *panel;
  const int mainW = host.HostForm()->Width, mainH = host.HostForm()->Height;
  struct Case {
    const char *name;
    const char *floatPos;
    const char *wndHeight;  // the investor's, read when docking
    int x, y, w, h;         // where it floats; -1: the centred default
    int dockedHeight;
  };
  // A stored width of 150 is not used, and the panel floats at the centred default of 800 by 269.
  // A full stored rectangle is used as it is. On docking, a stored height of 100 or none gives
  // 218, and 320 is kept.
  const Case cases[] = {
      {"150 px wide: the default", "10,10,150,300", "100", -1, -1, 800, 269, 218},
      {"800 x 400 at 0,0: as stored", "0,0,800,400", "320", 0, 0, 800, 400, 320},
      {"nothing stored: the default, docked at the splitter minimum", "", "", -1, -1, 800, 269, 218},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetInvestorKey("UI", "FloatPos", c.floatPos[0] != '\0' ? c.floatPos : nullptr);
    // This height is the docked height that floating must write as WndHeight.
    p.Panel7->Height = 320;
    p.OnTradeFloatClick(p.XPButtonCmdFloat);
    ASSERT_TRUE(p.PanelFloating());
    EXPECT_FALSE(host.TradeAreaSplitter()->Visible);
    EXPECT_EQ(InvestorKey("Script", "FloatUI"), "1");
    EXPECT_EQ(InvestorKey("UI", "WndHeight"), "320") << "the docked height kept";
    // The default rectangle is centred on the main form: x = (mainW - 800) / 2 and y = (mainH - h)
    // / 2.
    const int x = c.x >= 0 ? c.x : (mainW - 800) / 2, y = c.y >= 0 ? c.y : (mainH - c.h) / 2;
    EXPECT_EQ(RectOf(p.Panel7), (panel_layout::Rect{x, y, c.w, c.h}));

    // WndHeight is rewritten between floating and docking, because docking reads it to choose the
    // docked height.
    SetInvestorKey("UI", "WndHeight", c.wndHeight[0] != '\0' ? c.wndHeight : nullptr);
    p.OnTradeFloatClick(p.XPButtonCmdFloat);
    EXPECT_FALSE(p.PanelFloating());
    EXPECT_EQ(p.Panel7->Height, c.dockedHeight);
    EXPECT_TRUE(host.TradeAreaSplitter()->Visible);
    EXPECT_LT(host.TradeAreaSplitter()->Top, p.Panel7->Top) << "the splitter above the panel";
    EXPECT_EQ(InvestorKey("Script", "FloatUI"), "0");
    char pos[64];
    // After docking, FloatPos holds the rectangle the panel floated at, default or stored.
    std::snprintf(pos, sizeof pos, "%i,%i,%i,%i", x, y, c.w, c.h);
    EXPECT_EQ(InvestorKey("UI", "FloatPos"), pos);
  }
}

// The logout while the panel floats docks it under the investor read before
// the adapter let go of the login: the floating rectangle is stored and the
// docked height is the investor's.
TEST_F(PanelShellForm, LogoutWhileFloatingKeepsTheRectangleAndTheDockedHeight) {
  TradePanel &p = *panel;
  g_finalised = false;
  TraderDllApi.GetInvestor = &InvestorUntilFinalised;
  TraderDllApi.TradeFinalize = &FinaliseLogin;
  TradeSession session(host.HostWindow(), panel.get());
  p.Attach({&session, nullptr, nullptr, nullptr});
  SetInvestorKey("UI", "FloatPos", "0,0,800,400");
  p.Panel7->Height = 320;
  p.OnTradeFloatClick(p.XPButtonCmdFloat);
  ASSERT_TRUE(p.PanelFloating());
  // The panel is moved after floating, so the rectangle stored at logout must be this one and not
  // the stored 0,0,800,400.
  p.Panel7->SetBounds(40, 30, 700, 380);
  SetInvestorKey("UI", "WndHeight", "300");
  p.SetLoginState(12);
  answer = IDYES;
  p.OnTradeCloseClick(nullptr);
  // The adapter has let go of the login, yet FloatPos and WndHeight were still handled under inv1.
  // This shows the investor was read before TradeFinalize, since afterwards GetInvestor names no
  // one.
  EXPECT_TRUE(g_finalised);
  EXPECT_FALSE(p.PanelFloating());
  EXPECT_EQ(InvestorKey("UI", "FloatPos"), "40,30,700,380");
  EXPECT_EQ(p.Panel7->Height, 300);
  // Detaches the session before it goes out of scope.
  p.Attach({});
}

TEST_F(PanelShellForm, TradePanelToggleSavesTheLayoutKeysWhenHiding) {
  TradePanel &p = *panel;
  host.panelWidthPpm = 465000;
  p.XPListView1->Tag = 11;
  p.XPButton48->Tag = 1;
  p.Panel7->Height = 300;
  // Hiding the panel also hides the splitter and unchecks the menu item. It writes the docked
  // height, the hidden flag, the width ratio and the list view's tag, then asks the host to focus
  // the page and subscribe.
  p.N37Click(nullptr);
  EXPECT_FALSE(p.Panel7->Visible);
  EXPECT_FALSE(host.TradeAreaSplitter()->Visible);
  EXPECT_FALSE(host.menuChecked);
  EXPECT_EQ(InvestorKey("UI", "WndHeight"), "300");
  EXPECT_EQ(InvestorKey("UI", "HideTradePanel"), "1");
  EXPECT_EQ(InvestorKey("UI", "PPercentWidth"), "465000");
  EXPECT_EQ(InvestorKey("UI", "OrderTag"), "11");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"focus page", "subscribe diff"}));

  p.N37Click(nullptr);
  EXPECT_TRUE(p.Panel7->Visible);
  EXPECT_TRUE(host.TradeAreaSplitter()->Visible);
  EXPECT_TRUE(host.menuChecked);

  // Without an adapter the toggle does nothing.
  TraderDllApi.TradeInitialize = nullptr;
  p.N37Click(nullptr);
  EXPECT_TRUE(p.Panel7->Visible);
}

// The lock shows the login page over the running login from any page; the
// unlock key tells the password of the login from any other.
TEST_F(PanelShellForm, LockAndTheUnlockKey) {
  // Locking from page 12 or 16 marks the host locked, switches to state 0 and shows the login page
  // in place of the list area.
  TradePanel &p = *panel;
  p.KeepUnlockPassword("pw-123");
  for (int page : {12, 16}) {
    SCOPED_TRACE(page);
    p.SetLoginState(page);
    // Reset on each pass so every page's lock is checked on its own.
    host.tradeLocked = false;
    p.OnTradeLockClick(p.XPButtonCmdLock);
    EXPECT_TRUE(host.tradeLocked);
    EXPECT_EQ(p.LoginState(), 0);
    EXPECT_TRUE(p.Panel11->Visible);
    EXPECT_FALSE(p.Panel4->Visible);
  }
  struct Case {
    const char *typed;
    bool match;
  };
  const Case cases[] = {{"pw-124", false}, {"pw-12", false}, {"", false}, {"pw-123", true}};
  for (const Case &c : cases) EXPECT_EQ(p.UnlockPasswordMatches(c.typed), c.match) << c.typed;
  p.KeepUnlockPassword("second");
  EXPECT_FALSE(p.UnlockPasswordMatches("pw-123")) << "a new login replaces the key";
  EXPECT_TRUE(p.UnlockPasswordMatches("second"));
}

// At the login page the logout asks nothing. Logged in, No keeps state 12, while Yes returns to
// the login page and resets the title. Yes also posts a link-port message and forgets the unlock
// key.
TEST_F(PanelShellForm, LogoutAsksOnlyWhileLoggedIn) {
  TradePanel &p = *panel;
  p.KeepUnlockPassword("pw");
  // At the login page nothing is asked.
  p.OnTradeCloseClick(nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(p.LoginState(), 0);
  // Logged in: No keeps the login.
  p.SetLoginState(12);
  answer = IDNO;
  p.OnTradeCloseClick(p.XPButtonCmdClose);
  // The question text is compared exactly, trailing spaces included.
  EXPECT_EQ(boxes, std::vector<std::string>{"关闭交易系统？  "});
  EXPECT_EQ(p.LoginState(), 12);
  // Yes logs out: the login page, the title reset, the unlock key gone.
  answer = IDYES;
  host.title = "app inv1";
  p.OnTradeCloseClick(nullptr);
  EXPECT_EQ(p.LoginState(), 0);
  EXPECT_EQ(host.title, "青岚星图");
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, host.HostWindow(), kMsgLinkPort, kMsgLinkPort, PM_REMOVE));
  EXPECT_FALSE(p.UnlockPasswordMatches("pw")) << "the key is forgotten at the logout";
}

}  // namespace
}  // namespace tradepaneltest
