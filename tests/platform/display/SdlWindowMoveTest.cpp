// A window moved by the mouse on a real (virtual) display: the move loop
// follows the X pointer, and the SDL window goes where the window layer puts
// the window. The body runs in a copy of this program under xvfb-run; the
// pointer is moved by warping it, the button comes as SDL events.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/display/SdlPresenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"

namespace sdl_window_move_test {

namespace {

constexpr UINT kNextStep = WM_APP + 5;

// The steps the move loop runs, one per dispatched kNextStep; a step that
// returns false runs again (after the next one was not yet due).
std::vector<std::function<bool()>> g_steps;
size_t g_next = 0;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      ReleaseCapture();
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
      return 0;
    case kNextStep:
      if (g_next < g_steps.size()) {
        if (g_steps[g_next]()) ++g_next;
        PostMessageA(hwnd, kNextStep, 0, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
      RECT all;
      GetClientRect(hwnd, &all);
      FillRect(hdc, &all, brush);
      DeleteObject(HGDI(brush));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

bool At(HWND h, int x, int y) {
  RECT r{};
  GetWindowRect(h, &r);
  return r.left == x && r.top == y;
}

bool SdlAt(SDL_Window *w, int x, int y) {
  int sx = 0, sy = 0;
  SDL_GetWindowPosition(w, &sx, &sy);
  return sx == x && sy == y;
}

TEST(SdlWindowMove, WindowFollowsThePointerAndItsSdlWindowFollowsTheWindow) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow window;
  ASSERT_NO_FATAL_FAILURE(window.Open("ZkSdlWindowMoveTest", Proc, "move"));
  SdlPresenter &presenter = window.presenter;
  HWND hwnd = window.hwnd;
  Uint32 id = window.id;
  SDL_Window *sdl = window.sdl;
  // The pointer at the press point, (10, 10) in the window.
  SDL_WarpMouseGlobal(60, 70);
  ASSERT_TRUE(window.WaitFor([] {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return x == 60 && y == 70;
  }));
  sdltest::Drain();

  auto button = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  };
  bool movedFirst = false, movedSecond = false, staleIgnored = false;
  int tries = 0;
  auto until = [&](const std::function<bool()> &ready, bool *result) {
    return [&, ready, result] {
      presenter.Idle();
      if (ready()) {
        *result = true;
        return true;
      }
      SDL_Delay(5);
      return ++tries % 500 == 0;  // gives up after a few seconds
    };
  };
  g_steps = {
      [] {
        SDL_WarpMouseGlobal(90, 85);
        return true;
      },
      until([&] { return At(hwnd, 80, 75) && SdlAt(sdl, 80, 75); }, &movedFirst),
      // A motion whose position is relative to where the window was: while
      // the button is held the pointer's own position counts.
      [&] {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = 40;
        e.motion.y = 25;
        SDL_PushEvent(&e);
        presenter.Idle();
        return true;
      },
      [&] {
        staleIgnored = At(hwnd, 80, 75);
        SDL_WarpMouseGlobal(150, 140);
        return true;
      },
      until([&] { return At(hwnd, 140, 130) && SdlAt(sdl, 140, 130); }, &movedSecond),
      [&] {
        button(SDL_MOUSEBUTTONUP, 10, 10);
        presenter.Idle();
        return true;
      },
  };
  g_next = 0;
  button(SDL_MOUSEBUTTONDOWN, 10, 10);
  presenter.Idle();
  PostMessageA(hwnd, kNextStep, 0, 0);
  for (int i = 0; i < 2000 && g_next < g_steps.size(); ++i) {
    sdltest::Drain();
    presenter.Idle();
  }
  sdltest::Drain();

  EXPECT_EQ(g_next, g_steps.size());
  EXPECT_TRUE(movedFirst);
  EXPECT_TRUE(staleIgnored);
  EXPECT_TRUE(movedSecond);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(window.WaitFor([&] { return At(hwnd, 140, 130) && SdlAt(sdl, 140, 130); }));
}

}  // namespace

}  // namespace sdl_window_move_test
