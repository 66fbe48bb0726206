// TTechForm: the composition of the window from the off-screen chart, the
// cursor overlays and the info panel.
#include <algorithm>
#include <cstdio>
#include <string>

#include "chart/Drawline/Drawline.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmDraw.h"
#include "market/store/NamePrices.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"

namespace techfm_screen {

namespace td = techfm_draw;

// Composes the chart window and fills its info panel. Compose copies the off-screen canvas onto
// the target, clipped to ChartRect, then draws the pane frame, the drawn objects, the cursor
// labels, the cross-hair, the selection frame, the cycle table and the load progress over it, each
// on top of the ones before. RedrawScreen and FormPaint are the two ways in. Cursor labels record
// their boxes in CursorMarks so that a later erase call can restore exactly those rectangles from
// the canvas. The cross-hair, selection frame and border drag line use an XOR pen, so drawing one
// twice in the same place removes it. UpdateInfoPanel shows the bar under the cursor, or dashes
// when there is none.
constexpr int kSelectedFrame = 15;  // COLOR15
constexpr int kCrossHair = 16;      // COLOR16
constexpr int kPanelText = 31;      // COLOR31
constexpr int kVolumeText = 33;     // COLOR33
constexpr int kLabelFont = 10;      // FONT10
constexpr COLORREF kLabelBlue = RGB(0, 97, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kMaxDecimals = 10;
constexpr int32_t kDayPeriod = 8;
constexpr const char *kNoValue = "------";

// Decimals are clamped to 0..10 before they reach the %.*f precision, so Number(2.25, 20) prints
// "2.2500000000" and a negative count prints no decimals.
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), value);
  return text;
}

// Periods 1 to 7, 13 and 14 get a month-day hour:minute label and the market-to-display time
// conversion; every other period, including kDayPeriod, gets a date with a weekday.
bool IsMinutePeriod(int32_t period) { return (period >= 1 && period <= 7) || period == 13 || period == 14; }

// The off-screen chart selected into a memory context while the object
// lives.
class CanvasDc {
 public:
  // A memory DC compatible with `like` gets the canvas selected into it; the previous object is
  // kept so the destructor can put it back before the DC is deleted.
  CanvasDc(EDibBitmap &canvas, HDC like) : canvas_(canvas), dc_(CreateCompatibleDC(like)) {
    previous_ = canvas_.SelectInto(dc_);
  }
  ~CanvasDc() {
    canvas_.Deselect(previous_);
    DeleteDC(dc_);
  }
  // Copying is deleted so that only one object deselects the canvas and deletes the DC.
  CanvasDc(const CanvasDc &) = delete;
  CanvasDc &operator=(const CanvasDc &) = delete;
  // The conversion lets the object be passed straight to BitBlt and the drawing helpers as a
  // source or target DC.
  operator HDC() const { return dc_; }

 private:
  EDibBitmap &canvas_;
  HDC dc_;
  HGDIOBJ previous_;
};

// A cursor label box: filled, framed and lettered in the colours of the
// background's dark test.
void DrawLabelBox(HDC dc, const RECT &box, const char *text) {
  // When the Colour(1) entry tests dark, the box is blue with a white frame and white text;
  // otherwise it is white with blue frame and text.
  const bool dark = td::IsDark(td::Colour(1));
  td::Fill(dc, box, dark ? kLabelBlue : kWhite);
  td::Frame(dc, box, dark ? kWhite : kLabelBlue);
  SetTextColor(dc, dark ? kWhite : kLabelBlue);
  td::TextAt(dc, box.left + 2, box.top + 2, text);
}

// A zero or negative width or height counts as empty, so the all-zero RECT that an erase leaves in
// CursorMarks reads as no label on screen.
bool IsEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

void SetValue(TLabel *label, const std::string &text, COLORREF colour) {
  label->Caption = text.c_str();
  label->Font->Color = static_cast<TColor>(colour);
}

// The colour is looked up in ColorTable at the index that GetPriceColorIndex gives for the price
// against the reference.
COLORREF PriceColour(int32_t price, int32_t reference) {
  return static_cast<COLORREF>(ColorTable[GetPriceColorIndex(price, reference)]);
}

