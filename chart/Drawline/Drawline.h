// Drawing objects of the K-line chart: figures anchored by bar time and
// price (lines, channels, level sets, fans, cycles, curves, regression
// bands, texts and arrow marks), each mapped to the screen through its own
// copy of its pane's geometry and painted with an XOR pen, so that painting
// a figure twice erases it (texts and arrows paint opaque).
//
// Every figure is a TLine; its drawing type (TypeCode) chooses the
// computation, painting and hit test inside TLine's operations. The 26
// subclasses only set the type's counts in their constructors.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"
#include "platform/gdi/GdiTypes.h"

struct KLineRecord;

// Drawing type codes. 18, 19 and 28 are palette commands, not types.
enum LineTypeCode : uint16_t {
  kLineTwoPoint = 1,
  kLineSegment = 2,
  kLineParallel = 3,
  kLineSine = 4,
  kLineGolden = 5,
  kLinePercent = 6,
  kLineArc = 7,
  kLineBox = 8,
  kLineGannFan = 9,
  kLineFibCycle = 10,
  kLineCycle = 11,
  kLineSpeedResistance = 12,
  kLineRegressionZone = 13,
  kLineRegressionChannel = 14,
  kLineText = 15,
  kLineUpArrow = 16,
  kLineDownArrow = 17,
  kLineTopLeftArrow = 20,
  kLineTopRightArrow = 21,
  kLineBottomLeftArrow = 22,
  kLineBottomRightArrow = 23,
  kLineHorizontal = 24,
  kLineVertical = 25,
  kLineBisectorUp = 26,
  kLineBisectorDown = 27,
  kLineComplexPercent = 29,
};

inline constexpr int kLineToolCount = 32;
inline constexpr int kLineToolNameSize = 16;
// Tool name of each type code; empty for codes that are no drawing type.
extern const char LineToolNames[kLineToolCount][kLineToolNameSize];

inline constexpr int kLineMaxAnchors = 2;
inline constexpr int kLineMaxPoints = 22;
inline constexpr uint32_t kLineBodyHit = 256;  // HitTest's answer for the body
inline constexpr int kLineTextSize = 256;
inline constexpr int kLineFaceSize = 32;

// The geometry of the pane a figure maps through (copied in by
// SetChartContext; the arrays belong to the chart).
struct CLineContext {
  int32_t Pane;
  STKPTR Stock;
  const uint32_t *BarTimes;  // one PackedMinuteStamp per bar position, ascending
  int32_t BarTimeCount;      // 0: no data, nothing maps
  const KLineRecord *Bars;
  int32_t BarCount;
  int32_t FirstBar;
  int32_t VisibleBars;
  RECT PlotRect;
  double MinValue;  // value at the bottom edge
  double MaxValue;  // value at the top edge
  double BarWidth;
  double BarGap;
};

// One point of a figure: screen pixels and the bar time and price they stand
// for.
struct LinePoint {
  int32_t X;
  int32_t Y;
  uint32_t Time;  // PackedMinuteStamp of the point's bar
  float Price;
  int32_t Mark;  // 0 untouched, 1 placed, 2 an XOR image with it is on the screen

  // X and Y from Time and Price; (-1, -1) and false without data.
  static bool ToScreen(LinePoint &point, const CLineContext &context);
  // Time and Price from X and Y, the price snapped to the bar's high or low
  // within 10 pixels when snap is set; false without data.
  static bool FromScreen(LinePoint &point, const CLineContext &context, bool snap);
  // As FromScreen, but without a snap the price is read at the bar's centre
  // on the line from reference through the pointer.
  static bool FromScreenOnLine(LinePoint &point, const CLineContext &context, const LinePoint &reference, bool snap);
};

// Whether the point lies outside the area where bars are drawn; moves it to
// the nearest edge when clamp is set.
bool ClampToPlot(const CLineContext &context, POINT &point, bool clamp);
inline bool IsNear(int a, int b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  return d <= 3 && d >= -3;
}
inline bool IsNearPoint(int x1, int y1, int x2, int y2) { return IsNear(x1, x2) && IsNear(y1, y2); }

// Geometry of a pane position: the x of bar position i, and the position
// under a pixel x (both through the context).
int LineBarX(const CLineContext &context, double position);
int LineBarAt(const CLineContext &context, int x);

