// Line-shaped outputs of an indicator: polylines (antialiased or through a
// pen), the volume-at-value bands, sticks, dots and the selection marks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/routines/ChartSettings.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/draw/ZkIndexPaint.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/series/KLineRecord.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace outputpaint {
namespace {

constexpr int kMarkSpacing = 70;
// The pane's plot height divided by this pitch gives the band count, clamped to 1..kMaxBands; a
// 300-pixel plot gets 20 bands, each 15 pixels apart, with a 10-row bar.
constexpr int kBandPitch = 15;     // pixels per volume band
constexpr int kMaxBands = 128;
constexpr int kBandHeight = 10;    // rows of one band's bar
// Constant source alpha for AlphaBlend on a 0..255 scale, so the bands tint the pane rather than
// hide it.
constexpr BYTE kBandAlpha = 72;

// LineTo leaves out its end pixel, so a segment from x0 to x1 covers x0 up to x1 - 1; the dot
// shapes below rely on this.
void Segment(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The value of bar j, NaN where there is none to draw.
double DrawnValue(const CZkIndexVariable &v, uint32_t j) {
  // kNoBar marks a chart bar with no record; the NaN makes PaintLine break the line there.
  return j == kNoBar ? std::numeric_limits<double>::quiet_NaN() : v.GetValue(j);
}

// The pieces of a polyline: the first point of a piece is set as a pixel,
// each later point that differs from the one before gets a segment.
class LineTracer {
 public:
  LineTracer(const PaneContext &c, COLORREF colour, bool smooth) : c_(c), colour_(colour), smooth_(smooth) {}

  // The next point starts a new piece with a single pixel instead of joining the last point.
  void Break() { open_ = false; }
  void To(POINT p) {
    if (!open_) {
      c_.bitmap->SetPixel(p.x, p.y, colour_);
      if (!smooth_) MoveToEx(c_.dc, p.x, p.y, nullptr);
      open_ = true;
    } else if (p.x != last_.x || p.y != last_.y) {
      if (smooth_) {
        DrawAntialiasedLineDib(c_.bitmap, last_.x, last_.y, p.x, p.y, colour_);
      } else {
        LineTo(c_.dc, p.x, p.y);
      }
    }
    last_ = p;
  }

 private:
  // Held by reference, so the context must outlive the tracer.
  const PaneContext &c_;
  COLORREF colour_;
  bool smooth_;
  bool open_ = false;
  POINT last_{};
};

// Band of a value: k with min + k * d <= value < min + (k + 1) * d, or -1.
int BandOf(double value, double min, double d, int n) {
  // A zero, negative or NaN step has no bands.
  if (!std::isfinite(value) || !(d > 0)) return -1;
  const double guess = std::floor((value - min) / d);
  // Guesses outside (-2, n + 1] are refused before the cast to int, so a huge quotient cannot
  // overflow it.
  if (!(guess > -2.0) || guess > n + 1.0) return -1;
  int k = static_cast<int>(guess);
  // The two corrections move k by one when floor rounding disagrees with min + k * d. With min 10,
  // d 5 and n 4, value 19 gets band 1 (15 <= 19 < 20), while 30 ends at k 4 and returns -1, so the
  // maximum itself falls in no band.
  if (k >= 0 && k < n && value < min + k * d) --k;
  if (k >= -1 && k + 1 < n && value >= min + (k + 1) * d) ++k;
  if (k < 0 || k >= n || value < min + k * d || !(value < min + (k + 1) * d)) return -1;
  return k;
}

// The summed volume of the visible bars whose value falls in each band.
float SumBands(const PaneContext &c, const CZkIndexVariable &v, int n, double d, float *sums) {
  // sums must hold n zeroed entries; values outside every band and non-finite volumes add nothing.
  ForEachMappedBar(c.window, [&](uint32_t, uint32_t j) {
    const int k = BandOf(v.GetValue(j), c.min, d, n);
    const double volume = c.window.bars[j].volume;
    if (k >= 0 && std::isfinite(volume)) sums[k] += static_cast<float>(volume);
  });
  float largest = 0;
  for (int k = 0; k < n; ++k) largest = std::max(largest, sums[k]);
  return largest;
}

// Top row of band k's bar: band 0 lowest (at the top on a flipped axis).
int BandTop(const PaneContext &c, int n, int k) {
  // Band n - 1 sits 6 pixels below the title line and each lower band 15 pixels further down. With
  // 20 bands, band 0 starts 285 pixels lower.
  const int above = (n - 1 - k) * kBandPitch;
  if (c.flip) return static_cast<int>(c.pane.bottom) - 6 - above - (kBandHeight - 1);
  return static_cast<int>(c.pane.top) + kPaneTitleHeight + 6 + above;
}

// Blends the bands' bars from a COLOR05 block into the pane.
void BlendBands(const PaneContext &c, int n, const float *sums, float largest) {
  const int paneWidth = static_cast<int>(c.pane.right - c.pane.left);
  HDC memory = CreateCompatibleDC(c.dc);
  HBITMAP block = CreateCompatibleBitmap(c.dc, paneWidth - 1, PlotHeight(c.pane) / n + 2);
  HGDIOBJ previous = SelectObject(memory, HGDI(block));
  const RECT all{0, 0, paneWidth - 1, PlotHeight(c.pane) / n + 2};
  HBRUSH fill = CreateSolidBrush(SchemeColour(5));
  FillRect(memory, &all, fill);
  DeleteObject(HGDI(fill));
  const int end = static_cast<int>(c.pane.right) - 1;
  const double full = static_cast<double>(paneWidth - 2);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, kBandAlpha, 0};
  for (int k = 0; k < n; ++k) {
    // The largest sum spans pane width - 2 pixels ending at the right edge. With width 402,
    // largest 1000 and a sum of 250, the bar starts 100 pixels left of the end.
    const int start = ClampToPixel(end - full / largest * sums[k]);
    const int width = end - start;
    if (width <= 0) continue;
    AlphaBlend(c.dc, start, BandTop(c, n, k), width, kBandHeight, memory, 0, 0, width, kBandHeight, blend);
  }
  // The block is deselected before it is deleted.
  SelectObject(memory, previous);
  DeleteObject(HGDI(block));
  DeleteDC(memory);
}

// Each side covers 3 pixels, giving a 5x5 ring without corners.
void PaintCircle(HDC dc, int x, int y) {
  Segment(dc, x - 1, y - 2, x + 2, y - 2);
  Segment(dc, x - 1, y + 2, x + 2, y + 2);
  Segment(dc, x - 2, y - 1, x - 2, y + 2);
  Segment(dc, x + 2, y - 1, x + 2, y + 2);
}

// Both diagonals cover 5 pixels and cross at (x, y).
void PaintCross(HDC dc, int x, int y) {
  Segment(dc, x - 2, y - 2, x + 3, y + 3);
  Segment(dc, x + 2, y - 2, x - 3, y + 3);
}

// t rows of t pixels with the top-left at (x - t/2, y - t/2); t of 0 paints nothing.
void PaintSquare(HDC dc, int x, int y, int t) {
  const int left = x - t / 2;
  const int top = y - t / 2;
  for (int r = 0; r < t; ++r) Segment(dc, left, top + r, left + t, top + r);
}

}  // namespace

