// Bar-shaped outputs of an indicator: candles with their highest and lowest
// price marks, high-low bars, towers and volume bars.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/routines/ChartSettings.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/draw/ZkIndexPaint.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/series/KLineRecord.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace outputpaint {
namespace {

Trend TrendOf(int32_t open, int32_t close) {
  return close > open ? Trend::kRise : (close < open ? Trend::kFall : Trend::kFlat);
}

// Shadows in the middle column: from the body edge toward the high to the
// high's row, and from the row past the body's other edge to the low's row
// (on a flipped axis the figure is mirrored).
void PaintShadows(const PaneContext &c, int mid, int top, int bottom, int highRow, int lowRow) {
  const int highEdge = c.flip ? bottom : top;
  const int lowEdge = c.flip ? top : bottom;
  if (highRow != highEdge) {
    const int d = highRow < highEdge ? -1 : 1;
    MoveToEx(c.dc, mid, highEdge, nullptr);
    LineTo(c.dc, mid, highRow + d);
  }
  if (lowRow != lowEdge) {
    const int d = lowRow < lowEdge ? -1 : 1;
    MoveToEx(c.dc, mid, lowEdge + d, nullptr);
    LineTo(c.dc, mid, lowRow + d);
  }
}

struct BarRows {
  int open, high, low, close;
};

BarRows RowsOf(const PaneContext &c, const KLineRecord &r) {
  return {c.Row(c.Price(r.open)), c.Row(c.Price(r.high)), c.Row(c.Price(r.low)), c.Row(c.Price(r.close))};
}

void PaintCandle(const PaneContext &c, const TrendTools &tools, Trend trend, const BarSlot &slot, const BarRows &y) {
  const int top = std::min(y.open, y.close);
  const int bottom = std::max(y.open, y.close);
  PaintBlock(c, tools, trend, slot, top, bottom, trend != Trend::kFall && KLineMode != 0);
  tools.SelectPen(trend);
  PaintShadows(c, SlotMiddle(slot), top, bottom, y.high, y.low);
}

// A vertical line from the high's row to one row past the low's row, the
// open tick left of the middle and the close tick right of it.
void PaintHighLowBar(const PaneContext &c, const TrendTools &tools, Trend trend, const BarSlot &slot,
                     const BarRows &y) {
  if (y.high == y.low) {
    PaintBlock(c, tools, trend, slot, y.high, y.high, false);
    return;
  }
  tools.SelectPen(trend);
  const int past = y.low < y.high ? -1 : 1;
  if (slot.left == slot.right) {
    MoveToEx(c.dc, slot.left, y.high, nullptr);
    LineTo(c.dc, slot.left, y.low + past);
    return;
  }
  const int mid = SlotMiddle(slot);
  MoveToEx(c.dc, mid, y.high, nullptr);
  LineTo(c.dc, mid, y.low + past);
  const int k = ((mid - slot.left) * 3) / 5;
  MoveToEx(c.dc, mid - k, y.open, nullptr);
  LineTo(c.dc, mid + 1, y.open);
  const int closeEnd = (mid + 1 >= slot.right && k != 0) ? slot.right + 1 : slot.right;
  MoveToEx(c.dc, mid, y.close, nullptr);
  LineTo(c.dc, closeEnd, y.close);
}

// A block between the rows of two prices.
void PaintPriceBlock(const PaneContext &c, const TrendTools &tools, Trend trend, const BarSlot &slot, int32_t a,
                     int32_t b, bool hollow) {
  const int ya = c.Row(c.Price(a));
  const int yb = c.Row(c.Price(b));
  PaintBlock(c, tools, trend, slot, std::min(ya, yb), std::max(ya, yb), hollow);
}

// The arrow of a price mark, its tip next to the bar's middle column, and
// its run pointing away from the bar (dir -1 to the left).
void PaintPriceArrow(const PaneContext &c, int mid, int y, int dir) {
  const COLORREF colour = SchemeColour(13);
  c.bitmap->SetPixel(mid + dir, y, colour);
  for (int d = -1; d <= 1; ++d) c.bitmap->SetPixel(mid + 2 * dir, y + d, colour);
  for (int d = -2; d <= 2; ++d) c.bitmap->SetPixel(mid + 3 * dir, y + d, colour);
  for (int x = 4; x <= 11; ++x) c.bitmap->SetPixel(mid + x * dir, y, colour);
}

// One price mark: the arrow and the price left of the bar when it fits,
// else right of it; the text kept under the title line (the high) or at
// most 4 pixels past the pane's bottom (the low).
void PaintPriceMark(const PaneContext &c, int mid, int32_t price, bool high) {
  const int y = c.Row(c.Price(price));
  char text[64];
  const int decimals = std::clamp(c.priceDecimals, 0, 15);
  const int len = std::snprintf(text, sizeof text, "%.*f", decimals, c.Price(price) * c.factor);
  const int n = std::clamp(len, 0, static_cast<int>(sizeof text) - 1);
  SIZE size{};
  GetTextExtentPoint32A(c.dc, text, n, &size);
  const bool left = mid - size.cx - 15 > c.pane.left;
  PaintPriceArrow(c, mid, y, left ? -1 : 1);
  const int x = left ? mid - 13 - size.cx : mid + 13;
  int top = y - size.cy / 2;
  if (high) {
    top = std::max(top, static_cast<int>(c.pane.top) + kPaneTitleHeight);
  } else if (top + size.cy > c.pane.bottom + 4) {
    top = static_cast<int>(c.pane.bottom) + 4 - size.cy;
  }
  const COLORREF previous = SetTextColor(c.dc, SchemeColour(43));
  TextOutA(c.dc, x, top, text, n);
  SetTextColor(c.dc, previous);
}

const KLineRecord *BarRecords(const CZkIndexVariable &v) { return static_cast<const KLineRecord *>(v.values); }

// Calls paint(tools, record, slot) with the output's record for each visible
// chart bar that maps onto one of its records, the output's pens and brushes
// made once around them all.
template <class Record, class Paint>
void ForEachRecord(const PaneContext &c, const CZkIndexVariable &v, Paint &&paint) {
  const Record *records = static_cast<const Record *>(v.values);
  if (records == nullptr) return;
  const TrendTools tools(c, BarTrendColours(v));
  ForEachMappedBar(c.window, [&](uint32_t i, uint32_t j) {
    if (j < v.valueBars) paint(tools, records[j], c.Slot(i));
  });
}

using PriceBarPainter = void (*)(const PaneContext &, const TrendTools &, Trend, const BarSlot &, const BarRows &);

// Candles or high-low bars, each marked for selection at its close.
void PaintPriceBars(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks, PriceBarPainter paint) {
  ForEachRecord<KLineRecord>(c, v, [&](const TrendTools &tools, const KLineRecord &r, const BarSlot &slot) {
    const BarRows y = RowsOf(c, r);
    paint(c, tools, TrendOf(r.open, r.close), slot, y);
    marks.Offer(SlotMiddle(slot), y.close);
  });
}

}  // namespace

