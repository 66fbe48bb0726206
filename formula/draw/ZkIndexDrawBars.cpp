// Bars and fills of drawing statements: FILLRGN between two series,
// STICKLINE columns, DRAWKLINE candles and DRAWBARLINE high-low bars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "chart/routines/ChartSettings.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/draw/ZkIndexDrawPaint.h"
#include "platform/gdi/Draw.h"

namespace statementpaint {
namespace {

// Columns FILLRGN keeps between two bar centres: more than the widest bar
// step.
constexpr int kFillColumns = 128;

// Least and greatest row the two edges reach in one column.
struct ColumnRows {
  int least = 0;
  int greatest = 0;
  bool reached = false;

  void Add(int from, int to) {
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    least = reached ? std::min(least, low) : low;
    greatest = reached ? std::max(greatest, high) : high;
    reached = true;
  }
};

// Division rounding toward plus infinity, for any signs (divisor > 0).
int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The pixels of the edge from (x0, y0) to (x1, y1), both ends included, as
// Bresenham's line along its longer axis sets them: the shorter coordinate
// steps once the exact line lies half a pixel or more away (a tie steps).
// Column x goes to rows[x - x0]; x1 >= x0.
void RasteriseEdge(int x0, int y0, int x1, int y1, ColumnRows *rows) {
  const int64_t dx = static_cast<int64_t>(x1) - x0;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int sy = dy < 0 ? -1 : 1;
  if (dx == 0) {
    rows[0].Add(y0, y1);
    return;
  }
  for (int64_t j = 0; j <= dx; ++j) {
    if (dx >= ady) {
      // One pixel per column: the row rounded half up.
      const int64_t i = (2 * j * ady + dx) / (2 * dx);
      const int y = y0 + sy * static_cast<int>(i);
      rows[j].Add(y, y);
    } else {
      // The run of rows whose rounded column is this one.
      const int64_t from = std::max<int64_t>(0, CeilDiv((2 * j - 1) * ady, 2 * dx));
      const int64_t to = std::min<int64_t>(ady, CeilDiv((2 * j + 1) * ady, 2 * dx) - 1);
      if (from <= to) rows[j].Add(y0 + sy * static_cast<int>(from), y0 + sy * static_cast<int>(to));
    }
  }
}

// The columns xa..xb of the fill, each from its least to its greatest row,
// as one line a column in one call; the current position is left at the
// end of the last, as drawing them one by one leaves it.
void PaintColumns(HDC dc, int xa, int xb, const ColumnRows *rows, COLORREF colour) {
  POINT points[2 * kFillColumns];
  DWORD counts[kFillColumns];
  DWORD lines = 0;
  for (int x = xa; x <= xb; ++x) {
    const ColumnRows &c = rows[x - xa];
    if (!c.reached) continue;
    points[2 * lines] = POINT{x, c.least};
    points[2 * lines + 1] = POINT{x, c.greatest + 1};
    counts[lines++] = 2;
  }
  if (lines == 0) return;
  PenScope pen(dc, 1, colour);
  PolyPolyline(dc, points, counts, lines);
  const POINT &end = points[2 * lines - 1];
  MoveToEx(dc, end.x, end.y, nullptr);
}

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The four prices of a DRAWKLINE or DRAWBARLINE bar at a data bar.
struct BarPrices {
  double high = 0;
  double open = 0;
  double low = 0;
  double close = 0;
};

bool BarPricesAt(const CZkIndexDraw &d, int32_t dataBar, BarPrices *p) {
  return SeriesAt(d, 0, dataBar, &p->high) && SeriesAt(d, 1, dataBar, &p->open) && SeriesAt(d, 2, dataBar, &p->low) &&
         SeriesAt(d, 3, dataBar, &p->close) && AllFinite({p->high, p->open, p->low, p->close});
}

// Columns and rows of a DRAWKLINE or DRAWBARLINE bar.
struct BarShape {
  int left;
  int right;
  int mid;
  int open;
  int close;
  int high;
  int low;
};

BarShape ShapeOf(const Frame &f, int32_t bar, const BarPrices &p) {
  BarShape s;
  s.left = f.SlotLeft(bar);
  s.right = s.left + ClampToPixel(f.width);
  s.mid = Half(s.left + s.right);
  s.open = f.Y(p.open);
  s.close = f.Y(p.close);
  s.high = f.Y(p.high);
  s.low = f.Y(p.low);
  return s;
}

// A one-pixel-wide, one-row bar: its pixel in the statement's colour, else
// falling or rising.
COLORREF DotColor(const CZkIndexDraw &d, const BarPrices &p) {
  if (d.color != 0xFFFFFFFFu) return static_cast<COLORREF>(d.color);
  return SchemeColour(p.open > p.close ? 2 : 3);
}

}  // namespace

void PaintFillRgn(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t previousBar, int32_t dataBar,
                  int32_t previousDataBar) {
  double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  if (previousBar < 0 || !SeriesAt(d, 0, previousDataBar, &a1) || !SeriesAt(d, 1, previousDataBar, &a2) ||
      !SeriesAt(d, 0, dataBar, &b1) || !SeriesAt(d, 1, dataBar, &b2) || !AllFinite({a1, a2, b1, b2})) {
    return;
  }
  const int xa = f.CentreX(previousBar);
  const int xb = f.CentreX(bar);
  if (xb < xa || xb - xa >= kFillColumns) return;
  ColumnRows rows[kFillColumns];
  RasteriseEdge(xa, f.Y(a1), xb, f.Y(b1), rows);
  RasteriseEdge(xa, f.Y(a2), xb, f.Y(b2), rows);
  PaintColumns(f.dc, xa, xb, rows, StatementColor(d));
}

void PaintStickLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  double p1 = 0, p2 = 0, w = 0, e = 0;
  if (!SeriesAt(d, 0, dataBar, &p1) || !SeriesAt(d, 1, dataBar, &p2) || !SeriesAt(d, 2, dataBar, &w) ||
      !SeriesAt(d, 3, dataBar, &e) || !AllFinite({p1, p2, w})) {
    return;
  }
  const double slotStart = (f.width + f.gap) * (static_cast<double>(bar) - f.first) + f.gap;
  const int left = ClampToPixel(slotStart + f.width * (1 - w * 0.25) * 0.5) + static_cast<int>(f.pane.left);
  const int right = left + ClampToPixel(f.width * w * 0.25);
  const int top = std::min(f.Y(p1), f.Y(p2));
  const int bottom = std::max(f.Y(p1), f.Y(p2)) + 1;
  const COLORREF color = StatementColor(d);
  if (bottom - top == 1 && left == right) {
    f.target->SetPixel(left, top, color);
  } else if (bottom - top == 1 || left == right) {
    PenScope pen(f.dc, 1, color);
    if (left == right) {
      Line(f.dc, left, top, left, bottom);
    } else {
      Line(f.dc, left, top, right, top);
    }
  } else {
    BrushScope brush(color);
    const RECT body{left, top, right, bottom};
    if (e == 0) {
      FillRectNormalized(f.dc, body, brush.get());
    } else {
      FrameRectNormalized(f.dc, body, brush.get());
    }
  }
}

void PaintKLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  BarPrices p;
  if (!BarPricesAt(d, dataBar, &p)) return;
  const BarShape s = ShapeOf(f, bar, p);
  const int top = std::min(s.open, s.close);
  const int bottom = std::max(s.open, s.close) + 1;
  const COLORREF color = BarColor(d, p.open, p.close);
  PenScope pen(f.dc, 1, color);
  if (bottom - top == 1) {
    if (s.left == s.right) {
      f.target->SetPixel(s.left, top, DotColor(d, p));
    } else {
      Line(f.dc, s.left, top, s.right, top);
    }
  } else if (s.left == s.right) {
    Line(f.dc, s.left, top, s.left, bottom);
  } else {
    BrushScope brush(color);
    const RECT body{s.left, top, s.right, bottom};
    if (p.open <= p.close && KLineMode != 0) {
      FrameRectNormalized(f.dc, body, brush.get());
    } else {
      FillRectNormalized(f.dc, body, brush.get());
    }
  }
  if (s.high != top) Line(f.dc, s.mid, s.high, s.mid, top + 1);
  if (s.low != bottom - 1) Line(f.dc, s.mid, bottom - 1, s.mid, s.low + 1);
}

void PaintBarLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  BarPrices p;
  if (!BarPricesAt(d, dataBar, &p)) return;
  const BarShape s = ShapeOf(f, bar, p);
  const int tick = (s.mid - s.left) * 3 / 5;
  PenScope pen(f.dc, 1, BarColor(d, p.open, p.close));
  if (s.open == s.close) {
    if (s.left == s.right) {
      f.target->SetPixel(s.left, s.open, DotColor(d, p));
    } else {
      Line(f.dc, s.mid - tick, s.open, s.right, s.open);
    }
  } else if (s.left == s.right) {
    Line(f.dc, s.left, std::min(s.open, s.close), s.left, std::max(s.open, s.close) + 1);
  } else {
    Line(f.dc, s.mid - tick, s.open, s.mid, s.open);
    Line(f.dc, s.mid, s.close, s.right, s.close);
  }
  Line(f.dc, s.mid, s.high, s.mid, s.low + 1);
}

}  // namespace statementpaint
