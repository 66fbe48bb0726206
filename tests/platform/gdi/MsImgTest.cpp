// GradientFill, AlphaBlend and TransparentBlt on known pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/Regions.h"
#include "tests/platform/gdi/BitmapTestUtil.h"

namespace {

TRIVERTEX Vertex(LONG x, LONG y, int r, int g, int b) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(r << 8), static_cast<COLOR16>(g << 8),
                   static_cast<COLOR16>(b << 8), 0};
}

TEST(MsImgTest, HorizontalGradientEndsExactly) {
  Canvas c(13, 3);
  c.Fill(0x123456);
  TRIVERTEX v[2] = {Vertex(1, 0, 0, 255, 10), Vertex(12, 2, 255, 0, 200)};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(c.At(1, y), 0x00FF0Au) << y;   // first column: the first colour
    EXPECT_EQ(c.At(11, y), 0xFF00C8u) << y;  // last column: the second colour
    EXPECT_EQ(c.At(0, y), 0x123456u);        // outside
    EXPECT_EQ(c.At(12, y), 0x123456u);
  }
  EXPECT_EQ(c.At(5, 2), 0x123456u);  // bottom edge exclusive
  // Column i of n = 11 takes first + (second - first) * i / 10 in 8.8.
  // Red at i = 5: 0xFF00 * 5 / 10 = 0x7F80 -> 0x7F.
  EXPECT_EQ((c.At(6, 0) >> 16) & 0xFF, 0x7Fu);
  // Monotone along the ramp.
  for (int x = 2; x < 12; ++x) {
    EXPECT_GE((c.At(x, 0) >> 16) & 0xFF, (c.At(x - 1, 0) >> 16) & 0xFF);
    EXPECT_LE((c.At(x, 0) >> 8) & 0xFF, (c.At(x - 1, 0) >> 8) & 0xFF);
  }
}

TEST(MsImgTest, VerticalGradientEndsExactlyAndFollowsTheOrigin) {
  Canvas c(4, 10);
  c.Fill(0);
  SetViewportOrgEx(c.dc(), 1, 2, nullptr);
  TRIVERTEX v[2] = {Vertex(0, 0, 200, 100, 50), Vertex(2, 5, 10, 20, 30)};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(c.At(1, 2), 0xC86432u);
  EXPECT_EQ(c.At(2, 2), 0xC86432u);
  EXPECT_EQ(c.At(1, 6), 0x0A141Eu);
  EXPECT_EQ(c.At(1, 7), 0u);
  EXPECT_EQ(c.At(3, 4), 0u);
  EXPECT_EQ(c.At(0, 4), 0u);
}

TEST(MsImgTest, GradientOfOneColumnAndClipping) {
  Canvas c(6, 2);
  c.Fill(0);
  TRIVERTEX v[2] = {Vertex(2, 0, 90, 90, 90), Vertex(3, 2, 255, 255, 255)};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(2, 0), 0x5A5A5Au);
  EXPECT_EQ(c.At(3, 0), 0u);

  c.Fill(0);
  IntersectClipRect(c.dc(), 0, 0, 3, 1);
  TRIVERTEX wide[2] = {Vertex(0, 0, 255, 0, 0), Vertex(6, 2, 0, 0, 255)};
  ASSERT_TRUE(GradientFill(c.dc(), wide, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(0, 0), 0xFF0000u);
  EXPECT_EQ(c.At(3, 0), 0u);
  EXPECT_EQ(c.At(0, 1), 0u);
}

TEST(MsImgTest, GradientRejectsBadMeshesBeforeDrawing) {
  Canvas c(4, 4);
  c.Fill(0);
  TRIVERTEX v[2] = {Vertex(0, 0, 255, 255, 255), Vertex(4, 4, 255, 255, 255)};
  GRADIENT_RECT rects[2] = {{0, 1}, {0, 2}};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, rects, 2, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(1, 1), 0u);
  GRADIENT_TRIANGLE t{0, 1, 5};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, rects, 1, 7));
  EXPECT_FALSE(GradientFill(nullptr, v, 2, rects, 1, GRADIENT_FILL_RECT_H));
}

TEST(MsImgTest, ExtremeCoordinatesStayInRange) {
  Canvas c(4, 4);
  c.Fill(0);
  SetViewportOrgEx(c.dc(), 5, 5, nullptr);
  TRIVERTEX v[3] = {Vertex(INT32_MIN, INT32_MIN, 255, 255, 255), Vertex(INT32_MAX, INT32_MAX, 255, 255, 255),
                    Vertex(INT32_MIN, INT32_MAX, 255, 255, 255)};
  GRADIENT_RECT r{0, 1};
  EXPECT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFu);
  c.Fill(0);
  GRADIENT_TRIANGLE t{0, 1, 2};
  EXPECT_TRUE(GradientFill(c.dc(), v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(c.At(0, 3), 0xFFFFFFu);
  Canvas src(2, 2);
  // Far out of range: no arithmetic overflow (the sanitizer would stop the
  // test) and nothing drawn.
  c.Fill(0);
  BitBlt(c.dc(), INT32_MAX - 1, INT32_MAX - 1, 5, 5, src.dc(), INT32_MIN, 0, SRCCOPY);
  StretchBlt(c.dc(), INT32_MIN, 0, INT32_MAX, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), 0u);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  EXPECT_FALSE(AlphaBlend(c.dc(), 0, 0, 2, 2, src.dc(), INT32_MAX, 0, 2, 2, bf));
}

