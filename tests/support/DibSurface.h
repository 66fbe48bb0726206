// A surface for painting tests as the chart paints: a 24-bit DIB selected
// into a memory context, filled with one background colour, text drawn
// transparently; its pixels read back one by one or as sets of points. Also
// builders of point sets and a font selected into a context for a scope.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/wnd/EDibBitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

namespace zktest {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

class DibSurface {
 public:
  DibSurface(int width, int height, COLORREF background) : dc_(CreateCompatibleDC(nullptr)), background_(background) {
    bitmap_.Create(dc_, width, height);
    previous_ = bitmap_.SelectInto(dc_);
    SetBkMode(dc_, TRANSPARENT);
    Fill(background);
  }
  ~DibSurface() {
    bitmap_.Deselect(previous_);
    bitmap_.Destroy();
    DeleteDC(dc_);
  }
  DibSurface(const DibSurface &) = delete;
  DibSurface &operator=(const DibSurface &) = delete;

  EDibBitmap *Bitmap() { return &bitmap_; }
  HDC Dc() const { return dc_; }
  int Width() const { return bitmap_.GetWidth(); }
  int Height() const { return bitmap_.GetHeight(); }
  COLORREF Background() const { return background_; }

  void Fill(COLORREF c) {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) bitmap_.SetPixel(x, y, c);
  }
  void Set(int x, int y, COLORREF c) { bitmap_.SetPixel(x, y, c); }
  COLORREF At(int x, int y) const {
    BYTE r = 0, g = 0, b = 0;
    bitmap_.GetPixel(x, y, &r, &g, &b);
    return RGB(r, g, b);
  }

  // Every pixel of that colour.
  PixelSet Of(COLORREF c) const {
    return Where([&](int x, int y) { return At(x, y) == c; });
  }
  // Every pixel that is not the background.
  PixelSet Painted() const {
    return Where([&](int x, int y) { return At(x, y) != background_; });
  }
  // The pixels where two surfaces of the same size differ.
  PixelSet Differences(const DibSurface &other) const {
    return Where([&](int x, int y) { return At(x, y) != other.At(x, y); });
  }
  // How many pixels of each colour the surface holds.
  std::map<COLORREF, int> Colours() const {
    std::map<COLORREF, int> found;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) ++found[At(x, y)];
    return found;
  }

 private:
  template <class Pred>
  PixelSet Where(Pred pred) const {
    PixelSet found;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (pred(x, y)) found.insert({x, y});
    return found;
  }

  HDC dc_;
  EDibBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  COLORREF background_;
};

// Pixels of the rectangle [left, right) x [top, bottom).
inline PixelSet Block(int left, int top, int right, int bottom) {
  PixelSet s;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) s.insert({x, y});
  return s;
}
// n pixels from (x, y) on, stepping (dx, dy).
inline PixelSet Steps(int x, int y, int n, int dx, int dy) {
  PixelSet s;
  for (int i = 0; i < n; ++i) s.insert({x + i * dx, y + i * dy});
  return s;
}
inline PixelSet Join(std::initializer_list<PixelSet> parts) {
  PixelSet s;
  for (const PixelSet &p : parts) s.insert(p.begin(), p.end());
  return s;
}

// A font selected into a context for a scope, then deleted.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font) : dc_(dc), font_(font), previous_(SelectObject(dc, HGDI(font))) {}
  ~SelectedFont() {
    SelectObject(dc_, previous_);
    DeleteObject(HGDI(font_));
  }
  SelectedFont(const SelectedFont &) = delete;
  SelectedFont &operator=(const SelectedFont &) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previous_;
};

// The size of a text in the font (deleted afterwards) in the context.
inline SIZE TextExtent(HDC dc, HFONT font, const std::string &text) {
  const SelectedFont selected(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace zktest
