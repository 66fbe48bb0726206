// Monitors from the presenter's displays: which monitor a point or a
// rectangle lies on, the default for none, each monitor's bounds and work
// area, SPI_GETWORKAREA as the primary's, and windows maximised onto the
// monitor they are on.
#include <gtest/gtest.h>

#include "platform/user/Monitor.h"
#include "tests/platform/user/PaintTestSupport.h"

namespace {

// The primary 1000 x 800 with a 30-pixel bar on top; a second 600 x 600
// display to its right with a 40-pixel bar at the bottom.
constexpr RECT kPrimary{0, 0, 1000, 800};
// The primary minus its 30-pixel bar on top.
constexpr RECT kPrimaryWork{0, 30, 1000, 800};
constexpr RECT kSecond{1000, 0, 1600, 600};
// The second display minus its 40-pixel bar at the bottom: 600 - 40 = 560.
constexpr RECT kSecondWork{1000, 0, 1600, 560};

HMONITOR const kNone = nullptr;

class MonitorTest : public ::testing::Test {
 protected:
  // Monitors are looked up only after the presenter is installed, one point per display.
  // MONITOR_DEFAULTTONULL makes a missing display show up as null.
  void SetUp() override {
    presenter_.displays = {{kPrimary, kPrimaryWork}, {kSecond, kSecondWork}};
    // SetPresenter returns the previous presenter, which TearDown puts back.
    previous_ = SetPresenter(&presenter_);
    primary_ = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    second_ = MonitorFromPoint(POINT{1000, 0}, MONITOR_DEFAULTTONULL);
  }
  void TearDown() override {
    // The queue is drained while the test presenter is still installed.
    DrainQueue();
    SetPresenter(previous_);
  }

  // cbSize must match MONITORINFO exactly; BadQuestionsFail shows that a larger size is refused.
  static MONITORINFO Info(HMONITOR m) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetMonitorInfoA(m, &info));
    return info;
  }

  RecordingPresenter presenter_;
  Presenter *previous_ = nullptr;
  HMONITOR primary_ = nullptr;
  HMONITOR second_ = nullptr;
};

TEST_F(MonitorTest, EachDisplayIsAMonitorWithItsWorkArea) {
  ASSERT_NE(primary_, kNone);
  ASSERT_NE(second_, kNone);
  ASSERT_NE(primary_, second_);
  MONITORINFO p = Info(primary_);
  EXPECT_TRUE(SameRect(p.rcMonitor, kPrimary));
  EXPECT_TRUE(SameRect(p.rcWork, kPrimaryWork));
  // Only the primary carries MONITORINFOF_PRIMARY.
  EXPECT_EQ(p.dwFlags, MONITORINFOF_PRIMARY);
  MONITORINFO s = Info(second_);
  EXPECT_TRUE(SameRect(s.rcMonitor, kSecond));
  EXPECT_TRUE(SameRect(s.rcWork, kSecondWork));
  EXPECT_EQ(s.dwFlags, 0u);

  RECT work{};
  // SPI_GETWORKAREA reports the primary's work area, not one covering both displays.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(SameRect(work, kPrimaryWork)) << RectText(work);
}

TEST_F(MonitorTest, PointsAndRectanglesFindTheirMonitor) {
  // Used as an index into the `want` array below.
  enum Want { kNull, kPrimaryMonitor, kSecondMonitor };
  struct Case {
    const char *name;
    RECT r;  // a point when empty
    DWORD flags;
    Want want;
  } cases[] = {
      {"origin", {0, 0, 0, 0}, MONITOR_DEFAULTTONULL, kPrimaryMonitor},
      {"last pixel of the primary", {999, 799, 999, 799}, MONITOR_DEFAULTTONULL, kPrimaryMonitor},
      {"first pixel of the second", {1000, 0, 1000, 0}, MONITOR_DEFAULTTONULL, kSecondMonitor},
      {"below the second", {1100, 600, 1100, 600}, MONITOR_DEFAULTTONULL, kNull},
      {"below the second, nearest", {1100, 600, 1100, 600}, MONITOR_DEFAULTTONEAREST, kSecondMonitor},
      {"below the second, primary", {1300, 700, 1300, 700}, MONITOR_DEFAULTTOPRIMARY, kPrimaryMonitor},
      {"above left", {-5, -5, -5, -5}, MONITOR_DEFAULTTONULL, kNull},
      {"above left, nearest", {-5, -5, -5, -5}, MONITOR_DEFAULTTONEAREST, kPrimaryMonitor},
      {"far right, nearest", {2000, 100, 2000, 100}, MONITOR_DEFAULTTONEAREST, kSecondMonitor},
      {"more on the second", {900, 0, 1200, 100}, MONITOR_DEFAULTTONULL, kSecondMonitor},
      {"more on the primary", {900, 0, 1050, 100}, MONITOR_DEFAULTTONULL, kPrimaryMonitor},
      {"on neither", {1700, 700, 1800, 800}, MONITOR_DEFAULTTONULL, kNull},
      {"on neither, nearest", {1700, 700, 1800, 800}, MONITOR_DEFAULTTONEAREST, kSecondMonitor},
      {"on neither, under the primary", {100, 900, 200, 950}, MONITOR_DEFAULTTONEAREST,
       kPrimaryMonitor},
  };
  // Right and bottom edges are exclusive: x = 1000 already lies on the second display, and y = 600
  // lies below it. A rectangle goes to the display it overlaps most. For example, 900..1200 covers
  // 100 pixels of the primary and 200 of the second.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HMONITOR want[] = {kNone, primary_, second_};
    EXPECT_EQ(MonitorFromRect(&c.r, c.flags), want[c.want]);
    // Only empty rectangles stand for points, so only they are checked with MonitorFromPoint as
    // well.
    if (c.r.left == c.r.right) {
      EXPECT_EQ(MonitorFromPoint(POINT{c.r.left, c.r.top}, c.flags), want[c.want]);
    }
  }
  // A null rectangle gives no monitor, even with MONITOR_DEFAULTTOPRIMARY.
  EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY), kNone);
}

