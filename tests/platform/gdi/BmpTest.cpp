// BMP files: writing 24 and 32 bits, reading every depth, damaged files,
// and LoadImageA.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "tests/platform/gdi/BitmapTestUtil.h"

namespace bmp_test {

namespace {

// Builds a 32-bit buffer where each position gets its own 0xRRGGBB value: red (x*37 + y*101) &
// 0xFF, green x*7, blue y*13. For example, (1, 0) gives 0x250700. For the sizes used here, x*7 and
// y*13 stay below 256, so they never spill into the next channel.
std::shared_ptr<PixelBuffer> Sample(int w, int h) {
  auto px = PixelBuffer::Make(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      WritePixel(*px, x, y, static_cast<uint32_t>((x * 37 + y * 101) & 0xFF) << 16 |
                                static_cast<uint32_t>(x * 7) << 8 | static_cast<uint32_t>(y * 13));
  return px;
}

// A BMP file from a header, a colour table and rows as stored.
std::vector<uint8_t> MakeFile(BITMAPINFOHEADER h, const std::vector<RGBQUAD> &table,
                              const std::vector<uint8_t> &rows) {
  // The colour table starts after the 14-byte file header and the info header, at 4 bytes per
  // entry. For a 1-bit file with 2 entries and a 40-byte header, the rows start at 14 + 40 + 8 =
  // 62.
  const size_t offset = 14 + sizeof h + table.size() * 4;
  std::vector<uint8_t> out(offset + rows.size());
  // The size field covers the whole file and the offset points at the rows. Only 14 bytes are
  // copied, because the file header's fields are packed.
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(out.size()), 0, 0, static_cast<DWORD>(offset)};
  std::memcpy(out.data(), &fh, 14);
  std::memcpy(out.data() + 14, &h, sizeof h);
  // Both copies are skipped for empty inputs, so an empty table or empty row data only changes the
  // offsets.
  if (!table.empty()) std::memcpy(out.data() + 14 + sizeof h, table.data(), table.size() * 4);
  if (!rows.empty()) std::memcpy(out.data() + offset, rows.data(), rows.size());
  return out;
}

// The header is value-initialised, so compression and the fields not set stay zero. A negative h
// is kept as given, which makes a top-down file.
BITMAPINFOHEADER Header(int w, int h, int bpp, DWORD used = 0) {
  BITMAPINFOHEADER hd{};
  hd.biSize = sizeof hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = static_cast<WORD>(bpp);
  hd.biClrUsed = used;
  return hd;
}

// The directory is named after the process id, so separate test processes do not share it.
// create_directories does not fail when the directory already exists.
std::string TempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("bmp-test-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// RoundTripsAt24And32Bits encodes a 7 by 5 sample at both depths, checks the headers and the
// stored order of bytes, then decodes the file and compares every pixel.
TEST(BmpTest, RoundTripsAt24And32Bits) {
  auto px = Sample(7, 5);  // 7 * 3 = 21 bytes: rows padded to 24
  for (int bpp : {24, 32}) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeBmp(*px, bpp, &file));
    // At 24 bits a row is 7 * 3 = 21 bytes, rounded up to 24. At 32 bits it is 7 * 4 = 28 bytes,
    // already a multiple of 4.
    const size_t stride = bpp == 24 ? 24 : 28;
    // 54 is the 14-byte file header plus the 40-byte info header; there is no colour table at
    // these depths.
    ASSERT_EQ(file.size(), 54 + stride * 5);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER h;
    std::memcpy(&fh, file.data(), 14);
    std::memcpy(&h, file.data() + 14, 40);
    // Copies: the packed fields cannot be bound to references.
    const WORD type = fh.bfType;
    const DWORD size = fh.bfSize, offset = fh.bfOffBits;
    EXPECT_EQ(type, 0x4D42);
    EXPECT_EQ(size, file.size());
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(h.biHeight, 5);  // bottom-up
    EXPECT_EQ(h.biBitCount, bpp);
    // The first stored row is the bottom one.
    const uint32_t bottomLeft = ReadPixel(*px, 0, 4);
    // BMP stores each pixel as blue, green, red. So byte 54 holds the low byte of the pixel value
    // and byte 56 holds bits 16 to 23.
    EXPECT_EQ(file[54], bottomLeft & 0xFF);
    EXPECT_EQ(file[56], (bottomLeft >> 16) & 0xFF);

    // The decoded buffer must be top-down again, or the pixel-by-pixel comparison fails.
    auto back = DecodeBmp(file.data(), file.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width, 7);
    ASSERT_EQ(back->height, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(ReadPixel(*back, x, y), ReadPixel(*px, x, y)) << x << "," << y;
  }
  // Only 24 and 32 bits are written. A null output is refused, and so is 16 bits with a valid
  // vector.
  EXPECT_FALSE(EncodeBmp(*px, 8, nullptr));
  std::vector<uint8_t> file;
  EXPECT_FALSE(EncodeBmp(*px, 16, &file));
}

TEST(BmpTest, OneBitBlackAndWhiteStaysOneBit) {
  // 3 x 2, bottom-up: bottom row 1,0,1; top row 0,1,0. Rows padded to 4.
  auto file = MakeFile(Header(3, 2, 1), {{0, 0, 0, 0}, {255, 255, 255, 0}},
                       {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  // Bits are read from the high end: 0xA0 is 1,0,1 (the bottom row, stored first) and 0x40 is
  // 0,1,0. Index 0 is black and index 1 is white, so (1, 0) and (0, 1) come out white.
  auto px = DecodeBmp(file.data(), file.size());
  ASSERT_NE(px, nullptr);
  // A table of exactly black and white keeps one bit per pixel. The next test shows that other
  // colours widen the result to 32 bits.
  EXPECT_EQ(px->bitsPerPixel, 1);
  EXPECT_EQ(ReadPixel(*px, 0, 0), 0u);
  EXPECT_EQ(ReadPixel(*px, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(*px, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(*px, 1, 1), 0u);
}

TEST(BmpTest, OneBitWithOtherColoursAndPalettedDepths) {
  // One bit with red and blue.
  auto oneBit = MakeFile(Header(2, 1, 1), {{0, 0, 255, 0}, {255, 0, 0, 0}}, {0x40, 0, 0, 0});
  auto a = DecodeBmp(oneBit.data(), oneBit.size());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bitsPerPixel, 32);
  EXPECT_EQ(ReadPixel(*a, 0, 0), 0xFF0000u);
  EXPECT_EQ(ReadPixel(*a, 1, 0), 0x0000FFu);

  // Eight bits, top-down, a table of 3 used colours; index 9 is outside it.
  auto eight = MakeFile(Header(3, -2, 8, 3), {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}},
                        {0, 1, 2, 0, 2, 9, 0, 0});
  auto b = DecodeBmp(eight.data(), eight.size());
  ASSERT_NE(b, nullptr);
  // Entry 0 is blue 1, green 2, red 3, which reads back as 0x030201.
  EXPECT_EQ(ReadPixel(*b, 0, 0), 0x030201u);
  EXPECT_EQ(ReadPixel(*b, 2, 0), 0x090807u);
  EXPECT_EQ(ReadPixel(*b, 0, 1), 0x090807u);
  // Index 9 is past the 3 used entries and decodes as 0.
  EXPECT_EQ(ReadPixel(*b, 1, 1), 0u);

  // Four bits: the high nibble first.
  std::vector<RGBQUAD> table(16, RGBQUAD{0, 0, 0, 0});
  // Entry 0xA is red 0xAA and entry 0x5 is blue 0x55. In the byte 0xA5 the high nibble is pixel 0,
  // giving 0xAA0000; the low nibble is pixel 1, giving 0x000055.
  table[0xA] = RGBQUAD{0, 0, 0xAA, 0};
  table[0x5] = RGBQUAD{0x55, 0, 0, 0};
  auto four = MakeFile(Header(2, 1, 4), table, {0xA5, 0, 0, 0});
  auto c = DecodeBmp(four.data(), four.size());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ReadPixel(*c, 0, 0), 0xAA0000u);
  EXPECT_EQ(ReadPixel(*c, 1, 0), 0x000055u);
}

TEST(BmpTest, ThirtyTwoBitsWithMasks) {
  BITMAPINFOHEADER h = Header(1, 1, 32);
  // With BI_BITFIELDS, three masks (red, green, blue) follow the header. Here red is the low byte,
  // so 0x00332211 decodes to 0x112233.
  h.biCompression = BI_BITFIELDS;
  // Masks after the header, then one pixel: red in the low byte here.
  std::vector<uint8_t> extra(12 + 4);
  const uint32_t masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
  std::memcpy(extra.data(), masks, 12);
  const uint32_t pixel = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  std::memcpy(extra.data() + 12, &pixel, 4);
  auto file = MakeFile(h, {}, extra);
  // The bits start after the masks.
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, file.data(), 14);
  // MakeFile counts the masks as row data. Moving the offset 12 bytes on points it at the pixel
  // itself.
  fh.bfOffBits += 12;
  std::memcpy(file.data(), &fh, 14);
  auto px = DecodeBmp(file.data(), file.size());
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(ReadPixel(*px, 0, 0), 0x112233u);
}

TEST(BmpTest, DamagedFilesAreRefused) {
  // 4 pixels * 3 bytes = 12 bytes per row, already aligned, so 4 rows take 48 bytes. This file
  // must decode, so each case below fails for its own change alone.
  auto good = MakeFile(Header(4, 4, 24), {}, std::vector<uint8_t>(48, 0x7F));
  ASSERT_NE(DecodeBmp(good.data(), good.size()), nullptr);

  struct Case {
    const char *what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  auto truncated = good;
  // Removing one byte leaves the last row one byte short.
  truncated.resize(good.size() - 1);
  cases.push_back({"short pixel data", truncated});
  auto magic = good;
  magic[0] = 'X';
  cases.push_back({"wrong magic", magic});
  BITMAPINFOHEADER rle = Header(4, 4, 8);
  rle.biCompression = BI_RLE8;
  // RLE8 is refused even with a full 256-entry table and 64 bytes of data.
  cases.push_back({"compressed", MakeFile(rle, std::vector<RGBQUAD>(256), std::vector<uint8_t>(64))});
  cases.push_back({"width zero", MakeFile(Header(0, 4, 24), {}, std::vector<uint8_t>(48))});
  // A width of 100000 is far past the 4096-pixel limit tested in SizeLimits.
  cases.push_back({"too wide", MakeFile(Header(100000, 1, 24), {}, std::vector<uint8_t>(48))});
  cases.push_back({"16 bits", MakeFile(Header(2, 2, 16), {}, std::vector<uint8_t>(16))});
  auto offset = good;
  const DWORD far = 1u << 30;
  // Bytes 10 to 13 of the file are the pixel offset; 1 << 30 points far beyond the file.
  std::memcpy(offset.data() + 10, &far, 4);
  cases.push_back({"offset past the end", offset});
  auto header = good;
  const DWORD big = 1u << 20;
  // Bytes 14 to 17 are the info header's size field, set here to 1 MiB.
  std::memcpy(header.data() + 14, &big, 4);
  cases.push_back({"header size past the end", header});
  // A palette that runs past the file.
  auto palette = MakeFile(Header(2, 2, 8), {}, std::vector<uint8_t>(8));
  cases.push_back({"missing colour table", palette});
  // 20 bytes hold the file header and only 6 bytes of the info header.
  cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)});

