// TRendForm: the mouse. Presses start the pane-split drags and the tick
// chart's sideways drag or hit the title strip's buttons; moves show the
// cursor read-out (value and time labels, with the cross-hair on also the
// cross-hair and the info window); releases end the drags.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/WindowMessages.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "trend/Dynform/DynformInternal.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/FixedText.h"
#include "trend/TickData/TrendInstruments.h"

namespace dynform_mouse {

// Near is strict, so a split at 200 is hit from 196 to 204.
constexpr int kNearSeparator = 5;  // pixels either side of a pane split
// PriceShare keeps the price pane between 10% and 90% of the plot.
constexpr float kMinPriceShare = 0.1f;
constexpr float kMaxPriceShare = 0.9f;
// Applied to market types 0 and 3 and to index instruments, and only while the cross-hair is off.
constexpr uint32_t kShareVolumeDivisor = 100;  // volumes of stock-like markets without the cross-hair

bool Near(int y, int32_t y0) { return y0 - kNearSeparator < y && y < y0 + kNearSeparator; }

// Edges count; the overlay and option buttons are pressed through this test.
bool InsideInclusive(const RECT &r, int x, int y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }

// The hover test of the title-strip buttons (right and bottom edges out).
bool Hovered(const RECT &r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// Edges are out; the tick volume area's drag and cursor tests use this.
bool InsideStrictly(const RECT &r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

// "%.*f" of the value (the width-6 field's blanks dropped): through the
// fixed-point conversion, not snprintf, as every move rewrites it.
void FormatValue(char *text, size_t size, double value, int decimals) {
  // Decimals go through ClampDecimals before conversion.
  dynform::LeftFixedText(text, size, 0, dynform_paint::ClampDecimals(decimals), value);
}

// "%u" of the volume; nothing for a negative one.
void FormatVolume(char *text, size_t size, double volume) {
  if (volume < 0) {
    text[0] = '\0';
    return;
  }
  // Capped at the largest 32-bit unsigned value before the cast, so a huge volume cannot overflow
  // it.
  const auto value = static_cast<unsigned>(std::min(volume, 4294967295.0));
  // One byte is kept for the terminator; when the digits still don't fit, snprintf writes what
  // fits.
  const std::to_chars_result r = std::to_chars(text, text + size - 1, value);
  if (r.ec != std::errc{}) {
    std::snprintf(text, size, "%u", value);
    return;
  }
  *r.ptr = '\0';
}

// "%02d-%02d %02d:%02d" (with the cross-hair; otherwise '/' between month
// and day) of the parts, each taken % 100.
void FormatStamp(char *text, size_t size, bool crossHair, int month, int day, int hour, int minute) {
  // % 100 keeps each part to two digits.
  const int parts[4] = {month % 100, day % 100, hour % 100, minute % 100};
  constexpr size_t kLength = 11;
  // The text needs 12 bytes, 11 characters and a terminator; a smaller buffer or a negative part
  // goes through snprintf.
  if (size <= kLength || std::any_of(parts, parts + 4, [](int part) { return part < 0; })) {
    std::snprintf(text, size, crossHair ? "%02d-%02d %02d:%02d" : "%02d/%02d %02d:%02d", parts[0], parts[1],
                  parts[2], parts[3]);
    return;
  }
  // The last separator is the terminator. Example: month 3, day 7, 9:05 with the cross-hair on
  // give "03-07 09:05".
  const char separators[4] = {crossHair ? '-' : '/', ' ', ':', '\0'};
  char *at = text;
  for (int k = 0; k < 4; ++k) {
    *at++ = static_cast<char>('0' + parts[k] / 10);
    *at++ = static_cast<char>('0' + parts[k] % 10);
    *at++ = separators[k];
  }
}

// (y - top) / height of the plot, kept within the price pane's limits.
float PriceShare(const RECT &plot, int y) {
  const int height = plot.bottom - plot.top;
  if (height <= 0) return kMinPriceShare;
  const float share = static_cast<float>(y - plot.top) / static_cast<float>(height);
  // Example: top 50, height 400 and y 130 give 0.2; y 20 gives a negative share, which becomes
  // 0.1.
  return std::clamp(share, kMinPriceShare, kMaxPriceShare);
}

}  // namespace dynform_mouse

// ------------------------------------------------------------------ presses and releases

void TRendForm::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  namespace dm = dynform_mouse;
  Activate();
  // After the overlay popup closes, the press still goes on to the split and drag tests; the
  // option button returns at once.
  if (Button == mbLeft && dm::InsideInclusive(OverlayButtonRect, X, Y)) {
    ShowOverlayPopup();
  } else if (Button == mbLeft && dm::InsideInclusive(OptionButtonRect, X, Y)) {
    PostToPageContainer(kMsgPaneOptionBoard);
    return;
  }
  // Each model starts its own split drag when the press is within 4 pixels of its split.
  if (Button == mbLeft && dm::Near(Y, Trend.GetSeparatorY())) Trend.SetSplitDragging(true);
  if (Button == mbLeft && dm::Near(Y, Tick.SeparatorY)) Tick.SplitDragging = 1;
  // The sideways drag starts whatever the button, counted from X.
  if (dm::InsideStrictly(Tick.GetVolumeRectLessBottom(), X, Y)) {
    Tick.ScrollDragging = 1;
    Tick.DragStartX = X;
  }
}

void TRendForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int Y) {
  // A drag's end is applied only in the mode it belongs to; all drag flags are cleared anyway.
  if (Trend.IsSplitDragging() && InMinuteMode()) EndSplitDrag(false, Y);
  if (Tick.SplitDragging != 0 && InTickMode()) EndSplitDrag(true, Y);
  Trend.SetSplitDragging(false);
  Tick.SplitDragging = 0;
  Tick.ScrollDragging = 0;
  Tick.DragStartX = 0;
}

