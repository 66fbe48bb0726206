// The headless presenter keeps what the window layer tells a display.
#include <gtest/gtest.h>

#include "platform/display/HeadlessPresenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

namespace {

// Answers WM_PAINT with an empty BeginPaint/EndPaint pair, which in the Win32 model validates the
// window's update region. Every other message goes to DefWindowProcA.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class HeadlessPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetPresenter returns the presenter it replaces. It is kept in before_ so that TearDown can
    // put it back, and the window layer is left as each test found it.
    before_ = SetPresenter(&presenter_);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ZkHeadlessPresenterTest";
    // A fatal assertion in SetUp stops the test before its body runs, so no test creates windows
    // of an unregistered class.
    ASSERT_NE(RegisterClassExA(&wc), 0);
  }
  void TearDown() override {
    // The class is unregistered before the earlier presenter is restored. The tests destroy their
    // own windows before this point.
    UnregisterClassA("ZkHeadlessPresenterTest", nullptr);
    SetPresenter(before_);
  }
  HWND Make(int x, int y, int w, int h) {
    return CreateWindowExA(0, "ZkHeadlessPresenterTest", "", WS_POPUP, x, y, w, h, nullptr,
                           nullptr, nullptr, nullptr);
  }

  // The 800 x 600 given here is what ScreenSizeIsWhatWindowDcsReport expects from the screen DC's
  // HORZRES and VERTRES.
  HeadlessPresenter presenter_{800, 600};
  Presenter *before_ = nullptr;
};

TEST_F(HeadlessPresenterTest, ScreenSizeIsWhatWindowDcsReport) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 600);
  ReleaseDC(nullptr, screen);
}

TEST_F(HeadlessPresenterTest, KeepsShownWindowsInOrderAndForgetsHiddenOnes) {
  HWND a = Make(0, 0, 50, 40);
  HWND b = Make(10, 10, 30, 20);
  ShowWindow(b, SW_SHOW);
  ShowWindow(a, SW_SHOW);
  // The order follows the ShowWindow calls, not creation. b was shown first, so it comes first
  // although a was created first.
  EXPECT_EQ(presenter_.ShownWindows(), (std::vector<HWND>{b, a}));
  ShowWindow(b, SW_HIDE);
  EXPECT_FALSE(presenter_.IsShown(b));
  EXPECT_TRUE(presenter_.IsShown(a));
  DestroyWindow(a);
  // b was already hidden, so destroying a empties the list. Destruction, like hiding, removes a
  // window.
  EXPECT_TRUE(presenter_.ShownWindows().empty());
  DestroyWindow(b);
}

TEST_F(HeadlessPresenterTest, DirtyPartsAddUpUntilTaken) {
  HWND w = Make(0, 0, 100, 80);
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  // The first take clears the region left by the initial show and paint. The second take then
  // shows that taking empties it.
  presenter_.TakeDirty(w);
  RECT none = presenter_.TakeDirty(w);
  EXPECT_TRUE(none.right <= none.left);

  RECT one{10, 10, 20, 20};
  RECT two{50, 5, 60, 70};
  InvalidateRect(w, &one, FALSE);
  InvalidateRect(w, &two, FALSE);
  UpdateWindow(w);
  RECT dirty = presenter_.TakeDirty(w);
  // The two invalidations are reported as one covering rectangle: left 10 from one, top 5 from
  // two, and right 60 and bottom 70 from two. The bounds are one-sided, so a larger rectangle
  // would also pass.
  EXPECT_LE(dirty.left, 10);
  EXPECT_LE(dirty.top, 5);
  EXPECT_GE(dirty.right, 60);
  EXPECT_GE(dirty.bottom, 70);
  // A take right after a take gives an empty rectangle again.
  EXPECT_TRUE(presenter_.TakeDirty(w).right <= 0);
  DestroyWindow(w);
}

TEST_F(HeadlessPresenterTest, KeepsCursorShapeAndConfinement) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  SetCursor(arrow);
  EXPECT_EQ(presenter_.CursorShape(), arrow);
  RECT box{100, 100, 200, 150};
  ClipCursor(&box);
  RECT got{};
  // MouseClip returns true and fills got only while a clip is set; after ClipCursor(nullptr) it
  // returns false.
  EXPECT_TRUE(presenter_.MouseClip(&got));
  EXPECT_EQ(got.left, 100);
  EXPECT_EQ(got.bottom, 150);
  ClipCursor(nullptr);
  EXPECT_FALSE(presenter_.MouseClip(&got));
  SetCursor(nullptr);
}

}  // namespace
