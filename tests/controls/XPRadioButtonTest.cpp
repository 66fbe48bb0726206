#include "controls/XPRadioButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/ControlFrame.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

constexpr COLORREF Hex(uint32_t rrggbb) { return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }
constexpr COLORREF kOutline = RGB(28, 81, 128);
constexpr COLORREF kOutlineDisabled = RGB(202, 200, 187);

// A white memory surface to draw lines on.
class Surface {
 public:
  Surface(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    RECT r{0, 0, w, h};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &r, white);
    DeleteObject(reinterpret_cast<HGDIOBJ>(white));
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  HDC dc;

 private:
  HBITMAP bitmap;
  HGDIOBJ old;
};

COLORREF Grey(int v) { return RGB(v, v, v); }

TEST(SmoothLineTest, StraightAndDiagonalLinesAreSolid) {
  Surface s(20, 20);
  DrawSmoothLine(s.dc, 2, 3, 9, 3, RGB(0, 0, 0));    // horizontal
  DrawSmoothLine(s.dc, 12, 9, 12, 2, RGB(0, 0, 0));  // vertical, drawn upwards
  DrawSmoothLine(s.dc, 9, 10, 4, 15, RGB(0, 0, 0));  // diagonal to the left
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(s.At(x, 3), Grey(0)) << x;
  EXPECT_EQ(s.At(1, 3), Grey(255));
  EXPECT_EQ(s.At(10, 3), Grey(255));
  for (int y = 2; y <= 9; ++y) EXPECT_EQ(s.At(12, y), Grey(0)) << y;
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(s.At(9 - i, 10 + i), Grey(0)) << i;
  EXPECT_EQ(s.At(9, 11), Grey(255));
}

TEST(SmoothLineTest, ShallowLineBlendsTheTwoRowsByTheErrorTerm) {
  Surface s(8, 4);
  DrawSmoothLine(s.dc, 0, 0, 4, 1, RGB(0, 0, 0));
  // D = 65536 / 4: the weights are 64, 128 and 192 for the three inner
  // steps; black on white, so the pixel on the line takes W and its
  // neighbour below 255 - W.
  EXPECT_EQ(s.At(0, 0), Grey(0));
  EXPECT_EQ(s.At(1, 0), Grey(64));
  EXPECT_EQ(s.At(1, 1), Grey(191));
  EXPECT_EQ(s.At(2, 0), Grey(128));
  EXPECT_EQ(s.At(2, 1), Grey(127));
  EXPECT_EQ(s.At(3, 0), Grey(192));
  EXPECT_EQ(s.At(3, 1), Grey(63));
  EXPECT_EQ(s.At(4, 1), Grey(0));
  EXPECT_EQ(s.At(4, 0), Grey(255));
}

TEST(SmoothLineTest, SteepLineToTheLeftBlendsTheColumnBeside) {
  Surface s(8, 8);
  // A white line on black: the luminances compare the other way round.
  RECT r{0, 0, 8, 8};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(s.dc, &r, black);
  DeleteObject(reinterpret_cast<HGDIOBJ>(black));
  DrawSmoothLine(s.dc, 5, 0, 4, 4, RGB(255, 255, 255));
  // D = 65536 / 4, y-major, x steps by -1 when the error wraps (never for
  // the three inner steps); the line is brighter, so the pixel on the line
  // takes 255 - W and the neighbour at x - 1 takes W.
  EXPECT_EQ(s.At(5, 0), Grey(255));
  EXPECT_EQ(s.At(5, 1), Grey(191));
  EXPECT_EQ(s.At(4, 1), Grey(64));
  EXPECT_EQ(s.At(5, 2), Grey(127));
  EXPECT_EQ(s.At(4, 2), Grey(128));
  EXPECT_EQ(s.At(5, 3), Grey(63));
  EXPECT_EQ(s.At(4, 3), Grey(192));
  EXPECT_EQ(s.At(4, 4), Grey(255));
}

TEST(SmoothLineTest, RingOfRadiusSixHasItsTwelveCornersInFullColour) {
  Surface s(20, 20);
  DrawSmoothRing(s.dc, 8, 8, 6, RGB(28, 81, 128));
  // e = 5, g = 3 for radius 6.
  const POINT corners[] = {{14, 8}, {13, 5}, {11, 3}, {8, 2},  {5, 3},  {3, 5},
                           {2, 8},  {3, 11}, {5, 13}, {8, 14}, {11, 13}, {13, 11}};
  for (POINT p : corners) EXPECT_EQ(s.At(p.x, p.y), RGB(28, 81, 128)) << p.x << "," << p.y;
  EXPECT_EQ(s.At(8, 8), Grey(255));
}

