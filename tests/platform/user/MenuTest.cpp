// Menus: menu objects and their items, and popup menus tracked by mouse and
// keyboard in menu windows.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/user/OwnerDraw.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

TEST(MenuFlags, HaveTheirWindowsValues) {
  struct Case {
    UINT value, expected;
  } cases[] = {
      {MF_STRING, 0x0},        {MF_SEPARATOR, 0x800}, {MF_POPUP, 0x10},     {MF_OWNERDRAW, 0x100},
      {MF_CHECKED, 0x8},       {MF_GRAYED, 0x1},      {MF_DISABLED, 0x2},   {MF_BYPOSITION, 0x400},
      {MF_BYCOMMAND, 0x0},     {MFT_RADIOCHECK, 0x200}, {MFS_GRAYED, 0x3},  {MFS_DEFAULT, 0x1000},
      {TPM_RETURNCMD, 0x100},  {TPM_RIGHTALIGN, 0x8}, {TPM_BOTTOMALIGN, 0x20}, {TPM_NONOTIFY, 0x80},
      {MN_SIZEWINDOW, 0x1E2},  {MN_SELECTITEM, 0x1E5}, {WM_PRINT, 0x317},   {WM_PRINTCLIENT, 0x318},
      {WM_UNINITMENUPOPUP, 0x125},
  };
  for (const Case &c : cases) EXPECT_EQ(c.value, c.expected);
}

