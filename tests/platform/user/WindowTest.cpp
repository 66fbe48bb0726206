#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/platform/user/UserTestSupport.h"

namespace {

using Pairs = std::vector<std::pair<HWND, UINT>>;

TEST(WindowClassTest, RegisterFindAndUnregister) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ZkClassTest";
  ATOM atom = RegisterClassExA(&wc);
  ASSERT_GE(atom, 0xC000);

  // A second registration of the name, in any ASCII case, fails.
  wc.lpszClassName = "zkclasstest";
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASSEXA info{};
  EXPECT_EQ(GetClassInfoExA(nullptr, "ZKCLASSTEST", &info), atom);
  EXPECT_EQ(info.style, CS_DBLCLKS);
  EXPECT_EQ(info.lpfnWndProc, DefWindowProcA);
  EXPECT_STREQ(info.lpszClassName, "ZkClassTest");
  EXPECT_EQ(GetClassInfoExA(nullptr, MAKEINTATOM(atom), &info), atom);

  // Windows can be made by name or by atom; the class stays while they live.
  HWND byAtom = CreateWindowExA(0, MAKEINTATOM(atom), nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(byAtom, nullptr);
  char name[32];
  EXPECT_EQ(GetClassNameA(byAtom, name, sizeof name), 11);
  EXPECT_STREQ(name, "ZkClassTest");
  EXPECT_FALSE(UnregisterClassA("ZkClassTest", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  EXPECT_TRUE(DestroyWindow(byAtom));
  EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(atom), nullptr));
  EXPECT_FALSE(UnregisterClassA("ZkClassTest", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_EQ(CreateWindowExA(0, "ZkClassTest", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

  // The short form registers too.
  WNDCLASSA plain{};
  plain.lpfnWndProc = DefWindowProcA;
  plain.lpszClassName = "ZkClassTest";
  ATOM again = RegisterClassA(&plain);
  EXPECT_NE(again, 0);
  EXPECT_TRUE(UnregisterClassA("ZkClassTest", nullptr));

  // A class without a procedure or name is refused.
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WindowTest, CreationSendsItsMessagesInOrder) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  void *seenParam = nullptr;
  std::string seenName;
  tw.on = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(l);
      seenParam = cs->lpCreateParams;
      seenName = cs->lpszName;
      EXPECT_EQ(cs->x, 10);
      EXPECT_EQ(cs->cy, 40);
    }
    return std::nullopt;
  };
  HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 20, 40, 60}, 0, "title");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(seenParam, &tw);
  EXPECT_EQ(seenName, "title");
  EXPECT_EQ(log.Messages(h), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                                 WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  auto events = log.Events();
  EXPECT_EQ(events[2].wParam, SIZE_RESTORED);
  EXPECT_EQ(events[2].lParam, MAKELPARAM(30, 40));
  EXPECT_EQ(events[3].lParam, MAKELPARAM(10, 20));
  EXPECT_TRUE(IsWindowVisible(h));
  char text[16];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 5);  // stored by DefWindowProcA on WM_NCCREATE
  EXPECT_STREQ(text, "title");
  EXPECT_TRUE(DestroyWindow(h));
}

TEST(WindowTest, CreationFailsWhenEitherCreateMessageRefuses) {
  struct Case {
    UINT refuse;
    LRESULT answer;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case &c : cases) {
    EventLog log;
    TestWindow tw{&log, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                    if (m == c.refuse) return c.answer;
                    return std::nullopt;
                  }};
    EXPECT_EQ(MakeWindow(&tw), nullptr);
    ASSERT_FALSE(log.Events().empty());
    HWND h = log.Events().front().hwnd;
    EXPECT_EQ(log.Messages(h), c.expected) << "refusing " << c.refuse;
    EXPECT_FALSE(IsWindow(h));
  }
}

