// The main window's lines of the test snapshot: the active pane, then every
// pane of the current page with its kind, instrument and quote notices,
// for a quote table its block, rows, selected row, sort column and tabs, for a
// chart pane its side panel and tick records, for a K-line chart its period,
// bars, indicators and where its parts lie on the screen, and for an
// intraday chart its mode, days and refreshes; then the trading panel's
// login state, list rows and texts, the stop items and the condition
// orders.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Drawline/Drawline.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/SafeFiles.h"
#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "trend/Dynform/Dynform.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformGlobals.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/DataAgent.h"
#include "market/store/WeightRecord.h"
#include "orders/AutoOrders.h"
#include "orders/conditions/ConditionOrderFile.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/forms/Setstoporder/Setstoporder.h"
#include "orders/stops/StopOrder.h"
#include "platform/gdi/Rects.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Window.h"
#include "quotetable/Reptform/Reptform.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PageControls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/panel/TradePanel/LinkPanel.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/ChartPlaceholder/ChartPlaceholder.h"
#include "frame/main/MainformF10.h"
#include "views/Integsort/Integsort.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/page/PlaceholderView.h"
#include "views/records/RecordNames.h"

// Registered with the state dump through AddPaneDumpSource, this source keeps a reference to its
// frame. Each time AppendStateLines is called it reads the frame's current page, trading panel and
// order stores afresh. RemovePaneDumpSource unregisters it before deleting it.
class TMFrame::PaneDumpSource : public StateDumpSource {
 public:
  explicit PaneDumpSource(TMFrame &frame) : frame_(frame) {}

  // The lines come in a fixed order: panes, status bar, quote strip, periphery, info messages,
  // then the trading panel's line only when TradingPanel() returns one, then alarms.
  void AppendStateLines(std::string &out) override {
    AppendPaneLines(out);
    frame_.AppendStatusBarState(out);
    frame_.AppendQuoteStripState(out);
    frame_.AppendPeripheryState(out);
    frame_.AppendInfoMessagesState(out);
    if (const TradePanel *panel = frame_.TradingPanel()) AppendTradePanelLine(out, TradeState(*panel));
    frame_.AppendAlarmState(out);
  }

  // Without a current page no pane lines are written. Otherwise the active pane's line comes
  // first, then one line for each non-null pane in Panes order.
  void AppendPaneLines(std::string &out) {
    TMultiViewMain *page = frame_.CurrentPage;
    if (page == nullptr) return;
    if (TMultiViewChild *active = page->ActivePane)
      AppendActivePaneLine(out, active->Attr.Kind, InstrumentText(active->Attr.Instrument));
    for (int i = 0; i < page->Panes.GetCount(); ++i) {
      TMultiViewChild *pane = page->Panes.GetAt(i);
      if (pane == nullptr) continue;
      // Each dynamic_cast below is tested on its own, so a pane adds the lines of every view type
      // it is. The F10 and option board helpers are called for every pane and decide for
      // themselves.
      const auto *table = dynamic_cast<const TReport *>(pane);
      AppendPaneLine(out, pane->Attr.Kind, InstrumentText(pane->Attr.Instrument), QuoteNoticesOf(pane));
      if (table != nullptr) AppendQuoteTableLine(out, TableState(*table));
      if (table != nullptr) AppendQuoteTableGridLine(out, TableGridState(*table));
      if (table != nullptr) AppendQuoteTableTabsLine(out, TableTabsState(*table));
      if (table != nullptr) AppendStateLine(out, {"tablezoom", std::to_string(table->Attr.FontStep)});
      if (const auto *ranking = dynamic_cast<const TInteSort *>(pane)) AppendRankingLists(out, *ranking);
      if (const auto *chart = dynamic_cast<const TDrawView *>(pane)) AppendChartLine(out, ChartState(*chart));
      if (const auto *chart = dynamic_cast<const TTechForm *>(pane)) {
        AppendKLineLine(out, KLineState(*chart));
        AppendKLineMarksLine(out, KLineMarks(*chart));
        AppendKLineParamsLine(out, KLineParams(*chart));
      }
      if (const auto *chart = dynamic_cast<const TRendForm *>(pane)) AppendIntradayLine(out, IntradayState(*chart));
      mainform_f10::AppendPaneState(out, pane);
      AppendOptionBoardLines(out, pane);
    }
  }

  // The quote notices a pane counts: quote tables and chart panes, and the
  // placeholder of a kind without a view.
  static uint64_t QuoteNoticesOf(const TMultiViewChild *pane) {
    // The first matching type gives the count, and any other pane reports 0.
    if (const auto *table = dynamic_cast<const TReport *>(pane)) return table->QuoteNotices;
    if (const auto *chart = dynamic_cast<const TChartPlaceholder *>(pane)) return chart->QuoteNotices;
    if (const auto *chart = dynamic_cast<const TTechForm *>(pane)) return chart->QuoteNotices;
    if (const auto *chart = dynamic_cast<const TRendForm *>(pane)) return chart->QuoteNotices;
    if (const auto *placeholder = dynamic_cast<const TPlaceholderView *>(pane))
      return static_cast<uint64_t>(placeholder->QuoteNotices());
    return 0;
  }