TEST(MenuObjects, ItemsByPositionAndByCommand) {
  HMENU sub = CreatePopupMenu();
  HMENU m = CreatePopupMenu();
  ASSERT_TRUE(IsMenu(m));
  AppendMenuA(sub, MF_STRING, 201, "&Alpha");
  AppendMenuA(m, MF_STRING, 101, "&Open\tCtrl+O");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | MF_GRAYED, 103, "&Gone");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  InsertMenuA(m, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 100, "First");
  InsertMenuA(m, 103, MF_BYCOMMAND | MF_STRING, 102, "Before gone");
  EXPECT_EQ(GetMenuItemCount(m), 6);
  EXPECT_EQ(GetMenuItemID(m, 0), 100u);
  EXPECT_EQ(GetMenuItemID(m, 3), 102u);
  EXPECT_EQ(GetMenuItemID(m, 5), static_cast<UINT>(-1));  // a submenu
  EXPECT_EQ(GetSubMenu(m, 5), sub);
  EXPECT_EQ(GetSubMenu(m, 1), nullptr);
  EXPECT_EQ(GetMenuState(m, 100, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(m, 103, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m, 5, MF_BYPOSITION), MF_POPUP | (1u << 8));
  EXPECT_EQ(GetMenuState(m, 201, MF_BYCOMMAND), MF_STRING);  // found in the submenu
  EXPECT_EQ(GetMenuState(m, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  char buf[8];
  EXPECT_EQ(GetMenuStringA(m, 101, buf, sizeof buf, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, "&Open\tC");
  EXPECT_EQ(GetMenuStringA(m, 101, nullptr, 0, MF_BYCOMMAND), 12);

  EXPECT_EQ(EnableMenuItem(m, 103, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m, 101, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 999, MF_GRAYED), -1);
  EXPECT_EQ(CheckMenuItem(m, 100, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, 1, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), static_cast<DWORD>(-1));

  ModifyMenuA(m, 102, MF_BYCOMMAND | MF_STRING, 112, "Changed");
  EXPECT_EQ(GetMenuItemID(m, 3), 112u);
  EXPECT_TRUE(RemoveMenu(m, 5, MF_BYPOSITION));  // keeps the submenu
  EXPECT_TRUE(IsMenu(sub));
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  EXPECT_TRUE(DeleteMenu(m, 5, MF_BYPOSITION));  // destroys it
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(m, 999, MF_BYCOMMAND));
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
}

TEST(MenuObjects, RadioItemsAndItemInfo) {
  HMENU m = CreatePopupMenu();
  for (UINT id = 1; id <= 4; ++id) AppendMenuA(m, MF_STRING, id, "x");
  EXPECT_TRUE(CheckMenuRadioItem(m, 1, 3, 2, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(m, 1, 3, 3, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND), MFT_RADIOCHECK);
  EXPECT_EQ(GetMenuState(m, 3, MF_BYCOMMAND), MFT_RADIOCHECK | MF_CHECKED);

  HMENU sub = CreatePopupMenu();
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  mi.fType = MFT_MENUBARBREAK;
  mi.fState = MFS_DEFAULT | MFS_GRAYED;
  mi.wID = 7;
  mi.hSubMenu = sub;
  mi.dwItemData = 0x1234;
  mi.dwTypeData = const_cast<LPSTR>("Node");
  EXPECT_TRUE(InsertMenuItemA(m, 99, TRUE, &mi));  // past the end: appended
  MENUITEMINFOA got{};
  char text[16];
  got.cbSize = sizeof got;
  got.fMask = mi.fMask;
  got.dwTypeData = text;
  got.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(m, 4, TRUE, &got));
  EXPECT_EQ(got.fType, MFT_MENUBARBREAK);
  EXPECT_EQ(got.fState, MFS_DEFAULT | MFS_GRAYED);
  EXPECT_EQ(got.hSubMenu, sub);
  EXPECT_EQ(got.dwItemData, 0x1234u);
  EXPECT_STREQ(text, "Node");
  EXPECT_EQ(got.cch, 4u);
  MENUITEMINFOA set{};
  set.cbSize = sizeof set;
  set.fMask = MIIM_STATE;
  set.fState = MFS_CHECKED;
  EXPECT_TRUE(SetMenuItemInfoA(m, 4, TRUE, &set));
  EXPECT_EQ(GetMenuState(m, 4, MF_BYPOSITION) & 0xFF, MF_POPUP | MF_MENUBARBREAK | MF_CHECKED);
  DestroyMenu(m);
  EXPECT_FALSE(IsMenu(sub));
}

// The menu of the tracking tests: 0 Open, 1 Save, 2 separator, 3 Disabled,
// 4 More (Alpha, Beta), 5 Exit.
struct TestMenu {
  HMENU menu = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  TestMenu() {
    AppendMenuA(more, MF_STRING, 201, "&Alpha");
    AppendMenuA(more, MF_STRING, 202, "&Beta");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "&Open\tCtrl+O");
    AppendMenuA(menu, MF_STRING, 102, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 103, "&Disabled");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenuA(menu, MF_STRING, 104, "E&xit");
  }
  ~TestMenu() { DestroyMenu(menu); }
};

// An owner window whose WM_ENTERIDLE runs the next step of a script; a
// script that runs out ends the menu so that a test never hangs.
class MenuTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    DrainQueue();
    tw.log = &log;
    tw.on = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_ENTERIDLE && w == MSGF_MENU) {
        menuWnd = reinterpret_cast<HWND>(l);
        if (steps.empty()) {
          ranOut = true;
          EndMenu();
        } else {
          auto step = steps.front();
          steps.pop_front();
          step();
          PostMessageA(h, WM_NULL, 0, 0);  // the loop comes back idle after the step
        }
        return 0;
      }
      if (on) return on(h, m, w, l);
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
  }
  void Key(UINT vk) {
    steps.push_back([vk] {
      SimulateKeyDown(vk);
      SimulateKeyUp(vk);
    });
  }
  // The centre of item `index` of an open menu, in the owner's coordinates.
  POINT ItemPoint(HMENU menu, UINT index) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, index, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(owner, &p);
    return p;
  }
  void ClickItem(HMENU menu, UINT index) {
    steps.push_back([this, menu, index] {
      POINT p = ItemPoint(menu, index);
      SimulateMouseButton(owner, WM_LBUTTONDOWN, p.x, p.y);
      SimulateMouseButton(owner, WM_LBUTTONUP, p.x, p.y);
    });
  }
  void HoverItem(HMENU menu, UINT index) {
    steps.push_back([this, menu, index] {
      POINT p = ItemPoint(menu, index);
      SimulateMouseMove(owner, p.x, p.y);
    });
  }
  BOOL Track(HMENU menu, UINT flags = TPM_RETURNCMD, int x = 20, int y = 20) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
  }

  EventLog log;
  TestWindow tw;
  HWND owner = nullptr;
  HWND menuWnd = nullptr;
  UINT_PTR guard = 0;
  std::deque<std::function<void()>> steps;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> on;
  bool ranOut = false;
};