TEST_F(MonitorTest, BadQuestionsFail) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A handle that no MonitorFrom* call returned is refused with ERROR_INVALID_MONITOR_HANDLE.
  EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(3), &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MONITOR_HANDLE);
  EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
  // A cbSize larger than MONITORINFO is refused as an invalid parameter.
  info.cbSize = sizeof info + 4;
  EXPECT_FALSE(GetMonitorInfoA(primary_, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetMonitorInfoA(primary_, nullptr));
}

TEST_F(MonitorTest, WithoutDisplaysTheScreenIsTheOneMonitor) {
  // The screen size from system metrics is the monitor used when the presenter supplies no usable
  // display.
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  struct Case {
    const char *name;
    std::vector<Presenter::Display> displays;
    bool hasWorkArea;
    RECT bounds;
    RECT work;
  } cases[] = {
      {"no presenter's displays, its work area", {}, true, screen, RECT{0, 20, 300, 200}},
      {"no presenter's displays, no work area", {}, false, screen, screen},
      {"a display without area is none", {{RECT{5, 5, 5, 5}, RECT{5, 5, 5, 5}}}, false, screen,
       screen},
      {"a display without a work area works on all of it",
       {{RECT{0, 0, 640, 480}, RECT{0, 0, 0, 0}}}, false, RECT{0, 0, 640, 480},
       RECT{0, 0, 640, 480}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Only the displays and hasWorkArea change between cases; the presenter's work area stays
    // 0,20,300,200.
    presenter_.displays = c.displays;
    presenter_.hasWorkArea = c.hasWorkArea;
    presenter_.workArea = RECT{0, 20, 300, 200};
    // A far-off point with MONITOR_DEFAULTTONEAREST reaches the single monitor.
    HMONITOR m = MonitorFromPoint(POINT{-100, -100}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = Info(m);
    EXPECT_TRUE(SameRect(info.rcMonitor, c.bounds)) << RectText(info.rcMonitor);
    EXPECT_TRUE(SameRect(info.rcWork, c.work)) << RectText(info.rcWork);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // The sole monitor still does not claim points outside it.
    EXPECT_EQ(MonitorFromPoint(POINT{-100, -100}, MONITOR_DEFAULTTONULL), kNone);
  }
  // With no presenter at all, both the bounds and the work area are the whole screen.
  SetPresenter(nullptr);
  MONITORINFO info = Info(MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONULL));
  EXPECT_TRUE(SameRect(info.rcMonitor, screen));
  EXPECT_TRUE(SameRect(info.rcWork, screen));
}

// A window is maximised onto the work area of the monitor it is on; the
// position a handler gives counts from that work area.
TEST_F(MonitorTest, WindowsMaximiseOntoTheirMonitor) {
  bool framed = false;
  TestWindow tw;
  tw.on = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // MINMAXINFO is changed only in the framed cases.
    if (m != WM_GETMINMAXINFO || !framed) return std::nullopt;
    auto *mmi = reinterpret_cast<MINMAXINFO *>(l);
    mmi->ptMaxPosition = POINT{-2, -2};
    // Moves the window 2 pixels out from the work area and makes it 4 pixels larger each way, so 2
    // pixels of frame hang over every edge.
    mmi->ptMaxSize = POINT{mmi->ptMaxSize.x + 4, mmi->ptMaxSize.y + 4};
    return 0;
  };
  struct Case {
    const char *name;
    RECT at;
    bool framed;
    RECT maximised;
  } cases[] = {
      {"primary", {100, 100, 300, 200}, false, kPrimaryWork},
      {"second", {1100, 50, 1300, 250}, false, kSecondWork},
      {"mostly on the second", {950, 50, 1300, 250}, false, kSecondWork},
      {"off every display", {2000, 700, 2100, 800}, false, kSecondWork},
      {"primary, framed", {100, 100, 300, 200}, true, {-2, 28, 1002, 802}},
      {"second, framed", {1100, 50, 1300, 250}, true, {998, -2, 1602, 562}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    framed = c.framed;
    // Each case's window starts at `at`; the last plain case lies off every display and goes to
    // the nearest one, the second.
    HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, c.at);
    ShowWindow(h, SW_MAXIMIZE);
    RECT r{};
    GetWindowRect(h, &r);
    // Framed primary, worked: work origin 0,30 plus -2,-2 gives -2,28, and a size of 1004 x 774
    // gives 1002,802. The second display works the same way from 1000,0.
    EXPECT_TRUE(SameRect(r, c.maximised)) << RectText(r);
    DestroyWindow(h);
  }
}

}  // namespace
