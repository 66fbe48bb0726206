// BitBlt, StretchBlt and PatBlt: raster operations, depth conversion,
// stretching, overlap, clipping and coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/SurfaceDc.h"
#include "tests/platform/gdi/BitmapTestUtil.h"

namespace {

// Selects a solid brush for the test's life.
class SolidBrush {
 public:
  SolidBrush(HDC dc, COLORREF c) : dc_(dc), brush_(CreateSolidBrush(c)) {
    old_ = SelectObject(dc_, HGDI(brush_));
  }
  ~SolidBrush() {
    SelectObject(dc_, old_);
    DeleteObject(HGDI(brush_));
  }

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

// With pattern 0xF0, source 0xCC and destination 0xAA in every channel, a
// ternary operation's result is its own truth table.
TEST(BlitTest, EveryTernaryOperationFollowsItsTruthTable) {
  Canvas src(3, 2), dst(3, 2);
  src.Fill(0xCCCCCC);
  SolidBrush brush(dst.dc(), RGB(0xF0, 0xF0, 0xF0));
  for (uint32_t code = 0; code < 256; ++code) {
    dst.Fill(0xAAAAAA);
    // The low word of the code does not matter.
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 2, src.dc(), 0, 0, code << 16 | 0x1234));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        ASSERT_EQ(dst.At(x, y), code * 0x010101u) << "code " << std::hex << code;
  }
}

TEST(BlitTest, NamedOperationsOnColours) {
  struct Case {
    const char *name;
    DWORD rop;
    uint32_t expected;
  };
  // Pattern 0x00FF00, source 0x0F0F0F, destination 0x123456.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, 0x0F0F0F},       {"SRCAND", SRCAND, 0x020406},
      {"SRCPAINT", SRCPAINT, 0x1F3F5F},     {"SRCINVERT", SRCINVERT, 0x1D3B59},
      {"NOTSRCCOPY", NOTSRCCOPY, 0xF0F0F0}, {"SRCERASE", SRCERASE, 0x0D0B09},
      {"NOTSRCERASE", NOTSRCERASE, 0xE0C0A0}, {"MERGECOPY", MERGECOPY, 0x000F00},
      {"MERGEPAINT", MERGEPAINT, 0xF2F4F6}, {"PATCOPY", PATCOPY, 0x00FF00},
      {"PATPAINT", PATPAINT, 0xF2FFF6},     {"PATINVERT", PATINVERT, 0x12CB56},
      {"DSTINVERT", DSTINVERT, 0xEDCBA9},   {"BLACKNESS", BLACKNESS, 0x000000},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  Canvas src(4, 4), dst(4, 4);
  src.Fill(0x0F0F0F);
  SolidBrush brush(dst.dc(), RGB(0, 0xFF, 0));
  for (const Case &c : cases) {
    dst.Fill(0x123456);
    ASSERT_TRUE(BitBlt(dst.dc(), 1, 1, 2, 2, src.dc(), 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dst.At(1, 1), c.expected) << c.name;
    EXPECT_EQ(dst.At(2, 2), c.expected) << c.name;
    EXPECT_EQ(dst.At(0, 0), 0x123456u) << c.name;
    EXPECT_EQ(dst.At(3, 3), 0x123456u) << c.name;
  }
}

TEST(BlitTest, PatBltTakesTheOperationsWithoutSource) {
  Canvas dst(2, 2);
  SolidBrush brush(dst.dc(), RGB(0xF0, 0xF0, 0xF0));
  int tried = 0;
  for (uint32_t code = 0; code < 256; ++code) {
    const bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    dst.Fill(0xAAAAAA);
    if (usesSource) {
      EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 2, 2, code << 16));
      EXPECT_EQ(dst.At(0, 0), 0xAAAAAAu);
      continue;
    }
    ++tried;
    ASSERT_TRUE(PatBlt(dst.dc(), 0, 0, 2, 2, code << 16));
    EXPECT_EQ(dst.At(1, 1), code * 0x010101u) << std::hex << code;
  }
  EXPECT_EQ(tried, 16);
}