// Whether the stamp's date is the market's current trade date.
bool IsTradeDate(PackedMinuteStamp stamp, const TMarketData &market) {
  // Only year, month and day are compared; the stamp's hour and minute are ignored.
  const DateTimeRecord &d = market.tradeDate;
  return stamp.Year() == static_cast<uint32_t>(d.year) && stamp.Month() == static_cast<uint32_t>(d.month) &&
         stamp.Day() == static_cast<uint32_t>(d.day);
}

}  // namespace techfm_screen

// ------------------------------------------------------------------ composition

void TTechForm::RedrawScreen(bool compose) {
  // While DrawGrid1 is visible, only the grid is invalidated, and the chart is neither invalidated
  // nor composed.
  if (DrawGrid1 != nullptr && DrawGrid1->Visible) {
    DrawGrid1->Invalidate();
    return;
  }
  // Without compose, the window is only invalidated and FormPaint composes it later; with compose,
  // it is composed at once onto a window DC with forPaint false.
  if (!compose) {
    Invalidate();
    return;
  }
  HDC dc = GetDC(Handle);
  Compose(dc, false);
  ReleaseDC(Handle, dc);
}

// With forPaint true, the selected object gets no handles; only a line whose own ShowHandles is
// set shows them.
void TTechForm::FormPaint(TObject *) { Compose(TForm::Canvas->Handle, true); }

// The chart and its overlays go straight onto the target, clipped to the
// chart rectangle: a window's surface shows only when the presenter puts it
// on the screen at idle, so no step of the composition is ever seen alone
// and a second off-screen picture would only cost two full copies.
void TTechForm::Compose(HDC target, bool forPaint) {
  // With no canvas bitmap there is nothing to copy, so no overlay is drawn either.
  if (Canvas.GetHandle() == nullptr) return;
  // Bit 2 of RedrawFlags asks for the canvas to be painted again; it is cleared before
  // PaintTechChart runs.
  if ((RedrawFlags & 2) != 0) {
    RedrawFlags &= ~2;
    PaintTechChart();
  }
  const RECT &c = ChartRect;
  // The clip is set inside SaveDC/RestoreDC so the caller's DC comes back with its own clip
  // region.
  const int saved = SaveDC(target);
  IntersectClipRect(target, c.left, c.top, c.right, c.bottom);
  {
    techfm_screen::CanvasDc canvas(Canvas, target);
    BitBlt(target, c.left, c.top, c.right - c.left, c.bottom - c.top, canvas, c.left, c.top, SRCCOPY);
  }
  DrawPaneFrame(target);
  DrawLinesInto(target, !forPaint);
  DrawCursorLabels(false, target);
  DrawCrossHair(target);
  DrawSelectionFrame(target);
  DrawCycleTable(target);
  DrawLoadProgress(target);
  RestoreDC(target, saved);
}

// The drawn objects in list order: a placed one mapped again and painted
// (with its handles when the pointer rests on it, or when it is the
// selected one and handles are asked), any other as it stands.
void TTechForm::DrawLinesInto(HDC dc, bool handles) {
  for (uint32_t i = 0; i < LineCount; ++i) {
    TLine *line = Lines[i];
    // A line in state 1 is mapped again to the current scales by Recalc and painted; any other
    // line is drawn as it stands, without handles.
    if (line->State == 1) {
      line->Recalc(dc, line->ShowHandles != 0 || (handles && i == SelectedLine));
    } else {
      line->Draw(dc, false);
    }
  }
}

// The frame of the selected sub pane's price-scale column.
void TTechForm::DrawPaneFrame(HDC dc) {
  // Only sub panes 1..PaneCount()-1 get a frame; the main pane 0 and an unset ActivePane draw
  // nothing.
  if (ActivePane <= 0 || ActivePane >= PaneCount()) return;
  const RECT &p = PaneRect[ActivePane];
  // With the scale hidden, the frame stays a zero-width rectangle on the pane's left edge.
  RECT frame{p.left, p.top + 1, p.left, p.bottom};
  if (!ScaleHidden()) {
    // For example, a right scale with p.right 800 and ScaleWidth 60 frames columns 741 to 799.
    frame = ScaleOnRight() ? RECT{p.right - ScaleWidth + 1, p.top + 1, p.right - 1, p.bottom}
                           : RECT{p.left, p.top + 1, p.left + ScaleWidth, p.bottom};
  }
  techfm_draw::Frame(dc, frame, techfm_draw::Colour(techfm_screen::kSelectedFrame));
}

