// Minimised, maximised and normal windows: ShowWindow's placement commands,
// IsIconic / IsZoomed, the WM_SIZE kinds, the work area and the presenter's
// notice, the placement record (GetWindowPlacement, SetWindowPlacement);
// and SetParent, which moves a child window under another parent.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/user/PaintTestSupport.h"

namespace window_placement_test {

namespace {

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The WM_SIZE messages of a window as (kind, width, height).
struct SizeEvent {
  WPARAM kind;
  int width;
  int height;
  bool operator==(const SizeEvent &o) const {
    return kind == o.kind && width == o.width && height == o.height;
  }
};

std::ostream &operator<<(std::ostream &os, const SizeEvent &e) {
  return os << "{" << e.kind << ", " << e.width << ", " << e.height << "}";
}

std::vector<SizeEvent> Sizes(const EventLog &log, HWND h) {
  std::vector<SizeEvent> out;
  for (const Event &e : log.Events()) {
    if (e.hwnd == h && e.message == WM_SIZE)
      out.push_back({e.wParam, LOWORD(e.lParam), HIWORD(e.lParam)});
  }
  return out;
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter_.hasWorkArea = true;
    presenter_.workArea = RECT{0, 30, 1000, 730};
    previous_ = SetPresenter(&presenter_);
    tw_.log = &log_;
    tw_.on = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (on_) return on_(h, m, w, l);
      return std::nullopt;
    };
  }
  void TearDown() override {
    DrainQueue();
    SetPresenter(previous_);
  }

  // A visible top-level window at (100, 50), 300 x 200.
  HWND Make(DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND h = MakeWindow(&tw_, style, nullptr, RECT{100, 50, 400, 250});
    log_.Clear();
    presenter_.calls.clear();
    return h;
  }
  int StateCalls(HWND h) const {
    int n = 0;
    for (const std::string &k : presenter_.Kinds(h)) n += k == "state";
    return n;
  }

  RecordingPresenter presenter_;
  Presenter *previous_ = nullptr;
  EventLog log_;
  TestWindow tw_;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> on_;
};

TEST_F(WindowPlacementTest, MaximiseFillsTheWorkAreaAndRestoreBringsTheRectangleBack) {
  HWND h = Make();
  EXPECT_FALSE(IsZoomed(h));
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE), 0);
  EXPECT_TRUE(SameRect(RectOf(h), RECT{0, 30, 1000, 730})) << RectText(RectOf(h));
  EXPECT_EQ(Sizes(log_, h), (std::vector<SizeEvent>{{SIZE_MAXIMIZED, 1000, 700}}));
  EXPECT_EQ(StateCalls(h), 1);

  // Again: nothing more.
  log_.Clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(Sizes(log_, h).empty());
  EXPECT_EQ(StateCalls(h), 1);

  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250})) << RectText(RectOf(h));
  EXPECT_EQ(Sizes(log_, h), (std::vector<SizeEvent>{{SIZE_RESTORED, 300, 200}}));
  EXPECT_EQ(StateCalls(h), 2);

  // A normal window is restored to nothing.
  log_.Clear();
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(Sizes(log_, h).empty());
  EXPECT_EQ(StateCalls(h), 2);
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, MinimiseKeepsTheRectangleAndRestoreClearsIt) {
  HWND h = Make();
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250}));
  ShowWindow(h, SW_SHOWMINIMIZED);  // already minimised
  EXPECT_EQ(Sizes(log_, h), (std::vector<SizeEvent>{{SIZE_MINIMIZED, 300, 200}}));
  EXPECT_EQ(StateCalls(h), 1);

  log_.Clear();
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE | WS_MAXIMIZE), 0);
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250}));
  EXPECT_EQ(Sizes(log_, h), (std::vector<SizeEvent>{{SIZE_RESTORED, 300, 200}}));
  EXPECT_EQ(StateCalls(h), 2);
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, MinimisedWhileMaximisedComesBackMaximised) {
  HWND h = Make();
  ShowWindow(h, SW_MAXIMIZE);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  log_.Clear();
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(SameRect(RectOf(h), RECT{0, 30, 1000, 730}));
  EXPECT_EQ(Sizes(log_, h), (std::vector<SizeEvent>{{SIZE_MAXIMIZED, 1000, 700}}));
  // The normal rectangle kept from before still comes back.
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250}));

  // Maximised from minimised: the rectangle it had is the normal one.
  ShowWindow(h, SW_MINIMIZE);
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(IsIconic(h));
  ShowWindow(h, SW_SHOWNORMAL);
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250}));
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, CommandsThatOnlyShowOrHideKeepThePlacement) {
  HWND h = Make(WS_POPUP);
  ShowWindow(h, SW_SHOWMAXIMIZED);  // a hidden window shows maximised
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(IsZoomed(h));
  for (int command : {SW_HIDE, SW_SHOW, SW_SHOWNA}) {
    ShowWindow(h, command);
    EXPECT_TRUE(IsZoomed(h)) << command;
    EXPECT_TRUE(SameRect(RectOf(h), RECT{0, 30, 1000, 730})) << command;
  }
  ShowWindow(h, SW_SHOWNOACTIVATE);
  EXPECT_FALSE(IsZoomed(h));
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, MinMaxInfoMayChangeTheMaximisedRectangle) {
  std::vector<MINMAXINFO> asked;
  on_ = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    auto *mmi = reinterpret_cast<MINMAXINFO *>(l);
    asked.push_back(*mmi);
    mmi->ptMaxPosition = POINT{10, 40};
    mmi->ptMaxSize = POINT{800, 600};
    return 0;
  };
  HWND h = Make();
  ShowWindow(h, SW_MAXIMIZE);
  ASSERT_EQ(asked.size(), 1u);
  // The position counts from the work area's top-left corner.
  EXPECT_EQ(asked[0].ptMaxPosition.x, 0);
  EXPECT_EQ(asked[0].ptMaxPosition.y, 0);
  EXPECT_EQ(asked[0].ptMaxSize.x, 1000);
  EXPECT_EQ(asked[0].ptMaxSize.y, 700);
  EXPECT_TRUE(SameRect(RectOf(h), RECT{10, 70, 810, 670})) << RectText(RectOf(h));
  DestroyWindow(h);
}