TEST(BlitTest, PatBltNegativeSizesExtendLeftAndUp) {
  Canvas dst(4, 4);
  dst.Fill(0);
  ASSERT_TRUE(PatBlt(dst.dc(), 3, 3, -2, -2, WHITENESS));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst.At(x, y), (x >= 2 && y >= 2) ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST(BlitTest, PatBltWithTheNullBrushLeavesPixels) {
  Canvas dst(2, 2);
  dst.Fill(0x123456);
  SelectObject(dst.dc(), GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dst.dc(), 0, 0, 2, 2, PATCOPY));
  EXPECT_EQ(dst.At(1, 1), 0x123456u);
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(BlitTest, SourceOperationsNeedASourceDc) {
  Canvas dst(2, 2);
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(dst.At(1, 1), 0u);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, dst.dc(), 0, 0, SRCCOPY));
}

TEST(BlitTest, MonochromeBitmapTakesTextAndBackgroundColours) {
  const uint8_t bits[2] = {0xA5, 0x00};  // one row, padded to 2 bytes
  HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(mono));
  Canvas dst(8, 1);
  SetTextColor(dst.dc(), RGB(255, 0, 0));
  SetBkColor(dst.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 1, mdc, 0, 0, SRCCOPY));
  for (int x = 0; x < 8; ++x) {
    const bool set = (0xA5 >> (7 - x)) & 1;
    EXPECT_EQ(dst.At(x, 0), set ? 0x0000FFu : 0xFF0000u) << x;
  }
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(HGDI(mono));
}

TEST(BlitTest, MonochromeDibSectionUsesItsColourTable) {
  Canvas mono(8, 1, 1);  // table black, white
  mono.bits()[0] = 0xF0;
  Canvas dst(8, 1);
  SetTextColor(dst.dc(), RGB(255, 0, 0));
  SetBkColor(dst.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 1, mono.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(dst.At(7, 0), 0x000000u);
}

TEST(BlitTest, ColourToMonochromeMatchesTheSourceBackground) {
  Canvas src(4, 1);
  src.Set(0, 0, 0x00FF00);
  src.Set(1, 0, 0xFF0000);
  src.Set(2, 0, 0x00FF00);
  src.Set(3, 0, 0xFFFFFF);
  SetBkColor(src.dc(), RGB(0, 255, 0));
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(mono));
  ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 1, src.dc(), 0, 0, SRCCOPY));
  uint8_t out[2] = {0, 0};
  ASSERT_EQ(GetBitmapBits(mono, 2, out), 2);
  EXPECT_EQ(out[0] & 0xF0, 0xA0);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(HGDI(mono));
}

TEST(BlitTest, StretchUpRepeatsPixels) {
  Canvas src(2, 2), dst(4, 4);
  src.Set(0, 0, 1);
  src.Set(1, 0, 2);
  src.Set(0, 1, 3);
  src.Set(1, 1, 4);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst.At(x, y), static_cast<uint32_t>(1 + x / 2 + 2 * (y / 2))) << x << "," << y;
}

TEST(BlitTest, StretchDownTakesTheFirstPixelOfEachStep) {
  Canvas src(4, 4), dst(2, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Set(x, y, static_cast<uint32_t>(x + 10 * y));
  EXPECT_EQ(SetStretchBltMode(dst.dc(), COLORONCOLOR), BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 0u);
  EXPECT_EQ(dst.At(1, 0), 2u);
  EXPECT_EQ(dst.At(0, 1), 20u);
  EXPECT_EQ(dst.At(1, 1), 22u);
  // The general path (another operation) maps the same way.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 4, 4, NOTSRCCOPY));
  EXPECT_EQ(dst.At(1, 1), ~22u & 0xFFFFFF);
}

TEST(BlitTest, ShrinkingCombinesByTheStretchMode) {
  // 4 x 1 onto 2 x 1: pixels 0 and 1 make the first, 2 and 3 the second.
  Canvas src(4, 1), dst(2, 1);
  src.Set(0, 0, 0xF0F0F0);
  src.Set(1, 0, 0x0F0FFF);
  src.Set(2, 0, 0x000000);
  src.Set(3, 0, 0x102030);
  struct Case {
    int mode;
    uint32_t first, second;
  };
  const Case cases[] = {
      {BLACKONWHITE, 0x0000F0, 0x000000},
      {WHITEONBLACK, 0xFFFFFF, 0x102030},
      {HALFTONE, 0x8080F8, 0x081018},  // averages, halves rounded up
      {COLORONCOLOR, 0xF0F0F0, 0x000000},
  };
  for (const Case &c : cases) {
    SetStretchBltMode(dst.dc(), c.mode);
    dst.Fill(0x555555);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.first) << c.mode;
    EXPECT_EQ(dst.At(1, 0), c.second) << c.mode;
  }
}

