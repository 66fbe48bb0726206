/*
 * Checks painting and window DCs: how invalidations gather into one paint, how children and
 * siblings clip one another, erasing with the class brush, RedrawWindow and GetDCEx flags, when
 * WM_PAINT is made, system colours, and what the presenter is told. The fixture registers three
 * window classes that differ only in their background (a solid brush of its own, a system colour
 * index, none) and removes them after a last pump. Each test makes windows with MakeClassWindow,
 * runs the loop with Pump, then reads pixels back with PixelOf and message order from an EventLog.
 * PaintRecorder is handed to a TestWindow through std::ref, so the test keeps reading what it
 * recorded.
 */
#include <gtest/gtest.h>

#include "tests/platform/user/PaintTestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Colour of the fixture's own class brush, so a pixel of this colour can only come from that
// class's erase.
constexpr COLORREF kClassColor = RGB(10, 20, 30);

// Every test here expects the three classes registered; TearDown needs their windows already
// destroyed.
class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classBrush_ = CreateSolidBrush(kClassColor);
    PaintClass("ZkPaintBrush", classBrush_);
    // A class background may name a system colour as its index plus one, cast to a brush handle.
    PaintClass("ZkPaintSysColor", reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_INFOBK + 1)));
    PaintClass("ZkPaintNoBrush", nullptr);
  }
  void TearDown() override {
    // Pending messages are handled before the classes and brush go away; the brush is deleted only
    // after its class is unregistered.
    Pump();
    DrainQueue();
    UnregisterClassA("ZkPaintBrush", nullptr);
    UnregisterClassA("ZkPaintSysColor", nullptr);
    UnregisterClassA("ZkPaintNoBrush", nullptr);
    DeleteObject(reinterpret_cast<HGDIOBJ>(classBrush_));
  }
  // Owned by the fixture; it is the background of "ZkPaintBrush".
  HBRUSH classBrush_ = nullptr;
};

// A handler that records each WM_PAINT's rcPaint and fills the whole client
// area with `fill` through the paint DC (so only the update shows it).
struct PaintRecorder {
  // rcPaint of each WM_PAINT in arrival order; tests clear it between phases.
  std::vector<RECT> painted;
  COLORREF fill = kRed;
  // fErase of the latest paint only.
  bool fErase = false;

  // Only WM_PAINT is handled here; every other message gets std::nullopt.
  std::optional<LRESULT> operator()(HWND h, UINT m, WPARAM, LPARAM) {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    fErase = ps.fErase;
    // The whole client area is filled, but the paint DC is clipped to the update, so pixels
    // outside it keep their colour; that is how tests see the clip.
    RECT all;
    GetClientRect(h, &all);
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &all, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    EndPaint(h, &ps);
    return 0;
  }
};

// Shows coalescing, validation and regions, all on one window with no class brush.
TEST_F(PaintTest, InvalidationsCoalesceIntoOnePaintOfTheirUnion) {
  EventLog log;
  PaintRecorder rec;
  TestWindow tw{&log, std::ref(rec)};
  HWND h = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 80});
  Pump();
  // The first paint after showing covers the whole 100 x 80 client.
  ASSERT_EQ(rec.painted.size(), 1u);  // shown: the whole window
  EXPECT_TRUE(SameRect(rec.painted[0], RECT{0, 0, 100, 80})) << RectText(rec.painted[0]);
  rec.painted.clear();
  // Blue everywhere first, so a red pixel can only come from a later paint DC.
  FillThroughDc(h, RECT{0, 0, 100, 80}, kBlue);

  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  // The union of a and b: left min(10, 30) = 10, top min(10, 5) = 5, right max(20, 40) = 40,
  // bottom max(20, 15) = 20.
  EXPECT_TRUE(SameRect(update, RECT{10, 5, 40, 20})) << RectText(update);
  log.Clear();
  Pump();
  // Two invalidations, a single WM_PAINT.
  EXPECT_EQ(log.Messages(h, {WM_PAINT}).size(), 1u);
  ASSERT_EQ(rec.painted.size(), 1u);
  EXPECT_TRUE(SameRect(rec.painted[0], RECT{10, 5, 40, 20})) << RectText(rec.painted[0]);
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  // The paint DC was clipped to the two rectangles, not to their bounds.
  EXPECT_EQ(PixelOf(h, 10, 10), kRed);
  // (39, 5) is b's last column and first row; (25, 12) lies in the bounds but in neither
  // rectangle; (20, 10) and (10, 20) sit just past a's exclusive right and bottom edges.
  EXPECT_EQ(PixelOf(h, 39, 5), kRed);
  EXPECT_EQ(PixelOf(h, 25, 12), kBlue);
  EXPECT_EQ(PixelOf(h, 20, 10), kBlue);
  EXPECT_EQ(PixelOf(h, 10, 20), kBlue);

  // Validation takes parts away, or all of it.
  rec.painted.clear();
  RECT big{0, 0, 50, 50}, top{0, 0, 50, 25};
  InvalidateRect(h, &big, FALSE);
  ValidateRect(h, &top);
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  // Validating the top half of {0, 0, 50, 50} leaves rows 25 to 49.
  EXPECT_TRUE(SameRect(update, RECT{0, 25, 50, 50})) << RectText(update);
  ValidateRect(h, nullptr);
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  Pump();
  EXPECT_TRUE(rec.painted.empty());

  // Regions work as rectangles do; the update stays within the client area.
  HRGN r = CreateRectRgn(90, 70, 200, 200);
  // The region reaches past the 100 x 80 client, so the stored update is cut to {90, 70, 100, 80}.
  InvalidateRgn(h, r, FALSE);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(h, got, FALSE), SIMPLEREGION);
  RECT box;
  GetRgnBox(got, &box);
  EXPECT_TRUE(SameRect(box, RECT{90, 70, 100, 80})) << RectText(box);
  // Validating the same region leaves nothing, hence NULLREGION.
  ValidateRgn(h, r);
  EXPECT_EQ(GetUpdateRgn(h, got, FALSE), NULLREGION);
  DeleteObject(reinterpret_cast<HGDIOBJ>(r));
  DeleteObject(reinterpret_cast<HGDIOBJ>(got));
  DestroyWindow(h);
}