TEST(MsImgTest, TriangleInterpolatesBetweenItsCorners) {
  Canvas c(20, 20);
  c.Fill(0x010101);
  TRIVERTEX v[3] = {Vertex(0, 0, 255, 0, 0), Vertex(19, 0, 0, 255, 0), Vertex(0, 19, 0, 0, 255)};
  GRADIENT_TRIANGLE t{0, 1, 2};
  ASSERT_TRUE(GradientFill(c.dc(), v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  // Near the red corner mostly red; near the others mostly theirs.
  EXPECT_GT((c.At(0, 0) >> 16) & 0xFF, 230u);
  EXPECT_GT((c.At(17, 0) >> 8) & 0xFF, 200u);
  EXPECT_GT(c.At(0, 17) & 0xFF, 200u);
  // Beyond the diagonal nothing is drawn.
  EXPECT_EQ(c.At(15, 15), 0x010101u);
  EXPECT_EQ(c.At(19, 19), 0x010101u);
  // Channels add up to about the full value inside.
  const uint32_t p = c.At(5, 5);
  const uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  EXPECT_NEAR(static_cast<int>(sum), 255, 3);
}

// Constant alpha a: dst = (src * a + dst * (255 - a) + 127) / 255 per channel.
TEST(MsImgTest, ConstantAlpha85OnKnownColours) {
  struct Case {
    uint32_t src, dst, expected;
  };
  const Case cases[] = {
      {0xFF0000, 0x000000, 0x550000},  // 255 over 0 -> 85
      {0x000000, 0x00FF00, 0x00AA00},  // 0 over 255 -> 170
      {0xC88000, 0x644000, 0x855500},  // 200 over 100 -> 133; 128 over 64 -> 85
      {0x0A0301, 0xFA0000, 0xAA0100},  // 10 over 250 -> 170; 3 over 0 -> 1; 1 over 0 -> 0
      {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case &k : cases) {
    Canvas src(2, 2), dst(2, 2);
    src.Fill(k.src);
    dst.Fill(k.dst);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 85, 0};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, bf));
    EXPECT_EQ(dst.At(1, 1), k.expected) << std::hex << k.src << " over " << k.dst;
  }
}

TEST(MsImgTest, PerPixelPremultipliedAlpha) {
  Canvas src(3, 1), dst(3, 1);
  src.Set(0, 0, 0x00000000);  // fully transparent
  src.Set(1, 0, 0x80800000);  // red 128 premultiplied, alpha 128
  src.Set(2, 0, 0xFF00FF00);  // opaque green
  dst.Fill(0xFFFFFF);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, bf));
  EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
  // 128 + 255 * 127 / 255 = 255 for red; 0 + 127 for green and blue.
  EXPECT_EQ(dst.At(1, 0), 0xFF7F7Fu);
  EXPECT_EQ(dst.At(2, 0), 0x00FF00u);

  // With a constant alpha as well, the source and its alpha scale first:
  // green 255 * 85 -> 85, alpha 85, white behind: 85 + 255 * 170 / 255.
  dst.Fill(0xFFFFFF);
  bf.SourceConstantAlpha = 85;
  ASSERT_TRUE(AlphaBlend(dst.dc(), 2, 0, 1, 1, src.dc(), 2, 0, 1, 1, bf));
  EXPECT_EQ(dst.At(2, 0), 0xAAFFAAu);
}

TEST(MsImgTest, AlphaBlendStretchesAndChecksItsArguments) {
  Canvas src(1, 1), dst(4, 4);
  src.Fill(0xFF0000);
  dst.Fill(0);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 1, 1, 3, 3, src.dc(), 0, 0, 1, 1, bf));
  EXPECT_EQ(dst.At(1, 1), 0xFF0000u);
  EXPECT_EQ(dst.At(3, 3), 0xFF0000u);
  EXPECT_EQ(dst.At(0, 0), 0u);
  // The source rectangle must lie inside the source.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, bf));
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, -1, 1, src.dc(), 0, 0, 1, 1, bf));
  BLENDFUNCTION bad{1, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bad));
  // Overlapping areas of one bitmap are refused.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, dst.dc(), 1, 1, 2, 2, bf));
  EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, dst.dc(), 3, 3, 1, 1, bf));
  EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
}

