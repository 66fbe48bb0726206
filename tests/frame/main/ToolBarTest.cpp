// The main window's tool bar on a page of spy panes: the groups shown per
// skin layout and active kind, what each button reaches, the zoom buttons,
// the view buttons over the view switching, full screen and the bar's
// painting hooks.
#include <string>

#include "core/env/UtilData.h"
#include "core/wnd/MenuBarSkin.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/base/ViewEventCode.h"

namespace toolbartest {

using frametest::Queued;
using frametest::SpyView;
using recordstest::kSHFE;

// One-letter aliases for the view kinds, so that the case tables below stay on one line per case.
constexpr uint16_t T = kViewTrend;
constexpr uint16_t K = kViewKLine;
constexpr uint16_t R = kViewRanking;
constexpr uint16_t Q = kViewQuoteTable;
constexpr uint16_t N = kViewNews;
constexpr uint16_t F = kViewF10;
constexpr uint16_t O = kViewOptionBoard;

// A trend spy that records the keys its key handler got.
class TrendKeySpy : public SpyView {
 public:
  // The spy reports itself as a trend view. keys_ points at a vector the caller owns, which must
  // outlive the spy.
  TrendKeySpy(const PaneViewArgs &args, std::vector<WORD> *keys) : SpyView(args, kViewTrend, nullptr), keys_(keys) {}
  // Only records the key. The base class's key handling never runs, so a test sees exactly which
  // keys reached the handler and in what order.
  void FormKeyDown(TObject *, WORD &Key, TShiftState) override { keys_->push_back(Key); }

 private:
  std::vector<WORD> *keys_;
};

class ToolBar : public frametest::FrameTest {
 protected:
  // SkinLayout is a global shared by every test. It is saved here and restored in TearDown, and
  // set to 1, the layout under which the view and period group can be shown.
  void SetUp() override {
    FrameTest::SetUp();
    savedLayout_ = SkinLayout;
    SkinLayout = 1;
    // Both logging hooks are set before any test clicks, because the cases below compare log and
    // Seen() against the entries they expect.
    LogSeams();
    LogFrameCommands();
  }
  void TearDown() override {
    // Drops the TrendKeySpy factory that RecordTrendKeys may have registered, so later tests get
    // ordinary trend panes. This runs before FrameTest::TearDown.
    ViewFactory::Instance().Register(kViewTrend, nullptr);
    SkinLayout = savedLayout_;
    FrameTest::TearDown();
  }
  // Null when there is no active pane or when it is not a SpyView; callers assert before using it.
  SpyView *Active() const { return dynamic_cast<SpyView *>(page->ActivePane); }
  // A blank page in place of the current one.
  void NewPage() {
    // The frame's pointer is cleared before the delete so that it never refers to a freed page.
    // Pump then lets the messages of the new blank page run.
    frame->CurrentPage = nullptr;
    delete page;
    page = new TMultiViewMain(nullptr, kPageBlank, nullptr);
    frame->CurrentPage = page;
    Pump();
  }
  // Trend panes made from now on record their keys.
  void RecordTrendKeys() {
    // Replaces the kViewTrend factory, so RecordTrendKeys must come before Panes for the trend
    // pane to be a TrendKeySpy. The lambda captures this, and trendKeys lives as long as the
    // fixture.
    ViewFactory::Instance().Register(kViewTrend, [this](const PaneViewArgs &args) {
      return new TrendKeySpy(args, &trendKeys);
    });
  }
  // The event codes in the order the view received them, for comparing a whole sequence at once.
  static std::vector<int32_t> EventCodes(const SpyView *view) {
    std::vector<int32_t> codes;
    for (const frametest::SpyEvent &e : view->events) codes.push_back(e.code);
    return codes;
  }
  // The 17 buttons of the view and period group: the quote, trend and tick buttons, then Cycle1 to
  // Cycle14.
  std::vector<TToolButton *> ViewAndPeriodButtons() const {
    TMFrame &f = *frame;
    return {f.CycleReport, f.CycleTrend, f.CycleTick, f.Cycle1,  f.Cycle2,  f.Cycle3,  f.Cycle4, f.Cycle5, f.Cycle6,
            f.Cycle7,      f.Cycle8,     f.Cycle9,    f.Cycle10, f.Cycle11, f.Cycle12, f.Cycle13, f.Cycle14};
  }

