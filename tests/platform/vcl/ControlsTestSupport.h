// Helpers for the class-library tests: a message pump, a focusable
// windowed control that records what its WndProc sees, a graphic control
// that paints a solid colour, and a fixture that leaves input and focus
// clean.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/vcl/Forms.h"

inline void Pump() { Application->ProcessMessages(); }

// A windowed control that takes the focus; `before` sees each message
// ahead of the base (returning true keeps it from the base), as a control
// that subclasses its base does.
class TProbe : public TCustomControl {
 public:
  explicit TProbe(TComponent *AOwner) : TCustomControl(AOwner) { TabStop = true; }
  std::vector<UINT> seen;
  std::function<bool(TMessage &)> before;
  int paints = 0;
  TColor face = clRed;

  void WndProc(TMessage &m) override {
    seen.push_back(m.Msg);
    if (before && before(m)) return;
    TCustomControl::WndProc(m);
  }
  size_t Count(UINT msg) const { return static_cast<size_t>(std::count(seen.begin(), seen.end(), msg)); }

 protected:
  void Paint() override {
    ++paints;
    Canvas->Brush->Color = face;
    Canvas->FillRect(ClientRect());
  }
};

// A windowless control filled with one colour.
class TSwatch : public TGraphicControl {
 public:
  explicit TSwatch(TComponent *AOwner) : TGraphicControl(AOwner) {}
  TColor face = clBlue;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas->Brush->Color = face;
    Canvas->FillRect(ClientRect());
  }
};

// The pixel of a window's surface at a client point.
inline COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// A form of the given client size at the screen origin.
inline TForm *MakeForm(int w = 400, int h = 300) {
  auto *f = new TForm(nullptr);
  f->SetBounds(0, 0, w, h);
  return f;
}

class VclTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    Pump();
  }
  void TearDown() override {
    Pump();
    ::SetFocus(nullptr);
    ResetSimulatedInput();
  }
  // A click of the left button at a client point of a window.
  static void Click(HWND h, int x, int y) {
    SimulateMouseButton(h, WM_LBUTTONDOWN, x, y);
    SimulateMouseButton(h, WM_LBUTTONUP, x, y);
    Pump();
  }
  static void Key(UINT vk) {
    SimulateKeyDown(vk);
    SimulateKeyUp(vk);
    Pump();
  }
};
