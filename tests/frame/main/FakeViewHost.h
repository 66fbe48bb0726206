// A whole view host for the main-window tests: the calls the tests follow
// write a line to the fixture's log and answer from the fields below; the
// rest go on to the program's own host, so a spy pane sees what the
// program would do to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/main/MainformViews.h"
#include "views/base/Cview.h"
#include "views/helpers/ViewFlags.h"

namespace frametest {

// Where the fake writes its lines (the fixture's log, naming the pane).
class ViewHostLog {
 public:
  virtual ~ViewHostLog() = default;
  // pane is null for lines that name no pane.
  virtual void Log(const std::string &line, TMultiViewChild *pane = nullptr) = 0;
};

// A log of lines with the pane each names, for fixtures without their own.
class LinesLog : public ViewHostLog {
 public:
  struct Line {
    std::string text;
    TMultiViewChild *pane;
  };
  // The lines in call order.
  std::vector<Line> lines;
  void Log(const std::string &line, TMultiViewChild *pane = nullptr) override { lines.push_back({line, pane}); }
};

// Each override does one of three things: writes a line and returns, answers from a field the test
// set before the command, or forwards to the real host.
class FakeViewHost : public MainformViewHost {
 public:
  // Keeps a reference to the log, which must outlive the host; the host owns no log.
  FakeViewHost(TMFrame &frame, ViewHostLog &log) : real(frame), log_(log) {}

  // Answers.
  int32_t chosenBlock = -1;   // ChooseUserBlock
  // Returned by ChooseStripBlock with no log line.
  int32_t stripBlock = -1;    // ChooseStripBlock
  // Default-constructed, so RankingSelection reports no selection until a test sets a valid item.
  STKPTR rankingItem;         // RankingSelection (unset: outside the list)
  // Returned as-is for any chart.
  TMFrame::KLineMenuState klineState;
  // Returned for every pane, whichever chart asks.
  int zoomLevel = -1;         // ChartZoomLevel
  bool browsing = false;      // TickListBrowsing
  // Null by default and handed back as-is.
  InstrumentPicker *picker = nullptr;  // OpenInstrumentPicker
  // The program's own host, for what the tests do not follow.
  MainformViews real;

  // Forwarded calls reach the real host, so the spy pane sees what the program would do.
  void GotoInstrument(TMultiViewChild *table, STKPTR instrument) override { real.GotoInstrument(table, instrument); }
  void ShowBlockTab(TMultiViewChild *table, int32_t blockId) override {
    log_.Log("block tab " + std::to_string(blockId), table);
  }
  void RemoveBlockTab(TMultiViewChild *table, int32_t blockId) override {
    log_.Log("remove tab " + std::to_string(blockId), table);
  }
  void AddToBlock(TMultiViewChild *pane, int32_t blockId) override { log_.Log("add " + std::to_string(blockId), pane); }
  HWND PageQuoteTable(TMultiViewChild *table) override { return real.PageQuoteTable(table); }
  void ClearPagingKey(TMultiViewChild &table) override { real.ClearPagingKey(table); }
  void SetGridLines(TMultiViewChild *table, bool lines) override {
    log_.Log(std::string("grid ") + (lines ? "on" : "off"), table);
  }
  void RepaintGrid(TMultiViewChild *table) override { log_.Log("repaint grid", table); }
  void EditColumns(TMultiViewChild *table) override { log_.Log("columns", table); }
  bool RefreshAfterLogin(TMultiViewChild *pane) override { return real.RefreshAfterLogin(pane); }

