#include "core/wnd/EWnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace {

struct Seen {
  UINT message;
  HWND handle;  // the object's handle while it handled the message
  unsigned int width;
  unsigned int height;
};

// Records what reaches its own window procedure into a log that outlives it;
// `on` may handle a message instead of the default handling.
class Recorder : public EWnd {
 public:
  explicit Recorder(std::vector<Seen> *log) : m_log(log) {}

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_log->push_back(Seen{message, m_hWnd, m_clientWidth, m_clientHeight});
    if (on) {
      if (std::optional<LRESULT> r = on(message, wParam, lParam)) {
        return *r;
      }
    }
    return EWnd::WndProc(message, wParam, lParam);
  }

  std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> on;

 private:
  std::vector<Seen> *m_log;
};

// A second subclass, to show that both share the one class.
class Counter : public EWnd {
 public:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 7) {
      ++hits;
      return 700 + static_cast<LRESULT>(wParam);
    }
    return EWnd::WndProc(message, wParam, lParam);
  }
  int hits = 0;
};

bool Saw(const std::vector<Seen> &log, UINT message) {
  for (const Seen &s : log) {
    if (s.message == message) return true;
  }
  return false;
}

TEST(EWndTest, SubclassesShareOneClassRegisteredOnce) {
  std::vector<Seen> log;
  Recorder a(&log);
  Counter b;
  Counter c;
  ASSERT_TRUE(a.Create(0, 0, 0, 0, 10, 10, nullptr));
  ASSERT_TRUE(b.Create(0, 0, 0, 0, 10, 10, nullptr));
  ASSERT_TRUE(c.Create(0, 0, 0, 0, 10, 10, nullptr));

  WNDCLASSEXA wc{};
  ATOM atom = static_cast<ATOM>(GetClassInfoExA(nullptr, "EWnd", &wc));
  ASSERT_NE(atom, 0);
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_EQ(wc.lpfnWndProc, &EWndProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  for (HWND h : {a.GetHandle(), b.GetHandle(), c.GetHandle()}) {
    char name[16] = {};
    GetClassNameA(h, name, sizeof name);
    EXPECT_STREQ(name, "EWnd");
  }

  // Each object gets the messages of its own window only.
  log.clear();
  EXPECT_EQ(SendMessageA(b.GetHandle(), WM_USER + 7, 5, 0), 705);
  EXPECT_EQ(SendMessageA(b.GetHandle(), WM_USER + 7, 6, 0), 706);
  EXPECT_EQ(SendMessageA(c.GetHandle(), WM_USER + 7, 1, 0), 701);
  SendMessageA(a.GetHandle(), WM_USER + 7, 0, 0);
  EXPECT_EQ(b.hits, 2);
  EXPECT_EQ(c.hits, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, WM_USER + 7);
  EXPECT_EQ(log[0].handle, a.GetHandle());

  // Objects made later still create windows of the same class.
  Counter d;
  ASSERT_TRUE(d.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_EQ(static_cast<ATOM>(GetClassInfoExA(nullptr, "EWnd", &wc)), atom);
}

TEST(EWndTest, CreationBindsBeforeWmCreateAndHidesEarlierMessages) {
  std::vector<Seen> log;
  Recorder r(&log);
  EXPECT_EQ(r.GetHandle(), nullptr);
  ASSERT_TRUE(r.Create(0, 0, 5, 6, 40, 30, nullptr));
  HWND h = r.GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(FindEWnd(h), &r);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].message, WM_CREATE);  // WM_NCCREATE found no object
  EXPECT_EQ(log[0].handle, h);
  EXPECT_FALSE(Saw(log, WM_NCCREATE));
  char title[8] = "x";
  EXPECT_EQ(GetWindowTextA(h, title, sizeof title), 0);  // no title
  // The size given at creation arrives with the first WM_SIZE.
  EXPECT_EQ(r.ClientWidth(), 40u);
  EXPECT_EQ(r.ClientHeight(), 30u);
  EXPECT_EQ(FindEWnd(nullptr), nullptr);
}

