// The program's own window messages, each number named once. Numbers are
// those the design gives (WM_USER is 0x0400, so 2531 is WM_USER + 1507);
// what wParam and lParam carry is said beside each.
#pragma once

#include "platform/kernel/WinTypes.h"

// Socket notices of the asynchronous socket layer (WSAAsyncSelect):
// wParam the socket, lParam the event in the low 16 bits and the error code
// in the high 16 bits.
inline constexpr UINT kMsgSocketNotice = 883;

// The real-time client's data events to the main window (wParam the kind of
// event, see net/realtime/RealtimeRecords.h).
inline constexpr UINT kMsgDataEvent = 2026;

// Between the K-line charts and the main window, which forwards both to
// every K-line pane of the current page: an indicator's formula changed
// (wParam an owned copy of its 16-byte name, freed by the main window after
// forwarding; lParam 0); indicator parameters changed (wParam the chart
// that changed them, lParam the period id, 0 all periods).
inline constexpr UINT kMsgIndexFormulaChanged = 2125;
inline constexpr UINT kMsgIndexParamsChanged = 2126;

// Posted by a chart view to itself after its side panel was laid out
// (WM_USER + 1103, 0, 0): the side lists move to their live positions.
inline constexpr UINT kMsgPlaceSideLists = 2127;

// From the colour and font tool to the main window (0, what changed): the
// colours, fonts or skin are read again.
inline constexpr UINT kMsgColorTool = 2128;

// Posted once to the main window at the end of its start-up (WM_USER +
// 1105): with a trading adapter bound, the trading panel follows the
// trading item's mark.
inline constexpr UINT kMsgTradePanelStart = 2129;

// Posted to the main window when its first page exists (0, 0): the
// information client starts its message requests.
inline constexpr UINT kMsgStartMessageRequests = 2526;

// The information connection was lost: to the main window, wParam 0 to
// re-log in quietly, 1 to ask the user.
inline constexpr UINT kMsgConnectionLost = 2527;
// A server ranking arrived.
inline constexpr UINT kMsgRankingReady = 2529;
// A warning shown once the current handler has returned (WM_USER + 1506):
// to the main window, alarms fired (the fired-alarm window comes up);
// posted by the stop-order dialog to itself with the warning number in
// lParam.
inline constexpr UINT kMsgShowWarning = 2530;
// Posted to the main window by the menu bar's hot zones (WM_USER + 1507):
// wParam 1 opens the trade panel, 0 the online-support client.
inline constexpr UINT kMsgMenuBarHotZone = 2531;
// To a quote-table view: sort by the quote column in wParam (lParam 0).
inline constexpr UINT kMsgSortColumn = 2532;
// A text the server sent for the user.
inline constexpr UINT kMsgServerText = 2533;
// Pane commands, posted to the page with wParam 0 and lParam the view
// (TMultiViewChild *) they concern; the page carries them out.
inline constexpr UINT kMsgPaneZoom = 2534;              // show the pane over the whole page
inline constexpr UINT kMsgPaneRestore = 2535;           // end the zoom
inline constexpr UINT kMsgPaneSplitHorizontal = 2536;   // cut the pane horizontally
inline constexpr UINT kMsgPaneSplitVertical = 2537;     // cut the pane vertically
inline constexpr UINT kMsgPaneClose = 2538;             // close the pane
inline constexpr UINT kMsgPaneQuoteTable = 2539;        // show a quote table
inline constexpr UINT kMsgPaneTickChart = 2540;         // show the tick chart
// Show the minute chart; wParam 0 or the packed minute stamp of a day.
inline constexpr UINT kMsgPaneMinuteChart = 2541;
inline constexpr UINT kMsgPaneKLineChart = 2542;        // show the K-line chart
inline constexpr UINT kMsgPaneF10 = 2543;               // show the F10 text
inline constexpr UINT kMsgPaneNews = 2544;              // show the news
inline constexpr UINT kMsgPaneWebPage = 2545;           // show a web page at an address the user enters
inline constexpr UINT kMsgPaneBack = 2546;              // back to the view the pane showed before
// Posted by a page to each pane after it made or laid it out (wParam 0,
// lParam 0): the first one makes the view ready.
inline constexpr UINT kMsgPaneFirstShow = 2547;
// To a news view (the entry's type, its id): show that entry.
inline constexpr UINT kMsgOpenNewsEntry = 1025;
// Posted to the main window by the news feed's worker (0, 0): a fetch of
// the news index ended; its outcome waits to be merged.
inline constexpr UINT kMsgNewsFeedFetched = 2557;
// To the main window (0, an owned news record): a news item for the news
// line and the news panes.
inline constexpr UINT kMsgNewsItem = 2548;
inline constexpr UINT kMsgPanePrevious = 2549;          // the previous instrument in the pane
inline constexpr UINT kMsgPaneNext = 2550;              // the next instrument in the pane
// To the main window from a chart view that changed its instrument (wParam
// 0, lParam the view): the other linked charts follow.
inline constexpr UINT kMsgLinkedInstrument = 2551;
// An instrument was dropped on a view (to the view's form window): wParam
// the number of its text in the drop hand-over (views/DropHandOver), lParam
// the drop point on the screen, x in the low and y in the high 16 bits,
// each signed.
inline constexpr UINT kMsgInstrumentDropped = 2552;
// To a chart view from its command strip: show or hide its information
// window (wParam 0, lParam 0); pop up its period menu at the screen point
// in lParam (x in the low 16 bits, y in the high 16 bits).
inline constexpr UINT kMsgViewInfoWindow = 2553;
inline constexpr UINT kMsgViewPeriodMenu = 2554;
// From the zone statistics to its K-line chart: shade the zone between the
// packed minute stamps in wParam and lParam.
inline constexpr UINT kMsgZoneShade = 2555;
// To the main window from an intraday chart whose overlays would stretch its
// time axis past one day (wParam 0, lParam 0); the overlays were removed.
inline constexpr UINT kMsgOverlayAxisTooLong = 2556;
// Sent by a series agent to its subscribed windows: wParam 0 the series
// changed by a live update, 1-99 a reply is partly written (percent), 100
// the series was rebuilt; lParam the agent's pool index.
inline constexpr UINT kMsgSeriesAgent = 2559;
// The link port (WM_USER + 1541), to the main window: wParam 0 orders or
// positions changed, the peer's or our own (the trading side posts it too,
// so that chart marks reload); 1 the peer named an instrument, lParam its
// record; 2 the peer sent the instruments it wants.
inline constexpr UINT kMsgLinkPort = 0x0400 + 1541;
// Every result of the trading adapter (WM_USER + 1542).
inline constexpr UINT kMsgTradeReturn = 0x0400 + 1542;
// A control of the trading panel lost the focus (WM_USER + 1543); lParam the
// control.
inline constexpr UINT kMsgOrderPanelFocus = 0x0400 + 1543;
// The information client: a reply arrived (wParam the reply type in the
// high word), and the steps that go on after one (low word of wParam).
inline constexpr UINT kMsgInfoReply = 2624;
inline constexpr UINT kMsgInfoContinue = 2625;
// Rebuild the real-time subscription (to the main window): wParam 0 sends
// only a changed set with the new items first, any other value the whole
// set; lParam 0.
inline constexpr UINT kMsgRebuildSubscription = 2626;
// A user block was deleted (to the main window): wParam the block id.
inline constexpr UINT kMsgBlockDeleted = 2627;
// From a chart view's quote board to the main window (WM_USER + 1605, 0,
// 0): the side-panel prices changed their unit; the active chart pane runs
// its after-show operation again.
inline constexpr UINT kMsgBoardUnitChanged = 2629;
// The display options changed (to the main window): the quote tables read
// their Property flags again.
inline constexpr UINT kMsgDisplayOptionsChanged = 2630;
// Pane command (as 2534-2550): show the option T-quote board.
inline constexpr UINT kMsgPaneOptionBoard = 2849;

