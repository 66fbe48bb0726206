// Skinned popup menus: the hook skins every menu window of a tracked popup
// menu and its submenus, paints the frame, the white band and the strip in
// the skin's colours, places submenus against their parent's items, and
// leaves nothing behind when the menu closes.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "controls/SkinMenu.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/vcl/Menus.h"
#include "tests/platform/user/UserTestSupport.h"

namespace skin_menu_test {

namespace {

constexpr COLORREF kDark = RGB(13, 96, 136);
constexpr COLORREF kLight = RGB(159, 192, 208);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// 0 Open, 1 Save, 2 separator, 3 More (Alpha, Beta), 4 Exit.
struct TestMenu {
  HMENU menu = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  TestMenu() {
    AppendMenuA(more, MF_STRING, 201, "&Alpha");
    AppendMenuA(more, MF_STRING, 202, "&Beta");
    AppendMenuA(menu, MF_STRING, 101, "&Open");
    AppendMenuA(menu, MF_STRING, 102, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenuA(menu, MF_STRING, 104, "E&xit");
  }
  ~TestMenu() { DestroyMenu(menu); }
};

// What a step reads of one open menu window.
struct MenuShot {
  HWND wnd = nullptr;
  RECT window{};  // screen
  RECT items{};   // the item area, window coordinates
  std::vector<std::vector<COLORREF>> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
  int Width() const { return window.right - window.left; }
  int Height() const { return window.bottom - window.top; }
};

MenuShot Shoot(HWND wnd) {
  MenuShot s;
  s.wnd = wnd;
  GetWindowRect(wnd, &s.window);
  GetClientRect(wnd, &s.items);
  SendMessageA(wnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&s.items));
  HDC dc = GetDC(wnd);
  for (int y = 0; y < s.Height(); ++y) {
    s.pixels.emplace_back();
    for (int x = 0; x < s.Width(); ++x) s.pixels.back().push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(wnd, dc);
  return s;
}

// The menu window showing `menu`, found through the skins.
HWND WindowOf(HMENU menu) {
  for (auto &[wnd, skin] : SkinMenuMap)
    if (skin->m_menu == menu) return wnd;
  return nullptr;
}

// An owner window whose WM_ENTERIDLE runs the next step of a script; a
// script that runs out ends the menu so that a test never hangs.
class SkinMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSkinMenuHook();
    SetMenuColors(kDark, kLight);
    ResetSimulatedInput();
    DrainQueue();
    tw.log = &log;
    tw.on = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_ENTERIDLE && w == MSGF_MENU) {
        menuWnd = reinterpret_cast<HWND>(l);
        if (steps.empty()) {
          EndMenu();
        } else {
          auto step = steps.front();
          steps.pop_front();
          step();
          PostMessageA(h, WM_NULL, 0, 0);  // the loop comes back idle after the step
        }
        return 0;
      }
      return std::nullopt;
    };
    owner = MakeWindow(&tw, WS_VISIBLE, nullptr, RECT{0, 0, 400, 300});
    SetFocus(owner);
    // A guard, not a measure: a script that never reaches the loop ends the
    // menu instead of hanging the test.
    guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  }
  void TearDown() override {
    KillTimer(nullptr, guard);
    DestroyWindow(owner);
    DrainQueue();
    ResetSimulatedInput();
    SetMenuColors(kDark, kLight);
    EXPECT_TRUE(SkinMenuMap.empty());
  }
  void Key(UINT vk) {
    steps.push_back([vk] {
      SimulateKeyDown(vk);
      SimulateKeyUp(vk);
    });
  }
  void HoverItem(HMENU menu, UINT index) {
    steps.push_back([this, menu, index] {
      RECT r{};
      EXPECT_TRUE(GetMenuItemRect(nullptr, menu, index, &r));
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ScreenToClient(owner, &p);
      SimulateMouseMove(owner, p.x, p.y);
    });
  }
  BOOL Track(HMENU menu, int x = 20, int y = 20) {
    return TrackPopupMenuEx(menu, TPM_RETURNCMD, x, y, owner, nullptr);
  }

  EventLog log;
  TestWindow tw;
  HWND owner = nullptr;
  HWND menuWnd = nullptr;
  UINT_PTR guard = 0;
  std::deque<std::function<void()>> steps;
};

