// Helpers for the control-set tests: a message pump, pixel reads of a
// window's surface, synthetic mouse and key input, and a fixture with a
// form that leaves input and focus clean.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/Draw.h"
#include "platform/vcl/Forms.h"

namespace controls_test {

inline void Pump() { Application->ProcessMessages(); }

// The pixel of a window's surface at a client point (0x00BBGGRR).
inline COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// Whether every pixel of the client rectangle r has colour c.
inline bool AllPixels(HWND h, const RECT &r, COLORREF c) {
  HDC dc = GetDC(h);
  bool all = true;
  for (int y = r.top; y < r.bottom && all; ++y)
    for (int x = r.left; x < r.right && all; ++x) all = GetPixel(dc, x, y) == c;
  ReleaseDC(h, dc);
  return all;
}

// Paints the window now (whatever is invalid) and pumps.
inline void PaintNow(HWND h) {
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  Pump();
}

// Mouse input in client coordinates of `h`, each followed by a pump.
inline void MoveTo(HWND h, int x, int y) {
  SimulateMouseMove(h, x, y);
  Pump();
}
inline void Press(HWND h, int x, int y) {
  SimulateMouseButton(h, WM_LBUTTONDOWN, x, y);
  Pump();
}
inline void Release(HWND h, int x, int y) {
  SimulateMouseButton(h, WM_LBUTTONUP, x, y);
  Pump();
}
inline void DoubleClick(HWND h, int x, int y) {
  SimulateMouseButton(h, WM_LBUTTONDOWN, x, y);
  SimulateMouseButton(h, WM_LBUTTONUP, x, y);
  SimulateMouseButton(h, WM_LBUTTONDBLCLK, x, y);
  Pump();
}
inline void Key(UINT vk) {
  SimulateKeyDown(vk);
  SimulateKeyUp(vk);
  Pump();
}

// A fixture with a shown form (client colour `FormColor`) at the screen
// origin; the form is freed and input reset after each test.
class ControlsTest : public ::testing::Test {
 protected:
  static constexpr TColor FormColor = static_cast<TColor>(RGB(200, 220, 240));

  void SetUp() override {
    ResetSimulatedInput();
    Pump();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Color = FormColor;
    form->Show();
    Pump();
  }
  void TearDown() override {
    Pump();
    ::SetFocus(nullptr);
    delete form;
    form = nullptr;
    ResetSimulatedInput();
    Pump();
  }

  // A control of class T on the form (or on `parent`) at the given bounds.
  template <class T>
  T *Add(int x, int y, int w, int h, const char *caption = "", TWinControl *parent = nullptr) {
    auto *c = new T(form);
    c->Parent = parent ? parent : form;
    c->SetBounds(x, y, w, h);
    c->Caption = caption;
    Pump();
    return c;
  }

  TForm *form = nullptr;
};

}  // namespace controls_test
