// What the painting tests of drawing statements share: an off-screen bitmap
// selected into a memory context as the chart draws into, a fixed colour
// scheme, the pane geometry of one painting call, statements compiled from
// formula text and calculated over bars, and pixel sets to compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formula/eval/ZkIndexDraw.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/formula/draw/SchemeGuard.h"
#include "tests/support/DibSurface.h"

namespace statementtest {

// The scheme: the chart background (COLOR01), falling (COLOR02) and rising
// (COLOR03) colours; statements without a colour draw in the inverse of the
// background.
constexpr COLORREF kBackground = RGB(0x10, 0x20, 0x30);
constexpr COLORREF kFalling = RGB(0x00, 0xA0, 0x00);
constexpr COLORREF kRising = RGB(0xC8, 0x00, 0x00);
constexpr COLORREF kInverse = kBackground ^ 0xFFFFFFu;
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);  // COLOR0000FF in a formula

using zktest::Block;
using zktest::Join;
using zktest::Pixel;
using zktest::PixelSet;
using zktest::Steps;

// Pixels of a row or a column, both ends included.
inline PixelSet Row(int y, int x0, int x1) { return Block(std::min(x0, x1), y, std::max(x0, x1) + 1, y + 1); }
inline PixelSet Column(int x, int y0, int y1) { return Block(x, std::min(y0, y1), x + 1, std::max(y0, y1) + 1); }

// An off-screen bitmap as the chart draws into, filled with the background.
class Surface : public zktest::DibSurface {
 public:
  Surface(int width, int height) : DibSurface(width, height, kBackground) {}
};

// The pixels a one-pixel pen sets from (x0, y0) up to (x1, y1), as the
// context draws lines: for segments whose pixels are not worked out by hand.
inline PixelSet SegmentPixels(int x0, int y0, int x1, int y1, int width = 240, int height = 240) {
  Surface s(width, height);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(s.Dc(), HGDI(pen));
  MoveToEx(s.Dc(), x0, y0, nullptr);
  LineTo(s.Dc(), x1, y1);
  SelectObject(s.Dc(), old);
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
    painttest::SchemeGuard::SetColour(1, kBackground);
    painttest::SchemeGuard::SetColour(2, kFalling);
    painttest::SchemeGuard::SetColour(3, kRising);
    KLineMode = 0;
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
    d->Paint(s.Bitmap(), g.gap, g.width, bar, previous, g.first, g.count, bar, previous, g.scale, g.bottomValue,
             g.topValue, g.pane, g.inverted);
  }

 private:
  const painttest::SchemeGuard scheme_;
  std::vector<KLineRecord> bars_;
};

}  // namespace statementtest
