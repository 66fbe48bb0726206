// TTechForm: mouse navigation and selection: pane borders, the time-axis
// row, indicator and sub-pane selection, the start of a zone selection and
// the hover feedback. The ends of the gestures are in TechfmMouseZone.
#include <algorithm>
#include <cstdlib>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmDraw.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "views/base/MainFrameServices.h"

namespace techfm_mouse {

// Border grab bands: below the top of panes 1.., above the bottom of all
// panes but the last; a grab below top + 4 is the border above the pane.
constexpr int kBandBelowTop = 2;
constexpr int kBandAboveBottom = 1;
constexpr int kBorderAboveLimit = 4;
// How near a dragged border may come to the far edge of either pane.
constexpr int kBorderMargin = 32;
// Distance the pointer may stray from a shown tooltip before it is hidden.
constexpr int kTipSlack = 3;
constexpr int kBackground = 1;     // COLOR01
constexpr int kSelectedFrame = 15;  // COLOR15

bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool InsideInclusive(const RECT &r, int x, int y) {
  return r.right > r.left && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool TitleHit(const CZkIndex *index, POINT p) {
  const RECT box{index->labelRect[0], index->labelRect[1], index->labelRect[2], index->labelRect[3]};
  return Inside(box, p);
}

}  // namespace techfm_mouse

// ------------------------------------------------------------------ geometry of the press

int TTechForm::PaneAt(int x, int y) const {
  for (int p = 0; p < PaneCount(); ++p) {
    if (techfm_mouse::Inside(PaneRect[p], POINT{x, y})) return p;
  }
  return -1;
}

// The plot columns: right of the scale when it is on the left or hidden,
// left of it when it is on the right.
bool TTechForm::InPlotColumns(const RECT &pane, int x) const {
  return ScaleOnRight() && !ScaleHidden() ? x <= PlotRight(pane) : x >= PlotLeft(pane);
}

bool TTechForm::OnPaneBorder(int pane, int x, int y) const {
  namespace tm = techfm_mouse;
  const RECT &p = PaneRect[pane];
  if (!InPlotColumns(p, x)) return false;
  return (pane > 0 && y < p.top + tm::kBandBelowTop) || (pane < PaneCount() - 1 && y >= p.bottom - tm::kBandAboveBottom);
}

bool TTechForm::OnTimeAxisRow(int x, int y) const {
  return y >= ChartRect.bottom - kTimeAxisRowHeight && y < ChartRect.bottom && x >= PlotLeft(ChartRect) &&
         x < PlotRight(ChartRect);
}

// ------------------------------------------------------------------ press

void TTechForm::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  namespace tm = techfm_mouse;
  if (DrawGrid1 != nullptr && DrawGrid1->Visible) return;
  Activate();
  const bool left = Button == mbLeft;
  if (left && tm::InsideInclusive(OverlayLinkRect, X, Y)) {
    ShowOverlayMenu();
    return;
  }
  if (left && tm::InsideInclusive(OptionLinkRect, X, Y)) {
    PostToPageContainer(kMsgPaneOptionBoard);
    return;
  }
  if (!left) return;
  if (TimeAxisCount > 0 && OnTimeAxisRow(X, Y)) {
    DragPoint = POINT{X, Y};
    AxisDrag = true;
    return;
  }
  const int pane = PaneAt(X, Y);
  if (pane < 0) return;
  if (OnPaneBorder(pane, X, Y)) {
    StartBorderDrag(pane, X, Y);
    return;
  }
  if (LinePress(pane, X, Y)) return;
  SelectInPane(pane, X, Y);
}

// A plain press in a pane: the sub pane selected, the indicator under the
// point selected (every other one cleared), and below the title line a
// zone selection started.
void TTechForm::SelectInPane(int pane, int x, int y) {
  const bool plotColumns = InPlotColumns(PaneRect[pane], x);
  if (pane != 0 && pane != ActivePane) {
    SelectSubPane(pane);
    if (!plotColumns) return;
  }
  bool changed = ClearIndexSelection();
  if (plotColumns) {
    const POINT point{x, y};
    if (y < PaneRect[pane].top + kPaneTitleHeight) {
      changed = SelectIndexByTitle(pane, point) || changed;
    } else {
      if (TimeAxisCount > 0) changed = SelectIndexByCurve(pane, point) || changed;
      StartZoneSelection(pane, x, y);
    }
  }
  if (changed) RepaintChart();
}