TEST_F(PaintTest, ChildrenPaintAfterTheirParentAndClipChildrenKeepsThemOut) {
  struct Case {
    DWORD parentStyle;
    UINT flags;  // RedrawWindow flags; 0: InvalidateRect
    bool childPaints;
  };
  // Row by row: a plain invalidation reaches the child; WS_CLIPCHILDREN stops it at the parent;
  // RDW_ALLCHILDREN reaches the child despite WS_CLIPCHILDREN; RDW_NOCHILDREN keeps it out without
  // the style.
  const Case cases[] = {
      {0, 0, true},                                         // reaches children
      {WS_CLIPCHILDREN, 0, false},                          // stops at the parent
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
  };
  for (const Case &c : cases) {
    EventLog log;
    // Both windows share one log, so log.Pairs gives their order across windows.
    TestWindow tw{&log, nullptr};
    HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE | c.parentStyle, nullptr,
                             {0, 0, 100, 100});
    HWND ch = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {10, 10, 50, 50});
    Pump();
    log.Clear();
    if (c.flags == 0)
      InvalidateRect(p, nullptr, FALSE);
    else
      RedrawWindow(p, nullptr, nullptr, c.flags);
    Pump();
    using Pairs = std::vector<std::pair<HWND, UINT>>;
    Pairs expected{{p, WM_PAINT}};
    if (c.childPaints) expected.emplace_back(ch, WM_PAINT);
    // The parent always paints before its child.
    EXPECT_EQ(log.Pairs({WM_PAINT}), expected) << c.parentStyle << " " << c.flags;
    // Destroying the parent destroys its child with it.
    DestroyWindow(p);
  }
}