// ------------------------------------------------------------------ cursor overlays

void TTechForm::DrawCrossHair(HDC given) {
  namespace td = techfm_draw;
  // The horizontal line spans pane 0's plot width at DragPoint.y; the vertical line runs from
  // below the title row to above the time-axis row.
  if (!CursorBarOn || !InPlotArea(DragPoint.x, DragPoint.y)) return;
  techfm_draw::TargetDc dc(Handle, given);
  td::LineScope pen(dc, td::Colour(techfm_screen::kCrossHair), PS_SOLID, R2_XORPEN);
  const RECT &p = PaneRect[0];
  td::Line(dc, PlotLeft(p), DragPoint.y, PlotRight(p), DragPoint.y);
  td::Line(dc, DragPoint.x, ChartRect.top + kTitleRowHeight, DragPoint.x, ChartRect.bottom - kTimeAxisRowHeight);
}

void TTechForm::DrawCursorLabels(bool erase, HDC given) {
  // Without a time axis there is no bar to label, and without a canvas there is nothing to erase
  // from.
  if (TimeAxisCount == 0 || Canvas.GetHandle() == nullptr) return;
  techfm_draw::TargetDc dc(Handle, given);
  if (erase) {
    // Nothing was drawn since the last erase, so there is nothing to restore.
    if (techfm_screen::IsEmpty(CursorMarks[0]) && techfm_screen::IsEmpty(CursorMarks[1])) return;
    techfm_screen::CanvasDc canvas(Canvas, dc);
    // The value label may lie over drawings, which the off-screen chart
    // does not hold: they are drawn again over its copy as the composition
    // draws them, so that the window keeps them and their XOR handles.
    if (const RECT &r = CursorMarks[0]; !techfm_screen::IsEmpty(r)) {
      HDC temp = CreateCompatibleDC(dc);
      // The bitmap reaches from the origin to r.right and r.bottom, so the temporary DC uses the
      // same coordinates as the window and DrawLinesInto needs no offset.
      HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right, r.bottom);
      HGDIOBJ previous = SelectObject(temp, HGDI(bitmap));
      BitBlt(temp, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas, r.left, r.top, SRCCOPY);
      const int saved = SaveDC(temp);
      IntersectClipRect(temp, r.left, r.top, r.right, r.bottom);
      // Handles are asked for here, as when composing outside a paint, so the restored area
      // matches the rest of the window.
      DrawLinesInto(temp, true);
      RestoreDC(temp, saved);
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, temp, r.left, r.top, SRCCOPY);
      SelectObject(temp, previous);
      DeleteObject(HGDI(bitmap));
      DeleteDC(temp);
    }
    // The time label lies on the time-axis row, where no drawing reaches.
    if (const RECT &r = CursorMarks[1]; !techfm_screen::IsEmpty(r))
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas, r.left, r.top, SRCCOPY);
    // The marks are zeroed so that a second erase returns at once.
    CursorMarks[0] = CursorMarks[1] = RECT{0, 0, 0, 0};
    return;
  }
  // Labels are drawn only while DragPoint lies in the plot area; each draw overwrites the box
  // recorded in CursorMarks.
  if (!InPlotArea(DragPoint.x, DragPoint.y)) return;
  techfm_draw::TextScope text(dc, techfm_screen::kLabelFont, 0);
  DrawValueLabel(dc);
  DrawTimeLabel(dc);
}