// The border above the pane (grabbed near its top) or below it; the pointer
// keeps 32 pixels from the far edges of the two panes it divides.
void TTechForm::StartBorderDrag(int pane, int x, int y) {
  namespace tm = techfm_mouse;
  if (CursorBarOn) {
    DrawCrossHair(static_cast<HDC>(nullptr));
    CursorBarOn = false;
    CursorBar = -1;
    DrawPaneTitles(nullptr, true);
  }
  const RECT &p = PaneRect[pane];
  const bool above = pane > 0 && y < p.top + tm::kBandBelowTop;
  const int top = above ? PaneRect[pane - 1].top + tm::kBorderMargin : p.top + tm::kBorderMargin;
  const int farBottom = above ? p.bottom : PaneRect[pane + 1].bottom;
  GestureClip = RECT{PlotLeft(p), top, PlotRight(p), std::max(farBottom - tm::kBorderMargin, top)};
  ClipCursorToControlRect(this, &GestureClip);
  DragPoint = POINT{x, y};
  DividerDrag = y >= p.top + tm::kBorderAboveLimit ? pane + 1 : pane;
  techfm_draw::WindowDc dc(Handle);
  DrawBorderDragLine(dc);
}

// Frames the price-scale column of the newly selected sub pane and takes
// the frame off the old one.
void TTechForm::SelectSubPane(int pane) {
  namespace tm = techfm_mouse;
  const auto column = [this](int p) {
    const RECT &r = PaneRect[p];
    if (ScaleHidden()) return RECT{0, 0, 0, 0};
    return ScaleOnRight() ? RECT{r.right - ScaleWidth + 1, r.top + 1, r.right - 1, r.bottom}
                          : RECT{r.left, r.top + 1, r.left + ScaleWidth, r.bottom};
  };
  techfm_draw::WindowDc dc(Handle);
  if (ActivePane > 0 && ActivePane < PaneCount()) {
    techfm_draw::Frame(dc, column(ActivePane), techfm_draw::Colour(tm::kBackground));
  }
  techfm_draw::Frame(dc, column(pane), techfm_draw::Colour(tm::kSelectedFrame));
  ActivePane = pane;
}

// Clears the selected flag of every indicator of the chart; true when one
// was set.
bool TTechForm::ClearIndexSelection() {
  bool any = false;
  const auto clear = [&any](CZkIndex *index) {
    any = any || index->selected != 0;
    index->selected = 0;
  };
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    if (o->Index != nullptr) clear(o->Index);
  }
  for (int p = 0; p < kTechPanes; ++p) {
    for (CZkIndex *index = PaneIndex[p]; index != nullptr; index = index->next) clear(index);
  }
  return any;
}

// A press on the pane's title line: the arbitrage head's or an overlay's
// title on pane 0, else an indicator title of the pane's chain.
bool TTechForm::SelectIndexByTitle(int pane, POINT point) {
  namespace tm = techfm_mouse;
  CZkIndex *head = PaneIndex[pane];
  if (pane == 0 && Overlays != nullptr) {
    if (IsArbitrage()) {
      if (head != nullptr && tm::Inside(Overlays->TitleRect, point)) {
        head->selected = 1;
        return true;
      }
    } else {
      for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
        if (o->Index != nullptr && tm::Inside(o->TitleRect, point)) {
          o->Index->selected = 1;
          return true;
        }
      }
    }
  }
  const bool firstOnly = pane == 0 && Overlays != nullptr;
  for (CZkIndex *index = head; index != nullptr; index = firstOnly ? nullptr : index->next) {
    if (tm::TitleHit(index, point)) {
      index->selected = 1;
      return true;
    }
  }
  return false;
}

