/*
 * Tests that CaptureWindow copies a window's on-screen pixels into a buffer of the window's own
 * size, including a child's pixels drawn over its parent. The part of a child that extends past
 * its top-level window reads black. CaptureWindowToPng writes those same pixels to a file that
 * reads back with ReadPng. A null window makes both calls fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/PngFile.h"
#include "tests/platform/user/PaintTestSupport.h"

namespace {

TEST(CaptureTest, AWindowsPixelsToABufferAndToPng) {
  TestWindow tw{nullptr, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 30, 20});
  HWND c = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, p, RECT{5, 4, 15, 12});
  Pump();
  FillThroughDc(p, RECT{0, 0, 30, 20}, RGB(1, 2, 3));
  FillThroughDc(c, RECT{0, 0, 10, 8}, RGB(200, 100, 50));

  auto whole = CaptureWindow(p);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 30);
  EXPECT_EQ(whole->height, 20);
  EXPECT_EQ(PixelToColor(ReadPixel(*whole, 4, 4)), RGB(1, 2, 3));
  // (4, 4) is the parent pixel just left of the child, and (5, 4) is the child's first pixel.
  EXPECT_EQ(PixelToColor(ReadPixel(*whole, 5, 4)), RGB(200, 100, 50));
  auto child = CaptureWindow(c);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->width, 10);
  EXPECT_EQ(PixelToColor(ReadPixel(*child, 0, 0)), RGB(200, 100, 50));
  EXPECT_EQ(PixelToColor(ReadPixel(*child, 9, 7)), RGB(200, 100, 50));

  // A child reaching past its top-level window: the part outside is black.
  SetWindowPos(c, nullptr, 25, 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  child = CaptureWindow(c);
  ASSERT_TRUE(child);
  EXPECT_EQ(PixelToColor(ReadPixel(*child, 9, 7)), RGB(0, 0, 0));

  auto path = std::filesystem::temp_directory_path() / "zk-capture-test.png";
  ASSERT_TRUE(CaptureWindowToPng(p, path.string()));
  auto back = ReadPng(path.string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 30);
  EXPECT_EQ(back->height, 20);
  EXPECT_EQ(PixelToColor(ReadPixel(*back, 0, 0)), RGB(1, 2, 3));
  std::filesystem::remove(path);
  EXPECT_FALSE(CaptureWindow(nullptr));
  EXPECT_FALSE(CaptureWindowToPng(nullptr, path.string()));
  DestroyWindow(p);
  Pump();
}

}  // namespace