// The value under the cross in the pane whose value area holds it.
void TTechForm::DrawValueLabel(HDC dc) {
  const int y = DragPoint.y;
  int pane = -1;
  // The loop keeps the last pane whose value area, below its title, holds y.
  for (int p = 0; p < PaneCount(); ++p) {
    if (PaneRect[p].top + kPaneTitleHeight <= y && y < PaneRect[p].bottom) pane = p;
  }
  if (pane < 0) return;
  const RECT &p = PaneRect[pane];
  const double span = p.bottom - p.top - kPaneTitleHeight;
  if (span <= 0) return;
  // With top 100, title 20, bottom 300 and y 200, span is 180; a normal pane gives fraction
  // 100/180, so a range of 10..28 gives 20, while a reversed pane gives 80/180 and 18.
  const double fraction = PaneReversed(pane) ? (y - p.top - kPaneTitleHeight) / span : (p.bottom - y) / span;
  double value = PaneRange[pane][0] + (PaneRange[pane][1] - PaneRange[pane][0]) * fraction;
  int decimals = ::PriceDecimals(NameRecord);
  // The alternate unit applies to pane 0 only; sub panes keep the instrument's price decimals.
  if (pane == 0 && AltUnitOn) {
    value *= AltUnitRate;
    decimals = AltUnitDecimals;
  }
  const std::string text = techfm_screen::Number(value, decimals);
  const SIZE size = techfm_draw::TextSize(dc, text.c_str());
  const int right = !ScaleHidden() && ScaleOnRight() ? ScaleWidth : 0;
  const int left = !ScaleHidden() && !ScaleOnRight() ? ScaleWidth : 0;
  // The box is right-aligned against the inner edge of a right scale; if it would reach the
  // cursor, it moves to the plot's left edge, past a left scale.
  int x = p.right - right - static_cast<int>(size.cx) - 4;
  if (x <= DragPoint.x) x = p.left + left;
  // The box sits just above the cursor, with 4 pixels of padding around the text, which is drawn 2
  // pixels in.
  const int top = y - static_cast<int>(size.cy) - 4;
  const RECT box{x, top, x + static_cast<int>(size.cx) + 4, top + static_cast<int>(size.cy) + 4};
  techfm_screen::DrawLabelBox(dc, box, text.c_str());
  CursorMarks[0] = box;
}

// The time of the cursor's bar on the time-axis row.
void TTechForm::DrawTimeLabel(HDC dc) {
  static const char *const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
  int position = CursorBar;
  // When CursorBar is -1, the bar under the mouse is used, but only if the mouse is in the plot
  // area.
  if (position == -1 && InPlotArea(MouseX, MouseY)) position = PositionAt(MouseX);
  if (position < 0 || static_cast<uint32_t>(position) >= TimeAxisCount) return;
  PackedMinuteStamp s(TimeAxis[position]);
  char text[48];
  if (techfm_screen::IsMinutePeriod(Attr.Period)) {
    // Minute times are shown in display time when the reference manager exists; dates are shown as
    // stored.
    if (const CReferMgr *refer = CReferMgr::Instance()) s = refer->MarketToDisplayStamp(Attr.Instrument.market, s);
    std::snprintf(text, sizeof text, "%02u-%02u %02u:%02u", s.Month(), s.Day(), s.Hour(), s.Minute());
  } else {
    // A weekday outside 0..6 prints an empty day name.
    const int weekday = DayOfWeek(s);
    std::snprintf(text, sizeof text, "%u-%02u-%02u(%s)", s.Year(), s.Month(), s.Day(),
                  weekday >= 0 && weekday < 7 ? kWeekdays[weekday] : "");
  }
  const SIZE size = techfm_draw::TextSize(dc, text);
  const int plotRight = PlotRight(PaneRect[0]);
  int x = DragPoint.x;
  // The label is pushed left to end at the plot's right edge: with plotRight 700, width 80 and x
  // 650, x becomes 616.
  if (x + size.cx + 4 > plotRight) x = plotRight - 4 - static_cast<int>(size.cx);
  const int y = ChartRect.bottom - kTimeAxisRowHeight;
  const RECT box{x, y, x + static_cast<int>(size.cx) + 4, y + static_cast<int>(size.cy) + 4};
  techfm_screen::DrawLabelBox(dc, box, text);
  CursorMarks[1] = box;
}

