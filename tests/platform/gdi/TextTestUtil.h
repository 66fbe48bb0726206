// Helpers of the font and text tests: the drawing tests' surface with
// questions about the text drawn into it, and fonts selected for a scope.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gdi/Text.h"
#include "tests/platform/gdi/DrawTestUtil.h"

// The surface of the drawing tests with questions about the text drawn into it.
class TextCanvas : public Surface {
 public:
  TextCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
      : Surface(width, height, fill), fill_(fill) {}

  COLORREF fill() const { return fill_; }
  void Clear() { Fill(fill_); }

  // The bounding box of the pixels of colour c (or, with `other`, of every
  // colour but c); empty {0,0,0,0} when there are none.
  RECT Box(COLORREF c, bool other = false) const {
    RECT b{0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        if ((At(x, y) == c) == other) continue;
        if (!any) b = RECT{x, y, x + 1, y + 1};
        any = true;
        b.left = std::min<LONG>(b.left, x);
        b.top = std::min<LONG>(b.top, y);
        b.right = std::max<LONG>(b.right, x + 1);
        b.bottom = std::max<LONG>(b.bottom, y + 1);
      }
    return b;
  }
  RECT Ink(COLORREF background) const { return Box(background, true); }
  // Pixels of colour c inside r.
  int Count(COLORREF c, const RECT &r) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height()); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width()); ++x)
        n += At(x, y) == c;
    return n;
  }
  int Count(COLORREF c) const { return Count(c, RECT{0, 0, width(), height()}); }
  // True when every pixel of this canvas equals the other's.
  bool Same(const TextCanvas &o) const {
    if (o.width() != width() || o.height() != height()) return false;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) != o.At(x, y)) return false;
    return true;
  }
  // Rows of the canvas as text ('#' for colour c), for failure messages.
  std::string Picture(COLORREF c, const RECT &r) const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) s += At(x, y) == c ? '#' : '.';
      s += '\n';
    }
    return s;
  }

 private:
  COLORREF fill_;
};

// A font selected into a DC for the life of the object.
class TextFont {
 public:
  TextFont(HDC dc, int height, const char *face, int weight = FW_NORMAL, bool italic = false,
           bool underline = false, bool strikeOut = false, int escapement = 0)
      : dc_(dc) {
    font_ = CreateFontA(height, 0, escapement, 0, weight, italic, underline, strikeOut,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face);
    old_ = SelectObject(dc, HGDI(font_));
  }
  ~TextFont() {
    SelectObject(dc_, old_);
    DeleteObject(HGDI(font_));
  }
  TextFont(const TextFont &) = delete;
  TextFont &operator=(const TextFont &) = delete;
  HFONT handle() const { return font_; }

 private:
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

inline SIZE Extent(HDC dc, const std::string &s) {
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size));
  return size;
}

inline TEXTMETRICA Metrics(HDC dc) {
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  return tm;
}

// A rectangle as text, so that tests compare rectangles with EXPECT_EQ.
inline std::string RectStr(const RECT &r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}
