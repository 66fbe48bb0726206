// Painting and body hit tests of every drawing type.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineMath.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/ColorFont.h"
#include "market/store/NamePrices.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

// Indexes into ColorTable, read through Entry. The down, top-left and top-right arrows use the
// down entry, and the up and both bottom arrows use the up entry.
constexpr int kDownColourEntry = 1;  // COLOR02
constexpr int kUpColourEntry = 2;    // COLOR03
constexpr int kLabelFontHeight = 13;
constexpr int kMaxDecimals = 10;

// The labels are padded to fixed widths because PaintLevels passes constant lengths to TextOutA: 6
// for golden, 3 for percent and 5 for complex. Golden labels serve levels 2 to 6, percent labels
// levels 1 to 3, and complex labels levels 1 to 7, then 9 and 10.
const char *const kGoldenLabels[] = {"38.2% ", "50%   ", "61.8% ", "161.8%", "261.8%"};
const char *const kPercentLabels[] = {"25%", "50%", "75%"};
const char *const kComplexLabels[] = {"12.5%", "25%  ", "37.5%", "50%  ", "62.5%",
                                      "75%  ", "87.5%", "33.3%", "66.7%"};

bool OnSegment(int x, int y, POINT a, POINT b) { return IsPointOnSegment(POINT{x, y}, a, b); }

// All four edges count as inside.
bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The small label font with the text colour, transparent, while it lives.
class LabelScope {
 public:
  // The destructor undoes the selections in reverse order and deletes the font only once it is no
  // longer selected into the DC. Without that, a GDI font would be deleted while in use.
  LabelScope(HDC dc, COLORREF colour)
      : dc_(dc), font_(CreateFontA(kLabelFontHeight, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "Tahoma")) {
    previousFont_ = SelectObject(dc_, HGDI(font_));
    previousColour_ = SetTextColor(dc_, colour);
    previousMode_ = SetBkMode(dc_, TRANSPARENT);
  }
  ~LabelScope() {
    SetBkMode(dc_, previousMode_);
    SetTextColor(dc_, previousColour_);
    SelectObject(dc_, previousFont_);
    DeleteObject(HGDI(font_));
  }
  LabelScope(const LabelScope &) = delete;
  LabelScope &operator=(const LabelScope &) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previousFont_;
  COLORREF previousColour_;
  int previousMode_;
};

// The sine wave's y at x.
int SineY(const TLine &l, int x) {
  // Anchor 1 sets a quarter period. For a = (100, 200) and b = (120, 180), amplitude = -20 and
  // turn = π/40. At x = 120 the sine is 1, which gives y = 180; at x = 140 it is about 0, which
  // gives y = 200. Callers must handle b.X == a.X first, since that would divide by zero.
  const LinePoint &a = l.Anchors[0];
  const LinePoint &b = l.Anchors[1];
  const double amplitude = static_cast<double>(b.Y) - a.Y;
  const double turn = 3.14159 / (2.0 * (static_cast<double>(b.X) - a.X));
  const int wave = linemath::Trunc(amplitude * std::sin((static_cast<double>(x) - a.X) * turn));
  return linemath::Clamp(static_cast<int64_t>(a.Y) + wave);
}

// One of the four halves of the arc's ellipse.
struct ArcShape {
  // The half is chosen in Arc by which quadrant anchor 1 lies in relative to anchor 0.
  int kind;  // 1 lower, 2 right, 3 left, 4 upper half
  double cx, cy, a, b;
};

// For p0 = (10, 10) and p1 = (30, 25), x and y both grow, which gives kind 1 with its centre at
// (30, 10), a = 20 and b = 15. The lower half then spans x from 10 to 50 and reaches y = 25 at x =
// 30.
ArcShape Arc(const LinePoint &p0, const LinePoint &p1) {
  const double x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y;
  if (x1 > x0) return y1 > y0 ? ArcShape{1, x1, y0, x1 - x0, y1 - y0} : ArcShape{2, x0, y1, x1 - x0, y0 - y1};
  return y1 > y0 ? ArcShape{3, x0, y1, x0 - x1, y1 - y0} : ArcShape{4, x1, y0, x0 - x1, y0 - y1};
}

