// The off-screen 24-bit bitmap written pixel by pixel.
#include "core/wnd/EDibBitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"

namespace {

struct Rgb {
  BYTE r, g, b;
};

Rgb Read(const EDibBitmap &d, int x, int y) {
  Rgb c{1, 1, 1};
  d.GetPixel(x, y, &c.r, &c.g, &c.b);
  return c;
}

TEST(EDibBitmapTest, StartsEmptyAndDoesNothingWithoutABitmap) {
  EDibBitmap d;
  EXPECT_EQ(d.GetHandle(), nullptr);
  EXPECT_EQ(d.GetBits(), nullptr);
  EXPECT_EQ(d.GetDC(), nullptr);
  EXPECT_EQ(d.GetWidth(), 0);
  EXPECT_EQ(d.GetHeight(), 0);
  d.SetPixel(0, 0, RGB(255, 0, 0));
  d.DrawDottedHLine(0, 10, 0, RGB(255, 0, 0));
  const Rgb c = Read(d, 0, 0);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
}

TEST(EDibBitmapTest, SizesAndStrides) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    int w, h, width, height, stride, bytes;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 4, 4},       {10, 5, 10, 5, 32, 160}, {-3, 2, 1, 2, 4, 8},
      {4, 1, 4, 1, 12, 12},     {5, 3, 5, 3, 16, 48},    {1, 1, 1, 1, 4, 4},
  };
  for (const Case &k : cases) {
    EDibBitmap d;
    d.Create(dc, k.w, k.h);
    ASSERT_NE(d.GetHandle(), nullptr);
    EXPECT_EQ(d.GetWidth(), k.width) << k.w << "x" << k.h;
    EXPECT_EQ(d.GetHeight(), k.height);
    EXPECT_EQ(d.GetStride(), k.stride);
    EXPECT_EQ(d.GetByteSize(), k.bytes);
    // The section agrees: 24 bits, bottom-up.
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(HGDI(d.GetHandle()), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, k.stride);
    EXPECT_EQ(ds.dsBmih.biHeight, k.height);
    EXPECT_EQ(ds.dsBm.bmBits, d.GetBits());
  }
  DeleteDC(dc);
}

TEST(EDibBitmapTest, PixelsAreBottomUpBlueGreenRed) {
  EDibBitmap d;
  d.Create(nullptr, 10, 5);
  ASSERT_NE(d.GetBits(), nullptr);
  d.SetPixel(0, 0, RGB(255, 0, 0));
  const uint8_t *b = d.GetBits();
  EXPECT_EQ(b[128], 0);
  EXPECT_EQ(b[129], 0);
  EXPECT_EQ(b[130], 255);
  d.SetPixel(9, 4, RGB(1, 2, 3));  // bottom-right: the first row in memory
  EXPECT_EQ(b[27], 3);
  EXPECT_EQ(b[28], 2);
  EXPECT_EQ(b[29], 1);
  const Rgb c = Read(d, 9, 4);
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.g, 2);
  EXPECT_EQ(c.b, 3);
}

TEST(EDibBitmapTest, OutsideChangesNothingAndReadsZeros) {
  EDibBitmap d;
  d.Create(nullptr, 10, 5);
  std::vector<uint8_t> before(d.GetBits(), d.GetBits() + d.GetByteSize());
  const int points[][2] = {{10, 0}, {0, -1}, {-1, 0}, {0, 5}, {10, 5}};
  for (const auto &p : points) {
    d.SetPixel(p[0], p[1], RGB(255, 255, 255));
    const Rgb c = Read(d, p[0], p[1]);
    EXPECT_EQ(c.r + c.g + c.b, 0) << p[0] << "," << p[1];
  }
  EXPECT_EQ(std::vector<uint8_t>(d.GetBits(), d.GetBits() + d.GetByteSize()), before);
}