TEST(BlitTest, ShrinkingAMonochromeBitmapKeepsBlackByDefault) {
  // Black dots in every other column of an otherwise white picture.
  Canvas src(8, 2, 1), dst(4, 1, 1);
  src.bits()[0] = 0xAA;  // 1 = white: columns 1, 3, 5 and 7 black in row 0
  src.bits()[4] = 0xFF;
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 8, 2, SRCCOPY));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Bit(x, 0), 0) << x;
  SetStretchBltMode(dst.dc(), WHITEONBLACK);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 8, 2, SRCCOPY));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Bit(x, 0), 1) << x;
}

TEST(BlitTest, StretchWithOppositeSignsMirrors) {
  Canvas src(3, 1), dst(3, 1);
  src.Set(0, 0, 1);
  src.Set(1, 0, 2);
  src.Set(2, 0, 3);
  // A negative width covers the pixels left of the point, the point included.
  ASSERT_TRUE(StretchBlt(dst.dc(), 2, 0, -3, 1, src.dc(), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 3u);
  EXPECT_EQ(dst.At(1, 0), 2u);
  EXPECT_EQ(dst.At(2, 0), 1u);
}

TEST(BlitTest, OverlappingCopiesWithinOneBitmap) {
  const DWORD rops[] = {SRCCOPY, NOTSRCCOPY};
  for (DWORD rop : rops) {
    const uint32_t flip = rop == SRCCOPY ? 0 : 0xFFFFFF;
    Canvas c(4, 4);
    auto reset = [&] {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) c.Set(x, y, static_cast<uint32_t>(1 + x + 4 * y));
    };
    reset();
    // Down by one row and right by one column.
    ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 3, 3, c.dc(), 0, 0, rop));
    for (int y = 1; y < 4; ++y)
      for (int x = 1; x < 4; ++x)
        EXPECT_EQ(c.At(x, y), static_cast<uint32_t>(1 + (x - 1) + 4 * (y - 1)) ^ flip) << x << "," << y;
    reset();
    // Up by one row and left by one column.
    ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 3, 3, c.dc(), 1, 1, rop));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(c.At(x, y), static_cast<uint32_t>(1 + (x + 1) + 4 * (y + 1)) ^ flip) << x << "," << y;
  }
}

TEST(BlitTest, OnlyWhatTheSourceHasIsCopied) {
  Canvas src(2, 2), dst(4, 4);
  src.Fill(0x111111);
  dst.Fill(0x999999);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1, -1, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(dst.At(x, y), inside ? 0x111111u : 0x999999u) << x << "," << y;
    }
}

TEST(BlitTest, ClipAndOriginsApply) {
  Canvas src(8, 8), dst(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.Set(x, y, static_cast<uint32_t>(x + 16 * y));
  dst.Fill(0xABCDEF);
  // Destination shifted by its viewport origin, source by its window origin.
  SetViewportOrgEx(dst.dc(), 2, 1, nullptr);
  SetWindowOrgEx(src.dc(), -1, 0, nullptr);  // logical 0 is device 1
  IntersectClipRect(dst.dc(), 0, 0, 3, 2);   // logical: device [2, 5) x [1, 3)
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      const uint32_t expected = inside ? static_cast<uint32_t>((x - 2 + 1) + 16 * (y - 1)) : 0xABCDEF;
      EXPECT_EQ(dst.At(x, y), expected) << x << "," << y;
    }
}

// A column copied down many rows (the rows ahead fetched early) from a
// bottom-up bitmap through a clip of several rectangles: each pixel inside
// the clip from its own place in the source, none outside it.
TEST(BlitTest, ATallNarrowCopyFromABottomUpBitmapThroughAClipWithHoles) {
  constexpr int kWidth = 12;
  constexpr int kHeight = 200;
  Canvas dst(kWidth, kHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP source = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(source, nullptr);
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, HGDI(source));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) SetPixel(sdc, x, y, RGB(x, y, 7));
  dst.Fill(0xABCDEF);
  ExcludeClipRect(dst.dc(), 0, 50, kWidth, 60);  // across the column
  ExcludeClipRect(dst.dc(), 5, 100, 7, 120);     // inside it
  ASSERT_TRUE(BitBlt(dst.dc(), 3, 0, 6, kHeight, sdc, 2, 0, SRCCOPY));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool hole = (y >= 50 && y < 60) || (x >= 5 && x < 7 && y >= 100 && y < 120);
      const bool inside = x >= 3 && x < 9 && !hole;
      const uint32_t expected = inside ? static_cast<uint32_t>((x - 1) << 16 | y << 8 | 7) : 0xABCDEFu;
      ASSERT_EQ(dst.At(x, y), expected) << x << "," << y;
    }
  SelectObject(sdc, old);
  DeleteDC(sdc);
  DeleteObject(HGDI(source));
}