// Rounding near the ends of an axis can make the radicand slightly negative; such values give 0
// here instead of NaN.
double Root(double v) { return v > 0 ? std::sqrt(v) : 0.0; }
// Half the ellipse's height at a horizontal distance d from the centre, and
// half its width at a vertical distance.
double HalfHeight(const ArcShape &s, double d) {
  // This is b·sqrt(1 - d²/a²). A degenerate axis gives 0, and so does a d beyond the axis.
  return s.a > 0 ? Root((s.a * s.a - d * d) * s.b * s.b / (s.a * s.a)) : 0;
}
double HalfWidth(const ArcShape &s, double d) {
  return s.b > 0 ? Root((s.b * s.b - d * d) * s.a * s.a / (s.b * s.b)) : 0;
}

// Only rows are checked. Columns are limited by the callers' loops.
bool WithinRows(const RECT &r, int y0, int y1) {
  return y0 >= r.top && y0 <= r.bottom && y1 >= r.top && y1 <= r.bottom;
}

// The Fibonacci offsets 0, 1, 2, 3, 5, 8, ...: the next after n, with the
// previous one in *previous.
int NextFibonacci(int n, int *previous) {
  // The caller must start *previous at 0. The steps are then 0→1, 1→2, 2→3 (2+1), 3→5 and 5→8.
  if (n < 2) {
    *previous = n;
    return n + 1;
  }
  const int next = n + *previous;
  *previous = n;
  return next;
}

}  // namespace

// Each figure type draws its own pairs from Points and Anchors. Outlines that depend on the plot
// are tested here or inside the Paint helpers, so nothing is clipped by this switch.
void TLine::PaintFigure(HDC dc) const {
  const RECT &r = Context.PlotRect;
  // An arrow whose anchor lies far off the screen cannot fit the plot (and
  // its outline would leave the int range).
  const LinePoint &anchor = Anchors[0];
  const bool farOff = anchor.X < -32768 || anchor.X > 32767 || anchor.Y < -32768 || anchor.Y > 32767;
  // Text is exempt from this check because PaintText clips its own box to the plot.
  if (IsMark() && TypeCode != kLineText && farOff) return;
  const bool noHandles = false;
  switch (TypeCode) {
    case kLineTwoPoint:
    case kLineSegment:
      DrawSegment(Points[0], Points[1], dc, noHandles);
      break;
    case kLineParallel:
      DrawSegment(Points[4], Points[5], dc, noHandles);
      DrawSegment(Points[0], Points[1], dc, noHandles);
      DrawSegment(Points[2], Points[3], dc, noHandles);
      break;
    case kLineSine: PaintSine(dc); break;
    case kLineGolden:
    case kLinePercent:
    case kLineComplexPercent: PaintLevels(dc); break;
    case kLineArc: PaintArc(dc); break;
    case kLineBox:
      // The box is drawn only when Points[0] is at or inside the top-left edges and Points[1] is
      // strictly inside the right and bottom edges. Otherwise it is skipped whole, not clipped.
      if (Points[0].X >= r.left && Points[1].X < r.right && Points[0].Y >= r.top && Points[1].Y < r.bottom) {
        DrawSegment(Points[0], Points[1], dc, noHandles);
        DrawSegment(Points[1], Points[2], dc, noHandles);
        DrawSegment(Points[2], Points[3], dc, noHandles);
        DrawSegment(Points[0], Points[3], dc, noHandles);
      }
      break;
    case kLineGannFan:
    case kLineSpeedResistance: {
      // A fan whose second anchor lies left of its first is not drawn at all.
      if (Anchors[1].X < Anchors[0].X) break;
      const int rays = PointCount / 2;
      // Ray 4 of a Gann fan and ray 2 of a speed-resistance figure are solid, and the others are
      // dotted. A ray with either end outside the plot is skipped, not clipped.
      const int solid = TypeCode == kLineGannFan ? 4 : 2;
      for (int k = 0; k < rays; ++k) {
        const LinePoint &a = Points[2 * k];
        const LinePoint &b = Points[2 * k + 1];
        if (!Inside(r, linemath::Pt(a)) || !Inside(r, linemath::Pt(b))) continue;
        if (k == solid) {
          DrawSegment(a, b, dc, noHandles);
        } else {
          DrawDotSegment(a, b, dc, noHandles);
        }
      }
      break;
    }
    case kLineFibCycle:
    case kLineCycle: PaintCycles(dc); break;
    case kLineRegressionZone:
    case kLineRegressionChannel:
      // This needs bar times and anchor 0 on a visible bar strictly before anchor 1's; a zero or
      // reversed span draws nothing.
      if (Context.BarTimeCount <= 0 ||
          linemath::VisibleAt(Context, Anchors[0].X) >= linemath::VisibleAt(Context, Anchors[1].X)) {
        break;
      }
      if (TypeCode == kLineRegressionZone) {
        DrawSegment(Points[4], Points[5], dc, noHandles);
        DrawDotSegment(Points[0], Points[1], dc, noHandles);
        DrawDotSegment(Points[2], Points[3], dc, noHandles);
      } else {
        DrawSegment(Points[0], Points[1], dc, noHandles);
        DrawSegment(Points[2], Points[3], dc, noHandles);
        DrawSegment(Points[4], Points[5], dc, noHandles);
        DrawDotSegment(Points[1], Points[6], dc, noHandles);
        DrawDotSegment(Points[5], Points[7], dc, noHandles);
        DrawDotSegment(Points[3], Points[8], dc, noHandles);
      }
      break;
    case kLineText: PaintText(dc); break;
    case kLineUpArrow: PaintUpArrow(dc); break;
    case kLineDownArrow: PaintDownArrow(dc); break;
    case kLineTopLeftArrow: PaintTopLeftArrow(dc); break;
    case kLineTopRightArrow: PaintTopRightArrow(dc); break;
    case kLineBottomLeftArrow: PaintBottomLeftArrow(dc); break;
    case kLineBottomRightArrow: PaintBottomRightArrow(dc); break;
    case kLineHorizontal: PaintHorizontalLine(dc); break;
    case kLineVertical: PaintVerticalLine(dc); break;
    case kLineBisectorUp: PaintBisectorUp(dc); break;
    case kLineBisectorDown: PaintBisectorDown(dc); break;
    default: break;
  }
}

