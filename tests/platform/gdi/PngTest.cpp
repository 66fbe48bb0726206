// PNG writing and reading back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/gdi/PngFile.h"
#include "tests/platform/gdi/BitmapTestUtil.h"

namespace png_test {

namespace {

// Names the directory after the process id, so test processes running side by side each get their
// own folder. create_directories also succeeds when the folder already exists.
std::string TempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("png-test-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Gives each pixel its own 24-bit colour: red is (x*40)&0xFF, green y*50 and blue (x+y)*9. For
// example, (5, 4) gives red 200, green 200 and blue 81.
uint32_t Colour(int x, int y) {
  return static_cast<uint32_t>((x * 40) & 0xFF) << 16 | static_cast<uint32_t>(y * 50) << 8 |
         static_cast<uint32_t>((x + y) * 9);
}

TEST(PngTest, EncodesAndDecodesEveryPixel) {
  auto px = PixelBuffer::Make(6, 5, 32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) WritePixel(*px, x, y, Colour(x, y));
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(*px, nullptr, &png));
  ASSERT_GT(png.size(), 8u);
  // The second byte of the PNG signature is 'P', which shows the output begins as a PNG file.
  EXPECT_EQ(png[1], 'P');
  auto back = DecodePng(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width, 6);
  ASSERT_EQ(back->height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(ReadPixel(*back, x, y), Colour(x, y));
  // The fourth byte reads 0.
  EXPECT_EQ(back->bits[3], 0);

  // A rectangle, clipped to the buffer.
  RECT area{4, 3, 10, 10};
  // The rectangle {4,3,10,10} is cut to the 6x5 buffer as {4,3,6,5}, so the result is 2x2 and its
  // pixel (1,1) is source pixel (5,4).
  ASSERT_TRUE(EncodePng(*px, &area, &png));
  back = DecodePng(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 2);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(ReadPixel(*back, 1, 1), Colour(5, 4));
  RECT outside{10, 10, 20, 20};
  // A rectangle wholly outside the buffer clips to nothing, and the encoder refuses to write an
  // empty image.
  EXPECT_FALSE(EncodePng(*px, &outside, &png));
}

TEST(PngTest, OtherDepthsAndDamagedData) {
  // A 24-bit bottom-up buffer and a 1-bit one encode as they read.
  auto rgb = PixelBuffer::Make(3, 2, 24, true);
  WritePixel(*rgb, 2, 0, 0x123456);
  auto mono = PixelBuffer::Make(9, 1, 1);
  WritePixel(*mono, 8, 0, 0xFFFFFF);
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(*rgb, nullptr, &png));
  auto back = DecodePng(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ReadPixel(*back, 2, 0), 0x123456u);
  // Row 1 was never written, so reading 0 there shows the bottom-up rows kept their order through
  // the round trip.
  EXPECT_EQ(ReadPixel(*back, 2, 1), 0u);
  ASSERT_TRUE(EncodePng(*mono, nullptr, &png));
  back = DecodePng(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  // With nine pixels in a 1-bit row, pixel 8 falls in the second byte, so this checks packing
  // across a byte boundary.
  EXPECT_EQ(ReadPixel(*back, 8, 0), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(*back, 7, 0), 0u);

  std::vector<uint8_t> damaged = png;
  // Cutting the last PNG to half its length must make decoding fail with nullptr rather than
  // return a partial image.
  damaged.resize(damaged.size() / 2);
  EXPECT_EQ(DecodePng(damaged.data(), damaged.size()), nullptr);
  // Only the first three bytes are nonzero, so there is no PNG signature.
  const uint8_t junk[16] = {1, 2, 3};
  EXPECT_EQ(DecodePng(junk, sizeof junk), nullptr);
  EXPECT_EQ(DecodePng(nullptr, 0), nullptr);
}

TEST(PngTest, FilesOfBitmapsAndDcs) {
  const std::string dir = TempDir();
  Canvas c(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) c.Set(x, y, Colour(x, y));
  ASSERT_TRUE(WritePngBitmap(dir + "/bitmap.png", c.bitmap()));
  auto whole = ReadPng(dir + "/bitmap.png");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width, 8);
  EXPECT_EQ(ReadPixel(*whole, 7, 5), Colour(7, 5));

  // A DC rectangle is in logical coordinates.
  SetViewportOrgEx(c.dc(), 2, 1, nullptr);
  // With the viewport origin at (2,1), logical (0,0) is device (2,1), so the first pixel read back
  // is Colour(2, 1).
  ASSERT_TRUE(WritePngDC(dir + "/dc.png", c.dc(), RECT{0, 0, 3, 2}));
  auto part = ReadPng(dir + "/dc.png");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->width, 3);
  EXPECT_EQ(part->height, 2);
  EXPECT_EQ(ReadPixel(*part, 0, 0), Colour(2, 1));

  // Writing fails when the path names a folder that does not exist, and no folders are created for
  // it.
  EXPECT_FALSE(WritePng(dir + "/no/such/folder/x.png", *whole));
  EXPECT_EQ(ReadPng(dir + "/missing.png"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace png_test
