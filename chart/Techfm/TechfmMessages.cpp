// TTechForm: the window messages of the chart and the main window's
// notifications.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/Drawline/Drawline.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ExRights.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartRoutines.h"
#include "core/base/WindowMessages.h"
#include "core/wnd/PopupMenuFill.h"
#include "market/series/DataAgent.h"
#include "market/store/DetailLayout.h"
#include "platform/user/Menu.h"
#include "views/base/EventAttr.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"

namespace techfm_messages {

constexpr WPARAM kReloaded = 100;
// Drawings whose type has a tooltip, and the decimals of its value.
constexpr int kFirstTipTool = 1;
constexpr int kLastTipTool = 27;
constexpr int kMaxTipDecimals = 4;

int16_t SignedLow(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
int16_t SignedHigh(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

void PostKey(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 0);
  PostMessageA(window, WM_KEYUP, key, 0);
}

// The period menu at the screen point: the items of the period submenu as
// a popup, the chosen one clicked.
void PeriodMenu(TTechForm &chart, LPARAM point) {
  HMENU popup = CreatePopupMenu();
  if (popup == nullptr) return;
  FillPopupMenu(popup, chart.N1, 1);
  const int x = static_cast<int>(static_cast<uint32_t>(point) & 0xFFFF);
  const int y = static_cast<int>((static_cast<uint32_t>(point) >> 16) & 0xFFFF);
  const int chosen = TrackPopupMenu(popup, TPM_RETURNCMD, x, y, 0, chart.Handle, nullptr);
  DestroyMenu(popup);
  if (chosen >= 1) ClickMenuItemById(chart.N1, chosen, 1);
}

}  // namespace techfm_messages

void TTechForm::WndProc(TMessage &Message) {
  namespace tm = techfm_messages;
  const WPARAM w = Message.WParam;
  const LPARAM l = Message.LParam;
  switch (Message.Msg) {
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(w) != static_cast<HWND>(Handle)) break;
      SetCursor(Cursors[CursorIndex]);
      Message.Result = 1;
      return;
    case WM_LBUTTONDBLCLK:
      DoubleClickAt(tm::SignedLow(l), tm::SignedHigh(l));
      Message.Result = 0;
      return;
    case WM_MOUSEHOVER:
      if (HoverArmed) {
        HoverArmed = false;
        ShowHoverTip(tm::SignedLow(l), tm::SignedHigh(l));
      }
      Message.Result = 0;
      return;
    case WM_MOUSELEAVE:
      MouseLeft();
      Message.Result = 0;
      return;
    case kMsgIndexFormulaChanged: {
      // The name is an owned 16-byte copy of the sender's; it need not end
      // with a NUL.
      char name[kIndicatorNameSize + 1] = {};
      if (w != 0) std::memcpy(name, reinterpret_cast<const char *>(w), kIndicatorNameSize);
      ReloadChangedIndex(name);
      Message.Result = 0;
      return;
    }
    case kMsgIndexParamsChanged:
      ReloadChangedParams(reinterpret_cast<const TTechForm *>(w), static_cast<int32_t>(l));
      Message.Result = 0;
      return;
    case kMsgViewInfoWindow:
      N5Click(this);
      break;
    case kMsgViewPeriodMenu:
      tm::PeriodMenu(*this, l);
      Message.Result = 0;
      return;
    case kMsgZoneShade:
      if (Selecting) {
        DrawSelectionFrame(nullptr);
        Selecting = false;
        SelectDrawn = false;
      }
      ZoneStart = static_cast<uint32_t>(w);
      ZoneEnd = static_cast<uint32_t>(l);
      PaintTechChart();
      RedrawScreen(true);
      UpdateInfoPanel();
      break;
    case kMsgSeriesAgent:
      SeriesAgentReport(w, l);
      Message.Result = 0;
      return;
    default:
      break;
  }
  TDrawView::WndProc(Message);
}