TEST_F(PaintTest, ChildWindowsDrawAtTheirPlaceClippedToWhatShows) {
  TestWindow tw{nullptr, nullptr};
  // WS_CLIPCHILDREN keeps the parent's drawing off its children; without it
  // the parent draws over them.
  for (DWORD style : {DWORD{WS_CLIPCHILDREN}, DWORD{0}}) {
    HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE | style, nullptr,
                             {0, 0, 100, 100});
    HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {20, 30, 60, 70});
    Pump();
    // The child's (0, 0) is the parent's (20, 30); the parent is checked just left of it at (19,
    // 30), which nothing has drawn.
    FillThroughDc(c, RECT{0, 0, 40, 40}, kBlue);
    EXPECT_EQ(PixelOf(p, 20, 30), kBlue);  // the child's (0, 0)
    EXPECT_EQ(PixelOf(c, 0, 0), kBlue);
    EXPECT_EQ(PixelOf(p, 19, 30), RGB(0, 0, 0));
    FillThroughDc(p, RECT{0, 0, 100, 100}, kRed);
    // The parent's red fill leaves the child's blue only when WS_CLIPCHILDREN is set.
    EXPECT_EQ(PixelOf(p, 20, 30) == kBlue, style == WS_CLIPCHILDREN) << style;
    EXPECT_EQ(PixelOf(p, 0, 0), kRed);
    // A child draws nothing outside itself.
    FillThroughDc(c, RECT{-20, -30, 80, 70}, kBlue);
    // The fill spans the parent's whole area in parent coordinates, yet (10, 10) and (60, 70), the
    // latter just past the child's last pixel (59, 69), stay red.
    EXPECT_EQ(PixelOf(p, 10, 10), kRed);
    EXPECT_EQ(PixelOf(p, 60, 70), kRed);
    DestroyWindow(p);
  }

  // Siblings: the first child is above the second; with WS_CLIPSIBLINGS the
  // second does not draw where the first lies.
  HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND above = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {0, 0, 50, 50});
  HWND below = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p,
                               {25, 25, 75, 75});
  Pump();
  FillThroughDc(above, RECT{0, 0, 50, 50}, kBlue);
  FillThroughDc(below, RECT{0, 0, 50, 50}, kRed);
  // (30, 30) lies in both children; the later red fill of the clipped one does not reach it, while
  // (60, 60) lies in that child alone.
  EXPECT_EQ(PixelOf(p, 30, 30), kBlue);
  EXPECT_EQ(PixelOf(p, 60, 60), kRed);
  // A hidden window's DC draws nothing.
  ShowWindow(above, SW_HIDE);
  Pump();
  // The parent has no WS_CLIPCHILDREN, so this fill covers the hidden child's old area too.
  FillThroughDc(p, RECT{0, 0, 100, 100}, RGB(1, 1, 1));
  FillThroughDc(above, RECT{0, 0, 50, 50}, kBlue);
  EXPECT_EQ(PixelOf(p, 10, 10), RGB(1, 1, 1));
  DestroyWindow(p);
}

TEST_F(PaintTest, BeginPaintErasesWithTheClassBrush) {
  struct Case {
    const char *cls;
    COLORREF expected;  // CLR_INVALID: not erased
  };
  const Case cases[] = {
      {"ZkPaintBrush", kClassColor},
      {"ZkPaintSysColor", RGB(255, 255, 225)},  // COLOR_INFOBK + 1
      {"ZkPaintNoBrush", CLR_INVALID},
  };
  for (const Case &c : cases) {
    EventLog log;
    TestWindow tw{&log, nullptr};
    bool fErase = false;
    // The handler draws nothing itself, so any pixel change comes from the erase alone.
    tw.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      fErase = ps.fErase;
      EndPaint(h, &ps);
      return 0;
    };
    HWND h = MakeClassWindow(c.cls, &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 60, 40});
    Pump();
    FillThroughDc(h, RECT{0, 0, 60, 40}, kBlue);
    RECT r{5, 5, 15, 15};
    // Without an erase request no WM_ERASEBKGND comes and the blue stays.
    InvalidateRect(h, &r, FALSE);  // no erase asked
    log.Clear();
    Pump();
    EXPECT_TRUE(log.Messages(h, {WM_ERASEBKGND}).empty()) << c.cls;
    EXPECT_EQ(PixelOf(h, 5, 5), kBlue) << c.cls;

    InvalidateRect(h, &r, TRUE);
    log.Clear();
    Pump();
    // WM_ERASEBKGND is sent from inside BeginPaint, so it is logged after the WM_PAINT that called
    // it.
    EXPECT_EQ(log.Messages(h, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}))
        << c.cls;
    // fErase is set only for the class without a brush: its erase drew nothing, so the paint is
    // told erasing is still due.
    EXPECT_EQ(fErase, c.expected == CLR_INVALID) << c.cls;
    COLORREF inside = c.expected == CLR_INVALID ? kBlue : c.expected;
    EXPECT_EQ(PixelOf(h, 5, 5), inside) << c.cls;
    // r is {5, 5, 15, 15}: (5, 5) and (14, 14) are its corner pixels, (15, 15) and (4, 5) lie just
    // outside.
    EXPECT_EQ(PixelOf(h, 14, 14), inside) << c.cls;
    EXPECT_EQ(PixelOf(h, 15, 15), kBlue) << c.cls;
    EXPECT_EQ(PixelOf(h, 4, 5), kBlue) << c.cls;
    DestroyWindow(h);
  }
}

