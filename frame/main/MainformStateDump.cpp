// The main window's lines of the test snapshot: the active pane, then every
// pane of the current page with its kind, instrument and quote notices,
// for a quote table its block, rows, selected row and sort column, and for
// a chart pane its side panel and tick records.
#include <cstring>

#include "chart/Techfm/Techfm.h"
#include "trend/Dynform/Dynform.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "market/series/DataAgent.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/ChartPlaceholder/ChartPlaceholder.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/page/PlaceholderView.h"
#include "views/records/RecordNames.h"

class TMFrame::PaneDumpSource : public StateDumpSource {
 public:
  explicit PaneDumpSource(TMFrame &frame) : frame_(frame) {}

  void AppendStateLines(std::string &out) override {
    TMultiViewMain *page = frame_.CurrentPage;
    if (page == nullptr) return;
    if (TMultiViewChild *active = page->ActivePane)
      AppendActivePaneLine(out, active->Attr.Kind, InstrumentText(active->Attr.Instrument));
    for (int i = 0; i < page->Panes.GetCount(); ++i) {
      TMultiViewChild *pane = page->Panes.GetAt(i);
      if (pane == nullptr) continue;
      const auto *table = dynamic_cast<const TReport *>(pane);
      AppendPaneLine(out, pane->Attr.Kind, InstrumentText(pane->Attr.Instrument), QuoteNoticesOf(pane));
      if (table != nullptr) AppendQuoteTableLine(out, TableState(*table));
      if (const auto *chart = dynamic_cast<const TDrawView *>(pane)) AppendChartLine(out, ChartState(*chart));
    }
  }

  // The quote notices a pane counts: quote tables and chart panes, and the
  // placeholder of a kind without a view.
  static uint64_t QuoteNoticesOf(const TMultiViewChild *pane) {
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
    const int32_t agent = chart.TickDetailAgent >= 0 ? chart.TickDetailAgent : chart.TickAgent;
    if (const CDataAgent *series = agent >= 0 ? GetDataAgent(agent) : nullptr) state.tickRecords = series->recordCount;
    return state;
  }

  static QuoteTableState TableState(const TReport &table) {
    QuoteTableState state;
    if (const BlockRecord *block = table.CurrentBlock) {
      state.blockId = block->blockId;
      state.blockName.assign(block->name, strnlen(block->name, sizeof block->name));
    }
    state.rows = table.RowCount;
    const int row = table.DrawGrid1 != nullptr ? table.DrawGrid1->Row : 0;
    state.selectedRow = row >= 1 && row <= table.RowCount ? row : 0;
    state.sortColumn = table.Attr.SortColumn;
    state.notices = table.QuoteNotices;
    return state;
  }

 private:
  TMFrame &frame_;
};

void TMFrame::AddPaneDumpSource() {
  paneDump_ = new PaneDumpSource(*this);
  AddStateDumpSource(paneDump_);
}

void TMFrame::RemovePaneDumpSource() {
  if (paneDump_ == nullptr) return;
  RemoveStateDumpSource(paneDump_);
  delete paneDump_;
  paneDump_ = nullptr;
}
