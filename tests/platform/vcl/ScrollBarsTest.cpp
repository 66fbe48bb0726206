/*
 * Drives a vertical scroll bar on a form subclass that records every WM_HSCROLL and WM_VSCROLL it
 * gets. The tests check positions, the scroll codes passed to OnScroll, the notices sent to the
 * parent, the repeat timer, thumb dragging, keys and the SBM_ messages. The fixture makes a 17 x
 * 200 bar with Max 100, steps of 1 and 10, and shows it before each test. OnChange counts changes,
 * and OnScroll logs each code and, when veto is 0 or more, overwrites the position. One test
 * checks LayOutScrollBar and ScrollPosFromThumb directly, and another reads the arrow glyphs pixel
 * by pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/ScrollBars.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

// A form that records the scroll notices of its bars.
class ScrollForm : public TForm {
 public:
  using TForm::TForm;
  // The scroll code is the low word of WParam, and LParam carries the sending bar's window handle.
  struct Notice {
    UINT msg;
    WORD code;
    HWND bar;
  };
  std::vector<Notice> notices;
  // Records each notice before passing it to the base, so notices keeps the order of arrival.
  // Other messages pass through untouched.
  void WndProc(TMessage &m) override {
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL)
      notices.push_back(Notice{m.Msg, LOWORD(m.WParam), reinterpret_cast<HWND>(m.LParam)});
    TForm::WndProc(m);
  }
};

class ScrollBarsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(new ScrollForm(nullptr));
    form->SetBounds(0, 0, 300, 300);
    bar = new TScrollBar(form.get());
    bar->Parent = form.get();
    bar->Kind = sbVertical;
    bar->SetBounds(10, 10, 17, 200);
    bar->Max = 100;
    bar->SmallChange = 1;
    bar->LargeChange = 10;
    bar->OnChange = [this](TObject *) { ++changes; };
    // pos is a reference: writing veto into it replaces the position the bar takes for this
    // scroll.
    bar->OnScroll = [this](TObject *, TScrollCode code, int &pos) {
      codes.push_back(code);
      if (veto >= 0) pos = veto;
    };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<ScrollForm> form;
  TScrollBar *bar = nullptr;
  int changes = 0;
  int veto = -1;
  std::vector<TScrollCode> codes;
};

TEST_F(ScrollBarsTest, ArrowsAndPageClicksMoveAndTellTheParent) {
  Click(bar->Handle, 8, 195);  // lower arrow
  EXPECT_EQ(bar->Position, 1);
  Click(bar->Handle, 8, 180);  // the track below the thumb
  // A click on the track below the thumb adds LargeChange: 1 + 10 = 11.
  EXPECT_EQ(bar->Position, 11);
  Click(bar->Handle, 8, 5);  // upper arrow
  EXPECT_EQ(bar->Position, 10);
  EXPECT_EQ(changes, 3);
  // Each click gives its action code and then scEndScroll on release, so three clicks make six
  // codes, and the parent gets the same six notices.
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scEndScroll, scPageDown, scEndScroll, scLineUp,
                                             scEndScroll}));
  ASSERT_EQ(form->notices.size(), 6u);
  EXPECT_EQ(form->notices[0].msg, WM_VSCROLL);
  EXPECT_EQ(form->notices[0].code, SB_LINEDOWN);
  EXPECT_EQ(form->notices[0].bar, bar->Handle);
  EXPECT_EQ(form->notices[1].code, SB_ENDSCROLL);
}

TEST_F(ScrollBarsTest, AHeldArrowRepeatsOnItsTimer) {
  SimulateMouseButton(bar->Handle, WM_LBUTTONDOWN, 8, 195);
  Pump();
  EXPECT_EQ(bar->Position, 1);
  // The timer messages are sent directly instead of waiting on a real timer. Each one repeats the
  // held arrow's step, so position 1 becomes 3.
  SendMessageA(bar->Handle, WM_TIMER, ScrollBarTracker::kRepeatTimer, 0);
  SendMessageA(bar->Handle, WM_TIMER, ScrollBarTracker::kRepeatTimer, 0);
  EXPECT_EQ(bar->Position, 3);
  SimulateMouseMove(bar->Handle, 8, 100);  // off the arrow: no repeat
  Pump();
  SendMessageA(bar->Handle, WM_TIMER, ScrollBarTracker::kRepeatTimer, 0);
  EXPECT_EQ(bar->Position, 3);
  // After the release, timer messages no longer move the bar.
  SimulateMouseButton(bar->Handle, WM_LBUTTONUP, 8, 100);
  Pump();
  SendMessageA(bar->Handle, WM_TIMER, ScrollBarTracker::kRepeatTimer, 0);
  EXPECT_EQ(bar->Position, 3);
}

TEST_F(ScrollBarsTest, ThumbDragTracksAndOnScrollMayChangeThePosition) {
  bar->PageSize = 20;
  // Lays out the same range, page 20 and position 0 over the bar's 17 x 200 client, so the test
  // can grab the thumb in its middle.
  ScrollBarLayout l = LayOutScrollBar(ScrollBarValues{true, 0, 100, 20, 0}, RECT{0, 0, 17, 200});
  ASSERT_TRUE(l.hasThumb);
  int grabY = (l.thumb.top + l.thumb.bottom) / 2;
  SimulateMouseButton(bar->Handle, WM_LBUTTONDOWN, 8, grabY);
  Pump();
  SimulateMouseMove(bar->Handle, 8, grabY + 60);
  Pump();
  EXPECT_GT(bar->Position, 0);
  EXPECT_EQ(codes.back(), scTrack);
  SimulateMouseMove(bar->Handle, 8, 400);  // far below: clamped to the last page
  Pump();
  SimulateMouseButton(bar->Handle, WM_LBUTTONUP, 8, 400);
  Pump();
  EXPECT_EQ(bar->Position, 81);  // max - page + 1
  // The release reports the final position with scPosition, followed by one more code.
  EXPECT_EQ(codes[codes.size() - 2], scPosition);
  // The drag held the mouse capture, and the release must free it.
  EXPECT_EQ(GetCapture(), nullptr);
  // With veto set, clicking the upper arrow from 81 would give 80, but OnScroll forces 5.
  veto = 5;
  Click(bar->Handle, 8, 5);
  EXPECT_EQ(bar->Position, 5);
}

TEST_F(ScrollBarsTest, KeysAndMessages) {
  bar->SetFocus();
  Pump();
  // Page Down adds LargeChange (10), End goes to Max (100), and Home goes back to 0.
  Key(VK_NEXT);
  EXPECT_EQ(bar->Position, 10);
  Key(VK_END);
  EXPECT_EQ(bar->Position, 100);
  Key(VK_HOME);
  EXPECT_EQ(bar->Position, 0);
  // SBM_SETPOS returns the previous position, which is 0 after Home.
  EXPECT_EQ(SendMessageA(bar->Handle, SBM_SETPOS, 40, TRUE), 0);
  EXPECT_EQ(SendMessageA(bar->Handle, SBM_GETPOS, 0, 0), 40);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  SendMessageA(bar->Handle, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPos, 40);
  // The requested position of 200 is clamped into the new range of 0 to 50. A minimum above the
  // maximum throws.
  bar->SetParams(200, 0, 50);  // clamped
  EXPECT_EQ(bar->Position, 50);
  EXPECT_THROW(bar->SetParams(0, 10, 5), Exception);
}

TEST(ScrollBarLayoutTest, ThumbFollowsThePosition) {
  struct Case {
    int pos, page;
    int thumbTop, thumbLen;
  };
  // A 17 x 117 bar: arrows of 17, a track of 83 from y 17.
  for (Case c : {Case{0, 0, 17, 17}, Case{100, 0, 83, 17}, Case{0, 50, 17, 41}, Case{51, 50, 59, 41}}) {
    ScrollBarValues v{true, 0, 100, c.page, c.pos};
    // The cases mean: the thumb is at least 17 long and travels the 83-pixel track. With page 50,
    // the thumb of 41 leaves 42 pixels of travel over 51 positions (101 - 50), so position 51 puts
    // its top at 17 + 42 = 59.
    ScrollBarLayout l = LayOutScrollBar(v, RECT{0, 0, 17, 117});
    ASSERT_TRUE(l.hasThumb);
    EXPECT_EQ(l.thumb.top, c.thumbTop) << c.pos << "/" << c.page;
    EXPECT_EQ(l.thumb.bottom - l.thumb.top, c.thumbLen) << c.pos << "/" << c.page;
    // Mapping the thumb's top back must give the same position.
    EXPECT_EQ(ScrollPosFromThumb(v, l, l.thumb.top), c.pos);
  }
  // A page as large as the range leaves no thumb.
  EXPECT_FALSE(LayOutScrollBar(ScrollBarValues{true, 0, 9, 10, 0}, RECT{0, 0, 17, 117}).hasThumb);
}

}  // namespace

namespace {

// The widths of the rows (or columns) of glyph pixels inside a square of a
// bar's window, in order from the top (or the left).
std::vector<int> GlyphRuns(HWND h, RECT r, bool rows) {
  // Counts, for each row (or column), the pixels painted exactly in COLOR_BTNTEXT, so a triangle
  // pointing up gives 1 first and wider runs after it.
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  std::vector<int> runs;
  const int outer = rows ? r.bottom - r.top : r.right - r.left;
  const int inner = rows ? r.right - r.left : r.bottom - r.top;
  for (int a = 0; a < outer; ++a) {
    int n = 0;
    for (int b = 0; b < inner; ++b) {
      const int x = r.left + (rows ? b : a);
      const int y = r.top + (rows ? a : b);
      if (PixelAt(h, x, y) == ink) ++n;
    }
    // Rows with no glyph pixels are dropped, so front() and back() are the glyph's first and last
    // lines.
    if (n > 0) runs.push_back(n);
  }
  return runs;
}

TEST_F(ScrollBarsTest, ArrowsPointTowardsTheirEnds) {
  // Vertical: the upper arrow's tip is its top row, the lower's its bottom.
  std::vector<int> up = GlyphRuns(bar->Handle, RECT{0, 0, 17, 17}, true);
  // The lower arrow is the last 17 x 17 square of the 200-pixel-high bar.
  std::vector<int> down = GlyphRuns(bar->Handle, RECT{0, 183, 17, 200}, true);
  ASSERT_GE(up.size(), 2u);
  ASSERT_GE(down.size(), 2u);
  EXPECT_EQ(up.front(), 1);
  EXPECT_GT(up.back(), 1);
  EXPECT_EQ(down.back(), 1);
  EXPECT_GT(down.front(), 1);

  TScrollBar *across = new TScrollBar(form.get());
  across->Parent = form.get();
  across->SetBounds(40, 10, 200, 17);
  Pump();
  std::vector<int> left = GlyphRuns(across->Handle, RECT{0, 0, 17, 17}, false);
  // The right arrow is the last 17 x 17 square of the 200-pixel-wide bar; only the tip of each
  // horizontal arrow is checked.
  std::vector<int> right = GlyphRuns(across->Handle, RECT{183, 0, 200, 17}, false);
  ASSERT_GE(left.size(), 2u);
  ASSERT_GE(right.size(), 2u);
  EXPECT_EQ(left.front(), 1);
  EXPECT_EQ(right.back(), 1);
}

}  // namespace
