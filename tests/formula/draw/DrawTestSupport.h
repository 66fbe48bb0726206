// Helpers of the pane drawing tests: a colour and font scheme whose entries
// all differ, a surface in the scheme's background, and an indicator made by
// hand (outputs with chosen values over day bars) drawn into it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/ColorFont.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/ChartMarks.h"
#include "formula/draw/PaneGeometry.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "platform/gdi/Draw.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/formula/draw/SchemeGuard.h"
#include "tests/support/DibSurface.h"

namespace drawtest {

using zktest::Pixel;
using zktest::PixelSet;

// COLORnn while the object lives: every entry a different colour, none of
// them the surface's background, black or white; FONT06 a 12-pixel font;
// KLineMode and AntiAlias 0.
class TestScheme : public painttest::SchemeGuard {
 public:
  TestScheme() {
    for (int n = 1; n <= kColorCount; ++n) SetColour(n, Of(n));
    SetFont(6, 0, 12, "宋体");
    KLineMode = 0;
    AntiAlias = 0;
  }

  static COLORREF Of(int n) { return RGB(20 + n * 3, 210 - n * 2, 40 + n); }
};

inline COLORREF Colour(int n) { return TestScheme::Of(n); }
inline COLORREF Inverse(COLORREF c) { return ~c & 0xFFFFFFu; }

inline constexpr COLORREF kBackground = RGB(1, 2, 3);

// A surface of the given size filled with kBackground.
class Surface : public zktest::DibSurface {
 public:
  explicit Surface(int width = 220, int height = 140) : DibSurface(width, height, kBackground) {}
};

// The one-pixel frame just inside the rectangle [left, right) x [top, bottom).
inline PixelSet Frame(int left, int top, int right, int bottom) {
  PixelSet s;
  for (const Pixel &p : zktest::Block(left, top, right, bottom))
    if (p.first == left || p.first == right - 1 || p.second == top || p.second == bottom - 1) s.insert(p);
  return s;
}
// A column from `top` and a row from `left`, the far end left out.
inline PixelSet Column(int x, int top, int bottom) { return zktest::Block(x, top, x + 1, bottom); }
inline PixelSet Row(int y, int left, int right) { return zktest::Block(left, y, right, y + 1); }
// The set mirrored about the plot of a pane from 0 to `bottom`: rows
// bottom - o and 17 + o change places.
inline PixelSet Mirrored(const PixelSet &s, int bottom) {
  PixelSet m;
  for (const Pixel &p : s) m.insert({p.first, kPaneTitleHeight + bottom - p.second});
  return m;
}

// What a Draw call is given besides the indicator's bars and times.
struct DrawArgs {
  RECT pane{0, 0, 200, 117};  // plot height 100
  uint32_t first = 0;
  uint32_t count = 0;  // 0: every chart bar
  double width = 5;     // slot k: columns 6k + 1 to 6k + 5, centre and middle 6k + 3
  double gap = 1;
  double min = 0;
  double max = 100;
  bool flip = false;
  double factor = 1.0;
  bool chain = false;
  bool antialias = false;
  const ChartPositionMark *positions = nullptr;
  int positionCount = 0;
  const ChartOrderMark *orders = nullptr;
  int orderCount = 0;
  double lastPrice = 0;
  bool lastPriceLine = false;
};

// Day d of the chart, counted from 2010-03-01.
inline PackedMinuteStamp Day(int d) {
  PackedMinuteStamp t = PackedMinuteStamp::Make(2010, 3, 1);
  for (int k = 0; k < d; ++k) t.NextDay();
  return t;
}

// Day bars of whole-unit prices (integers x 100).
inline std::vector<KLineRecord> FlatBars(size_t n, double price = 50) {
  std::vector<formulatest::BarPrices> shapes(n, formulatest::BarPrices{price, price, price, price, 100});
  return formulatest::MakeBars(shapes);
}

// A hand-made indicator over bars, its outputs' values set directly; the
// chart's bar times are the bars' times unless a test changes them.
class TestIndicator {
 public:
  explicit TestIndicator(std::vector<KLineRecord> bars) : bars_(std::move(bars)) {
    record_ = formulatest::TestNameRecord();
    record_.nameFlags = 2;
    index.nameRecord = &record_;
    index.barCount = static_cast<uint32_t>(bars_.size());
    times = formulatest::TimesOf(bars_);
  }