TEST(WindowTest, DestructionOrderFollowsWindows) {
  EventLog log;
  std::vector<std::pair<HWND, bool>> validityAtParentNcDestroy;
  TestWindow plain{&log, nullptr};
  HWND p = nullptr, c1 = nullptr, g = nullptr, c2 = nullptr, owned = nullptr;
  TestWindow parent{&log, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (m == WM_DESTROY) {
                        // Still windows while the parent is told.
                        EXPECT_TRUE(IsWindow(h));
                        EXPECT_TRUE(IsWindow(c1));
                        EXPECT_TRUE(IsWindow(g));
                        EXPECT_FALSE(IsWindow(owned));
                      }
                      if (m == WM_NCDESTROY) {
                        EXPECT_TRUE(IsWindow(h));
                        EXPECT_FALSE(IsWindow(c1));
                        EXPECT_FALSE(IsWindow(g));
                        EXPECT_EQ(GetWindow(h, GW_CHILD), nullptr);
                      }
                      return std::nullopt;
                    }};
  p = MakeWindow(&parent, WS_OVERLAPPED);
  c1 = MakeWindow(&plain, WS_CHILD, p);
  g = MakeWindow(&plain, WS_CHILD, c1);
  c2 = MakeWindow(&plain, WS_CHILD, p);
  owned = MakeWindow(&plain, WS_POPUP, c1);  // owned by c1's top-level ancestor
  ASSERT_TRUE(p && c1 && g && c2 && owned);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), p);
  log.Clear();

  EXPECT_TRUE(DestroyWindow(p));
  EXPECT_EQ(log.Pairs({WM_DESTROY, WM_NCDESTROY}),
            (Pairs{{owned, WM_DESTROY},
                   {owned, WM_NCDESTROY},
                   {p, WM_DESTROY},
                   {c1, WM_DESTROY},
                   {g, WM_DESTROY},
                   {c2, WM_DESTROY},
                   {g, WM_NCDESTROY},
                   {c1, WM_NCDESTROY},
                   {c2, WM_NCDESTROY},
                   {p, WM_NCDESTROY}}));
  for (HWND h : {p, c1, g, c2, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowTest, DestroyingAChildFromItsParentsDestroyHandlerHappensOnce) {
  // The pattern of an object that deletes its child objects (and so their
  // windows) while its own window is destroyed.
  EventLog log;
  TestWindow plain{&log, nullptr};
  HWND child = nullptr;
  TestWindow parent{&log, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (m == WM_DESTROY) {
                        EXPECT_TRUE(DestroyWindow(child));
                      }
                      return std::nullopt;
                    }};
  HWND p = MakeWindow(&parent);
  child = MakeWindow(&plain, WS_CHILD, p);
  log.Clear();
  EXPECT_TRUE(DestroyWindow(p));
  EXPECT_EQ(log.Pairs({WM_DESTROY, WM_NCDESTROY}), (Pairs{{p, WM_DESTROY},
                                                        {child, WM_DESTROY},
                                                        {child, WM_NCDESTROY},
                                                        {p, WM_NCDESTROY}}));
}

TEST(WindowTest, DestroyWindowBelongsToTheCreatingThread) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  BOOL otherResult = TRUE;
  DWORD otherError = 0;
  std::thread([&] {
    otherResult = DestroyWindow(h);
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(otherResult);
  EXPECT_EQ(otherError, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DestroyWindow(h));
}

TEST(WindowTest, HandlesAreNotReusedSoon) {
  TestWindow tw;
  std::set<HWND> seen;
  for (int i = 0; i < 3000; ++i) {
    HWND h = MakeWindow(&tw);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(seen.insert(h).second) << "handle reused after " << i << " windows";
    EXPECT_LE(reinterpret_cast<uintptr_t>(h), 0x7FFFFFFFu);  // fits a 32-bit int
    DestroyWindow(h);
  }
  for (HWND h : seen) EXPECT_FALSE(IsWindow(h));
}

TEST(WindowTest, TreeQueries) {
  TestWindow tw;
  HWND top = MakeWindow(&tw, WS_OVERLAPPED);
  HWND a = MakeWindow(&tw, WS_CHILD, top);
  HWND b = MakeWindow(&tw, WS_CHILD, top);
  HWND a1 = MakeWindow(&tw, WS_CHILD, a);
  HWND popup = MakeWindow(&tw, WS_POPUP, a1);
  HWND overlapped = MakeWindow(&tw, WS_OVERLAPPED, a);

  EXPECT_EQ(GetParent(a1), a);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetParent(popup), top);       // a popup's parent is its owner
  EXPECT_EQ(GetParent(overlapped), nullptr);  // an owned overlapped window has none
  EXPECT_EQ(GetWindow(overlapped, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(a1, GA_PARENT), a);
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(popup, GA_ROOT), popup);
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), nullptr);

  // Children in creation order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  // The newest top-level window is on top.
  EXPECT_EQ(GetWindow(top, GW_HWNDFIRST), overlapped);

  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_TRUE(IsChild(a, a1));
  EXPECT_FALSE(IsChild(b, a1));
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_FALSE(IsChild(a1, a1));

  std::vector<HWND> visited;
  auto collect = [](HWND h, LPARAM p) -> BOOL {
    reinterpret_cast<std::vector<HWND> *>(p)->push_back(h);
    return TRUE;
  };
  EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&visited));
  EXPECT_EQ(visited, (std::vector<HWND>{a, a1, b}));

  // Stopping early, and destroying a window that is still to come.
  visited.clear();
  struct Ctx {
    std::vector<HWND> visited;
    HWND doomed;
  } ctx{{}, b};
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        auto *c = reinterpret_cast<Ctx *>(p);
        c->visited.push_back(h);
        if (c->visited.size() == 1) DestroyWindow(c->doomed);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  EXPECT_EQ(ctx.visited, (std::vector<HWND>{a, a1}));

  // Moving a child to the top and back to the bottom.
  HWND c = MakeWindow(&tw, WS_CHILD, top);
  EXPECT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_TRUE(SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  EXPECT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);

  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(IsWindow(overlapped));
}