TEST_F(MenuTrackTest, KeyboardChoosesTheItemAndEscapeDismisses) {
  struct Case {
    const char *name;
    std::vector<UINT> keys;
    BOOL expected;
  } cases[] = {
      {"down down enter", {VK_DOWN, VK_DOWN, VK_RETURN}, 102},
      {"up wraps to the last", {VK_UP, VK_RETURN}, 104},
      {"disabled and separator skipped", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 104},
      {"accelerator letter", {'X'}, 104},
      {"accelerator of a submenu opens it", {'M', 'B'}, 202},
      {"disabled accelerator only selects", {'D', VK_ESCAPE}, 0},
      {"escape", {VK_ESCAPE}, 0},
      {"right opens the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 202},
      {"escape closes one level", {VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 102},
      {"left closes one level", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 104},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestMenu tm;
    ranOut = false;
    for (UINT k : c.keys) Key(k);
    EXPECT_EQ(Track(tm.menu), c.expected);
    EXPECT_FALSE(ranOut);
    EXPECT_EQ(FindWindowA(MENU_WINDOW_CLASS, nullptr), nullptr);
    steps.clear();
  }
}

TEST_F(MenuTrackTest, MouseChoosesEnabledItemsAndAClickOutsideDismisses) {
  {
    TestMenu tm;
    ClickItem(tm.menu, 1);
    EXPECT_EQ(Track(tm.menu), 102);
  }
  {
    TestMenu tm;  // a disabled item keeps the menu open; Esc ends it
    ClickItem(tm.menu, 3);
    ClickItem(tm.menu, 2);  // the separator too
    Key(VK_ESCAPE);
    EXPECT_EQ(Track(tm.menu), 0);
    EXPECT_FALSE(ranOut);
  }
  {
    TestMenu tm;
    steps.push_back([this] {
      SimulateMouseButton(owner, WM_LBUTTONDOWN, 390, 290);
      SimulateMouseButton(owner, WM_LBUTTONUP, 390, 290);
    });
    EXPECT_EQ(Track(tm.menu), 0);
    EXPECT_FALSE(ranOut);
  }
  {
    TestMenu tm;  // hovering opens the submenu, a click in it chooses
    HoverItem(tm.menu, 4);
    ClickItem(tm.more, 1);
    EXPECT_EQ(Track(tm.menu), 202);
    EXPECT_FALSE(ranOut);
  }
}

TEST_F(MenuTrackTest, WithoutReturnCmdTheChoiceIsPostedAsWmCommand) {
  TestMenu tm;
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Track(tm.menu, TPM_LEFTALIGN), TRUE);
  EXPECT_TRUE(log.Messages(owner, {WM_COMMAND}).empty());  // posted, not sent
  Pump();
  bool found = false;
  for (const Event &e : log.Events())
    if (e.message == WM_COMMAND) {
      found = true;
      EXPECT_EQ(LOWORD(e.wParam), 101);
      EXPECT_EQ(HIWORD(e.wParam), 0);
    }
  EXPECT_TRUE(found);
  log.Clear();
  TestMenu dismissed;
  Key(VK_ESCAPE);
  EXPECT_EQ(Track(dismissed.menu, 0), TRUE);
  Pump();
  EXPECT_TRUE(log.Messages(owner, {WM_COMMAND}).empty());
}

TEST_F(MenuTrackTest, OwnerIsToldInOrderAndPreparesEachPopupBeforeItShows) {
  TestMenu tm;
  std::vector<std::pair<HMENU, bool>> inits;  // menu, a menu window existed for it
  on = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_INITMENUPOPUP) {
      HMENU menu = reinterpret_cast<HMENU>(w);
      RECT r;
      bool shown = GetMenuItemRect(nullptr, menu, 0, &r) != FALSE ||
                   (menu == tm.menu && FindWindowA(MENU_WINDOW_CLASS, nullptr) != nullptr);
      inits.emplace_back(menu, shown);
      if (menu == tm.more) CheckMenuItem(tm.more, 202, MF_CHECKED);
    }
    return std::nullopt;
  };
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(Track(tm.menu), 0);
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[0], std::make_pair(tm.menu, false));
  EXPECT_EQ(inits[1], std::make_pair(tm.more, false));
  EXPECT_EQ(GetMenuState(tm.more, 202, MF_BYCOMMAND), MF_CHECKED);
  std::vector<UINT> order;
  for (UINT m : log.Messages(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                     WM_UNINITMENUPOPUP, WM_EXITMENULOOP}))
    if (order.empty() || order.back() != m) order.push_back(m);
  EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                      WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  // WM_MENUSELECT names the selected item; the last one closes the menu.
  std::vector<Event> selects;
  for (const Event &e : log.Events())
    if (e.message == WM_MENUSELECT) selects.push_back(e);
  ASSERT_GE(selects.size(), 3u);
  EXPECT_EQ(LOWORD(selects[0].wParam), 104);
  EXPECT_EQ(selects[0].lParam, reinterpret_cast<LPARAM>(tm.menu));
  EXPECT_EQ(LOWORD(selects[1].wParam), 4);  // the submenu item by position
  EXPECT_TRUE(HIWORD(selects[1].wParam) & MF_POPUP);
  EXPECT_EQ(selects.back().wParam, MAKEWPARAM(0, 0xFFFF));
  EXPECT_EQ(selects.back().lParam, 0);
}

