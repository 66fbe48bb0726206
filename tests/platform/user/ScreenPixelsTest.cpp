/*
 * Tests how the screen is put together from this program's windows. The fixture sets a 400 x 300
 * screen, creates popup windows filled through their own DCs, and reads the screen back by
 * blitting the screen DC into a memory bitmap and copying its bits out. The cases check Z order,
 * hidden windows, clipping at the screen's edges, the desktop colour where no window lies, that
 * painting on the screen DC changes nothing, and that ComposeScreen follows the set screen size.
 * TearDown destroys the windows and puts back 1920 x 1080.
 */
#include <gtest/gtest.h>

#include "platform/user/ScreenPixels.h"
#include "tests/platform/user/PaintTestSupport.h"

namespace {

constexpr COLORREF kLower = RGB(10, 20, 30);
constexpr COLORREF kUpper = RGB(200, 100, 50);
constexpr COLORREF kHidden = RGB(0, 255, 0);

// A screen of a known size for one test; the default comes back after it.
class ScreenPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreenSize(400, 300); }
  void TearDown() override {
    for (HWND h : windows_) DestroyWindow(h);
    Pump();
    SetScreenSize(1920, 1080);
  }
  HWND Filled(DWORD style, RECT r, COLORREF c) {
    HWND h = MakeWindow(&tw_, style, nullptr, r);
    windows_.push_back(h);
    // The new window's pending messages are handled before its client area is filled.
    Pump();
    FillThroughDc(h, RECT{0, 0, r.right - r.left, r.bottom - r.top}, c);
    return h;
  }
  // The screen as a blit from GetDC(null) into a bitmap of the screen size.
  std::shared_ptr<PixelBuffer> Snapshot() {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The 400 x 300 size matches SetUp, so a test that changes the screen size cannot use
    // Snapshot.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 400, 300);
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
    BitBlt(mem, 0, 0, 400, 300, screen, 0, 0, SRCCOPY);
    // The bitmap is selected out before GetDIBits, which must not read a bitmap selected into a
    // DC.
    SelectObject(mem, old);
    auto copy = PixelBuffer::Make(400, 300, 32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 400;
    // A negative height asks for top-down rows, so the first row copied is the top of the screen.
    info.bmiHeader.biHeight = -300;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int rows = GetDIBits(mem, bmp, 0, 300, copy->bits, &info, DIB_RGB_COLORS);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // Anything short of all 300 rows counts as a failed snapshot.
    return rows == 300 ? copy : nullptr;
  }
  TestWindow tw_{nullptr, nullptr};
  std::vector<HWND> windows_;
};

TEST_F(ScreenPixelsTest, OurVisibleWindowsInZOrderOverTheDesktop) {
  HWND lower = Filled(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 180}, kLower);
  HWND upper = Filled(WS_POPUP | WS_VISIBLE, RECT{150, 140, 260, 220}, kUpper);
  Filled(WS_POPUP, RECT{20, 20, 60, 60}, kHidden);
  // A window reaching past the screen's right and bottom edges.
  Filled(WS_POPUP | WS_VISIBLE, RECT{380, 290, 420, 320}, kLower);
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto shot = Snapshot();
  ASSERT_TRUE(shot);
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  struct Case {
    int x, y;
    COLORREF want;
  };
  // (199,139) lies in the lower window just above the upper one's top at 140; (259,219) is the
  // upper window's last pixel and (260,219) the first past it; (30,30) is inside the hidden
  // window; (399,299) is the screen's last pixel, inside the window that runs off the edges, and
  // (379,289) sits just above and to the left of that window.
  const Case cases[] = {
      {100, 100, kLower}, {199, 139, kLower},   {150, 140, kUpper}, {199, 179, kUpper},
      {259, 219, kUpper}, {99, 100, desktop},   {260, 219, desktop}, {30, 30, desktop},
      {0, 0, desktop},    {399, 299, kLower},   {379, 289, desktop},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PixelToColor(ReadPixel(*shot, c.x, c.y)), c.want) << c.x << "," << c.y;

  // Raised, the lower window covers the overlap.
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  shot = Snapshot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(PixelToColor(ReadPixel(*shot, 150, 140)), kLower);
  // (210,190) lies only in the upper window, so raising the lower one leaves it unchanged.
  EXPECT_EQ(PixelToColor(ReadPixel(*shot, 210, 190)), kUpper);
}

TEST_F(ScreenPixelsTest, TheScreenDcStillDrawsNowhere) {
  HWND w = Filled(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, kLower);
  HDC screen = GetDC(nullptr);
  RECT all{0, 0, 400, 300};
  HBRUSH b = CreateSolidBrush(kUpper);
  FillRect(screen, &all, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  ReleaseDC(nullptr, screen);
  // The window's own pixels keep their fill, and a screen point outside the window still shows the
  // desktop colour.
  EXPECT_EQ(PixelOf(w, 10, 10), kLower);
  auto shot = Snapshot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(PixelToColor(ReadPixel(*shot, 100, 100)), GetSysColor(COLOR_DESKTOP));
}

TEST_F(ScreenPixelsTest, ComposedAtThePresentersScreenSize) {
  SetScreenSize(64, 48);
  auto shot = ComposeScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 64);
  EXPECT_EQ(shot->height, 48);
}

}  // namespace