  // The chart's side panel: shown or not, its tabs, and the records of the
  // tick series its list reads (the day's ticks, else the latest ticks).
  static ChartPaneState ChartState(const TDrawView &chart) {
    ChartPaneState state;
    state.kind = chart.Attr.Kind;
    state.instrument = InstrumentText(chart.Attr.Instrument);
    state.panelShown = chart.Panel1 != nullptr && chart.Panel1->Visible;
    if (const TZenkTabSet *tabs = chart.TabChooser) {
      for (int i = 0; i < tabs->Tabs->Count; ++i) state.tabs.push_back(tabs->Tabs->Strings[i]());
      state.selectedTab = tabs->TabIndex;
    }
    // The tick detail series is used when its agent index is non-negative; otherwise the latest
    // ticks are used. When both are negative, or the agent is not found, tickRecords keeps its
    // default.
    const int32_t agent = chart.TickDetailAgent >= 0 ? chart.TickDetailAgent : chart.TickAgent;
    if (const CDataAgent *series = agent >= 0 ? GetDataAgent(agent) : nullptr) state.tickRecords = series->recordCount;
    return state;
  }

  // The K-line chart: its period and bars, its indicators, and its panes,
  // newest bar, info panel and ex-rights bars on the screen.
  static KLineChartState KLineState(const TTechForm &chart) {
    KLineChartState state;
    state.instrument = InstrumentText(chart.Attr.Instrument);
    state.period = chart.Attr.Period;
    // A null bar array counts as zero bars whatever BarCount says, so nothing below reads Bars.
    state.bars = chart.Bars != nullptr ? chart.BarCount : 0;
    if (state.bars != 0) {
      state.hasNewest = true;
      state.newestTime = chart.Bars[state.bars - 1].time.value;
      state.newestClose = chart.Bars[state.bars - 1].close;
    }
    state.selectedPane = chart.ActivePane;
    // Rectangles and columns from here on are turned into screen positions by adding the client
    // origin.
    const POINT origin = chart.ClientToScreen(POINT{0, 0});
    for (int i = 0; i < chart.PaneCount(); ++i) {
      state.indicators.emplace_back();
      // The names are bounded by strnlen to the array's size, so a name that fills the array
      // without a terminator is still read within it.
      for (const CZkIndex *index = chart.PaneIndex[i]; index != nullptr; index = index->next)
        state.indicators.back().emplace_back(index->name, strnlen(index->name, sizeof index->name));
      RECT r = chart.PaneRect[i];
      OffsetRect(&r, origin.x, origin.y);
      state.panes.push_back(r);
    }
    state.plotLeft = chart.PlotLeft(chart.PaneRect[0]) + origin.x;
    state.plotRight = chart.PlotRight(chart.PaneRect[0]) + origin.x;
    state.zoomLevel = chart.ZoomLevel;
    if (state.hasNewest) state.newestX = BarXInSight(chart, chart.Bars[state.bars - 1].time.value, origin.x);
    if (chart.Panel2 != nullptr && chart.Panel2->Showing()) {
      const POINT at = chart.Panel2->ClientToScreen(POINT{0, 0});
      state.infoPanelShown = true;
      state.infoPanel = RECT{at.x, at.y, at.x + chart.Panel2->Width, at.y + chart.Panel2->Height};
    }
    // The loop condition is checked on each pass, so a missing ex-rights array or an empty time
    // axis writes no ex-rights columns.
    for (uint32_t i = 0; chart.ExRights != nullptr && chart.TimeAxisCount != 0 && i < chart.ExRightsCount; ++i) {
      const uint32_t day = DayOf(chart.ExRights[i].date.value);
      if (day < DayOf(chart.TimeAxis[0])) continue;  // before the first bar
      // Ex-rights dates that fall on the same bar give the same column, and only the first of them
      // is kept, as the find below shows. Bars out of sight return -1 and are skipped.
      const int x = BarXInSight(chart, day, origin.x);
      if (x >= 0 && std::find(state.exRightsX.begin(), state.exRightsX.end(), x) == state.exRightsX.end())
        state.exRightsX.push_back(x);
    }
    return state;
  }