void TRendForm::EndSplitDrag(bool tickModel, int y) {
  namespace dm = dynform_mouse;
  if (tickModel) {
    Tick.PriceRatio = dm::PriceShare(Tick.GetInnerRect(), y);
    Tick.SplitDragging = 0;
  } else {
    const float share = dm::PriceShare(Trend.GetInnerRect(), y);
    Trend.SetPriceRatio(share);
    // The minute chart passes the same share to SetPriceVolumeMode.
    SetPriceVolumeMode(share);
    Trend.SetSplitDragging(false);
    Panel1->Invalidate();
  }
  // ShowSplitFeedback sets RescalePending while dragging, so the refresh after a real drag
  // rescales.
  const bool rescale = RescalePending != 0;
  RescalePending = 0;
  RefreshChart(rescale ? 1 : 0);
  SplitDragY = 0;
}

void TRendForm::FormDblClick(TObject *) {
  // Double-clicks are ignored while a page is shown.
  if (PageShown()) return;
  CrossHair = !CrossHair;
  if (CrossHair) {
    // The read-out's labels stand on the window only, where they were last
    // drawn: the chart's pixels go back over them before that place is
    // forgotten, so that the cross-hair's labels leave none behind.
    if (ChartBitmap != nullptr && CrossX != 0 && CrossY != 0) {
      HDC window = GetDC(Handle);
      dynform::CopyBitmapPart(window, ChartBitmap, ChartRect);
      ReleaseDC(Handle, window);
    }
    // Zero marks that nothing was drawn, so the next cross-hair erases nothing.
    CrossX = CrossY = 0;
    return;
  }
  EraseCrossHair();
  WatchPage->Hide();
}

void TRendForm::WatchPageMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TRendForm::Panel5MouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

// ------------------------------------------------------------------ moves

void TRendForm::FormMouseMove(TObject *, TShiftState, int X, int Y) {
  if (!TrackingMouse) {
    // Hover and leave tracking is asked for once, until TrackingMouse is cleared.
    TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, Handle, HOVER_DEFAULT};
    TrackMouseEvent(&track);
    TrackingMouse = true;
  }
  // The move caused by a warp is dropped once.
  if (IgnoreNextMouseMove) {
    IgnoreNextMouseMove = false;
    return;
  }
  if (PageShown()) return;
  if (InTickMode()) {
    const TickRecord *tick = Tick.SetCursorX(X);
    const KLineRecord bar = TickBar(Tick.CursorTick);
    ShowTickCursor(X, Y, tick != nullptr ? &bar : nullptr, false);
  } else {
    bool history = false;
    const ChartPoint *point = Trend.PointAtX(X, history);
    Trend.SetCursorX(X);
    ShowTrendCursor(X, Y, point, history);
  }
  // The buttons are drawn again only when their hover colour changes.
  const bool hoverChanged = ButtonHoverChanged(X, Y);
  // Stored after the hover test, which compares the new point with the last one.
  MouseX = X;
  MouseY = Y;
  if (!hoverChanged) return;
  DrawOverlayButton(nullptr);
  DrawOptionButton(nullptr);
}

bool TRendForm::ButtonHoverChanged(int x, int y) const {
  namespace dm = dynform_mouse;
  for (const RECT &button : {OverlayButtonRect, OptionButtonRect}) {
    // Example: moving onto a button makes Hovered differ from the last point, so both buttons are
    // drawn again.
    if (dm::Hovered(button, x, y) != dm::Hovered(button, MouseX, MouseY)) return true;
  }
  return false;
}

