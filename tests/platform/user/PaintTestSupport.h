// Helpers for the painting tests: window classes with a background brush,
// pixel reads through captures, and a presenter that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/user/Caret.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "platform/user/Presenter.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "tests/platform/user/UserTestSupport.h"

// A class of TestWindowProc with the given background brush (registered
// once per name).
inline void PaintClass(const char *name, HBRUSH background, HCURSOR cursor = nullptr) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TestWindowProc;
  wc.lpszClassName = name;
  wc.hbrBackground = background;
  wc.hCursor = cursor;
  // Dropping any earlier registration of the name first lets a later call with the same name take
  // a new brush or cursor, where a second RegisterClassExA on a taken name would fail.
  UnregisterClassA(name, nullptr);
  RegisterClassExA(&wc);
}

inline HWND MakeClassWindow(const char *cls, TestWindow *tw, DWORD style, HWND parent, RECT r) {
  // The rectangle is turned into origin and size, so {10, 20, 110, 70} gives a 100 x 50 window at
  // (10, 20); tw goes in as the creation parameter.
  return CreateWindowExA(0, cls, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         parent, nullptr, nullptr, tw);
}

// The colour of a pixel of a window's client area as its surface shows it.
inline COLORREF PixelOf(HWND h, int x, int y) {
  auto pixels = CaptureWindow(h);
  // CLR_INVALID stands for both a failed capture and a point outside the captured client area.
  if (!pixels || !pixels->Contains(x, y)) return CLR_INVALID;
  return PixelToColor(ReadPixel(*pixels, x, y));
}

// Fills a client rectangle of a window through GetDC.
inline void FillThroughDc(HWND h, RECT r, COLORREF c) {
  HDC dc = GetDC(h);
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  // The brush is deleted only after FillRect has used it, and the DC is released after that.
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  ReleaseDC(h, dc);
}

// One recorded presenter call: hwnd holds the cursor handle for "cursor" and is null for "warp"
// and "clip"; rect is filled only for "surface", "warp" and "clip".
struct PresenterCall {
  std::string what;
  HWND hwnd;
  RECT rect;
};

class RecordingPresenter : public Presenter {
 public:
  // Every recorded call in arrival order; Kinds filters it.
  std::vector<PresenterCall> calls;
  int idles = 0;
  std::function<void()> onIdle;
  // While false, GetWorkArea reports failure and leaves the caller's rectangle as it was.
  bool hasWorkArea = false;
  RECT workArea{};
  std::vector<Display> displays;  // empty: none reported

  void WindowShown(HWND h) override { calls.push_back({"shown", h, {}}); }
  void WindowHidden(HWND h) override { calls.push_back({"hidden", h, {}}); }
  void WindowMoved(HWND h) override { calls.push_back({"moved", h, {}}); }
  void WindowTextChanged(HWND h) override { calls.push_back({"text", h, {}}); }
  void WindowDestroyed(HWND h) override { calls.push_back({"destroyed", h, {}}); }
  void WindowStateChanged(HWND h) override { calls.push_back({"state", h, {}}); }
  void WindowRaised(HWND h) override { calls.push_back({"raised", h, {}}); }
  bool GetWorkArea(RECT *r) override {
    if (!hasWorkArea) return false;
    *r = workArea;
    return true;
  }
  bool GetDisplays(std::vector<Display> *out) override {
    if (displays.empty()) return false;
    *out = displays;
    return true;
  }
  void SurfaceChanged(HWND h, const RECT &dirty) override {
    calls.push_back({"surface", h, dirty});
  }
  void Idle() override {
    ++idles;
    // onIdle lets a test act from inside an idle callback; idles counts every call whether or not
    // it is set.
    if (onIdle) onIdle();
  }
  DWORD PollInterval() override { return 1; }
  void SetCursorShape(HCURSOR c) override {
    calls.push_back({"cursor", reinterpret_cast<HWND>(c), {}});
  }
  // The point is stored in left and top, with right and bottom zero.
  void WarpMouse(POINT pt) override { calls.push_back({"warp", nullptr, {pt.x, pt.y, 0, 0}}); }
  void ClipMouse(const RECT *r) override {
    // A null clip is recorded as {0,0,0,0}, the same as clipping to an empty rectangle at the
    // origin.
    calls.push_back({"clip", nullptr, r ? *r : RECT{0, 0, 0, 0}});
  }

  std::vector<std::string> Kinds(HWND h = nullptr) const {
    std::vector<std::string> out;
    for (const auto &c : calls) {
      // A null h matches every call, including the ones recorded with a null hwnd.
      if (h == nullptr || c.hwnd == h) out.push_back(c.what);
    }
    return out;
  }
};

inline bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string RectText(const RECT &r) {
  // Gives, for example, "{1,2,3,4}" for left 1, top 2, right 3, bottom 4.
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}
