// The codes of TMultiViewChild::NotifyEvent: what the main window, the page
// and the views tell the panes.
#pragma once

#include <cstdint>

enum ViewEventCode : int32_t {
  // A quote notice: the instrument quoted; data the change mask.
  kEventQuote = 0,
  // Show an instrument: param the block it was picked from (0 none); data 0
  // or a VIEW_ATTR_15 * with further attributes.
  kEventShowInstrument = 1,
  // Periodic refresh: param 1 sort, 0 page turn, 2 refresh period ran out,
  // 3 the one-second chart tick.
  kEventRefresh = 8,
  // Block membership changed: the instrument added (or empty), param the
  // block id.
  kEventBlockChanged = 10,
  // Zoom buttons, to the active pane: param +1 larger, -1 smaller.
  kEventTextZoom = 15,
  // An information reply brought K-line data for the instrument.
  kEventKLineData = 17,
  // An information reply brought trend data: param its packed minute stamp.
  kEventTrendData = 18,
  // The information-mine command, to the active pane.
  kEventInfoMine = 19,
};

// Refresh periods (param of kEventRefresh).
inline constexpr int32_t kRefreshPageTurn = 0;
inline constexpr int32_t kRefreshSort = 1;
inline constexpr int32_t kRefreshData = 2;
inline constexpr int32_t kRefreshChartTick = 3;
