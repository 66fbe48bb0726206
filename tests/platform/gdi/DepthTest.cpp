// Drawing on a 24-bit surface, its rows top-down or bottom-up, gives the
// pixels the same drawing gives on a 32-bit one: lines, columns, fills,
// frames, text and keyed copies, each with and without a clip of several
// rectangles, from a busy starting picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "DrawTestUtil.h"

namespace {

// At 24 bits a row of 37 pixels holds 111 bytes, not a multiple of four.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// A memory DC over a buffer of the given depth and row order, filled with
// noise.
class DepthSurface : public BufferDc {
 public:
  // Every surface is seeded with 7, so the 32-bit and both 24-bit surfaces start from the same
  // colours, which the test asserts before drawing.
  explicit DepthSurface(int bitsPerPixel, bool bottomUp = false) : BufferDc(kWidth, kHeight, bitsPerPixel, bottomUp) {
    Noise(7);
  }
};

// Two clip rectangles side by side with a gap, and a third below.
void ClipToPieces(HDC dc) {
  // These are device coordinates: a and b leave columns 13 to 15 out between them, and c starts at
  // row 17, leaving rows 15 and 16 out above it.
  HRGN a = CreateRectRgn(2, 1, 13, 15);
  HRGN b = CreateRectRgn(16, 3, 35, 12);
  HRGN c = CreateRectRgn(5, 17, 30, 22);
  CombineRgn(a, a, b, RGN_OR);
  CombineRgn(a, a, c, RGN_OR);
  SelectClipRgn(dc, a);
  DeleteObject(HGDI(a));
  DeleteObject(HGDI(b));
  DeleteObject(HGDI(c));
}

// The raster mode set here stays on the DC after the call, and only the pen is put back; each case
// runs on fresh surfaces.
void WithPen(HDC dc, int width, COLORREF colour, int rop2, const std::function<void()> &draw) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  SetROP2(dc, rop2);
  draw();
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

void Segment(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A picture with magenta pixels (the key) among others, 9 x 7.
void KeyedCopy(HDC dc, int x, int y, int sx, int sy, int w, int h, int depth) {
  auto bm = std::make_shared<BitmapObject>();
  bm->pixels = PixelBuffer::Make(9, 7, depth);
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 9; ++i) WritePixel(*bm->pixels, i, j, (i + j) % 3 == 0 ? 0xFF00FF : 0x102030 * (i + 1) + j);
  HGDIOBJ picture = GdiTable::Instance().Insert(bm);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  TransparentBlt(dc, x, y, w, h, memory, sx, sy, w, h, RGB(255, 0, 255));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

struct DrawCase {
  const char *name;
  std::function<void(HDC)> draw;
};

std::vector<DrawCase> Cases() {
  const COLORREF red = RGB(200, 10, 30);
  return {
      {"rows of every length", [=](HDC dc) {
         WithPen(dc, 1, red, R2_COPYPEN, [&] {
           // Row n + 1 gets a segment whose ends are n apart, from x = 1 + n to 1 + 2n: n = 0 has
           // no length, and n = 3 runs from 4 to 7.
           for (int n = 0; n < 12; ++n) Segment(dc, 1 + n, n + 1, 1 + 2 * n, n + 1);
           // This one is drawn right to left and ends four pixels past the left edge.
           Segment(dc, 36, 20, -4, 20);
         });
       }},
      {"columns both ways", [=](HDC dc) {
         WithPen(dc, 1, red, R2_COPYPEN, [&] {
           // The ends are above and below the surface; the next line runs upward, the one after
           // has no length, and the last is the rightmost column down to the bottom edge.
           Segment(dc, 3, -5, 3, 40);
           Segment(dc, 14, 20, 14, 2);
           Segment(dc, 20, 6, 20, 6);
           Segment(dc, 36, 0, 36, 23);
         });
       }},
      {"columns and rows with xor", [=](HDC dc) {
         // The two XORed lines cross at (4, 9), so that pixel is changed by both.
         WithPen(dc, 1, red, R2_XORPEN, [&] {
           Segment(dc, 4, 0, 4, 22);
           Segment(dc, 0, 9, 36, 9);
         });
       }},
      {"slanted and wide lines", [=](HDC dc) {
         WithPen(dc, 1, red, R2_COPYPEN, [&] { Segment(dc, 0, 0, 36, 22); });
         WithPen(dc, 2, RGB(0, 90, 250), R2_COPYPEN, [&] {
           Segment(dc, 2, 20, 34, 3);
           Segment(dc, 5, 2, 9, 21);
         });
       }},
      {"filled rectangles", [=](HDC dc) {
         HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
         for (const RECT &r : {RECT{0, 0, 5, 5}, RECT{3, 4, 36, 13}, RECT{10, 14, 11, 23}, RECT{20, 0, 27, 1}})
           FillRect(dc, &r, brush);
         DeleteObject(HGDI(brush));
       }},
      {"frames, thin and thick", [=](HDC dc) {
         HBRUSH brush = CreateSolidBrush(RGB(9, 180, 40));
         for (const RECT &r : {RECT{2, 2, 6, 20}, RECT{1, 1, 2, 22}, RECT{20, 5, 36, 6}, RECT{8, 0, 37, 23}})
           FrameRect(dc, &r, brush);
         DeleteObject(HGDI(brush));
       }},
      {"text", [=](HDC dc) {
         HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
         HGDIOBJ old = SelectObject(dc, HGDI(font));
         SetBkMode(dc, TRANSPARENT);
         SetTextColor(dc, RGB(250, 250, 5));
         TextOutA(dc, 1, 2, "Ag8", 3);
         TextOutA(dc, 14, 9, "WXy", 3);
         const RECT cut{20, 0, 27, 10};
         // The string starts at x = 18, but only the part inside cut, columns 20 to 26 and rows 0
         // to 9, may be drawn.
         ExtTextOutA(dc, 18, 1, ETO_CLIPPED, &cut, "MM", 2, nullptr);
         SelectObject(dc, old);
         DeleteObject(HGDI(font));
       }},
      {"keyed copies from 24 and 32 bits", [=](HDC dc) {
         KeyedCopy(dc, 1, 1, 0, 0, 9, 7, 24);
         // A source offset of (2, 1) with size 7 x 6 reaches exactly the picture's right and
         // bottom edges.
         KeyedCopy(dc, 12, 5, 2, 1, 7, 6, 32);
         // This copy and the next run past the right and bottom edges and past the left edge of
         // the surface.
         KeyedCopy(dc, 30, 18, 0, 0, 9, 7, 32);
         KeyedCopy(dc, -3, 16, 0, 0, 9, 7, 24);
       }},
  };
}

TEST(DepthTest, TwentyFourBitsGiveThePixelsOfThirtyTwo) {
  for (const DrawCase &c : Cases()) {
    for (bool clipped : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (clipped ? ", clipped" : ""));
      DepthSurface deep(32), shallow(24), shallowUp(24, true);
      if (clipped) {
        ClipToPieces(deep.dc());
        ClipToPieces(shallow.dc());
        ClipToPieces(shallowUp.dc());
      }
      // The drawings compare only if the surfaces start equal; the ASSERTs end the test if the
      // noise itself differs by depth or row order.
      const std::vector<uint32_t> before = shallow.Pixels();
      ASSERT_EQ(deep.Pixels(), before);
      ASSERT_EQ(shallowUp.Pixels(), before);
      c.draw(deep.dc());
      c.draw(shallow.dc());
      c.draw(shallowUp.dc());
      // This catches a case that draws nothing, which would make the two comparisons below pass
      // trivially.
      EXPECT_NE(shallow.Pixels(), before);
      EXPECT_EQ(shallow.Pixels(), deep.Pixels());
      EXPECT_EQ(shallowUp.Pixels(), deep.Pixels()) << "bottom-up rows";
    }
  }
}

}  // namespace
