// A free child window dragged by the mouse through its own hit codes: a press
// where it answers HTCAPTION moves it inside its parent, a press where it
// answers a sizing code (HTLEFT ... HTBOTTOMRIGHT) sizes it by that edge or
// corner within the limits it gives in WM_GETMINMAXINFO, and the pointer over
// a sizing code shows the matching double arrow. Input comes through the
// message loop, as the mouse gives it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/user/UserTestSupport.h"

namespace {

// The rectangle of `h` in its parent's client area.
RECT InParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  POINT tl{r.left, r.top};
  ScreenToClient(GetParent(h), &tl);
  return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
}

::testing::AssertionResult Is(const RECT &got, const RECT &want) {
  if (EqualRect(&got, &want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.left << "," << got.top << ")-(" << got.right << ","
                                       << got.bottom << "), expected (" << want.left << "," << want.top
                                       << ")-(" << want.right << "," << want.bottom << ")";
}

// A visible top-level window at (100, 50), 600 x 400, holding a child panel
// at (100, 80), 300 x 200 in its client area (screen (200, 130)), whose hit
// test answers `hit_` everywhere and whose limits are 120 x 90 to 360 x 240.
class ChildDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    DrainQueue();
    topTw_.log = &log_;
    panelTw_.log = &log_;
    panelTw_.on = [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_NCHITTEST) return hit_;
      if (m == WM_GETMINMAXINFO) {
        auto *mmi = reinterpret_cast<MINMAXINFO *>(l);
        mmi->ptMinTrackSize = POINT{120, 90};
        mmi->ptMaxTrackSize = POINT{360, 240};
        return 0;
      }
      if (m == WM_ENTERSIZEMOVE) {
        // The drag runs now: the pointer goes its way and lets go.
        for (POINT p : path_) SimulateMouseMove(panel_, p.x, p.y);
        if (!path_.empty()) SimulateMouseButton(panel_, WM_LBUTTONUP, path_.back().x, path_.back().y);
        return 0;
      }
      return std::nullopt;
    };
    // A top-level window that moves for its child lets go the same way.
    topTw_.on = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_ENTERSIZEMOVE) return std::nullopt;
      return panelTw_.on(h, m, w, l);
    };
    top_ = MakeWindow(&topTw_, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 50, 700, 450});
    panel_ = MakeWindow(&panelTw_, WS_CHILD | WS_VISIBLE | WS_THICKFRAME, top_, RECT{100, 80, 400, 280});
    log_.Clear();
  }
  void TearDown() override {
    DestroyWindow(top_);
    DrainQueue();
    SetCursor(nullptr);
    ResetSimulatedInput();
  }

  // Presses at (x, y) of the panel, then moves the pointer along `path`
  // (panel coordinates of the press's time) and releases at its end. The
  // points stay over the top-level window: input nowhere is not posted.
  void Drag(LRESULT hit, int x, int y, std::vector<POINT> path) {
    hit_ = hit;
    path_ = std::move(path);
    SimulateMouseButton(panel_, WM_LBUTTONDOWN, x, y);
    Pump();
    hit_ = HTCLIENT;
    path_.clear();
  }

  EventLog log_;
  TestWindow topTw_;
  TestWindow panelTw_;
  LRESULT hit_ = HTCLIENT;
  std::vector<POINT> path_;
  HWND top_ = nullptr;
  HWND panel_ = nullptr;
};