// This mostly mirrors PaintFigure's pairs, but the fan types count any segment from Points[0] to
// another point. The regression channel tests the segments ending at Points[6], [7] and [8].
bool TLine::HitBody(int x, int y) const {
  const RECT &r = Context.PlotRect;
  const LinePoint &a = Anchors[0];
  auto on = [&](const LinePoint &p, const LinePoint &q) { return OnSegment(x, y, linemath::Pt(p), linemath::Pt(q)); };
  // The far end of a 45-degree ray, dx and dy pixels from the anchor.
  auto ray = [&](int64_t dx, int64_t dy) { return POINT{linemath::Clamp(a.X + dx), linemath::Clamp(a.Y + dy)}; };
  switch (TypeCode) {
    case kLineTwoPoint:
    case kLineSegment: return on(Points[0], Points[1]);
    case kLineParallel:
      return on(Points[4], Points[5]) || on(Points[0], Points[1]) ||
             on(Points[2], Points[3]);
    case kLineGolden:
    case kLinePercent:
    case kLineComplexPercent:
      for (int k = 0; k < PointCount / 2; ++k) {
        if (on(Points[2 * k], Points[2 * k + 1])) return true;
      }
      return false;
    case kLineBox:
      return on(Points[0], Points[1]) || on(Points[1], Points[2]) ||
             on(Points[2], Points[3]) || on(Points[0], Points[3]);
    case kLineGannFan:
    case kLineSpeedResistance:
      for (int i = 1; i < PointCount; ++i) {
        if (on(Points[0], Points[i])) return true;
      }
      return false;
    case kLineSine: return HitSine(x, y);
    case kLineArc: return HitArc(x, y);
    case kLineFibCycle:
    case kLineCycle: return HitCycles(x, y);
    case kLineRegressionZone:
      return on(Points[4], Points[5]) || on(Points[0], Points[1]) ||
             on(Points[2], Points[3]);
    case kLineRegressionChannel:
      return on(Points[4], Points[7]) || on(Points[0], Points[6]) ||
             on(Points[2], Points[8]);
    // The line counts within 2 pixels of its row, over the plot's columns with both edges
    // included.
    case kLineHorizontal: return std::llabs(linemath::Diff(y, a.Y)) <= 2 && x >= r.left && x <= r.right;
    case kLineVertical: return std::llabs(linemath::Diff(x, a.X)) <= 2 && y >= r.top && y <= r.bottom;
    case kLineBisectorUp:
      return OnSegment(x, y, linemath::Pt(a), ray(10000, -10000));
    case kLineBisectorDown:
      return OnSegment(x, y, linemath::Pt(a), ray(10000, 10000));
    default: return false;
  }
}