void TTechForm::DrawSelectionFrame(HDC given) {
  // A drag with zero width or zero height draws no frame.
  if (!Selecting || SelectStart.x == SelectCurrent.x || SelectStart.y == SelectCurrent.y) return;
  techfm_draw::TargetDc dc(Handle, given);
  techfm_draw::LineScope pen(dc, techfm_screen::kWhite, PS_SOLID, R2_XORPEN);
  // The path repeats its start point to close the rectangle, and it is drawn with a white XOR pen.
  const POINT path[] = {SelectStart, {SelectCurrent.x, SelectStart.y}, SelectCurrent, {SelectStart.x, SelectCurrent.y},
                        SelectStart};
  Polyline(dc, path, 5);
  SelectDrawn = true;
}

void TTechForm::DrawBorderDragLine(HDC given) {
  // A DragPoint coordinate of -1 means no drag position is set, so no line is drawn.
  if (DividerDrag == 0 || DragPoint.x == -1 || DragPoint.y == -1) return;
  const auto draw = [this](HDC dc) {
    techfm_draw::LineScope pen(dc, techfm_draw::Colour(techfm_screen::kCrossHair), PS_SOLID, R2_XORPEN);
    techfm_draw::Line(dc, PlotLeft(PaneRect[0]), DragPoint.y, PlotRight(PaneRect[0]), DragPoint.y);
  };
  // With a given DC the line goes there; without one it goes into the canvas itself and reaches
  // the window only at the next composition.
  if (given != nullptr) {
    draw(given);
    return;
  }
  if (Canvas.GetHandle() == nullptr) return;
  // The window DC only serves as the model for the canvas's memory DC.
  HDC screen = GetDC(Handle);
  {
    techfm_screen::CanvasDc canvas(Canvas, screen);
    draw(canvas);
  }
  ReleaseDC(Handle, screen);
}

// ------------------------------------------------------------------ info panel

void TTechForm::UpdateInfoPanel() {
  namespace ts = techfm_screen;
  namespace td = techfm_draw;
  if (Panel2 == nullptr || !Panel2->Visible) return;
  Panel2->Font->Color = static_cast<TColor>(td::Colour(ts::kPanelText));
  const TMarketData *market = GetMarketData(Attr.Instrument.market);
  const uint8_t type = market != nullptr ? market->info.type : 0;
  // The caption depends on the market type: one text for types 1 and 4, another for type 5, a
  // third otherwise, the same split FillInfoPanel uses for Label19.
  Label9->Caption = type == 1 || type == 4 ? "持    仓" : (type == 5 ? "订 货 量" : "成交金额");
  // The settlement row shows only for market type 1, the day period and a settlement-priced
  // instrument.
  const bool settledRow = type == 1 && Attr.Period == ts::kDayPeriod && IsSettlementPriced(NameRecord);
  Label10->Visible = settledRow;
  Label20->Visible = settledRow;
  // The panel ends just below Label20 when that row shows, or is cut at Label10's top when it does
  // not.
  Panel2->Height = settledRow ? Label20->Top + Label20->Height + 3 : Label10->Top + 1;
  TLabel *const values[] = {Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label18, Label19, Label20};
  uint32_t bar = kNoBar;
  // CursorBar indexes the time axis, not Bars, so the bar is found by its time; an axis time that
  // only an overlay has yields kNoBar.
  if (CursorBar >= 0 && static_cast<uint32_t>(CursorBar) < TimeAxisCount && NameRecord != nullptr)
    bar = FindBarByTime(Bars, BarCount, TimeAxis[CursorBar]);
  if (bar == kNoBar) {
    // All ten value labels show dashes when no bar matches.
    for (TLabel *label : values) label->Caption = ts::kNoValue;
    return;
  }
  FillInfoPanel(bar, type);
}