TEST(EWndTest, ResizeIsVisibleBeforeTheSubclassProcedureRuns) {
  std::vector<Seen> log;
  Recorder r(&log);
  ASSERT_TRUE(r.Create(0, 0, 0, 0, 10, 10, nullptr));
  struct Case {
    int width;
    int height;
  };
  for (Case c : {Case{300, 20}, Case{0, 0}, Case{1024, 768}, Case{65535, 1}}) {
    log.clear();
    ASSERT_TRUE(MoveWindow(r.GetHandle(), 0, 0, c.width, c.height, TRUE));
    bool found = false;
    for (const Seen &s : log) {
      if (s.message != WM_SIZE) continue;
      found = true;
      EXPECT_EQ(s.width, static_cast<unsigned int>(c.width)) << c.width << "x" << c.height;
      EXPECT_EQ(s.height, static_cast<unsigned int>(c.height)) << c.width << "x" << c.height;
    }
    EXPECT_TRUE(found) << c.width << "x" << c.height;
    EXPECT_EQ(r.ClientWidth(), static_cast<unsigned int>(c.width));
    EXPECT_EQ(r.ClientHeight(), static_cast<unsigned int>(c.height));
  }
  // A WM_SIZE sent by hand counts as well: the words are unsigned.
  log.clear();
  SendMessageA(r.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(0xFFFF, 0x8000));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].width, 0xFFFFu);
  EXPECT_EQ(log[0].height, 0x8000u);
}

TEST(EWndTest, DestroyingTheParentUnbindsTheChild) {
  std::vector<Seen> parentLog;
  std::vector<Seen> childLog;
  std::vector<Seen> otherLog;
  Recorder parent(&parentLog);
  auto *child = new Recorder(&childLog);
  Recorder other(&otherLog);
  ASSERT_TRUE(parent.Create(0, 0, 0, 0, 100, 100, nullptr));
  ASSERT_TRUE(child->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent.GetHandle()));
  ASSERT_TRUE(other.Create(0, 0, 0, 0, 100, 100, nullptr));
  HWND p = parent.GetHandle();
  HWND c = child->GetHandle();
  EXPECT_EQ(GetParent(c), p);
  EXPECT_EQ(FindEWnd(c), child);

  childLog.clear();
  parent.Destroy();
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(parent.GetHandle(), nullptr);
  EXPECT_EQ(child->GetHandle(), nullptr);
  EXPECT_EQ(FindEWnd(p), nullptr);
  EXPECT_EQ(FindEWnd(c), nullptr);
  // The child handled its own WM_NCDESTROY while still bound.
  ASSERT_FALSE(childLog.empty());
  EXPECT_EQ(childLog.back().message, WM_NCDESTROY);
  EXPECT_EQ(childLog.back().handle, c);

  // Deleting the object afterwards touches no window.
  childLog.clear();
  otherLog.clear();
  delete child;
  EXPECT_TRUE(childLog.empty());
  EXPECT_TRUE(otherLog.empty());
  EXPECT_TRUE(IsWindow(other.GetHandle()));
  EXPECT_EQ(FindEWnd(other.GetHandle()), &other);

  // The object may be created again after its window went.
  ASSERT_TRUE(parent.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_NE(parent.GetHandle(), p);
  EXPECT_EQ(FindEWnd(parent.GetHandle()), &parent);
}

