// A test window on the virtual display: an SDL presenter opened and made the
// window layer's, and one pop-up window of the test's own class shown
// through it at (50, 60), 200 x 100. Runs inside ZK_RUN_BODY_UNDER_XVFB.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/display/SdlPresenter.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Presenter.h"
#include "platform/user/Window.h"

namespace sdltest {

// Dispatches every message waiting in the queue.
inline void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class SdlTestWindow {
 public:
  SdlTestWindow() = default;
  SdlTestWindow(const SdlTestWindow &) = delete;
  SdlTestWindow &operator=(const SdlTestWindow &) = delete;
  ~SdlTestWindow() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
    if (GetPresenter() == &presenter) SetPresenter(nullptr);
  }

  // Opens the presenter and shows the window; fails the test (fatally, so
  // call it in ASSERT_NO_FATAL_FAILURE) when there is no display or the
  // window never shows.
  void Open(const char *className, WNDPROC proc, const char *title) {
    std::string error;
    ASSERT_TRUE(presenter.Open(&error)) << "no display: " << error;
    SetPresenter(&presenter);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
    hwnd = CreateWindowExA(0, className, title, WS_POPUP, 50, 60, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    ASSERT_TRUE(presenter.WaitShown(hwnd, 10000));
    id = presenter.SdlWindowId(hwnd);
    sdl = SDL_GetWindowFromID(id);
    ASSERT_NE(sdl, nullptr);
  }

  // Waits, pumping SDL and the message queue, until `ready` holds (false
  // after about five seconds).
  bool WaitFor(const std::function<bool()> &ready) {
    for (int i = 0; i < 500; ++i) {
      presenter.Idle();
      Drain();
      if (ready()) return true;
      SDL_Delay(10);
    }
    return false;
  }

  SdlPresenter presenter;
  HWND hwnd = nullptr;
  Uint32 id = 0;
  SDL_Window *sdl = nullptr;
};

}  // namespace sdltest