  // The K-line chart's first bar in sight, zone shading, overlays and drawn
  // figures.
  static KLineMarksState KLineMarks(const TTechForm &chart) {
    KLineMarksState state;
    state.instrument = InstrumentText(chart.Attr.Instrument);
    state.firstBar = chart.FirstVisibleBar();
    state.axisLength = chart.TimeAxisCount;
    const POINT origin = chart.ClientToScreen(POINT{0, 0});
    // The zone rectangle is moved to the screen only when ZoneShadeRect reports it shown.
    state.zoneShown = chart.ZoneShadeRect(&state.zone);
    if (state.zoneShown) OffsetRect(&state.zone, origin.x, origin.y);
    state.overlays = CountOverlays(chart.Overlays);
    // At most kTechMaxLines slots are read even if LineCount is larger, and empty slots are
    // skipped. Each figure reports its first two points on the screen.
    for (uint32_t i = 0; i < chart.LineCount && i < kTechMaxLines; ++i) {
      const TLine *line = chart.Lines[i];
      if (line == nullptr) continue;
      KLineDrawing d;
      d.type = line->TypeCode;
      d.first = POINT{line->Points[0].X + origin.x, line->Points[0].Y + origin.y};
      d.second = POINT{line->Points[1].X + origin.x, line->Points[1].Y + origin.y};
      d.colour = line->ContrastColor(false);
      state.drawings.push_back(d);
    }
    return state;
  }

  // The K-line chart's overlaid instruments and the parameter values of
  // each pane's indicator.
  static KLineParamsState KLineParams(const TTechForm &chart) {
    KLineParamsState state;
    state.instrument = InstrumentText(chart.Attr.Instrument);
    for (const COverlappedStock *o = chart.Overlays; o != nullptr; o = o->Next)
      state.overlays.push_back(InstrumentText(o->Stock));
    for (int i = 0; i < chart.PaneCount(); ++i) {
      state.params.emplace_back();
      // Only the first indicator of each pane (the head of its list) gives parameters. A pane
      // without an indicator still adds an empty list, so the lists keep the panes' order.
      const CZkIndex *index = chart.PaneIndex[i];
      for (uint32_t k = 0; index != nullptr && k < index->paramCount; ++k)
        state.params.back().push_back(index->params[k].value);
    }
    return state;
  }

  // The intraday chart: its mode, the days it shows, the newest day's last
  // point and what its refreshes did.
  static IntradayChartState IntradayState(const TRendForm &chart) {
    IntradayChartState state;
    state.instrument = InstrumentText(chart.Attr.Instrument);
    state.tickMode = (chart.Attr.ModeFlags & kTrendTickMode) != 0;
    state.days = chart.Trend.DayCount();
    const CTickData *newest = state.days > 0 ? chart.Trend.Day(state.days - 1) : nullptr;
    // lastMinute is set only when the newest day has at least one minute.
    if (newest != nullptr && newest->MinuteCount() > 0) state.lastMinute = newest->MinuteCount() - 1;
    state.notices = chart.QuoteNotices;
    state.tickReloads = chart.TickReloads;
    state.pictures = chart.ChartPaints;
    const POINT origin = chart.ClientToScreen(POINT{0, 0});
    // In tick mode the geometry comes from the tick chart alone. Otherwise every day adds its
    // areas, and the newest day adds its lines.
    if (state.tickMode) {
      TickChartGeometry(chart.Tick, &state);
    } else {
      for (int32_t i = 0; i < state.days; ++i) DayGeometry(*chart.Trend.Day(i), &state);
      if (newest != nullptr) NewestDayLines(*newest, &state);
    }
    // The areas and lines are moved to the screen before InteractionState runs, because
    // InteractionState moves its own rectangles itself.
    ToScreen(origin, &state);
    InteractionState(chart, origin, &state);
    return state;
  }

  // The cross-hair, the page, overlays, zoom and split, and where the plot,
  // the overlay button, the legend and the info window stand on the screen.
  static void InteractionState(const TRendForm &chart, const POINT origin, IntradayChartState *state) {
    state->crossHair = chart.CrossHair;
    // A cross-hair at x = 0 or y = 0 is reported as no position.
    if (chart.CrossX != 0 && chart.CrossY != 0) {
      state->crossX = chart.CrossX + origin.x;
      state->crossY = chart.CrossY + origin.y;
    }
    if ((chart.Attr.ModeFlags & kTrendTickPage) != 0) state->page = "ticks";
    // The price page is checked last, so it wins when both page flags are set.
    if ((chart.Attr.ModeFlags & kTrendPricePage) != 0) state->page = "prices";
    if (chart.OwnerDrawPanel1 != nullptr) state->tickPageStart = static_cast<int32_t>(chart.OwnerDrawPanel1->Tag);
    state->overlays = CountOverlays(chart.Overlays);
    state->zoom = chart.Tick.Zoom;
    const int32_t split = state->tickMode ? chart.Tick.SeparatorY : chart.Trend.GetSeparatorY();
    // A negative split, or kNoSeparator, leaves splitY unset.
    if (split >= 0 && split != kNoSeparator) state->splitY = split + origin.y;
    state->chart = chart.ChartRect;
    OffsetRect(&state->chart, origin.x, origin.y);
    state->plot = state->tickMode ? chart.Tick.GetInnerRect() : chart.Trend.GetInnerRect();
    OffsetRect(&state->plot, origin.x, origin.y);
    state->overlayButton = chart.OverlayButtonRect;
    // An empty overlay button rectangle stays unmoved, so it still reads as empty.
    if (state->overlayButton.right > state->overlayButton.left)
      OffsetRect(&state->overlayButton, origin.x, origin.y);
    state->legendX = chart.LegendX + origin.x;
    if (const TPanel *info = chart.WatchPage; info != nullptr && info->Showing()) {
      const POINT at = info->ClientToScreen(POINT{0, 0});
      state->infoWindow = RECT{at.x, at.y, at.x + info->Width, at.y + info->Height};
    }
  }