void TLine::PaintLevels(HDC dc) const {
  const RECT &r = Context.PlotRect;
  // Decimals are clamped to 0 to 10, so the "%-7.*f" output stays small.
  const int decimals = std::clamp(PriceDecimals(Context.Stock.GetNameRecord()), 0, kMaxDecimals);
  LabelScope labels(dc, ContrastColor(false));
  const int levels = PointCount / 2;
  // This is the index of the last level drawn solid. Golden figures have levels 0 and 1 solid,
  // percent figures 0 and 4, and complex figures 0 and 8; solid levels get no text.
  const int last = TypeCode == kLineGolden ? 1 : TypeCode == kLinePercent ? 4 : 8;
  for (int k = 0; k < levels; ++k) {
    const LinePoint &left = Points[2 * k];
    const int y = left.Y;
    // Golden levels may sit on the plot's top or bottom row, while the other types must lie
    // strictly between them.
    const bool inside = TypeCode == kLineGolden ? y >= r.top && y <= r.bottom : y > r.top && y < r.bottom;
    if (!inside) continue;
    if (k == 0 || k == last) {
      DrawSegment(left, Points[2 * k + 1], dc, false);
      continue;
    }
    DrawDotSegment(left, Points[2 * k + 1], dc, false);
    // Complex level 8 is solid and skipped above, so levels 9 and 10 shift down one to take the
    // last two labels.
    const char *label = TypeCode == kLineGolden    ? kGoldenLabels[k - 2]
                        : TypeCode == kLinePercent ? kPercentLabels[k - 1]
                        : k <= 7                   ? kComplexLabels[k - 1]
                                                   : kComplexLabels[k - 2];
    const int length = TypeCode == kLineGolden ? 6 : TypeCode == kLinePercent ? 3 : 5;
    TextOutA(dc, left.X + 4, y, label, length);
    char price[64];
    const int n = std::snprintf(price, sizeof price, "%-7.*f", decimals, static_cast<double>(left.Price));
    // snprintf returns the length it wanted, or a negative value on failure. Clamping keeps the
    // drawn length within what the buffer actually holds.
    const int used = std::clamp(n, 0, static_cast<int>(sizeof price) - 1);
    SIZE size{};
    GetTextExtentPoint32A(dc, price, used, &size);
    // The price is right-aligned at the plot's right edge using its measured width.
    TextOutA(dc, r.right - size.cx, y, price, used);
  }
}

void TLine::PaintSine(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const LinePoint &a = Anchors[0];
  const int64_t amplitude = std::llabs(linemath::Diff(Anchors[1].Y, a.Y));
  // When both anchors share a column, the wave degenerates into a vertical stroke of the full
  // amplitude above and below anchor 0.
  if (Anchors[1].X == a.X) {
    const POINT top{a.X, linemath::Clamp(a.Y + amplitude)};
    DrawSegmentAt(top, POINT{a.X, linemath::Clamp(a.Y - amplitude)}, dc, false);
    return;
  }
  auto rows = [&](int y0, int y1) { return WithinRows(r, y0, y1); };
  // Leftwards from the anchor, then rightwards; a pass that starts outside
  // the plot begins at its edge.
  POINT previous = linemath::Pt(a);
  int64_t x = static_cast<int64_t>(a.X) - 1;
  // An anchor right of the plot would step through every off-plot column, so the pass jumps to the
  // right edge and seeds previous there.
  if (x > r.right) previous = POINT{r.right, SineY(*this, r.right)}, x = r.right - 1;
  for (; x >= r.left; --x) {
    const POINT p{static_cast<int>(x), SineY(*this, static_cast<int>(x))};
    // A step whose rows leave the plot is not drawn, but previous still advances, so the curve
    // resumes cleanly when it re-enters.
    if (rows(previous.y, p.y)) DrawSegmentAt(previous, p, dc, false);
    previous = p;
  }
  previous = linemath::Pt(a);
  x = static_cast<int64_t>(a.X) + 1;
  // This mirrors the left pass: an anchor left of the plot seeds previous just outside the left
  // edge, so the first drawn segment joins from column left - 1.
  if (x < r.left) previous = POINT{r.left - 1, SineY(*this, r.left - 1)}, x = r.left;
  for (; x <= r.right - 1; ++x) {
    const POINT p{static_cast<int>(x), SineY(*this, static_cast<int>(x))};
    if (rows(previous.y, p.y)) DrawSegmentAt(previous, p, dc, false);
    previous = p;
  }
}