// Narrow copies between two bitmaps of one depth, of every width up to 70
// pixels (every short-row length of 3- and 4-byte pixels, below and beyond
// 32 bytes), from every start in the source: each pixel of the block from
// its own place, the pixels beside the block untouched.
TEST(BlitTest, NarrowCopiesOfEveryWidthTakeTheirPixelsOnly) {
  constexpr int kWidth = 90;
  constexpr int kHeight = 4;
  for (int depth : {24, 32}) {
    Canvas src(kWidth, kHeight, depth);
    Canvas dst(kWidth, kHeight, depth);
    const int bytes = depth / 8;
    const int stride = PixelBuffer::StrideFor(kWidth, depth);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int b = 0; b < bytes; ++b)
          src.bits()[y * stride + x * bytes + b] = static_cast<uint8_t>(x * 7 + y * 31 + b * 13 + 1);
    for (int width = 1; width <= 70; ++width)
      for (int from : {0, 1, 5}) {
        std::memset(dst.bits(), 0xEE, static_cast<size_t>(stride) * kHeight);
        ASSERT_TRUE(BitBlt(dst.dc(), 9, 1, width, 2, src.dc(), from, 1, SRCCOPY));
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= 9 && x < 9 + width;
            for (int b = 0; b < bytes; ++b) {
              const uint8_t expected = inside ? src.bits()[y * stride + (x - 9 + from) * bytes + b] : 0xEE;
              ASSERT_EQ(dst.bits()[y * stride + x * bytes + b], expected)
                  << depth << " bits, width " << width << " from " << from << " at " << x << "," << y;
            }
          }
      }
  }
}

// Unstretched copies between 24- and 32-bit bitmaps take each pixel's
// colour, whatever the depths, the span lengths and the clip: a 32-bit
// source's fourth byte is not carried, and a 32-bit destination's is 0.
TEST(BlitTest, CopiesBetweenDepthsKeepEveryColour) {
  struct Case {
    int from;
    int to;
  };
  const Case cases[] = {{24, 32}, {32, 24}, {24, 24}, {32, 32}};
  constexpr int kW = 13, kH = 5;
  auto colour = [](int x, int y) { return static_cast<uint32_t>(0x10305 * (x + 1) + 0x4A0B00 * y) & 0xFFFFFF; };
  for (const Case &c : cases) {
    Canvas src(kW, kH, c.from), dst(kW, kH, c.to);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = colour(x, y);
        SetPixel(src.dc(), x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
        SetPixel(dst.dc(), x, y, RGB(0xAB, 0xCD, 0xEF));
      }
    if (c.from == 32) {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.bits()[static_cast<size_t>(y) * kW * 4 + 4 * x + 3] = 0x7F;
    }
    // Spans of 1, 5 and 9 pixels: clip [2, 3) and [4, 13) of a copy of
    // columns 1 .. 11 to 2 .. 12.
    HRGN clip = CreateRectRgn(2, 0, 3, kH);
    HRGN more = CreateRectRgn(4, 1, kW, kH);
    CombineRgn(clip, clip, more, RGN_OR);
    SelectClipRgn(dst.dc(), clip);
    ASSERT_TRUE(BitBlt(dst.dc(), 2, 0, 11, kH, src.dc(), 1, 0, SRCCOPY));
    // GetPixel reads inside the clip only.
    SelectClipRgn(dst.dc(), nullptr);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x == 2 || (x >= 4 && y >= 1);
        const uint32_t p = inside ? colour(x - 1, y) : 0xABCDEF;
        EXPECT_EQ(GetPixel(dst.dc(), x, y), RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF))
            << c.from << " to " << c.to << " at " << x << "," << y;
        if (c.to == 32 && c.from == 24 && inside) {
          EXPECT_EQ(dst.bits()[static_cast<size_t>(y) * kW * 4 + 4 * x + 3], 0) << x << "," << y;
        }
      }
    DeleteObject(HGDI(more));
    DeleteObject(HGDI(clip));
  }
}