void SelectionMarks::Offer(int x, int y) {
  if (!active_) return;
  // Spacing counts from the last kept mark, so points must arrive left to right.
  if (points_.empty() || x - points_.back().x >= kMarkSpacing) points_.push_back(POINT{x, y});
}

void SelectionMarks::Paint(HDC dc) const {
  if (!active_ || points_.empty()) return;
  const PenScope pen(dc, 1, RGB(255, 255, 255));
  // With XOR, painting the same marks again restores the pixels under them.
  const int rop = SetROP2(dc, R2_XORPEN);
  for (const POINT &p : points_) {
    for (int r = -2; r <= 2; ++r) Segment(dc, p.x - 2, p.y + r, p.x + 3, p.y + r);
  }
  SetROP2(dc, rop);
}

void PaintLine(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  if (v.lineThick == 0) return;
  const COLORREF colour = v.GetColor();
  // Antialiasing needs the global switch, the pane's flag and a thickness of 1. Otherwise the pen
  // draws.
  const bool smooth = AntiAlias != 0 && c.antialias && v.lineThick == 1;
  const PenScope pen(c.dc, static_cast<int>(v.lineThick), colour);
  LineTracer line(c, colour, smooth);
  const uint32_t end = c.window.End();
  BarWalk walk(c.window);
  // Every chart bar in the window is walked, so a bar without a record breaks the line as a NaN
  // does.
  for (uint32_t i = c.window.first; i < end; ++i) {
    const double value = DrawnValue(v, walk.At(i));
    if (!std::isfinite(value)) {
      line.Break();
      continue;
    }
    const POINT p{c.Slot(i).centre, c.Row(value)};
    line.To(p);
    marks.Offer(p.x, p.y);
  }
}