  std::vector<WORD> trendKeys;

 private:
  // Overwritten in SetUp before any test reads it.
  int savedLayout_ = 1;
};

// The newly active pane decides the groups; the skin layout decides whether
// the view and period group can be shown at all.
TEST_F(ToolBar, ViewToolsFollowTheLayoutAndTheActiveKind) {
  // Under layout 1 every kind shows the line tool and separator, but only T, K, Q and O show the
  // view group. Under layout 0 the separator and view group are always hidden, and the line tool
  // shows only for K.
  struct Case {
    int layout;
    uint16_t kind;
    bool lineTool, analysisMenu, blockMenu, separator, viewGroup;
  } cases[] = {
      {1, T, true, false, false, true, true},   {1, K, true, true, false, true, true},
      {1, Q, true, false, true, true, true},    {1, O, true, false, false, true, true},
      {1, R, true, false, false, true, false},  {1, N, true, false, false, true, false},
      {1, F, true, false, false, true, false},  {0, T, false, false, false, false, false},
      {0, K, true, true, false, false, false},  {0, Q, false, false, true, false, false},
      {0, O, false, false, false, false, false}, {0, F, false, false, false, false, false},
  };
  for (const Case &c : cases) {
    SkinLayout = c.layout;
    Panes({c.kind});
    // Names the failing case, since one test runs every row.
    const std::string name = "layout " + std::to_string(c.layout) + " kind " + std::to_string(c.kind);
    EXPECT_EQ(frame->LineBtn->Visible, c.lineTool) << name;
    EXPECT_EQ(frame->MenuItem117->Visible, c.analysisMenu) << name;
    EXPECT_EQ(frame->N2->Visible, c.blockMenu) << name;
    EXPECT_EQ(frame->ToolButton16->Visible, c.separator) << name;
    // Every button of the group must follow the same flag, so a single button left out shows up
    // with its own name.
    for (TToolButton *button : ViewAndPeriodButtons())
      EXPECT_EQ(button->Visible, c.viewGroup) << name << " " << button->Name.c_str();
  }
}

TEST_F(ToolBar, OtherGroupsLeaveTheBarAsItIs) {
  Panes({K});
  // Groups 1 and 4 with false leave the K-line's analysis menu and the view group shown. These
  // calls must not touch the items of the group set by the active pane.
  frame->ShowViewTools(false, 1);
  frame->ShowViewTools(false, 4);
  EXPECT_TRUE(frame->MenuItem117->Visible);
  EXPECT_TRUE(frame->CycleReport->Visible);
}

// Buttons of other parts of the window reach the command, the menu item or
// the handler that does the same.
TEST_F(ToolBar, ButtonsReachTheirCommandsMenuItemsAndHandlers) {
  Panes({Q});
  // Each of the five menu items is given a handler that logs its name. " (other sender)" is
  // appended when the sender is not the item itself, so a button that goes through the item's
  // Click logs the bare name.
  for (const char *name : {"N22", "L1", "N64", "N37", "OptionFilt"}) {
    TMenuItem *item = frame->FindMenuItem(name);
    ASSERT_NE(item, nullptr) << name;
    item->OnClick = [this, name](TObject *sender) {
      Log(std::string("menu ") + name + (sender == frame->FindMenuItem(name) ? "" : " (other sender)"));
    };
  }
  struct Case {
    // Pointers to members let the table name buttons before frame exists. Each case dereferences
    // them on the current frame.
    TToolButton *TMFrame::*button;
    const char *seen;
  } cases[] = {
      {&TMFrame::ToolButton5, "news back"},    {&TMFrame::ToolButton9, "menu N22"},
      {&TMFrame::ToolButton23, "page forward"}, {&TMFrame::ToolButton19, "menu L1"},
      {&TMFrame::ToolButton18, "menu N64"},    {&TMFrame::ToolButton17, "menu N37"},
      {&TMFrame::ToolButton8, "menu OptionFilt"},
  };
  for (const Case &c : cases) {
    // Cleared for each button, so exactly one entry is expected per click.
    log.clear();
    (frame->*c.button)->Click();
    Pump();
    EXPECT_EQ(Seen(), std::vector<std::string>{c.seen}) << (frame->*c.button)->Name.c_str();
  }
}

// The buttons that share no menu item run the main window's own handlers:
// 起始页 reads the start page into the page, 显示风格 takes the next colour
// scheme, 画线工具 brings up the drawing-tool palette over a K-line chart.
TEST_F(ToolBar, ButtonsOfNoMenuItemRunTheWindowsOwnHandlers) {
  Panes({K});
  // Two colour sections, so 显示风格 has a next scheme to move to.
  tree.Write("Zenk/cfg/clrfont.ini", "[Color0]\r\nName=A\r\n[Color1]\r\nName=B\r\n");
  // Adds two scheme items to N33 with Tags 0 and 1. Going from scheme 0 to 1 must check the item
  // with Tag 1.
  for (int n = 0; n < 2; ++n) {
    auto *item = new TMenuItem(frame);
    item->Tag = n;
    frame->N33->Add(item);
  }
  ThemeIndex = 0;
  frame->ToolButton15->Click();
  EXPECT_EQ(ThemeIndex, 1);
  EXPECT_TRUE(frame->N33->Items[1]->Checked);
  // The palette does not exist until the line tool button is first clicked.
  ASSERT_EQ(frame->LineToolBox, nullptr);
  frame->LineBtn->Click();
  ASSERT_NE(frame->LineToolBox, nullptr);
  EXPECT_TRUE(frame->LineToolBox->Visible);
  EXPECT_TRUE(frame->LineBtn->Down);
  // Gives the page a different name. Only reading the start page, after Pump, can replace it.
  page->PageName = "..\\..\\ZenkUser\\other.ppg";
  frame->ToolButton4->Click();
  Pump();
  EXPECT_NE(std::string(page->PageName), "..\\..\\ZenkUser\\other.ppg") << "the start page was read";
}

// Over a quote table, with fewer than two colour schemes: 显示风格 keeps the
// scheme and 画线工具 keeps its palette hidden; the page keeps its pane.
TEST_F(ToolBar, ButtonsWithNothingToDoLeaveThePageAsItIs) {
  Panes({Q});
  ThemeIndex = 0;
  // ToolButton16 is the separator of the case table above. A click on it must not log or change
  // anything either.
  for (TToolButton *button : {frame->ToolButton15, frame->LineBtn, frame->ToolButton16}) {
    button->Click();
    Pump();
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ThemeIndex, 0);
  EXPECT_TRUE(frame->LineToolBox == nullptr || !frame->LineToolBox->Visible);
  // No pane was added or replaced by any of the three clicks.
  EXPECT_EQ(page->ViewCount(), 1);
}

TEST_F(ToolBar, BackSendsEscapeToThePane) {
  SpyView *table = Panes({Q})[0];
  // Drains what earlier set-up posted, so the count below covers only this click.
  TakeQueued();
  frame->ToolButton1->Click();
  std::vector<Queued> queued = TakeQueued();
  // Exactly one key-down goes to the table's own window, and it carries VK_ESCAPE.
  ASSERT_EQ(CountQueued(queued, table->Handle, WM_KEYDOWN), 1);
  for (const Queued &q : queued) {
    if (q.message == WM_KEYDOWN) { EXPECT_EQ(q.wParam, VK_ESCAPE); }
  }
}

TEST_F(ToolBar, F10ButtonRunsItsCommand) {
  // The F10 view of an instrument outside the document markets.
  std::vector<SpyView *> panes = Panes({Q, F}, STKPTR(kSHFE, 2));
  // Linked panes take the instrument commands. Without this the F10 pane would get no event.
  panes[1]->Linked = true;
  frame->ToolButton14->Click();
  Pump();
  ASSERT_FALSE(panes[1]->events.empty());
  EXPECT_EQ(panes[1]->events.back().code, kEventShowInstrument);
}

TEST_F(ToolBar, PeriodButtonsShowTheirPeriod) {
  std::vector<SpyView *> panes = Panes({Q, K}, STKPTR(kSHFE, 1));
  panes[1]->Linked = true;
  frame->Cycle2->Click();  // 周线
  Pump();
  ASSERT_FALSE(panes[1]->events.empty());
  // The period a K-line pane is asked to show after Cycle2, as the spy recorded it.
  EXPECT_EQ(panes[1]->events.back().period, 9);
}

// The trend chart's zoom goes to its key handler: a key-down only, and no
// key message through the queue, so no key is left down anywhere.
TEST_F(ToolBar, ZoomOnATrendChartIsAKeyDownInItsHandler) {
  // Must come before Panes so that the trend pane is built as a TrendKeySpy.
  RecordTrendKeys();
  Panes({T});
  TakeQueued();
  frame->ToolButton6->Click();
  frame->ToolButton7->Click();
  // ToolButton6 gives VK_UP and ToolButton7 gives VK_DOWN.
  EXPECT_EQ(trendKeys, (std::vector<WORD>{VK_UP, VK_DOWN}));
  // Nothing is posted either way, so no window is left with a key held down.
  for (const Queued &q : TakeQueued()) {
    EXPECT_NE(q.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_NE(q.message, static_cast<UINT>(WM_KEYUP));
  }
}

// From 16 the buttons step to 17 and 15. Level 28 no longer grows and level 0 no longer shrinks,
// so those clicks log nothing. A level of -1 makes the button treat the pane as no K-line chart.
TEST_F(ToolBar, ZoomOnAKLineChartStepsItsLevelWithinTheTable) {
  struct Case {
    int level;
    TToolButton *TMFrame::*button;
    std::vector<std::string> seen;
  } cases[] = {
      {16, &TMFrame::ToolButton6, {"zoom 17"}},
      {16, &TMFrame::ToolButton7, {"zoom 15"}},
      {28, &TMFrame::ToolButton6, {}},
      {0, &TMFrame::ToolButton7, {}},
      {0, &TMFrame::ToolButton6, {"zoom 1"}},
      {-1, &TMFrame::ToolButton6, {}},  // not a K-line chart after all
  };
  Panes({K});
  for (const Case &c : cases) {
    log.clear();
    // The zoom level the fake host reports for the K-line pane, set before each click.
    views->zoomLevel = c.level;
    (frame->*c.button)->Click();
    EXPECT_EQ(log, c.seen) << c.level << " " << (frame->*c.button)->Name.c_str();
  }
}

// Each of these kinds gets one kEventTextZoom per click, with no instrument: +1 for ToolButton6
// and -1 for ToolButton7.
TEST_F(ToolBar, ZoomOnOtherViewsIsTheZoomNotice) {
  for (uint16_t kind : {Q, N, O, R}) {
    SpyView *view = Panes({kind})[0];
    view->events.clear();
    frame->ToolButton6->Click();
    frame->ToolButton7->Click();
    ASSERT_EQ(view->events.size(), 2u) << kind;
    EXPECT_EQ(view->events[0].code, kEventTextZoom);
    EXPECT_EQ(view->events[0].param, 1);
    EXPECT_EQ(view->events[0].instrument, STKPTR());
    EXPECT_EQ(view->events[1].param, -1);
  }
}

TEST_F(ToolBar, ZoomWithoutAPageDoesNothing) {
  // With no page the click must neither crash nor log. The page is put back before the check so
  // that TearDown finds it.
  frame->CurrentPage = nullptr;
  frame->ToolButton6->Click();
  frame->CurrentPage = page;
  EXPECT_TRUE(log.empty());
}

// A K-line pane of the page is re-targeted but stays inactive; the active
// pane's kind decides whether anything happens.
TEST_F(ToolBar, KLineButtonRetargetsTheLinkedChartWithoutActivatingIt) {
  // The trend pane is active and the K-line pane is linked. ToolButton3 must send the K-line pane
  // one kEventShowInstrument for (kSHFE, 1) and leave the trend pane active.
  std::vector<SpyView *> panes = Panes({T, K}, STKPTR(kSHFE, 1));
  panes[1]->Linked = true;
  frame->ToolButton3->Click();
  Pump();
  EXPECT_EQ(page->ActivePane, panes[0]);
  ASSERT_EQ(EventCodes(panes[1]), std::vector<int32_t>{kEventShowInstrument});
  EXPECT_EQ(panes[1]->Attr.Instrument, STKPTR(kSHFE, 1));
}

TEST_F(ToolBar, KLineButtonIgnoresKindsItDoesNotSwitchFrom) {
  for (uint16_t kind : {R, N, K}) {
    // A fresh page for each kind, so panes of earlier rounds cannot answer the button.
    NewPage();
    std::vector<SpyView *> panes = Panes({kind, K}, STKPTR(kSHFE, 1));
    panes[1]->Linked = true;
    // Drops the events of the pane's creation, so only the click's events remain.
    panes[1]->events.clear();
    frame->ToolButton3->Click();
    Pump();
    EXPECT_EQ(page->ActivePane, panes[0]) << kind;
    EXPECT_EQ(page->ActivePane->Attr.Kind, kind) << kind;
    EXPECT_TRUE(panes[1]->events.empty()) << kind;
  }
}

TEST_F(ToolBar, KLineButtonMakesTheChartInPlaceWithoutAChartOnThePage) {
  // No K-line pane is on the page, so the active quote table itself becomes a K-line chart of the
  // same instrument.
  Panes({Q}, STKPTR(kSHFE, 1));
  frame->ToolButton3->Click();
  Pump();
  ASSERT_NE(Active(), nullptr);
  EXPECT_EQ(Active()->Attr.Kind, kViewKLine);
  EXPECT_EQ(Active()->Attr.Instrument, STKPTR(kSHFE, 1));
}

TEST_F(ToolBar, TrendButtonLeavesTickModeAndNothingElseOnATrendChart) {
  SpyView *trend = Panes({T})[0];
  // In tick mode CycleTrend toggles once, back to minute mode. ToolButton2 must then leave minute
  // mode as it is.
  trend->Attr.ModeFlags |= viewhistory::kTickMode;
  frame->CycleTrend->Click();
  EXPECT_EQ(trend->toggles, 1);
  EXPECT_EQ(trend->Attr.ModeFlags & viewhistory::kTickMode, 0);
  frame->ToolButton2->Click();
  EXPECT_EQ(trend->toggles, 1) << "minute mode stays";
}

// A found trend view follows 闪电图优先 both ways.
TEST_F(ToolBar, TrendButtonSyncsTheFoundTrendView) {
  struct Case {
    bool tickFirst, inTick;
    int toggles;
  } cases[] = {{true, false, 1}, {true, true, 0}, {false, true, 1}, {false, false, 0}};
  for (const Case &c : cases) {
    NewPage();
    std::vector<SpyView *> panes = Panes({K, T}, STKPTR(kSHFE, 1));
    panes[1]->Linked = true;
    if (c.inTick) panes[1]->Attr.ModeFlags |= viewhistory::kTickMode;
    frame->T1->Checked = c.tickFirst;
    frame->CycleTrend->Click();
    EXPECT_EQ(panes[1]->toggles, c.toggles) << c.tickFirst << c.inTick;
    // The found trend view is changed in place, and the K-line pane stays active.
    EXPECT_EQ(page->ActivePane, panes[0]);
  }
}

TEST_F(ToolBar, TrendButtonIgnoresOtherKinds) {
  for (uint16_t kind : {R, N}) {
    Panes({kind});
    frame->CycleTrend->Click();
    Pump();
    EXPECT_EQ(page->ActivePane->Attr.Kind, kind);
  }
}

// Posts kMsgPaneQuoteTable to the page with wParam 0 and lParam set to the active chart pane, so
// the page replaces that pane and no other.
TEST_F(ToolBar, QuoteButtonAsksThePageForATableInTheActivePane) {
  SpyView *chart = Panes({K})[0];
  TakeQueued();
  frame->CycleReport->Click();
  std::vector<Queued> queued = TakeQueued();
  ASSERT_EQ(CountQueued(queued, page->Handle, kMsgPaneQuoteTable), 1);
  for (const Queued &q : queued) {
    if (q.message != kMsgPaneQuoteTable) continue;
    EXPECT_EQ(q.wParam, 0u);
    EXPECT_EQ(q.lParam, reinterpret_cast<LPARAM>(chart));
  }
}

class FullScreen : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Gives the frame an N4 item, whose Checked state the tests read alongside MenuItem95.
    frame->N4 = new TMenuItem(frame);
  }
  // The frame's outer rectangle in screen coordinates.
  RECT Bounds() const {
    RECT r{};
    GetWindowRect(frame->Handle, &r);
    return r;
  }
  static bool Same(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

TEST_F(FullScreen, TheWindowTakesTheScreenInFrontAndGetsItsRectangleBack) {
  // Left 100, top 50, width 800 and height 600 give the rectangle {100, 50, 900, 650} that leaving
  // full screen must restore.
  frame->SetBounds(100, 50, 800, 600);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ZkFullScreenOther";
  RegisterClassExA(&wc);
  // A visible popup above the frame, so the test can see the frame being brought to the front.
  HWND other = CreateWindowExA(0, "ZkFullScreenOther", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_EQ(GetWindow(frame->Handle, GW_HWNDFIRST), other);
  frame->MenuItem95->Click();
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(Same(Bounds(), screen));
  EXPECT_EQ(GetWindow(frame->Handle, GW_HWNDFIRST), frame->Handle);
  EXPECT_TRUE(frame->MenuItem95->Checked);
  EXPECT_TRUE(frame->N4->Checked);
  EXPECT_TRUE(frame->InFullScreen());
  // Drains the messages of entering full screen, so only those of leaving it are counted.
  TakeQueued();

  frame->MenuItem95->Click();
  EXPECT_TRUE(Same(Bounds(), (RECT{100, 50, 900, 650})));
  EXPECT_FALSE(frame->MenuItem95->Checked);
  EXPECT_FALSE(frame->N4->Checked);
  std::vector<Queued> queued = TakeQueued();
  // Leaving posts one WM_ACTIVATE to the frame, with wParam 1 (WA_ACTIVE).
  ASSERT_EQ(CountQueued(queued, frame->Handle, WM_ACTIVATE), 1);
  for (const Queued &q : queued) {
    if (q.message == WM_ACTIVATE) { EXPECT_EQ(q.wParam, 1u); }
  }
  DestroyWindow(other);
  // Unregistered so the class name can be registered again on a later run.
  UnregisterClassA("ZkFullScreenOther", nullptr);
}

TEST_F(FullScreen, AMaximisedWindowGoesFullScreenFromItsNormalStateAndBack) {
  frame->SetBounds(100, 50, 800, 600);
  // A maximised frame first drops to normal and then takes the screen. Leaving full screen
  // maximises it again, while the saved normal rectangle stays {100, 50, 900, 650}.
  frame->WindowState = wsMaximized;
  frame->MenuItem95Click();
  EXPECT_EQ(frame->WindowState, wsNormal);
  EXPECT_TRUE(Same(Bounds(), (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})));
  frame->MenuItem95Click();
  EXPECT_EQ(frame->WindowState, wsMaximized);
  frame->WindowState = wsNormal;
  EXPECT_TRUE(Same(Bounds(), (RECT{100, 50, 900, 650}))) << "the normal rectangle";
}

// The hot key's command and the window commands while in full screen reach
// the same switch.
TEST_F(FullScreen, TheCommandTogglesIt) {
  // Two runs of the same command switch full screen on, then off again.
  frame->ExecuteCommand(59);
  EXPECT_TRUE(frame->InFullScreen());
  frame->ExecuteCommand(59);
  EXPECT_FALSE(frame->InFullScreen());
}

class ToolBarDrawing : public frametest::FrameTest {
 protected:
  void TearDown() override {
    // savedLayout_ is read from SkinLayout when the fixture is built, before any test changes it.
    SkinLayout = savedLayout_;
    FrameTest::TearDown();
  }
  // A glyph strip of two 16 x 16 glyphs: glyph 0 green with its first
  // column in the mask colour, glyph 1 blue.
  static HBITMAP GlyphStrip(COLORREF mask) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    // A negative height makes the DIB top-down, so row 0 is the top row. A width of 32 holds the
    // two 16-pixel glyphs side by side.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, HGDI(strip));
    toolbarpaint::FillSolid(dc, RECT{0, 0, 16, 16}, RGB(0, 200, 0));
    // Over-paints column 0 of glyph 0, so a correct draw shows the background there instead of
    // green.
    toolbarpaint::FillSolid(dc, RECT{0, 0, 1, 16}, mask);
    toolbarpaint::FillSolid(dc, RECT{16, 0, 32, 16}, RGB(0, 0, 200));
    // The strip is put back out of the DC before the DC is deleted. The caller owns the returned
    // bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
  }
  static COLORREF At(const PixelBuffer &pixels, int x, int y) { return PixelToColor(ReadPixel(pixels, x, y)); }

 private:
  int savedLayout_ = SkinLayout;
};

// The bar as the window shows it: the gradient behind the buttons, each
// glyph centred in its button with the mask colour showing the gradient.
TEST_F(ToolBarDrawing, TheBarShowsTheSkinGradientAndGlyphs) {
  SkinLayout = 1;
  frame->ApplyToolBarLayout();
  frame->ToolBar1->Height = 26;
  frame->ToolBarTop = RGB(250, 0, 0);
  frame->ToolBarBottom = RGB(0, 0, 250);
  frame->ToolBarMask = RGB(255, 0, 255);
  // The old strip is freed before the frame takes the new one.
  if (frame->ToolBarImage != nullptr) DeleteObject(HGDI(frame->ToolBarImage));
  frame->ToolBarImage = GlyphStrip(frame->ToolBarMask);
  // A pointer left over a button would paint the highlight into the first capture.
  SetCursorPos(700, 500);  // over no button
  frame->ToolBar1->Invalidate();
  UpdateWindow(frame->Handle);
  std::shared_ptr<PixelBuffer> pixels = CaptureWindow(frame->ToolBar1->Handle);
  ASSERT_NE(pixels, nullptr);
  const int width = frame->ToolBar1->ClientWidth;
  const int height = frame->ToolBar1->ClientHeight;
  ASSERT_GT(height, 2);
  // The rightmost column holds no button. Its top row is ToolBarTop, its bottom row is
  // ToolBarBottom, and row 1 is GradientRow's value for it.
  EXPECT_EQ(At(*pixels, width - 1, 0), RGB(250, 0, 0));
  EXPECT_EQ(At(*pixels, width - 1, height - 1), RGB(0, 0, 250));
  EXPECT_EQ(At(*pixels, width - 1, 1), toolbarpaint::GradientRow(RGB(250, 0, 0), RGB(0, 0, 250), 1, height));

  TToolButton *back = frame->ToolButton1;
  const RECT r{back->Left, back->Top, back->Left + back->Width, back->Top + back->Height};
  // The 16 x 16 glyph is centred in ToolButton1's rectangle. Column glyph.x is the mask column,
  // and glyph.x + 1 onwards is green.
  const POINT glyph = toolbarpaint::GlyphOrigin(r, 16, 16, false);
  EXPECT_EQ(At(*pixels, glyph.x + 1, glyph.y), RGB(0, 200, 0));
  EXPECT_EQ(At(*pixels, glyph.x + 15, glyph.y + 15), RGB(0, 200, 0));
  const COLORREF row = toolbarpaint::GradientRow(RGB(250, 0, 0), RGB(0, 0, 250), glyph.y, height);
  EXPECT_EQ(At(*pixels, glyph.x, glyph.y), row) << "the mask column shows the bar";
  // With the pointer over it the button carries the highlight.
  POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(frame->ToolBar1->Handle, &over);
  SetCursorPos(over.x, over.y);
  frame->ToolBar1->Invalidate();
  UpdateWindow(frame->Handle);
  std::shared_ptr<PixelBuffer> hot = CaptureWindow(frame->ToolBar1->Handle);
  ASSERT_NE(hot, nullptr);
  // Over a hot button the mask column shows HotBackground instead of the gradient.
  EXPECT_EQ(At(*hot, glyph.x, glyph.y), frame->HotBackground) << "the mask column shows the highlight";
  EXPECT_EQ(At(*hot, glyph.x + 1, glyph.y), RGB(0, 200, 0));
  EXPECT_EQ(At(*hot, (r.left + r.right) / 2, r.top), frame->CtrlBorder) << "the outline";
}

TEST_F(ToolBarDrawing, ThePanelBesideThePageBarTakesTheTopColour) {
  // Layout 0 with a narrow bar leaves room for PageLeftPanel. Both corners must come out in
  // ToolBarTop.
  SkinLayout = 0;
  frame->ToolBar1->Width = 40;
  frame->ApplyToolBarLayout();
  frame->ToolBarTop = RGB(12, 34, 56);
  frame->PageLeftPanel->Invalidate();
  UpdateWindow(frame->Handle);
  ASSERT_GT(frame->PageLeftPanel->Width, 0);
  std::shared_ptr<PixelBuffer> pixels = CaptureWindow(frame->PageLeftPanel->Handle);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(At(*pixels, 0, 0), RGB(12, 34, 56));
  EXPECT_EQ(At(*pixels, frame->PageLeftPanel->Width - 1, frame->PageLeftPanel->Height - 1), RGB(12, 34, 56));
}

TEST_F(ToolBarDrawing, AButtonCutOffAtTheRightEndKeepsTheDefaultDrawing) {
  TToolButton *last = frame->CycleReport;
  // One pixel narrower than CycleReport's right edge, so that button is cut off.
  frame->ToolBar1->Width = last->Left + last->Width - 1;
  bool draw = true;
  // The cut-off button keeps draw true, but ToolButton1, which fits, sets it to false. draw is not
  // reset between the two calls, so the false comes from the second call.
  frame->ToolBar1AdvancedCustomDrawButton(last, draw);
  EXPECT_TRUE(draw);
  frame->ToolBar1AdvancedCustomDrawButton(frame->ToolButton1, draw);
  EXPECT_FALSE(draw);
  draw = true;
  // The whole-bar hook also sets draw to false, because the frame paints the gradient itself.
  frame->ToolBar1AdvancedCustomDraw(RECT{0, 0, 10, 4}, draw);
  EXPECT_FALSE(draw) << "the gradient is the bar's background";
}

}  // namespace toolbartest
