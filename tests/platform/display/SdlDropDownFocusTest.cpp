// A drop-down shown over a window on a real (virtual) display, without a
// window manager: SDL gives the display's keyboard to every window it
// shows, and the window under the drop-down lost its focus with it, so that
// a drop-down list closed again as it opened (it closes when its box loses
// the focus). The focus stays where it was, and the display's keyboard
// comes back to the window.
#include <gtest/gtest.h>

#include "platform/display/SdlPresenter.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"

namespace {

int g_focusLost = 0;

LRESULT CountFocusLost(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KILLFOCUS) ++g_focusLost;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST(SdlDropDownFocus, TheWindowUnderADropDownKeepsTheFocus) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow window;
  ASSERT_NO_FATAL_FAILURE(window.Open("ZkSdlDropDownFocusTest", CountFocusLost, "under"));
  SDL_SetWindowInputFocus(window.sdl);
  ASSERT_TRUE(window.WaitFor([&] { return SDL_GetKeyboardFocus() == window.sdl; }));
  SetFocus(window.hwnd);
  g_focusLost = 0;

  // A drop-down list's window: a pop-up tool window on top, shown without
  // activation below the window.
  HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ZkSdlDropDownFocusTest", "", WS_POPUP | WS_BORDER,
                              50, 160, 200, 80, window.hwnd, nullptr, nullptr, nullptr);
  ShowWindow(list, SW_SHOWNA);
  ASSERT_TRUE(window.presenter.WaitShown(list, 10000));
  SDL_Window *listSdl = SDL_GetWindowFromID(window.presenter.SdlWindowId(list));
  ASSERT_NE(listSdl, nullptr);
  // The display's focus events of the showing have come and gone: the
  // keyboard is back on the window, which kept its focus throughout.
  EXPECT_TRUE(window.WaitFor([&] { return SDL_GetKeyboardFocus() == window.sdl; }));
  for (int i = 0; i < 30; ++i) {
    window.WaitFor([] { return true; });
    SDL_Delay(10);
  }
  EXPECT_EQ(GetFocus(), window.hwnd);
  EXPECT_EQ(g_focusLost, 0);
  DestroyWindow(list);
}

}  // namespace