void PaintVolumeBands(const PaneContext &c, const CZkIndexVariable &v) {
  const int n = std::clamp(PlotHeight(c.pane) / kBandPitch, 1, kMaxBands);
  const double d = (c.max - c.min) / n;
  float sums[kMaxBands] = {};
  const float largest = SumBands(c, v, n, d, sums);
  // The threshold also keeps BlendBands from dividing by a zero largest sum, as happens when max
  // equals min.
  if (largest > 0.01f && std::isfinite(largest)) BlendBands(c, n, sums, largest);
}

void PaintSticks(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  const bool own = (v.flags & kVarHasColor) != 0;
  // Only a colour stick without an output colour takes COLOR03 and COLOR02 by sign. Single pixels
  // take them whenever the output has no colour.
  const bool signedColours = v.style == kStyleColorStick && !own;
  const COLORREF up = signedColours ? SchemeColour(3) : v.GetColor();
  const COLORREF down = signedColours ? SchemeColour(2) : v.GetColor();
  const COLORREF pixelUp = own ? v.GetColor() : SchemeColour(3);
  const COLORREF pixelDown = own ? v.GetColor() : SchemeColour(2);
  HPEN pens[2] = {CreatePen(PS_SOLID, 1, up), CreatePen(PS_SOLID, 1, down)};
  HGDIOBJ previous = GetCurrentObject(c.dc, OBJ_PEN);
  const int base = c.Row(c.StickBase());
  ForEachMappedBar(c.window, [&](uint32_t i, uint32_t j) {
    const double value = v.GetValue(j);
    if (!std::isfinite(value)) return;
    const int x = c.Slot(i).centre;
    const int y = c.Row(value);
    // The sign comes from the value, not from which side of the base row it lands on.
    const bool below = value < 0;
    if (y == base) {
      c.bitmap->SetPixel(x, y, below ? pixelDown : pixelUp);
    } else {
      SelectObject(c.dc, HGDI(pens[below ? 1 : 0]));
      // The segment stops one pixel short of the base row.
      Segment(c.dc, x, y, x, base);
    }
    marks.Offer(x, y);
  });
  SelectObject(c.dc, previous);
  DeleteObject(HGDI(pens[0]));
  DeleteObject(HGDI(pens[1]));
}

void PaintDots(const PaneContext &c, const CZkIndexVariable &v, SelectionMarks &marks) {
  const int thick = static_cast<int>(v.lineThick);
  // Circle and cross ignore thickness; any other style paints a square of side thick.
  if (v.style == kStylePointDot && thick == 0) return;
  const PenScope pen(c.dc, 1, v.GetColor());
  ForEachMappedBar(c.window, [&](uint32_t i, uint32_t j) {
    const double value = v.GetValue(j);
    if (!std::isfinite(value)) return;
    const int x = c.Slot(i).centre;
    const int y = c.Row(value);
    if (v.style == kStyleCircleDot) {
      PaintCircle(c.dc, x, y);
    } else if (v.style == kStyleCrossDot) {
      PaintCross(c.dc, x, y);
    } else {
      PaintSquare(c.dc, x, y, thick);
    }
    marks.Offer(x, y);
  });
}

}  // namespace outputpaint