class TLine;
// The text dialog of a new text figure: fills its text, font, colour and
// text extent; false when cancelled. Without one every new text is cancelled.
using LineTextEditor = bool (*)(TLine *line);
void SetLineTextEditor(LineTextEditor editor);
// The snapping flag of the drawing palette; without a source snapping is on.
using LineSnapSource = bool (*)();
void SetLineSnapSource(LineSnapSource source);

class TLine {
 public:
  TLine(const TLine &) = delete;
  TLine &operator=(const TLine &) = delete;
  virtual ~TLine() = default;

  char Text[kLineTextSize] = {};
  SIZE TextExtent = {};
  LinePoint Anchors[kLineMaxAnchors] = {};
  LinePoint Points[kLineMaxPoints] = {};
  int32_t DragX = 0;
  int32_t DragY = 0;
  uint16_t TypeCode = 0;
  uint16_t AnchorCount = 0;
  uint16_t PointCount = 0;
  int16_t State = 0;     // 0 being placed, 1 placed, 2 being dragged
  int16_t DragMode = 0;  // 0 none, 1 one anchor, 2 the whole figure
  uint8_t ShowHandles = 0;
  uint32_t ActiveIndex = 0;
  CLineContext Context = {};
  int32_t FontHeight = 15;
  int32_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
  COLORREF Color = 0;
  char FontFace[kLineFaceSize] = {};

  void SetChartContext(int32_t pane, STKPTR stock, const uint32_t *barTimes, int32_t barTimeCount,
                       const KLineRecord *bars, int32_t barCount, int32_t firstBar, int32_t visibleBars,
                       const RECT &plot, double minValue, double maxValue, double barWidth, double barGap);

  COLORREF ContrastColor(bool xorReady) const;

  // Drawing primitives: a 7 x 7 handle cut to the plot, solid and dotted
  // segments (with handles at both ends when asked).
  void DrawHandle(const LinePoint &point, HDC dc, const RECT &clip) const;
  void DrawHandleAt(POINT point, HDC dc, const RECT &clip) const;
  void DrawSegment(const LinePoint &a, const LinePoint &b, HDC dc, bool handles) const;
  void DrawSegmentAt(POINT a, POINT b, HDC dc, bool handles) const;
  void DrawDotSegment(const LinePoint &a, const LinePoint &b, HDC dc, bool handles) const;
  void DrawDotSegmentAt(POINT a, POINT b, HDC dc, bool handles) const;
  void DrawStyledSegment(int penStyle, POINT a, POINT b, HDC dc, bool handles) const;

  // Paints the figure as it stands (XOR), with anchor handles when asked.
  void Draw(HDC dc, bool handles);
  // Maps the anchors, computes the derived points and paints.
  void Recalc(HDC dc, bool handles);
  void Redraw(HDC dc, bool handles) { Draw(dc, handles); }
  // -1 a miss, an anchor index, or kLineBodyHit.
  int32_t HitTest(int x, int y) const;
  bool SyncPoints();

  // Editing with the mouse.
  int MouseDown(int x, int y, HDC dc);
  void MouseMove(int x, int y, HDC dc);
  void MoveBy(int x, int y);
  void FinishEdit(HDC dc);

  // The computations of the derived points.
  void CalcExtendedLine(LinePoint a, LinePoint b);
  void CopySegmentEnds();
  bool ClipSegmentEnd(LinePoint &end) const;
  void CalcParallelLines(LinePoint a, LinePoint b);
  void CalcGoldenLevels(LinePoint a, LinePoint b);
  void CalcPercentLevels(LinePoint a, LinePoint b);
  void CalcComplexPercentLevels(LinePoint a, LinePoint b);
  void CalcBox(LinePoint a, LinePoint b);
  void CalcGannFan(LinePoint a, LinePoint b);
  void CalcSpeedResistance(LinePoint a, LinePoint b);
  void CalcRegressionZone();
  void CalcRegressionChannel();