class XPRadioButtonTest : public ControlsTest {
 protected:
  TXPRadioButton *Make(int x, int y, int w, int h, const char *caption = "") {
    auto *r = new TXPRadioButton(form);
    r->Parent = form;
    r->SetBounds(x, y, w, h);
    r->Caption = caption;
    Pump();
    return r;
  }
  static COLORREF Background() { return ColorToRGB(FormColor); }
};

TEST_F(XPRadioButtonTest, IsAnOwnerDrawButton) {
  TXPRadioButton *r = Make(10, 10, 100, 17);
  EXPECT_EQ(GetWindowLongPtrA(r->Handle, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_OWNERDRAW));
  SendMessageA(r->Handle, BM_SETSTYLE, BS_AUTORADIOBUTTON, 0);
  EXPECT_EQ(GetWindowLongPtrA(r->Handle, GWL_STYLE) & 0x1F, static_cast<LONG_PTR>(BS_OWNERDRAW));
}

TEST_F(XPRadioButtonTest, MarkSitsAtTheTopByHeight) {
  const struct {
    int height, top;
  } cases[] = {{13, 0}, {20, 3}, {12, -1}, {17, 2}};
  for (const auto &c : cases) {
    TXPRadioButton *r = Make(10, 10, 80, c.height);
    HWND h = r->Handle;
    // Ring: its top and right corners in full colour.
    if (c.top >= 0) {
      EXPECT_EQ(PixelAt(h, 7, c.top), kOutline) << c.height;
    }
    EXPECT_EQ(PixelAt(h, 13, c.top + 6), kOutline) << c.height;
    // Normal mark: cell (5, 1) is A7B7C1, cell (6, 6) F1F1EF.
    EXPECT_EQ(PixelAt(h, 6, c.top + 1), Hex(0xA7B7C1)) << c.height;
    EXPECT_EQ(PixelAt(h, 7, c.top + 6), Hex(0xF1F1EF)) << c.height;
    // Outside the ring and left of the caption: the parent's background.
    EXPECT_EQ(PixelAt(h, 15, c.top + 6), Background()) << c.height;
    delete r;
  }
}

TEST_F(XPRadioButtonTest, HotAndPressedMarksFollowThePointer) {
  TXPRadioButton *r = Make(10, 10, 80, 13);
  HWND h = r->Handle;
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xF1F1EF));  // normal
  MoveTo(h, 40, 5);
  EXPECT_TRUE(r->IsHot());
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xF1EFDF));  // hot: cell (6, 6)
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0xBCB694));
  Press(h, 40, 5);
  EXPECT_TRUE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0x8A99A0));  // pressed: cell (5, 1)
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xD7D5C8));
  // Dragged out with the button held: the hot mark, for no leave notice
  // comes while the button holds the mouse; back in: pressed.
  MoveTo(h, 40, 13);
  EXPECT_FALSE(r->IsPressed());
  EXPECT_TRUE(r->IsHot());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0xBCB694));
  MoveTo(h, 40, 12);
  EXPECT_TRUE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0x8A99A0));
  // Released outside: neither drawn pressed nor checked.
  MoveTo(h, 200, 100);
  Release(h, 200, 100);
  EXPECT_FALSE(r->IsPressed());
  EXPECT_FALSE(r->Checked);
  MoveTo(form->Handle, 300, 250);
  EXPECT_FALSE(r->IsHot());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0xA7B7C1));
}

TEST_F(XPRadioButtonTest, PressedPointerDraggedOutShowsHotAndBackInPressed) {
  TXPRadioButton *r = Make(10, 10, 80, 13);
  HWND h = r->Handle;
  // The moves as the capture delivers them, before any leave notice.
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));  // enters with the button held
  EXPECT_TRUE(r->IsHot());
  EXPECT_TRUE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0x8A99A0));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 13));  // y = height: outside
  EXPECT_TRUE(r->IsHot());
  EXPECT_FALSE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0xBCB694));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 12));
  EXPECT_TRUE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0x8A99A0));
  SendMessageA(h, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(r->IsHot());
  EXPECT_FALSE(r->IsPressed());
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0xA7B7C1));
}

