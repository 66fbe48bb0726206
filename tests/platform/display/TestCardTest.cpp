// The test card painted headless (into memory, and into a window with the
// headless presenter) and shown for real: the demo program displays it
// through the SDL presenter under Xvfb and reads back what SDL shows. Every
// way must give the same pixels. The captured card is left as an artifact of
// the run: $ZK_ARTIFACT_DIR/testcard.png, or <build>/artifacts/testcard.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MissingPeer.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowCapture.h"
#include "tests/platform/display/XvfbRun.h"
#include "tools/gdidemo/TestCard.h"
#include "TestPaths.h"

namespace test_card_test {

namespace {

namespace fs = std::filesystem;

// The card painted into a 32-bit memory bitmap.
std::shared_ptr<PixelBuffer> PaintInMemory() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kTestCardWidth, kTestCardHeight);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  PaintTestCard(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A copy: the bitmap goes with its handle.
  std::shared_ptr<PixelBuffer> pixels = BitmapPixels(bitmap);
  std::shared_ptr<PixelBuffer> copy;
  if (pixels != nullptr) {
    copy = PixelBuffer::Make(pixels->width, pixels->height, 32);
    for (int y = 0; y < pixels->height; ++y) {
      for (int x = 0; x < pixels->width; ++x) WritePixel(*copy, x, y, ReadPixel(*pixels, x, y));
    }
  }
  DeleteObject(HGDI(bitmap));
  return copy;
}

// Empty when equal; otherwise the number of differing pixels and the first.
std::string Compare(const PixelBuffer &want, const PixelBuffer &got) {
  if (want.width != got.width || want.height != got.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", expected " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  long differ = 0;
  std::string first;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      uint32_t a = ReadPixel(want, x, y) & 0xFFFFFF;
      uint32_t b = ReadPixel(got, x, y) & 0xFFFFFF;
      if (a == b) continue;
      if (differ++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, " (first at %d,%d: %06X, expected %06X)", x, y, b, a);
        first = text;
      }
    }
  }
  return differ == 0 ? "" : std::to_string(differ) + " pixels differ" + first;
}

fs::path ArtifactDir() {
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0')
    return fs::path(dir);
  // The demo lies in <build>/tools/.
  return fs::path(ZK_GDIDEMO).parent_path().parent_path() / "artifacts";
}

LRESULT CardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    PaintTestCard(hdc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(TestCard, PaintsEveryCellAndTheSameEachTime) {
  std::shared_ptr<PixelBuffer> first = PaintInMemory();
  ASSERT_NE(first, nullptr);
  std::shared_ptr<PixelBuffer> second = PaintInMemory();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Compare(*first, *second), "");
  // Each of the sixteen cells drew more than its white ground.
  for (int cell = 0; cell < 16; ++cell) {
    int x0 = (cell % 4) * 160, y0 = (cell / 4) * 120 + 16;
    int inked = 0;
    for (int y = y0 + 2; y < y0 + 102; ++y) {
      for (int x = x0 + 2; x < x0 + 158; ++x) {
        if ((ReadPixel(*first, x, y) & 0xFFFFFF) != 0xFFFFFF) ++inked;
      }
    }
    EXPECT_GT(inked, 100) << "cell " << cell;
  }
}

TEST(TestCard, WindowPaintedHeadlessEqualsTheCardInMemory) {
  HeadlessPresenter presenter(1024, 768);
  Presenter *before = SetPresenter(&presenter);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CardProc;
  wc.lpszClassName = "ZkTestCardHeadless";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND hwnd = CreateWindowExA(0, "ZkTestCardHeadless", "card", WS_POPUP, 10, 20, kTestCardWidth,
                              kTestCardHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  EXPECT_TRUE(presenter.IsShown(hwnd));
  // The whole card was reported as changed.
  RECT dirty = presenter.TakeDirty(hwnd);
  EXPECT_EQ(dirty.left, 0);
  EXPECT_EQ(dirty.top, 0);
  EXPECT_EQ(dirty.right, kTestCardWidth);
  EXPECT_EQ(dirty.bottom, kTestCardHeight);

  std::shared_ptr<PixelBuffer> shown = CaptureWindow(hwnd);
  std::shared_ptr<PixelBuffer> card = PaintInMemory();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Compare(*card, *shown), "");

  DestroyWindow(hwnd);
  EXPECT_FALSE(presenter.IsShown(hwnd));
  UnregisterClassA("ZkTestCardHeadless", nullptr);
  SetPresenter(before);
}

TEST(TestCard, CardShownThroughSdlUnderXvfbEqualsTheCardPaintedHeadless) {
  if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  fs::path dir = ArtifactDir();
  std::error_code ignored;
  fs::create_directories(dir, ignored);
  fs::path png = dir / "testcard.png";
  fs::remove(png, ignored);

  int status = RunUnderXvfb({ZK_GDIDEMO, png.string()});
  ASSERT_EQ(status, 0) << "the demo failed under Xvfb";
  std::shared_ptr<PixelBuffer> captured = ReadPng(png.string());
  ASSERT_NE(captured, nullptr) << png;
  std::shared_ptr<PixelBuffer> card = PaintInMemory();
  ASSERT_NE(card, nullptr);
  std::string difference = Compare(*card, *captured);
  if (!difference.empty()) WritePng((dir / "testcard-headless.png").string(), *card);
  EXPECT_EQ(difference, "") << "captured " << png << ", headless card beside it";
}

}  // namespace

}  // namespace test_card_test
