// What the painting tests of drawing statements share: an off-screen bitmap
// selected into a memory context as the chart draws into, a fixed colour
// scheme, the pane geometry of one painting call, statements compiled from
// formula text and calculated over bars, and pixel sets to compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/routines/ChartSettings.h"
#include "core/env/ColorFont.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/eval/ZkIndexDraw.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "tests/formula/FormulaTestSupport.h"

namespace statementtest {

// The scheme: the chart background (COLOR01), falling (COLOR02) and rising
// (COLOR03) colours; statements without a colour draw in the inverse of the
// background.
constexpr COLORREF kBackground = RGB(0x10, 0x20, 0x30);
constexpr COLORREF kFalling = RGB(0x00, 0xA0, 0x00);
constexpr COLORREF kRising = RGB(0xC8, 0x00, 0x00);
constexpr COLORREF kInverse = kBackground ^ 0xFFFFFFu;
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);  // COLOR0000FF in a formula

using Pixel = std::pair<int, int>;  // x, y
using Pixels = std::set<Pixel>;

// Pixels of a rectangle, right and bottom excluded.
inline Pixels Rect(int left, int top, int right, int bottom) {
  Pixels p;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) p.insert({x, y});
  return p;
}
// Pixels of a row or a column, both ends included.
inline Pixels Row(int y, int x0, int x1) { return Rect(std::min(x0, x1), y, std::max(x0, x1) + 1, y + 1); }
inline Pixels Column(int x, int y0, int y1) { return Rect(x, std::min(y0, y1), x + 1, std::max(y0, y1) + 1); }
// n pixels from (x, y) stepping (dx, dy).
inline Pixels Steps(int x, int y, int n, int dx, int dy) {
  Pixels p;
  for (int i = 0; i < n; ++i) p.insert({x + i * dx, y + i * dy});
  return p;
}
inline Pixels Union(std::initializer_list<Pixels> parts) {
  Pixels all;
  for (const Pixels &p : parts) all.insert(p.begin(), p.end());
  return all;
}

// A 24-bit off-screen bitmap selected into a memory context, filled with
// the background; transparent text, as the chart sets it.
class Surface {
 public:
  Surface(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    bitmap_.Create(dc_, width, height);
    previous_ = bitmap_.SelectInto(dc_);
    SetBkMode(dc_, TRANSPARENT);
    Fill(kBackground);
  }
  ~Surface() {
    bitmap_.Deselect(previous_);
    bitmap_.Destroy();
    DeleteDC(dc_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  EDibBitmap *bitmap() { return &bitmap_; }
  HDC dc() const { return dc_; }
  int width() const { return bitmap_.GetWidth(); }
  int height() const { return bitmap_.GetHeight(); }

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    const RECT all{0, 0, width(), height()};
    FillRect(dc_, &all, b);
    DeleteObject(HGDI(b));
  }
  COLORREF At(int x, int y) const {
    BYTE r = 0, g = 0, b = 0;
    bitmap_.GetPixel(x, y, &r, &g, &b);
    return RGB(r, g, b);
  }
  // The pixels of one colour, or of every colour but the background.
  Pixels Of(COLORREF c) const {
    Pixels p;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) == c) p.insert({x, y});
    return p;
  }
  Pixels Painted() const {
    Pixels p;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) != kBackground) p.insert({x, y});
    return p;
  }
  // The pixels where two surfaces differ.
  Pixels Differences(const Surface &other) const {
    Pixels p;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) != other.At(x, y)) p.insert({x, y});
    return p;
  }

 private:
  HDC dc_;
  EDibBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
};

// The pixels a one-pixel pen sets from (x0, y0) up to (x1, y1), as the
// context draws lines: for segments whose pixels are not worked out by hand.
inline Pixels SegmentPixels(int x0, int y0, int x1, int y1, int width = 240, int height = 240) {
  Surface s(width, height);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(s.dc(), HGDI(pen));
  MoveToEx(s.dc(), x0, y0, nullptr);
  LineTo(s.dc(), x1, y1);
  SelectObject(s.dc(), old);
  DeleteObject(HGDI(pen));
  return s.Of(kRed);
}

// One painting call's geometry. The default pane runs from column 0 to 200
// and row 0 to 117: the value area is rows 17 to 117, values 0 to 100 at
// one pixel each (value v on row 117 - v). Bars are 5 pixels wide with a
// gap of 1: chart bar k (first visible 0) starts at column 1 + 6k and has
// its centre at 3 + 6k.
struct Geometry {
  RECT pane{0, 0, 200, 117};
  double gap = 1;
  double width = 5;
  uint32_t first = 0;
  uint32_t count = 30;
  double scale = 1;
  double bottomValue = 0;
  double topValue = 100;
  bool inverted = false;
};

// The scheme colours and the chart settings, put back after each test.
class StatementPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(ColorTable, ColorTable + kColorCount, savedColors_.begin());
    savedKLineMode_ = KLineMode;
    ColorTable[0] = static_cast<int32_t>(kBackground);
    ColorTable[1] = static_cast<int32_t>(kFalling);
    ColorTable[2] = static_cast<int32_t>(kRising);
    KLineMode = 0;
  }
  void TearDown() override {
    std::copy(savedColors_.begin(), savedColors_.end(), ColorTable);
    KLineMode = savedKLineMode_;
  }

  // The formula compiled and calculated over bars with these closes (40
  // bars of close 0 when none are given).
  std::unique_ptr<CZkIndex> Run(const std::string &formula, std::vector<double> closes = {}) {
    if (closes.empty()) closes.assign(40, 0);
    bars_ = formulatest::CloseBars(closes);
    return formulatest::RunFormula(formula, bars_);
  }
  const std::vector<KLineRecord> &bars() const { return bars_; }

  // Paints the statement at chart bar `bar` (its values at the same data
  // bar), with the bar before it where given.
  static void Paint(CZkIndexDraw *d, Surface &s, const Geometry &g, int32_t bar, int32_t previous = -1) {
    ASSERT_NE(d, nullptr);
    d->Paint(s.bitmap(), g.gap, g.width, bar, previous, g.first, g.count, bar, previous, g.scale, g.bottomValue,
             g.topValue, g.pane, g.inverted);
  }

 private:
  std::array<int32_t, kColorCount> savedColors_{};
  int32_t savedKLineMode_ = 0;
  std::vector<KLineRecord> bars_;
};

}  // namespace statementtest
