// A window's own scroll bars as the window layer keeps them, and the
// forwarding of a scroll bar control's.
#include "platform/user/ScrollInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/platform/user/UserTestSupport.h"

namespace {

// Fields the mask leaves out keep these zero defaults; cbSize is always the full structure size.
SCROLLINFO Info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

SCROLLINFO Read(HWND h, int bar) {
  // Odd seed values show any field GetScrollInfo fails to fill, instead of letting a stale value
  // match by chance.
  SCROLLINFO si = Info(SIF_ALL, -1, -1, 12345, -1);
  si.nTrackPos = -1;
  EXPECT_TRUE(GetScrollInfo(h, bar, &si));
  return si;
}

class ScrollInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = MakeWindow(&tw_, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, nullptr, RECT{0, 0, 120, 80});
    Pump();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    DrainQueue();
  }
  TestWindow tw_;
  HWND hwnd_ = nullptr;
};

TEST_F(ScrollInfoTest, PageAndPositionSettleWithinTheRange) {
  struct Case {
    const char *name;
    SCROLLINFO set;
    int min, max;
    UINT page;
    int pos;
  };
  // The last start of a page is max - page + 1: 99 - 10 + 1 = 90 caps 95, and -10 - 5 + 1 = -14
  // caps -12; a page of 50 over the ten values 0..9 shrinks to 10, leaving only 0; a maximum of 3
  // under a minimum of 10 is raised to 10 and takes the position with it; with the whole int range
  // the page of 4294967295 fits its 2^32 values and the limit is INT32_MAX - 4294967295 + 1 =
  // INT32_MIN + 1.
  const Case cases[] = {
      {"as given", Info(SIF_ALL, 0, 99, 10, 50), 0, 99, 10, 50},
      {"position past the last page", Info(SIF_ALL, 0, 99, 10, 95), 0, 99, 10, 90},
      {"position below the range", Info(SIF_ALL, 5, 20, 0, 1), 5, 20, 0, 5},
      {"page larger than the range", Info(SIF_ALL, 0, 9, 50, 3), 0, 9, 10, 0},
      {"maximum below the minimum", Info(SIF_RANGE | SIF_POS, 10, 3, 0, 7), 10, 10, 0, 10},
      {"no page: the position reaches the maximum", Info(SIF_RANGE | SIF_POS, 0, 100, 0, 100), 0, 100, 0, 100},
      {"negative range", Info(SIF_ALL, -50, -10, 5, -12), -50, -10, 5, -14},
      {"the whole int range", Info(SIF_ALL, INT32_MIN, INT32_MAX, 0xFFFFFFFFu, 0), INT32_MIN, INT32_MAX,
       0xFFFFFFFFu, INT32_MIN + 1},
  };
  for (int bar : {SB_VERT, SB_HORZ}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " bar " << bar);
      // The reset zeroes the bar first, so fields a case's mask leaves out, such as the page for
      // SIF_RANGE | SIF_POS, do not carry over from the case before.
      SCROLLINFO reset = Info(SIF_ALL);
      SetScrollInfo(hwnd_, bar, &reset, FALSE);
      EXPECT_EQ(SetScrollInfo(hwnd_, bar, &c.set, FALSE), c.pos);
      SCROLLINFO got = Read(hwnd_, bar);
      EXPECT_EQ(got.nMin, c.min);
      EXPECT_EQ(got.nMax, c.max);
      EXPECT_EQ(got.nPage, c.page);
      EXPECT_EQ(got.nPos, c.pos);
      // After a set, the track position agrees with the settled position.
      EXPECT_EQ(got.nTrackPos, c.pos);
    }
  }
}

TEST_F(ScrollInfoTest, EachBarKeepsWhatTheMaskLeavesOut) {
  SCROLLINFO all = Info(SIF_ALL, 0, 199, 20, 100);
  SetScrollInfo(hwnd_, SB_VERT, &all, FALSE);
  // A larger page moves the position back within the range; the range stays.
  SCROLLINFO page = Info(SIF_PAGE, 0, 0, 150, 0);
  EXPECT_EQ(SetScrollInfo(hwnd_, SB_VERT, &page, FALSE), 50);
  SCROLLINFO got = Read(hwnd_, SB_VERT);
  EXPECT_EQ(got.nMax, 199);
  EXPECT_EQ(got.nPage, 150u);
  EXPECT_EQ(got.nPos, 50);
  // The horizontal bar is its own.
  got = Read(hwnd_, SB_HORZ);
  EXPECT_EQ(got.nMax, 0);
  EXPECT_EQ(got.nPos, 0);
  // A read fills only what its mask asks.
  SCROLLINFO pos = Info(SIF_POS, -7, -7, 7, -7);
  ASSERT_TRUE(GetScrollInfo(hwnd_, SB_VERT, &pos));
  EXPECT_EQ(pos.nPos, 50);
  EXPECT_EQ(pos.nMin, -7);
  EXPECT_EQ(pos.nPage, 7u);
}

