// Message boxes shown for real through the SDL presenter: the box is an SDL
// window of its own (borderless, taking the focus like a dialog) showing
// exactly what the window layer painted, and keys
// the display delivers (to the box or to its disabled owner) answer it.
// The body runs in a copy of this program under xvfb-run.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/SdlPresenter.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/user/User32.h"
#include "platform/user/WindowCapture.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"
#include "tests/platform/user/MessageBoxScript.h"

namespace {

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void PushKey(Uint32 window, SDL_Keycode key, SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

TEST(MessageBoxOnScreen, TheBoxShowsWhatItPaintedAndTheDisplaysKeysAnswerIt) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow owner;
  ASSERT_NO_FATAL_FAILURE(owner.Open("ZkMessageBoxOwner", OwnerProc, "主窗口"));
  InstallMessageBoxWindows();

  long differ = -1;
  Uint32 boxId = 0;
  Uint32 boxFlags = 0;
  int first = 0;
  {
    boxscript::Script script({[&](HWND box) {
      ASSERT_TRUE(owner.presenter.WaitShown(box, 10000));
      boxId = owner.presenter.SdlWindowId(box);
      // A window the desktop gives the focus to, not a menu's.
      boxFlags = SDL_GetWindowFlags(SDL_GetWindowFromID(boxId));
      std::shared_ptr<PixelBuffer> shown = owner.presenter.ReadBack(box);
      std::shared_ptr<PixelBuffer> painted = CaptureWindow(box);
      ASSERT_NE(shown, nullptr);
      ASSERT_NE(painted, nullptr);
      ASSERT_EQ(shown->width, painted->width);
      ASSERT_EQ(shown->height, painted->height);
      differ = 0;
      for (int y = 0; y < shown->height; ++y)
        for (int x = 0; x < shown->width; ++x)
          differ += (ReadPixel(*shown, x, y) & 0xFFFFFF) != (ReadPixel(*painted, x, y) & 0xFFFFFF);
      // Enter, as the display reports it for the box's screen window.
      PushKey(boxId, SDLK_RETURN, SDL_SCANCODE_RETURN);
    }});
    first = MessageBoxA(owner.hwnd, "已载入本地数据。", "提示", MB_OKCANCEL | MB_ICONINFORMATION);
  }
  EXPECT_EQ(first, IDOK);
  EXPECT_EQ(differ, 0);
  EXPECT_NE(boxId, 0u);
  EXPECT_NE(boxId, owner.id);
  EXPECT_EQ(boxFlags & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP), 0u);
  EXPECT_NE(boxFlags & SDL_WINDOW_BORDERLESS, 0u);

  // A key the display reports for the owner's screen window reaches the box.
  int second = 0;
  {
    boxscript::Script script({[&](HWND box) {
      ASSERT_TRUE(owner.presenter.WaitShown(box, 10000));
      PushKey(owner.id, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }});
    second = MessageBoxA(owner.hwnd, "是否继续？", "确认", MB_YESNOCANCEL | MB_ICONQUESTION);
  }
  EXPECT_EQ(second, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd));
  UninstallMessageBoxWindows();
}

// With no window manager on the display, the keyboard focus the box took
// goes back to its owner when the box closes: keys typed next reach the
// owner, not nowhere.
TEST(MessageBoxOnScreen, TheOwnerHasTheKeyboardAgainAfterTheBox) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow owner;
  ASSERT_NO_FATAL_FAILURE(owner.Open("ZkMessageBoxFocusOwner", OwnerProc, "主窗口"));
  InstallMessageBoxWindows();
  bool boxHadKeys = false;
  {
    boxscript::Script script({[&](HWND box) {
      ASSERT_TRUE(owner.presenter.WaitShown(box, 10000));
      SDL_Window *screenBox = SDL_GetWindowFromID(owner.presenter.SdlWindowId(box));
      boxHadKeys = owner.WaitFor([&] { return SDL_GetKeyboardFocus() == screenBox; });
      PushKey(owner.presenter.SdlWindowId(box), SDLK_RETURN, SDL_SCANCODE_RETURN);
    }});
    EXPECT_EQ(MessageBoxA(owner.hwnd, "已断开。", "提示", MB_OK), IDOK);
  }
  EXPECT_TRUE(boxHadKeys);
  EXPECT_TRUE(owner.WaitFor([&] { return SDL_GetKeyboardFocus() == owner.sdl; }))
      << "the keyboard focus is on " << SDL_GetKeyboardFocus();
  UninstallMessageBoxWindows();
}

}  // namespace
