// What the main window asks of the view classes of its page (quote tables,
// charts, news and ranking views), of the block choosers, of the instrument
// picker and of the message loop. The program's own host (MainformViews)
// calls the real classes; a test puts a whole fake in its place
// (TMFrame::SetViewHost).
#pragma once

#include <cstdint>

#include "frame/main/Mainform.h"

class InstrumentPicker;

class MainformViewHost {
 public:
  virtual ~MainformViewHost() = default;

  // ---- Quote tables ------------------------------------------------------------
  // Selects the instrument's row, switching to a tab that holds it.
  virtual void GotoInstrument(TMultiViewChild *table, STKPTR instrument) = 0;
  // Selects a block, adding its tab when absent.
  virtual void ShowBlockTab(TMultiViewChild *table, int32_t blockId) = 0;
  virtual void RemoveBlockTab(TMultiViewChild *table, int32_t blockId) = 0;
  // Adds a chart's instrument, or a quote table's selected row, to a block.
  virtual void AddToBlock(TMultiViewChild *pane, int32_t blockId) = 0;
  // Marks a quote table's paging key down and gives its grid's window.
  virtual HWND PageQuoteTable(TMultiViewChild *table) = 0;
  virtual void ClearPagingKey(TMultiViewChild &table) = 0;
  virtual void SetGridLines(TMultiViewChild *table, bool lines) = 0;
  virtual void RepaintGrid(TMultiViewChild *table) = 0;
  virtual void EditColumns(TMultiViewChild *table) = 0;
  // A pane after a login: a quote table sorted by a server-ranked column
  // asks for its ranking again (true: it rebuilds the subscription
  // itself); a chart maps its block tabs and instrument again.
  virtual bool RefreshAfterLogin(TMultiViewChild *pane) = 0;

  // ---- Charts --------------------------------------------------------------------
  // The trading lists changed: the chart takes its marks again and is
  // rebuilt and repainted.
  virtual void ReloadTradeMarks(TMultiViewChild *chart) = 0;
  // 2630: the pane re-reads its display properties.
  virtual void ReloadViewProperties(TMultiViewChild *pane) = 0;
  virtual void SetChartZoom(TMultiViewChild *kline, int zoom) = 0;
  virtual void SetTickZoom(TMultiViewChild *trend, int zoom) = 0;
  // A K-line chart's bar zoom level; negative for a pane that is none.
  virtual int ChartZoomLevel(TMultiViewChild *pane) = 0;
  // Around a reload of the blocks: the block tabs by name, then back by
  // name, with the instrument found again by its code.
  virtual void SaveBlockTabNames(TMultiViewChild *chart) = 0;
  virtual void RestoreBlockTabs(TMultiViewChild *chart) = 0;
  // A pane view's own handler of a command: a chart's side and indicator
  // pages (28-31, 77-80) and menu items (66-73), a quote table's block
  // tabs (63, 64).
  virtual void ViewCommand(TMultiViewChild *pane, int code) = 0;
  // A K-line chart's period; periods of any minutes or days ask the count.
  virtual void SetKLinePeriod(TMultiViewChild *kline, int32_t period) = 0;
  virtual void ApplyIndicator(TMultiViewChild *kline, const char *name) = 0;
  // Whether a chart's tick list is in browsing mode.
  virtual bool TickListBrowsing(TMultiViewChild *chart) = 0;
  virtual void ChartCommand(TMultiViewChild *chart, TMFrame::ChartOp op, TMenuItem *item) = 0;
  virtual TMFrame::KLineMenuState KLineState(TMultiViewChild *kline) = 0;
  virtual void RepaintQuoteBoard(TMultiViewChild *chart) = 0;
  virtual void ReloadData(TMultiViewChild *chart) = 0;
  virtual void DeleteAllLines(TMultiViewChild *kline) = 0;
  virtual void CheckDrawingItem(TMultiViewChild *kline, bool checked) = 0;
  virtual void SetCycleTable(TMultiViewChild *kline, bool on) = 0;
  // The K线图 and 走势图 buttons' switch of the active pane.
  virtual void SwitchToKLine() = 0;
  virtual void SwitchToTrend() = 0;

  // ---- News and ranking views ----------------------------------------------------
  // A news pane's category filter; 0 all.
  virtual int32_t NewsCategoryFilter(TMultiViewChild *news) = 0;
  virtual void InsertNewsLine(TMultiViewChild *news, const char *line, int32_t id) = 0;
  // The news view's Back (后退): the list comes up and takes the focus.
  virtual void NewsBack(TMultiViewChild *news) = 0;
  // A news title in the news index: the entry's first and third fields.
  virtual bool FindNewsTitle(const char *title, int32_t &first, int32_t &third) = 0;
  // The instrument of a ranking view's selected item; false when the
  // selection lies outside its list.
  virtual bool RankingSelection(TMultiViewChild *ranking, STKPTR *instrument) = 0;

  // ---- Choosers, the picker and the loop -----------------------------------------
  // The user-block chooser "加入自选板块": the chosen block id, -1 none.
  virtual int32_t ChooseUserBlock() = 0;
  // The quote strip's block chooser: the chosen block id, -1 none.
  virtual int32_t ChooseStripBlock() = 0;
  // The open instrument picker, null when none.
  virtual InstrumentPicker *OpenInstrumentPicker() = 0;
  // The open picker's market tree again after a reload of the blocks.
  virtual void RebuildPickerMarkets() = 0;
  // Handles window messages until the milliseconds have passed.
  virtual void PumpMessages(int ms) = 0;
};
