// Small drawing aids the K-line chart's painters share: scheme colours and
// fonts selected for a scope, straight lines, text output and measures, and
// the instrument's price divisor and decimals.
#pragma once

#include <cstdint>

#include "core/env/ColorFont.h"
#include "market/store/MarketRecords.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/Paint.h"

namespace techfm_draw {

// A window's device context for the length of a step.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() { ReleaseDC(window_, dc_); }
  WindowDc(const WindowDc &) = delete;
  WindowDc &operator=(const WindowDc &) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Scheme colour COLORnn.
inline COLORREF Colour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// Whether a background colour counts as dark.
inline bool IsDark(COLORREF background) { return IsDarkBackground(background); }

// Scheme font FONTnn, a text colour and transparent text selected while the
// object lives.
class TextScope {
 public:
  TextScope(HDC dc, int fontEntry, COLORREF colour, bool underline = false);
  ~TextScope();
  TextScope(const TextScope &) = delete;
  TextScope &operator=(const TextScope &) = delete;
  void SetColour(COLORREF colour);

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previousFont_;
  COLORREF previousColour_;
  int previousMode_;
};

// A pen (style, width 1) and a raster mode selected while the object lives.
class LineScope {
 public:
  LineScope(HDC dc, COLORREF colour, int style = PS_SOLID, int rop2 = R2_COPYPEN);
  ~LineScope();
  LineScope(const LineScope &) = delete;
  LineScope &operator=(const LineScope &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previousPen_;
  int previousRop_;
};

// A line from (x0, y0) to (x1, y1), the end point excluded.
void Line(HDC dc, int x0, int y0, int x1, int y1);
void TextAt(HDC dc, int x, int y, const char *text);
SIZE TextSize(HDC dc, const char *text);
void Fill(HDC dc, const RECT &rect, COLORREF colour);
void Frame(HDC dc, const RECT &rect, COLORREF colour);

// The instrument's price divisor (1 for none or 0) as a double.
double PriceDivisor(const StkNameRecord *record);

// A context for a painter: the given one, or the window's own.
class TargetDc {
 public:
  TargetDc(HWND window, HDC given) : window_(window), dc_(given), own_(given == nullptr) {
    if (own_) dc_ = GetDC(window_);
  }
  ~TargetDc() {
    if (own_) ReleaseDC(window_, dc_);
  }
  TargetDc(const TargetDc &) = delete;
  TargetDc &operator=(const TargetDc &) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  bool own_;
};

}  // namespace techfm_draw
