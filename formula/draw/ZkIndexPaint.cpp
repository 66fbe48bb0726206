// CZkIndex::Draw: one indicator of a chart pane painted into the chart's
// off-screen bitmap in its order of work: pictures, outputs by style, the
// other drawing statements, the chained indicators, then the trade marks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/wnd/EDibBitmap.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/ChartMarks.h"
#include "formula/draw/ZkIndexDrawPaint.h"
#include "formula/draw/ZkIndexMarks.h"
#include "formula/draw/ZkIndexPaint.h"
#include "formula/draw/ZkIndexStatementBars.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace outputpaint {
namespace {

// What one Draw call was given.
struct DrawRequest {
  EDibBitmap *bitmap;
  RECT pane;
  uint32_t first;
  uint32_t count;
  const PackedMinuteStamp *times;
  uint32_t timeCount;
  const KLineRecord *bars;
  uint32_t barLength;
  double width;
  double gap;
  double min;
  double max;
  bool flip;
  double factor;
  bool antialias;
  double lastPrice;
  bool lastPriceLine;
};

// The indicator in place of what it would draw when its calculation ran out
// of time.
void PaintTimeOutMessage(const CZkIndex &ix, HDC dc, const RECT &pane) {
  const PaneTextScope text(dc);
  char message[128];
  const int nameLength = static_cast<int>(strnlen(ix.name, sizeof ix.name));
  const int len = std::snprintf(message, sizeof message, "指标 %.*s 计算超时，已停止计算。", nameLength, ix.name);
  TextOutA(dc, static_cast<int>(pane.left) + 4, static_cast<int>(pane.top) + 21, message,
           std::clamp(len, 0, static_cast<int>(sizeof message) - 1));
}

// The pane's context for this indicator, with the value range it draws in.
PaneContext MakeContext(const CZkIndex &ix, const DrawRequest &r, double min, double max) {
  PaneContext c;
  c.bitmap = r.bitmap;
  c.dc = r.bitmap->GetDC();
  c.pane = r.pane;
  c.window = PaneWindow{r.first, r.count, r.times, r.timeCount, r.bars, r.barLength, ix.barCount};
  c.width = r.width;
  c.gap = r.gap;
  c.min = min;
  c.max = max;
  c.pixelsPerUnit = PlotHeight(r.pane) / (max - min);
  c.flip = r.flip;
  c.factor = r.factor;
  c.antialias = r.antialias;
  if (ix.nameRecord != nullptr) {
    const uint32_t divisor = ix.nameRecord->priceDivisor;  // a packed field: copied, never bound
    c.divisor = std::max<uint32_t>(divisor, 1);
    c.priceDecimals = ix.nameRecord->nameFlags;
  }
  return c;
}

// A solid one-pixel COLOR38 line at the last price's row.
void PaintLastPriceLine(const PaneContext &c, double lastPrice) {
  if (!(c.min <= lastPrice && lastPrice <= c.max)) return;
  const PenScope pen(c.dc, 1, SchemeColour(38));
  const int y = c.Row(lastPrice);
  MoveToEx(c.dc, static_cast<int>(c.pane.left) + 1, y, nullptr);
  LineTo(c.dc, static_cast<int>(c.pane.right) - 1, y);
}

// One statement: its remembered point cleared, then painted at its bars.
void PaintStatement(CZkIndexDraw &d, const PaneContext &c) {
  d.lastX = kNoPoint;
  d.lastY = kNoPoint;
  const statementpaint::PictureContexts pictures;
  ForEachStatementBar(d, c.window, [&](const StatementBar &b) {
    d.Paint(c.bitmap, c.gap, c.width, static_cast<int32_t>(b.bar), b.previousBar, c.window.first, c.window.count,
            static_cast<int32_t>(b.dataBar), b.previousDataBar, c.pixelsPerUnit, c.min, c.max, c.pane, c.flip);
  });
}

// The pictures (pictures == true) or every other statement but the
// background ones, which the pane's background drawing paints.
void PaintStatements(const CZkIndex &ix, const PaneContext &c, bool pictures) {
  for (CZkIndexDraw *d = ix.drawings; d != nullptr; d = d->next) {
    if (d->kind == kDrawBkBmp || d->kind == kDrawGbk) continue;
    if ((d->kind == kDrawBmp) == pictures) PaintStatement(*d, c);
  }
}

// The highest and lowest price marks of the first candle or bar output,
// unless it has a colour of its own.
void PaintFirstPriceMarks(const PaneContext &c, const CZkIndexVariable &v, bool *taken) {
  if (!*taken && (v.flags & kVarHasColor) == 0) PaintPriceMarks(c, v);
  *taken = true;
}

// One output by its style; the highest and lowest price marks go with the
// first candle or bar output (when it has no colour of its own).
void PaintOutput(const PaneContext &c, const CZkIndexVariable &v, bool selected, bool *priceMarksTaken) {
  SelectionMarks marks(selected);
  switch (v.style) {
    case kStyleLine:
      PaintLine(c, v, marks);
      break;
    case kStyleInternal:
      PaintVolumeBands(c, v);
      PaintLine(c, v, marks);
      break;
    case kStyleColorStick:
    case kStyleStick:
      PaintSticks(c, v, marks);
      break;
    case kStyleVolStick:
      PaintVolumeBars(c, v, marks);
      break;
    case kStyleCircleDot:
    case kStyleCrossDot:
    case kStylePointDot:
      PaintDots(c, v, marks);
      break;
    case kStyleKStick:
      PaintCandles(c, v, marks);
      PaintFirstPriceMarks(c, v, priceMarksTaken);
      break;
    case kStyleBarStick:
      PaintHighLowBars(c, v, marks);
      PaintFirstPriceMarks(c, v, priceMarksTaken);
      break;
    case kStyleTowerStick:
      PaintTowers(c, v, marks);
      break;
    default:  // point and figure charts are not painted
      break;
  }
  marks.Paint(c.dc);
}

void PaintOutputs(const CZkIndex &ix, const PaneContext &c) {
  bool priceMarksTaken = false;
  for (const CZkIndexVariable *v = ix.variables; v != nullptr; v = v->next) {
    if ((v->flags & kVarOutput) == 0 || v->UsesSchemeColor0()) continue;
    PaintOutput(c, *v, ix.selected != 0, &priceMarksTaken);
  }
}

// The indicator's own painting; false when it draws nothing (a relative
// overlay without a range of its own, bars outside the window, no plot).
bool PaintIndicator(CZkIndex &ix, const DrawRequest &r) {
  double min = r.min, max = r.max;
  if (IsRelativeOverlay(ix.flags) && !ix.GetValueRange(r.pane, r.first, r.count, r.times, r.timeCount, r.bars,
                                                  r.barLength, &min, &max, r.flip, false)) {
    return false;
  }
  const PaneContext c = MakeContext(ix, r, min, max);
  if (!c.window.Overlaps() || PlotHeight(r.pane) <= 0) return false;
  const PaneTextScope text(c.dc);
  const ToolCache tools;
  if (r.lastPriceLine) PaintLastPriceLine(c, r.lastPrice);
  PaintStatements(ix, c, true);
  PaintOutputs(ix, c);
  PaintStatements(ix, c, false);
  return true;
}

void PaintTradeMarks(const CZkIndex &ix, const DrawRequest &r, const ChartPositionMark *positions,
                     int positionCount, const ChartOrderMark *orders, int orderCount) {
  TradeMarkScale scale{r.pane, r.min, r.max, r.flip, 0};
  if (ix.nameRecord != nullptr) scale.priceDecimals = ix.nameRecord->nameFlags;
  PaintOrderMarks(r.bitmap->GetDC(), scale, orders, orderCount);
  PaintPositionMarks(r.bitmap->GetDC(), scale, positions, positionCount, r.lastPrice);
}

}  // namespace
}  // namespace outputpaint