TEST_F(ChildDragTest, DragByTheCaptionMovesTheChildInsideItsParent) {
  Drag(HTCAPTION, 50, 10, {POINT{60, 15}, POINT{20, 40}});  // by (-30, +30) in all
  EXPECT_TRUE(Is(InParent(panel_), RECT{70, 110, 370, 310}));
  RECT top{};
  GetWindowRect(top_, &top);
  EXPECT_EQ(top.left, 100);  // the parent stays
  EXPECT_EQ(top.top, 50);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log_.Messages(panel_, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  // The move asks for no size limits.
  EXPECT_TRUE(log_.Messages(panel_, {WM_GETMINMAXINFO, WM_SIZING}).empty());
}

TEST_F(ChildDragTest, ChildWithoutAFrameOfItsOwnMovesItsTopLevelWindow) {
  SetWindowLongPtrA(panel_, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  Drag(HTCAPTION, 50, 10, {POINT{60, 30}});
  EXPECT_TRUE(Is(InParent(panel_), RECT{100, 80, 400, 280}));
  RECT top{};
  GetWindowRect(top_, &top);
  EXPECT_EQ(top.left, 110);
  EXPECT_EQ(top.top, 70);
}

TEST_F(ChildDragTest, DragOnEachSizingCodeSizesByThatEdgeWithinTheLimits) {
  // The panel is (100, 80)-(400, 280) in its parent: 300 x 200, limits
  // 120 x 90 to 360 x 240. Each press is on the edge the code names.
  struct Case {
    const char *name;
    LRESULT hit;
    POINT press;
    POINT by;
    RECT want;
  } cases[] = {
      {"left outwards", HTLEFT, {1, 100}, {-20, 7}, {80, 80, 400, 280}},
      {"left inwards past the minimum", HTLEFT, {1, 100}, {250, 0}, {280, 80, 400, 280}},
      {"right outwards past the maximum", HTRIGHT, {298, 100}, {100, 0}, {100, 80, 460, 280}},
      {"right inwards", HTRIGHT, {298, 100}, {-50, 30}, {100, 80, 350, 280}},
      {"top outwards", HTTOP, {150, 1}, {9, -25}, {100, 55, 400, 280}},
      {"top inwards past the minimum", HTTOP, {150, 1}, {0, 190}, {100, 190, 400, 280}},
      {"bottom outwards past the maximum", HTBOTTOM, {150, 198}, {0, 80}, {100, 80, 400, 320}},
      {"bottom inwards", HTBOTTOM, {150, 198}, {0, -60}, {100, 80, 400, 220}},
      {"top-left", HTTOPLEFT, {1, 1}, {-10, -20}, {90, 60, 400, 280}},
      {"top-right", HTTOPRIGHT, {298, 1}, {30, 15}, {100, 95, 430, 280}},
      {"bottom-left", HTBOTTOMLEFT, {1, 198}, {40, 20}, {140, 80, 400, 300}},
      {"bottom-right past both limits", HTBOTTOMRIGHT, {298, 198}, {-250, 100}, {100, 80, 220, 320}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MoveWindow(panel_, 100, 80, 300, 200, TRUE);
    log_.Clear();
    Drag(c.hit, c.press.x, c.press.y, {POINT{c.press.x + c.by.x, c.press.y + c.by.y}});
    EXPECT_TRUE(Is(InParent(panel_), c.want));
    EXPECT_EQ(GetCapture(), nullptr);
    // The limits were asked once, and the edge went with WM_SIZING.
    EXPECT_EQ(log_.Messages(panel_, {WM_GETMINMAXINFO}).size(), 1u);
    for (const Event &e : log_.Events()) {
      if (e.hwnd != panel_ || e.message != WM_SIZING) continue;
      EXPECT_EQ(e.wParam, static_cast<WPARAM>(c.hit - 9));
    }
  }
}

TEST_F(ChildDragTest, SizingHandlerMayChangeTheRectangleAndEscapePutsItBack) {
  // The handler keeps the width a multiple of 50.
  panelTw_.on = [inner = panelTw_.on](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_SIZING) {
      RECT *r = reinterpret_cast<RECT *>(l);
      r->right = r->left + (r->right - r->left) / 50 * 50;
      return TRUE;
    }
    return inner(h, m, w, l);
  };
  Drag(HTRIGHT, 298, 100, {POINT{320, 100}});
  EXPECT_TRUE(Is(InParent(panel_), RECT{100, 80, 400, 280}));  // 322 wide becomes 300
  Drag(HTRIGHT, 298, 100, {POINT{360, 100}});
  EXPECT_TRUE(Is(InParent(panel_), RECT{100, 80, 450, 280}));

  // Esc in the middle of a size: the panel is back at its starting size.
  MoveWindow(panel_, 100, 80, 300, 200, TRUE);
  panelTw_.on = [this, inner = panelTw_.on](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_ENTERSIZEMOVE) {
      SimulateMouseMove(h, 1, 198 + 30);
      SimulateKeyDown(VK_ESCAPE);
      SimulateKeyUp(VK_ESCAPE);
      return 0;
    }
    return inner(h, m, w, l);
  };
  SetFocus(panel_);  // the keys go to the focus window's queue
  hit_ = HTBOTTOM;
  SimulateMouseButton(panel_, WM_LBUTTONDOWN, 150, 198);
  Pump();
  EXPECT_TRUE(Is(InParent(panel_), RECT{100, 80, 400, 280}));
  EXPECT_EQ(GetCapture(), nullptr);
  SimulateMouseButton(panel_, WM_LBUTTONUP, 150, 198);
  Pump();
}

TEST_F(ChildDragTest, SizeOfAMaximisedWindowOrByAnUnknownEdgeDoesNothing) {
  ShowWindow(panel_, SW_MAXIMIZE);
  RECT before = InParent(panel_);
  Drag(HTBOTTOMRIGHT, 10, 10, {POINT{-50, -50}});
  EXPECT_TRUE(Is(InParent(panel_), before));
  ShowWindow(panel_, SW_RESTORE);

  // Edge 9 is no edge: no loop starts even with the button held.
  before = InParent(panel_);
  SimulateMouseButton(panel_, WM_LBUTTONDOWN, 5, 5);
  log_.Clear();
  SendMessageA(panel_, WM_SYSCOMMAND, SC_SIZE | 9, 0);
  EXPECT_TRUE(log_.Messages(panel_, {WM_ENTERSIZEMOVE}).empty());
  EXPECT_TRUE(Is(InParent(panel_), before));
  SimulateMouseButton(panel_, WM_LBUTTONUP, 5, 5);
  Pump();
}

TEST_F(ChildDragTest, PointerOverEachCodeShowsItsCursor) {
  struct Case {
    LRESULT hit;
    LPCSTR shape;
  } cases[] = {
      {HTLEFT, IDC_SIZEWE},         {HTRIGHT, IDC_SIZEWE},         {HTTOP, IDC_SIZENS},
      {HTBOTTOM, IDC_SIZENS},       {HTTOPLEFT, IDC_SIZENWSE},     {HTBOTTOMRIGHT, IDC_SIZENWSE},
      {HTTOPRIGHT, IDC_SIZENESW},   {HTBOTTOMLEFT, IDC_SIZENESW},  {HTCAPTION, IDC_ARROW},
      {HTNOWHERE, IDC_ARROW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hit);
    SetCursor(nullptr);
    hit_ = c.hit;
    SimulateMouseMove(panel_, 30 + static_cast<int>(c.hit), 40);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.shape));
  }
}

}  // namespace