TrendColours BarTrendColours(const CZkIndexVariable &v) {
  TrendColours t{};
  if ((v.flags & kVarHasColor) != 0) {
    const COLORREF own = v.GetColor();
    std::fill(std::begin(t.pen), std::end(t.pen), own);
    std::fill(std::begin(t.brush), std::end(t.brush), own);
    std::fill(std::begin(t.pixel), std::end(t.pixel), own);
    return t;
  }
  const COLORREF rise = SchemeColour(3), fall = SchemeColour(2), flat = ~SchemeColour(1) & 0xFFFFFFu;
  t.pen[0] = t.brush[0] = t.pixel[0] = rise;
  t.pen[1] = t.brush[1] = t.pixel[1] = fall;
  t.pen[2] = t.brush[2] = flat;
  t.pixel[2] = rise;
  return t;
}

TrendTools::TrendTools(const PaneContext &c, const TrendColours &colours)
    : dc_(c.dc), colours_(colours), pen_{}, brush_{}, previousPen_(nullptr) {
  for (int t = 0; t < 3; ++t) {
    pen_[t] = CreatePen(PS_SOLID, 1, colours.pen[t]);
    brush_[t] = CreateSolidBrush(colours.brush[t]);
  }
  previousPen_ = GetCurrentObject(dc_, OBJ_PEN);
}

