// Helpers of the pane drawing tests: a colour and font scheme whose entries
// all differ, a 24-bit surface selected into a memory context, and an
// indicator made by hand (outputs with chosen values over day bars) drawn
// into it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "chart/routines/ChartSettings.h"
#include "core/base/Memory.h"
#include "core/env/ColorFont.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/ChartMarks.h"
#include "formula/draw/PaneGeometry.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "tests/formula/FormulaTestSupport.h"

namespace drawtest {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// COLORnn while the object lives: every entry a different colour, none of
// them the surface's background, black or white; FONT06 a 12-pixel font;
// KLineMode and AntiAlias 0.
class TestScheme {
 public:
  TestScheme() {
    std::memcpy(colours_, ColorTable, sizeof colours_);
    std::memcpy(fonts_, FontTable, sizeof fonts_);
    for (int n = 1; n <= kColorCount; ++n) ColorTable[n - 1] = static_cast<int32_t>(Of(n));
    ParseFontValue("0,12,宋体", &FontTable[5]);
    KLineMode = 0;
    AntiAlias = 0;
  }
  ~TestScheme() {
    std::memcpy(ColorTable, colours_, sizeof colours_);
    std::memcpy(FontTable, fonts_, sizeof fonts_);
    KLineMode = kLineMode_;
    AntiAlias = antiAlias_;
  }
  TestScheme(const TestScheme &) = delete;
  TestScheme &operator=(const TestScheme &) = delete;

  static COLORREF Of(int n) { return RGB(20 + n * 3, 210 - n * 2, 40 + n); }

 private:
  int32_t colours_[kColorCount];
  FontRecord fonts_[kFontCount];
  int32_t kLineMode_ = KLineMode;
  int32_t antiAlias_ = AntiAlias;
};

inline COLORREF Colour(int n) { return TestScheme::Of(n); }
inline COLORREF Inverse(COLORREF c) { return ~c & 0xFFFFFFu; }

inline constexpr COLORREF kBackground = RGB(1, 2, 3);

// A surface of the given size in a memory context with a transparent text
// background, filled with kBackground.
class Surface {
 public:
  explicit Surface(int width = 220, int height = 140) : dc_(CreateCompatibleDC(nullptr)) {
    bitmap.Create(dc_, width, height);
    previous_ = bitmap.SelectInto(dc_);
    SetBkMode(dc_, TRANSPARENT);
    Fill(kBackground);
  }
  ~Surface() {
    bitmap.Deselect(previous_);
    DeleteDC(dc_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return bitmap.GetWidth(); }
  int Height() const { return bitmap.GetHeight(); }

  void Fill(COLORREF c) {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) bitmap.SetPixel(x, y, c);
  }
  COLORREF At(int x, int y) const {
    BYTE r = 0, g = 0, b = 0;
    bitmap.GetPixel(x, y, &r, &g, &b);
    return RGB(r, g, b);
  }
  // Every pixel of that colour.
  PixelSet Of(COLORREF c) const {
    PixelSet found;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (At(x, y) == c) found.insert({x, y});
    return found;
  }
  // Every pixel that is not the background.
  PixelSet Painted() const {
    PixelSet found;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (At(x, y) != kBackground) found.insert({x, y});
    return found;
  }
  // How many pixels of each colour the surface holds.
  std::map<COLORREF, int> Colours() const {
    std::map<COLORREF, int> found;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) ++found[At(x, y)];
    return found;
  }

  EDibBitmap bitmap;

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Pixels of the rectangle [left, right) x [top, bottom).
inline PixelSet Block(int left, int top, int right, int bottom) {
  PixelSet s;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) s.insert({x, y});
  return s;
}
// The one-pixel frame just inside that rectangle.
inline PixelSet Frame(int left, int top, int right, int bottom) {
  PixelSet s;
  for (const Pixel &p : Block(left, top, right, bottom))
    if (p.first == left || p.first == right - 1 || p.second == top || p.second == bottom - 1) s.insert(p);
  return s;
}
inline PixelSet Column(int x, int top, int bottom) { return Block(x, top, x + 1, bottom); }
inline PixelSet Row(int y, int left, int right) { return Block(left, y, right, y + 1); }
inline PixelSet Join(std::initializer_list<PixelSet> parts) {
  PixelSet s;
  for (const PixelSet &p : parts) s.insert(p.begin(), p.end());
  return s;
}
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
    for (const KLineRecord &b : bars_) times.push_back(b.time);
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
    index.Draw(&s.bitmap, a.pane, a.first, a.count != 0 ? a.count : timeCount, times.data(), timeCount, bars_.data(),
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
