// Glyphs that lie wholly inside the clip are written straight into 24- and
// 32-bit targets; those writes give exactly the pixels of the clipped
// writes, for ASCII and Chinese text, bold and italic, both background
// modes, clips through glyphs, text over the surface's edges and a lone
// lead byte at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextRender.h"
#include "DrawTestUtil.h"

namespace {

constexpr int kGlyphWidth = 64;
constexpr int kGlyphHeight = 26;

// A memory DC over a buffer of the given depth and row order, filled with
// noise, so that a pixel written in error shows.
class NoisySurface : public BufferDc {
 public:
  NoisySurface(int bitsPerPixel, bool bottomUp) : BufferDc(kGlyphWidth, kGlyphHeight, bitsPerPixel, bottomUp) {
    Noise(11);
  }
};

// Clip rectangles with edges that cut through the glyphs of a text at
// (4, 4).
void ClipThroughGlyphs(HDC dc) {
  HRGN a = CreateRectRgn(0, 0, 23, 11);
  HRGN b = CreateRectRgn(27, 6, 64, 26);
  CombineRgn(a, a, b, RGN_OR);
  SelectClipRgn(dc, a);
  DeleteObject(HGDI(a));
  DeleteObject(HGDI(b));
}

struct GlyphWriteCase {
  const char *name;
  int weight;
  bool italic;
  bool underline;
  int bkMode;
  COLORREF ink;
  std::function<void(HDC)> draw;
};

void OutText(HDC dc, int x, int y, const char *text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

std::vector<GlyphWriteCase> GlyphWriteCases() {
  const COLORREF yellow = RGB(255, 255, 0), red = RGB(220, 30, 40), blue = RGB(10, 60, 250);
  return {
      {"ASCII, transparent", FW_NORMAL, false, false, TRANSPARENT, yellow,
       [](HDC dc) { OutText(dc, 3, 4, "IF2406 -0.35%"); }},
      {"Chinese, opaque", FW_NORMAL, false, false, OPAQUE, red,
       [](HDC dc) { OutText(dc, 2, 5, "螺纹钢中文"); }},
      {"bold, mixed", FW_BOLD, false, false, TRANSPARENT, blue,
       [](HDC dc) { OutText(dc, 1, 3, "+12.6螺纹"); }},
      {"italic, underlined", FW_NORMAL, true, true, OPAQUE, yellow,
       [](HDC dc) { OutText(dc, 4, 6, "Ag螺1024"); }},
      {"bold italic over every edge", FW_BOLD, true, false, TRANSPARENT, red,
       [](HDC dc) {
         OutText(dc, -5, -4, "中3521.4");
         OutText(dc, 40, 18, "W钢gy");
       }},
      {"clipped to a rectangle through glyphs", FW_NORMAL, false, false, OPAQUE, blue,
       [](HDC dc) {
         const RECT r{7, 6, 41, 13};
         ExtTextOutA(dc, 4, 4, ETO_CLIPPED, &r, "中文3521", 8, nullptr);
       }},
      {"opaque rectangle and clip", FW_BOLD, false, false, TRANSPARENT, yellow,
       [](HDC dc) {
         SetBkColor(dc, RGB(0, 0, 90));
         const RECT r{2, 2, 50, 20};
         ExtTextOutA(dc, 4, 4, ETO_OPAQUE | ETO_CLIPPED, &r, "IF2406螺", 8, nullptr);
       }},
      {"clip region through glyphs", FW_NORMAL, false, false, OPAQUE, red,
       [](HDC dc) {
         ClipThroughGlyphs(dc);
         OutText(dc, 4, 4, "螺纹钢IF24");
       }},
      {"a lone lead byte at the end", FW_NORMAL, false, false, TRANSPARENT, blue,
       [](HDC dc) { OutText(dc, 2, 4, "12中\xD6"); }},
      {"spacing array", FW_NORMAL, false, false, OPAQUE, yellow,
       [](HDC dc) {
         const INT dx[] = {9, 4, 7, 7, 12, 3, 8};
         ExtTextOutA(dc, 1, 8, 0, nullptr, "A1螺B钢", 7, dx);
       }},
      {"formatted text clipped to its rectangle", FW_BOLD, false, false, OPAQUE, red,
       [](HDC dc) {
         RECT r{5, 3, 38, 15};
         DrawTextA(dc, "螺纹钢 3521.4", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
       }},
  };
}

// The pixels of a case drawn on a fresh surface, with or without the
// straight writes.
std::vector<uint32_t> DrawGlyphCase(const GlyphWriteCase &c, int bitsPerPixel, bool bottomUp, bool straight) {
  UseUnclippedGlyphWrites(straight);
  NoisySurface s(bitsPerPixel, bottomUp);
  HFONT font = CreateFontA(-12, 0, 0, 0, c.weight, c.italic, c.underline, 0, GB2312_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           "宋体");
  HGDIOBJ old = SelectObject(s.dc(), HGDI(font));
  SetBkMode(s.dc(), c.bkMode);
  SetBkColor(s.dc(), RGB(30, 200, 90));
  SetTextColor(s.dc(), c.ink);
  c.draw(s.dc());
  SelectObject(s.dc(), old);
  DeleteObject(HGDI(font));
  UseUnclippedGlyphWrites(true);
  return s.Pixels();
}

TEST(GlyphWrite, StraightWritesGiveTheClippedWritesPixels) {
  struct GlyphDepth {
    int bits;
    bool bottomUp;
  };
  for (const GlyphDepth d : {GlyphDepth{32, false}, GlyphDepth{24, false}, GlyphDepth{24, true}}) {
    const std::vector<uint32_t> untouched = NoisySurface(d.bits, d.bottomUp).Pixels();
    for (const GlyphWriteCase &c : GlyphWriteCases()) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(d.bits) + " bits" +
                   (d.bottomUp ? ", bottom-up" : ""));
      const std::vector<uint32_t> straight = DrawGlyphCase(c, d.bits, d.bottomUp, true);
      EXPECT_NE(straight, untouched);  // the case draws something
      EXPECT_EQ(straight, DrawGlyphCase(c, d.bits, d.bottomUp, false));
    }
  }
}

}  // namespace
