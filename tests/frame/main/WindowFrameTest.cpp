// The borderless main window's frame: its sizing borders, its size limits
// before and after the first restore, its first placement and its rings.
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "platform/user/SysColors.h"
#include "tests/frame/main/FrameHubFixture.h"

namespace framehub {
namespace {

class WindowFrameTest : public FrameHubTest {
 protected:
  LRESULT Hit(int x, int y) {
    return Send(WM_NCHITTEST, 0, static_cast<LPARAM>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
  }
  MINMAXINFO Limits() {
    MINMAXINFO info{};
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  static RECT WorkArea() {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
  }
};

TEST_F(WindowFrameTest, SizingBordersLieOutsideAndFourPixelsInsideTheRightAndBottom) {
  struct Case {
    int left;  // of the window
    int x, y;  // screen
    LRESULT hit;
  };
  // The window 800 x 600; x = W - 4 already counts as the right border.
  const std::vector<Case> cases = {
      {100, 99, 49, HTTOPLEFT},      {100, 99, 300, HTLEFT},       {100, 99, 646, HTBOTTOMLEFT},
      {100, 300, 49, HTTOP},         {100, 300, 646, HTBOTTOM},    {100, 300, 645, HTCLIENT},
      {100, 300, 300, HTCLIENT},     {100, 896, 300, HTRIGHT},     {100, 895, 300, HTCLIENT},
      {100, 896, 49, HTTOPRIGHT},    {100, 896, 646, HTBOTTOMRIGHT},
      // Left of the primary monitor: negative coordinates stay negative.
      {-500, -501, 300, HTLEFT},     {-500, -200, 300, HTCLIENT},  {-500, -501, 49, HTTOPLEFT},
  };
  for (const Case &c : cases) {
    frame->SetBounds(c.left, 50, 800, 600);
    EXPECT_EQ(Hit(c.x, c.y), c.hit) << c.left << ": " << c.x << "," << c.y;
  }
}

TEST_F(WindowFrameTest, TheFirstQueryPlacesTheWindowAndTheFirstRestoreLowersTheMinimum) {
  const RECT work = WorkArea();
  frame->SetBounds(5, 5, 300, 200);
  MINMAXINFO first = Limits();
  EXPECT_TRUE(PlacementDone);
  EXPECT_EQ(frame->Width, 640);
  EXPECT_EQ(frame->Height, 460);
  EXPECT_EQ(frame->Left, work.left + (work.right - work.left - 640) / 2);
  EXPECT_EQ(frame->Top, work.top + (work.bottom - work.top - 460) / 2);
  EXPECT_EQ(first.ptMaxPosition.x, -2);
  EXPECT_EQ(first.ptMaxPosition.y, -2);
  EXPECT_EQ(first.ptMaxSize.x, work.right - work.left + 4);
  EXPECT_EQ(first.ptMaxSize.y, work.bottom - work.top + 4);
  EXPECT_EQ(first.ptMinTrackSize.x, 640);
  EXPECT_EQ(first.ptMinTrackSize.y, 460);
  // Later queries leave the placement alone.
  frame->SetBounds(7, 9, 700, 500);
  Limits();
  EXPECT_EQ(frame->Left, 7);
  EXPECT_EQ(frame->Width, 700);

  Send(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_FALSE(RestoredOnce);
  Send(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(RestoredOnce);
  MINMAXINFO later = Limits();
  EXPECT_EQ(later.ptMinTrackSize.x, 250);
  EXPECT_EQ(later.ptMinTrackSize.y, 275);
}

// The rings at the window's left and right edges, which no child covers.
TEST_F(WindowFrameTest, TheFramePaintsThreeRingsOutsideIn) {
  frame->WindowBorderOuter = RGB(200, 10, 10);
  frame->WindowBorderMiddle = RGB(10, 200, 10);
  frame->WindowBorderInner = RGB(10, 10, 200);
  frame->SetBounds(0, 0, 320, 400);
  frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
  frame->Show();
  Pump();
  Send(WM_NCPAINT, 1, 0);
  std::shared_ptr<PixelBuffer> shot = CaptureWindow(frame->Handle);
  ASSERT_TRUE(shot);
  const std::vector<COLORREF> expected = {frame->WindowBorderOuter, frame->WindowBorderMiddle,
                                          frame->WindowBorderInner};
  for (int ring = 0; ring < 3; ++ring) {
    for (int x : {ring, 319 - ring}) {
      EXPECT_EQ(PixelToColor(ReadPixel(*shot, x, 200)), expected[static_cast<size_t>(ring)]) << ring << " at " << x;
    }
  }
  EXPECT_NE(PixelToColor(ReadPixel(*shot, 3, 200)), frame->WindowBorderInner);
}

}  // namespace
}  // namespace framehub