TEST_F(PaintTest, AClassWithoutItsBrushNoLongerErases) {
  HBRUSH brush = CreateSolidBrush(kClassColor);
  // Registered here rather than in SetUp, so only this test sees the class.
  PaintClass("ZkPaintClassLong", brush);
  TestWindow tw{nullptr, nullptr};
  HWND a = MakeClassWindow("ZkPaintClassLong", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 30, 20});
  HWND b = MakeClassWindow("ZkPaintClassLong", &tw, WS_POPUP | WS_VISIBLE, nullptr, {40, 0, 70, 20});
  Pump();
  // b's first paint was erased with the class brush.
  EXPECT_EQ(PixelOf(b, 3, 3), kClassColor);

  // The brush belongs to the class: taking it away through one window
  // leaves every window of the class unerased.
  EXPECT_EQ(GetClassLongPtrA(a, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(brush));
  // Setting a class long returns its previous value, here the brush.
  EXPECT_EQ(SetClassLongPtrA(a, GCL_HBRBACKGROUND, 0), reinterpret_cast<ULONG_PTR>(brush));
  // Class data is shared, so b reads the 0 written through a.
  EXPECT_EQ(GetClassLongPtrA(b, GCLP_HBRBACKGROUND), 0u);
  for (HWND h : {a, b}) {
    FillThroughDc(h, RECT{0, 0, 30, 20}, kBlue);
    InvalidateRect(h, nullptr, TRUE);
    Pump();
    EXPECT_EQ(PixelOf(h, 3, 3), kBlue);
  }

  // Cleared first so the next check sees only this call's error.
  SetLastError(0);
  // GWL_STYLE is a window-long index, not a class one: the call fails with 0 and
  // ERROR_INVALID_INDEX.
  EXPECT_EQ(SetClassLongPtrA(a, GWL_STYLE, 1), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  DestroyWindow(a);
  // a's handle is stale after DestroyWindow, so the read fails with ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(GetClassLongPtrA(a, GCLP_HBRBACKGROUND), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

TEST_F(PaintTest, ACopyFromAWindowDcReadsWhatWasPainted) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 64, 48});
  HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {8, 6, 40, 30});
  Pump();
  HDC dc = GetDC(c);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), c);
  // One pixel per column on a diagonal that wraps at 24 rows; x = 31 lands on row 7 with RGB(248,
  // 7, 77), and x * 8 stays within a byte for x up to 31.
  for (int x = 0; x < 32; ++x) SetPixel(dc, x, x % 24, RGB(x * 8, 255 - x * 8, 77));

  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 32, 24);
  HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bm));
  // The memory DC holds a 32 x 24 bitmap matching the child's client, so the copy reads back the
  // child's pixels at the same coordinates.
  EXPECT_TRUE(BitBlt(mem, 0, 0, 32, 24, dc, 0, 0, SRCCOPY));
  for (int x = 0; x < 32; ++x)
    EXPECT_EQ(GetPixel(mem, x, x % 24), RGB(x * 8, 255 - x * 8, 77)) << x;
  // And the other way: a bitmap copied into the window shows in its surface.
  RECT r{0, 0, 32, 24};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(mem, &r, green);
  BitBlt(dc, 0, 0, 32, 24, mem, 0, 0, SRCCOPY);
  // The child sits at {8, 6, 40, 30} in its parent: its (0, 0) is the parent's (8, 6), its (31,
  // 23) the parent's (39, 29), and (40, 30) is outside it.
  EXPECT_EQ(PixelOf(p, 8, 6), RGB(0, 200, 0));
  EXPECT_EQ(PixelOf(p, 39, 29), RGB(0, 200, 0));
  EXPECT_EQ(PixelOf(p, 40, 30), RGB(0, 0, 0));
  // The old bitmap goes back into the memory DC before bm is deleted.
  SelectObject(mem, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bm));
  DeleteObject(reinterpret_cast<HGDIOBJ>(green));
  DeleteDC(mem);
  EXPECT_EQ(ReleaseDC(c, dc), 1);
  // The first release returns 1, a second release of the same DC returns 0.
  EXPECT_EQ(ReleaseDC(c, dc), 0);  // once only
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  DestroyWindow(p);
}