bool TLine::HitSine(int x, int y) const {
  const LinePoint &a = Anchors[0];
  const int64_t amplitude = std::llabs(linemath::Diff(Anchors[1].Y, a.Y));
  // Rows beyond the amplitude can never touch the wave, so they are rejected before any sine is
  // computed.
  if (std::llabs(linemath::Diff(y, a.Y)) > amplitude) return false;
  if (Anchors[1].X == a.X) {
    return OnSegment(x, y, POINT{a.X, linemath::Clamp(a.Y + amplitude)}, POINT{a.X, linemath::Clamp(a.Y - amplitude)});
  }
  const POINT here{x, SineY(*this, x)};
  const POINT before{x - 1, SineY(*this, x - 1)};
  const POINT after{x + 1, SineY(*this, x + 1)};
  // Steep parts of the wave span several rows per column, so the point is tested against the
  // chords joining columns x - 1, x and x + 1, as well as near the curve point itself.
  return OnSegment(x, y, before, after) || IsNearPoint(x, y, here.x, here.y) || OnSegment(x, y, here, after) ||
         OnSegment(x, y, here, before);
}

void TLine::PaintArc(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const ArcShape s = Arc(Anchors[0], Anchors[1]);
  const int x0 = Anchors[0].X, y0 = Anchors[0].Y;
  auto step = [&](POINT &previous, POINT p) {
    if (WithinRows(r, previous.y, p.y)) DrawSegmentAt(previous, p, dc, false);
    previous = p;
  };
  // Semi-axes and steps in 64 bits: anchors far off the screen stay in range.
  const int64_t ia = static_cast<int64_t>(s.a), ib = static_cast<int64_t>(s.b);
  switch (s.kind) {
    // Column x0 + k has y = y0 + HalfHeight(a - k). With a = 20 and b = 15, k = 20 gives the
    // lowest point at y0 + 15, and k = 40 returns to y0.
    case 1: {  // lower half, x from anchor 0 rightwards; begins at the left edge
      POINT previous = linemath::Pt(Anchors[0]);
      int64_t first = 1;
      // Columns left of the plot are skipped: the walk starts at step left - x0, with previous
      // placed at column left - 1 on the curve.
      if (x0 + 1 < r.left) {
        first = static_cast<int64_t>(r.left) - x0;
        previous = POINT{r.left - 1, linemath::More(y0, HalfHeight(s, s.cx - (r.left - 1)))};
      }
      for (int64_t k = first; k <= 2 * ia; ++k) {
        const int64_t x = x0 + k;
        if (x > r.right) break;
        step(previous, POINT{linemath::Clamp(x), linemath::More(y0, HalfHeight(s, s.a - static_cast<double>(k)))});
      }
      break;
    }
    case 2:  // right half, y from anchor 0 upwards
    case 3: {  // left half, y from anchor 0 downwards
      // A flat ellipse has no height to walk, so nothing is drawn.
      if (ib == 0) break;
      // Kind 2 walks upward, decreasing y, and kind 3 walks downward. sideX puts kind 2 right of
      // x0 and kind 3 left of it.
      const int sign = s.kind == 2 ? -1 : 1;
      // The half's x at step k.
      auto sideX = [&](int64_t k) {
        return linemath::Clamp(x0 - sign * int64_t{linemath::Trunc(HalfWidth(s, s.b - static_cast<double>(k)))});
      };
      POINT previous = linemath::Pt(Anchors[0]);
      int64_t first = 1;
      // Rows beyond the plot on the way in draw nothing: start at the edge.
      const int64_t entry =
          s.kind == 2 ? static_cast<int64_t>(y0) - (r.bottom + 1) : static_cast<int64_t>(r.top) - 1 - y0;
      // When many rows lie outside the plot before it is reached, the walk jumps to step entry.
      // Previous is set from step entry - 1, so no off-plot rows are iterated.
      if (entry > 1) {
        first = entry;
        const int64_t y = y0 + sign * (first - 1);
        previous = POINT{sideX(first - 1), linemath::Clamp(y)};
      }
      for (int64_t k = first; k <= 2 * ib; ++k) {
        const int64_t y = y0 + sign * k;
        // Once y passes the far edge of the plot, no later step can come back, so the walk stops.
        if (s.kind == 2 ? y < r.top : y > r.bottom) break;
        step(previous, POINT{sideX(k), linemath::Clamp(y)});
      }
      break;
    }
    // Kind 4's centre is at anchor 1's x, so the walk starts at the far end, cx - a, and reaches
    // anchor 0 at k = 2a, with y = y0 - HalfHeight.
    default: {  // upper half from the far end to anchor 0
      if (ia == 0) break;
      const int64_t start = static_cast<int64_t>(s.cx) - ia;
      int64_t first = 1;
      POINT previous{linemath::Trunc(static_cast<double>(start)), y0};
      if (start < r.left) {
        first = r.left - start;
        previous = POINT{r.left, linemath::Less(y0, HalfHeight(s, s.cx - r.left))};
      }
      for (int64_t k = first; k <= 2 * ia; ++k) {
        const int64_t x = start + k;
        // The walk goes one column past the right edge so that the last segment reaches it.
        if (x > r.right + 1) break;
        step(previous, POINT{linemath::Clamp(x), linemath::Less(y0, HalfHeight(s, s.a - static_cast<double>(k)))});
      }
      break;
    }
  }
}