TEST(WindowTest, GeometryAndTheMessagesOfAChange) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND top = MakeWindow(&tw, WS_OVERLAPPED, nullptr, RECT{100, 200, 400, 500});
  HWND child = MakeWindow(&tw, WS_CHILD, top, RECT{10, 20, 60, 50});
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 220);
  EXPECT_EQ(r.right, 160);
  EXPECT_EQ(r.bottom, 250);
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 30);
  POINT pt{1, 2};
  EXPECT_TRUE(ClientToScreen(child, &pt));
  EXPECT_EQ(pt.x, 111);
  EXPECT_EQ(pt.y, 222);
  EXPECT_TRUE(ScreenToClient(top, &pt));
  EXPECT_EQ(pt.x, 11);
  EXPECT_EQ(pt.y, 22);

  struct Case {
    int x, y, cx, cy;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {10, 20, 300, 20, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},  // size only
      {5, 6, 300, 20, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},    // position only
      {7, 8, 40, 30, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
      {7, 8, 40, 30, {WM_WINDOWPOSCHANGING}},  // nothing changes
  };
  for (const Case &c : cases) {
    log.Clear();
    EXPECT_TRUE(MoveWindow(child, c.x, c.y, c.cx, c.cy, TRUE));
    EXPECT_EQ(log.Messages(child), c.expected) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    for (const Event &e : log.Events()) {
      if (e.message == WM_SIZE) {
        EXPECT_EQ(e.wParam, SIZE_RESTORED);
        EXPECT_EQ(e.lParam, MAKELPARAM(c.cx, c.cy));
      }
      if (e.message == WM_MOVE) {
        EXPECT_EQ(e.lParam, MAKELPARAM(c.x, c.y));
      }
    }
  }

  // WM_WINDOWPOSCHANGING may change the request; a negative size becomes 0.
  tw.on = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS *>(l)->cx = 123;
    return std::nullopt;
  };
  EXPECT_TRUE(SetWindowPos(child, nullptr, 0, 0, 50, -5, SWP_NOMOVE | SWP_NOZORDER));
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 123);
  EXPECT_EQ(r.bottom, 0);
  tw.on = nullptr;
  DestroyWindow(top);
}

TEST(WindowTest, VisibilityAndEnabledState) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND top = MakeWindow(&tw, WS_OVERLAPPED);
  HWND child = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, top);
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(child));
  log.Clear();
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));  // already visible: nothing sent
  EXPECT_TRUE(log.Events().empty());
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_EQ(log.Messages(top, {WM_SHOWWINDOW}), std::vector<UINT>{WM_SHOWWINDOW});
  EXPECT_EQ(log.Events().front().wParam, static_cast<WPARAM>(FALSE));
  EXPECT_FALSE(IsWindowVisible(top));

  log.Clear();
  EXPECT_TRUE(IsWindowEnabled(child));
  EXPECT_FALSE(EnableWindow(child, FALSE));  // was enabled
  EXPECT_TRUE(EnableWindow(child, FALSE));   // was disabled; no second WM_ENABLE
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_DISABLED);
  EXPECT_TRUE(EnableWindow(child, TRUE));
  auto events = log.Events();
  ASSERT_EQ(log.Messages(child), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
  EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(events[1].wParam, static_cast<WPARAM>(TRUE));
  DestroyWindow(top);
}