TEST_F(PaintTest, RedrawWindowFlags) {
  EventLog log;
  PaintRecorder rec;
  TestWindow tw{&log, std::ref(rec)};
  // The brush class gives the erase something to draw.
  HWND h = MakeClassWindow("ZkPaintBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 50});
  Pump();
  log.Clear();

  // RDW_UPDATENOW paints before the call returns, erase first.
  RECT r{0, 0, 10, 10};
  RedrawWindow(h, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(log.Messages(h, {WM_PAINT, WM_ERASEBKGND}),
            (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  // The paint was done inside the call, so nothing is left for the loop.
  EXPECT_EQ(Pump(), 0);

  // RDW_ERASENOW erases at once and leaves the paint for later.
  log.Clear();
  rec.painted.clear();
  RedrawWindow(h, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
  EXPECT_EQ(log.Messages(h, {WM_PAINT, WM_ERASEBKGND}), std::vector<UINT>{WM_ERASEBKGND});
  Pump();
  // The log keeps the earlier erase, and the paint follows it from the loop.
  EXPECT_EQ(log.Messages(h, {WM_PAINT, WM_ERASEBKGND}),
            (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));

  // RDW_INTERNALPAINT: one WM_PAINT with nothing to paint.
  rec.painted.clear();
  RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
  Pump();
  ASSERT_EQ(rec.painted.size(), 1u);
  // RDW_INTERNALPAINT with no update gives one WM_PAINT whose rcPaint is empty, and no second one.
  EXPECT_TRUE(IsRectEmpty(&rec.painted[0]));
  EXPECT_EQ(Pump(), 0);

  // UpdateWindow paints what is pending, and nothing when nothing is.
  rec.painted.clear();
  InvalidateRect(h, &r, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(rec.painted.size(), 1u);
  UpdateWindow(h);
  // The first UpdateWindow painted synchronously and validated, so the second finds nothing.
  EXPECT_EQ(rec.painted.size(), 1u);

  // RDW_VALIDATE with RDW_NOERASE drops the update and the erase.
  InvalidateRect(h, nullptr, TRUE);
  RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE);
  log.Clear();
  EXPECT_EQ(Pump(), 0);
  // The erase asked for by InvalidateRect is dropped with the update: no message at all reaches
  // the window.
  EXPECT_TRUE(log.Messages(h).empty());

  // RDW_FRAME brings WM_NCPAINT after the client's paint.
  log.Clear();
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  // The borderless window gets WM_NCPAINT here because RDW_FRAME asks for it.
  EXPECT_EQ(log.Messages(h, {WM_PAINT, WM_NCPAINT}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}));
  DestroyWindow(h);
}

TEST_F(PaintTest, FramedWindowsGetNcPaintAfterEachPaint) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND plain = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 30, 30});
  HWND framed = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr,
                                {0, 0, 30, 30});
  Pump();
  // Both were shown: each frame is due once.
  EXPECT_EQ(log.Messages(plain, {WM_PAINT, WM_NCPAINT}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}));
  log.Clear();
  InvalidateRect(plain, nullptr, FALSE);
  InvalidateRect(framed, nullptr, FALSE);
  Pump();
  // Later, a client invalidation brings WM_NCPAINT only to the window with WS_BORDER.
  EXPECT_EQ(log.Messages(plain, {WM_PAINT, WM_NCPAINT}), std::vector<UINT>{WM_PAINT});
  EXPECT_EQ(log.Messages(framed, {WM_PAINT, WM_NCPAINT}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}));
  DestroyWindow(plain);
  DestroyWindow(framed);
}

TEST_F(PaintTest, PaintsAreNeverEndless) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  // A procedure that ignores WM_PAINT: the update counts as painted.
  tw.on = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return 0;
    return std::nullopt;
  };
  HWND h = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 30, 30});
  // One WM_PAINT from showing; returning without BeginPaint still leaves nothing for the second
  // pump.
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Pump(), 0);
  // A WM_PAINT taken and never dispatched is not made again until the
  // window is invalidated anew.
  InvalidateRect(h, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  // The WM_PAINT was removed, so no second one is made from the same update.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  // A fresh invalidation makes WM_PAINT available again; PM_NOREMOVE leaves it there for the
  // PM_REMOVE peek.
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Posted messages come first; the filter applies to WM_PAINT as well.
  InvalidateRect(h, nullptr, FALSE);
  PostMessageA(h, WM_USER, 0, 0);
  // The range WM_USER + 1 to WM_USER + 2 excludes both the posted WM_USER and WM_PAINT.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 2, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  // Filtering by window and by WM_PAINT alone still finds the paint once the posted message is
  // gone.
  ASSERT_TRUE(PeekMessageA(&msg, h, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageA(&msg);
  // Hidden windows do not paint.
  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_EQ(Pump(), 0);
  DestroyWindow(h);
}

TEST_F(PaintTest, SetRedrawOffStopsPaintingUntilItIsOnAgain) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND h = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 30, 30});
  Pump();
  FillThroughDc(h, RECT{0, 0, 30, 30}, kBlue);
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h, nullptr, TRUE);
  // With redraw off this DC draws nothing, so the pixel stays blue and the invalidation brings no
  // paint.
  FillThroughDc(h, RECT{0, 0, 30, 30}, kRed);
  log.Clear();
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(PixelOf(h, 5, 5), kBlue);
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  InvalidateRect(h, nullptr, TRUE);
  // Redraw back on: the invalidation paints once.
  EXPECT_EQ(Pump(), 1);
  DestroyWindow(h);
}