  // A day's price value area and volume band, in the chart's bitmap (the
  // window's client area).
  static void DayGeometry(const CTickData &day, IntradayChartState *state) {
    // The value area runs between the price rectangle's inner margins. Its top and bottom are the
    // second entries of the top and bottom lines.
    const RECT &price = day.PriceRect();
    const int32_t left = price.left + day.LeftMargin();
    const int32_t right = price.right - day.RightMargin();
    state->priceAreas.push_back(RECT{left, day.PriceTopLine()[1], right, day.PriceBottomLine()[1]});
    int32_t top = -1;
    int32_t bottom = -1;
    day.GetVolumeBand(top, bottom);
    // When GetVolumeBand leaves top at -1 the band is an empty rectangle, which ToScreen does not
    // move.
    state->volumeBands.push_back(top < 0 ? RECT{0, 0, 0, 0} : RECT{left, top, right, bottom});
  }

  static void NewestDayLines(const CTickData &day, IntradayChartState *state) {
    if (day.PricePoints() != nullptr && day.MinuteCount() > 0)
      state->lineEndX = day.PricePoints()[day.MinuteCount() - 1].x;
    // The last grid entry of the reference kind wins.
    for (int32_t k = 0; k < day.PriceGridCount(); ++k)
      if (day.PriceGrid()[k].kind == kGridReference) state->referenceY = day.PriceGrid()[k].y;
    if (day.LeadPoints() != nullptr) state->leadBaseY = day.LeadPoints()[0].y;
  }

  static void TickChartGeometry(const _Tick &tick, IntradayChartState *state) {
    const RECT &price = tick.PriceRect;
    const int32_t left = price.left + tick.LeftMargin;
    const int32_t right = price.right - tick.RightMargin;
    // The value area starts two top margins below the price rectangle's top.
    state->priceAreas.push_back(RECT{left, price.top + 2 * tick.TopMargin, right, price.bottom});
    int32_t top = -1;
    int32_t bottom = -1;
    // The volume band is requested only when a separator exists; otherwise top stays -1 and the
    // band is empty.
    if (tick.SeparatorY != kNoSeparator) tick.GetVolumeBand(top, bottom);
    state->volumeBands.push_back(top < 0 ? RECT{0, 0, 0, 0} : RECT{left, top, right, bottom});
    // The painter draws the visible trades' points only.
    const int32_t shown = std::min(tick.VisibleTickCount, static_cast<int32_t>(tick.PricePoints.size()));
    // Clamping to the points' size keeps the index inside the vector even when the visible count
    // is larger than the points held.
    if (shown > 0) state->lineEndX = tick.PricePoints[static_cast<size_t>(shown) - 1].x;
    // A reference line of zero or negative length reports nothing.
    if (tick.ReferenceLine.X2 > tick.ReferenceLine.X1) state->referenceY = tick.ReferenceLine.Y1;
  }

  // Client positions made screen positions; -1 (none) stays.
  static void ToScreen(const POINT origin, IntradayChartState *state) {
    // Only rectangles with width are moved, and values below 0 count as none and stay as they are.
    for (std::vector<RECT> *rects : {&state->priceAreas, &state->volumeBands})
      for (RECT &r : *rects)
        if (r.right > r.left) OffsetRect(&r, origin.x, origin.y);
    if (state->lineEndX >= 0) state->lineEndX += origin.x;
    if (state->referenceY >= 0) state->referenceY += origin.y;
    if (state->leadBaseY >= 0) state->leadBaseY += origin.y;
  }