void TRendForm::DragTicks(int x) {
  // A zoom of 0 or less would make the division below meaningless, so nothing moves.
  if (Tick.Zoom <= 0) return;
  // Pixels become ticks, truncated toward zero; dragging left shows later ticks. Example: zoom 2,
  // start 100, x 93 give 3.5, so 3 ticks.
  const auto n = static_cast<int32_t>(std::trunc((Tick.DragStartX - x) / Tick.Zoom));
  // A move under one tick keeps DragStartX, so small moves add up.
  if (n == 0) return;
  int32_t first = Tick.FirstTick + n;
  if (first < 0) first = 0;
  // The first tick shown stays between 0 and TickCount - 1.
  if (first >= Tick.TickCount) first = Tick.TickCount - 1;
  Tick.FirstTick = first;
  Tick.DragStartX = x;
  RefreshChart(0);
}

// ------------------------------------------------------------------ read-out texts

void TRendForm::TrendValueText(int y, char *text, size_t size) const {
  namespace dm = dynform_mouse;
  text[0] = '\0';
  const CTickData *first = Trend.Day(0);
  if (first == nullptr) return;
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  // Above the volume pane the value is a price, below it a volume.
  if (y < first->GetVolumeRect().top) {
    double price = Trend.PriceAtY(y);
    // -1 from PriceAtY is shown as 0.
    if (price == -1) price = 0;
    const double rate = AltUnitOn ? AltUnitRate : 1.0;
    // A divisor of 0 is treated as 1.
    const double divisor = first->PriceDivisorOfDay() != 0 ? first->PriceDivisorOfDay() : 1.0;
    const double value = price * rate * DisplayFactorOf(name) / divisor;
    dm::FormatValue(text, size, value, AltUnitOn ? AltUnitDecimals : first->Decimals());
    return;
  }
  double volume = Trend.VolumeAtY(y);
  // A volume of -1 leaves the text empty.
  if (volume == -1) return;
  if (CrossHair) {
    volume /= TrendVolumeUnit(name);
  } else {
    const int32_t type = MarketTypeOf(Attr.Instrument);
    if (type == 0 || type == 3 || IsIndexInstrument()) volume /= dm::kShareVolumeDivisor;
  }
  // The volume is floored before formatting.
  dm::FormatVolume(text, size, std::floor(volume));
}

void TRendForm::TickValueText(int y, bool byKeyboard, char *text, size_t size) const {
  namespace dm = dynform_mouse;
  text[0] = '\0';
  if (y < Tick.GetVolumeInnerRect().top) {
    double price = Tick.PriceAt(y, byKeyboard);
    if (price == -1) price = 0;
    const double rate = AltUnitOn ? AltUnitRate : 1.0;
    // A keyboard step leaves out the display factor.
    const double factor = byKeyboard ? 1.0 : DisplayFactorOf(Attr.Instrument.GetNameRecord());
    const double divisor = Tick.PriceDivisor != 0 ? Tick.PriceDivisor : 1.0;
    dm::FormatValue(text, size, price * rate * factor / divisor, AltUnitOn ? AltUnitDecimals : Tick.Decimals);
    return;
  }
  dm::FormatVolume(text, size, Tick.YToVolume(y));
}

void TRendForm::TrendTimeText(const ChartPoint &point, char *text, size_t size) const {
  text[0] = '\0';
  const CTickData *day = Trend.Day(Trend.CursorDay());
  if (day == nullptr) return;
  const uint8_t market = Attr.Instrument.market;
  DateTimeRecord time = MarketFromTradeDate(market, day->Date());
  // When the day's MidnightShift is -1, 24 is taken from the point's hour.
  time.hour = point.hour - (day->MidnightShift() == -1 ? 24 : 0);
  time.minute = point.minute;
  const DateTimeRecord shown = CReferMgr::Instance()->MarketToDisplayTime(market, time);
  dynform_mouse::FormatStamp(text, size, CrossHair, shown.month, shown.day, shown.hour, shown.minute);
}

void TRendForm::TickTimeText(const KLineRecord &record, char *text, size_t size) const {
  const uint8_t market = Attr.Instrument.market;
  const TMarketData *store = GetMarketData(market);
  // The year comes from the market's trade day when the store exists, otherwise from the record.
  const uint32_t year = store != nullptr ? static_cast<uint32_t>(store->GetTradeDayOfTime().year) : record.time.Year();
  const PackedMinuteStamp stamp = PackedMinuteStamp::Make(year, record.time.Month(), record.time.Day(),
                                                          record.time.Hour(), record.time.Minute());
  const PackedMinuteStamp shown = CReferMgr::Instance()->MarketToDisplayStamp(market, stamp);
  dynform_mouse::FormatStamp(text, size, CrossHair, static_cast<int>(shown.Month()), static_cast<int>(shown.Day()),
                             static_cast<int>(shown.Hour()), static_cast<int>(shown.Minute()));
}