TEST_F(PaintTest, MovesAndResizesRepaintWhatTheyExposed) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr,
                           {0, 0, 100, 100});
  HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {10, 10, 30, 30});
  Pump();
  log.Clear();
  // The child moves: the parent repaints where it was, the child repaints.
  SetWindowPos(c, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(p, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 10, 10));
  EXPECT_TRUE(PtInRegion(rgn, 29, 29));
  // The parent's update covers the child's old place: (10, 10) to (29, 29) inside, (30, 30)
  // outside.
  EXPECT_FALSE(PtInRegion(rgn, 30, 30));
  DeleteObject(reinterpret_cast<HGDIOBJ>(rgn));
  Pump();
  // The parent repaints before the child, as for any paint.
  EXPECT_EQ(log.Pairs({WM_PAINT}),
            (std::vector<std::pair<HWND, UINT>>{{p, WM_PAINT}, {c, WM_PAINT}}));

  // A top-level window that grows keeps its pixels and paints again.
  FillThroughDc(p, RECT{0, 0, 100, 100}, kRed);
  log.Clear();
  // 100 x 100 grows to 150 x 120: old pixels stay, the new area is black, and the whole new client
  // is invalid.
  SetWindowPos(p, nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PixelOf(p, 99, 99), kRed);
  EXPECT_EQ(PixelOf(p, 149, 119), RGB(0, 0, 0));
  RECT update;
  GetUpdateRect(p, &update, FALSE);
  EXPECT_TRUE(SameRect(update, RECT{0, 0, 150, 120})) << RectText(update);
  // A DC taken before the resize draws into the new surface.
  HDC dc = GetDC(p);
  SetWindowPos(p, nullptr, 0, 0, 160, 130, SWP_NOMOVE | SWP_NOZORDER);
  // (155, 125) lies outside the 150 x 120 size the DC was taken at, yet the pixel lands.
  SetPixel(dc, 155, 125, kBlue);
  ReleaseDC(p, dc);
  EXPECT_EQ(PixelOf(p, 155, 125), kBlue);
  DestroyWindow(p);
}