TEST_F(MenuTrackTest, OwnerDrawItemsAreMeasuredAndDrawnByTheOwner) {
  HMENU m = CreatePopupMenu();
  auto data = [](uintptr_t v) { return reinterpret_cast<LPCSTR>(v); };
  AppendMenuA(m, MF_OWNERDRAW, 301, data(0x55));
  AppendMenuA(m, MF_OWNERDRAW | MF_CHECKED, 302, data(0x66));
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  on = [&](HWND, UINT msg, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM) {
      auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(l);
      measured.push_back(*mis);
      mis->itemWidth = 90;
      mis->itemHeight = 25;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(l);
      drawn.push_back(*dis);
      FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_INFOBK));
      return TRUE;
    }
    return std::nullopt;
  };
  RECT item{};
  steps.push_back([&] { GetMenuItemRect(nullptr, m, 1, &item); });
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Track(m), 0);
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].CtlType, ODT_MENU);
  EXPECT_EQ(measured[0].itemID, 301u);
  EXPECT_EQ(measured[0].itemData, 0x55u);
  EXPECT_EQ(measured[1].itemID, 302u);
  EXPECT_EQ(item.bottom - item.top, 25);
  EXPECT_GE(item.right - item.left, 90);
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].CtlType, ODT_MENU);
  EXPECT_EQ(drawn[0].itemID, 301u);
  EXPECT_EQ(drawn[0].itemData, 0x55u);
  EXPECT_EQ(drawn[0].hwndItem, reinterpret_cast<HWND>(m));
  EXPECT_EQ(drawn[1].itemID, 302u);
  EXPECT_TRUE(drawn[1].itemState & ODS_CHECKED);
  bool selectedDraw = false;
  for (const DRAWITEMSTRUCT &d : drawn)
    if (d.itemID == 301 && (d.itemState & ODS_SELECTED)) selectedDraw = true;
  EXPECT_TRUE(selectedDraw);
  DestroyMenu(m);
}

TEST_F(MenuTrackTest, AlignedAtThePointAndKeptOnTheScreen) {
  struct Case {
    UINT flags;
    int x, y;
    bool exact;  // the corner the flags name is at the point
  } cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, 100, 80, true},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 280, true},
      {TPM_LEFTALIGN, GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3, false},
      {TPM_RIGHTALIGN, 2, -50, false},
  };
  for (const Case &c : cases) {
    TestMenu tm;
    RECT r{};
    steps.push_back([&] { GetWindowRect(menuWnd, &r); });
    Key(VK_ESCAPE);
    Track(tm.menu, c.flags | TPM_RETURNCMD, c.x, c.y);
    EXPECT_GT(r.right - r.left, 40);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    if (c.exact && c.flags == (TPM_LEFTALIGN | TPM_TOPALIGN)) {
      EXPECT_EQ(r.left, c.x);
      EXPECT_EQ(r.top, c.y);
    }
    if (c.exact && c.flags == (TPM_RIGHTALIGN | TPM_BOTTOMALIGN)) {
      EXPECT_EQ(r.right, c.x);
      EXPECT_EQ(r.bottom, c.y);
    }
    if (!c.exact && c.flags == TPM_LEFTALIGN) {  // opened up and to the left of the point
      EXPECT_EQ(r.right, c.x);
      EXPECT_EQ(r.bottom, c.y);
    }
  }
}