// Row `row` of a vertical gradient of `rows` rows from `top` to `bottom`:
// each channel in 8.8 fixed point, a + (b - a) * row / (rows - 1).
COLORREF GradientRow(COLORREF top, COLORREF bottom, int row, int rows) {
  auto channel = [&](BYTE a, BYTE b) {
    const int from = a << 8, to = b << 8;
    return static_cast<BYTE>((from + (to - from) * row / (rows - 1)) >> 8);
  };
  return RGB(channel(GetRValue(top), GetRValue(bottom)), channel(GetGValue(top), GetGValue(bottom)),
             channel(GetBValue(top), GetBValue(bottom)));
}

// The frame, the band and the strip of a skinned menu window.
void ExpectSkinned(const MenuShot &s, COLORREF dark, COLORREF light) {
  int w = s.Width(), h = s.Height();
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 20);
  for (int x = 0; x < w; ++x) {
    EXPECT_EQ(s.At(x, 0), dark) << "top row, x " << x;
    EXPECT_EQ(s.At(x, h - 1), dark) << "bottom row, x " << x;
  }
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(s.At(0, y), dark) << "left column, y " << y;
    EXPECT_EQ(s.At(w - 1, y), dark) << "right column, y " << y;
  }
  // The white band: two pixels inside the frame all round, and the
  // column between the strip and the items is the item area's.
  for (int x = 1; x < w - 1; ++x) {
    EXPECT_EQ(s.At(x, 1), kWhite);
    EXPECT_EQ(s.At(x, 2), kWhite);
    EXPECT_EQ(s.At(x, h - 2), kWhite);
    EXPECT_EQ(s.At(x, h - 3), kWhite);
  }
  for (int y = 1; y < h - 1; ++y) {
    EXPECT_EQ(s.At(1, y), kWhite);
    EXPECT_EQ(s.At(2, y), kWhite);
    EXPECT_EQ(s.At(w - 2, y), kWhite);
    EXPECT_EQ(s.At(w - 3, y), kWhite);
  }
  // The strip: 5 columns from the dark colour on its first row to the light
  // one on its last.
  for (int x = 3; x < 8; ++x) {
    EXPECT_EQ(s.At(x, 3), dark);
    EXPECT_EQ(s.At(x, h - 4), light);
  }
  EXPECT_EQ(s.items.left, 8);
  EXPECT_EQ(s.items.top, 3);
  EXPECT_EQ(s.items.right, w - 3);
  EXPECT_EQ(s.items.bottom, h - 3);
}

TEST_F(SkinMenuTest, AContextMenuAndItsSubmenuAreSkinnedAndTheMapEmptiesWhenItCloses) {
  TestMenu tm;
  MenuShot root, sub;
  size_t skins = 0;
  bool subOfRoot = false;
  HoverItem(tm.menu, 3);
  steps.push_back([&] {
    skins = SkinMenuMap.size();
    HWND r = WindowOf(tm.menu), s = WindowOf(tm.more);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(s, nullptr);
    subOfRoot = SkinMenuMap[s]->m_parent == SkinMenuMap[r].get();
    root = Shoot(r);
    sub = Shoot(s);
  });
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(Track(tm.menu), 0);
  EXPECT_EQ(skins, 2u);
  EXPECT_TRUE(subOfRoot);
  {
    SCOPED_TRACE("root");
    ExpectSkinned(root, kDark, kLight);
  }
  {
    SCOPED_TRACE("submenu");
    ExpectSkinned(sub, kDark, kLight);
  }
  EXPECT_TRUE(SkinMenuMap.empty());
  EXPECT_EQ(CurrentSkinMenu, nullptr);
  EXPECT_EQ(PendingPopupMenu, nullptr);
  EXPECT_EQ(FindWindowA(MENU_WINDOW_CLASS, nullptr), nullptr);
}