void CZkIndex::Draw(EDibBitmap *bitmap, const RECT &pane, uint32_t first, uint32_t count,
                    const PackedMinuteStamp *times, uint32_t timeCount, const KLineRecord *bars, uint32_t barLength,
                    double width, double gap, double min, double max, bool flip, double factor, bool chain,
                    bool antialias, const ChartPositionMark *positions, int positionCount,
                    const ChartOrderMark *orders, int orderCount, double lastPrice, bool lastPriceLine) {
  if (bitmap == nullptr || bitmap->GetDC() == nullptr) return;
  const outputpaint::DrawRequest request{bitmap, pane,  first, count, times,     timeCount, bars,      barLength, width,
                                         gap,    min,   max,   flip,  factor,    antialias, lastPrice, lastPriceLine};
  if (timedOut) {
    outputpaint::PaintTimeOutMessage(*this, bitmap->GetDC(), pane);
  } else if (!outputpaint::PaintIndicator(*this, request)) {
    return;
  }
  if (chain && next != nullptr) {
    next->Draw(bitmap, pane, first, count, times, timeCount, bars, barLength, width, gap, min, max, flip, 1.0, chain,
               antialias, nullptr, 0, nullptr, 0, lastPrice, false);
  }
  outputpaint::PaintTradeMarks(*this, request, positions, positionCount, orders, orderCount);
}
