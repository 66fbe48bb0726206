// A text snapshot of the program's state for the tests that drive the real
// program. When the environment variable ZK_STATE_DUMP names a file, the
// signal SIGUSR1 asks for a snapshot: the handler only marks the request,
// and the GUI thread writes the file at its next look at the message queue,
// replacing it atomically. Nothing listens on a socket.
//
// The file is UTF-8, one record a line, its fields separated by tabs (a tab,
// a carriage return, a line break and a backslash inside a field are written
// \t, \r, \n and \\):
//   state   <process id> <snapshot number, from 1>
//   gdi     <fonts>
//           the fonts the process made and has not deleted
//   window  <class> <caption> <left> <top> <right> <bottom> visible|hidden
//           one per top-level window of the GUI thread, topmost first
//   active  <view kind> <instrument>          the active pane
//   pane    <view kind> <instrument> <quote notices>
//           one per pane
//   table   <block id> <block name> <rows> <selected row> <sort column>
//           <quote notices> <grid columns>
//           one per quote table, after its pane line (the selected row
//           counts from 1, 0 none; block id -1 before the first tab)
//   tablegrid <left> <right> <first shown row's top> <row height>
//           <first shown row>
//           after each table line: its grid on the screen, where its
//           scrolled data rows start and how high they are
//   tabletabs <shown tab, from 0; -1 none> <tab caption>...
//           after each tablegrid line: the table's block tabs in their
//           order, as the tab bar reads them
//   tablezoom <font step>
//           after each tabletabs line: the step of the table's text zoom
//   rankpane <list> <left> <top> <right> <bottom> <rows> <cursor row>
//           <current 0|1>
//           nine per ranking view, after its pane line: each list's
//           window on the screen, its rows and cursor (-1 none), and
//           whether it is the view's current list
//   chart   <view kind> <instrument> <side panel shown 0|1>
//           <tab captions joined by ','> <selected tab's caption>
//           <tick records>
//           one per chart pane, after its pane line (the tick records the
//           pane's tick series holds, 0 without one; the selected tab
//           empty when none is)
//   kline   <instrument> <period> <bars> <newest bar's time YYYYMMDDHHMM>
//           <newest bar's close> <indicators> <selected pane> <panes>
//           <plot> <zoom level> <newest bar's x> <info panel>
//           <ex-rights marks>
//           one per K-line chart, after its chart line: the close as
//           stored (in 1 / price divisor), the time and close empty without
//           bars; the indicators pane by pane joined by ';', the main
//           pane's chain joined by ','; the panes' rectangles
//           "left,top,right,bottom" joined by ';' and the plot's columns
//           "left,right" of the main pane, on the screen; the newest bar's
//           centre column on the screen, -1 when it is not in sight; the
//           info panel's rectangle on the screen, empty while hidden; the
//           centre columns of the bars in sight that carry ex-rights
//           records (the first bar on or after each record's day; none for
//           a record before the first bar's day), joined by ','
//   klinemarks <instrument> <first bar in sight> <time-axis length>
//           <zone shading> <overlays> <drawings>
//           one per K-line chart, after its kline line: the time-axis
//           position of the first bar in sight and the axis' length; the
//           zone statistics' shaded rectangle "left,top,right,bottom" on
//           the screen, empty while none is shaded; the overlaid
//           instruments (or arbitrage legs) on the main pane; each drawn
//           figure "type,x0,y0,x1,y1,colour" joined by ';' (its type code,
//           its first two anchors on the screen and the colour it shows
//           over the background, decimal)
//   klineparams <instrument> <overlaid instruments> <parameters>
//           one per K-line chart, after its klinemarks line: the overlaid
//           instruments (or the arbitrage leg) joined by ','; the current
//           values of each pane's indicator's parameters joined by ',',
//           the panes joined by ';'
//   trend   <instrument> minute|tick <days shown> <last point's minute>
//           <quote notices> <tick reloads> <pictures shown>
//           <price areas> <volume bands> <price line's end x>
//           <reference y> <lead base y>
//           one per intraday chart, after its chart line: the mode shown
//           (the tick chart or the minute trend chart); the newest day's
//           last minute point as its position among the day's minutes, -1
//           without points; the reloads of the tick chart's trades and the
//           pictures the chart put on its window; on the screen, the value
//           areas of the price pane day by day (the tick chart's one)
//           "left,top,right,bottom" joined by ';', the columns the points
//           take from left to right and the frame lines' rows, and the
//           volume bands likewise (a day without one "0,0,0,0"); the newest
//           day's (the tick chart's) last price point's column, the
//           reference line's row and the row the lead bars rise or fall
//           from, each -1 when there is none
//   trade   <login state> <orders rows> <trades rows> <positions rows>
//           <status> <buy caption> <buy hint> <sell caption> <sell hint>
//           <information line> <openable> <locked 0|1> <shown 0|1>
//           the trading panel: the login state (the login page's Tag), the
//           rows of the three lists, the login page's status label, the
//           simple layout's buy and sell buttons (the hint carries the price
//           after a '^') and its information line (the closable volume), the
//           normal layout's openable-volume label, whether the panel is
//           locked and shown; then a "tradectl" line for each control
//           that the scenarios reach (name, showing 0/1, its screen
//           rectangle "l,t,r,b", its text): a fixed set, every other named
//           control of the panel that shows (after a tab control its tabs
//           in sight, "<name>/tab:<text>"), and the function tree's top
//           nodes while it shows ("node:" and the node's text); and a
//           "traderow" line for each
//           row of the three lists (list, row, the cells' texts)
//   tradestop <code> <direction> <hedge flag> <stop> <take-profit> <volume>
//           one per live stop item of the stop book, key by key in the
//           order of the position list, each key's items in its order (the
//           prices 0 when not set)
//   tradedlg <dialog caption> <name> <text> <l,t,r,b> <shown 0|1>
//           one per child window of each other shown top-level window of
//           the program (the dialogs the panel opens), in the order
//           EnumChildWindows visits them: the control's name (its window
//           class when it has none), its text and its rectangle on the
//           screen; after a tab control, one line per tab in sight named
//           "tab:" and the tab's text
//   tradestopdlg <list l,t,r,b> <row> <cells...>
//           one per row of the shown stop-order dialog's list, with the
//           list's rectangle on the screen
//   tradecond active|fired <code> <state> <time>
//           one per condition order: the active list in its order (state
//           正常 or 暂停, the time it was saved) and the fired ones as the
//           fired file holds them (state 已触发, the time it fired); times
//           "YYYY-MM-DD HH:MM:SS"
//   alarm   <position> <instrument> <trigger bits> <reason> <upper price>
//           <lower price> <last-trade volume> <volume> <amount or open
//           interest>
//           one per price alarm of the engine, in list order (position
//           from 1); the bits 0 and the reason empty while it is armed; an
//           unset limit empty
//   alarmlist <shown 0|1> <caption> <rows>
//           the alarm list form once it was made; then an "alarmlistrow"
//           line per data row: row (from 1), its seven cells, the status
//           as its icon shows it (fired, armed, or empty for the empty
//           row) and the status cell "l,t,r,b" on the screen
//   alarmwin <shown 0|1> <caption> <rows>
//           the fired-alarm window once it was made; then an "alarmwinrow"
//           line per data row: row (from 1) and its four cells
// then the lines of the other sources. The window lines come from the window
// layer itself; every other line comes from a source that a part of the
// program adds while it exists (the main window for its panes; the trading
// link, lists... their own).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/WinDef.h"