TEST_F(MenuTrackTest, ABreakStartsANewColumnBesideTheOthers) {
  // Six items, breaks before the fourth (plain) and the sixth (with a bar):
  // three columns of 3, 2 and 1 items.
  for (UINT flags : {0u, MF_MENUBARBREAK}) {
    SCOPED_TRACE(flags);
    HMENU menu = CreatePopupMenu();
    for (UINT i = 0; i < 6; ++i) {
      UINT extra = i == 3 ? MF_MENUBREAK : (i == 5 ? flags | MF_MENUBREAK : 0u);
      std::string text = "Item " + std::to_string(i);
      AppendMenuA(menu, MF_STRING | extra, 300 + i, text.c_str());
    }
    std::vector<RECT> rects(6);
    RECT window{};
    steps.push_back([&] {
      for (UINT i = 0; i < 6; ++i) GetMenuItemRect(nullptr, menu, i, &rects[i]);
      GetWindowRect(menuWnd, &window);
    });
    ClickItem(menu, 4);
    EXPECT_EQ(Track(menu), 304);
    EXPECT_EQ(rects[3].top, rects[0].top);
    EXPECT_EQ(rects[5].top, rects[0].top);
    EXPECT_EQ(rects[4].top, rects[1].top);
    EXPECT_GE(rects[3].left, rects[0].right);
    EXPECT_GE(rects[5].left, rects[3].right);
    EXPECT_EQ(rects[1].left, rects[0].left);
    EXPECT_EQ(rects[3].right - rects[3].left, rects[0].right - rects[0].left);
    // The window is as tall as the tallest column, wide enough for all.
    EXPECT_LT(window.bottom - window.top, 4 * (rects[0].bottom - rects[0].top));
    EXPECT_GE(window.right, rects[5].right);
    DestroyMenu(menu);
  }
}

TEST_F(MenuTrackTest, AChildWindowMayOwnTheMenu) {
  EventLog childLog;
  TestWindow childTw;
  childTw.log = &childLog;
  childTw.on = tw.on;  // the script runs on the child's WM_ENTERIDLE
  HWND child = MakeWindow(&childTw, WS_CHILD | WS_VISIBLE, owner, RECT{0, 0, 200, 20});
  TestMenu tm;
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(TrackPopupMenuEx(tm.menu, TPM_RETURNCMD, 5, 25, child, nullptr), 101);
  EXPECT_EQ(childLog.Messages(child, {WM_INITMENUPOPUP}).size(), 1u);
  EXPECT_TRUE(log.Messages(owner, {WM_INITMENUPOPUP}).empty());
  DestroyWindow(child);
}

TEST_F(MenuTrackTest, ASecondTrackWhileOneRunsFailsAndBadHandlesFail) {
  TestMenu tm;
  BOOL inner = -1;
  DWORD err = 0;
  steps.push_back([&] {
    inner = TrackPopupMenuEx(tm.menu, TPM_RETURNCMD, 0, 0, owner, nullptr);
    err = GetLastError();
  });
  Key(VK_ESCAPE);
  EXPECT_EQ(Track(tm.menu), 0);
  EXPECT_EQ(inner, FALSE);
  EXPECT_EQ(err, ERROR_POPUP_ALREADY_ACTIVE);
  EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x42), 0, 0, 0, owner, nullptr));
  EXPECT_FALSE(TrackPopupMenuEx(tm.menu, 0, 0, 0, reinterpret_cast<HWND>(0x42), nullptr));
}

// What a skin relies on: a thread hook sees the menu window's messages from
// its creation, can subclass it there, widen it and move its item area, and
// the window answers MN_SELECTITEM, WM_PRINT and WM_PRINTCLIENT.
std::vector<std::pair<HWND, UINT>> g_menuMessages;
WNDPROC g_oldProc = nullptr;
HHOOK g_hook = nullptr;

