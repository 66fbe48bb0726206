// A window brought to the foreground on a real (virtual) display: its SDL
// window takes the keyboard from another one, and a window that takes the
// whole screen gets an SDL window of the screen's size at its origin.
#include <gtest/gtest.h>

#include "platform/display/SdlPresenter.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"

namespace {

TEST(SdlForeground, TheWindowTakesTheScreenAndTheKeyboard) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow window;
  ASSERT_NO_FATAL_FAILURE(window.Open("ZkSdlForegroundTest", DefWindowProcA, "foreground"));
  HWND other = CreateWindowExA(0, "ZkSdlForegroundTest", "other", WS_POPUP, 100, 100, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ShowWindow(other, SW_SHOW);
  ASSERT_TRUE(window.presenter.WaitShown(other, 10000));
  SDL_Window *otherSdl = SDL_GetWindowFromID(window.presenter.SdlWindowId(other));
  ASSERT_NE(otherSdl, nullptr);
  SDL_SetWindowInputFocus(otherSdl);
  ASSERT_TRUE(window.WaitFor([&] { return SDL_GetKeyboardFocus() == otherSdl; }));

  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(window.hwnd, nullptr, 0, 0, width, height, SWP_NOZORDER);
  EXPECT_TRUE(SetForegroundWindow(window.hwnd));
  EXPECT_EQ(GetWindow(other, GW_HWNDFIRST), window.hwnd);
  EXPECT_TRUE(window.WaitFor([&] {
    int x = -1, y = -1, w = 0, h = 0;
    SDL_GetWindowPosition(window.sdl, &x, &y);
    SDL_GetWindowSize(window.sdl, &w, &h);
    return x == 0 && y == 0 && w == width && h == height;
  })) << "the SDL window covers the screen";
  EXPECT_TRUE(window.WaitFor([&] { return SDL_GetKeyboardFocus() == window.sdl; }));
  DestroyWindow(other);
}

}  // namespace