  static uint32_t DayOf(uint32_t stamp) {
    // The stamp is rebuilt from its year, month and day alone, so two stamps of the same day give
    // the same value.
    const PackedMinuteStamp s(stamp);
    return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day()).value;
  }

  // The screen column of the centre of the first bar on or after the time,
  // -1 when that bar is not in sight.
  static int BarXInSight(const TTechForm &chart, uint32_t time, long originX) {
    if (chart.TimeAxis == nullptr) return -1;
    // LowerBoundStamp gives the first axis entry at or after the time. For example, a date between
    // two bars maps to the later bar.
    const uint32_t position = TTechForm::LowerBoundStamp(chart.TimeAxis, chart.TimeAxisCount, time);
    const uint32_t first = chart.FirstVisibleBar();
    // The bar must lie in [first, first + visible). With first = 100 and 50 bars in sight,
    // position 149 gives a column, while 150, or a position past the axis's end, gives -1.
    if (position >= chart.TimeAxisCount || position < first ||
        position >= first + static_cast<uint32_t>(chart.VisibleBarCount()))
      return -1;
    return chart.BarCentreX(static_cast<int>(position)) + static_cast<int>(originX);
  }

  static std::string CaptionOf(const TControl *control) {
    if (control == nullptr) return {};
    const AnsiString text = control->Caption;
    return text.c_str();
  }

  static std::string HintOf(const TControl *control) {
    if (control == nullptr) return {};
    const AnsiString text = control->Hint;
    return text.c_str();
  }

  // A missing list counts as zero rows.
  static int RowsOf(const TXPListView *list) { return list != nullptr ? list->Items->Count : 0; }

  TradePanelDumpState TradeState(const TradePanel &panel) const {
    TradePanelDumpState state;
    state.loginState = panel.LoginState();
    state.orders = RowsOf(panel.XPListView1);
    state.trades = RowsOf(panel.XPListView2);
    state.positions = RowsOf(panel.XPListView3);
    state.status = CaptionOf(panel.Label10);
    state.buyCaption = CaptionOf(panel.XPButton1032);
    state.buyHint = HintOf(panel.XPButton1032);
    state.sellCaption = CaptionOf(panel.XPButton1033);
    state.sellHint = HintOf(panel.XPButton1033);
    state.information = CaptionOf(panel.Label1005);
    state.openable = CaptionOf(panel.Label9);
    // The lock flag and the shown flag come from the frame, not from the panel: the shown state is
    // the frame's Panel7.
    state.locked = frame_.TradeLocked;
    state.shown = frame_.Panel7 != nullptr && frame_.Panel7->Visible;
    AddTradeControls(panel, state.controls);
    AddTradeRows("orders", panel.orderRows_, state.rows);
    AddTradeRows("trades", panel.tradeRows_.Rows(), state.rows);
    AddTradeRows("positions", panel.positionRows_, state.rows);
    AddDialogControls(frame_.window_, state.dialogControls);
    AddStopDialogRows(state.stopDialogRows);
    // Stop items and condition orders are listed only when the frame has an AutoOrders object.
    if (AutoOrders *orders = frame_.AutoOrder()) {
      AddStopItems(orders->Stops(), state.stops);
      AddConditionOrders(orders->Conditions(), state.conditions);
    }
    return state;
  }

  static std::string TextOf(HWND window) {
    char text[512] = {};
    // Titles longer than the 512-byte buffer are cut, and a length of 0 or less gives an empty
    // string.
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<size_t>(std::max(0, length)));
  }

  // The children of the program's other shown top-level windows (the
  // dialogs), so that a test finds their fields and buttons.
  static void AddDialogControls(HWND mainWindow, std::vector<TradeDialogControlState> &out) {
    // Collect appends every window it is given and returns TRUE, so the enumeration runs to the
    // end.
    struct Walk {
      std::vector<HWND> windows;
      static BOOL Collect(HWND window, LPARAM lParam) {
        reinterpret_cast<Walk *>(lParam)->windows.push_back(window);
        return TRUE;
      }
    };
    Walk tops;
    EnumWindows(&Walk::Collect, reinterpret_cast<LPARAM>(&tops));
    for (HWND top : tops.windows) {
      // Windows are gathered first and filtered afterwards. Only visible windows other than the
      // main one, owned by the thread running the dump, are kept.
      if (top == mainWindow || !IsWindowVisible(top) || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId())
        continue;
      const std::string dialog = TextOf(top);
      Walk children;
      // EnumChildWindows lists descendants at every depth, so fields inside group boxes and panels
      // are included.
      EnumChildWindows(top, &Walk::Collect, reinterpret_cast<LPARAM>(&children));
      for (HWND child : children.windows) {
        TradeDialogControlState c;
        c.dialog = dialog;
        // The control's name and caption where it is one of ours; the
        // window's class otherwise, and for a control without a name.
        char name[128] = {};
        c.className.assign(name, static_cast<size_t>(std::max(0, GetClassNameA(child, name, sizeof name))));
        const TWinControl *control = FindControl(child);
        if (control != nullptr && !control->Name.empty()) c.className = control->Name;
        // The text is capped at 300 bytes. A control of ours gives its Caption, and any other
        // window gives its window text.
        c.text = LeadingText(control != nullptr ? CaptionOf(control) : TextOf(child), 300);
        GetWindowRect(child, &c.screen);
        c.shown = IsWindowVisible(child) != FALSE;
        // The shown flag is copied before c is moved into out, because the tab entries below still
        // need it.
        const bool shown = c.shown;
        out.push_back(std::move(c));
        if (const auto *tabs = dynamic_cast<const TTabControl *>(control)) {
          // Each visible tab becomes its own entry named "tab:" plus its text, with the dialog and
          // shown flag of its tab control.
          for (const auto &[text, screen] : TabRects(*tabs)) out.push_back({dialog, "tab:" + text, text, screen, shown});
        }
      }
    }
  }

  static void AddStopDialogRows(std::vector<TradeStopDialogRow> &out) {
    auto *dialog = dynamic_cast<TSetStopOrderDlg *>(ShownStopDialog);
    // Rows are written only while a stop order dialog is shown and has its list.
    if (dialog == nullptr || dialog->XPListView1 == nullptr || !dialog->Showing()) return;
    TXPListView *list = dialog->XPListView1;
    const POINT origin = list->ClientToScreen(POINT{0, 0});
    // Every row carries the list's screen rectangle, and its cells are the caption followed by
    // each sub-item.
    const RECT screen{origin.x, origin.y, origin.x + list->Width, origin.y + list->Height};
    for (int i = 0; i < list->Items->Count; ++i) {
      TListItem *item = list->Items->Item[i];
      TradeStopDialogRow row;
      row.list = screen;
      row.cells.push_back(AnsiString(item->Caption).c_str());
      for (int c = 0; c < item->SubItems->Count; ++c) row.cells.push_back(AnsiString(item->SubItems->Strings[c]).c_str());
      out.push_back(std::move(row));
    }
  }

  // The live items of every key, each shared list once.
  static void AddStopItems(StopOrderBook &book, std::vector<TradeStopState> &out) {
    std::vector<const StopOrderPointer *> seen;
    EArray<InvestorPosition_Lite> &positions = book.Positions();
    for (int i = 0; i < positions.GetCount(); ++i) {
      const InvestorPosition_Lite &p = positions.GetData()[i];
      // Several positions can point to one stop list. The seen list makes each one written only
      // once, under the first position that has it.
      if (p.Stops == nullptr || std::find(seen.begin(), seen.end(), p.Stops) != seen.end()) continue;
      seen.push_back(p.Stops);
      for (const StopItem *item = p.Stops->first; item != nullptr; item = item->next) {
        if (!IsLiveStopItem(item->order)) continue;
        TradeStopState s;
        s.code.assign(p.InstrumentID, strnlen(p.InstrumentID, sizeof p.InstrumentID));
        s.direction = p.Direction;
        s.hedge = p.HedgeFlag;
        // A stop or take-profit price at or below kStopPriceSet is reported as 0.
        s.stop = item->order.StopPrice > kStopPriceSet ? item->order.StopPrice : 0;
        s.takeProfit = item->order.TakeProfit > kStopPriceSet ? item->order.TakeProfit : 0;
        s.volume = item->order.Volume;
        out.push_back(std::move(s));
      }
    }
  }

  // The active list, then the fired file as it stands (read only: the
  // snapshot never trims it).
  static void AddConditionOrders(ConditionOrders &store, std::vector<TradeConditionState> &out) {
    EArray<ConditionOrder> &active = store.List();
    for (int i = 0; i < active.GetCount(); ++i) {
      const ConditionOrder &o = active.GetData()[i];
      // An active order's status text follows its paused flag.
      out.push_back({"active", CodeOf(o), (o.Flags & kConditionPaused) != 0 ? "暂停" : "正常", TimeOf(o.TimeStamp)});
    }
    const std::string path = store.FiredFilePath();
    std::vector<uint8_t> bytes;
    constexpr size_t kMaxFiredFile = 1u << 20;
    // The fired file is read with a 1 MiB limit. An empty path, or any result other than kRead,
    // adds no fired entries.
    if (path.empty() || ReadFileWhole(path.c_str(), kMaxFiredFile, &bytes) != WholeFileRead::kRead) return;
    // Records are parsed from the bytes read and checked against kFiredOrdersMagic; the file
    // itself is not changed.
    for (const ConditionOrder_Save_14 &o : ParseConditionFile(bytes.data(), bytes.size(), kFiredOrdersMagic).records)
      out.push_back({"fired", CodeOf(o), "已触发", TimeOf(o.TimeStamp)});
  }

  static std::string CodeOf(const ConditionOrder_Save_14 &o) {
    // The code is bounded by the array's size, since it may fill the array with no terminator.
    return std::string(o.InstrumentID, strnlen(o.InstrumentID, sizeof o.InstrumentID));
  }

  static std::string TimeOf(const SYSTEMTIME &t) {
    char text[48];
    // Every field is zero-padded: a four-digit year, then two digits for each other part.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
  }

  // The controls a user reaches on the login and statement pages, the
  // simple layout and the lists.
  static void AddTradeControls(const TradePanel &p, std::vector<TradeControlState> &out) {
    const std::pair<const char *, const TControl *> controls[] = {
        {"Panel7", p.Panel7},           {"Panel11", p.Panel11},
        {"XPComboBox1", p.XPComboBox1}, {"XPEdit5", p.XPEdit5},
        {"XPEditSK1", p.XPEditSK1},     {"PanelVerify", p.PanelVerify},
        {"XPButton5", p.XPButton5},     {"Panel13", p.Panel13},
        {"XPRichEdit1", p.XPRichEdit1}, {"XPButton19", p.XPButton19},
        {"Panel1012", p.Panel1012},     {"ComboBox1001", p.ComboBox1001},
        {"XPEdit1001", p.XPEdit1001},   {"ComboBox1005", p.ComboBox1005},
        {"XPEdit1002", p.XPEdit1002},   {"XPButton1032", p.XPButton1032},
        {"XPButton1033", p.XPButton1033}, {"Label1005", p.Label1005},
        {"XPListView1", p.XPListView1}, {"XPListView2", p.XPListView2},
        {"XPListView3", p.XPListView3}, {"XPButtonOrderCancel", p.XPButtonOrderCancel},
        {"XPButton40", p.XPButton40},   {"XPPushRadioButton4", p.XPPushRadioButton4},
        {"XPPushRadioButton3", p.XPPushRadioButton3},
    };
    // Controls named here are recorded in listed, so AddShownControls below does not list them a
    // second time.
    std::vector<const TControl *> listed;
    for (const auto &[name, control] : controls) {
      if (control == nullptr) continue;
      listed.push_back(control);
      // The rich edit keeps up to 1000 bytes of text, and every other control up to 300.
      TradeControlState c = ControlState(name, *control, control == p.XPRichEdit1 ? 1000 : 300);
      // The picture code's digits, as a user reads them off the picture.
      if (control == p.PanelVerify) c.text = p.VerificationCode;
      out.push_back(std::move(c));
    }
    // The walk starts at the panel's Panel7, and the tree nodes come after it.
    AddShownControls(p.Panel7, listed, out);
    AddTreeNodes(p.XPTreeView1, out);
  }

  // The tabs in sight of a tab control, with their rectangles on the
  // screen.
  static std::vector<std::pair<std::string, RECT>> TabRects(const TTabControl &tabs) {
    std::vector<std::pair<std::string, RECT>> out;
    const POINT origin = tabs.ClientToScreen(POINT{0, 0});
    for (int i = 0; i < tabs.Tabs->Count; ++i) {
      const RECT r = tabs.TabRect(i);
      // A tab with an empty rectangle is not in sight and is skipped.
      if (r.right <= r.left) continue;
      out.emplace_back(AnsiString(tabs.Tabs->Strings[i]),
                       RECT{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom});
    }
    return out;
  }

  // The function tree's top nodes while it shows, as "node:<text>" with
  // their rectangles on the screen (a test clicks them).
  static void AddTreeNodes(const TXPTreeView *tree, std::vector<TradeControlState> &out) {
    if (tree == nullptr || !tree->Showing()) return;
    const POINT origin = tree->ClientToScreen(POINT{0, 0});
    // Only top-level nodes are walked, from sibling to sibling; child nodes are not listed.
    for (TTreeNode *n = tree->Items->GetFirstNode(); n != nullptr; n = n->getNextSibling()) {
      const RECT r = n->DisplayRect(false);
      TradeControlState c;
      c.name = "node:" + AnsiString(n->Text);
      c.showing = true;
      c.screen = RECT{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
      out.push_back(std::move(c));
    }
  }

  static TradeControlState ControlState(const std::string &name, const TControl &control, size_t textLimit) {
    TradeControlState c;
    c.name = name;
    c.showing = control.Showing();
    const POINT origin = control.ClientToScreen(POINT{0, 0});
    // The rectangle starts at the client origin on the screen and spans the control's Width and
    // Height.
    c.screen = RECT{origin.x, origin.y, origin.x + control.Width, origin.y + control.Height};
    c.text = LeadingText(CaptionOf(&control), textLimit);
    return c;
  }

  // Every other named control of the panel that shows (the pages' fields
  // and buttons), parents before their children.
  static void AddShownControls(const TWinControl *parent, const std::vector<const TControl *> &listed,
                               std::vector<TradeControlState> &out) {
    // A hidden parent hides its whole subtree. Children that are not TWinControl end the recursion
    // here, because the cast below gives null.
    if (parent == nullptr || !parent->Showing()) return;
    for (int i = 0; i < parent->ControlCount; ++i) {
      const TControl *control = parent->Controls[i];
      if (control == nullptr || !control->Showing()) continue;
      // Unnamed controls are not listed, but their children are still visited.
      if (!control->Name.empty() && std::find(listed.begin(), listed.end(), control) == listed.end())
        out.push_back(ControlState(control->Name, *control, 300));
      if (const auto *tabs = dynamic_cast<const TTabControl *>(control)) {
        for (const auto &[text, screen] : TabRects(*tabs)) {
          TradeControlState c;
          // Tab entries are named after their tab control even when that control is itself in the
          // fixed list.
          c.name = control->Name + "/tab:" + text;
          c.showing = true;
          c.screen = screen;
          out.push_back(std::move(c));
        }
      }
      AddShownControls(dynamic_cast<const TWinControl *>(control), listed, out);
    }
  }

  // At most `limit` bytes of a code-page-936 text, never half a character.
  static std::string LeadingText(const std::string &text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
      // A byte of 0x81 or more that is followed by another byte starts a two-byte character; a
      // last lone byte counts as one. For example, with limit 300 and a two-byte character at byte
      // 299, it would need 301 bytes, so the text stops at 299.
      const size_t step = static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
      if (end + step > limit) break;
      end += step;
    }
    return text.substr(0, end);
  }

  static void AddTradeRows(const char *list, const TradeListRowStore &rows, std::vector<TradeRowState> &out) {
    for (int i = 0; i < rows.Count(); ++i) {
      TradeRowState r;
      r.list = list;
      r.row = i;
      const TradeListRow &row = rows.Row(i);
      size_t used = row.cells.size();
      while (used > 0 && row.cells[used - 1].empty()) --used;
      r.cells.assign(row.cells.begin(), row.cells.begin() + static_cast<long>(used));
      out.push_back(std::move(r));
    }
  }

  static QuoteTableState TableState(const TReport &table) {
    QuoteTableState state;
    if (const BlockRecord *block = table.CurrentBlock) {
      state.blockId = block->blockId;
      state.blockName.assign(block->name, strnlen(block->name, sizeof block->name));
    }
    state.rows = table.RowCount;
    const int row = table.DrawGrid1 != nullptr ? table.DrawGrid1->Row : 0;
    // A grid row outside 1 to RowCount, or a missing grid, reports 0.
    state.selectedRow = row >= 1 && row <= table.RowCount ? row : 0;
    state.sortColumn = table.Attr.SortColumn;
    state.notices = table.QuoteNotices;
    state.columns = table.DrawGrid1 != nullptr ? table.DrawGrid1->ColCount : 0;
    return state;
  }

  static void AppendRankingLists(std::string &out, const TInteSort &view) {
    for (int i = 0; i < ranking::kPaneCount; ++i) {
      const InteSortChild *list = view.Panes[i];
      if (list == nullptr) continue;
      RankingListState state;
      state.index = i;
      // The screen rectangle is filled only when the list has a window handle.
      if (list->GetHandle() != nullptr) ::GetWindowRect(list->GetHandle(), &state.screen);
      state.rows = list->Rows.GetCount();
      state.cursor = list->Cursor;
      state.current = i == view.CurrentPane;
      AppendRankingListLine(out, state);
    }
  }

  static QuoteTableTabsState TableTabsState(const TReport &table) {
    QuoteTableTabsState state;
    if (const TZenkTabSet *tabs = table.Tabs)
      for (int i = 0; i < tabs->Tabs->Count; ++i) state.tabs.push_back(tabs->Tabs->Strings[i]());
    // The tab whose block the rows show, not the keyboard's tab cursor.
    const bool shown = table.CurrentBlock != nullptr && table.CurrentTab >= 0 &&
                       static_cast<size_t>(table.CurrentTab) < state.tabs.size();
    state.selectedTab = shown ? table.CurrentTab : -1;
    return state;
  }

  static QuoteTableGridState TableGridState(const TReport &table) {
    QuoteTableGridState state;
    TMsgDrawGrid *grid = table.DrawGrid1;
    // No grid, or a grid without a window handle, gives the default state, since ClientToScreen
    // needs the window.
    if (grid == nullptr || !grid->HandleAllocated()) return state;
    const POINT origin = grid->ClientToScreen(POINT{0, 0});
    state.left = origin.x;
    state.right = origin.x + grid->ClientRect().right;
    state.topRow = grid->TopRow;
    // The first row's top and height are taken from column 0 of the grid's top visible row.
    const RECT first = grid->CellRect(0, state.topRow);
    state.firstRowTop = origin.y + first.top;
    state.rowHeight = static_cast<int>(first.bottom - first.top);
    return state;
  }

 private:
  TMFrame &frame_;
};

void TMFrame::AddPaneDumpSource() {
  // The frame keeps the pointer in paneDump_, and RemovePaneDumpSource frees it.
  paneDump_ = new PaneDumpSource(*this);
  AddStateDumpSource(paneDump_);
}

void TMFrame::RemovePaneDumpSource() {
  // Because the pointer is nulled afterwards, a second call does nothing.
  if (paneDump_ == nullptr) return;
  // The source is unregistered before it is deleted, so the dump's list never holds a freed
  // source.
  RemoveStateDumpSource(paneDump_);
  delete paneDump_;
  paneDump_ = nullptr;
}