LRESULT SkinProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCALCSIZE) {
    LRESULT r = CallWindowProcA(g_oldProc, h, m, w, l);
    reinterpret_cast<RECT *>(l)->left += 5;
    return r;
  }
  if (m == WM_WINDOWPOSCHANGING) {
    auto *wp = reinterpret_cast<WINDOWPOS *>(l);
    if (!(wp->flags & SWP_NOSIZE)) wp->cx += 5;
  }
  if (m == WM_NCPAINT) {
    // The frame: everything outside the item area in the skin's colour.
    RECT all, items;
    GetClientRect(h, &all);
    items = all;
    SendMessageA(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&items));
    HDC dc = GetWindowDC(h);
    ExcludeClipRect(dc, items.left, items.top, items.right, items.bottom);
    HBRUSH b = CreateSolidBrush(RGB(13, 96, 136));
    FillRect(dc, &all, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    ReleaseDC(h, dc);
    return 0;
  }
  return CallWindowProcA(g_oldProc, h, m, w, l);
}

LRESULT SkinHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    char cls[17] = {};
    GetClassNameA(cwp->hwnd, cls, sizeof cls);
    if (std::string(cls) == MENU_WINDOW_CLASS) {
      g_menuMessages.emplace_back(cwp->hwnd, cwp->message);
      if (cwp->message == WM_CREATE && g_oldProc == nullptr)
        g_oldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinProc)));
    }
  }
  return CallNextHookEx(g_hook, code, w, l);
}

TEST_F(MenuTrackTest, ACallWndProcHookSeesAndSubclassesTheMenuWindow) {
  TestMenu plain;
  RECT plainItem{}, plainWnd{};
  steps.push_back([&] {
    GetMenuItemRect(nullptr, plain.menu, 0, &plainItem);
    GetWindowRect(menuWnd, &plainWnd);
  });
  Key(VK_ESCAPE);
  Track(plain.menu);

  g_menuMessages.clear();
  g_oldProc = nullptr;
  g_hook = SetWindowsHookExA(WH_CALLWNDPROC, SkinHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  TestMenu tm;
  RECT item{}, wnd{};
  HWND seenWnd = nullptr;
  COLORREF corner = 0, strip = 0, inside = 0;
  steps.push_back([&] {
    seenWnd = menuWnd;
    GetMenuItemRect(nullptr, tm.menu, 0, &item);
    GetWindowRect(menuWnd, &wnd);
    HDC dc = GetDC(menuWnd);
    corner = GetPixel(dc, 0, 0);
    strip = GetPixel(dc, 6, (wnd.bottom - wnd.top) / 2);
    inside = GetPixel(dc, item.right - wnd.left - 4, item.top - wnd.top + 2);
    ReleaseDC(menuWnd, dc);
  });
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  Track(tm.menu);
  UnhookWindowsHookEx(g_hook);
  ASSERT_NE(seenWnd, nullptr);
  std::vector<UINT> seen;
  for (auto &[h, m] : g_menuMessages)
    if (h == seenWnd) seen.push_back(m);
  auto has = [&](UINT m) { return std::find(seen.begin(), seen.end(), m) != seen.end(); };
  EXPECT_TRUE(has(WM_CREATE));
  EXPECT_TRUE(has(MN_SIZEWINDOW));
  EXPECT_TRUE(has(WM_SHOWWINDOW));
  EXPECT_TRUE(has(WM_WINDOWPOSCHANGING));
  EXPECT_TRUE(has(WM_PAINT));
  EXPECT_TRUE(has(WM_NCPAINT));
  EXPECT_TRUE(has(MN_SELECTITEM));
  EXPECT_TRUE(has(WM_DESTROY));
  EXPECT_EQ(seen.front(), WM_NCCREATE);
  EXPECT_EQ((wnd.right - wnd.left) - (plainWnd.right - plainWnd.left), 5);
  EXPECT_EQ((item.left - wnd.left) - (plainItem.left - plainWnd.left), 5);
  EXPECT_EQ(corner, RGB(13, 96, 136));
  EXPECT_EQ(strip, RGB(13, 96, 136));  // the 5 pixels the skin took for its strip
  EXPECT_EQ(inside, GetSysColor(COLOR_MENU));
}

TEST_F(MenuTrackTest, TheDefaultItemIsBold) {
  int widths[2] = {0, 0};
  for (int bold = 0; bold < 2; ++bold) {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING | (bold ? MF_DEFAULT : 0), 1, "Mmmmmmmmmmmmmmmmmmmm");
    steps.push_back([&, bold] {
      RECT r;
      GetWindowRect(menuWnd, &r);
      widths[bold] = r.right - r.left;
    });
    Key(VK_ESCAPE);
    Track(m);
    DestroyMenu(m);
  }
  EXPECT_GT(widths[1], widths[0]);
}