// A press on a curve: on pane 0 the overlays first, each on its own records
// and value range; then the pane's chain (only its first indicator under
// overlays), on the arbitrage leg's records in an arbitrage chart.
bool TTechForm::SelectIndexByCurve(int pane, POINT point) {
  const RECT value = ValueRect(pane);
  const uint32_t first = FirstVisibleBar();
  const auto count = static_cast<uint32_t>(std::max(0.0, PlotWidth() / BarPitchAt(ZoomLevel)));
  const double width = BarWidthAt(ZoomLevel);
  const double gap = BarGapAt(ZoomLevel);
  const bool flip = PaneReversed(pane);
  const auto hit = [&](const CZkIndex *index, const KLineRecord *records, uint32_t length, double min, double max) {
    return index->HitTest(point, value, first, count, AxisStamps(), TimeAxisCount, records, length, width, gap, min,
                          max, flip);
  };
  if (pane == 0 && HasRealOverlays()) {
    for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
      uint32_t length = 0;
      const KLineRecord *records = o->AgentRecords(length);
      if (o->Index != nullptr && hit(o->Index, records, length, o->RangeMin, o->RangeMax)) {
        o->Index->selected = 1;
        return true;
      }
    }
  }
  const KLineRecord *records = Bars;
  uint32_t length = BarCount;
  if (pane == 0 && IsArbitrage()) records = Overlays->AgentRecords(length);
  const bool firstOnly = pane == 0 && Overlays != nullptr;
  for (CZkIndex *index = PaneIndex[pane]; index != nullptr; index = firstOnly ? nullptr : index->next) {
    if (hit(index, records, length, PaneRange[pane][0], PaneRange[pane][1])) {
      index->selected = 1;
      return true;
    }
  }
  return false;
}

// The zone rectangle starts at the point; the pointer stays in the pane's
// plot until the release.
void TTechForm::StartZoneSelection(int pane, int x, int y) {
  const RECT &p = PaneRect[pane];
  GestureClip = RECT{PlotLeft(p), p.top + kPaneTitleHeight, PlotRight(p), p.bottom - kPaneBottomMargin};
  ClipCursorToControlRect(this, &GestureClip);
  SelectStart = SelectCurrent = POINT{x, y};
  Selecting = true;
  SelectDrawn = false;
}

// ------------------------------------------------------------------ move

void TTechForm::FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y) {
  namespace tm = techfm_mouse;
  TrackMouse();
  if (DrawGrid1 != nullptr && DrawGrid1->Visible) {
    HideTipFarFrom(X, Y, true);
    return;
  }
  HideTipFarFrom(X, Y, false);
  MouseX = X;
  MouseY = Y;
  if (GestureLost(Sender, Shift, X, Y)) return;
  if (DividerDrag != 0) {
    techfm_draw::WindowDc dc(Handle);
    DrawBorderDragLine(dc);
    DragPoint = POINT{X, Y};
    DrawBorderDragLine(dc);
    return;
  }
  if (AxisDrag) {
    if (TimeAxisCount > 0) ScrollByAxis(X);
    return;
  }
  if (Selecting) {
    techfm_draw::WindowDc dc(Handle);
    DrawSelectionFrame(dc);
    SelectCurrent = POINT{X, Y};
    DrawSelectionFrame(dc);
    return;
  }
  if (LineEditState != 0) {
    LineMove(X, Y);
    return;
  }
  HoverAt(Sender, X, Y);
}

// Asks for the leave and hover notices once, and for the hover notice again
// after each one came.
void TTechForm::TrackMouse() {
  if (TrackingMouse && HoverArmed) return;
  TRACKMOUSEEVENT track{sizeof track, TrackingMouse ? TME_HOVER : TME_HOVER | TME_LEAVE, Handle, HOVER_DEFAULT};
  TrackMouseEvent(&track);
  TrackingMouse = true;
  HoverArmed = true;
}

void TTechForm::HideTipFarFrom(int x, int y, bool always) {
  namespace tm = techfm_mouse;
  if (TipX == -1) return;
  if (!always && std::abs(x - TipX) <= tm::kTipSlack && std::abs(y - TipY) <= tm::kTipSlack) return;
  TipX = TipY = -1;
  if (MainFrameServices *host = GetMainFrameServices()) host->HideChartToolTip();
}

