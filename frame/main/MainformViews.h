// The program's own view host of the main window: every call reaches the
// real view class of the pane (a pane of another class is left alone), the
// real block choosers, the open instrument picker and the message loop.
#pragma once

#include "frame/main/MainformViewHost.h"

// Holds nothing but a reference to the TMFrame it was built with. That frame must outlive this
// object, and the reference member means the class has no copy assignment.
class MainformViews : public MainformViewHost {
 public:
  // Because the constructor is explicit, a TMFrame never turns into a view host by implicit
  // conversion.
  explicit MainformViews(TMFrame &frame) : frame_(frame) {}

  void GotoInstrument(TMultiViewChild *table, STKPTR instrument) override;
  void ShowBlockTab(TMultiViewChild *table, int32_t blockId) override;
  void RemoveBlockTab(TMultiViewChild *table, int32_t blockId) override;
  void AddToBlock(TMultiViewChild *pane, int32_t blockId) override;
  // Returns the window handle that the override finds for the table; no frame state is stored here
  // between calls.
  HWND PageQuoteTable(TMultiViewChild *table) override;
  void ClearPagingKey(TMultiViewChild &table) override;
  void SetGridLines(TMultiViewChild *table, bool lines) override;
  void RepaintGrid(TMultiViewChild *table) override;
  void EditColumns(TMultiViewChild *table) override;
  bool RefreshAfterLogin(TMultiViewChild *pane) override;

  void ReloadTradeMarks(TMultiViewChild *chart) override;
  void ReloadViewProperties(TMultiViewChild *pane) override;
  void SetChartZoom(TMultiViewChild *kline, int zoom) override;
  void SetTickZoom(TMultiViewChild *trend, int zoom) override;
  int ChartZoomLevel(TMultiViewChild *pane) override;
  void SaveBlockTabNames(TMultiViewChild *chart) override;
  void RestoreBlockTabs(TMultiViewChild *chart) override;
  void ViewCommand(TMultiViewChild *pane, int code) override;
  void SetKLinePeriod(TMultiViewChild *kline, int32_t period) override;
  void ApplyIndicator(TMultiViewChild *kline, const char *name) override;
  bool TickListBrowsing(TMultiViewChild *chart) override;
  void ChartCommand(TMultiViewChild *chart, TMFrame::ChartOp op, TMenuItem *item) override;
  TMFrame::KLineMenuState KLineState(TMultiViewChild *kline) override;
  void RepaintQuoteBoard(TMultiViewChild *chart) override;
  void ReloadData(TMultiViewChild *chart) override;
  void DeleteAllLines(TMultiViewChild *kline) override;
  void CheckDrawingItem(TMultiViewChild *kline, bool checked) override;
  void SetCycleTable(TMultiViewChild *kline, bool on) override;
  void SwitchToKLine() override;
  void SwitchToTrend() override;

  int32_t NewsCategoryFilter(TMultiViewChild *news) override;
  void InsertNewsLine(TMultiViewChild *news, const char *line, int32_t id) override;
  void NewsBack(TMultiViewChild *news) override;
  // This is one of the few entries that takes no pane. Its answer comes back through the bool and
  // the two out-parameters, which the caller passes by reference.
  bool FindNewsTitle(const char *title, int32_t &first, int32_t &third) override;
  bool RankingSelection(TMultiViewChild *ranking, STKPTR *instrument) override;

  int32_t ChooseUserBlock() override;
  int32_t ChooseStripBlock() override;
  InstrumentPicker *OpenInstrumentPicker() override;
  void RebuildPickerMarkets() override;
  void PumpMessages(int ms) override;

 private:
  // This is the only state, so every override reaches the window through this reference.
  TMFrame &frame_;
};