// A large copy into a 32-bit bitmap, its rows long and starting off a
// 16-byte boundary, gives the same colours.
TEST(BlitTest, LargeCopiesIntoThirtyTwoBitsKeepEveryColour) {
  constexpr int kW = 341, kH = 230;
  Canvas src(kW, kH, 24), dst(kW, kH, 32);
  auto colour = [](int x, int y) { return static_cast<uint32_t>(x * 0x010307 + y * 0x0B0503) & 0xFFFFFF; };
  const int stride = PixelBuffer::StrideFor(kW, 24);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = colour(x, y);
      uint8_t *q = src.bits() + static_cast<size_t>(y) * stride + 3 * x;
      q[0] = static_cast<uint8_t>(p);
      q[1] = static_cast<uint8_t>(p >> 8);
      q[2] = static_cast<uint8_t>(p >> 16);
    }
  dst.Fill(0xFFFFFFFF);
  ASSERT_TRUE(BitBlt(dst.dc(), 3, 1, kW - 3, kH - 1, src.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 3 && y >= 1;
      uint32_t word;
      std::memcpy(&word, dst.bits() + (static_cast<size_t>(y) * kW + x) * 4, 4);
      ASSERT_EQ(word, inside ? colour(x - 3, y - 1) : 0xFFFFFFFFu) << x << "," << y;
    }
}

// A copy within one 24-bit bitmap to the right of and below itself reads
// every row before it is written.
TEST(BlitTest, OverlappingCopiesWithinATwentyFourBitBitmap) {
  Canvas c(9, 6, 24);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) SetPixel(c.dc(), x, y, RGB(x * 20, y * 30, 7));
  ASSERT_TRUE(BitBlt(c.dc(), 2, 1, 7, 5, c.dc(), 0, 0, SRCCOPY));
  for (int y = 1; y < 6; ++y)
    for (int x = 2; x < 9; ++x)
      EXPECT_EQ(GetPixel(c.dc(), x, y), RGB((x - 2) * 20, (y - 1) * 30, 7)) << x << "," << y;
  EXPECT_EQ(GetPixel(c.dc(), 1, 3), RGB(20, 90, 7));
}

TEST(BlitTest, SurfaceDcsReadAndWriteAtTheirOrigin) {
  auto surface = PixelBuffer::Make(10, 10, 32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) WritePixel(*surface, x, y, static_cast<uint32_t>(x + 16 * y));
  Region visible(RECT{3, 2, 8, 6});
  HDC wdc = CreateSurfaceDC(surface, POINT{3, 2}, &visible, nullptr);
  ASSERT_NE(wdc, nullptr);
  Canvas copy(4, 3);
  ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 4, 3, wdc, 1, 1, SRCCOPY));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(copy.At(x, y), static_cast<uint32_t>((x + 4) + 16 * (y + 3))) << x << "," << y;
  // Writing through it stays inside the visible part.
  copy.Fill(0xFFFFFF);
  ASSERT_TRUE(BitBlt(wdc, -3, -2, 4, 3, copy.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(ReadPixel(*surface, 3, 2), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(*surface, 2, 2), 2u + 16 * 2);
  EXPECT_EQ(ReadPixel(*surface, 3, 1), 3u + 16 * 1);
  DeleteDC(wdc);
}

TEST(BlitTest, AFreshMemoryDcDrawsNothing) {
  HDC mdc = CreateCompatibleDC(nullptr);
  Canvas src(2, 2);
  src.Fill(0xFFFFFF);
  EXPECT_TRUE(BitBlt(mdc, 0, 0, 2, 2, src.dc(), 0, 0, SRCCOPY));
  const RECT all{0, 0, 1, 1};
  FillRect(mdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The shared stock bitmap stays black.
  HBITMAP stock = CreateCompatibleBitmap(mdc, 0, 0);
  uint8_t bits[2] = {0xFF, 0xFF};
  EXPECT_EQ(GetBitmapBits(stock, 2, bits), 2);
  EXPECT_EQ(bits[0] & 0x80, 0);
  DeleteDC(mdc);
}

}  // namespace