TEST_F(PaintTest, GetDCExClipsAsItsFlagsSay) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 60, 60});
  HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {0, 0, 20, 20});
  Pump();
  // The lower-right quarter of the parent, shared by two cases below.
  HRGN keep = CreateRectRgn(30, 30, 60, 60);
  struct Case {
    DWORD flags;
    HRGN rgn;
    POINT in, out;
  };
  // The child covers {0, 0, 20, 20}: DCX_CLIPCHILDREN keeps (5, 5) black; DCX_INTERSECTRGN draws
  // only inside keep; DCX_EXCLUDERGN only outside it.
  const Case cases[] = {
      {DCX_CLIPCHILDREN, nullptr, {25, 25}, {5, 5}},
      {DCX_INTERSECTRGN, keep, {40, 40}, {25, 25}},
      {DCX_EXCLUDERGN, keep, {25, 25}, {40, 40}},
  };
  for (const Case &k : cases) {
    // Reset to black each round so each case sees only its own fill.
    FillThroughDc(p, RECT{0, 0, 60, 60}, RGB(0, 0, 0));
    HDC dc = GetDCEx(p, k.rgn, k.flags);
    RECT all{0, 0, 60, 60};
    HBRUSH b = CreateSolidBrush(kRed);
    FillRect(dc, &all, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    EXPECT_EQ(ReleaseDC(p, dc), 1);
    EXPECT_EQ(PixelOf(p, k.in.x, k.in.y), kRed) << k.flags;
    EXPECT_EQ(PixelOf(p, k.out.x, k.out.y), RGB(0, 0, 0)) << k.flags;
  }
  // DCX_INTERSECTUPDATE | DCX_VALIDATE: the update region, then validated.
  FillThroughDc(p, RECT{0, 0, 60, 60}, RGB(0, 0, 0));
  RECT r{40, 0, 60, 10};
  InvalidateRect(p, &r, FALSE);
  // The DC is clipped to the update {40, 0, 60, 10} and validates it, so (45, 5) turns red, (45,
  // 15) stays black and no update remains.
  HDC dc = GetDCEx(p, nullptr, DCX_INTERSECTUPDATE | DCX_VALIDATE | DCX_CLIPCHILDREN);
  RECT all{0, 0, 60, 60};
  HBRUSH b = CreateSolidBrush(kRed);
  FillRect(dc, &all, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  ReleaseDC(p, dc);
  EXPECT_EQ(PixelOf(p, 45, 5), kRed);
  EXPECT_EQ(PixelOf(p, 45, 15), RGB(0, 0, 0));
  EXPECT_FALSE(GetUpdateRect(p, nullptr, FALSE));
  DeleteObject(reinterpret_cast<HGDIOBJ>(keep));
  // The screen DC measures but draws nowhere.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  DestroyWindow(p);
  (void)c;
}

TEST_F(PaintTest, ControlColoursAndSystemColours) {
  TestWindow tw{nullptr, nullptr};
  // Never shown; the window only supplies a DC and a handle for DefWindowProcA.
  HWND h = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP, nullptr, {0, 0, 10, 10});
  HDC dc = GetDC(h);
  struct Case {
    UINT msg;
    int back;
  };
  const Case cases[] = {{WM_CTLCOLORBTN, COLOR_BTNFACE},     {WM_CTLCOLORSTATIC, COLOR_3DFACE},
                        {WM_CTLCOLORDLG, COLOR_3DFACE},      {WM_CTLCOLORMSGBOX, COLOR_3DFACE},
                        {WM_CTLCOLOREDIT, COLOR_WINDOW},     {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
                        {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR}};
  for (const Case &c : cases) {
    // Both colours start red so the checks prove DefWindowProcA set them.
    SetTextColor(dc, kRed);
    SetBkColor(dc, kRed);
    // The default handling returns the system brush for the message's background and sets the DC's
    // text and background colours.
    LRESULT brush = DefWindowProcA(h, c.msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(c.back)) << c.msg;
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << c.msg;
    EXPECT_EQ(GetBkColor(dc), GetSysColor(c.back)) << c.msg;
  }
  ReleaseDC(h, dc);
  DestroyWindow(h);

  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // Index 99 is outside the system colours: colour 0 and no brush.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  // The shared brushes survive DeleteObject and paint their colour.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // Deleting a shared system brush leaves it usable: GetObjectA still reads its colour.
  DeleteObject(reinterpret_cast<HGDIOBJ>(face));
  LOGBRUSH lb{};
  ASSERT_NE(GetObjectA(reinterpret_cast<HANDLE>(face), sizeof lb, &lb), 0);
  EXPECT_EQ(lb.lbColor, RGB(212, 208, 200));
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  // An unknown metric index gives 0.
  EXPECT_EQ(GetSystemMetrics(12345), 0);
}

TEST_F(PaintTest, PresenterHearsOfTopLevelWindowsAndTheirPixels) {
  RecordingPresenter rp;
  Presenter *before = SetPresenter(&rp);
  EventLog log;
  PaintRecorder rec;
  TestWindow tw{&log, std::ref(rec)};
  // Created hidden and shown afterwards; rp.calls is cleared of what creation and showing
  // reported.
  HWND h = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP, nullptr, {0, 0, 40, 40});
  HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, h, {10, 10, 30, 30});
  ShowWindow(h, SW_SHOW);
  Pump();
  rp.calls.clear();

  RECT r{2, 3, 6, 8};
  // Painted by rec, this becomes the first "surface" call, carrying the invalidated rectangle.
  InvalidateRect(h, &r, FALSE);
  Pump();
  FillThroughDc(c, RECT{0, 0, 5, 5}, kBlue);
  SetWindowPos(h, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowTextA(h, "title");
  SetWindowTextA(c, "child");  // not a top-level window: nothing
  ShowWindow(h, SW_HIDE);
  DestroyWindow(h);
  // Restored before any ASSERT, so an early return cannot leave the local rp installed.
  SetPresenter(before);

  ASSERT_EQ(rp.Kinds(), (std::vector<std::string>{"surface", "surface", "moved", "text", "hidden",
                                                  "destroyed"}));
  for (const auto &call : rp.calls) EXPECT_EQ(call.hwnd, h) << call.what;
  EXPECT_TRUE(SameRect(rp.calls[0].rect, RECT{2, 3, 6, 8})) << RectText(rp.calls[0].rect);
  // The child's DC: its visible part, in the top-level window's coordinates.
  EXPECT_TRUE(SameRect(rp.calls[1].rect, RECT{10, 10, 30, 30})) << RectText(rp.calls[1].rect);
}