bool TLine::HitArc(int x, int y) const {
  const ArcShape s = Arc(Anchors[0], Anchors[1]);
  // These flat halves would have nothing to hit, so they are rejected before the distance tests.
  if ((s.kind == 2 && s.b == 0) || (s.kind == 4 && s.a == 0)) return false;
  const double dx = s.cx - x, dy = s.cy - y;
  // A point outside the full ellipse's bounding box cannot be near the half.
  if (std::fabs(dx) > s.a || std::fabs(dy) > s.b) return false;
  const int64_t halfHeight = linemath::Trunc(HalfHeight(s, dx));
  const int64_t halfWidth = linemath::Trunc(HalfWidth(s, dy));
  const int64_t cx = linemath::Trunc(s.cx), cy = linemath::Trunc(s.cy);
  auto Off = [](int64_t p, int64_t q) { return p > q ? p - q : q - p; };
  // Kinds 1 and 4 are walked by column, so their curve is tested by row distance at this column.
  // Kinds 2 and 3 are tested by column distance at this row. Each falls back to the other
  // direction, on both sides, which catches the steep ends of the curve.
  const bool rows = s.kind == 1 || s.kind == 4;
  bool main = false;
  if (rows) {
    main = Off(y, cy + (s.kind == 1 ? halfHeight : -halfHeight)) <= 3;
  } else {
    main = Off(x, cx + (s.kind == 2 ? halfWidth : -halfWidth)) <= 3;
  }
  if (main) return true;
  if (rows) return Off(x, cx + halfWidth) <= 3 || Off(x, cx - halfWidth) <= 3;
  return Off(y, cy + halfHeight) <= 3 || Off(y, cy - halfHeight) <= 3;
}

namespace {

// The x of every cycle line of a figure, the first (solid) one first.
template <typename Visit>
void ForEachCycleLine(const TLine &l, Visit visit) {
  const CLineContext &c = l.Context;
  const RECT &r = c.PlotRect;
  // Lines are laid out in visible-bar positions, so an anchor off the visible bars draws nothing.
  const int p0 = linemath::VisibleAt(c, l.Anchors[0].X);
  if (p0 < 0 || p0 >= c.VisibleBars) return;
  auto x = [&](int64_t k) { return linemath::VisibleX(c, static_cast<double>(k)); };
  auto inside = [&](int xk) { return xk >= r.left && xk < r.right; };
  if (l.TypeCode == kLineFibCycle) {
    int previous = 0;
    // Lines fall at p0 plus Fibonacci offsets 0, 1, 2, 3, 5, 8 and so on. The only way out is the
    // return once a line leaves the plot or the offset passes VisibleBars, so a Fibonacci figure
    // never reaches the code below.
    for (int n = 0;; n = NextFibonacci(n, &previous)) {
      const int xn = x(static_cast<int64_t>(p0) + n);
      if (!inside(xn) || n > c.VisibleBars) return;
      visit(xn, n);
    }
  }
  const int p1 = linemath::VisibleAt(c, l.Anchors[1].X);
  if (p1 < 0 || p1 >= c.VisibleBars) return;
  // With both anchors on the same bar the spacing is zero, so only the single line at p0 is
  // visited.
  if (p1 == p0) {
    if (inside(x(p0))) visit(x(p0), 0);
    return;
  }
  // Lines repeat every p1 - p0 bars from p0 until one leaves the plot. For example, p0 = 3 and p1
  // = 8 give positions 3, 8, 13 and so on. A p1 left of p0 walks leftwards.
  for (int64_t k = 0;; ++k) {
    const int xk = x(p0 + k * (p1 - p0));
    if (!inside(xk)) return;
    visit(xk, static_cast<int>(k));
  }
}

}  // namespace

void TLine::PaintCycles(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const bool fibonacci = TypeCode == kLineFibCycle;
  LabelScope labels(dc, ContrastColor(false));
  ForEachCycleLine(*this, [&](int x, int n) {
    if (n == 0) {
      // The line at offset 0 is the anchor's own line, which is why it is solid while the repeats
      // are dotted.
      DrawSegmentAt(POINT{x, r.top}, POINT{x, r.bottom}, dc, false);
    } else {
      DrawDotSegmentAt(POINT{x, r.top}, POINT{x, r.bottom}, dc, false);
    }
    if (fibonacci) {
      char text[16];
      const int length = std::snprintf(text, sizeof text, "%d", n);
      // Fibonacci lines are labelled with their bar offset just right of the line at the plot's
      // top.
      TextOutA(dc, x + 2, r.top, text, length);
    }
  });
}

bool TLine::HitCycles(int x, int y) const {
  const RECT &r = Context.PlotRect;
  bool hit = false;
  // Once hit is true, the || skips any further OnSegment calls for the remaining lines.
  ForEachCycleLine(*this, [&](int xl, int) { hit = hit || OnSegment(x, y, POINT{xl, r.top}, POINT{xl, r.bottom}); });
  return hit;
}

void TLine::PaintText(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const bool italic = (FontStyle & 2) != 0;
  char face[kLineFaceSize];
  std::memcpy(face, FontFace, sizeof face);
  face[sizeof face - 1] = '\0';
  // FontStyle bits 1, 2, 4 and 8 select bold weight, italic, underline and strikeout. The face
  // copy is terminated first so that CreateFontA never reads past the field.
  const HFONT font = CreateFontA(FontHeight, 0, 0, 0, (FontStyle & 1) != 0 ? 700 : 400, italic, (FontStyle & 4) != 0,
                                 (FontStyle & 8) != 0, 1, 0, 0, 0, 32, face);
  const int length = static_cast<int>(strnlen(Text, sizeof Text - 1));
  const HGDIOBJ previousFont = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, Text, length, &size);
  // Italic glyphs overhang their measured width, so half the font height is added to keep the
  // slant inside the box.
  if (italic) size.cx += std::abs(FontHeight) / 2;
  const int x0 = Anchors[0].X, y0 = Anchors[0].Y;
  const RECT box{std::max<LONG>(x0, r.left), std::max<LONG>(y0, r.top),
                 static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(x0) + size.cx, r.right)),
                 static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(y0) + size.cy, r.bottom))};
  // The font is deselected from the target DC before it is selected into the memory DC and later
  // deleted.
  SelectObject(dc, previousFont);
  if (box.right > box.left && box.bottom > box.top) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previousBitmap = SelectObject(memory, HGDI(bitmap));
    // The background under the box is copied in, the text is drawn over it transparently, and the
    // result is copied back. Any text beyond the clipped box falls off the bitmap instead of onto
    // the chart outside the plot.
    BitBlt(memory, 0, 0, width, height, dc, box.left, box.top, SRCCOPY);
    const HGDIOBJ memoryFont = SelectObject(memory, HGDI(font));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, ContrastColor(false));
    TextOutA(memory, x0 - box.left, y0 - box.top, Text, length);
    BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, memoryFont);
    SelectObject(memory, previousBitmap);
    DeleteObject(HGDI(bitmap));
    DeleteDC(memory);
  }
  DeleteObject(HGDI(font));
}

void TLine::PaintArrow(HDC dc, COLORREF colour, const POINT *outline, int count, const RECT &box) const {
  const RECT &r = Context.PlotRect;
  // The arrow must fit entirely within the plot, with its right and bottom strictly inside, or it
  // is not drawn at all.
  if (box.left < r.left || box.right >= r.right || box.top < r.top || box.bottom >= r.bottom) return;
  const int rop = SetROP2(dc, R2_COPYPEN);
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ previous = SelectObject(dc, HGDI(pen));
  // This holds up to seven outline points plus the repeated first point that closes the shape, so
  // count must not exceed 7.
  POINT closed[8];
  std::copy(outline, outline + count, closed);
  closed[count] = outline[0];
  Polyline(dc, closed, count + 1);
  SelectObject(dc, previous);
  DeleteObject(HGDI(pen));
  SetROP2(dc, rop);
}

