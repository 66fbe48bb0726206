// Bitmaps and DIB sections: creation, formats, bits in and out.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi/BitmapTestUtil.h"

namespace {

BITMAP Info(HBITMAP h) {
  BITMAP b{};
  EXPECT_EQ(GetObjectA(h, sizeof b, &b), static_cast<int>(sizeof b));
  return b;
}

struct Info24 {
  BITMAPINFOHEADER h;
  explicit Info24(int w, int hgt, int bpp = 24) : h{} {
    h.biSize = sizeof h;
    h.biWidth = w;
    h.biHeight = hgt;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
  }
  const BITMAPINFO *bmi() const { return reinterpret_cast<const BITMAPINFO *>(&h); }
  BITMAPINFO *bmi() { return reinterpret_cast<BITMAPINFO *>(&h); }
};

TEST(BitmapTest, CompatibleBitmapsFollowTheDc) {
  HDC mdc = CreateCompatibleDC(nullptr);
  // A fresh memory DC holds a monochrome bitmap: its compatible bitmaps are
  // monochrome too.
  HBITMAP mono = CreateCompatibleBitmap(mdc, 5, 3);
  EXPECT_EQ(Info(mono).bmBitsPixel, 1);
  HBITMAP colour = CreateCompatibleBitmap(nullptr, 5, 3);
  BITMAP b = Info(colour);
  EXPECT_EQ(b.bmBitsPixel, 32);
  EXPECT_EQ(b.bmWidth, 5);
  EXPECT_EQ(b.bmHeight, 3);
  EXPECT_EQ(b.bmBits, nullptr);  // not a DIB section
  // Once a colour bitmap is selected, the DC makes colour bitmaps.
  HGDIOBJ old = SelectObject(mdc, HGDI(colour));
  HBITMAP second = CreateCompatibleBitmap(mdc, 2, 2);
  EXPECT_EQ(Info(second).bmBitsPixel, 32);
  // An empty size gives the 1 x 1 monochrome stock bitmap.
  HBITMAP empty = CreateCompatibleBitmap(mdc, 0, 0);
  b = Info(empty);
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_EQ(CreateCompatibleBitmap(mdc, -1, 5), nullptr);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  for (HBITMAP h : {mono, colour, second}) EXPECT_TRUE(DeleteObject(HGDI(h)));
}

TEST(BitmapTest, BottomUpDibSectionDrawnThroughADc) {
  Info24 info(5, 3);
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);

  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(dib));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(mdc, HGDI(red));
  PatBlt(mdc, 0, 0, 5, 3, WHITENESS);
  PatBlt(mdc, 1, 0, 2, 1, PATCOPY);  // top row, x 1 and 2
  const uint8_t *p = static_cast<const uint8_t *>(bits);
  // The top row is the last in memory: offset (3 - 1 - 0) * 16.
  const uint8_t *top = p + 32;
  EXPECT_EQ(top[0], 255);  // x = 0 stays white
  EXPECT_EQ(top[3], 0);    // x = 1: blue, green, red
  EXPECT_EQ(top[4], 0);
  EXPECT_EQ(top[5], 255);
  EXPECT_EQ(top[8], 255);  // x = 2 red
  EXPECT_EQ(top[6 + 3], 255);  // x = 3 white
  EXPECT_EQ(p[3 + 0], 255);    // bottom row untouched
  EXPECT_EQ(p[5], 255);

  // Bytes written into memory show through the DC.
  uint8_t *bottom = static_cast<uint8_t *>(bits);
  bottom[0] = 0x11;
  bottom[1] = 0x22;
  bottom[2] = 0x33;
  Canvas copy(5, 3);
  ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 5, 3, mdc, 0, 0, SRCCOPY));
  EXPECT_EQ(copy.At(0, 2), 0x332211u);
  EXPECT_EQ(copy.At(1, 0), 0xFF0000u);
  EXPECT_EQ(copy.At(0, 0), 0xFFFFFFu);

  SelectObject(mdc, oldBrush);
  DeleteObject(HGDI(red));
  SelectObject(mdc, old);
  DeleteDC(mdc);
  EXPECT_TRUE(DeleteObject(HGDI(dib)));
}

