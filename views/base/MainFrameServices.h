// What the views and their pages ask of the main window, and nothing more:
// views never include the main window. Whoever hosts the pages sets the
// process-wide pointer; with none set the requests are dropped.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"
#include "views/base/ChartTradeMarks.h"

class MainFrameServices {
 public:
  // Tool groups of ShowViewTools: the line tool and the analysis menu, the
  // view and period buttons, the block menu.
  static constexpr int kAnalysisTools = 0;
  static constexpr int kViewAndPeriodTools = 2;
  static constexpr int kBlockMenu = 3;

  // The main window, which gets 2626 (rebuild the real-time subscription).
  virtual HWND MainWindow() const = 0;
  // Shows or hides a tool group (0, 2 or 3; any other does nothing).
  virtual void ShowViewTools(bool show, int group) = 0;
  // The drawing-tools item of the main menu (MenuItem128).
  virtual void ShowDrawingToolsItem(bool visible) = 0;
  // The line tool box, when it exists: hidden unless the active view is a
  // K-line chart, shown for one when the line tool button is down.
  virtual void UpdateLineToolBox(bool kLineActive) = 0;
  // Releases the view and period tool buttons (CycleReport, CycleTrend,
  // CycleTick, Cycle1 to Cycle14) and unchecks the fourteen period items.
  virtual void ReleasePeriodTools() = 0;
  // Presses the quote-table view button (CycleReport, "报价"); a quote
  // table does so after ReleasePeriodTools when it becomes active.
  virtual void PressQuoteTableTool() {}
  // Presses the intraday chart's view button: "闪电图" (CycleTick) for the
  // tick chart, else "走势图" (CycleTrend).
  virtual void PressChartModeTool(bool /*tick*/) {}
  // Checks the period item and presses the period button of a chart period
  // (1-14; any other presses nothing), then repaints the tool bar.
  virtual void PressPeriodTool(int32_t /*period*/) {}
  // Hands an instrument to the order-entry panel; announce 1 also names it
  // to the link-port peers.
  virtual void SetOrderPanelFromQuote(STKPTR instrument, int announce) = 0;
  // The auto-save mark of the page menu (N17).
  virtual bool AutoSavePages() const = 0;
  // Makes the main window the active window (after a pane changed its
  // view).
  virtual void ActivateMainWindow() = 0;
  // Rebuilds the page menus and the page bar with a page marked: its
  // number, 0 the default page, -1 the page LP3.DAT names, -2 a new page.
  virtual void BuildPageMenu(int selection) = 0;
  // The check mark of the quote grid-lines menu item ("报价网格(&G)").
  virtual bool QuoteGridLines() const { return false; }
  // The check mark of "走势图优先(&M)": a chart opened from a quote table is
  // a trend chart while it is set, else a K-line chart.
  virtual bool TrendChartFirst() const { return true; }
  // Takes the check mark off "联动(&S)" (a quote table left the link).
  virtual void UncheckLinkItem() {}
  // Tells the panes of the current page of a view event (code, instrument,
  // param, data), as the main window's own fan-out does.
  virtual void NotifyViews(int32_t /*code*/, STKPTR /*instrument*/, int32_t /*param*/, int32_t /*data*/) {}
  // Fills at most positionRoom position marks and orderRoom working-order
  // marks with the user's positions and working orders of the instrument,
  // found by its trading code or its short code (exchange may be empty).
  // Nothing while there is no trading side.
  virtual void CollectChartTradeMarks(const char * /*exchange*/, const char * /*code*/, const char * /*shortCode*/,
                                      ChartPositionMark * /*positions*/, int /*positionRoom*/,
                                      ChartOrderMark * /*orders*/, int /*orderRoom*/, STKPTR /*instrument*/) {}
  // Selects the instrument in the order entry and writes the price (in the
  // exchange's unit) into it; flag 0.
  virtual void SetOrderFromChart(STKPTR /*instrument*/, double /*price*/, int /*flag*/) {}
  // Focuses the buy or sell button of the order entry.
  virtual void PickOrderButton() {}
  // The checked item of the main window's average-price menu for the trend
  // charts: 0 服务端优先, 1 采用金额, 2 累计金额, 3 累计笔数.
  virtual int32_t TrendAverageItem() const { return 0; }
  // Hides the tool tip the main window shows over the charts.
  virtual void HideChartToolTip() {}
  // The drawing-tool palette: whether its window is open, the tool chosen
  // in it (-1 none), and raising the chosen tool's button, after which the
  // chosen tool is -1.
  virtual bool HasLineToolBox() const { return false; }
  virtual int32_t ChosenLineTool() const { return -1; }
  virtual void ReleaseLineTool() {}
  // Shows text in that tool tip at point (screen coordinates, 21 pixels
  // below the mouse): above the point when it would pass the main window's
  // bottom, left of it when it would pass the right edge.
  virtual void ShowChartToolTip(POINT /*point*/, const char * /*text*/) {}
  // The drawing-tool button's handler: shows or hides the drawing-tool
  // palette and checks the active K-line chart's 画线工具 item to match.
  virtual void ToggleLineToolBox() {}
  // Whether the drawing-tool palette exists and is shown.
  virtual bool LineToolBoxShown() const { return false; }
  // Checks the item of the tag (0 数值坐标, 1 百分比坐标, 2 对数坐标) of the
  // main window's own 主图坐标 menu.
  virtual void CheckMainScaleItem(int32_t /*tag*/) {}

  virtual ~MainFrameServices() = default;
};

// A host that only gives its window: the tools and benchmarks that show
// pages without the main window.
class WindowOnlyMainFrame : public MainFrameServices {
 public:
  HWND MainWindow() const override = 0;
  void ShowViewTools(bool, int) override {}
  void ShowDrawingToolsItem(bool) override {}
  void UpdateLineToolBox(bool) override {}
  void ReleasePeriodTools() override {}
  void SetOrderPanelFromQuote(STKPTR, int) override {}
  bool AutoSavePages() const override { return false; }
  void ActivateMainWindow() override {}
  void BuildPageMenu(int) override {}
};

// The host's services, null until one is set.
MainFrameServices *GetMainFrameServices();
// Sets (or, with null, clears) the host's services; returns the previous.
MainFrameServices *SetMainFrameServices(MainFrameServices *services);
