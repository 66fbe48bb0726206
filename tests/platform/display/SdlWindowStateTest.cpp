// Minimised and maximised windows through the SDL presenter: the display is
// the monitor and its usable bounds are the work area, a maximised window's
// SDL window takes them, and the desktop minimising or restoring an SDL
// window (its events, put into SDL's queue as the X server would send them)
// minimises or restores the window in the window layer. The body runs in a copy of this
// program under xvfb-run.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/display/SdlPresenter.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Monitor.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"

namespace sdl_window_state_test {

namespace {

std::vector<WPARAM> g_sizes;  // the kinds of WM_SIZE, in order

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) g_sizes.push_back(wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SdlWindowState, MaximiseMinimiseAndRestoreReachBothSides) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow window;
  ASSERT_NO_FATAL_FAILURE(window.Open("ZkSdlWindowStateTest", Proc, "state"));
  SdlPresenter &presenter = window.presenter;
  HWND hwnd = window.hwnd;
  Uint32 id = window.id;
  SDL_Window *sdl = window.sdl;

  // The work area is the display's usable part, inside the 1024 x 768 screen.
  RECT area{};
  ASSERT_TRUE(presenter.GetWorkArea(&area));
  RECT asked{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &asked, 0));
  EXPECT_TRUE(SameRect(area, asked));
  EXPECT_GE(area.left, 0);
  EXPECT_GE(area.top, 0);
  EXPECT_LE(area.right, 1024);
  EXPECT_LE(area.bottom, 768);
  EXPECT_GT(area.right - area.left, 200);
  // The display is the one monitor: the screen, with that work area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &monitor));
  EXPECT_TRUE(SameRect(monitor.rcMonitor, RECT{0, 0, 1024, 768}));
  EXPECT_TRUE(SameRect(monitor.rcWork, area));
  EXPECT_EQ(monitor.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromPoint(POINT{1024, 0}, MONITOR_DEFAULTTONULL), nullptr);

  // Maximised: the SDL window takes the work area; restored: back.
  ShowWindow(hwnd, SW_MAXIMIZE);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_TRUE(SameRect(r, area));
  EXPECT_TRUE(window.WaitFor([&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    return w == area.right - area.left && h == area.bottom - area.top;
  }));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(window.WaitFor([&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    return w == 200 && h == 100;
  }));

  // Minimised by the program: the window layer records it (the desktop's
  // own minimising needs a window manager, which Xvfb has not).
  g_sizes.clear();
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  presenter.Idle();
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(g_sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));

  // Minimised and restored by the desktop: the window layer follows.
  auto windowEvent = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  g_sizes.clear();
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(window.WaitFor([&] { return IsIconic(hwnd) != FALSE; }));
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already minimised: nothing more
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(window.WaitFor([&] { return IsIconic(hwnd) == FALSE; }));
  windowEvent(SDL_WINDOWEVENT_RESTORED);  // not minimised: nothing
  presenter.Idle();
  sdltest::Drain();
  EXPECT_EQ(g_sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
  GetWindowRect(hwnd, &r);
  EXPECT_TRUE(SameRect(r, RECT{50, 60, 250, 160}));

  // A window minimised while maximised comes back maximised.
  ShowWindow(hwnd, SW_MAXIMIZE);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(window.WaitFor([&] { return IsIconic(hwnd) != FALSE; }));
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(window.WaitFor([&] { return IsZoomed(hwnd) != FALSE && IsIconic(hwnd) == FALSE; }));
}

}  // namespace

}  // namespace sdl_window_state_test
