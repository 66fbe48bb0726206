// The derived points of the straight-line family: extended lines, segments,
// parallel lines, level sets, boxes and the two ray fans.
#include <cstdlib>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineMath.h"

namespace {

// Level k lies at a.Y + rise × ratio. Index 0 (ratio 0) and index 1 (ratio 1) are the two anchors
// themselves, which CalcGoldenLevels relies on when it snaps Anchors[1] to Points[2].
constexpr float kGoldenRatios[7] = {0.0f, 1.0f, 0.382f, 0.5f, 0.618f, 1.618f, 2.618f};
constexpr float kOneThird = 1.0f / 3.0f;

// Only the pixel fields are set. Time, Price and Mark keep whatever the point held before.
void SetXY(LinePoint &p, int x, int y) {
  p.X = x;
  p.Y = y;
}

// Where the line through a and b meets the vertical edge x = edge, or, when
// that lies above or below the plot, where it meets the top or bottom edge.
void EdgeEnd(const RECT &r, double xa, double ya, double xb, double yb, int edge, LinePoint &out) {
  // The line's y at the edge is computed first; if it falls off the plot, the end moves to the top
  // or bottom edge with x solved on the same line. Example: plot 0..100, a (10,10), b (20,30),
  // edge 0: y = 30 − 20·20/10 = −10, which is above the top, so y = 0 and x = 20 − 10·30/20 = 5.
  int y = linemath::Trunc(yb - (yb - ya) * (xb - edge) / (xb - xa));
  if (y > r.bottom || y < r.top) {
    y = y > r.bottom ? r.bottom : r.top;
    SetXY(out, linemath::Trunc(xb - (xb - xa) * (yb - y) / (yb - ya)), y);
  } else {
    SetXY(out, edge, y);
  }
}

// A level at height y across the plot.
void Level(const CLineContext &c, LinePoint *points, int k, double y) {
  // The price falls linearly from MaxValue at the top edge to MinValue at the bottom. A
  // zero-height plot gives price 0. The level overwrites both LinePoints whole, so Time and Mark
  // become 0.
  const RECT &r = c.PlotRect;
  const int height = r.bottom - r.top;
  const float price =
      height != 0 ? static_cast<float>(c.MaxValue - (y - r.top) * (c.MaxValue - c.MinValue) / height) : 0.0f;
  points[2 * k] = LinePoint{r.left, linemath::Trunc(y), 0, price, 0};
  points[2 * k + 1] = LinePoint{r.right, linemath::Trunc(y), 0, price, 0};
}

// The end of a ray from the start, or the start itself when the ray has no
// finite end (a zero run or rise past the right edge).
bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// Rather than passing a level or vertical anchor pair to EdgeEnd, where the slope would divide by
// zero, both are handled first and the line spans the whole plot width or height.
void TLine::CalcExtendedLine(LinePoint a, LinePoint b) {
  const RECT &r = Context.PlotRect;
  if (a.Y == b.Y) {
    SetXY(Points[0], r.left, a.Y);
    SetXY(Points[1], r.right, a.Y);
  } else if (a.X == b.X) {
    SetXY(Points[0], a.X, r.top);
    SetXY(Points[1], a.X, r.bottom);
  } else {
    EdgeEnd(r, a.X, a.Y, b.X, b.Y, r.left, Points[0]);
    EdgeEnd(r, a.X, a.Y, b.X, b.Y, r.right, Points[1]);
  }
}

void TLine::CopySegmentEnds() {
  Points[0] = Anchors[0];
  Points[1] = Anchors[1];
}

// Moves an end lying outside the plot onto its edge, along the line through Points[0] and
// Points[1], so those must already be set. It returns false when the line can never reach that
// edge: a vertical line left or right of the plot, or a level line above or below it.
bool TLine::ClipSegmentEnd(LinePoint &end) const {
  const RECT &r = Context.PlotRect;
  const double xa = Points[0].X, ya = Points[0].Y, xb = Points[1].X, yb = Points[1].Y;
  if (end.X < r.left || end.X > r.right) {
    const int edge = end.X < r.left ? r.left : r.right;
    if (ya != yb) {
      if (xa == xb) return false;
      end.Y = linemath::Trunc(yb - (yb - ya) * (xb - edge) / (xb - xa));
    }
    end.X = edge;
  }
  if (end.Y < r.top || end.Y > r.bottom) {
    if (ya == yb) return false;
    const int edge = end.Y < r.top ? r.top : r.bottom;
    end.Y = edge;
    if (xa != xb) end.X = linemath::Trunc(xb - (xb - xa) * (yb - edge) / (yb - ya));
  }
  return true;
}

void TLine::CalcParallelLines(LinePoint a, LinePoint b) {
  const RECT &r = Context.PlotRect;
  // A level or vertical anchor pair makes all three lines fall onto the same full-width or
  // full-height line.
  if (a.Y == b.Y || a.X == b.X) {
    for (int i = 0; i < 6; i += 2) {
      if (a.Y == b.Y) {
        SetXY(Points[i], r.left, a.Y);
        SetXY(Points[i + 1], r.right, a.Y);
      } else {
        SetXY(Points[i], a.X, r.top);
        SetXY(Points[i + 1], a.X, r.bottom);
      }
    }
    return;
  }
  // The middle line Points[4]-[5] runs through the anchors, edge to edge. The outer lines are the
  // middle shifted by ∓rise. Example: a (0,50), b (10,40) gives a rise of −10, so P[0]-P[1] passes
  // (10,50) and P[2]-P[3] passes (0,40).
  const double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  const double dx = x1 - x0, dy = y1 - y0;
  const int64_t idy = linemath::Diff(b.Y, a.Y);
  auto ym = [&](int x) { return linemath::Trunc(y1 - dy * (x1 - x) / dx); };
  Points[4].Y = ym(r.left);
  Points[0].Y = linemath::Clamp(Points[4].Y - idy);
  Points[2].Y = linemath::Clamp(Points[4].Y + idy);
  Points[5].Y = ym(r.right);
  Points[1].Y = linemath::Clamp(Points[5].Y - idy);
  Points[3].Y = linemath::Clamp(Points[5].Y + idy);
  // Each line's x at a given y: the middle through the anchors, P[0]-P[1]
  // through (x1, y0), P[2]-P[3] through (x0, y1).
  for (int i = 0; i < 6; ++i) {
    LinePoint &p = Points[i];
    // An end that falls above or below the plot is moved onto that edge, with x solved on its own
    // line; dy is nonzero in this branch.
    if (p.Y > r.bottom || p.Y < r.top) {
      p.Y = p.Y > r.bottom ? r.bottom : r.top;
      if (i >= 4) {
        p.X = linemath::Trunc(x1 - dx * (y1 - p.Y) / dy);
      } else if (i < 2) {
        p.X = linemath::Trunc(x1 - dx * (y0 - p.Y) / dy);
      } else {
        p.X = linemath::Trunc(x0 - dx * (y1 - p.Y) / dy);
      }
    } else {
      p.X = i % 2 == 0 ? r.left : r.right;
    }
  }
}

void TLine::CalcGoldenLevels(LinePoint a, LinePoint b) {
  const float dy = static_cast<float>(linemath::Diff(b.Y, a.Y));
  for (int k = 0; k < 7; ++k) Level(Context, Points, k, static_cast<float>(a.Y) + dy * kGoldenRatios[k]);
  Anchors[0].Y = Points[0].Y;
  Anchors[1].Y = Points[2].Y;
}

// Integer division truncates, so a rise of 10 gives levels at 0, 2, 5, 7 and 10. Level 4 always
// equals b.Y, which keeps Anchors[1] on Points[9].
void TLine::CalcPercentLevels(LinePoint a, LinePoint b) {
  const int64_t dy = linemath::Diff(b.Y, a.Y);
  for (int k = 0; k < 5; ++k) Level(Context, Points, k, static_cast<double>(a.Y + (k * dy) / 4));
  Anchors[0].Y = Points[0].Y;
  Anchors[1].Y = Points[9].Y;
}

// Eighths fill Points[0..17], and the two thirds follow as levels 9 and 10 in Points[18..21].
// Example: a rise of 24 gives eighths every 3 and thirds at 8 and 16.
void TLine::CalcComplexPercentLevels(LinePoint a, LinePoint b) {
  const int64_t dy = linemath::Diff(b.Y, a.Y);
  for (int j = 0; j <= 8; ++j) Level(Context, Points, j, static_cast<double>(a.Y + (j * dy) / 8));
  for (int k = 1; k <= 2; ++k) Level(Context, Points, 8 + k, static_cast<double>(a.Y + (k * dy) / 3));
  Anchors[0].Y = Points[0].Y;
  Anchors[1].Y = Points[16].Y;
}

// The corners run around the box: a, (b.X, a.Y), b, (a.X, b.Y).
void TLine::CalcBox(LinePoint a, LinePoint b) {
  Points[0] = a;
  Points[2] = b;
  SetXY(Points[1], b.X, a.Y);
  SetXY(Points[3], a.X, b.Y);
}

// With b left of a, the previous rays are kept. Each ray k starts at a in Points[2k] and ends in
// Points[2k+1]. Rays 0 to 4 take the full rise over 1/5 to 5/5 of the run; rays 5 to 8 take the
// full run with 1/5 to 4/5 of the rise. Example: a (0,100), b (50,50), right 200, top 0: ray 0
// ends at (20,0), ray 5 at (200, 100 − 40).
void TLine::CalcGannFan(LinePoint a, LinePoint b) {
  if (b.X < a.X) return;
  const RECT &r = Context.PlotRect;
  const double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  const double dx = x1 - x0, dy = y1 - y0;
  const float e = static_cast<float>(linemath::Diff(b.X, a.X) / 5);
  const float f = static_cast<float>(linemath::Diff(b.Y, a.Y) / 5);
  for (int k = 0; k < 9; ++k) {
    Points[2 * k] = a;
    LinePoint &end = Points[2 * k + 1];
    double ex = x0, ey = y0;  // a ray without a finite end stays at its start
    if (k < 5) {
      const double run = k < 4 ? static_cast<double>(e * static_cast<float>(k + 1)) : dx;
      if (y1 < y0) {
        ex = x0 + run / (y0 - y1) * (y0 - r.top);
        ey = r.top;
        if (linemath::Trunc(ex) > r.right) {
          ex = r.right;
          ey = y0 - linemath::Trunc((y0 - y1) / run * (r.right - x0));
          if (!Finite((y0 - y1) / run)) ex = x0, ey = y0;
        }
      } else if (y0 == y1) {
        ex = r.right;
        ey = y0;
      } else {
        ex = run / dy * (r.bottom - y0) + x0;
        ey = r.bottom;
        if (linemath::Trunc(ex) > r.right) {
          ex = r.right;
          ey = dy / run * (r.right - x0) + y0;
          if (!Finite(dy / run)) ex = x0, ey = y0;
        }
      }
    } else {
      const int j = k - 4;
      if (x0 == x1) {
        ex = x0;
        ey = y1 < y0 ? r.top : r.bottom;
      } else if (y1 < y0) {
        const double s = j * std::fabs(static_cast<double>(f));
        ex = r.right;
        ey = y0 - linemath::Trunc(s / dx * (r.right - x0));
        if (linemath::Trunc(ey) < r.top) {
          ex = x0 + dx / s * (y0 - r.top);
          ey = r.top;
          if (!Finite(dx / s)) ex = x0, ey = y0;
        }
      } else {
        const double s = j * static_cast<double>(f);
        ex = r.right;
        ey = y0 + s / dx * (r.right - x0);
        if (linemath::Trunc(ey) > r.bottom) {
          ex = x0 + dx / s * (r.bottom - y0);
          ey = r.bottom;
          if (!Finite(dx / s)) ex = x0, ey = y0;
        }
      }
    }
    SetXY(end, linemath::Trunc(ex), linemath::Trunc(ey));
  }
}

void TLine::CalcSpeedResistance(LinePoint a, LinePoint b) {
  if (b.X < a.X) return;
  const RECT &r = Context.PlotRect;
  const double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  const double dx = x1 - x0;
  // Example: a (0,90), b (30,60), top 0, right 200, third 10. Ray 0 would reach the top at x 270,
  // so it ends at (200, 90 − 66). Ray 2 ends at (90,0).
  const float third = static_cast<float>(std::llabs(linemath::Diff(b.Y, a.Y))) * kOneThird;
  const double rises[3] = {third, static_cast<double>(third * 2.0f), std::fabs(y1 - y0)};
  for (int k = 0; k < 3; ++k) {
    Points[2 * k] = a;
    const double h = rises[k];
    double ex = x0, ey = y0;
    if (y1 < y0) {
      ex = x0 + dx / h * (y0 - r.top);
      ey = r.top;
      if (linemath::Trunc(ex) > r.right) {
        ex = r.right;
        ey = y0 - linemath::Trunc(h / dx * (r.right - x0));
        if (!Finite(h / dx)) ex = x0, ey = y0;
      }
    } else if (y0 == y1) {
      ex = r.right;
      ey = y0;
    } else {
      ex = dx / h * (r.bottom - y0) + x0;
      ey = r.bottom;
      if (linemath::Trunc(ex) > r.right) {
        ex = r.right;
        ey = h / dx * (r.right - x0) + y0;
        if (!Finite(h / dx)) ex = x0, ey = y0;
      }
    }
    SetXY(Points[2 * k + 1], linemath::Trunc(ex), linemath::Trunc(ey));
  }
}