WINDOWPLACEMENT PlacementOf(HWND h) {
  WINDOWPLACEMENT p{};
  EXPECT_TRUE(GetWindowPlacement(h, &p));
  return p;
}

TEST_F(WindowPlacementTest, PlacementTellsTheStateAndTheRestoredRectangle) {
  HWND h = Make();
  const RECT normal{100, 50, 400, 250};
  struct Step {
    const char *name;
    int command;
    UINT showCmd;
    UINT flags;
  } steps[] = {
      {"normal", SW_SHOWNA, SW_SHOWNORMAL, 0},
      {"maximised", SW_MAXIMIZE, SW_SHOWMAXIMIZED, 0},
      {"minimised from maximised", SW_MINIMIZE, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED},
      {"maximised again", SW_RESTORE, SW_SHOWMAXIMIZED, 0},
      {"restored", SW_RESTORE, SW_SHOWNORMAL, 0},
      {"minimised", SW_MINIMIZE, SW_SHOWMINIMIZED, 0},
      {"hidden while minimised", SW_HIDE, SW_SHOWMINIMIZED, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    ShowWindow(h, s.command);
    WINDOWPLACEMENT p = PlacementOf(h);
    EXPECT_EQ(p.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(p.showCmd, s.showCmd);
    EXPECT_EQ(p.flags, s.flags);
    EXPECT_TRUE(SameRect(p.rcNormalPosition, normal)) << RectText(p.rcNormalPosition);
  }
  EXPECT_FALSE(GetWindowPlacement(h, nullptr));
  DestroyWindow(h);
  WINDOWPLACEMENT p{};
  EXPECT_FALSE(GetWindowPlacement(h, &p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowPlacementTest, SetPlacementKeepsTheRectangleAndAppliesTheCommand) {
  const RECT moved{20, 40, 220, 190};
  struct Case {
    const char *name;
    int before;  // ShowWindow command first
    UINT flags;
    UINT showCmd;
    bool zoomed;
    bool iconic;
    RECT now;            // the window's rectangle after the call
    bool restoresZoomed;  // SW_RESTORE then maximises
  } cases[] = {
      {"normal stays normal and moves", SW_SHOWNA, 0, SW_SHOWNORMAL, false, false, moved, false},
      {"normal is minimised there", SW_SHOWNA, 0, SW_SHOWMINIMIZED, false, true, moved, false},
      {"normal is maximised", SW_SHOWNA, 0, SW_SHOWMAXIMIZED, true, false, {0, 30, 1000, 730},
       false},
      {"maximised keeps its size", SW_MAXIMIZE, 0, SW_SHOWMAXIMIZED, true, false,
       {0, 30, 1000, 730}, false},
      {"maximised is restored there", SW_MAXIMIZE, 0, SW_SHOWNORMAL, false, false, moved, false},
      {"minimised comes back maximised", SW_MINIMIZE, WPF_RESTORETOMAXIMIZED, SW_SHOWMINIMIZED,
       false, true, {100, 50, 400, 250}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Make();
    ShowWindow(h, c.before);
    WINDOWPLACEMENT p = PlacementOf(h);
    p.flags = c.flags;
    p.showCmd = c.showCmd;
    p.rcNormalPosition = moved;
    ASSERT_TRUE(SetWindowPlacement(h, &p));
    EXPECT_EQ(IsZoomed(h) != FALSE, c.zoomed);
    EXPECT_EQ(IsIconic(h) != FALSE, c.iconic);
    EXPECT_TRUE(SameRect(RectOf(h), c.now)) << RectText(RectOf(h));
    EXPECT_TRUE(SameRect(PlacementOf(h).rcNormalPosition, moved));
    ShowWindow(h, SW_RESTORE);
    EXPECT_EQ(IsZoomed(h) != FALSE, c.restoresZoomed);
    ShowWindow(h, SW_RESTORE);  // from maximised, if it came back so
    EXPECT_TRUE(SameRect(RectOf(h), moved)) << RectText(RectOf(h));
    DestroyWindow(h);
  }
}

TEST_F(WindowPlacementTest, SetPlacementRefusesABadRecord) {
  HWND h = Make();
  WINDOWPLACEMENT p = PlacementOf(h);
  p.rcNormalPosition = RECT{0, 0, 10, 10};
  WINDOWPLACEMENT shortRecord = p;
  shortRecord.length = sizeof(WINDOWPLACEMENT) - 4;
  WINDOWPLACEMENT badCommand = p;
  badCommand.showCmd = 11;
  const WINDOWPLACEMENT *bads[] = {&shortRecord, &badCommand, nullptr};
  for (const WINDOWPLACEMENT *bad : bads) {
    EXPECT_FALSE(SetWindowPlacement(h, bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_TRUE(SameRect(RectOf(h), RECT{100, 50, 400, 250}));
  EXPECT_FALSE(SetWindowPlacement(reinterpret_cast<HWND>(0x7ffff0), &p));
  DestroyWindow(h);
}

// A hidden window shown maximised is asked for its limits before it shows,
// so a handler may set its restored rectangle and hide command then (as a
// main window's first WM_GETMINMAXINFO does) and still come up maximised.
TEST_F(WindowPlacementTest, TheFirstLimitsQueryOfAHiddenWindowMayPlaceIt) {
  std::vector<bool> visibleWhenAsked;
  on_ = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    visibleWhenAsked.push_back(IsWindowVisible(h) != FALSE);
    WINDOWPLACEMENT p = PlacementOf(h);
    p.showCmd = SW_HIDE;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    LONG left = work.left + (work.right - work.left - 640) / 2;
    LONG top = work.top + (work.bottom - work.top - 460) / 2;
    p.rcNormalPosition = RECT{left, top, left + 640, top + 460};
    SetWindowPlacement(h, &p);
    return std::nullopt;
  };
  HWND h = Make(WS_POPUP);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_EQ(visibleWhenAsked, std::vector<bool>{false});
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(SameRect(RectOf(h), RECT{0, 30, 1000, 730})) << RectText(RectOf(h));
  on_ = nullptr;
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(SameRect(RectOf(h), RECT{180, 150, 820, 610})) << RectText(RectOf(h));
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, MaximisedChildFillsItsParent) {
  HWND h = Make();
  TestWindow childTw;
  childTw.log = &log_;
  HWND child = MakeWindow(&childTw, WS_CHILD | WS_VISIBLE, h, RECT{10, 10, 50, 30});
  ShowWindow(child, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(child));
  EXPECT_TRUE(SameRect(RectOf(child), RECT{100, 50, 400, 250})) << RectText(RectOf(child));
  EXPECT_EQ(StateCalls(child), 0);  // the presenter hears of top-level windows only
  ShowWindow(child, SW_RESTORE);
  EXPECT_TRUE(SameRect(RectOf(child), RECT{110, 60, 150, 80}));
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, SystemCommandsChangeThePlacement) {
  HWND h = Make();
  SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(nullptr));
  EXPECT_FALSE(IsIconic(nullptr));
  DestroyWindow(h);
}

TEST_F(WindowPlacementTest, WorkAreaComesFromThePresenterOrTheScreen) {
  RECT r{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_TRUE(SameRect(r, RECT{0, 30, 1000, 730}));
  presenter_.hasWorkArea = false;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_TRUE(SameRect(r, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &r, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// --- SetParent --------------------------------------------------------------------

class SetParentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    red_ = CreateSolidBrush(RGB(255, 0, 0));
    PaintClass("ZkSetParentRed", red_);
    PaintClass("ZkSetParentWhite", reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    top_ = MakeClassWindow("ZkSetParentWhite", &tw_, WS_POPUP | WS_VISIBLE, nullptr,
                           RECT{0, 0, 300, 200});
    left_ = MakeClassWindow("ZkSetParentWhite", &tw_, WS_CHILD | WS_VISIBLE, top_,
                            RECT{0, 0, 100, 200});
    right_ = MakeClassWindow("ZkSetParentWhite", &tw_, WS_CHILD | WS_VISIBLE, top_,
                             RECT{150, 0, 300, 200});
    sibling_ = MakeWindow(&tw_, WS_CHILD | WS_VISIBLE, right_, RECT{0, 100, 10, 110});
    child_ = MakeClassWindow("ZkSetParentRed", &tw_, WS_CHILD | WS_VISIBLE, left_,
                             RECT{10, 20, 40, 50});
    Pump();
  }
  void TearDown() override {
    DestroyWindow(top_);
    Pump();
    UnregisterClassA("ZkSetParentRed", nullptr);
    DeleteObject(HGDI(red_));
  }
  HBRUSH red_ = nullptr;
  TestWindow tw_;
  HWND top_ = nullptr, left_ = nullptr, right_ = nullptr, sibling_ = nullptr, child_ = nullptr;
};

TEST_F(SetParentTest, ChildMovesUnderTheNewParentAtTheSamePlace) {
  EXPECT_EQ(PixelOf(top_, 20, 30), RGB(255, 0, 0));
  EXPECT_EQ(SetParent(child_, right_), left_);
  EXPECT_EQ(GetParent(child_), right_);
  EXPECT_TRUE(IsChild(right_, child_));
  EXPECT_FALSE(IsChild(left_, child_));
  EXPECT_EQ(GetWindow(left_, GW_CHILD), nullptr);
  EXPECT_EQ(GetWindow(right_, GW_CHILD), child_);  // on top of its new siblings
  EXPECT_EQ(GetWindow(child_, GW_HWNDNEXT), sibling_);
  EXPECT_TRUE(SameRect(RectOf(child_), RECT{160, 20, 190, 50})) << RectText(RectOf(child_));

  // Where it was shows the old parent again; where it is shows the child.
  Pump();
  EXPECT_EQ(PixelOf(top_, 20, 30), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(top_, 170, 30), RGB(255, 0, 0));

  // The same parent again changes nothing.
  EXPECT_EQ(SetParent(child_, right_), right_);
  // It goes with its new parent.
  DestroyWindow(right_);
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_TRUE(IsWindow(left_));
}

TEST_F(SetParentTest, RefusesWhatWouldBreakTheTree) {
  struct Case {
    const char *name;
    HWND window;
    HWND parent;
  } cases[] = {
      {"a top-level window", top_, left_},
      {"no new parent", child_, nullptr},
      {"the window itself", left_, left_},
      {"one of its descendants", left_, child_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(SetParent(c.window, c.parent), nullptr);
    EXPECT_NE(GetLastError(), 0u);
  }
  EXPECT_EQ(GetParent(child_), left_);
  EXPECT_EQ(GetParent(left_), top_);
  EXPECT_EQ(SetParent(reinterpret_cast<HWND>(0x7ffff0), left_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace

}  // namespace window_placement_test