TEST_F(SkinMenuTest, ItemsAreDrawnByTheMenuWindowInTheWiderItemArea) {
  TestMenu tm;
  RECT item{}, wnd{};
  COLORREF face = 0, selected = 0;
  Key(VK_DOWN);  // selects Open
  steps.push_back([&] {
    GetMenuItemRect(nullptr, tm.menu, 0, &item);
    GetWindowRect(menuWnd, &wnd);
    RECT save{};
    GetMenuItemRect(nullptr, tm.menu, 1, &save);
    HDC dc = GetDC(menuWnd);
    selected = GetPixel(dc, item.right - wnd.left - 4, item.top - wnd.top + 2);
    face = GetPixel(dc, save.right - wnd.left - 4, save.top - wnd.top + 2);
    ReleaseDC(menuWnd, dc);
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  EXPECT_EQ(item.left - wnd.left, 8);
  EXPECT_EQ(wnd.right - item.right, 3);
  EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(face, kWhite);
}

TEST_F(SkinMenuTest, ItemsLieOnTheWhiteOfTheBandNotOnTheMenuColour) {
  TestMenu tm;
  MenuShot shot;
  steps.push_back([&] { shot = Shoot(menuWnd); });
  Key(VK_ESCAPE);
  Track(tm.menu);
  ASSERT_GT(shot.Width(), 20);
  int menuColoured = 0, white = 0;
  for (int y = shot.items.top; y < shot.items.bottom; ++y)
    for (int x = shot.items.left; x < shot.items.right; ++x) {
      if (shot.At(x, y) == GetSysColor(COLOR_MENU)) ++menuColoured;
      if (shot.At(x, y) == kWhite) ++white;
    }
  EXPECT_EQ(menuColoured, 0);
  // Mostly white: the texts and the separator take the rest.
  const int area = (shot.items.right - shot.items.left) * (shot.items.bottom - shot.items.top);
  EXPECT_GT(white, area * 3 / 4);
}

TEST_F(SkinMenuTest, TheStripFollowsTheSkinColours) {
  struct Case {
    const char *name;
    COLORREF dark, light;
  } cases[] = {
      {"gradient", RGB(0, 0, 200), RGB(200, 100, 0)},
      {"equal colours give a solid strip", RGB(40, 80, 120), RGB(40, 80, 120)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetMenuColors(c.dark, c.light);
    EXPECT_EQ(MenuDarkColor, c.dark);
    EXPECT_EQ(MenuLightColor, c.light);
    TestMenu tm;
    MenuShot shot;
    steps.push_back([&] { shot = Shoot(menuWnd); });
    Key(VK_ESCAPE);
    Track(tm.menu);
    ExpectSkinned(shot, c.dark, c.light);
    // The strip's rows run from y = 3 to h - 4.
    const int h = shot.Height(), rows = h - 6;
    for (int y = 3; y < h - 3; ++y) EXPECT_EQ(shot.At(5, y), GradientRow(c.dark, c.light, y - 3, rows)) << y;
  }
}

TEST(SkinMenuGradient, RunsFromDarkAtTheTopToLightAtTheBottom) {
  SetMenuColors(RGB(0, 0, 0), RGB(200, 100, 50));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
  RECT all{0, 0, 10, 20};
  FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillMenuGradient(mem, RECT{2, 5, 7, 15});
  FillMenuGradient(mem, RECT{8, 5, 8, 15});  // empty: nothing
  EXPECT_EQ(GetPixel(mem, 2, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 6, 14), RGB(200, 100, 50));
  for (int y = 5; y < 15; ++y)
    EXPECT_EQ(GetPixel(mem, 4, y), GradientRow(RGB(0, 0, 0), RGB(200, 100, 50), y - 5, 10)) << y;
  EXPECT_EQ(GetPixel(mem, 2, 4), kWhite);
  EXPECT_EQ(GetPixel(mem, 7, 10), kWhite);
  EXPECT_EQ(GetPixel(mem, 8, 10), kWhite);
  SelectObject(mem, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
  DeleteDC(mem);
  SetMenuColors(kDark, kLight);
}

TEST_F(SkinMenuTest, ASubmenuOnTheRightStartsAtTheParentsItemEdgeOneOnTheLeftIsNotMoved) {
  struct Case {
    const char *name;
    bool right;
  } cases[] = {{"opens to the right", true}, {"opens to the left", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestMenu tm;
    RECT parent{}, parentItems{}, sub{};
    int rootWidth = 0;
    {
      // How wide the root menu is, to open it close to the screen's edge.
      steps.push_back([&] {
        RECT r;
        GetWindowRect(menuWnd, &r);
        rootWidth = r.right - r.left;
      });
      Key(VK_ESCAPE);
      Track(tm.menu);
    }
    int x = c.right ? 20 : GetSystemMetrics(SM_CXSCREEN) - rootWidth - 5;
    HoverItem(tm.menu, 3);
    steps.push_back([&] {
      HWND p = WindowOf(tm.menu), s = WindowOf(tm.more);
      ASSERT_NE(p, nullptr);
      ASSERT_NE(s, nullptr);
      GetWindowRect(p, &parent);
      GetClientRect(p, &parentItems);
      SendMessageA(p, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&parentItems));
      OffsetRect(&parentItems, parent.left, parent.top);
      GetWindowRect(s, &sub);
    });
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Track(tm.menu, x, 20);
    ASSERT_GT(sub.right, sub.left);
    if (c.right) {
      EXPECT_EQ(sub.left, parentItems.right);
    } else {
      EXPECT_LT(sub.left, parent.left);
      EXPECT_EQ(sub.right, parent.left + 3);  // where the menu loop put it
    }
  }
}

TEST_F(SkinMenuTest, SelectingTheSameItemTwiceIsNotPassedOn) {
  TestMenu tm;
  LRESULT first = -1, second = -1, other = -1;
  size_t selectsAfterFirst = 0, selectsAfterSecond = 0;
  auto selects = [this] {
    size_t n = 0;
    for (const Event &e : log.Events())
      if (e.message == WM_MENUSELECT) ++n;
    return n;
  };
  steps.push_back([&] {
    first = SendMessageA(menuWnd, MN_SELECTITEM, 1, 0);
    selectsAfterFirst = selects();
    second = SendMessageA(menuWnd, MN_SELECTITEM, 1, 0);
    selectsAfterSecond = selects();
    other = SendMessageA(menuWnd, MN_SELECTITEM, 0, 0);
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(selectsAfterSecond, selectsAfterFirst);
  EXPECT_EQ(other, 1);
}

// Messages a second hook sees reaching menu windows.
std::vector<std::pair<UINT, WPARAM>> g_seen;
HHOOK g_watch = nullptr;
LRESULT WatchHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    if (IsMenuWindow(cwp->hwnd) &&
        (cwp->message == MN_SELECTITEM || cwp->message == WM_SETREDRAW || cwp->message == WM_PAINT))
      g_seen.emplace_back(cwp->message, cwp->wParam);
  }
  return CallNextHookEx(g_watch, code, w, l);
}

TEST_F(SkinMenuTest, ASelectionChangeIsPassedOnWithRedrawingOffAndPaintedOnce) {
  TestMenu tm;
  std::vector<std::pair<UINT, WPARAM>> seen;
  steps.push_back([&] {
    g_seen.clear();
    g_watch = SetWindowsHookExA(WH_CALLWNDPROC, WatchHook, nullptr, GetCurrentThreadId());
    SendMessageA(menuWnd, MN_SELECTITEM, 1, 0);  // the first change paints later
    SendMessageA(menuWnd, MN_SELECTITEM, 4, 0);  // later ones paint at once
    SendMessageA(menuWnd, MN_SELECTITEM, 4, 0);  // no change: not passed on
    UnhookWindowsHookEx(g_watch);
    seen = g_seen;
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {MN_SELECTITEM, 1}, {WM_SETREDRAW, 0}, {WM_SETREDRAW, 1},
      {MN_SELECTITEM, 4}, {WM_SETREDRAW, 0}, {WM_SETREDRAW, 1}, {WM_PAINT, 0},
      {MN_SELECTITEM, 4},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(SkinMenuTest, SelectionRepaintsTheOldAndTheNewItem) {
  TestMenu tm;
  COLORREF open = 0, save = 0;
  Key(VK_DOWN);
  Key(VK_DOWN);  // Save, after Open
  steps.push_back([&] {
    RECT wr, r0{}, r1{};
    GetWindowRect(menuWnd, &wr);
    GetMenuItemRect(nullptr, tm.menu, 0, &r0);
    GetMenuItemRect(nullptr, tm.menu, 1, &r1);
    HDC dc = GetDC(menuWnd);
    open = GetPixel(dc, r0.right - wr.left - 4, r0.top - wr.top + 2);
    save = GetPixel(dc, r1.right - wr.left - 4, r1.top - wr.top + 2);
    ReleaseDC(menuWnd, dc);
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  EXPECT_EQ(open, kWhite);
  EXPECT_EQ(save, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(SkinMenuTest, WmPrintGivesTheSkinnedFrameAroundTheItems) {
  TestMenu tm;
  COLORREF corner = 0, band = 0, strip = 0, item = 0;
  steps.push_back([&] {
    RECT wr;
    GetWindowRect(menuWnd, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
    RECT all{0, 0, w, h};
    FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageA(menuWnd, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT);
    corner = GetPixel(mem, 0, 0);
    band = GetPixel(mem, 2, h / 2);
    strip = GetPixel(mem, 4, 3);
    item = GetPixel(mem, w - 6, 6);
    SelectObject(mem, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    DeleteDC(mem);
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  EXPECT_EQ(corner, kDark);
  EXPECT_EQ(band, kWhite);
  EXPECT_EQ(strip, kDark);
  EXPECT_EQ(item, kWhite);  // no background asked for: the items lie on what was there
}

// A context menu of the class library, driven by a script that runs
// whenever the menu loop waits (a hook sees WM_ENTERIDLE reach the menu's
// owner).
std::deque<std::function<void()>> g_script;
HHOOK g_idleHook = nullptr;
LRESULT IdleHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    if (cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
      if (g_script.empty()) {
        EndMenu();
      } else {
        auto step = g_script.front();
        g_script.pop_front();
        step();
        PostMessageA(cwp->hwnd, WM_NULL, 0, 0);
      }
    }
  }
  return CallNextHookEx(g_idleHook, code, w, l);
}

TEST(SkinMenuPopupMenuTest, AClassLibraryContextMenuIsSkinnedAndStillChooses) {
  InstallSkinMenuHook();
  SetMenuColors(kDark, kLight);
  ResetSimulatedInput();
  DrainQueue();
  TestWindow tw;
  HWND focus = MakeWindow(&tw, WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
  SetFocus(focus);  // where the keys go
  TPopupMenu popup(nullptr);
  auto item = [](TComponent *owner, const char *caption) {
    auto *i = new TMenuItem(owner);
    i->Caption = caption;
    return i;
  };
  TMenuItem *copy = item(&popup, "&Copy");
  TMenuItem *block = item(&popup, "&Block");
  TMenuItem *one = item(&popup, "&One");
  block->Add(one);
  block->Add(item(&popup, "&Two"));
  popup.Items->Add(copy);
  popup.Items->Add(block);
  bool chose = false;
  one->OnClick = [&](TObject *) { chose = true; };

  std::vector<MenuShot> shots;
  auto key = [](UINT vk) {
    return [vk] {
      SimulateKeyDown(vk);
      SimulateKeyUp(vk);
    };
  };
  g_script = {key(VK_DOWN), key(VK_DOWN), key(VK_RIGHT), [&] {
                for (auto &[wnd, skin] : SkinMenuMap) shots.push_back(Shoot(wnd));
              },
              key(VK_RETURN)};
  g_idleHook = SetWindowsHookExA(WH_CALLWNDPROC, IdleHook, nullptr, GetCurrentThreadId());
  UINT_PTR guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  popup.Popup(30, 30);
  KillTimer(nullptr, guard);
  UnhookWindowsHookEx(g_idleHook);
  DestroyWindow(focus);
  DrainQueue();
  ResetSimulatedInput();
  EXPECT_TRUE(g_script.empty());
  g_script.clear();
  ASSERT_EQ(shots.size(), 2u);
  for (const MenuShot &s : shots) ExpectSkinned(s, kDark, kLight);
  EXPECT_TRUE(chose);
  EXPECT_TRUE(SkinMenuMap.empty());
}


// A menu window made outside a menu loop: the hook's bookkeeping of menu
// handles and the lifetime of a skin, message by message.
class SkinMenuWindowTest : public SkinMenuTest {
 protected:
  void SetUp() override {
    SkinMenuTest::SetUp();
    // The menu loop registers the class of menu windows.
    TestMenu tm;
    Key(VK_ESCAPE);
    Track(tm.menu);
  }
  HWND MakeMenuWindow() {
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_WINDOW_CLASS, "",
                           WS_POPUP | WS_BORDER, 50, 50, 120, 80, owner, nullptr, nullptr,
                           nullptr);
  }
  static WNDPROC ProcOf(HWND h) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC));
  }
};

TEST_F(SkinMenuWindowTest, TheMenuHandleArrivesBeforeOrAfterTheWindow) {
  TestMenu tm;
  // Announced first: the skin takes it when made.
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tm.menu), 0);
  EXPECT_EQ(PendingPopupMenu, tm.menu);
  HWND a = MakeMenuWindow();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(SkinMenuMap.count(a), 1u);
  CSkinMenu *skinA = SkinMenuMap[a].get();
  EXPECT_EQ(skinA->m_menu, tm.menu);
  EXPECT_EQ(skinA->m_parent, nullptr);
  EXPECT_EQ(skinA->m_selectedItem, -2);
  EXPECT_EQ(skinA->m_firstShow, 1);
  EXPECT_EQ(skinA->m_menuAnimation, 0);
  EXPECT_EQ(skinA->m_wnd, a);
  EXPECT_NE(skinA->m_oldWndProc, nullptr);
  EXPECT_EQ(ProcOf(a), SkinMenuWndProc);
  EXPECT_EQ(CurrentSkinMenu, skinA);

  // Announced later: the window made last takes it, with its parent.
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tm.more), 3);
  EXPECT_EQ(PendingPopupMenu, tm.more);  // a already had a menu
  HWND b = MakeMenuWindow();
  ASSERT_EQ(SkinMenuMap.count(b), 1u);
  CSkinMenu *skinB = SkinMenuMap[b].get();
  EXPECT_EQ(skinB->m_menu, tm.more);
  EXPECT_EQ(skinB->m_parent, skinA);
  EXPECT_EQ(FindParentSkinMenu(tm.more), skinA);
  EXPECT_EQ(FindParentSkinMenu(tm.menu), nullptr);
  EXPECT_EQ(FindParentSkinMenu(nullptr), nullptr);

  // A skin made before its menu is announced.
  DestroyWindow(b);  // clears what is pending
  EXPECT_EQ(PendingPopupMenu, nullptr);
  HWND c = MakeMenuWindow();
  CSkinMenu *skinC = SkinMenuMap[c].get();
  EXPECT_EQ(skinC->m_menu, nullptr);
  EXPECT_EQ(CurrentSkinMenu, skinC);
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tm.more), 3);
  EXPECT_EQ(skinC->m_menu, tm.more);
  EXPECT_EQ(skinC->m_parent, skinA);
  EXPECT_EQ(CurrentSkinMenu, nullptr);
  EXPECT_EQ(PendingPopupMenu, nullptr);

  // A context menu request forgets the skin waiting for its menu.
  DestroyWindow(c);
  HWND d = MakeMenuWindow();
  EXPECT_EQ(CurrentSkinMenu, SkinMenuMap[d].get());
  SendMessageA(owner, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner), 0);
  EXPECT_EQ(CurrentSkinMenu, nullptr);
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tm.menu), 0);
  EXPECT_EQ(SkinMenuMap[d]->m_menu, nullptr);
  EXPECT_EQ(PendingPopupMenu, tm.menu);

  // A handle that is not a menu is not taken; a known one is kept.
  CSkinMenu *skinD = SkinMenuMap[d].get();
  skinD->SetMenu(reinterpret_cast<HMENU>(0x4242), nullptr);
  EXPECT_EQ(skinD->m_menu, nullptr);
  skinD->SetMenu(tm.more, skinA);
  skinD->SetMenu(tm.menu, nullptr);
  EXPECT_EQ(skinD->m_menu, tm.more);
  EXPECT_EQ(skinD->m_parent, skinA);

  DestroyWindow(d);
  DestroyWindow(a);
  EXPECT_TRUE(SkinMenuMap.empty());
  PendingPopupMenu = nullptr;
}

TEST_F(SkinMenuWindowTest, ASubmenuMovedRightOfItsParentsLeftEdgeGoesToItsItemEdge) {
  HWND parent = MakeMenuWindow();  // at (50, 50), 120 wide: items end at 167
  HWND sub = MakeMenuWindow();
  ASSERT_NE(sub, nullptr);
  SkinMenuMap[sub]->m_parent = SkinMenuMap[parent].get();
  struct Case {
    const char *name;
    int x;
    UINT flags;
    int expectedLeft;
  } cases[] = {
      {"right of the left edge", 60, SWP_NOSIZE, 167},
      {"far right", 400, SWP_NOSIZE, 167},
      {"on the left edge", 50, SWP_NOSIZE, 50},
      {"left of it", 10, SWP_NOSIZE, 10},
      {"not moving", 300, SWP_NOSIZE | SWP_NOMOVE, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(sub, nullptr, c.x, 70, 0, 0, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(sub, &r);
    EXPECT_EQ(r.left, c.expectedLeft);
    EXPECT_EQ(r.right - r.left, 120);  // no size asked: no extra width
  }
  SetWindowPos(sub, nullptr, 0, 0, 100, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(sub, &r);
  EXPECT_EQ(r.right - r.left, 105);  // room for the strip
  EXPECT_EQ(r.bottom - r.top, 40);
  // A parent that goes leaves no pointer behind.
  DestroyWindow(parent);
  EXPECT_EQ(SkinMenuMap[sub]->m_parent, nullptr);
  SetWindowPos(sub, nullptr, 400, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(sub, &r);
  EXPECT_EQ(r.left, 400);
  DestroyWindow(sub);
}

TEST_F(SkinMenuWindowTest, ShownAttachesHiddenDetachesAndThePlainProcedureComesBack) {
  HWND w = MakeMenuWindow();
  ASSERT_NE(w, nullptr);
  WNDPROC skinned = ProcOf(w);
  EXPECT_EQ(skinned, SkinMenuWndProc);
  WNDPROC plain = SkinMenuMap[w]->m_oldWndProc;
  auto showFlag = [w](UINT flag) {
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | flag);
  };
  struct Case {
    const char *name;
    std::function<void()> act;
    bool skinned;
  } cases[] = {
      {"attaching twice is harmless", [&] { EXPECT_TRUE(AttachSkinMenu(w)); }, true},
      {"hidden by SetWindowPos", [&] { showFlag(SWP_HIDEWINDOW); }, false},
      {"sized by the menu", [&] { SendMessageA(w, MN_SIZEWINDOW, 1, 0); }, true},
      {"hidden", [&] { SendMessageA(w, WM_SHOWWINDOW, FALSE, 0); }, false},
      {"shown by SetWindowPos", [&] { showFlag(SWP_SHOWWINDOW); }, true},
      {"hidden by ShowWindow", [&] { ShowWindow(w, SW_HIDE); }, false},
      {"shown by ShowWindow", [&] { ShowWindow(w, SW_SHOWNA); }, true},
  };
  for (const Case &s : cases) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(SkinMenuMap.count(w), s.skinned ? 1u : 0u);
    EXPECT_EQ(ProcOf(w), s.skinned ? SkinMenuWndProc : plain);
  }
  // A window without a skin gets the default procedure.
  EXPECT_EQ(SkinMenuWndProc(owner, WM_GETTEXTLENGTH, 0, 0), 0);
  DestroyWindow(w);
  EXPECT_TRUE(SkinMenuMap.empty());
}

TEST_F(SkinMenuWindowTest, WithMenuAnimationTheFrameWaitsForTheFirstSelection) {
  HWND w = MakeMenuWindow();
  ASSERT_NE(w, nullptr);
  ShowWindow(w, SW_SHOWNA);
  CSkinMenu *skin = SkinMenuMap[w].get();
  skin->m_menuAnimation = 1;
  auto corner = [w] {
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, 0, 0);
    ReleaseDC(w, dc);
    return c;
  };
  HDC dc = GetDC(w);
  RECT all{0, 0, 200, 200};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w, dc);
  SendMessageA(w, WM_NCPAINT, 1, 0);  // the plain frame while the menu opens
  EXPECT_NE(corner(), kDark);
  SendMessageA(w, MN_SELECTITEM, 0, 0);
  EXPECT_EQ(corner(), kDark);
  EXPECT_EQ(skin->m_firstShow, 0);
  EXPECT_EQ(skin->m_selectedItem, 0);
  dc = GetDC(w);
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w, dc);
  SendMessageA(w, WM_NCPAINT, 1, 0);  // from then on the skin's frame
  EXPECT_EQ(corner(), kDark);
  DestroyWindow(w);
}

}  // namespace

}  // namespace skin_menu_test
