#include <gtest/gtest.h>

#include "tests/platform/user/PaintTestSupport.h"

namespace {

class CaretTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTestClock(true); }
  void TearDown() override {
    DestroyCaret();
    Pump();
    DrainQueue();
    SetTestClock(false);
  }
};

// Fills the window with a two-colour pattern so that inverted pixels and
// restored ones can be told apart.
void Pattern(HWND h) {
  HDC dc = GetDC(h);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) SetPixel(dc, x, y, (x + y) % 2 ? RGB(200, 10, 60) : RGB(5, 90, 250));
  ReleaseDC(h, dc);
}

COLORREF Expected(int x, int y) { return (x + y) % 2 ? RGB(200, 10, 60) : RGB(5, 90, 250); }
COLORREF Inverted(COLORREF c) { return c ^ 0x00FFFFFF; }

TEST_F(CaretTest, TheCaretInvertsItsRectangleAndHidingRestoresThePixels) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 40, 30});
  Pump();
  Pattern(p);
  ASSERT_TRUE(CreateCaret(p, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(5, 4));
  EXPECT_EQ(PixelOf(p, 5, 4), Expected(5, 4));  // created hidden
  ASSERT_TRUE(ShowCaret(p));
  for (int y = 4; y < 14; ++y)
    for (int x = 5; x < 7; ++x) EXPECT_EQ(PixelOf(p, x, y), Inverted(Expected(x, y))) << x << "," << y;
  EXPECT_EQ(PixelOf(p, 7, 4), Expected(7, 4));
  EXPECT_EQ(PixelOf(p, 5, 14), Expected(5, 14));

  // Hiding and moving restore what was under it.
  EXPECT_TRUE(HideCaret(p));
  EXPECT_EQ(PixelOf(p, 5, 4), Expected(5, 4));
  EXPECT_TRUE(HideCaret(p));
  EXPECT_TRUE(ShowCaret(p));
  EXPECT_EQ(PixelOf(p, 5, 4), Expected(5, 4));  // hidden twice, shown once
  EXPECT_TRUE(ShowCaret(p));
  EXPECT_EQ(PixelOf(p, 5, 4), Inverted(Expected(5, 4)));
  SetCaretPos(20, 10);
  POINT pt;
  EXPECT_TRUE(GetCaretPos(&pt));
  EXPECT_EQ(pt.x, 20);
  EXPECT_EQ(pt.y, 10);
  EXPECT_EQ(PixelOf(p, 5, 4), Expected(5, 4));
  EXPECT_EQ(PixelOf(p, 20, 10), Inverted(Expected(20, 10)));

  // It blinks on its timer: off, then on again.
  AdvanceTestClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(PixelOf(p, 20, 10), Expected(20, 10));
  AdvanceTestClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(PixelOf(p, 20, 10), Inverted(Expected(20, 10)));

  // Painting the window takes it off for the paint and puts it back.
  COLORREF underPaint = CLR_INVALID;
  tw.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    underPaint = PixelOf(h, 20, 10);
    EndPaint(h, &ps);
    return 0;
  };
  InvalidateRect(p, nullptr, FALSE);
  Pump();
  EXPECT_EQ(underPaint, Expected(20, 10));
  EXPECT_EQ(PixelOf(p, 20, 10), Inverted(Expected(20, 10)));

  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(PixelOf(p, 20, 10), Expected(20, 10));
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(p));
  DestroyWindow(p);
}

TEST_F(CaretTest, GreyCaretsAndCaretsOfOtherWindows) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 40, 30});
  HWND c = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, p, RECT{10, 10, 30, 20});
  Pump();
  Pattern(p);
  ASSERT_TRUE(CreateCaret(c, reinterpret_cast<HBITMAP>(1), 3, 30));
  EXPECT_FALSE(ShowCaret(p));  // not the caret's window
  ASSERT_TRUE(ShowCaret(c));
  // Drawn at the child's place, clipped to the child.
  EXPECT_EQ(PixelOf(p, 10, 10), Expected(10, 10) ^ 0x808080);
  EXPECT_EQ(PixelOf(p, 12, 19), Expected(12, 19) ^ 0x808080);
  EXPECT_EQ(PixelOf(p, 10, 20), Expected(10, 20));
  // Its window's end ends it, and a new caret replaces an old one.
  ASSERT_TRUE(CreateCaret(p, nullptr, 0, 0));  // border-sized: 1 x 1
  EXPECT_EQ(PixelOf(p, 10, 10), Expected(10, 10));
  ShowCaret(p);
  EXPECT_EQ(PixelOf(p, 0, 0), Inverted(Expected(0, 0)));
  EXPECT_EQ(PixelOf(p, 1, 0), Expected(1, 0));
  DestroyWindow(p);
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace
