// The linear-regression band and channel: a least-squares line through the
// closes after anchor 0's bar up to anchor 1's bar, with parallels through
// the highest high and the lowest low, cut to the plot; the channel also
// carries each line's extension to the plot's right edge.
#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineMath.h"
#include "chart/routines/ChartRoutines.h"
#include "market/series/KLineRecord.h"
#include "market/store/NamePrices.h"

namespace {

// Cuts the line (e1 left, e2 right) at the top edge and one pixel above the
// bottom edge.
void ClipLine(const RECT &r, LinePoint &e1, LinePoint &e2) {
  auto ratio = [](double num, double den) { return den != 0 ? num / den : 0.0; };
  const double x1 = e1.X, y1 = e1.Y, x2 = e2.X, y2 = e2.Y;
  if (e1.Y < r.top) {
    const double k = ratio(x2 - x1, y2 - y1);
    e1.Y = r.top;
    e1.X = linemath::Trunc(x2 - k * (y2 - r.top));
  } else if (e2.Y < r.top) {
    const double k = ratio(x2 - x1, y1 - y2);
    e2.Y = r.top;
    e2.X = linemath::Trunc(k * (y1 - r.top) + x1);
  }
  const double cx1 = e1.X, cy1 = e1.Y, cx2 = e2.X, cy2 = e2.Y;
  if (e1.Y >= r.bottom) {
    const double k = ratio(cx2 - cx1, cy1 - cy2);
    e1.Y = r.bottom - 1;
    e1.X = linemath::Trunc(cx2 - (e1.Y - cy2) * k);
  } else if (e2.Y >= r.bottom) {
    const double k = ratio(cx2 - cx1, cy2 - cy1);
    e2.Y = r.bottom - 1;
    e2.X = linemath::Trunc((e2.Y - cy1) * k + cx1);
  }
}

// Where the line (e1, e2) reaches the right edge, or the top or bottom edge
// on the way.
LinePoint Extension(const RECT &r, const LinePoint &e1, const LinePoint &e2) {
  const double x1 = e1.X, y1 = e1.Y, x2 = e2.X, y2 = e2.Y;
  LinePoint e = e1;
  e.X = r.right;
  e.Y = e2.X == e1.X ? e1.Y : linemath::Trunc(y1 - (y1 - y2) * (r.right - x1) / (x2 - x1));
  if (e.Y < r.top) {
    e.Y = r.top;
    e.X = e2.Y == e1.Y ? e1.X : linemath::Trunc((x2 - x1) * (y1 - r.top) / (y1 - y2) + x1);
  } else if (e.Y > r.bottom) {
    e.Y = r.bottom;
    e.X = e2.Y == e1.Y ? e1.X : linemath::Trunc((x2 - x1) * (r.bottom - y1) / (y2 - y1) + x1);
  }
  return e;
}

struct Fit {
  double st = 0, stt = 0, sv = 0, stv = 0;
  int count = 0;
  bool haveExtremes = false;
  double high = 0, low = 0;  // prices
  int tHigh = 0, tLow = 0;
};

}  // namespace

void TLine::CalcRegressionZone() { CalcRegression(false); }
void TLine::CalcRegressionChannel() { CalcRegression(true); }

void TLine::CalcRegression(bool channel) {
  const CLineContext &c = Context;
  if (c.BarTimeCount <= 0 || c.BarTimes == nullptr) return;
  const RECT &r = c.PlotRect;
  const double pitch = linemath::Pitch(c);
  if (pitch <= 0) return;
  const int i0 = linemath::Trunc((static_cast<double>(Anchors[0].X) - r.left) / pitch + c.FirstBar);
  int i1 = linemath::Trunc((static_cast<double>(Anchors[1].X) - r.left) / pitch + c.FirstBar);
  if (i1 <= i0) return;
  if (i1 >= c.FirstBar + c.VisibleBars) i1 = c.FirstBar + c.VisibleBars - 1;
  if (i1 <= i0) return;
  const double scale = linemath::Scale(c);
  const double divisor = PriceDivisor(c.Stock.GetNameRecord());

  // Bars missing from the series (or positions off the axis) are left out.
  Fit fit;
  for (int i = i0 + 1; i <= i1; ++i) {
    if (i < 0 || i >= c.BarTimeCount || c.Bars == nullptr) continue;
    const uint32_t n = FindBarByTime(c.Bars, static_cast<uint32_t>(c.BarCount), c.BarTimes[i]);
    if (n == kNoBar) continue;
    const KLineRecord &bar = c.Bars[n];
    const int t = i - i0;
    const double v = (bar.close / divisor - c.MinValue) * scale;
    fit.st += t;
    fit.stt += static_cast<double>(t) * t;
    fit.sv += linemath::Trunc(v);
    fit.stv = linemath::Trunc(fit.stv + t * v);
    ++fit.count;
    const double high = bar.high / divisor, low = bar.low / divisor;
    if (!fit.haveExtremes || high > fit.high) fit.high = high, fit.tHigh = t;
    if (!fit.haveExtremes || low < fit.low) fit.low = low, fit.tLow = t;
    fit.haveExtremes = true;
  }
  const double n = fit.count;
  const double denominator = n * fit.stt - fit.st * fit.st;
  if (fit.count == 0 || denominator == 0) return;
  const double u = (n * fit.stv - fit.st * fit.sv) / denominator;
  const double cc = (fit.sv - fit.st * u) / n;
  const double span = i1 - i0;
  auto h = [&](double t) { return cc + u * t; };

  Points[4] = Anchors[0];
  Points[5] = Anchors[1];
  Points[4].X = LineBarX(c, i0);
  Points[4].Y = linemath::Less(r.bottom, cc);
  Points[5].X = LineBarX(c, i1);
  Points[5].Y = linemath::Less(r.bottom, cc + span * u);
  const double cu = cc + (fit.high - c.MinValue) * scale - h(fit.tHigh);
  const double cl = cc + (fit.low - c.MinValue) * scale - h(fit.tLow);
  if (channel) Points[7] = Extension(r, Points[4], Points[5]);
  ClipLine(r, Points[4], Points[5]);
  Anchors[0].Y = Points[4].Y;
  Anchors[1].Y = Points[5].Y;

  const double intercepts[2] = {cu, cl};
  for (int k = 0; k < 2; ++k) {
    LinePoint &left = Points[2 * k];
    LinePoint &right = Points[2 * k + 1];
    left = Points[4];
    right = Points[5];
    left.Y = linemath::Less(r.bottom, intercepts[k]);
    right.Y = linemath::Less(r.bottom, intercepts[k] + span * u);
    if (channel) Points[6 + 2 * k] = Extension(r, left, right);
    ClipLine(r, left, right);
  }
}
