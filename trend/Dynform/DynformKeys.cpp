// TRendForm: the keyboard. The cross-hair, leaving a page or going back,
// paging the tick-detail page, stepping through instruments, moving the
// cursor point by point, the tick chart's zoom and the days of the trend
// chart.
#include <algorithm>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformInternal.h"
#include "trend/Dynform/TickPageMetrics.h"
#include "trend/Dynform/TradingDays.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/BlockStep.h"
#include "views/records/BrowseListTable.h"

namespace dynform_keys {

// When this bit of Property byte 1 is clear, Enter calls KeckfmClick instead; while a page is
// shown, Enter does nothing either way.
constexpr uint8_t kEnterCrossHair = 0x02;  // Property byte 1: Enter toggles the cross-hair
// ZoomTicks stops zooming in once Tick.Zoom reaches this, so from 1 the zoom steps 2, 3, 4, 5 and
// stops.
constexpr float kMaxZoom = 5.0f;

}  // namespace dynform_keys

// ------------------------------------------------------------------ mode tests

bool TRendForm::PageShown() const { return (Attr.ModeFlags & (kTrendTickPage | kTrendPricePage)) != 0; }

// Both mode tests are false while a page is shown, so arrow keys and mouse moves leave the chart
// behind the page alone.
bool TRendForm::InTickMode() const { return !PageShown() && (Attr.ModeFlags & kTrendTickMode) != 0; }

bool TRendForm::InMinuteMode() const { return !PageShown() && (Attr.ModeFlags & kTrendTickMode) == 0; }

POINT TRendForm::MouseInClient() const {
  POINT p{0, 0};
  GetCursorPos(&p);
  ::ScreenToClient(Handle, &p);
  return p;
}

// Client coordinates go in; SetCursorPos needs screen coordinates.
void TRendForm::WarpPointer(int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(Handle, &p);
  // Set before the pointer moves, so FormMouseMove drops the move this warp produces instead of
  // reading the cursor again from the warped x.
  IgnoreNextMouseMove = true;
  SetCursorPos(p.x, p.y);
}

KLineRecord TRendForm::TickBar(int32_t index) const {
  KLineRecord bar{};
  // An index out of range, such as a cursor of -1, gives an all-zero bar, so the read-out shows no
  // real tick.
  if (index < 0 || index >= static_cast<int32_t>(Tick.Ticks.size())) return bar;
  const TickRecord &tick = Tick.Ticks[static_cast<size_t>(index)];
  // The read-out's time shows minutes, so the tick's second stamp is reduced to a minute stamp.
  bar.time = SecondStampToMinuteStamp(tick.time);
  bar.close = tick.price;
  bar.volume = tick.volume;
  // Open interest is copied only when its array reaches this index; otherwise it stays zero.
  if (index < static_cast<int32_t>(Tick.OpenInterest.size()))
    bar.openInt = Tick.OpenInterest[static_cast<size_t>(index)];
  return bar;
}

// ------------------------------------------------------------------ key table