TEST_F(PaintTest, TheLoopIdlesThePresenterBeforeWaiting) {
  RecordingPresenter rp;
  Presenter *before = SetPresenter(&rp);
  // The presenter turns its input into a message on its third idle.
  rp.onIdle = [&] {
    // GetMessageA idles the presenter each time it finds the queue empty; the message appears only
    // after the third idle.
    if (rp.idles == 3) PostThreadMessageA(GetCurrentThreadId(), WM_USER + 9, 0, 0);
  };
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 9);
  EXPECT_EQ(rp.idles, 3);
  // Another thread's loop does not idle it.
  std::thread([] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
    // The thread posts to itself first, so its GetMessageA has a message to take.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    GetMessageA(&m, nullptr, 0, 0);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  }).join();
  // Nothing the other thread did added an idle.
  EXPECT_EQ(rp.idles, 3);
  SetPresenter(before);
}

}  // namespace

// A window drawn into again and again keeps its visible region between its
// DCs; every change around it in between shows in the next DC's clip: a
// child moved, hidden, its clipping style taken away by SetWindowLong, a
// sibling raised above and a window put under another parent.
TEST_F(PaintTest, AWindowDcFollowsEachLayoutChangeSinceTheLastOne) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, {0, 0, 100, 100});
  HWND c = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {10, 10, 30, 30});
  Pump();
  auto fillParent = [&](COLORREF colour) { FillThroughDc(p, RECT{0, 0, 100, 100}, colour); };
  fillParent(kRed);
  // The child at {10, 10, 30, 30} is clipped out of the parent's fill.
  EXPECT_NE(PixelOf(p, 15, 15), kRed);
  // SWP_NOREDRAW: no paint happens, so only the next DC can show the move to {50, 50, 70, 70}.
  SetWindowPos(c, nullptr, 50, 50, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  fillParent(kBlue);
  EXPECT_EQ(PixelOf(p, 15, 15), kBlue);
  EXPECT_NE(PixelOf(p, 55, 55), kBlue);
  ShowWindow(c, SW_HIDE);
  fillParent(kRed);
  // A hidden child no longer clips its parent.
  EXPECT_EQ(PixelOf(p, 55, 55), kRed);
  ShowWindow(c, SW_SHOWNA);
  // WS_CLIPCHILDREN is taken away by the style change alone, so the shown child at (55, 55) is
  // drawn over.
  SetWindowLongA(p, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
  fillParent(kBlue);
  EXPECT_EQ(PixelOf(p, 55, 55), kBlue);

  // Siblings: the lower one clips the one above it out once it is below.
  HWND a = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE, p, {0, 0, 40, 40});
  HWND b = MakeClassWindow("ZkPaintNoBrush", &tw, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p, {20, 20, 60, 60});
  Pump();
  auto fillB = [&](COLORREF colour) { FillThroughDc(b, RECT{0, 0, 40, 40}, colour); };
  fillB(kRed);
  // (45, 45) lies in b alone; (25, 25) lies where a and b overlap.
  EXPECT_EQ(PixelOf(p, 45, 45), kRed);
  // Records whether a starts above b, so the test does not depend on which sibling the creation
  // order put on top.
  const bool aboveFirst = PixelOf(p, 25, 25) != kRed;
  // Raise whichever is lower: if a was above, b goes on top and its fill reaches (25, 25);
  // otherwise a goes on top and b is clipped there.
  SetWindowPos(aboveFirst ? b : a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  fillB(kBlue);
  EXPECT_EQ(PixelOf(p, 25, 25) == kBlue, aboveFirst) << aboveFirst;

  // Another parent: the window draws at its place there.
  HWND q = MakeClassWindow("ZkPaintNoBrush", &tw, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  Pump();
  // b keeps its place at (20, 20), now inside q.
  SetParent(b, q);
  fillB(RGB(1, 2, 3));
  // b's fill of its {0, 0, 40, 40} covers q's (20, 20) to (59, 59), and no longer reaches p.
  EXPECT_EQ(PixelOf(q, 25, 25), RGB(1, 2, 3));
  EXPECT_NE(PixelOf(p, 45, 45), RGB(1, 2, 3));
  // Destroying q also destroys b, now its child.
  DestroyWindow(q);
  DestroyWindow(p);
}