namespace {
COLORREF Entry(int i) { return static_cast<COLORREF>(ColorTable[i]); }
}  // namespace

// The outline has its tip 9 pixels above the anchor, a head 8 pixels wide, and a shaft 4 pixels
// wide that ends 3 pixels below the anchor.
void TLine::PaintUpArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x, y - 9}, {x - 4, y - 5}, {x - 2, y - 5}, {x - 2, y + 3},
                     {x + 2, y + 3}, {x + 2, y - 5}, {x + 4, y - 5}};
  PaintArrow(dc, Entry(kUpColourEntry), o, 7, RECT{x - 4, y - 9, x + 4, y + 3});
}

void TLine::PaintDownArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x, y + 9}, {x - 4, y + 5}, {x - 2, y + 5}, {x - 2, y - 3},
                     {x + 2, y - 3}, {x + 2, y + 5}, {x + 4, y + 5}};
  PaintArrow(dc, Entry(kDownColourEntry), o, 7, RECT{x - 4, y - 3, x + 4, y + 9});
}

void TLine::PaintTopLeftArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x + 4, y + 4}, {x + 4, y - 3}, {x + 2, y - 1}, {x - 5, y - 8},
                     {x - 8, y - 5}, {x - 1, y + 2}, {x - 3, y + 4}};
  PaintArrow(dc, Entry(kDownColourEntry), o, 7, RECT{x - 6, y - 6, x + 4, y + 4});
}

void TLine::PaintTopRightArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x - 4, y + 4}, {x - 4, y - 3}, {x - 2, y - 1}, {x + 5, y - 8},
                     {x + 8, y - 5}, {x + 1, y + 2}, {x + 3, y + 4}};
  PaintArrow(dc, Entry(kDownColourEntry), o, 7, RECT{x - 4, y - 6, x + 6, y + 4});
}

void TLine::PaintBottomLeftArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x + 4, y - 4}, {x + 4, y + 3}, {x + 2, y + 1}, {x - 5, y + 8},
                     {x - 8, y + 5}, {x - 1, y - 2}, {x - 3, y - 4}};
  PaintArrow(dc, Entry(kUpColourEntry), o, 7, RECT{x - 6, y - 4, x + 4, y + 6});
}

void TLine::PaintBottomRightArrow(HDC dc) const {
  const int x = Anchors[0].X, y = Anchors[0].Y;
  const POINT o[] = {{x - 4, y - 4}, {x - 4, y + 3}, {x - 2, y + 1}, {x + 5, y + 8},
                     {x + 8, y + 5}, {x + 1, y - 2}, {x + 3, y - 4}};
  PaintArrow(dc, Entry(kUpColourEntry), o, 7, RECT{x - 4, y - 4, x + 6, y + 6});
}

void TLine::PaintHorizontalLine(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const int y = Anchors[0].Y;
  // The anchor row must be in [top, bottom); the line then spans the plot's full width.
  if (y >= r.top && y < r.bottom) DrawSegmentAt(POINT{r.left, y}, POINT{r.right, y}, dc, false);
}

void TLine::PaintVerticalLine(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const int x = Anchors[0].X;
  if (x >= r.left && x < r.right) DrawSegmentAt(POINT{x, r.top}, POINT{x, r.bottom}, dc, false);
}

void TLine::PaintBisectorUp(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const int x = Anchors[0].X, y = Anchors[0].Y;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
  // The 45-degree stroke stops at whichever of the right or top edges it meets first. For x = 100,
  // y = 50, right = 300 and top = 10, d = min(200, 40) = 40, so it ends at (140, 10).
  const int d = std::min<int>(r.right - x, y - r.top);
  DrawSegmentAt(POINT{x, y}, POINT{x + d, y - d}, dc, false);
}

void TLine::PaintBisectorDown(HDC dc) const {
  const RECT &r = Context.PlotRect;
  const int x = Anchors[0].X, y = Anchors[0].Y;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
  // This is the same as the upward bisector but downward, so the stroke stops at the right or
  // bottom edge.
  const int d = std::min<int>(r.right - x, r.bottom - y);
  DrawSegmentAt(POINT{x, y}, POINT{x + d, y + d}, dc, false);
}
