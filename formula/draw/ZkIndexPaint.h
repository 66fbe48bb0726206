// What the painting of an indicator's outputs shares between its units: the
// pane being painted (bitmap, rectangle, visible window, bar geometry and
// value mapping), the GDI objects of one output, the selection marks, and
// the painter of each output style.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/routines/ChartRoutines.h"
#include "formula/draw/PaneGeometry.h"
#include "formula/draw/PaneTools.h"
#include "formula/draw/PaneWindow.h"
#include "platform/gdi/GdiTypes.h"

class CZkIndexVariable;
class EDibBitmap;

namespace outputpaint {

// One pass of painting an indicator into a pane.
struct PaneContext {
  EDibBitmap *bitmap = nullptr;
  HDC dc = nullptr;
  RECT pane{};
  PaneWindow window;
  double width = 0;  // bar width and gap in pixels
  double gap = 0;
  double min = 0;  // the pane's value range
  double max = 0;
  double pixelsPerUnit = 0;
  bool flip = false;
  double factor = 1.0;  // multiplies the printed highest and lowest prices
  bool antialias = false;
  uint32_t divisor = 1;  // price divisor of the instrument (at least 1)
  int priceDecimals = 0;

  // Row of a value.
  int Row(double value) const { return ValueToY(pane, flip, value, min, pixelsPerUnit); }
  // Slot of chart bar i.
  BarSlot Slot(uint32_t i) const {
    return BarSlotAt(pane, width, gap, static_cast<int64_t>(i) - static_cast<int64_t>(window.first));
  }
  // An integer price of the instrument as a value.
  double Price(int32_t price) const { return static_cast<double>(price) / divisor; }
  // Where sticks start.
  double StickBase() const { return ::StickBase(min, max); }
};

// Middle column of a slot, where candles, bars and towers put their shadow.
inline int SlotMiddle(const BarSlot &s) { return (s.left + s.right) >> 1; }

// Rising, falling and flat bars.
enum class Trend { kRise = 0, kFall = 1, kFlat = 2 };

// The colours of bars by trend: pens, brushes, and single pixels.
struct TrendColours {
  COLORREF pen[3];
  COLORREF brush[3];
  COLORREF pixel[3];
};
// Rising COLOR03, falling COLOR02, a flat pen in the inverse of the chart
// background (its single pixel rising); all the output's colour when it
// has one.
TrendColours BarTrendColours(const CZkIndexVariable &v);

// Pens and brushes of the three trends for one output; the context's pen is
// put back and every object deleted when the object goes.
class TrendTools {
 public:
  TrendTools(const PaneContext &c, const TrendColours &colours);
  ~TrendTools();
  TrendTools(const TrendTools &) = delete;
  TrendTools &operator=(const TrendTools &) = delete;

  void SelectPen(Trend t) const;
  HBRUSH Brush(Trend t) const { return brush_[static_cast<int>(t)]; }
  COLORREF Pixel(Trend t) const { return colours_.pixel[static_cast<int>(t)]; }

 private:
  HDC dc_;
  TrendColours colours_;
  HPEN pen_[3];
  HBRUSH brush_[3];
  HGDIOBJ previousPen_;
};

// A block over a bar slot covering rows top to bottom (both included, top
// not below bottom): one row is a pixel in a one-pixel slot, else a line
// over the slot; a taller block is a vertical line in a one-pixel slot,
// else a filled rectangle, or a framed one when hollow.
void PaintBlock(const PaneContext &c, const TrendTools &tools, Trend trend, const BarSlot &slot, int top, int bottom,
                bool hollow);

// Selection marks of one output: the first painted point and each later
// point at least 70 pixels right of the last mark, XORed in white over the
// painted output.
class SelectionMarks {
 public:
  explicit SelectionMarks(bool active) : active_(active) {}
  void Offer(int x, int y);
  void Paint(HDC dc) const;

 private:
  bool active_;
  std::vector<POINT> points_;
};

// Painters of the output styles.
void PaintLine(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintVolumeBands(const PaneContext &c, const CZkIndexVariable &v);
void PaintSticks(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintDots(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintCandles(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintHighLowBars(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintTowers(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
void PaintVolumeBars(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks);
// The highest and lowest price marks over the visible bars of a candle or
// high-low bar output.
void PaintPriceMarks(const PaneContext &c, const CZkIndexVariable &v);

}  // namespace outputpaint