TEST(EWndTest, RefusedCreationLeavesNoWindowAndMayBeRetried) {
  std::vector<Seen> log;
  Recorder r(&log);
  int refusals = 1;
  r.on = [&refusals](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE && refusals > 0) {
      --refusals;
      return -1;
    }
    return std::nullopt;
  };
  EXPECT_FALSE(r.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_EQ(r.GetHandle(), nullptr);
  ASSERT_FALSE(log.empty());
  HWND refused = log[0].handle;
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(IsWindow(refused));
  EXPECT_EQ(FindEWnd(refused), nullptr);
  EXPECT_TRUE(Saw(log, WM_NCDESTROY));

  // The hand-over slot was cleared: another object is not mixed up with it.
  std::vector<Seen> otherLog;
  Recorder other(&otherLog);
  ASSERT_TRUE(other.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_EQ(FindEWnd(other.GetHandle()), &other);

  log.clear();
  ASSERT_TRUE(r.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_EQ(FindEWnd(r.GetHandle()), &r);
  EXPECT_EQ(log[0].message, WM_CREATE);
}

TEST(EWndTest, WindowCreatedInsideWmCreateBindsToItsOwnObject) {
  std::vector<Seen> parentLog;
  std::vector<Seen> childLog;
  Recorder parent(&parentLog);
  Recorder child(&childLog);
  bool childCreated = false;
  parent.on = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      childCreated = child.Create(0, WS_CHILD, 0, 0, 20, 20, parent.GetHandle());
    }
    return std::nullopt;
  };
  ASSERT_TRUE(parent.Create(0, 0, 0, 0, 100, 100, nullptr));
  ASSERT_TRUE(childCreated);
  EXPECT_EQ(FindEWnd(parent.GetHandle()), &parent);
  EXPECT_EQ(FindEWnd(child.GetHandle()), &child);
  EXPECT_EQ(GetParent(child.GetHandle()), parent.GetHandle());
  for (const Seen &s : parentLog) EXPECT_EQ(s.handle, parent.GetHandle());
  for (const Seen &s : childLog) EXPECT_EQ(s.handle, child.GetHandle());
  EXPECT_TRUE(Saw(childLog, WM_CREATE));
}

TEST(EWndTest, DeletingTheObjectDestroysTheWindowWithDefaultHandling) {
  std::vector<Seen> log;
  auto *r = new Recorder(&log);
  ASSERT_TRUE(r->Create(0, 0, 0, 0, 10, 10, nullptr));
  HWND h = r->GetHandle();
  log.clear();
  delete r;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindEWnd(h), nullptr);
  // The subclass part was gone before the window went.
  EXPECT_TRUE(log.empty());

  // Destroy on an object without a window does nothing.
  Recorder idle(&log);
  idle.Destroy();
  EXPECT_EQ(idle.GetHandle(), nullptr);
}

// Deletes itself when it gets `when`.
class SelfDeleter : public EWnd {
 public:
  SelfDeleter(UINT when, std::vector<UINT> *log) : m_when(when), m_log(log) {}
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_log->push_back(message);
    if (message == m_when) {
      delete this;
      return 0;
    }
    return EWnd::WndProc(message, wParam, lParam);
  }

 private:
  UINT m_when;
  std::vector<UINT> *m_log;
};

TEST(EWndTest, ObjectDeletedWhileItsWindowIsDestroyedGetsNoLaterMessage) {
  for (UINT when : {static_cast<UINT>(WM_DESTROY), static_cast<UINT>(WM_NCDESTROY)}) {
    std::vector<UINT> log;
    auto *r = new SelfDeleter(when, &log);
    ASSERT_TRUE(r->Create(0, 0, 0, 0, 10, 10, nullptr));
    HWND h = r->GetHandle();
    log.clear();
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(FindEWnd(h), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), when);
  }
}

// The extent of a text in a font, measured straight through the drawing
// layer.
SIZE ExtentIn(HFONT font, const char *text) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font != nullptr) SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return size;
}