// A part of the program that adds lines to the snapshot. Called on the GUI
// thread while the snapshot is written.
class StateDumpSource {
 public:
  virtual ~StateDumpSource() = default;
  virtual void AppendStateLines(std::string &out) = 0;
};

// Sources write in the order they were added. A source is removed before it
// goes away (GUI thread).
void AddStateDumpSource(StateDumpSource *source);
void RemoveStateDumpSource(StateDumpSource *source);

// One record: the tag and its fields, given in the program's text (code
// page 936), written as UTF-8 with the escapes above and a line break.
void AppendStateLine(std::string &out, std::initializer_list<std::string_view> fields);
// The main window's pane records.
void AppendActivePaneLine(std::string &out, int kind, std::string_view instrument);
void AppendPaneLine(std::string &out, int kind, std::string_view instrument, uint64_t notices);
// What the snapshot shows of a quote table.
struct QuoteTableState {
  int blockId = -1;
  std::string blockName;
  int rows = 0;
  int selectedRow = 0;
  int sortColumn = 0;
  uint64_t notices = 0;
  int columns = 0;  // the grid's columns, the column set's ones shown
};
void AppendQuoteTableLine(std::string &out, const QuoteTableState &table);
// Where a quote table's grid lies on the screen.
struct QuoteTableGridState {
  long left = 0;
  long right = 0;
  long firstRowTop = 0;  // the top of the first data row shown
  int rowHeight = 0;
  int topRow = 0;  // the first data row shown, from 1
};
void AppendQuoteTableGridLine(std::string &out, const QuoteTableGridState &grid);
// A quote table's block tabs as they read on its tab bar, and the one
// shown.
struct QuoteTableTabsState {
  std::vector<std::string> tabs;
  int selectedTab = -1;  // the tab whose block the rows show, -1 none
};
void AppendQuoteTableTabsLine(std::string &out, const QuoteTableTabsState &table);
// What the snapshot shows of one list of a ranking view.
struct RankingListState {
  int index = 0;
  RECT screen{};
  int rows = 0;
  int cursor = -1;
  bool current = false;
};
void AppendRankingListLine(std::string &out, const RankingListState &list);
// What the snapshot shows of a chart pane.
struct ChartPaneState {
  int kind = 0;
  std::string instrument;
  bool panelShown = false;
  std::vector<std::string> tabs;
  int selectedTab = -1;  // index into tabs, -1 none
  int64_t tickRecords = 0;
};
void AppendChartLine(std::string &out, const ChartPaneState &chart);
// What the snapshot shows of a K-line chart; rectangles and columns on the
// screen.
struct KLineChartState {
  std::string instrument;
  int period = 0;
  uint32_t bars = 0;
  bool hasNewest = false;
  uint32_t newestTime = 0;  // packed minute stamp
  int32_t newestClose = 0;
  std::vector<std::vector<std::string>> indicators;  // by pane
  int selectedPane = 0;
  std::vector<RECT> panes;
  int plotLeft = 0;
  int plotRight = 0;
  int zoomLevel = 0;
  int newestX = -1;
  bool infoPanelShown = false;
  RECT infoPanel{0, 0, 0, 0};
  std::vector<int> exRightsX;
};
void AppendKLineLine(std::string &out, const KLineChartState &chart);
// What the snapshot shows of a K-line chart's marks: zone, overlays and
// drawn figures; points and rectangles on the screen.
struct KLineDrawing {
  int type = 0;
  POINT first{0, 0};
  POINT second{0, 0};
  COLORREF colour = 0;
};
struct KLineMarksState {
  std::string instrument;
  uint32_t firstBar = 0;
  uint32_t axisLength = 0;
  bool zoneShown = false;
  RECT zone{0, 0, 0, 0};
  int overlays = 0;
  std::vector<KLineDrawing> drawings;
};
void AppendKLineMarksLine(std::string &out, const KLineMarksState &chart);
// The K-line chart's overlaid instruments and its panes' parameter values.
struct KLineParamsState {
  std::string instrument;
  std::vector<std::string> overlays;
  std::vector<std::vector<double>> params;
};
void AppendKLineParamsLine(std::string &out, const KLineParamsState &chart);
// What the snapshot shows of an intraday chart.
struct IntradayChartState {
  std::string instrument;
  bool tickMode = false;
  int32_t days = 0;
  int32_t lastMinute = -1;  // the newest day's last point, -1 none
  uint64_t notices = 0;
  uint32_t tickReloads = 0;
  uint32_t pictures = 0;
  std::vector<RECT> priceAreas;
  std::vector<RECT> volumeBands;
  int32_t lineEndX = -1;
  int32_t referenceY = -1;
  int32_t leadBaseY = -1;
  // What the user did with it: the cross-hair and where it stands (-1
  // none), the page over the chart ("chart", "ticks" or "prices"), the
  // tick-detail page's first trade (-1 the last page), the overlays, the
  // tick chart's zoom and the pane split's y; where the chart (the title
  // strip on its top), the plot, the 商品叠加 button, the title strip's
  // legend (or quote line) and the info window are (an empty rectangle or
  // -1: not there).
  bool crossHair = false;
  int32_t crossX = -1;
  int32_t crossY = -1;
  std::string page = "chart";
  int32_t tickPageStart = -1;
  int32_t overlays = 0;
  double zoom = 1;
  int32_t splitY = -1;
  RECT chart{0, 0, 0, 0};
  RECT plot{0, 0, 0, 0};
  RECT overlayButton{0, 0, 0, 0};
  int32_t legendX = -1;
  RECT infoWindow{0, 0, 0, 0};
};
void AppendIntradayLine(std::string &out, const IntradayChartState &chart);