TEST(WindowTest, WindowValuesAndText) {
  TestWindow tw;
  HWND top = MakeWindow(&tw, WS_OVERLAPPED, nullptr, RECT{0, 0, 10, 10}, WS_EX_TOOLWINDOW);
  HWND child = CreateWindowExA(0, kTestClass, nullptr, WS_CHILD, 0, 0, 5, 5, top,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(42)), nullptr, &tw);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 42);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(top));
  EXPECT_EQ(GetWindowLongA(top, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));
  EXPECT_EQ(SetWindowLongA(top, GWL_STYLE, WS_POPUP), static_cast<LONG>(WS_OVERLAPPED));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE)), WS_POPUP);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(TestWindowProc));

  // Extra bytes: 16 of them, pointer-sized and 32-bit access.
  EXPECT_EQ(SetWindowLongPtrA(top, 8, 0x1122334455667788), 0);
  EXPECT_EQ(GetWindowLongPtrA(top, 8), 0x1122334455667788);
  EXPECT_EQ(GetWindowLongA(top, 12), 0x11223344);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(top, 9), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongPtrA(top, -99), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

  // The values and the thread can be read from another thread.
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(top, &pid);
  EXPECT_EQ(tid, GetCurrentThreadId());
  EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
  LONG_PTR fromOther = 0;
  std::thread([&] { fromOther = GetWindowLongPtrA(child, GWLP_ID); }).join();
  EXPECT_EQ(fromOther, 42);

  // Text in code page 936, truncated to the buffer.
  EXPECT_TRUE(SetWindowTextA(top, "行情窗口"));
  EXPECT_EQ(GetWindowTextLengthA(top), 8);
  char buf[64];
  EXPECT_EQ(GetWindowTextA(top, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, "行情窗口");
  EXPECT_EQ(GetWindowTextA(top, buf, 5), 4);
  EXPECT_STREQ(buf, "行情");

  // FindWindowA: top-level windows by class (name or atom) and text.
  EXPECT_EQ(FindWindowA(kTestClass, "行情窗口"), top);
  EXPECT_EQ(FindWindowA("zkusertest", nullptr) != nullptr, true);
  EXPECT_EQ(FindWindowA(MAKEINTATOM(TestClass()), "行情窗口"), top);
  EXPECT_EQ(FindWindowA(nullptr, "行情窗口"), top);
  EXPECT_EQ(FindWindowA(kTestClass, "other"), nullptr);
  SetWindowTextA(child, "Child");
  EXPECT_EQ(FindWindowA(nullptr, "CHILD"), nullptr);  // children are not searched
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);

  DestroyWindow(top);
  EXPECT_EQ(GetWindowLongPtrA(top, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

WNDPROC g_original = nullptr;

LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 5) return 77;
  if (m == WM_USER + 6) return CallWindowProcA(g_original, h, m, w + 1, l);
  return CallWindowProcA(g_original, h, m, w, l);
}

TEST(WindowTest, SubclassingThroughTheWindowProcedure) {
  EventLog log;
  TestWindow tw{&log, [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                  if (m == WM_USER + 6) return static_cast<LRESULT>(w * 10);
                  return std::nullopt;
                }};
  HWND h = MakeWindow(&tw);
  g_original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(g_original, TestWindowProc);
  log.Clear();
  EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), 77);  // handled by the subclass only
  EXPECT_EQ(SendMessageA(h, WM_USER + 6, 2, 0), 30);  // changed and passed on
  EXPECT_EQ(log.Messages(h), std::vector<UINT>{WM_USER + 6});
  // Posted messages reach the subclass too.
  PostMessageA(h, WM_USER + 5, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, h, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageA(&msg), 77);
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
  EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), 0);
  DestroyWindow(h);
}

TEST(WindowTest, DefaultHandling) {
  TestWindow tw;
  HWND h = MakeWindow(&tw, WS_POPUP, nullptr, RECT{10, 10, 30, 30});
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(15, 15)), HTCLIENT);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(30, 15)), HTNOWHERE);
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 2), 0);
  EXPECT_EQ(SendMessageA(h, WM_CLOSE, 0, 0), 0);  // destroys the window
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowTest, ChildWindowsNeedAParent) {
  TestWindow tw;
  EXPECT_EQ(MakeWindow(&tw, WS_CHILD, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  HWND gone = MakeWindow(&tw);
  DestroyWindow(gone);
  EXPECT_EQ(MakeWindow(&tw, WS_CHILD, gone), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