TEST_F(XPRadioButtonTest, CheckedShowsTheGreenDotOverEveryLook) {
  TXPRadioButton *r = Make(10, 10, 80, 13);
  HWND h = r->Handle;
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xF1F1EF));
  Press(h, 40, 5);
  // Pressed and checked only after the release; pressed mark without a dot.
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xD7D5C8));
  Release(h, 40, 5);
  EXPECT_TRUE(r->Checked);
  // The dot: 5 x 5 at (5, (13 - 5) >> 1 = 4); cell (2, 2) 38B935, corners not drawn.
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0x38B935));
  EXPECT_EQ(PixelAt(h, 6, 4), Hex(0xA9DCA6));
  // No move came, so the control is not hot: the normal mark's cell (4, 4)
  // shows at the dot's left corner.
  EXPECT_EQ(PixelAt(h, 5, 4), Hex(0xE5E5E2));
  Press(h, 40, 5);
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0x38B935));
  EXPECT_EQ(PixelAt(h, 6, 1), Hex(0x8A99A0));
  Release(h, 40, 5);
}

TEST_F(XPRadioButtonTest, DisabledShowsTheGreyOutlineAndTheGreyDot) {
  TXPRadioButton *r = Make(10, 10, 80, 13);
  r->Checked = true;
  r->Enabled = false;
  Pump();
  HWND h = r->Handle;
  EXPECT_EQ(PixelAt(h, 7, 0), kOutlineDisabled);
  EXPECT_EQ(PixelAt(h, 13, 6), kOutlineDisabled);
  EXPECT_EQ(PixelAt(h, 7, 6), Hex(0xC0BFB5));  // grey dot
  EXPECT_EQ(PixelAt(h, 6, 4), Hex(0xD0CEC1));
  EXPECT_EQ(PixelAt(h, 4, 6), Background());  // no mark image
  r->Checked = false;
  Pump();
  EXPECT_EQ(PixelAt(h, 7, 6), Background());
}

TEST_F(XPRadioButtonTest, CheckingOneUnchecksAndRepaintsItsSiblings) {
  TXPRadioButton *a = Make(10, 10, 80, 13, "A");
  TXPRadioButton *b = Make(10, 30, 80, 13, "B");
  a->Checked = true;
  Pump();
  EXPECT_EQ(PixelAt(a->Handle, 7, 6), Hex(0x38B935));
  Press(b->Handle, 40, 5);
  Release(b->Handle, 40, 5);
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  EXPECT_EQ(PixelAt(b->Handle, 7, 6), Hex(0x38B935));
  EXPECT_EQ(PixelAt(a->Handle, 7, 6), Hex(0xF1F1EF));
  // The arrow keys move the check through the group.
  Key(VK_UP);
  EXPECT_TRUE(a->Checked);
  EXPECT_FALSE(b->Checked);
  EXPECT_EQ(PixelAt(a->Handle, 7, 6), Hex(0x38B935));
  EXPECT_EQ(PixelAt(b->Handle, 7, 6), Hex(0xF1F1EF));
}

// The columns of the client area that differ between two paints.
std::vector<int> ChangedColumns(HWND h, const std::vector<COLORREF> &before, int w, int ht) {
  std::vector<int> cols;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < ht; ++y)
      if (PixelAt(h, x, y) != before[static_cast<size_t>(y * w + x)]) {
        cols.push_back(x);
        break;
      }
  return cols;
}

std::vector<COLORREF> Snapshot(HWND h, int w, int ht) {
  std::vector<COLORREF> px;
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) px.push_back(PixelAt(h, x, y));
  return px;
}

TEST_F(XPRadioButtonTest, FocusRectangleFramesTheCaptionOnly) {
  TXPRadioButton *r = Make(10, 10, 120, 17, "Caption");
  TXPRadioButton *other = Make(10, 40, 120, 17, "Other");
  other->SetFocus();
  Pump();
  HWND h = r->Handle;
  std::vector<COLORREF> unfocused = Snapshot(h, 120, 17);
  r->SetFocus();
  Pump();
  PaintNow(h);
  std::vector<int> cols = ChangedColumns(h, unfocused, 120, 17);
  ASSERT_FALSE(cols.empty());
  EXPECT_EQ(cols.front(), 17);
  EXPECT_LT(cols.back(), 120);
  // The caption's rows: the text is drawn from x = 19.
  EXPECT_NE(Snapshot(h, 120, 17), unfocused);
}

TEST_F(XPRadioButtonTest, CaptionIsClippedAtTheRightEdgeAndNotDrawnWhenNoRoom) {
  TXPRadioButton *r = Make(10, 10, 40, 17, "A long caption that does not fit");
  HWND h = r->Handle;
  bool text = false;
  for (int x = 19; x < 40; ++x)
    for (int y = 0; y < 17; ++y) text = text || PixelAt(h, x, y) != Background();
  EXPECT_TRUE(text);
  TXPRadioButton *narrow = Make(10, 40, 17, 17, "Hidden");
  narrow->SetFocus();
  Pump();
  for (int y = 0; y < 17; ++y) EXPECT_EQ(PixelAt(narrow->Handle, 16, y), Background()) << y;
}

}  // namespace