// A drag outlives its release when the window lost the focus or the
// capture, and the window system let the pointer go: a real move without
// the left button ends the gesture as its release would; with the button
// held a border drag or zone selection is confined again.
bool TTechForm::GestureLost(TObject *sender, TShiftState shift, int x, int y) {
  if (sender == nullptr || (DividerDrag == 0 && !Selecting && !AxisDrag)) return false;
  if (!shift.Contains(ssLeft)) {
    FormMouseUp(sender, mbLeft, shift, x, y);
    return true;
  }
  if (AxisDrag) return false;
  RECT now{};
  GetClipCursor(&now);
  const POINT topLeft = ClientToScreen(POINT{GestureClip.left, GestureClip.top});
  const POINT bottomRight = ClientToScreen(POINT{GestureClip.right, GestureClip.bottom});
  if (now.left != topLeft.x || now.top != topLeft.y || now.right != bottomRight.x || now.bottom != bottomRight.y)
    ClipCursorToControlRect(this, &GestureClip);
  return false;
}

void TTechForm::HoverAt(TObject *sender, int x, int y) {
  if (sender != nullptr) CursorIndex = kCursorArrow;
  if (OnTimeAxisRow(x, y)) {
    CursorIndex = kCursorSizeWE;
  } else {
    const int pane = PaneAt(x, y);
    if (pane >= 0 && OnPaneBorder(pane, x, y)) CursorIndex = kCursorSizeNS;
  }
  if (CursorIndex == kCursorArrow) LineHover(x, y);
  DrawCycleTable(nullptr);
  if (TimeAxisCount > 0 && CursorBarOn) {
    const int plotLeft = PlotLeft(PaneRect[0]);
    const int64_t offset = x < plotLeft ? 0 : static_cast<int64_t>((x - plotLeft) / BarPitchAt(ZoomLevel));
    const int64_t position = static_cast<int64_t>(FirstVisibleBar()) + offset;
    const int32_t bar = position >= static_cast<int64_t>(TimeAxisCount) ? -1 : static_cast<int32_t>(position);
    if (bar != CursorBar) {
      CursorBar = bar;
      DrawPaneTitles(nullptr, true);
    }
  }
  if (x != DragPoint.x || y != DragPoint.y) MoveCursorMarks(x, y);
  DrawOverlayLink(nullptr);
  DrawOptionLink(nullptr);
}

// The cursor labels and the cross-hair lifted and drawn again at the point.
void TTechForm::MoveCursorMarks(int x, int y) {
  techfm_draw::WindowDc dc(Handle);
  DrawCursorLabels(true, dc);
  if (CursorBarOn) DrawCrossHair(static_cast<HDC>(dc));
  DragPoint = POINT{x, y};
  DrawCursorLabels(false, dc);
  DrawCrossHair(static_cast<HDC>(dc));
  UpdateInfoPanel();
}

// ------------------------------------------------------------------ release

void TTechForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int X, int Y) {
  if (DrawGrid1 != nullptr && DrawGrid1->Visible) return;
  if (DividerDrag != 0) {
    EndBorderDrag(Y);
    return;
  }
  if (AxisDrag) {
    AxisDrag = false;
    DragPoint = POINT{-1, -1};
    PaintTechChart();
    RedrawScreen(true);
    return;
  }
  if (Selecting) EndZoneSelection(X);
}

// The two panes meet at y, kept inside the confinement the press set; the
// shares follow the new heights.
void TTechForm::EndBorderDrag(int y) {
  ClipCursor(nullptr);
  {
    techfm_draw::WindowDc dc(Handle);
    DrawBorderDragLine(dc);
  }
  const int count = PaneCount();
  if (DividerDrag > 0 && DividerDrag < count) {
    const int at = std::clamp(y, static_cast<int>(GestureClip.top), static_cast<int>(GestureClip.bottom));
    PaneRect[DividerDrag - 1].bottom = at;
    PaneRect[DividerDrag].top = at;
    SyncPaneRatios();
  }
  DividerDrag = 0;
  DragPoint = POINT{-1, -1};
  if (Panel2 != nullptr && Panel2->Visible) CursorBarOn = true;
  PaintTechChart();
  RedrawScreen(true);
}

double TTechForm::GetPaneRatio(int pane) const {
  if (pane < 0 || pane >= kTechPanes) return 0;
  return AltLayout ? PaneSharesAlt[pane] : PaneShares[pane];
}