// One control of the trading panel: its name, whether it shows, where it
// lies on the screen and its text (at most 300 bytes, the statement 1000).
struct TradeControlState {
  std::string name;
  bool showing = false;
  RECT screen{};
  std::string text;
};
// One row of a trading list ("orders", "trades" or "positions"; 0 the top
// row) with the texts of its cells.
struct TradeRowState {
  std::string list;
  int row = 0;
  std::vector<std::string> cells;
};

// One live stop item of a position key.
struct TradeStopState {
  std::string code;
  char direction = 0;
  char hedge = 0;
  double stop = 0;
  double takeProfit = 0;
  int volume = 0;
};
// One child window of a dialog.
struct TradeDialogControlState {
  std::string dialog;
  std::string className;
  std::string text;
  RECT screen{};
  bool shown = false;
};
// One row of the stop-order dialog's list.
struct TradeStopDialogRow {
  RECT list{};
  std::vector<std::string> cells;
};
// One condition order: "active" or "fired", its code, state and time.
struct TradeConditionState {
  std::string tab;
  std::string code;
  std::string state;
  std::string time;
};

// What the snapshot shows of the trading panel.
struct TradePanelDumpState {
  int loginState = 0;
  int orders = 0;
  int trades = 0;
  int positions = 0;
  std::string status;
  std::string buyCaption;
  std::string buyHint;
  std::string sellCaption;
  std::string sellHint;
  std::string information;
  std::string openable;
  bool locked = false;
  bool shown = false;
  std::vector<TradeControlState> controls;  // one "tradectl" line each
  std::vector<TradeRowState> rows;          // one "traderow" line each
  std::vector<TradeStopState> stops;        // one "tradestop" line each
  std::vector<TradeDialogControlState> dialogControls;  // one "tradedlg" line each
  std::vector<TradeStopDialogRow> stopDialogRows;       // one "tradestopdlg" line each
  std::vector<TradeConditionState> conditions;  // one "tradecond" line each
};
// The "trade" line, then its controls', rows', stops' and condition orders'
// lines.
void AppendTradePanelLine(std::string &out, const TradePanelDumpState &panel);

// The whole snapshot as it stands, numbered `serial`.
std::string StateDumpText(uint64_t serial);

// Writes the next snapshot to `hostPath` (a Linux path), replacing the file
// atomically; false when it could not be written (the old file stays).
bool WriteStateDump(const std::string &hostPath);

// Called on the GUI thread at start-up: when ZK_STATE_DUMP names a file,
// installs the SIGUSR1 handler and arms the GUI thread to write the file on
// request; false (nothing installed) when it names none.
bool InstallStateDump();
// Puts back what SIGUSR1 did before and disarms the GUI thread.
void UninstallStateDump();
