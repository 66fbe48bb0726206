// TRendForm: the one refresh that turns series data into the picture, its
// 250 ms deferred timer, the display settings, the average mode of the
// trend layout and the destructor.
#include <algorithm>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/env/ColorFont.h"
#include "core/env/SchemeFont.h"
#include "market/store/MarketData.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformInternal.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/base/MainFrameServices.h"

namespace dynform_refresh {

constexpr int kScaleFont = 6;  // FONT06
constexpr int kPageFixedColumn = 50;
constexpr int kPageColumnSpare = 20;
constexpr int kNarrowColumn = 80;
constexpr int kColumnShift = 30;
// The caption row plus the eight kinds.
constexpr int kKindRows = 9;
constexpr int32_t kMarketNoTrades = 3;
constexpr int32_t kMarketForeign = 4;
// Property bits the view reacts to: byte 0 in the low byte, byte 1 above.
constexpr int32_t kTickOrder = 0x01;
constexpr int32_t kPanelLeft = 0x04;
constexpr int32_t kMiddleReference = 0x08;
constexpr int32_t kTickAverageHidden = 0x0400;
constexpr int32_t kVolumeByDirection = 0x1000;
constexpr int32_t kWholePaneOI = 0x2000;
constexpr int32_t kOwnMarksHidden = 0x4000;

// Widths of "88888.88" and "-100.00%" in the scale font.
SIZE ScaleTextWidths(HWND window) {
  // cx holds the price width and cy the percentage width, not a height; both stay 0 when no window
  // context is available.
  SIZE widths{0, 0};
  HDC dc = GetDC(window);
  if (dc == nullptr) return widths;
  HFONT font = CreateSchemeFont(kScaleFont);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  SIZE size{0, 0};
  // The lengths passed match the eight characters of each sample.
  GetTextExtentPoint32A(dc, "88888.88", 8, &size);
  widths.cx = size.cx;
  GetTextExtentPoint32A(dc, "-100.00%", 8, &size);
  widths.cy = size.cx;
  if (font != nullptr) {
    SelectObject(dc, old);
    DeleteObject(HGDI(font));
  }
  ReleaseDC(window, dc);
  return widths;
}

// Columns 0 and 2 of a page grid 50 pixels, column 1 the rest less 20; a
// column 1 of 80 pixels or less takes 60 from the outer two.
void SizePageColumns(TDrawGrid *grid, int width) {
  // Example: width 300 gives outer 50 and middle 180; width 200 gives middle 80, so outer becomes
  // 20 and middle 140.
  grid->ColCount = 3;
  int outer = kPageFixedColumn;
  int middle = width - 2 * kPageFixedColumn - kPageColumnSpare;
  if (middle <= kNarrowColumn) {
    outer -= kColumnShift;
    middle += 2 * kColumnShift;
  }
  grid->ColWidths[0] = outer;
  grid->ColWidths[1] = middle;
  grid->ColWidths[2] = outer;
}

}  // namespace dynform_refresh

// ------------------------------------------------------------------ refresh

bool TRendForm::IsIndexInstrument() const {
  return TMarketData::IsIndexKind(Attr.Instrument.market, Attr.Instrument.kind);
}

bool TRendForm::RefreshChart(uint8_t reload) {
  const int32_t flags = Attr.ModeFlags;
  const bool index = IsIndexInstrument();
  // Page flags switch pages only for non-index instruments; an index falls through to
  // RefreshTickChart, which returns at once for it.
  if ((flags & kTrendTickPage) != 0 && !index) return ShowTickPage();
  if ((flags & kTrendPricePage) != 0 && !index) return ShowPricePage();
  if (flags != 0) return RefreshTickChart(reload);
  // With no mode flags the trend chart is drawn, but only once the chart bitmap exists.
  if (ChartBitmap == nullptr) return true;
  return RefreshTrendChart();
}

bool TRendForm::ShowTickPage() {
  Panel2->Visible = true;
  OwnerDrawPanel1->Invalidate();
  ShowTickPageTitle(100);
  return true;
}