TrendTools::~TrendTools() {
  SelectObject(dc_, previousPen_);
  for (int t = 0; t < 3; ++t) {
    DeleteObject(HGDI(pen_[t]));
    DeleteObject(HGDI(brush_[t]));
  }
}

void TrendTools::SelectPen(Trend t) const { SelectObject(dc_, HGDI(pen_[static_cast<int>(t)])); }

void PaintBlock(const PaneContext &c, const TrendTools &tools, Trend trend, const BarSlot &slot, int top, int bottom,
                bool hollow) {
  if (top == bottom) {
    if (slot.left == slot.right) {
      c.bitmap->SetPixel(slot.left, top, tools.Pixel(trend));
      return;
    }
    tools.SelectPen(trend);
    MoveToEx(c.dc, slot.left, top, nullptr);
    LineTo(c.dc, slot.right, top);
    return;
  }
  if (slot.left == slot.right) {
    tools.SelectPen(trend);
    MoveToEx(c.dc, slot.left, top, nullptr);
    LineTo(c.dc, slot.left, bottom + 1);
    return;
  }
  const RECT r{slot.left, top, slot.right, bottom + 1};
  if (hollow) {
    FrameRectNormalized(c.dc, r, tools.Brush(trend));
  } else {
    FillRectNormalized(c.dc, r, tools.Brush(trend));
  }
}

void PaintCandles(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  PaintPriceBars(c, v, marks, PaintCandle);
}

void PaintHighLowBars(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  PaintPriceBars(c, v, marks, PaintHighLowBar);
}

void PaintTowers(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  ForEachRecord<TowerRecord>(c, v, [&](const TrendTools &tools, const TowerRecord &r, const BarSlot &slot) {
    if (r.state < 0 || r.state > 6) return;
    const bool rising = r.state <= 3 || r.state == 6;
    if (rising) PaintPriceBlock(c, tools, Trend::kRise, slot, r.upTop, r.upBottom, KLineMode != 0);
    if (r.state >= 3) PaintPriceBlock(c, tools, Trend::kFall, slot, r.downA, r.downB, false);
    const bool markFirstPair = r.state <= 2 || r.state == 6;
    marks.Offer(SlotMiddle(slot), c.Row(c.Price(markFirstPair ? r.upTop : r.downA)));
  });
}

void PaintVolumeBars(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  const TrendTools tools(c, BarTrendColours(v));
  const int base = c.Row(c.StickBase());
  const int plotTop = static_cast<int>(c.pane.top) + kPaneTitleHeight;
  const int plotBottom = static_cast<int>(c.pane.bottom);
  ForEachMappedBar(c.window, [&](uint32_t i, uint32_t j) {
    const double value = v.GetValue(j);
    if (!std::isfinite(value)) return;
    const int y = c.Row(value);
    const int top = std::max(std::min(y, base), plotTop);
    const int bottom = std::min(std::max(y, base), plotBottom);
    if (top > bottom) return;
    const KLineRecord &bar = c.window.bars[j];
    const Trend trend = bar.close >= bar.open ? Trend::kRise : Trend::kFall;
    const BarSlot slot = c.Slot(i);
    PaintBlock(c, tools, trend, slot, top, bottom, trend == Trend::kRise && KLineMode != 0);
    marks.Offer(SlotMiddle(slot), c.max <= 0 ? bottom : top);
  });
}

void PaintPriceMarks(const PaneContext &c, const CZkIndexVariable &v) {
  const KLineRecord *records = BarRecords(v);
  if (records == nullptr) return;
  bool any = false;
  int32_t highest = 0, lowest = 0;
  uint32_t highBar = 0, lowBar = 0;
  ForEachMappedBar(c.window, [&](uint32_t i, uint32_t j) {
    if (j >= v.valueBars) return;
    const KLineRecord &r = records[j];
    if (!any || r.high > highest) {
      highest = r.high;
      highBar = i;
    }
    if (!any || r.low < lowest) {
      lowest = r.low;
      lowBar = i;
    }
    any = true;
  });
  if (!any) return;
  PaintPriceMark(c, SlotMiddle(c.Slot(highBar)), highest, true);
  PaintPriceMark(c, SlotMiddle(c.Slot(lowBar)), lowest, false);
}

}  // namespace outputpaint
