// The drawing object's common frame: construction and the factory, the
// contrast colour, the XOR drawing primitives, painting, recalculation and
// hit testing by type.
#include "chart/Drawline/Drawline.h"

#include <cstdlib>
#include <cstring>

#include "chart/Drawline/LineMath.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

// Indexed by type code; an empty string marks a code that has no tool name.
const char LineToolNames[kLineToolCount][kLineToolNameSize] = {
    "",         "两点直线", "两点线段", "平行线",   "正弦线", "黄金分割线", "百分比线", "圆弧",
    "股票箱",   "甘氏线",   "费波拉契周期线", "周期线", "速阻线", "线性回归带", "线性回归通道", "文字",
    "上箭头",   "下箭头",   "",         "",         "右下箭头", "左下箭头", "右上箭头", "左上箭头",
    "横线",     "竖线",     "上45度",   "下45度",   "",       "",           "",         "",
};

namespace {

// Luminance weighs red, green and blue by 299, 587 and 114, so it runs from 0 to 255000. A gap of
// 24000 is about 24 grey levels, and 128000 is roughly mid-grey.
constexpr int kBackgroundEntry = 0;  // COLOR01
constexpr int kDefaultEntry = 34;    // COLOR35
constexpr int kContrastGap = 24000;
constexpr int kDarkLuminance = 128000;

// In a COLORREF red is the low byte, so white 0xFFFFFF gives 255 × 1000 = 255000.
int Luminance(COLORREF c) {
  return static_cast<int>((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114);
}

COLORREF Background() { return static_cast<COLORREF>(ColorTable[kBackgroundEntry]); }

// Both hooks stay null until set. In that state LineSnapping reports true and RunLineTextEditor
// reports false.
LineTextEditor textEditor = nullptr;
LineSnapSource snapSource = nullptr;

// A pen of the figure's colour selected while the object lives.
class PenScope {
 public:
  // The pen is selected on construction. The destructor reselects the previous object before
  // deleting the pen, so the pen is never deleted while it is still selected.
  PenScope(HDC dc, int style, COLORREF colour) : dc_(dc), pen_(CreatePen(style, 1, colour)) {
    previous_ = SelectObject(dc_, HGDI(pen_));
  }
  ~PenScope() {
    SelectObject(dc_, previous_);
    DeleteObject(HGDI(pen_));
  }
  PenScope(const PenScope &) = delete;
  PenScope &operator=(const PenScope &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_;
};

void Segment(HDC dc, POINT a, POINT b) {
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

// One side of a handle from (x0, y0) to (x1, y1) inclusive, cut to the clip
// rectangle; a side is either horizontal or vertical.
void HandleSide(HDC dc, int x0, int y0, int x1, int y1, const RECT &clip) {
  // The end pixel is inclusive but LineTo leaves its own end pixel out, hence the + 1. For
  // example, with clip.right 100 and x1 105, x1 becomes 99 and the line runs to 100.
  if (y0 == y1) {
    x0 = std::max<int>(x0, clip.left);
    x1 = std::min<int>(x1, clip.right - 1);
    if (x0 > x1) return;
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1 + 1, y0);
  } else {
    y0 = std::max<int>(y0, clip.top);
    y1 = std::min<int>(y1, clip.bottom - 1);
    if (y0 > y1) return;
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x0, y1 + 1);
  }
}

}  // namespace

void SetLineTextEditor(LineTextEditor editor) { textEditor = editor; }
void SetLineSnapSource(LineSnapSource source) { snapSource = source; }

// Used by the editing unit.
bool LineSnapping() { return snapSource == nullptr || snapSource(); }
bool RunLineTextEditor(TLine *line) { return textEditor != nullptr && textEditor(line); }

TLine::TLine(uint16_t type, uint16_t anchors, uint16_t points)
    : TypeCode(type), AnchorCount(anchors), PointCount(points) {
  // Stored XORed with the background colour.
  Color = static_cast<COLORREF>(ColorTable[kDefaultEntry]) ^ Background();
  std::memcpy(FontFace, "Tahoma", 7);
  if (type == kLineTwoPoint || type == kLineSegment) Points[2].X = Points[2].Y = -1;
}

// The caller owns the new object. Unknown codes, including those whose name in the table is empty,
// give null.
TLine *CreateLineByType(int type) {
  switch (type) {
    case kLineTwoPoint: return new DrawDDLINE;
    case kLineSegment: return new DrawDOT_DOT;
    case kLineParallel: return new DrawPLINE;
    case kLineSine: return new DrawSINLINE;
    case kLineGolden: return new DrawGOLDLINE;
    case kLinePercent: return new DrawPERLINE;
    case kLineArc: return new DrawARCLINE;
    case kLineBox: return new DrawRECTANGLE;
    case kLineGannFan: return new DrawGUNSLINE;
    case kLineFibCycle: return new DrawFABCYCLELINE;
    case kLineCycle: return new DrawCYCLELINE;
    case kLineSpeedResistance: return new DrawSRLINE;
    case kLineRegressionZone: return new DrawLRZONE;
    case kLineRegressionChannel: return new DrawLRCHANNEL;
    case kLineText: return new DrawTEXT;
    case kLineUpArrow: return new DrawUPARROW;
    case kLineDownArrow: return new DrawDOWNARROW;
    case kLineTopLeftArrow: return new DrawTopLeftArrow;
    case kLineTopRightArrow: return new DrawTopRightArrow;
    case kLineBottomLeftArrow: return new DrawBottomLeftArrow;
    case kLineBottomRightArrow: return new DrawBottomRightArrow;
    case kLineHorizontal: return new HorizontalLine;
    case kLineVertical: return new VerticalLine;
    case kLineBisectorUp: return new AngularBisectorUp;
    case kLineBisectorDown: return new AngularBisectorDown;
    case kLineComplexPercent: return new DrawCOMPLEXPERLINE;
    default: return nullptr;
  }
}

// Everything projection needs goes into Context. LinePoint::ToScreen reads it, and handles are
// clipped to its PlotRect.
void TLine::SetChartContext(int32_t pane, STKPTR stock, const uint32_t *barTimes, int32_t barTimeCount,
                            const KLineRecord *bars, int32_t barCount, int32_t firstBar, int32_t visibleBars,
                            const RECT &plot, double minValue, double maxValue, double barWidth, double barGap) {
  Context = CLineContext{pane,     stock, barTimes, barTimeCount, bars,     barCount, firstBar,
                         visibleBars, plot, minValue, maxValue,  barWidth, barGap};
}

// Example: with Color black on a black background the luminance gap is 0 < 24000, and the
// background's 0 < 128000 picks white. With xorReady the result is white ^ black, so XOR drawing
// onto the background shows white.
COLORREF TLine::ContrastColor(bool xorReady) const {
  const COLORREF bg = Background();
  COLORREF colour = Color;
  if (std::abs(Luminance(Color) - Luminance(bg)) < kContrastGap) {
    colour = Luminance(bg) < kDarkLuminance ? 0xFFFFFF : 0;
  }
  return xorReady ? colour ^ bg : colour;
}

void TLine::DrawHandle(const LinePoint &p, HDC dc, const RECT &clip) const { DrawHandleAt(linemath::Pt(p), dc, clip); }

void TLine::DrawHandleAt(POINT p, HDC dc, const RECT &clip) const {
  SetROP2(dc, R2_XORPEN);
  // Handles far off the screen are never drawn (and their sides stay in
  // the int range).
  if (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767) return;
  // Skips a handle whose 7 × 7 box, from p - 3 to p + 3, lies wholly outside the clip rectangle.
  if (p.x + 3 < clip.left || p.y + 3 < clip.top || p.x - 3 >= clip.right || p.y - 3 >= clip.bottom) return;
  PenScope pen(dc, PS_SOLID, ContrastColor(true));
  // The corners belong to the top and bottom sides, so that no pixel is
  // drawn twice (which XOR would erase).
  if (p.y - 3 >= clip.top) HandleSide(dc, p.x - 3, p.y - 3, p.x + 3, p.y - 3, clip);
  // The top and bottom sides span x - 3 to x + 3, while the left and right sides span only y - 2
  // to y + 2. Each side is drawn only if its own row or column lies inside the clip.
  if (p.y + 3 < clip.bottom) HandleSide(dc, p.x - 3, p.y + 3, p.x + 3, p.y + 3, clip);
  if (p.x - 3 >= clip.left) HandleSide(dc, p.x - 3, p.y - 2, p.x - 3, p.y + 2, clip);
  if (p.x + 3 < clip.right) HandleSide(dc, p.x + 3, p.y - 2, p.x + 3, p.y + 2, clip);
}

void TLine::DrawSegment(const LinePoint &a, const LinePoint &b, HDC dc, bool handles) const {
  DrawSegmentAt(linemath::Pt(a), linemath::Pt(b), dc, handles);
}

void TLine::DrawSegmentAt(POINT a, POINT b, HDC dc, bool handles) const {
  DrawStyledSegment(PS_SOLID, a, b, dc, handles);
}

void TLine::DrawDotSegment(const LinePoint &a, const LinePoint &b, HDC dc, bool handles) const {
  DrawDotSegmentAt(linemath::Pt(a), linemath::Pt(b), dc, handles);
}

void TLine::DrawDotSegmentAt(POINT a, POINT b, HDC dc, bool handles) const {
  DrawStyledSegment(PS_DOT, a, b, dc, handles);
}

// The segment in the contrast colour with the pen style, then the two
// end handles when asked, the raster operation kept.
void TLine::DrawStyledSegment(int penStyle, POINT a, POINT b, HDC dc, bool handles) const {
  {
    // Scoped so that the pen is restored and deleted before the handles create their own.
    PenScope pen(dc, penStyle, ContrastColor(true));
    Segment(dc, a, b);
  }
  if (!handles) return;
  // DrawHandleAt switches to XOR and leaves it set, so the caller's raster operation is put back
  // afterwards.
  const int rop = GetROP2(dc);
  DrawHandleAt(a, dc, Context.PlotRect);
  DrawHandleAt(b, dc, Context.PlotRect);
  SetROP2(dc, rop);
}

void TLine::Draw(HDC dc, bool handles) {
  // Everything is drawn in XOR so that drawing the figure a second time erases it. The caller's
  // raster operation is restored at the end.
  const int rop = SetROP2(dc, R2_XORPEN);
  // With State 0 only the first two anchors are joined, as a plain segment; the figure itself is
  // not painted.
  if (State == 0) {
    if (AnchorCount > 1) DrawSegmentAt(linemath::Pt(Anchors[0]), linemath::Pt(Anchors[1]), dc, handles);
  } else {
    PaintFigure(dc);
    // Marks get no handles.
    if (handles && !IsMark()) {
      for (int i = 0; i < AnchorCount; ++i) DrawHandleAt(linemath::Pt(Anchors[i]), dc, Context.PlotRect);
    }
  }
  SetROP2(dc, rop);
}

void TLine::Recalc(HDC dc, bool handles) {
  // Without bar times nothing is projected or drawn.
  if (Context.BarTimeCount <= 0) return;
  for (int i = 0; i < AnchorCount; ++i) LinePoint::ToScreen(Anchors[i], Context);
  if (TypeCode == kLineSegment) {
    CopySegmentEnds();
    // If either end of the segment fails to clip, nothing is drawn.
    if (!ClipSegmentEnd(Points[0]) || !ClipSegmentEnd(Points[1])) return;
  } else {
    ComputeDerived(true);
  }
  Draw(dc, handles);
}

// The flag is ignored. Types not listed here, such as the sine, arc, cycle, text and arrow
// figures, derive nothing.
void TLine::ComputeDerived(bool) {
  switch (TypeCode) {
    case kLineTwoPoint: CalcExtendedLine(Anchors[0], Anchors[1]); break;
    case kLineSegment: CopySegmentEnds(); break;
    case kLineParallel: CalcParallelLines(Anchors[0], Anchors[1]); break;
    case kLineGolden: CalcGoldenLevels(Anchors[0], Anchors[1]); break;
    case kLinePercent: CalcPercentLevels(Anchors[0], Anchors[1]); break;
    case kLineComplexPercent: CalcComplexPercentLevels(Anchors[0], Anchors[1]); break;
    case kLineBox: CalcBox(Anchors[0], Anchors[1]); break;
    case kLineGannFan: CalcGannFan(Anchors[0], Anchors[1]); break;
    case kLineSpeedResistance: CalcSpeedResistance(Anchors[0], Anchors[1]); break;
    case kLineRegressionZone: CalcRegressionZone(); break;
    case kLineRegressionChannel: CalcRegressionChannel(); break;
    default: break;
  }
}

// Returns an anchor index, kLineBodyHit or -1. The 64-bit sums keep the anchor-plus-offset bounds
// from overflowing.
int32_t TLine::HitTest(int x, int y) const {
  if (State == 0) return -1;
  const LinePoint &a = Anchors[0];
  auto inBox = [&](int64_t left, int64_t right, int64_t top, int64_t bottom) {
    const int64_t ax = a.X, ay = a.Y;
    return x >= ax + left && x < ax + right && y >= ay + top && y < ay + bottom;
  };
  switch (TypeCode) {
    // The boxes are half-open around anchor 0. For the up arrow, x must be in [X - 4, X + 4) and y
    // in [Y - 9, Y + 3).
    case kLineUpArrow: return inBox(-4, 4, -9, 3) ? 0 : -1;
    case kLineDownArrow: return inBox(-4, 4, -3, 9) ? 0 : -1;
    case kLineTopLeftArrow: return inBox(-6, 4, -6, 4) ? 0 : -1;
    case kLineTopRightArrow: return inBox(-4, 6, -6, 4) ? 0 : -1;
    case kLineBottomLeftArrow: return inBox(-6, 4, -4, 6) ? 0 : -1;
    case kLineBottomRightArrow: return inBox(-4, 6, -4, 6) ? 0 : -1;
    case kLineText: return inBox(0, TextExtent.cx, 0, TextExtent.cy) ? 0 : -1;
    default: break;
  }
  for (int i = 0; i < AnchorCount; ++i) {
    if (IsNearPoint(x, y, Anchors[i].X, Anchors[i].Y)) return i;
  }
  switch (TypeCode) {
    case kLineGannFan:
    case kLineSpeedResistance:
    case kLineRegressionZone:
    case kLineRegressionChannel:
      // For these types a body hit is refused while the second anchor lies left of the first. Hits
      // on the anchors themselves are still reported above.
      if (Anchors[1].X < Anchors[0].X) return -1;
      break;
    default: break;
  }
  return HitBody(x, y) ? static_cast<int32_t>(kLineBodyHit) : -1;
}

// With State 0 the active anchor's Mark is cleared, checked against kLineMaxAnchors. With State 2
// the active anchor is re-projected, checked against AnchorCount. The result is true in every
// case.
bool TLine::SyncPoints() {
  if (State == 0) {
    if (ActiveIndex < kLineMaxAnchors) Anchors[ActiveIndex].Mark = 0;
  } else if (State == 2 && ActiveIndex < AnchorCount) {
    LinePoint::ToScreen(Anchors[ActiveIndex], Context);
  }
  return true;
}