  for (const Case &c : cases) EXPECT_EQ(DecodeBmp(c.file.data(), c.file.size()), nullptr) << c.what;
  EXPECT_EQ(DecodeBmp(nullptr, 100), nullptr);
}

TEST(BmpTest, SizeLimits) {
  // Pictures of up to 4096 pixels a side; the file of up to 16 MiB, trailing
  // bytes after the rows included.
  struct Case {
    int width, height;
    size_t fileSize;  // 0: just the rows
    bool taken;
  };
  // A 4096-wide row is 12288 bytes. Two such rows, padded with zeros to exactly 16 MiB, are taken,
  // and one byte more is refused. A height of -4097 shows that top-down files are held to the same
  // limit.
  const Case cases[] = {
      {4096, 1, 0, true},          {4097, 1, 0, false},       {1, 4096, 0, true},
      {1, 4097, 0, false},         {1, -4097, 0, false},      {4096, 2, 16u << 20, true},
      {4096, 2, (16u << 20) + 1, false},
  };
  const std::string dir = TempDir();
  for (const Case &c : cases) {
    // Top-down heights are negative, and the row count is their magnitude.
    const int rows = c.height < 0 ? -c.height : c.height;
    // Each 24-bit row is width * 3 rounded up to a multiple of 4. For example, width 1 gives 3,
    // rounded to 4; width 4097 gives 12291, rounded to 12292.
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4;
    auto file = MakeFile(Header(c.width, c.height, 24), {}, std::vector<uint8_t>(stride * rows, 0x40));
    // The extra bytes after the rows are zeros.
    if (c.fileSize != 0) file.resize(c.fileSize, 0);
    auto px = DecodeBmp(file.data(), file.size());
    EXPECT_EQ(px != nullptr, c.taken) << c.width << "x" << c.height << ", " << file.size() << " bytes";
    if (px) {
      // Every byte is 0x40, so the far corner reads 0x404040 in whichever row order was used.
      EXPECT_EQ(ReadPixel(*px, c.width - 1, rows - 1), 0x404040u);
    }
    // The file reader and LoadImageA agree.
    const std::string path = dir + "/limit.bmp";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
    std::fclose(f);
    EXPECT_EQ(ReadBmpFile(path) != nullptr, c.taken);
    // With zero width and height, LoadImageA keeps the file's own size and must accept exactly the
    // cases DecodeBmp accepts.
    HANDLE bm = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    EXPECT_EQ(bm != nullptr, c.taken);
    if (bm) {
      DeleteObject(HGDI(bm));
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(BmpTest, FilesAndLoadImage) {
  const std::string dir = TempDir();
  const std::string path = dir + "/pic.bmp";
  auto px = Sample(6, 4);
  ASSERT_TRUE(WriteBmpFile(path, *px, 24));
  auto back = ReadBmpFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ReadPixel(*back, 5, 3), ReadPixel(*px, 5, 3));
  EXPECT_EQ(ReadBmpFile(dir + "/missing.bmp"), nullptr);

  // LoadImageA takes the Windows form of the path, any case.
  std::string win = dir + "/PIC.BMP";
  // Slashes become backslashes and the name is upper-cased, yet it must still find the lower-case
  // pic.bmp.
  for (char &ch : win)
    if (ch == '/') ch = '\\';
  HBITMAP bm = static_cast<HBITMAP>(LoadImageA(nullptr, win.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(bm, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 4);
  // Without LR_CREATEDIBSECTION the result exposes no pixel pointer.
  EXPECT_EQ(info.bmBits, nullptr);
  // Selecting the bitmap into a memory DC and blitting it to a canvas shows the loaded pixels
  // match the written ones.
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, HGDI(bm));
  Canvas copy(6, 4);
  BitBlt(copy.dc(), 0, 0, 6, 4, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.At(2, 1), ReadPixel(*px, 2, 1));
  // The previous bitmap is put back before deleting, because a bitmap still selected into a DC
  // cannot be deleted (see BitmapSelectionRules).
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(HGDI(bm));

  // Asked size and a DIB section.
  bm = static_cast<HBITMAP>(LoadImageA(nullptr, win.c_str(), IMAGE_BITMAP, 12, 8, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 12);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_NE(ds.dsBm.bmBits, nullptr);
  DeleteObject(HGDI(bm));

  // Only IMAGE_BITMAP with LR_LOADFROMFILE is accepted, and a missing file also gives null.
  EXPECT_EQ(LoadImageA(nullptr, win.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, win.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, (dir + "/none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace bmp_test