  void ReloadTradeMarks(TMultiViewChild *chart) override { real.ReloadTradeMarks(chart); }
  void ReloadViewProperties(TMultiViewChild *pane) override { real.ReloadViewProperties(pane); }
  // Chart zoom is logged only and never reaches the chart, while tick zoom is forwarded.
  void SetChartZoom(TMultiViewChild *kline, int zoom) override { log_.Log("zoom " + std::to_string(zoom), kline); }
  void SetTickZoom(TMultiViewChild *trend, int zoom) override { real.SetTickZoom(trend, zoom); }
  int ChartZoomLevel(TMultiViewChild *) override { return zoomLevel; }
  void SaveBlockTabNames(TMultiViewChild *chart) override { real.SaveBlockTabNames(chart); }
  void RestoreBlockTabs(TMultiViewChild *chart) override { real.RestoreBlockTabs(chart); }
  void ViewCommand(TMultiViewChild *pane, int code) override { log_.Log("view " + std::to_string(code), pane); }
  void SetKLinePeriod(TMultiViewChild *kline, int32_t period) override {
    log_.Log("set period " + std::to_string(period), kline);
  }
  void ApplyIndicator(TMultiViewChild *kline, const char *name) override {
    log_.Log(std::string("indicator ") + name, kline);
  }
  bool TickListBrowsing(TMultiViewChild *) override { return browsing; }
  // Logs the operation as its number, followed by the menu item's Name when an item is given.
  void ChartCommand(TMultiViewChild *chart, TMFrame::ChartOp op, TMenuItem *item) override {
    log_.Log("chart " + std::to_string(static_cast<int>(op)) +
                 (item != nullptr ? " " + std::string(item->Name) : std::string()),
             chart);
  }
  TMFrame::KLineMenuState KLineState(TMultiViewChild *) override { return klineState; }
  void RepaintQuoteBoard(TMultiViewChild *chart) override { log_.Log("quote board", chart); }
  void ReloadData(TMultiViewChild *chart) override { log_.Log("reload", chart); }
  void DeleteAllLines(TMultiViewChild *kline) override { log_.Log("delete lines", kline); }
  void CheckDrawingItem(TMultiViewChild *kline, bool checked) override {
    log_.Log(std::string("drawing item ") + (checked ? "on" : "off"), kline);
  }
  void SetCycleTable(TMultiViewChild *kline, bool on) override {
    log_.Log(std::string("cycle table ") + (on ? "on" : "off"), kline);
  }
  void SwitchToKLine() override { real.SwitchToKLine(); }
  void SwitchToTrend() override { real.SwitchToTrend(); }

  int32_t NewsCategoryFilter(TMultiViewChild *news) override { return real.NewsCategoryFilter(news); }
  void InsertNewsLine(TMultiViewChild *news, const char *line, int32_t id) override {
    real.InsertNewsLine(news, line, id);
  }
  void NewsBack(TMultiViewChild *news) override { log_.Log("news back", news); }
  bool FindNewsTitle(const char *title, int32_t &first, int32_t &third) override {
    return real.FindNewsTitle(title, first, third);
  }
  // Logs without a pane and writes the instrument only when rankingItem is valid; the result tells
  // the caller whether it was written.
  bool RankingSelection(TMultiViewChild *, STKPTR *instrument) override {
    log_.Log("ranking selection");
    if (rankingItem.IsValid()) *instrument = rankingItem;
    return rankingItem.IsValid();
  }

  // Records the router and dialog flags as they are during the call, and logs paused only when
  // both are set, so a test can see the state while the chooser is up.
  int32_t ChooseUserBlock() override {
    log_.Log(std::string("choose ") + (KeyRouterPaused && ModalDialogOpen ? "paused" : "running"));
    return chosenBlock;
  }
  int32_t ChooseStripBlock() override { return stripBlock; }
  InstrumentPicker *OpenInstrumentPicker() override { return picker; }
  void RebuildPickerMarkets() override { real.RebuildPickerMarkets(); }
  // Only logs the wait and pumps nothing, so a command that waits does not run the message queue
  // during a test.
  void PumpMessages(int ms) override { log_.Log("pump " + std::to_string(ms)); }

 private:
  // The fixture's log, referenced and not owned.
  ViewHostLog &log_;
};

}  // namespace frametest