TEST(BitmapTest, NegativeHeightMakesATopDownSection) {
  Info24 info(2, -2, 32);
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(dib));
  PatBlt(mdc, 0, 0, 2, 1, WHITENESS);
  const uint32_t *p = static_cast<const uint32_t *>(bits);
  EXPECT_EQ(p[0] & 0xFFFFFF, 0xFFFFFFu);  // first row in memory is the top
  EXPECT_EQ(p[2], 0u);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(HGDI(dib));
}

TEST(BitmapTest, DibSectionsRejectWhatTheyCannotHold) {
  void *bits = reinterpret_cast<void *>(1);
  Info24 eight(4, 4, 8);
  EXPECT_EQ(CreateDIBSection(nullptr, eight.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  Info24 ok(4, 4);
  int mapping = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, ok.bmi(), DIB_RGB_COLORS, &bits, &mapping, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, ok.bmi(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  Info24 empty(0, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, empty.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  Info24 huge(40000, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, huge.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(BitmapTest, SetAndGetDIBitsConvertFormats) {
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 3, 2);
  // Bottom-up 24-bit bits: the first row in memory is the bottom row.
  uint8_t in[2][12] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0}};
  Info24 info(3, 2);
  HDC screen = CreateCompatibleDC(nullptr);
  ASSERT_EQ(SetDIBits(screen, bm, 0, 2, in, info.bmi(), DIB_RGB_COLORS), 2);

  // Read back as top-down 32-bit.
  Info24 out(3, -2, 32);
  uint32_t px[6] = {};
  ASSERT_EQ(GetDIBits(screen, bm, 0, 2, px, out.bmi(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x1E140Au);  // top-left: blue 10, green 20, red 30
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x5A5046u);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x030201u);  // bottom-left

  // And back as bottom-up 24-bit: the same bytes.
  uint8_t again[2][12] = {};
  ASSERT_EQ(GetDIBits(screen, bm, 0, 2, again, info.bmi(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::vector<uint8_t>(&again[0][0], &again[0][0] + 24), std::vector<uint8_t>(&in[0][0], &in[0][0] + 24));

  // One scan line from the bottom.
  uint8_t one[12] = {};
  ASSERT_EQ(GetDIBits(screen, bm, 1, 5, one, info.bmi(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(one[0], 10);

  // A null buffer with no depth asks for the format.
  Info24 query(0, 0, 0);
  EXPECT_EQ(GetDIBits(screen, bm, 0, 0, nullptr, query.bmi(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(query.h.biWidth, 3);
  EXPECT_EQ(query.h.biHeight, 2);
  EXPECT_EQ(query.h.biBitCount, 32);
  EXPECT_EQ(query.h.biSizeImage, 24u);
  DeleteDC(screen);
  DeleteObject(HGDI(bm));
}

TEST(BitmapTest, DIBitsWithPalettesAndOneBit) {
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 4, 1);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[16];
  } info{};
  info.h.biSize = sizeof info.h;
  info.h.biWidth = 4;
  info.h.biHeight = 1;
  info.h.biPlanes = 1;
  info.h.biBitCount = 4;
  info.h.biClrUsed = 3;
  info.colors[0] = RGBQUAD{0, 0, 255, 0};
  info.colors[1] = RGBQUAD{0, 255, 0, 0};
  info.colors[2] = RGBQUAD{255, 0, 0, 0};
  const uint8_t bits[4] = {0x01, 0x2F, 0, 0};  // index 15 is beyond the table: black
  const auto *bmi = reinterpret_cast<const BITMAPINFO *>(&info);
  ASSERT_EQ(SetDIBits(nullptr, bm, 0, 1, bits, bmi, DIB_RGB_COLORS), 1);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(bm));
  Canvas copy(4, 1);
  BitBlt(copy.dc(), 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.At(0, 0), 0xFF0000u);
  EXPECT_EQ(copy.At(1, 0), 0x00FF00u);
  EXPECT_EQ(copy.At(2, 0), 0x0000FFu);
  EXPECT_EQ(copy.At(3, 0), 0u);

  // Out as one bit per pixel: light colours white, dark ones black.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } monoInfo{};
  monoInfo.h = info.h;
  monoInfo.h.biBitCount = 1;
  monoInfo.h.biClrUsed = 0;
  PatBlt(mdc, 1, 0, 1, 1, WHITENESS);
  uint8_t monoBits[4] = {};
  ASSERT_EQ(GetDIBits(mdc, bm, 0, 1, monoBits, reinterpret_cast<BITMAPINFO *>(&monoInfo), DIB_RGB_COLORS), 1);
  EXPECT_EQ(monoBits[0] & 0xF0, 0x40);
  EXPECT_EQ(monoInfo.colors[1].rgbRed, 255);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(HGDI(bm));
}

TEST(BitmapTest, CreateBitmapTakesWordAlignedRows) {
  // 10 pixels of one bit: 2 bytes a row.
  const uint8_t bits[4] = {0xFF, 0xC0, 0x80, 0x40};
  HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(GetBitmapBits(mono, 0, nullptr), 4);
  uint8_t out[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, 4, out), 4);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1] & 0xC0, 0xC0);
  EXPECT_EQ(out[2], 0x80);
  EXPECT_EQ(out[3] & 0xC0, 0x40);
  DeleteObject(HGDI(mono));

  // 24-bit rows of 3 pixels: 9 bytes padded to 10.
  const uint8_t colour[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  HBITMAP c = CreateBitmap(3, 1, 1, 24, colour);
  ASSERT_NE(c, nullptr);
  uint32_t px[3] = {};
  EXPECT_EQ(GetBitmapBits(c, sizeof px, px), 12);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x030201u);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x090807u);
  // SetBitmapBits writes as many whole rows as given.
  const uint32_t two[3] = {0xAA, 0xBB, 0xCC};
  EXPECT_EQ(SetBitmapBits(c, sizeof two, two), 12);
  EXPECT_EQ(GetBitmapBits(c, 4, px), 4);
  EXPECT_EQ(px[0], 0xAAu);
  DeleteObject(HGDI(c));

  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-4, 4, 1, 1, nullptr), nullptr);
}

TEST(BitmapTest, SetDIBitsToDeviceAndStretchDIBits) {
  // A 2 x 2 bottom-up 32-bit DIB: bottom row 1, 2; top row 3, 4.
  const uint32_t bits[4] = {1, 2, 3, 4};
  Info24 info(2, 2, 32);
  Canvas dst(4, 4);
  dst.Fill(0x777777);
  EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, info.bmi(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(dst.At(1, 1), 3u);
  EXPECT_EQ(dst.At(2, 1), 4u);
  EXPECT_EQ(dst.At(1, 2), 1u);
  EXPECT_EQ(dst.At(0, 0), 0x777777u);
  // The source rectangle of a bottom-up DIB counts y from the bottom: the
  // bottom-right pixel alone.
  dst.Fill(0);
  SetDIBitsToDevice(dst.dc(), 0, 0, 1, 1, 1, 0, 0, 2, bits, info.bmi(), DIB_RGB_COLORS);
  EXPECT_EQ(dst.At(0, 0), 2u);

  dst.Fill(0);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, info.bmi(), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(dst.At(0, 0), 3u);
  EXPECT_EQ(dst.At(3, 0), 4u);
  EXPECT_EQ(dst.At(1, 3), 1u);
  EXPECT_EQ(dst.At(3, 3), 2u);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 1, 0, 0, 1, 1, bits, info.bmi(), DIB_RGB_COLORS, SRCINVERT), 1);
  EXPECT_EQ(dst.At(0, 0), 3u ^ 1u);  // the bottom-left pixel over the 3 there
}

TEST(BitmapTest, SelectingAndDeleting) {
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 2, 2);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(a, HGDI(bm));
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(b, HGDI(bm)), nullptr);  // one DC at a time
  EXPECT_FALSE(DeleteObject(HGDI(bm)));           // selected: kept
  SelectObject(a, old);
  EXPECT_TRUE(DeleteObject(HGDI(bm)));
  EXPECT_EQ(BitmapPixels(bm), nullptr);
  DeleteDC(a);
  DeleteDC(b);
}

}  // namespace