void TTechForm::FillInfoPanel(uint32_t bar, uint8_t marketType) {
  namespace ts = techfm_screen;
  namespace td = techfm_draw;
  const KLineRecord &k = Bars[bar];
  const double divisor = td::PriceDivisor(NameRecord);
  const bool dayPeriod = Attr.Period == ts::kDayPeriod;
  int32_t reference = 0;
  // On the day period, the reference is GetBarRefPrice of the previous bar; otherwise it is the
  // previous close. The first bar keeps a reference of 0.
  if (bar > 0) reference = dayPeriod ? GetBarRefPrice(&Bars[bar - 1], NameRecord) : Bars[bar - 1].close;
  int32_t close = k.close;
  int32_t changeReference = reference;
  bool live = false;
  const TMarketData *market = GetMarketData(Attr.Instrument.market);
  const StkQuoteRecord *quote = Attr.Instrument.GetQuote();
  // Today's daily bar shows the live last price, measured against the instrument's own reference
  // price.
  if (dayPeriod && market != nullptr && quote != nullptr && techfm_screen::IsTradeDate(k.time, *market)) {
    close = quote->last;
    changeReference = Attr.Instrument.GetRefPrice();
    live = true;
  }
  // With close 1050, reference 1000 and divisor 100, the change is 0.5 and the percent
  // 0.5*100*100/1000 = 5.00; the first bar shows 0 unless it is live.
  const double change = bar > 0 || live ? (close - changeReference) / divisor : 0;
  const double percent = changeReference != 0 ? change * divisor * 100 / changeReference : 0;
  const double factor = AltUnitOn ? AltUnitRate : 1.0;
  const int decimals = AltUnitOn ? AltUnitDecimals : ::PriceDecimals(NameRecord);
  char time[32];
  // Period 0 is formatted like the minute periods, as MMDDhhmm, for example "03151030"; other
  // periods use YYYYMMDD.
  if (techfm_screen::IsMinutePeriod(Attr.Period) || Attr.Period == 0) {
    PackedMinuteStamp s = k.time;
    if (const CReferMgr *refer = CReferMgr::Instance()) s = refer->MarketToDisplayStamp(Attr.Instrument.market, s);
    std::snprintf(time, sizeof time, "%02u%02u%02u%02u", s.Month(), s.Day(), s.Hour(), s.Minute());
  } else {
    std::snprintf(time, sizeof time, "%04u%02u%02u", k.time.Year(), k.time.Month(), k.time.Day());
  }
  Label11->Caption = time;
  const COLORREF closeColour = ts::PriceColour(close, changeReference);
  char text[64];
  // The plus flag puts a sign on the change even when it is positive.
  std::snprintf(text, sizeof text, "%+.*f", std::clamp(decimals, 0, ts::kMaxDecimals), change * factor);
  ts::SetValue(Label12, text, closeColour);
  std::snprintf(text, sizeof text, "%+.2f%%", percent);
  ts::SetValue(Label13, text, closeColour);
  // Open, high, low and close are coloured against the previous bar's reference, not against the
  // live one used for the change.
  const auto price = [&](TLabel *label, int32_t value) {
    ts::SetValue(label, ts::Number(value / divisor * factor, decimals), ts::PriceColour(value, reference));
  };
  price(Label14, k.close);
  price(Label15, k.open);
  price(Label16, k.high);
  price(Label17, k.low);
  const COLORREF volume = td::Colour(ts::kVolumeText);
  std::snprintf(text, sizeof text, "%.0f", k.volume);
  ts::SetValue(Label18, text, volume);
  // Types 1, 4 and 5 show openInt; otherwise the amount gets a unit: 2.5e8 prints 2.50 followed by
  // the 1e8 unit, and amounts below 10000 print as they are.
  if (marketType == 1 || marketType == 4 || marketType == 5) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(k.openInt));
  } else if (k.amount >= 1e12) {
    std::snprintf(text, sizeof text, "%.2f万亿", k.amount * 1e-12);
  } else if (k.amount >= 1e8) {
    std::snprintf(text, sizeof text, "%.2f亿", k.amount * 1e-8);
  } else if (k.amount >= 10000) {
    std::snprintf(text, sizeof text, "%.2f万", k.amount * 1e-4);
  } else {
    std::snprintf(text, sizeof text, "%8.2f", static_cast<double>(k.amount));
  }
  ts::SetValue(Label19, text, volume);
  // Only settlement-priced instruments show a settle price; all others show dashes.
  if (IsSettlementPriced(NameRecord)) {
    price(Label20, k.settle);
  } else {
    ts::SetValue(Label20, ts::kNoValue, volume);
  }
}