TEST(EWndTest, MeasureTextInTheGivenOrTheWindowsOwnContext) {
  Counter w;
  ASSERT_TRUE(w.Create(0, 0, 0, 0, 200, 50, nullptr));
  HFONT big = CreateFontA(24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                          "宋体");
  HFONT small = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                            0, "宋体");
  const SIZE plain = ExtentIn(nullptr, "Hello 行情");
  const SIZE large = ExtentIn(big, "Hello 行情");
  ASSERT_GT(large.cx, plain.cx);

  // The window's own context, with and without a font.
  SIZE size{-1, -1};
  EXPECT_TRUE(w.MeasureText(&size, "Hello 行情"));
  EXPECT_EQ(size.cx, plain.cx);
  EXPECT_EQ(size.cy, plain.cy);
  EXPECT_TRUE(w.MeasureText(&size, "Hello 行情", nullptr, big));
  EXPECT_EQ(size.cx, large.cx);
  EXPECT_EQ(size.cy, large.cy);

  // A given context: its font counts unless one is given, and it keeps its
  // own font afterwards.
  HDC dc = w.GetDC();
  ASSERT_NE(dc, nullptr);
  HGDIOBJ before = SelectObject(dc, HGDI(small));
  EXPECT_TRUE(w.MeasureText(&size, "Hello 行情", dc));
  EXPECT_EQ(size.cx, ExtentIn(small, "Hello 行情").cx);
  EXPECT_TRUE(w.MeasureText(&size, "Hello 行情", dc, big));
  EXPECT_EQ(size.cx, large.cx);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDI(small));
  SelectObject(dc, before);
  EXPECT_EQ(w.ReleaseDC(dc), 1);

  EXPECT_TRUE(w.MeasureText(&size, ""));
  EXPECT_EQ(size.cx, 0);
  EXPECT_TRUE(w.MeasureText(&size, nullptr));
  EXPECT_EQ(size.cx, 0);
  EXPECT_FALSE(w.MeasureText(nullptr, "x"));

  // Without a window: the screen's context.
  Counter none;
  EXPECT_TRUE(none.MeasureText(&size, "Hello 行情", nullptr, big));
  EXPECT_EQ(size.cx, large.cx);
  DeleteObject(HGDI(big));
  DeleteObject(HGDI(small));
}

TEST(EWndTest, RedrawAndRefreshPaintAtOnceWithErase) {
  std::vector<Seen> log;
  Recorder w(&log);
  ASSERT_TRUE(w.Create(0, WS_VISIBLE, 0, 0, 60, 40, nullptr));
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  for (int which = 0; which < 2; ++which) {
    log.clear();
    if (which == 0)
      w.Redraw();
    else
      w.Refresh();
    // Painted before returning: the erase inside the paint.
    std::vector<UINT> seen;
    for (const Seen &s : log) {
      if (s.message == WM_PAINT || s.message == WM_ERASEBKGND) seen.push_back(s.message);
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND})) << which;
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(w.GetHandle(), &update, FALSE)) << which;
  }
  // Without a window nothing happens.
  Counter none;
  none.Redraw();
  none.Refresh();
}

TEST(EWndTest, SubclassesStillReachTheWindowLayersContexts) {
  // The Win32 forms of GetDC and ReleaseDC, as a subclass calls them.
  struct Painter : EWnd {
    bool Fill() {
      HDC dc = GetDC(m_hWnd);
      if (dc == nullptr) return false;
      RECT r{0, 0, 4, 4};
      HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
      FillRect(dc, &r, b);
      DeleteObject(HGDI(b));
      return ReleaseDC(m_hWnd, dc) == 1;
    }
  } p;
  ASSERT_TRUE(p.Create(0, 0, 0, 0, 10, 10, nullptr));
  EXPECT_TRUE(p.Fill());
}

// A class named "EWnd" registered by someone else first makes the
// registration fail: every Create fails and the objects stay without a
// window. Run in a fresh process, where no EWnd was made yet.
TEST(EWndDeathTest, FailedRegistrationMakesEveryCreateFail) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EWnd";
        if (RegisterClassExA(&wc) == 0) _exit(10);
        Counter a;
        if (a.Create(0, 0, 0, 0, 10, 10, nullptr)) _exit(11);
        if (a.Create(0, 0, 0, 0, 10, 10, nullptr)) _exit(12);
        Counter b;
        if (b.Create(0, 0, 0, 0, 10, 10, nullptr)) _exit(13);
        if (a.GetHandle() != nullptr || b.GetHandle() != nullptr) _exit(14);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