  // The mark figures and the single-anchor lines.
  void PaintText(HDC dc) const;
  void PaintUpArrow(HDC dc) const;
  void PaintDownArrow(HDC dc) const;
  void PaintTopLeftArrow(HDC dc) const;
  void PaintTopRightArrow(HDC dc) const;
  void PaintBottomLeftArrow(HDC dc) const;
  void PaintBottomRightArrow(HDC dc) const;
  void PaintHorizontalLine(HDC dc) const;
  void PaintVerticalLine(HDC dc) const;
  void PaintBisectorUp(HDC dc) const;
  void PaintBisectorDown(HDC dc) const;

  // Whether the type is a text or arrow mark (types 15 to 23).
  bool IsMark() const { return TypeCode >= kLineText && TypeCode <= kLineBottomRightArrow; }

 protected:
  TLine(uint16_t type, uint16_t anchors, uint16_t points);

 private:
  void ComputeDerived(bool inRecalc);
  void PaintFigure(HDC dc) const;
  bool HitBody(int x, int y) const;
  void PaintLevels(HDC dc) const;
  void PaintSine(HDC dc) const;
  void PaintArc(HDC dc) const;
  void PaintCycles(HDC dc) const;
  void PaintArrow(HDC dc, COLORREF colour, const POINT *outline, int count, const RECT &box) const;
  bool HitSine(int x, int y) const;
  bool HitArc(int x, int y) const;
  bool HitCycles(int x, int y) const;
  void CalcRegression(bool channel);
  void PlaceAnchor(LinePoint &anchor, int x, int y, const LinePoint *reference, bool snap) const;
  bool PlacesOnLine() const;
};

// The 26 drawing types.
#define ZK_LINE_CLASS(Name, type, anchors, points) \
  class Name : public TLine {                       \
   public:                                          \
    Name() : TLine(type, anchors, points) {}        \
  };
ZK_LINE_CLASS(DrawDDLINE, kLineTwoPoint, 2, 3)
ZK_LINE_CLASS(DrawDOT_DOT, kLineSegment, 2, 3)
ZK_LINE_CLASS(DrawPLINE, kLineParallel, 2, 6)
ZK_LINE_CLASS(DrawSINLINE, kLineSine, 2, 0)
ZK_LINE_CLASS(DrawGOLDLINE, kLineGolden, 2, 14)
ZK_LINE_CLASS(DrawPERLINE, kLinePercent, 2, 10)
ZK_LINE_CLASS(DrawARCLINE, kLineArc, 2, 0)
ZK_LINE_CLASS(DrawRECTANGLE, kLineBox, 2, 4)
ZK_LINE_CLASS(DrawGUNSLINE, kLineGannFan, 2, 18)
ZK_LINE_CLASS(DrawFABCYCLELINE, kLineFibCycle, 1, 0)
ZK_LINE_CLASS(DrawCYCLELINE, kLineCycle, 2, 0)
ZK_LINE_CLASS(DrawSRLINE, kLineSpeedResistance, 2, 6)
ZK_LINE_CLASS(DrawLRZONE, kLineRegressionZone, 2, 6)
ZK_LINE_CLASS(DrawLRCHANNEL, kLineRegressionChannel, 2, 9)
ZK_LINE_CLASS(DrawTEXT, kLineText, 1, 0)
ZK_LINE_CLASS(DrawUPARROW, kLineUpArrow, 1, 0)
ZK_LINE_CLASS(DrawDOWNARROW, kLineDownArrow, 1, 0)
ZK_LINE_CLASS(DrawTopLeftArrow, kLineTopLeftArrow, 1, 0)
ZK_LINE_CLASS(DrawTopRightArrow, kLineTopRightArrow, 1, 0)
ZK_LINE_CLASS(DrawBottomLeftArrow, kLineBottomLeftArrow, 1, 0)
ZK_LINE_CLASS(DrawBottomRightArrow, kLineBottomRightArrow, 1, 0)
ZK_LINE_CLASS(HorizontalLine, kLineHorizontal, 1, 0)
ZK_LINE_CLASS(VerticalLine, kLineVertical, 1, 0)
ZK_LINE_CLASS(AngularBisectorUp, kLineBisectorUp, 1, 0)
ZK_LINE_CLASS(AngularBisectorDown, kLineBisectorDown, 1, 0)
ZK_LINE_CLASS(DrawCOMPLEXPERLINE, kLineComplexPercent, 2, 22)
#undef ZK_LINE_CLASS

// A new figure of the type, or null for a code that is no drawing type.
TLine *CreateLineByType(int type);
