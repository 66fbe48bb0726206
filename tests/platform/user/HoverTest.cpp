#include <gtest/gtest.h>

#include "platform/kernel/TimeApi.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

class HoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    SetTestClock(true);
  }
  void TearDown() override {
    ClipCursor(nullptr);
    ReleaseCapture();
    DrainQueue();
    SetTestClock(false);
    ResetSimulatedInput();
  }
};

BOOL TrackHover(HWND h, DWORD flags, DWORD time = HOVER_DEFAULT) {
  TRACKMOUSEEVENT e{sizeof e, flags, h, time};
  return TrackMouseEvent(&e);
}

// The WM_MOUSEHOVER notices the log holds, then a clear log.
std::vector<Event> HoverNotices(EventLog *log) {
  Pump();
  std::vector<Event> out;
  for (const Event &e : log->Events()) {
    if (e.message == WM_MOUSEHOVER) out.push_back(e);
  }
  log->Clear();
  return out;
}

// One step of a hover scenario: a move (to a client point of the window, or
// of its child), a new tracking, or time passing; then the notices expected.
struct HoverStep {
  enum Kind { kMove, kMoveChild, kTrack, kCancel, kWait } kind;
  int a = 0, b = 0;   // the point, or the ms to wait (a)
  int notices = 0;    // WM_MOUSEHOVER seen after the step
};

struct HoverCase {
  const char *name;
  DWORD hoverTime;
  std::vector<HoverStep> steps;
};

TEST_F(HoverTest, OneNoticeAfterTheRestInsideTheWindow) {
  const HoverCase cases[] = {
      {"the default rest is 400 ms",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kWait, 399}, {HoverStep::kWait, 1, 0, 1}}},
      {"once per tracking",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kWait, 400, 0, 1}, {HoverStep::kWait, 2000},
        {HoverStep::kTrack}, {HoverStep::kWait, 400, 0, 1}}},
      {"a move inside restarts the rest",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kWait, 300}, {HoverStep::kMove, 12, 10},
        {HoverStep::kWait, 300}, {HoverStep::kMove, 12, 10}, {HoverStep::kWait, 100, 0, 1}}},
      {"leaving cancels it",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kWait, 300}, {HoverStep::kMove, 500, 500},
        {HoverStep::kMove, 10, 10}, {HoverStep::kWait, 1000}}},
      {"moving onto a child leaves the window",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kMoveChild, 5, 5}, {HoverStep::kWait, 1000}}},
      {"TME_CANCEL ends it",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kCancel}, {HoverStep::kWait, 1000}}},
      {"a window the mouse is not over gets none",
       HOVER_DEFAULT,
       {{HoverStep::kMove, 500, 500}, {HoverStep::kTrack}, {HoverStep::kMove, 10, 10}, {HoverStep::kWait, 1000}}},
      {"a time of its own",
       50,
       {{HoverStep::kMove, 10, 10}, {HoverStep::kTrack}, {HoverStep::kWait, 49}, {HoverStep::kWait, 1, 0, 1}}},
  };
  for (const HoverCase &c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow tw{&log, nullptr};
    HWND w = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1200, 1200});
    HWND child = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, w, RECT{100, 100, 150, 150});
    Pump();
    log.Clear();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const HoverStep &s = c.steps[i];
      switch (s.kind) {
        case HoverStep::kMove: SimulateMouseMove(w, s.a, s.b); break;
        case HoverStep::kMoveChild: SimulateMouseMove(child, s.a, s.b); break;
        case HoverStep::kTrack: EXPECT_TRUE(TrackHover(w, TME_HOVER, c.hoverTime)); break;
        case HoverStep::kCancel: EXPECT_TRUE(TrackHover(w, TME_HOVER | TME_CANCEL)); break;
        case HoverStep::kWait: AdvanceTestClock(static_cast<DWORD>(s.a)); break;
      }
      EXPECT_EQ(HoverNotices(&log).size(), static_cast<size_t>(s.notices));
    }
    DestroyWindow(w);
    Pump();
  }
}

TEST_F(HoverTest, TheNoticeCarriesThePositionAndTheKeysAndIsQueried) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND w = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1200, 1200});
  Pump();
  SimulateMouseMove(w, 30, 40);
  SimulateKeyDown(VK_CONTROL);
  ASSERT_TRUE(TrackHover(w, TME_HOVER | TME_LEAVE));
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.dwFlags, TME_HOVER | TME_LEAVE);
  EXPECT_EQ(q.hwndTrack, w);
  EXPECT_EQ(q.dwHoverTime, 400u);
  HoverNotices(&log);
  AdvanceTestClock(400);
  auto got = HoverNotices(&log);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, w);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(30, 40));
  EXPECT_EQ(got[0].wParam, MK_CONTROL);
  SimulateKeyUp(VK_CONTROL);
  // The leave tracking stays after the hover notice.
  q.dwFlags = TME_QUERY;
  TrackMouseEvent(&q);
  EXPECT_EQ(q.dwFlags, TME_LEAVE);

  // A window destroyed while armed ends the tracking: nothing comes.
  ASSERT_TRUE(TrackHover(w, TME_HOVER));
  DestroyWindow(w);
  AdvanceTestClock(1000);
  EXPECT_TRUE(HoverNotices(&log).empty());
  q.dwFlags = TME_QUERY;
  TrackMouseEvent(&q);
  EXPECT_EQ(q.hwndTrack, nullptr);
}

// The confinement ends with the capture or the focus it began under, so a
// gesture that cannot end keeps nobody's pointer in a rectangle.
TEST_F(HoverTest, ConfinementEndsWhenItsWindowLosesCaptureOrFocus) {
  struct Case {
    const char *name;
    bool captured;                              // the gesture holds the capture
    std::function<void(HWND w, HWND other, HWND child)> then;
    bool released;
  };
  const Case cases[] = {
      {"capture released", true, [](HWND, HWND, HWND) { ReleaseCapture(); }, true},
      {"capture taken by another window", true, [](HWND, HWND o, HWND) { SetCapture(o); }, true},
      {"focus to another top-level window", true, [](HWND, HWND o, HWND) { SetFocus(o); }, true},
      {"focus taken away (display window left)", false, [](HWND, HWND, HWND) { SetFocus(nullptr); },
       true},
      {"the window destroyed", true, [](HWND w, HWND, HWND) { DestroyWindow(w); }, true},
      {"focus to a child of the same window", true, [](HWND, HWND, HWND c) { SetFocus(c); }, false},
      {"capture set again by the same window", true, [](HWND w, HWND, HWND) { SetCapture(w); },
       false},
      {"a move inside", true, [](HWND w, HWND, HWND) { SimulateMouseMove(w, 20, 20); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow tw{nullptr, nullptr};
    HWND w = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
    HWND child = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, w, RECT{10, 10, 50, 50});
    HWND other = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{400, 100, 500, 200});
    Pump();
    SetFocus(w);
    SimulateMouseMove(w, 10, 10);
    if (c.captured) SetCapture(w);
    RECT clip{110, 110, 200, 200};
    ASSERT_TRUE(ClipCursor(&clip));
    c.then(w, other, child);
    RECT got{};
    GetClipCursor(&got);
    EXPECT_EQ(got.right - got.left == 90, !c.released);
    ClipCursor(nullptr);
    ReleaseCapture();
    SetFocus(nullptr);
    if (IsWindow(w)) DestroyWindow(w);
    DestroyWindow(other);
    Pump();
  }
}

}  // namespace