TEST_F(MenuTrackTest, ClassicLookOfCheckSeparatorAndSelection) {
  TestMenu tm;
  CheckMenuItem(tm.menu, 104, MF_CHECKED);
  CheckMenuRadioItem(tm.menu, 102, 102, 102, MF_BYCOMMAND);
  auto darkInCheckColumn = [](HDC dc, const RECT &r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 18; ++x)
        if (GetPixel(dc, x, y) == RGB(0, 0, 0)) ++n;
    return n;
  };
  int checked = 0, radio = 0, unchecked = 0, exitChecked = 0;
  COLORREF sepDark = 0, sepLight = 0, sepAbove = 0, selected = 0, face = 0, printed = 0;
  COLORREF bareFace = 0, bareSelected = 0, erasedFace = 0;
  steps.push_back([&] {
    RECT wr;
    GetWindowRect(menuWnd, &wr);
    auto local = [&](HMENU m, UINT i) {
      RECT r{};
      GetMenuItemRect(nullptr, m, i, &r);
      OffsetRect(&r, -wr.left, -wr.top);
      return r;
    };
    HDC dc = GetDC(menuWnd);
    checked = darkInCheckColumn(dc, local(tm.menu, 0));
    radio = darkInCheckColumn(dc, local(tm.menu, 1));
    unchecked = darkInCheckColumn(dc, local(tm.menu, 4));
    RECT sep = local(tm.menu, 2);
    int mid = (sep.top + sep.bottom) / 2;
    sepDark = GetPixel(dc, sep.left + 10, mid - 1);
    sepLight = GetPixel(dc, sep.left + 10, mid);
    sepAbove = GetPixel(dc, sep.left + 10, sep.top);
    face = GetPixel(dc, local(tm.menu, 1).right - 4, local(tm.menu, 1).top + 2);
    ReleaseDC(menuWnd, dc);
  });
  Key(VK_UP);  // selects Exit
  steps.push_back([&] {
    RECT wr, r{};
    GetWindowRect(menuWnd, &wr);
    GetMenuItemRect(nullptr, tm.menu, 5, &r);
    OffsetRect(&r, -wr.left, -wr.top);
    HDC dc = GetDC(menuWnd);
    selected = GetPixel(dc, r.right - 4, r.top + 2);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 18; ++x)
        if (GetPixel(dc, x, y) == RGB(255, 255, 255)) ++n;
    exitChecked = n;
    ReleaseDC(menuWnd, dc);
    // WM_PRINT paints the same picture into another DC.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, wr.right - wr.left, wr.bottom - wr.top);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
    SendMessageA(menuWnd, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT);
    printed = GetPixel(mem, r.right - 4, r.top + 2);
    // WM_PRINTCLIENT without PRF_ERASEBKGND draws the items over what the DC
    // holds, the selected one on the highlight; with it, on the menu colour.
    RECT all{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageA(menuWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    RECT first{};
    GetMenuItemRect(nullptr, tm.menu, 1, &first);
    OffsetRect(&first, -wr.left, -wr.top);
    bareFace = GetPixel(mem, first.right - 4, first.top + 2);
    bareSelected = GetPixel(mem, r.right - 4, r.top + 2);
    SendMessageA(menuWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    erasedFace = GetPixel(mem, first.right - 4, first.top + 2);
    SelectObject(mem, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    DeleteDC(mem);
  });
  Key(VK_ESCAPE);
  Track(tm.menu);
  EXPECT_GT(checked, 8);
  EXPECT_GT(radio, 8);
  EXPECT_EQ(unchecked, 0);
  EXPECT_GT(exitChecked, 8);  // the mark of a selected item in highlight text
  EXPECT_EQ(sepDark, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(sepLight, GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(sepAbove, GetSysColor(COLOR_MENU));
  EXPECT_EQ(face, GetSysColor(COLOR_MENU));
  EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(printed, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(bareFace, RGB(255, 255, 255));
  EXPECT_EQ(bareSelected, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(erasedFace, GetSysColor(COLOR_MENU));
}

}  // namespace