TEST(EDibBitmapTest, DottedLineSetsOddColumns) {
  EDibBitmap d;
  d.Create(nullptr, 10, 3);
  d.DrawDottedHLine(0, 6, 1, RGB(0, 255, 0));
  for (int x = 0; x < 10; ++x) {
    const bool set = x == 1 || x == 3 || x == 5;
    EXPECT_EQ(Read(d, x, 1).g, set ? 255 : 0) << x;
    EXPECT_EQ(Read(d, x, 0).g, 0);
  }
  // Clipped to the bitmap at both ends and in y.
  d.DrawDottedHLine(-5, 100, 2, RGB(0, 0, 9));
  EXPECT_EQ(Read(d, 9, 2).b, 9);
  EXPECT_EQ(Read(d, 8, 2).b, 0);
  d.DrawDottedHLine(0, 10, 3, RGB(0, 0, 9));
  d.DrawDottedHLine(0, 10, -1, RGB(0, 0, 9));
  d.DrawDottedHLine(7, 3, 0, RGB(0, 0, 9));
  EXPECT_EQ(Read(d, 5, 0).b, 0);
}

TEST(EDibBitmapTest, SameSizeKeepsTheBitmapAndNewSizeReplacesIt) {
  EDibBitmap d;
  d.Create(nullptr, 4, 4);
  HBITMAP first = d.GetHandle();
  d.SetPixel(2, 2, RGB(7, 8, 9));
  d.Create(nullptr, 4, 4);
  EXPECT_EQ(d.GetHandle(), first);
  EXPECT_EQ(Read(d, 2, 2).r, 7);
  d.Create(nullptr, 5, 4);
  EXPECT_NE(d.GetHandle(), nullptr);
  EXPECT_EQ(d.GetWidth(), 5);
  EXPECT_EQ(GetObjectType(HGDI(first)), 0u);  // the old one is deleted
  EXPECT_EQ(Read(d, 2, 2).r, 0);
}

TEST(EDibBitmapTest, FailedCreationLeavesNoBitmapAndTheOldSizes) {
  EDibBitmap d;
  d.Create(nullptr, 6, 2);
  d.Create(nullptr, 100000, 2);
  EXPECT_EQ(d.GetHandle(), nullptr);
  EXPECT_EQ(d.GetBits(), nullptr);
  EXPECT_EQ(d.GetWidth(), 6);
  EXPECT_EQ(d.GetHeight(), 2);
  d.SetPixel(1, 1, RGB(255, 255, 255));
  EXPECT_EQ(Read(d, 1, 1).r, 0);
  // A later creation of the old size works again.
  d.Create(nullptr, 6, 2);
  EXPECT_NE(d.GetHandle(), nullptr);
}

TEST(EDibBitmapTest, DrawnThroughADcAndReadInMemory) {
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap d;
  d.Create(dc, 8, 4);
  HGDIOBJ previous = d.SelectInto(dc);
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(d.GetDC(), dc);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dc, HGDI(blue));
  ASSERT_TRUE(PatBlt(dc, 2, 1, 3, 2, PATCOPY));
  SelectObject(dc, oldBrush);
  DeleteObject(HGDI(blue));
  EXPECT_EQ(Read(d, 2, 1).b, 255);
  EXPECT_EQ(Read(d, 4, 2).b, 255);
  EXPECT_EQ(Read(d, 5, 2).b, 0);
  EXPECT_EQ(Read(d, 2, 3).b, 0);
  // Pixels written in memory show through the DC.
  d.SetPixel(0, 0, RGB(10, 20, 30));
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(nullptr, 1, 1);
  HGDIOBJ oldCopy = SelectObject(other, HGDI(copy));
  ASSERT_TRUE(BitBlt(other, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  uint32_t px = 0;
  GetBitmapBits(copy, 4, &px);
  EXPECT_EQ(px & 0xFFFFFF, 0x0A141Eu);
  SelectObject(other, oldCopy);
  DeleteObject(HGDI(copy));
  DeleteDC(other);

  d.Deselect(previous);
  EXPECT_EQ(d.GetDC(), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), previous);
  d.Destroy();
  EXPECT_EQ(d.GetHandle(), nullptr);
  EXPECT_EQ(Read(d, 2, 1).b, 0);
  DeleteDC(dc);
}

}  // namespace