// Posted by a chart view to the main window when it was activated as an
// MDI child (WM_APP + 9, 0, 0).
inline constexpr UINT kMsgChartViewActivated = 0x8000 + 9;

// The login chain, to the login panel (and the re-login's to the main
// window). 2725 serves two senders with one meaning for the panel, a
// failure to show: the login threads and the market-store loader each have
// their name for it.
// The login failed: wParam a heap text (the receiver frees it) or 0;
// lParam the code.
inline constexpr UINT kMsgLoginError = 2725;
// Loading the market stores failed: wParam 0 or a heap text (the receiver
// frees it with MemFree).
inline constexpr UINT kMsgMarketLoadFailed = 2725;
// Loading the market stores goes on: wParam the market count, lParam the
// market's index.
inline constexpr UINT kMsgMarketLoadProgress = 2726;
// The login thread succeeded.
inline constexpr UINT kMsgLoginSucceeded = 2727;
// Connecting: wParam 0, or 1 for a direct address.
inline constexpr UINT kMsgLoginConnecting = 2728;
// A redirect is about to be followed.
inline constexpr UINT kMsgLoginRedirect = 2729;
// The version check: wParam 0 checking, 1 an update is there, 2 the updater
// failed.
inline constexpr UINT kMsgVersionCheck = 2730;
// Progress of the login downloads: wParam 0, lParam the step.
inline constexpr UINT kMsgDownloadStep = 2731;
// A speed-test thread ended: wParam the average echo time in ms (-1 on
// failure), lParam the server's index in the list.
inline constexpr UINT kMsgSpeedTestResult = 2732;
// Logged in: to the panel (0, 0); to the main window after a re-login,
// lParam the re-login's result.
inline constexpr UINT kMsgLoggedIn = 2733;
// The automatic change to the next server.
inline constexpr UINT kMsgAutoChangeServer = 2735;
// To the login panel while the data centres load (WM_USER + 1712): wParam
// 0 the reload starts, 1 option data, 2 status-bar instruments; lParam 0.
inline constexpr UINT kMsgDataCenterProgress = 2736;

// Posted by TXPEditEx to its parent control's window for the arrow keys
// and the wheel (WM_USER + 3000 to 3003): wParam the edit's window, lParam 0.
inline constexpr UINT kMsgXPEditUp = 0x0400 + 3000;     // the Up arrow
inline constexpr UINT kMsgXPEditDown = 0x0400 + 3001;   // the Down arrow
inline constexpr UINT kMsgXPEditRight = 0x0400 + 3002;  // the Right arrow; the wheel turned forward
inline constexpr UINT kMsgXPEditLeft = 0x0400 + 3003;   // the Left arrow; the wheel turned back

// The statistics report's statement queries.
inline constexpr UINT kMsgStatementsDone = 3524;   // all statements are in: build the report
inline constexpr UINT kMsgStatementFailed = 3525;  // a statement query failed