TEST_F(ScrollInfoTest, RedrawInvalidatesTheWindow) {
  for (BOOL redraw : {FALSE, TRUE}) {
    SCOPED_TRACE(redraw);
    // Emptying the update region first leaves SetScrollInfo as the only way one can appear; the
    // position differs between passes, so each call changes the bar.
    ValidateRect(hwnd_, nullptr);
    SCROLLINFO si = Info(SIF_ALL, 0, 50, 5, redraw ? 7 : 3);
    SetScrollInfo(hwnd_, SB_VERT, &si, redraw);
    RECT r{};
    EXPECT_EQ(GetUpdateRect(hwnd_, &r, FALSE) != FALSE, redraw != FALSE);
  }
}

TEST_F(ScrollInfoTest, AWindowWithoutTheStyleHasNoBarToRead) {
  TestWindow tw;
  HWND plain = MakeWindow(&tw, WS_POPUP);
  SCROLLINFO si = Info(SIF_ALL, 0, 30, 3, 9);
  // Set before the style comes, read once it is there.
  EXPECT_EQ(SetScrollInfo(plain, SB_VERT, &si, FALSE), 9);
  SCROLLINFO got = Info(SIF_ALL);
  SetLastError(0);
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &got));
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
  SetWindowLongA(plain, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VSCROLL));
  ASSERT_TRUE(GetScrollInfo(plain, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 30);
  EXPECT_EQ(got.nPos, 9);
  // Only WS_VSCROLL was added, so the horizontal bar still cannot be read.
  EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &got));
  DestroyWindow(plain);
}

TEST_F(ScrollInfoTest, BadCallsFailWithTheirReason) {
  SCROLLINFO good = Info(SIF_ALL, 0, 10, 1, 1);
  SCROLLINFO smallSize = good;
  // Four bytes short of the structure, which both calls refuse.
  smallSize.cbSize = sizeof(SCROLLINFO) - 4;
  // A mask with no data fields, which GetScrollInfo refuses and SetScrollInfo is not tried with.
  SCROLLINFO asksNothing = Info(SIF_DISABLENOSCROLL);
  TestWindow tw;
  HWND gone = MakeWindow(&tw);
  DestroyWindow(gone);
  struct Case {
    const char *name;
    HWND hwnd;
    int bar;
    SCROLLINFO *si;
    bool get;
    DWORD error;
  };
  const Case cases[] = {
      {"set: no info", hwnd_, SB_VERT, nullptr, false, ERROR_INVALID_PARAMETER},
      {"set: wrong size", hwnd_, SB_VERT, &smallSize, false, ERROR_INVALID_PARAMETER},
      {"set: no such bar", hwnd_, 3, &good, false, ERROR_INVALID_PARAMETER},
      {"set: no window", gone, SB_VERT, &good, false, ERROR_INVALID_WINDOW_HANDLE},
      {"get: no info", hwnd_, SB_VERT, nullptr, true, ERROR_INVALID_PARAMETER},
      {"get: wrong size", hwnd_, SB_VERT, &smallSize, true, ERROR_INVALID_PARAMETER},
      {"get: no such bar", hwnd_, -1, &good, true, ERROR_INVALID_PARAMETER},
      {"get: asks nothing", hwnd_, SB_VERT, &asksNothing, true, ERROR_INVALID_PARAMETER},
      {"get: no window", gone, SB_VERT, &good, true, ERROR_INVALID_WINDOW_HANDLE},
      {"get: control gone", gone, SB_CTL, &good, true, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    if (c.get) {
      EXPECT_FALSE(GetScrollInfo(c.hwnd, c.bar, c.si));
    } else {
      // A refused set returns 0 as the position.
      EXPECT_EQ(SetScrollInfo(c.hwnd, c.bar, c.si, TRUE), 0);
    }
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ScrollInfoTest, AScrollBarControlAnswersForItself) {
  TestWindow tw;
  std::vector<std::pair<UINT, WPARAM>> seen;
  // For SB_CTL the calls go to the control as SBM_ messages: the set passes its redraw flag in
  // wParam, the get passes 0.
  tw.on = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == SBM_GETSCROLLINFO) {
      seen.emplace_back(m, w);
      reinterpret_cast<SCROLLINFO *>(l)->nPos = 42;
      return TRUE;
    }
    if (m == SBM_SETSCROLLINFO) {
      seen.emplace_back(m, w);
      // Answering pos + 1 shows that SetScrollInfo returns the control's reply and not the
      // requested 5.
      return reinterpret_cast<const SCROLLINFO *>(l)->nPos + 1;
    }
    return std::nullopt;
  };
  HWND bar = MakeWindow(&tw);
  SCROLLINFO si = Info(SIF_POS, 0, 0, 0, 5);
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 6);
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nPos, 42);
  const std::vector<std::pair<UINT, WPARAM>> want = {{SBM_SETSCROLLINFO, TRUE}, {SBM_GETSCROLLINFO, 0}};
  EXPECT_EQ(seen, want);
  DestroyWindow(bar);
}

}  // namespace