bool TRendForm::ShowPricePage() {
  namespace dr = dynform_refresh;
  const auto fixed = static_cast<TColor>(dynform::SchemeColour(dynform::kFixedCells));
  Panel3->Visible = true;
  Panel4->Visible = true;
  Panel4->Color = fixed;
  Panel4->Font->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kTitleText));
  ShowPricePageTitle(100);
  for (TDrawGrid *grid : {DrawGrid2, DrawGrid3}) {
    grid->Color = static_cast<TColor>(dynform::SchemeColour(dynform::kBackground));
    grid->FixedColor = fixed;
  }
  const int32_t marketType = MarketTypeOf(Attr.Instrument);
  // A market of type kMarketNoTrades gets an empty table; any other market rebuilds the buckets
  // from the full tick list each time the page is shown.
  if (marketType == dr::kMarketNoTrades) {
    Distribution.Buckets.clear();
  } else {
    int32_t count = 0;
    const TickRecord *ticks = FullTicks(count);
    Distribution.LoadTicks(ticks, count, Attr.Instrument);
    Distribution.Build(Attr.Instrument);
  }
  const int width = ChartRect.right - ChartRect.left;
  dr::SizePageColumns(DrawGrid2, width);
  dr::SizePageColumns(DrawGrid3, width);
  // One caption row above one row per bucket.
  DrawGrid2->RowCount = static_cast<int>(Distribution.Buckets.size()) + 1;
  if (ShowsOpenInterest(Attr.Instrument)) {
    // The kind grid is made tall enough for all nine rows; when the instrument shows no open
    // interest it is hidden and keeps one row.
    DrawGrid3->RowCount = dr::kKindRows;
    DrawGrid3->Height = dr::kKindRows * DrawGrid3->DefaultRowHeight;
    DrawGrid3->Visible = true;
  } else {
    DrawGrid3->RowCount = 1;
    DrawGrid3->Visible = false;
  }
  // A grid's fixed rows must stay fewer than its rows, so the caption row is fixed only when at
  // least one bucket row follows it.
  DrawGrid2->FixedRows = DrawGrid2->RowCount > 1 ? 1 : 0;
  DrawGrid3->FixedRows = 0;
  // Selects the last bucket row.
  DrawGrid2->Row = DrawGrid2->RowCount - 1;
  DrawGrid3->Row = 0;
  DrawGrid2->Invalidate();
  DrawGrid3->Invalidate();
  return true;
}

bool TRendForm::RefreshTickChart(uint8_t reload) {
  namespace dr = dynform_refresh;
  // Every skip still reports success; while RescalePending is set nothing is drawn.
  if (IsIndexInstrument() || Attr.ModeFlags == 0 || ChartBitmap == nullptr || RescalePending != 0) return true;
  Panel2->Visible = false;
  Panel3->Visible = false;
  const SIZE widths = dr::ScaleTextWidths(Handle);
  int32_t left = widths.cx;
  int32_t right = widths.cy;
  // Example: widths 60 and 55 on a 120-pixel chart sum to 115, which is at least 110, so the right
  // margin shrinks to 2.
  if (left + right >= ChartRect.right - ChartRect.left - 10) right = 2;
  const bool foreign = MarketTypeOf(Attr.Instrument) == dr::kMarketForeign && AltUnitOn;
  // The tick model reloads when asked, and on every refresh for a kMarketForeign instrument while
  // AltUnitOn is set.
  if (reload != 0 || foreign) LoadTickModel();
  // The left margin grows to one pixel past the watch page whenever that page is at least as wide.
  if (WatchPage->Width >= left) left = WatchPage->Width + 1;
  Tick.SetLayout(ChartRect, left, right, kTrendTitleHeight, kTrendAxisHeight);
  Tick.Layout(Attr.Instrument, Attr.Property);
  PaintTickChart();
  ShowChartOnWindow();
  return true;
}

bool TRendForm::RefreshTrendChart() {
  if (RescalePending != 0) return true;
  FeedTrendModel();
  PrepareOlderDays();
  Panel2->Visible = false;
  Panel3->Visible = false;
  // Returns false only when layout fails, and then nothing is painted or copied.
  if (!LayoutChart()) return false;
  PaintTrendChart();
  ShowChartOnWindow();
  return true;
}

// Today's minutes and each chained overlay's, slot by chain position.
void TRendForm::FeedTrendModel() {
  Trend.ClearOverlays();
  // Without the view's own agent the overlays stay cleared and nothing is fed.
  if (TrendAgent < 0) return;
  FeedTodayAndOverlays();
}

// Today's minutes (when the view has its agent) and each chained overlay's
// that has one, slot by chain position.
void TRendForm::FeedTodayAndOverlays() {
  int32_t count = 0;
  if (TrendAgent >= 0) {
    const TrendMinuteRecord *minutes = AgentMinutes(TrendAgent, count);
    Trend.SetTodayData(minutes, count, Attr);
  }
  int32_t slot = 0;
  // The slot advances for skipped overlays too, so it always equals the chain position; chain
  // entries past kOverlaySlots are not fed.
  for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
       overlay = overlay->Next, ++slot) {
    if (overlay->TrendAgent < 0) continue;
    const TrendMinuteRecord *records = AgentMinutes(overlay->TrendAgent, count);
    Trend.SetOverlayData(records, count, overlay->Stock, slot);
  }
}