void TTechForm::SeriesAgentReport(WPARAM progress, LPARAM agent) {
  namespace tm = techfm_messages;
  if (progress != 0 && progress != tm::kReloaded) {
    SetLoadPercent(static_cast<int32_t>(progress));
    return;
  }
  LoadPercent = 100;
  const auto index = static_cast<int32_t>(agent);
  if (index >= 0 && (index == TickDetailAgent || (TickDetailAgent < 0 && index == TickAgent))) {
    StringGrid1->Invalidate();
    UpdateTickGrid(progress == tm::kReloaded);
    StringGrid1->Update();
    DrawTitleQuote(nullptr);
    return;
  }
  if (index >= 0 && (index == TickAgent || index == TickDetailAgent)) return;
  if (index >= 0 && index == TrendAgent) {
    MsgPagePaint(nullptr);
    return;
  }
  if (progress == 0) {
    SubPanesDirty = true;
    FullRecalcDue = true;
  }
  LoadSeries(false, false, 2);
  const bool own = index == SeriesAgent;
  STKPTR instrument = Attr.Instrument;
  if (!own) {
    const CDataAgent *data = index >= 0 ? GetDataAgent(index) : nullptr;
    if (data != nullptr) instrument = data->handle;
  }
  RecalcIndicators(&instrument, progress == 0);
  PaintTechChart();
  RedrawScreen(true);
  if (own) UpdateInfoPanel();
}

int32_t TTechForm::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  namespace tm = techfm_messages;
  const bool mine = instrument == Attr.Instrument;
  switch (code) {
    case kEventQuote:
      TDrawView::NotifyEvent(code, instrument, param, data);
      if (mine) ++QuoteNotices;
      break;
    case kEventShowInstrument:
      if (!mine) ChangeInstrument(instrument, param, data);
      break;
    case kEventRefresh:
      if (param == kRefreshPageTurn) tm::PostKey(Handle, VK_NEXT);
      // The deferred recalculation paints what it calculated.
      if (param == kRefreshChartTick) RecalcDeferred();
      break;
    case 14:
      if (mine) {
        PaintTechChart();
        RedrawScreen(true);
      }
      break;
    case kEventTextZoom: tm::PostKey(Handle, param == 1 ? VK_UP : VK_DOWN); break;
    case kEventKLineData:
      if (!mine) break;
      LoadExRights();
      LoadSeries(false, false, 2);
      RecalcIndicators(nullptr, false);
      PaintTechChart();
      RedrawScreen(true);
      UpdateInfoPanel();
      break;
    default: break;
  }
  return 0;
}