// Keys count only once the first show hooked the handlers (the page's
// previous and next commands call in directly).
void TRendForm::FormKeyDown(TObject *, WORD &Key, TShiftState Shift) {
  namespace dk = dynform_keys;
  if (!OnKeyDown) return;
  const bool tickPage = (Attr.ModeFlags & kTrendTickPage) != 0;
  const bool pricePage = (Attr.ModeFlags & kTrendPricePage) != 0;
  // With TickBrowse set, Page and Home/End neither step instruments nor move the cursor, and
  // Up/Down do nothing while Panel1 is visible.
  const bool listHasKeys = TickBrowse;
  switch (Key) {
    case VK_RETURN:
      if (PageShown()) break;
      if ((dynform::PropertyHigh(Attr.Property) & dk::kEnterCrossHair) == 0) {
        KeckfmClick(this);
      } else if (!CrossHair) {
        TurnCrossHairOnAtMouse();
      } else {
        DropCrossHair();
      }
      break;
    case VK_ESCAPE:
      if (PageShown()) {
        LeavePage();
      } else if (CrossHair) {
        DropCrossHair();
      } else {
        // With no page and no cross-hair, Escape asks the page container to go back a pane.
        PostToPageContainer(kMsgPaneBack);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (tickPage) {
        PageTicks(Key == VK_NEXT);
      } else if (!listHasKeys && !pricePage) {
        StepInstrument(Key == VK_NEXT);
      }
      break;
    case VK_HOME:
    case VK_END:
      if (tickPage) {
        int32_t count = 0;
        FullTicks(count);
        const TickPageMetrics m = TickPageOnScreen();
        // Example: 3 groups of 20 rows hold 60 ticks; with 50 ticks the list fits, so Home also
        // picks the last page, whose start is the first tick.
        const bool fits = static_cast<int64_t>(m.groups) * m.rows >= count;
        // A start of -1 means the last page; PageTicks turns it into m.lastPageFirst before
        // stepping.
        SetTickPageStart(Key == VK_END || fits ? -1 : 0);
        // Clearing Key stops the key from going any further once the page has handled it.
        Key = 0;
      } else if (!listHasKeys && !pricePage) {
        if (Key == VK_HOME) {
          CursorToFirst();
        } else {
          CursorToLast();
        }
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool forward = Key == VK_RIGHT;
      if (InTickMode()) {
        if (Shift.Contains(ssCtrl)) {
          // Ctrl scrolls the tick view by a full step, Shift by half a step, and a plain arrow
          // moves the cursor one tick.
          forward ? ScrollTicksForward() : ScrollTicksBack();
        } else if (Shift.Contains(ssShift)) {
          forward ? ScrollTicksHalfForward() : ScrollTicksHalfBack();
        } else {
          StepTickCursor(forward);
        }
      } else if (InMinuteMode()) {
        StepTrendCursor(forward);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (listHasKeys && Panel1->Visible) break;
      if (InTickMode()) {
        // Up zooms in and Down zooms out in tick mode; in minute mode StepDays takes Up and Down.
        ZoomTicks(Key == VK_UP);
      } else if (InMinuteMode()) {
        StepDays(Key == VK_UP);
      }
      break;
    default:
      break;
  }
}

void TRendForm::FormKeyUp(TObject *, WORD &Key, TShiftState) {
  // Only releasing Page Up or Page Down ends instrument stepping; the subscription rebuild is
  // posted once, on release, not on each repeated key-down.
  if (!OnKeyUp || (Key != VK_PRIOR && Key != VK_NEXT)) return;
  SteppingInstruments = false;
  // Without main-frame services, no rebuild is posted.
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// ------------------------------------------------------------------ cross-hair and pages

void TRendForm::TurnCrossHairOnAtMouse() {
  const POINT p = MouseInClient();
  IgnoreNextMouseMove = true;
  CrossHair = true;
  // Zero marks that no cross-hair position has been drawn yet; FormDblClick reads it the same way.
  CrossX = CrossY = 0;
  MouseX = p.x;
  MouseY = p.y;
  if (InMinuteMode()) {
    bool history = false;
    // PointAtX also reports, through history, whether the point lies on a history day.
    const ChartPoint *point = Trend.PointAtX(p.x, history);
    ShowTrendCursor(p.x, p.y, point, history);
    return;
  }
  const TickRecord *tick = Tick.SetCursorX(p.x);
  const KLineRecord bar = TickBar(Tick.CursorTick);
  // When no tick is under x, no bar is passed and no time label is drawn.
  ShowTickCursor(p.x, p.y, tick != nullptr ? &bar : nullptr, false);
}

void TRendForm::DropCrossHair() {
  EraseCrossHair();
  WatchPage->Hide();
  CrossHair = false;
}

void TRendForm::LeavePage() {
  // In tick mode only bit 0x01 and the two page bits are cleared, so tick mode stays; in minute
  // mode every bit of kTrendModeBits is cleared and the overlays are freed.
  if ((Attr.ModeFlags & kTrendTickMode) != 0) {
    Attr.ModeFlags &= ~(0x01 | kTrendTickPage | kTrendPricePage);
    // -1 is the value StepTickCursor sets once the view reaches the last tick.
    Tick.FirstTick = -1;
  } else {
    FreeOverlays();
    Attr.ModeFlags &= ~kTrendModeBits;
  }
  Panel2->Hide();
  Panel3->Hide();
  RefreshChart(1);
  // SwitchSidePage hides the command box while a page covers the chart; it comes back here.
  if (ChartCmdBox != nullptr) ShowWindow(ChartCmdBox->GetHandle(), SW_SHOW);
}

// ------------------------------------------------------------------ tick-detail paging

TickPageMetrics TRendForm::TickPageOnScreen() const {
  RECT body{0, 0, 0, 0};
  GetClientRect(OwnerDrawPanel1->Handle, &body);
  HDC dc = GetDC(OwnerDrawPanel1->Handle);
  // The layout depends on the panel's device context, which is released straight after.
  const TickPageMetrics m = TickPageLayout(dc, body);
  ReleaseDC(OwnerDrawPanel1->Handle, dc);
  return m;
}

void TRendForm::PageTicks(bool forward) {
  int32_t count = 0;
  FullTicks(count);
  const TickPageMetrics m = TickPageOnScreen();
  // Ticks per screen. Example: 3 groups of 20 rows give 60.
  const int64_t page = static_cast<int64_t>(m.groups) * m.rows;
  int64_t start = OwnerDrawPanel1->Tag;
  // The last page (-1) is turned into its first index, so the step starts from a real position.
  if (start == -1) start = m.lastPageFirst;
  if (forward) {
    start += page;
    // Example: with 130 ticks and pages of 60, start 0 steps to 60 (120 < 130), and the next step
    // gives 120, where 180 >= 130 turns it into -1, the last page.
    if (start + page >= count) start = -1;
  } else {
    // Stepping back stops at the first tick.
    start = std::max<int64_t>(start - page, 0);
  }
  SetTickPageStart(static_cast<int32_t>(start));
}

void TRendForm::SetTickPageStart(int32_t start) {
  // The panel's Tag holds the first tick shown, -1 for the last page; the repaint does not erase
  // the background.
  OwnerDrawPanel1->Tag = start;
  InvalidateRect(OwnerDrawPanel1->Handle, nullptr, FALSE);
}

// ------------------------------------------------------------------ instruments

void TRendForm::StepInstrument(bool next) {
  Tick.FirstTick = -1;
  // Cleared again in FormKeyUp when Page Up or Page Down is released.
  SteppingInstruments = true;
  STKPTR target = Attr.Instrument;
  const BrowseList *list = BrowseListTable::Instance().Find(BrowseListRef);
  if (list != nullptr && list->Count() > 0) {
    const int32_t count = list->Count();
    // Clamping first means a position past the end of a shrunken list still steps from a valid
    // item.
    const int32_t position = std::clamp(BrowsePos, 0, count - 1);
    // Wraps both ways. Example: 5 items at position 0 stepping back give (0 + 5 - 1) % 5 = 4, the
    // last item.
    BrowsePos = next ? (position + 1) % count : (position + count - 1) % count;
    target = list->Items()[static_cast<size_t>(BrowsePos)];
    // Set only for the NotifyEvent call below, then cleared, so the handler can tell the change
    // came from stepping through the list.
    BrowseStepChange = true;
  } else {
    target = next ? NextInBlock(Attr.CurrentBlock, Attr.Instrument) : PrevInBlock(Attr.CurrentBlock, Attr.Instrument);
    // When stepping in the block gives back the same instrument, the step goes through the
    // instrument's market instead.
    if (target.ToInt() == Attr.Instrument.ToInt()) {
      const TMarketData *store = GetMarketData(Attr.Instrument.market);
      target = next ? NextInstrument(Attr.Instrument, store) : PrevInstrument(Attr.Instrument, store);
    }
  }
  NotifyEvent(kEventShowInstrument, target, Attr.CurrentBlock, 0);
  BrowseStepChange = false;
  SetFocus();
}

// ------------------------------------------------------------------ cursor steps

void TRendForm::StepTickCursor(bool forward) {
  // With the cursor at the first tick shown, stepping back scrolls the view one tick back first,
  // stopping at tick 0.
  if (!forward && Tick.CursorTick == Tick.FirstTick) {
    Tick.FirstTick = std::max(Tick.FirstTick - 1, 0);
    RefreshChart(0);
  } else if (forward && Tick.CursorTick == Tick.EndTick - 1) {
    // With the cursor at the last tick shown, stepping forward scrolls one tick, or pins the view
    // to the end (-1) when it already shows the newest tick.
    Tick.FirstTick = Tick.EndTick == Tick.TickCount ? -1 : Tick.FirstTick + 1;
    RefreshChart(0);
  }
  int32_t x = 0;
  int32_t y = 0;
  const TickRecord *tick = forward ? Tick.CursorNext(x, y) : Tick.CursorPrev(x, y);
  if (tick != nullptr) {
    MouseY = y;
    // Only a found tick moves the pointer; the warp drops the mouse move it causes, so the cursor
    // is not read again from the pointer.
    WarpPointer(x, y);
  }
  if (!CrossHair) {
    CrossHair = true;
    CrossX = CrossY = 0;
  }
  const KLineRecord bar = TickBar(Tick.CursorTick);
  // byKeyboard makes TickValueText leave out the display factor.
  ShowTickCursor(x, MouseY, tick != nullptr ? &bar : nullptr, true);
}

void TRendForm::StepTrendCursor(bool forward) {
  POINT p = MouseInClient();
  if (const CTickData *first = Trend.Day(0)) {
    const int32_t top = first->PriceRect().top + 2 * kTrendTitleHeight;
    const int32_t bottom = first->PriceRect().bottom;
    // A pointer outside the price area, from two title heights below its top to its bottom, is
    // moved to its middle plus one. Example: top 40, bottom 300 give y 171.
    if (p.y < top || p.y > bottom) p.y = (top + bottom) / 2 + 1;
  }
  int32_t x = p.x;
  const ChartPoint *point = forward ? Trend.CursorNext(x) : Trend.CursorPrev(x);
  // Several minutes may share a pixel: step on until the x moves or the
  // first or last point is reached.
  for (int guard = 0; point != nullptr && x == p.x && guard < kTrendMaxDays * kDayMinutes; ++guard) {
    const CTickData *newest = Trend.Day(Trend.DayCount() - 1);
    const bool atStart = Trend.CursorDay() == 0 && Trend.CursorPoint() == 0;
    const bool atEnd = newest != nullptr && Trend.CursorDay() == Trend.DayCount() - 1 &&
                       Trend.CursorPoint() >= newest->MinuteCount() - 1;
    // At the first point stepping back, or the last point stepping forward, x cannot move any
    // further.
    if (forward ? atEnd : atStart) break;
    point = forward ? Trend.CursorNext(x) : Trend.CursorPrev(x);
  }
  if (!CrossHair) {
    CrossHair = true;
    CrossX = CrossY = 0;
  }
  const RECT inner = Trend.GetInnerRect();
  // With no point, or x left of the plot, x is put one pixel inside the left edge and the read-out
  // is drawn with no point.
  if (point == nullptr || x < inner.left) {
    x = inner.left + 1;
    ShowTrendCursor(x, p.y, nullptr, false);
  }
  // No IgnoreNextMouseMove is set here, so the move that SetCursorPos causes draws the read-out
  // through FormMouseMove.
  POINT screen{x, p.y};
  ::ClientToScreen(Handle, &screen);
  SetCursorPos(screen.x, screen.y);
}

// ------------------------------------------------------------------ tick zoom

void TRendForm::ZoomTicks(bool in) {
  namespace dk = dynform_keys;
  if (in) {
    if (Tick.Zoom >= dk::kMaxZoom) return;
    // At 1 or above, zooming in adds 1; below 1 it doubles, capped at 1. Example: 0.25 gives 0.5,
    // then 1; 0.75 gives 1.
    Tick.Zoom = Tick.Zoom >= 1.0f ? Tick.Zoom + 1.0f : std::min(Tick.Zoom * 2.0f, 1.0f);
  } else if (Tick.Zoom > 1.0f) {
    Tick.Zoom -= 1.0f;
  } else {
    // At 1 or below, zooming out halves, except when every tick is already shown.
    if (Tick.FirstTick == 0 && Tick.EndTick == Tick.TickCount) return;
    Tick.Zoom /= 2.0f;
  }
  // Zooming in shows the newest ticks.
  if (in) Tick.FirstTick = -1;
  // Argument 1 is the rescale flag, as EndSplitDrag passes it.
  RefreshChart(1);
}

void TRendForm::SetTickZoom(int32_t level) {
  Tick.SetZoomLevel(level);
  RefreshChart(1);
}

// ------------------------------------------------------------------ days

void TRendForm::StepDays(bool up) {
  const int32_t shown = Trend.DayCount();
  if (shown == 0) return;
  // Day(0) is there, since at least one day is shown.
  CTickData &oldest = *Trend.Day(0);
  if (shown == 1 && oldest.IsHistory()) {
    // With a single history day, Up moves it back one trading day and Down moves it forward.
    StepSingleHistoryDay(oldest, up);
    return;
  }
  if (up) {
    // Up removes the oldest day, but never the last one left.
    if (shown < 2) return;
    Trend.RemoveFirstDay();
    RefreshChart(0);
    return;
  }
  // Down adds an older day, up to kTrendMaxDays.
  if (shown >= kTrendMaxDays) return;
  AddOlderDay();
}

void TRendForm::StepSingleHistoryDay(CTickData &day, bool back) {
  const uint8_t market = Attr.Instrument.market;
  DateTimeRecord date = day.Date();
  // When no trading day can be found in that direction, nothing changes.
  if (!(back ? StepBackTradingDay(market, date) : StepForwardTradingDay(market, date))) return;
  const DateTimeRecord today = CurrentTradeDate();
  // Stepping forward never goes past today's trade date.
  if (!back && date.IsLater(today)) date = today;
  day.SetDate(date);
  // The day becomes a history day unless it is today; today is fed live through
  // FeedTodayAndOverlays.
  day.SetHistory(!date.SameDate(today));
  if (day.IsHistory()) {
    day.SetMinuteCount(0);
    // Only the first kOverlaySlots overlays have slots in the day.
    const int overlays = std::min(CountOverlays(Overlays), static_cast<int>(kOverlaySlots));
    for (int32_t slot = 0; slot < overlays; ++slot) day.SetOverlayMinuteCount(slot, 0);
    // Loading happens only when the day has a minute buffer.
    if (day.Minutes() != nullptr) LoadDayAndOverlays(day, static_cast<uint32_t>(ViewId));
  } else {
    FeedTodayAndOverlays();
  }
  RefreshChart(0);
}

// A day in front of the oldest: the trading day before it, with its
// overlays, read from the history store.
void TRendForm::AddOlderDay() {
  DateTimeRecord date = Trend.Day(0)->Date();
  if (!StepBackTradingDay(Attr.Instrument.market, date)) return;
  // The day is filled in only when AddHistoryDay returns 1.
  if (Trend.AddHistoryDay(nullptr, 0, Attr) != 1) return;
  CTickData &day = *Trend.Day(0);
  const CTickData &next = *Trend.Day(1);
  // The new oldest day takes its overlay setup from the day after it, so every day shows the same
  // overlays.
  day.SetOverlayState(next.HasOverlays(), next.OverlayCount());
  for (int32_t slot = 0; slot < next.OverlayCount() && slot < kOverlaySlots; ++slot)
    day.SetOverlayInstrument(slot, next.OverlayInstrument(slot));
  day.SetInstrument(Attr.Instrument);
  // The time is cleared so that only the date is kept.
  date.ClearTime();
  day.SetDate(date);
  day.SetHistory(true);
  MarkDayToLoad(day);
  if (day.Minutes() != nullptr) LoadDayAndOverlays(day, static_cast<uint32_t>(ViewId));
  RefreshChart(0);
}