// ------------------------------------------------------------------ read-outs

void TRendForm::ShowTrendCursor(int x, int y, const ChartPoint *point, bool history) {
  const RECT r = Trend.GetInnerRect();
  if (CrossHair) {
    WatchPage->Show();
    UpdateInfoWindow(x, point, nullptr, history);
  } else {
    WatchPage->Hide();
  }
  // Labels are drawn only inside the plot: y between top and bottom, x right of the left edge up
  // to the right edge.
  if (Trend.DayCount() > 0 && r.top <= y && y <= r.bottom && r.left < x && x <= r.right) {
    char value[64];
    char time[32] = "";
    TrendValueText(y, value, sizeof value);
    if (point != nullptr) TrendTimeText(*point, time, sizeof time);
    // The labels keep above the time axis.
    const int bottom = ChartRect.bottom - kTrendAxisHeight;
    if (CrossHair) {
      DrawCrossHairWithLabels(x, y, value, time, ChartRect.right, bottom);
    } else {
      DrawCursorLabels(x, y, value, time, ChartRect.right, bottom);
    }
  }
  // With the cross-hair on and overlays shown, the spread legend or, without Panel1, the title
  // quote is drawn again.
  if (CrossHair && HasOverlays()) {
    if (Panel1->Visible) {
      DrawSpreadLegend(nullptr, LegendX, LegendY);
    } else {
      DrawTitleQuote(LegendX, nullptr);
    }
  }
  ShowSplitFeedback(y, Trend.GetSeparatorY(), Trend.IsSplitDragging(), false);
}

void TRendForm::ShowTickCursor(int x, int y, const KLineRecord *record, bool byKeyboard) {
  namespace dm = dynform_mouse;
  const RECT r = Tick.GetInnerRect();
  if (CrossHair) {
    WatchPage->Show();
    UpdateInfoWindow(x, nullptr, record, false);
  } else {
    WatchPage->Hide();
  }
  if (r.top <= y && y <= r.bottom && r.left < x && x <= r.right) {
    char value[64];
    char time[32] = "";
    TickValueText(y, byKeyboard, value, sizeof value);
    if (record != nullptr) TickTimeText(*record, time, sizeof time);
    // The tick chart's labels keep above its bottom margin.
    const int bottom = ChartRect.bottom - Tick.BottomMargin;
    if (CrossHair) {
      DrawCrossHairWithLabels(x, y, value, time, ChartRect.right, bottom);
    } else {
      DrawCursorLabels(x, y, value, time, ChartRect.right, bottom);
    }
  }
  ShowSplitFeedback(y, Tick.SeparatorY, Tick.SplitDragging != 0, true);
  // Over the volume area, or while dragging, the cursor becomes index 2 and the drag follows x.
  if (dm::InsideStrictly(Tick.GetVolumeRectLessBottom(), x, y) || Tick.ScrollDragging != 0) {
    CursorIndex = 2;
    if (Tick.ScrollDragging != 0) DragTicks(x);
  }
}

// The pane split under the pointer shows the north-south cursor; while it
// is dragged, the drag line follows the pointer: across the whole chart, or
// with the cross-hair on (whose line it would cross) in the margins beside
// the plot only.
void TRendForm::ShowSplitFeedback(int y, int32_t separator, bool dragging, bool tickModel) {
  // Away from the split and not dragging, the cursor goes back to index 0.
  if (!dynform_mouse::Near(y, separator) && !dragging) {
    CursorIndex = 0;
    return;
  }
  CursorIndex = 1;
  if (!dragging) return;
  const int left = ChartRect.left;
  const int right = ChartRect.right;
  if (CrossHair && !tickModel) {
    const RECT plot = Trend.GetInnerRect();
    // With the cross-hair on in the minute chart, the drag line is drawn in two pieces, left and
    // right of the plot.
    DrawSplitDragLine(left, y, plot.left, y, left, SplitDragY, plot.left, SplitDragY);
    DrawSplitDragLine(plot.right + 1, y, right, y, plot.right + 1, SplitDragY, right, SplitDragY);
  } else {
    DrawSplitDragLine(left, y, right, y, left, SplitDragY, right, SplitDragY);
  }
  // Tells EndSplitDrag to refresh with a rescale.
  RescalePending = 1;
  // The next call passes this y as the line drawn before.
  SplitDragY = y;
}
