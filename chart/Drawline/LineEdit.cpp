// Placing a figure anchor by anchor, and dragging one anchor or the whole
// figure: each step erases the previous XOR image and paints the new one.
#include <utility>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineMath.h"

// The palette's snapping flag and the text dialog (Drawline.cpp).
bool LineSnapping();
bool RunLineTextEditor(TLine *line);

// For these types, a last anchor is priced on the line from the previous anchor rather than at the
// pointer's own y.
bool TLine::PlacesOnLine() const {
  switch (TypeCode) {
    case kLineTwoPoint:
    case kLineSegment:
    case kLineParallel:
    case kLineGannFan:
    case kLineSpeedResistance: return true;
    default: return false;
  }
}

// The pointer's pixels are read into a bar time and price, then mapped back, so the anchor sits
// exactly on its bar's x and its price's y.
void TLine::PlaceAnchor(LinePoint &anchor, int x, int y, const LinePoint *reference, bool snap) const {
  anchor.X = x;
  anchor.Y = y;
  if (reference != nullptr && PlacesOnLine()) {
    LinePoint::FromScreenOnLine(anchor, Context, *reference, snap);
  } else {
    LinePoint::FromScreen(anchor, Context, snap);
  }
  LinePoint::ToScreen(anchor, Context);
  anchor.Mark = 1;
}

int TLine::MouseDown(int x, int y, HDC dc) {
  // Without bar data a press does nothing, yet it still answers 1.
  if (Context.BarTimeCount <= 0) return 1;
  const bool snap = LineSnapping();
  if (State == 0) {
    if (ActiveIndex > 0) Redraw(dc, false);
    // After a cancelled text dialog, ActiveIndex is still AnchorCount. This pulls the next press
    // back to the last anchor.
    if (ActiveIndex >= AnchorCount) ActiveIndex = AnchorCount - 1;
    const bool last = ActiveIndex + 1 == AnchorCount && ActiveIndex > 0;
    PlaceAnchor(Anchors[ActiveIndex], x, y, last ? &Anchors[ActiveIndex - 1] : nullptr, snap);
    ++ActiveIndex;
    if (ActiveIndex == AnchorCount) {
      if (TypeCode == kLineGolden) std::swap(Anchors[0], Anchors[1]);
      // A cancelled text returns 0 without FinishEdit, so the figure stays in State 0.
      if (TypeCode == kLineText && !RunLineTextEditor(this)) return 0;
      FinishEdit(dc);
      ActiveIndex = 0;
    }
    return 1;
  }
  if (State == 1) {
    // Below kLineBodyHit the press drags one anchor; at or above it, the whole figure. Marks
    // record the press point as well, since a drop moves them whole.
    if (ActiveIndex < kLineBodyHit) {
      if (IsMark()) {
        DragX = x;
        DragY = y;
      }
      if (ActiveIndex < AnchorCount) Anchors[ActiveIndex].Mark = 2;
      DragMode = 1;
    } else {
      DragX = x;
      DragY = y;
      DragMode = 2;
    }
    State = 2;
    // The first XOR pass erases the placed image, handles included. The second repaints the figure
    // without handles as the drag image.
    Redraw(dc, ShowHandles != 0);
    Draw(dc, false);
    return 1;
  }
  // State 2: this press drops the figure.
  Redraw(dc, false);
  // The last offset is applied, then every anchor's time and price are read again from its pixels.
  if (DragMode == 2 || IsMark()) {
    MoveBy(x, y);
    for (int i = 0; i < AnchorCount; ++i) {
      LinePoint::FromScreen(Anchors[i], Context, snap);
      LinePoint::ToScreen(Anchors[i], Context);
      Anchors[i].Mark = 1;
    }
  } else if (DragMode == 1 && ActiveIndex < AnchorCount) {
    const LinePoint *other = AnchorCount > 1 ? &Anchors[ActiveIndex == 0 ? 1 : 0] : nullptr;
    PlaceAnchor(Anchors[ActiveIndex], x, y, other, snap);
  }
  FinishEdit(dc);
  ActiveIndex = 0;
  DragMode = 0;
  return 1;
}

void TLine::MouseMove(int x, int y, HDC dc) {
  if (State == 2 && DragMode == 2) {
    Redraw(dc, false);
    MoveBy(x, y);
  } else if (State == 0 || (State == 2 && DragMode == 1)) {
    if (ActiveIndex >= AnchorCount) return;
    LinePoint &anchor = Anchors[ActiveIndex];
    // The previous image is erased only once this anchor has been drawn in motion (Mark 2).
    if (anchor.Mark == 2) Redraw(dc, false);
    anchor.Mark = 2;
    anchor.X = x;
    anchor.Y = y;
  } else {
    return;
  }
  switch (TypeCode) {
    case kLineTwoPoint: CalcExtendedLine(Anchors[0], Anchors[1]); break;
    case kLineSegment: CopySegmentEnds(); break;
    case kLineBox: CalcBox(Anchors[0], Anchors[1]); break;
    case kLineGannFan: CalcGannFan(Anchors[0], Anchors[1]); break;
    case kLineSpeedResistance: CalcSpeedResistance(Anchors[0], Anchors[1]); break;
    case kLineParallel:
      // The parallel and regression figures are recomputed here only while dragging, never during
      // placement.
      if (DragMode != 0) CalcParallelLines(Anchors[0], Anchors[1]);
      break;
    case kLineRegressionZone:
      if (DragMode != 0) CalcRegressionZone();
      break;
    case kLineRegressionChannel:
      if (DragMode != 0) CalcRegressionChannel();
      break;
    default: break;
  }
  Draw(dc, false);
}

// Each call shifts by the offset since the last stored pointer and then stores the new one.
// Example: DragX 100 and x 110 move every anchor by +10, and DragX becomes 110.
void TLine::MoveBy(int x, int y) {
  for (int i = 0; i < AnchorCount; ++i) {
    Anchors[i].X = linemath::Clamp(static_cast<int64_t>(Anchors[i].X) + x - DragX);
    Anchors[i].Y = linemath::Clamp(static_cast<int64_t>(Anchors[i].Y) + y - DragY);
  }
  DragX = x;
  DragY = y;
}

void TLine::FinishEdit(HDC dc) {
  // The points are computed before the paint, so the image left on screen is the one the next
  // edit's XOR pass erases.
  ComputeDerived(false);
  State = 1;
  Draw(dc, ShowHandles != 0);
}