void TTechForm::ChangeInstrument(STKPTR instrument, int32_t block, int32_t record) {
  ReleaseBrowseList();
  if (const VIEW_ATTR_15 *with = EventAttr(record)) TakeBrowseList(with->BrowseListRef(), with->BrowsePos());
  Attr.Instrument = instrument;
  Attr.CurrentBlock = block;
  MainFrameServices *host = GetMainFrameServices();
  if (IsActive && host != nullptr) host->SetOrderPanelFromQuote(instrument, 1);
  LoadDetailItems(Attr.Instrument, Attr.DetailItems, false);
  LoadExRights();
  AttachSeries(0, true);
  LoadSeries(true, true, 0);
  RecalcIndicators(nullptr, false);
  PaintTechChart();
  RedrawScreen(true);
  ResetSidePanel();
  MsgPagePaint(nullptr);
  UpdateInfoPanel();
  if (host == nullptr) return;
  SendMessageA(host->MainWindow(), kMsgLinkedInstrument, 0, reinterpret_cast<LPARAM>(this));
  PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

namespace techfm_messages {

// The text of the ex-rights events within 3 pixels of the mouse, when it
// rests on the main pane's ex-rights marks (at its bottom) or just under
// its title line; false when there is none.
bool ExRightsTip(const TTechForm &chart, int x, int y, char *text, size_t size) {
  if (chart.TimeAxisCount == 0) return false;
  const RECT &pane = chart.PaneRect[0];
  const bool scaleLeft = (chart.Attr.Property & 0x60) == 0;
  const int plotLeft = scaleLeft ? pane.left + chart.ScaleWidth : pane.left;
  const double pitch = BarPitchAt(chart.ZoomLevel);
  uint32_t hover = chart.FirstVisibleBar();
  if (x >= plotLeft) hover += static_cast<uint32_t>((x - plotLeft) / pitch);
  if (hover >= chart.TimeAxisCount) return false;
  const bool marks = y > pane.bottom - 9 && y <= pane.bottom - 3;
  const bool underTitle = y >= pane.top + kPaneTitleHeight - 2 && y < pane.top + kPaneTitleHeight + 6;
  if (!marks && !underTitle) return false;
  PackedMinuteStamp from;
  PackedMinuteStamp to;
  const bool dayBased = chart.Attr.Period >= 8 && chart.Attr.Period <= 12;
  if (!ExRightsTipSpan(hover, pitch, chart.TimeAxis, chart.TimeAxisCount, dayBased, from, to)) return false;
  return chart.FormatExRightsText(text, size, from.value, to.value);
}

// The first drawing under the point, when it is one of the drawing tools:
// its tool name, the hint that a right click edits it, and the main pane's
// value at the point's height. Not while a drawing is being placed.
bool LineTip(const TTechForm &chart, int x, int y, char *text, size_t size) {
  if (chart.LineEditState != 0) return false;
  const TLine *hit = nullptr;
  for (uint32_t i = 0; i < chart.LineCount && hit == nullptr; ++i)
    if (chart.Lines[i]->HitTest(x, y) != -1) hit = chart.Lines[i];
  if (hit == nullptr || hit->TypeCode < kFirstTipTool || hit->TypeCode > kLastTipTool) return false;
  const RECT &pane = chart.PaneRect[0];
  const double minimum = chart.PaneRange[0][0];
  const double maximum = chart.PaneRange[0][1];
  const double perValue = (pane.bottom - pane.top - kPaneTitleHeight - kPaneBottomMargin) / (maximum - minimum);
  // A pane without height or range shows its minimum.
  const double value =
      std::isfinite(perValue) && perValue > 0 ? (pane.bottom - y - kPaneBottomMargin) / perValue + minimum : minimum;
  const int decimals = std::clamp(CountDecimals(maximum), 0, kMaxTipDecimals);
  std::snprintf(text, size, "%s（点击右键修改属性）\r\n%.*f", LineToolNames[hit->TypeCode], decimals, value);
  return true;
}

}  // namespace techfm_messages

// The ex-rights events under the pointer, else the drawing under it.
void TTechForm::ShowHoverTip(int x, int y) {
  namespace tm = techfm_messages;
  MainFrameServices *host = GetMainFrameServices();
  char text[kExRightsTextSize] = {};
  if (tm::ExRightsTip(*this, x, y, text, sizeof text) || tm::LineTip(*this, x, y, text, sizeof text)) {
    POINT point{x, y + 21};
    ::ClientToScreen(Handle, &point);
    if (host != nullptr) host->ShowChartToolTip(point, text);
    TipX = x;
    TipY = y;
    return;
  }
  if (TipX < 0 && TipY < 0) return;
  if (host != nullptr) host->HideChartToolTip();
  TipX = -1;
  TipY = -1;
}

void TTechForm::MouseLeft() {
  if (TrackingMouse) {
    CursorIndex = kCursorArrow;
    if (TipX >= 0 || TipY >= 0) {
      if (MainFrameServices *host = GetMainFrameServices()) host->HideChartToolTip();
      TipX = -1;
      TipY = -1;
    }
    TrackingMouse = false;
    MouseX = -1;
    MouseY = -1;
    DrawCursorLabels(true, nullptr);
  }
  if (CursorBarOn) {
    DrawCrossHair(static_cast<HDC>(nullptr));
    DragPoint = POINT{-1, -1};
  }
  // The labels follow the pointer: once it has left, no later composition
  // may draw them again at its last place. A border or time-axis drag
  // keeps its tracking point.
  if (DividerDrag == 0 && !AxisDrag) DragPoint = POINT{-1, -1};
}