TEST(MsImgTest, TransparentBltLeavesTheKeyColourOut) {
  Canvas src(3, 2), dst(6, 4);
  const uint32_t magenta = 0xFF00FF;
  src.Fill(magenta);
  src.Set(1, 0, 0x112233);
  src.Set(2, 1, 0x445566);
  dst.Fill(0x808080);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 3, 2, src.dc(), 0, 0, 3, 2, RGB(255, 0, 255)));
  EXPECT_EQ(dst.At(0, 0), 0x808080u);
  EXPECT_EQ(dst.At(1, 0), 0x112233u);
  EXPECT_EQ(dst.At(2, 1), 0x445566u);
  EXPECT_EQ(dst.At(0, 1), 0x808080u);

  // Stretched twice as large.
  dst.Fill(0x808080);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 6, 4, src.dc(), 0, 0, 3, 2, RGB(255, 0, 255)));
  EXPECT_EQ(dst.At(2, 0), 0x112233u);
  EXPECT_EQ(dst.At(3, 1), 0x112233u);
  EXPECT_EQ(dst.At(5, 3), 0x445566u);
  EXPECT_EQ(dst.At(0, 0), 0x808080u);
  EXPECT_EQ(dst.At(4, 0), 0x808080u);

  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 0, 2, src.dc(), 0, 0, 3, 2, 0));
  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 3, 2, src.dc(), 0, 0, -3, 2, 0));
  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 3, 2, nullptr, 0, 0, 3, 2, 0));
}

TEST(MsImgTest, TransparentBltLeavesEveryByteUnderTheKeyAsItWas) {
  // A 32-bit target whose fourth bytes are not 0: under the key all four
  // bytes stay; a copied pixel is written with its fourth byte 0.
  Canvas src(4, 1), dst(4, 1);
  const uint32_t magenta = 0xFF00FF;
  src.Fill(magenta);
  src.Set(2, 0, 0x102030);
  dst.Fill(0x7F405060);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 4, 1, RGB(255, 0, 255)));
  uint32_t raw[4];
  std::memcpy(raw, dst.bits(), sizeof raw);
  EXPECT_EQ(raw[0], 0x7F405060u);
  EXPECT_EQ(raw[1], 0x7F405060u);
  EXPECT_EQ(raw[2], 0x00102030u);
  EXPECT_EQ(raw[3], 0x7F405060u);
}

TEST(MsImgTest, TransparentBltFromACutOfAStrip) {
  // Glyphs side by side in one strip; one is cut out by its offset.
  Canvas strip(8, 2), dst(2, 2);
  strip.Fill(0xC0C0C0);
  strip.Set(4, 0, 0x0000FF);
  strip.Set(5, 1, 0x00FF00);
  dst.Fill(0);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 2, strip.dc(), 4, 0, 2, 2, RGB(0xC0, 0xC0, 0xC0)));
  EXPECT_EQ(dst.At(0, 0), 0x0000FFu);
  EXPECT_EQ(dst.At(1, 1), 0x00FF00u);
  EXPECT_EQ(dst.At(1, 0), 0u);
}

// Long 32-bit rows go by whole words: every length and source offset gives,
// pixel for pixel, the key left out, the rest copied with the fourth byte
// 0, and the target's bytes under the key untouched.
TEST(MsImgTest, TransparentBltOfLongRowsMatchesPixelByPixel) {
  constexpr int kRowWidth = 80;
  const uint32_t key = 0xC0C0C0;
  Canvas src(kRowWidth, 1), dst(kRowWidth, 1);
  uint32_t source[kRowWidth];
  for (int x = 0; x < kRowWidth; ++x) {
    // Key pixels in runs and alone, some with a fourth byte set.
    const bool keyed = x % 7 < 4 || x % 11 == 0;
    source[x] = (keyed ? key : 0x010203u * static_cast<uint32_t>(x + 1)) | (x % 3 == 0 ? 0x5A000000u : 0);
  }
  std::memcpy(src.bits(), source, sizeof source);
  const struct {
    int destX, sourceX, width;
  } cases[] = {{0, 0, 80}, {0, 1, 79}, {3, 0, 77}, {5, 9, 33}, {0, 0, 1}, {1, 2, 7}, {10, 50, 30}, {79, 0, 1}};
  for (const auto &c : cases) {
    const uint32_t before = 0x7F405060;
    uint32_t expected[kRowWidth];
    for (uint32_t &p : expected) p = before;
    for (int i = 0; i < c.width; ++i) {
      const uint32_t p = source[c.sourceX + i] & 0xFFFFFFu;
      if (p != key) expected[c.destX + i] = p;
    }
    uint32_t fill[kRowWidth];
    for (uint32_t &p : fill) p = before;
    std::memcpy(dst.bits(), fill, sizeof fill);
    ASSERT_TRUE(TransparentBlt(dst.dc(), c.destX, 0, c.width, 1, src.dc(), c.sourceX, 0, c.width, 1,
                               RGB(0xC0, 0xC0, 0xC0)));
    uint32_t raw[kRowWidth];
    std::memcpy(raw, dst.bits(), sizeof raw);
    for (int x = 0; x < kRowWidth; ++x)
      EXPECT_EQ(raw[x], expected[x]) << "x " << x << " of " << c.destX << "," << c.sourceX << "," << c.width;
  }
}

}  // namespace