  // An output of a style with one double per bar.
  CZkIndexVariable *AddValues(uint8_t style, const std::vector<double> &values, COLORREF colour = RGB(200, 0, 0),
                              uint32_t lineThick = 1) {
    return AddValuesTo(index, style, values, colour, lineThick);
  }
  static CZkIndexVariable *AddValuesTo(CZkIndex &ix, uint8_t style, const std::vector<double> &values,
                                       COLORREF colour = RGB(200, 0, 0), uint32_t lineThick = 1) {
    CZkIndexVariable *v = NewOutput(ix, style, values.size(), sizeof(double), colour, lineThick);
    std::memcpy(v->values, values.data(), values.size() * sizeof(double));
    return v;
  }
  // A new indicator at the end of the chain, calculated over the same bars
  // (`calculated` of them, 0: all).
  CZkIndex *AddChained(uint32_t calculated = 0) {
    CZkIndex **slot = &index.next;
    while (*slot != nullptr) slot = &(*slot)->next;
    *slot = new CZkIndex();
    (*slot)->nameRecord = &record_;
    (*slot)->barCount = calculated != 0 ? calculated : static_cast<uint32_t>(bars_.size());
    return *slot;
  }
  // A candle or high-low bar output of bar records.
  CZkIndexVariable *AddBars(uint8_t style, const std::vector<KLineRecord> &records) {
    CZkIndexVariable *v = NewOutput(index, style, records.size(), sizeof(KLineRecord), 0, 1);
    std::memcpy(v->values, records.data(), records.size() * sizeof(KLineRecord));
    return v;
  }
  CZkIndexVariable *AddTowers(const std::vector<TowerRecord> &records) {
    CZkIndexVariable *v = NewOutput(index, kStyleTowerStick, records.size(), sizeof(TowerRecord), 0, 1);
    std::memcpy(v->values, records.data(), records.size() * sizeof(TowerRecord));
    return v;
  }
  // The output's colour given in the formula.
  static void GiveColour(CZkIndexVariable *v, COLORREF c) {
    v->flags |= kVarHasColor;
    v->colour = c;
  }
  // The output's colour given as a scheme colour (SYSCOLORn is COLORn+1).
  static void GiveSchemeColour(CZkIndexVariable *v, int n) {
    v->flags |= kVarHasColor | kVarSchemeColor;
    v->colourEntry = &ColorTable[n - 1];
  }

  void Draw(Surface &s, const DrawArgs &a = DrawArgs()) {
    const uint32_t timeCount = static_cast<uint32_t>(times.size());
    index.Draw(s.Bitmap(), a.pane, a.first, a.count != 0 ? a.count : timeCount, times.data(), timeCount, bars_.data(),
               static_cast<uint32_t>(bars_.size()), a.width, a.gap, a.min, a.max, a.flip, a.factor, a.chain,
               a.antialias, a.positions, a.positionCount, a.orders, a.orderCount, a.lastPrice, a.lastPriceLine);
  }

  const std::vector<KLineRecord> &Bars() const { return bars_; }

  // Puts bar k on day days[k] of the chart (0 = 2010-03-01), the chart's
  // times being every day from day 0 to the last of them; the days between
  // have no bar.
  void SpreadOver(const std::vector<int> &days) {
    times.clear();
    const int last = days.empty() ? -1 : days.back();
    for (int d = 0; d <= last; ++d) times.push_back(Day(d));
    for (size_t k = 0; k < bars_.size() && k < days.size(); ++k) bars_[k].time = Day(days[k]);
  }

  CZkIndex index;
  std::vector<PackedMinuteStamp> times;

 private:
  static CZkIndexVariable *NewOutput(CZkIndex &ix, uint8_t style, size_t n, size_t element, COLORREF colour,
                                     uint32_t lineThick) {
    auto *v = new CZkIndexVariable();
    v->flags = kVarOutput;
    v->style = style;
    v->colour = colour;
    v->lineThick = lineThick;
    v->values = MemAlloc(n * element > 0 ? n * element : 1);
    v->valueBars = static_cast<uint32_t>(n);
    ix.AddVariable(v);
    return v;
  }

  std::vector<KLineRecord> bars_;
  StkNameRecord record_{};
};

// A drawing statement of a kind whose condition holds at the marked bars
// of `bars` (a kind with a condition), appended to the indicator's list.
inline CZkIndexDraw *AddStatement(CZkIndex &ix, int32_t kind, uint32_t bars, std::initializer_list<uint32_t> marked) {
  auto *d = new CZkIndexDraw();
  d->kind = kind;
  d->bufferBars = bars;
  if (d->HasMask()) {
    d->mask = static_cast<uint8_t *>(MemAlloc(bars / 8 + 1));
    std::memset(d->mask, 0, bars / 8 + 1);
    for (uint32_t j : marked) d->mask[j / 8] |= static_cast<uint8_t>(1u << (j % 8));
  }
  ix.AddDrawing(d);
  return d;
}

// Series s (0-3) of a statement, one value per bar.
inline void SetSeries(CZkIndexDraw *d, int s, const std::vector<double> &values) {
  MemFree(d->series[s]);
  d->series[s] = static_cast<double *>(MemAlloc(values.size() * sizeof(double) + 1));
  std::memcpy(d->series[s], values.data(), values.size() * sizeof(double));
}

// A time between day bar n and the next: a chart bar no day bar has.
inline PackedMinuteStamp TimeAfter(const KLineRecord &bar) {
  PackedMinuteStamp t = bar.time;
  t.value |= 10u << 6;  // 10 o'clock of that day
  return t;
}

}  // namespace drawtest