// Older days take the newest day's overlays and their kept history.
void TRendForm::PrepareOlderDays() {
  const int32_t days = Trend.DayCount();
  // Only the newest day exists, so there is nothing to copy.
  if (days < 2) return;
  const CTickData &newest = *Trend.Day(days - 1);
  // Works from the second-newest day back to the oldest; each takes the newest day's overlay state
  // and instruments before its own overlay history is loaded.
  for (int32_t i = days - 2; i >= 0; --i) {
    CTickData &day = *Trend.Day(i);
    day.SetOverlayState(newest.HasOverlays(), newest.OverlayCount());
    for (int32_t slot = 0; slot < kOverlaySlots; ++slot) day.SetOverlayInstrument(slot, newest.OverlayInstrument(slot));
    day.SetInstrument(Attr.Instrument);
    LoadOlderDayOverlays(day);
  }
}

// The picture on the window, and the cursor read-out follows it.
void TRendForm::ShowChartOnWindow() {
  HDC dc = GetDC(Handle);
  dynform::CopyBitmapPart(dc, ChartBitmap, ChartRect);
  ReleaseDC(Handle, dc);
  // Counts each copy of the picture to the window.
  ++ChartPaints;
  POINT mouse{0, 0};
  GetCursorPos(&mouse);
  ::ScreenToClient(Handle, &mouse);
  FormMouseMove(nullptr, TShiftState{}, mouse.x, mouse.y);
}

void TRendForm::Timer1Timer(TObject *) {
  // While Busy is set the request stays pending for a later tick; it is cleared only after a
  // reloading refresh has run.
  if (RefreshPending == 0 || Busy != 0) return;
  RefreshChart(1);
  RefreshPending = 0;
}

// ------------------------------------------------------------------ display settings

// The display settings dialog is not part of the program yet: its menu
// item stays disabled and the settings arrive through 2630.
void TRendForm::NPropertyClick(TObject *) { OpenDisplaySettings(false); }

bool TRendForm::ApplyViewProperties() {
  namespace dr = dynform_refresh;
  const PropertyReload reload = ReloadViewProperties();
  const int32_t changed = reload.changedBits;
  // Any changed bit makes the trend model drop its layouts.
  if (changed != 0) Trend.ForgetLayouts();
  if ((changed & dr::kPanelLeft) != 0) {
    // The panel side changed: the chart rectangle is emptied before FormResize runs.
    ChartRect = RECT{0, 0, 0, 0};
    FormResize(this);
  }
  // ShowAverage is 1 while the hidden bit is clear.
  if ((changed & dr::kTickAverageHidden) != 0) Tick.ShowAverage = (Attr.Property & dr::kTickAverageHidden) == 0 ? 1 : 0;
  // These four bits redraw without reloading; a change of the own-marks bit later causes a
  // reloading refresh as well.
  if ((changed & (dr::kMiddleReference | dr::kTickAverageHidden | dr::kVolumeByDirection | dr::kWholePaneOI)) != 0)
    RefreshChart(0);
  if ((changed & dr::kMiddleReference) != 0) PriceVolumePaint(nullptr);
  if (reload.detailItemsChanged) {
    MsgPagePaint(nullptr);
    PriceVolumePaint(nullptr);
  }
  if ((changed & dr::kTickOrder) != 0) {
    RestartTickList();
    PriceVolumePaint(nullptr);
  }
  // When the own-marks bit changed, the result is that refresh's; otherwise it is true only while
  // own marks are not hidden.
  if ((changed & dr::kOwnMarksHidden) != 0) return RefreshChart(1);
  return (Attr.Property & dr::kOwnMarksHidden) == 0;
}

// ------------------------------------------------------------------ average mode

AverageMode TRendForm::GetAverageMode() const {
  const MainFrameServices *host = GetMainFrameServices();
  // Without a host the item is 0; any item other than the three named choices gives Server.
  const auto item = static_cast<TrendAverageChoice>(host != nullptr ? host->TrendAverageItem() : 0);
  switch (item) {
    case TrendAverageChoice::Amount: return AverageMode::Amount;
    case TrendAverageChoice::Accumulated: return AverageMode::Accumulated;
    case TrendAverageChoice::Count: return AverageMode::Count;
    default: return AverageMode::Server;
  }
}

// ------------------------------------------------------------------ destructor

// The models go with the members (distribution, tick chart, trend set in
// that order); what a close left behind is released here too.
TRendForm::~TRendForm() {
  // Overlays are freed before the bitmaps.
  FreeOverlays();
  // Each bitmap is deleted if present and its member set to null.
  for (HBITMAP *bitmap : {&ChartBitmap, &ValueLabelBitmap, &TimeLabelBitmap}) {
    if (*bitmap != nullptr) DeleteObject(HGDI(*bitmap));
    *bitmap = nullptr;
  }
}
