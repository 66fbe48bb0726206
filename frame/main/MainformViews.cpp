// The program's own view host: the main window's calls on the real view
// classes, choosers, picker and message loop.
#include "frame/main/MainformViews.h"

#include <memory>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "frame/main/KeyboardWizard.h"
#include "frame/main/MainformGlobals.h"
#include "info/Msgeform.h"
#include "info/NewsIndex.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "quotetable/Reptform/Reptform.h"
#include "quotetable/Selstock/Selstock.h"
#include "trend/Dynform/Dynform.h"
#include "views/Dview/Dview.h"
#include "views/Editblock/EdtBlkChooser.h"
#include "views/Integsort/Integsort.h"
#include "views/helpers/StockPicker.h"
#include "views/records/ViewKinds.h"

namespace mainform_views {

// Sort columns a quote table orders by itself (position, code, and the
// columns the server never ranks): no new ranking after a login.
bool RankedByServer(int column) {
  // The sortability check runs first, so an unsortable column returns false before the number is
  // looked at. For example, a sortable column 5 counts as server-ranked, while column 1 returns
  // false and no new ranking is asked for.
  if (!TReport::IsSortableColumn(column)) return false;
  return column != 0 && column != 1 && column != 9 && column != 30 && column != 31;
}

// Hands a wizard choice to the open picker and presses its OK button.
class OpenPickerChoice : public InstrumentPicker {
 public:
  // OpenStockPicker is read at the moment of the choice, so a choice made after the picker closed,
  // or while it is not a TSelStockDlg, is dropped without effect.
  void Choose(STKPTR instrument) override {
    if (auto *picker = dynamic_cast<TSelStockDlg *>(OpenStockPicker)) picker->ChooseInstrument(instrument);
  }
};

// A block chooser shown modally with the key router paused: the chosen id,
// -1 for none.
int32_t RunChooser(TMFrame &frame, const BlockChooserFactory &factory) {
  // An empty factory, or one that yields null, returns -1 without touching the modal flags.
  std::unique_ptr<BlockChooser> chooser = factory ? factory() : nullptr;
  if (chooser == nullptr) return -1;
  // The flags are set before ShowModal and cleared after it returns, so they bracket the whole
  // time the dialog is open. A dialog closed with no choice gives -1 even if ChosenId holds a
  // value.
  frame.SetModalDialogFlags(true);
  chooser->ShowModal();
  frame.SetModalDialogFlags(false);
  return chooser->Chosen() ? chooser->ChosenId() : -1;
}

}  // namespace mainform_views

// ---------------------------------------------------------------- quote tables

// A switch of the table's tab focuses its grid; the sync of the trading
// panel (and the link port's instrument) leaves the keyboard where the user
// is typing.
void MainformViews::GotoInstrument(TMultiViewChild *table, STKPTR instrument) {
  // Panes that are not quote tables are ignored.
  auto *report = dynamic_cast<TReport *>(table);
  if (report == nullptr) return;
  // The focus is taken before the switch and put back only if it moved and its window still
  // exists. A null focus is never restored.
  const HWND focus = GetFocus();
  report->GotoInstrument(instrument, true);
  if (focus != nullptr && GetFocus() != focus && IsWindow(focus)) SetFocus(focus);
}

void MainformViews::ShowBlockTab(TMultiViewChild *table, int32_t blockId) {
  // The id is narrowed to uint16_t here and in the two calls below; values outside 0-65535 wrap,
  // so -1 becomes 65535.
  if (auto *report = dynamic_cast<TReport *>(table)) report->ShowBlockTab(static_cast<uint16_t>(blockId), 0);
}

void MainformViews::RemoveBlockTab(TMultiViewChild *table, int32_t blockId) {
  if (auto *report = dynamic_cast<TReport *>(table)) report->RemoveBlockTab(static_cast<uint16_t>(blockId));
}

// A quote table takes the id as 16 bits, while a chart takes the full int32. Panes of any other
// kind are ignored.
void MainformViews::AddToBlock(TMultiViewChild *pane, int32_t blockId) {
  if (auto *report = dynamic_cast<TReport *>(pane)) {
    report->AddSelectedToBlock(static_cast<uint16_t>(blockId));
  } else if (auto *chart = dynamic_cast<TDrawView *>(pane)) {
    chart->AddInstrumentToBlock(blockId);
  }
}

// A paging key or wheel step marks the table until the 30 ms timer finds
// the paging time over.
HWND MainformViews::PageQuoteTable(TMultiViewChild *table) {
  // A non-table pane returns null and marks nothing. Otherwise the grid's handle goes back so the
  // caller can aim the key or wheel step at it.
  auto *report = dynamic_cast<TReport *>(table);
  if (report == nullptr) return nullptr;
  report->PagingKeyDown = 1;
  return report->DrawGrid1->Handle;
}

// Unlike its siblings this takes a reference, but a non-table pane is still left untouched.
void MainformViews::ClearPagingKey(TMultiViewChild &table) {
  if (auto *report = dynamic_cast<TReport *>(&table)) report->PagingKeyDown = 0;
}

void MainformViews::SetGridLines(TMultiViewChild *table, bool lines) {
  // Only the flag changes here; the grid is not invalidated, which is what RepaintGrid does.
  if (auto *report = dynamic_cast<TReport *>(table)) report->GridLines = lines ? 1 : 0;
}

void MainformViews::RepaintGrid(TMultiViewChild *table) {
  if (auto *report = dynamic_cast<TReport *>(table)) report->DrawGrid1->Invalidate();
}

void MainformViews::EditColumns(TMultiViewChild *table) {
  if (auto *report = dynamic_cast<TReport *>(table)) report->N10Click(nullptr);
}

bool MainformViews::RefreshAfterLogin(TMultiViewChild *pane) {
  if (auto *report = dynamic_cast<TReport *>(pane)) {
    // False means the caller keeps the pane's subscription as it is.
    if (!mainform_views::RankedByServer(report->Attr.SortColumn)) return false;
    // The request sequence is raised before SortRows(true) asks the server again, so each
    // post-login request carries a new number.
    ++report->RankingRequestSeq;
    report->SortRows(true);
    return true;
  }
  // Any chart kind maps its tabs again. False is returned for every non-table pane, including a
  // chart.
  if (pane != nullptr && IsChartKind(pane->Attr.Kind)) RestoreBlockTabs(pane);
  return false;
}

// ---------------------------------------------------------------- charts

void MainformViews::ReloadTradeMarks(TMultiViewChild *chart) {
  auto *view = dynamic_cast<TDrawView *>(chart);
  if (view == nullptr) return;
  // Every drawing view reloads its orders first. The trend form is tested before the K-line form,
  // and any other drawing view stops after the reload.
  view->LoadOwnOrders();
  if (auto *trend = dynamic_cast<TRendForm *>(view)) {
    trend->RefreshChart(1);
  } else if (auto *kline = dynamic_cast<TTechForm *>(view)) {
    kline->PaintTechChart();
    kline->RedrawScreen(true);
  }
}

void MainformViews::ReloadViewProperties(TMultiViewChild *pane) {
  // These are independent tests, not else-if. ReloadOptionBoardProperty is reached for every pane,
  // whatever its kind.
  if (auto *chart = dynamic_cast<TTechForm *>(pane)) chart->ReloadUiProperty();
  if (auto *trend = dynamic_cast<TRendForm *>(pane)) trend->ApplyViewProperties();
  if (auto *table = dynamic_cast<TReport *>(pane)) table->ReloadUiProperty();
  ReloadOptionBoardProperty(pane);
}

void MainformViews::SetChartZoom(TMultiViewChild *kline, int zoom) {
  if (auto *chart = dynamic_cast<TTechForm *>(kline)) chart->SetZoomLevel(zoom);
}

void MainformViews::SetTickZoom(TMultiViewChild *trend, int zoom) {
  if (auto *chart = dynamic_cast<TRendForm *>(trend)) chart->SetTickZoom(zoom);
}

int MainformViews::ChartZoomLevel(TMultiViewChild *pane) {
  auto *chart = dynamic_cast<TTechForm *>(pane);
  // Returns -1 for any pane that is not a K-line chart, null included.
  return chart != nullptr ? static_cast<int>(chart->ZoomLevel) : -1;
}

void MainformViews::SaveBlockTabNames(TMultiViewChild *chart) {
  if (auto *view = dynamic_cast<TDrawView *>(chart)) view->SaveBlockTabNames();
}

void MainformViews::RestoreBlockTabs(TMultiViewChild *chart) {
  if (auto *view = dynamic_cast<TDrawView *>(chart)) view->RestoreBlockTabs();
}

// Commands 66-73 go to the chart's hot-key handler, a chart's page codes
// to its page switch, 63 and 64 to a quote table's block tabs.
void MainformViews::ViewCommand(TMultiViewChild *pane, int code) {
  // The hot-key range is tested first and is sent for any pane kind. For example, code 29 on a
  // quote table is not a chart page, matches neither 63 nor 64, and does nothing. Code 63 on a
  // chart falls through to the table cast and returns.
  if (code >= 66 && code <= 73) {
    TMFrame::ChartHotKeyCommand(pane, code);
    return;
  }
  const bool pageCode = (code >= 28 && code <= 31) || (code >= 77 && code <= 80);
  if (auto *chart = dynamic_cast<TDrawView *>(pane); chart != nullptr && pageCode) {
    chart->SwitchSidePage(code);
    return;
  }
  auto *table = dynamic_cast<TReport *>(pane);
  if (table == nullptr) return;
  if (code == 63) table->N1Click(nullptr);
  if (code == 64) table->N3Click(nullptr);
}

void MainformViews::SetKLinePeriod(TMultiViewChild *kline, int32_t period) {
  if (auto *chart = dynamic_cast<TTechForm *>(kline)) chart->SetPeriod(period);
}

void MainformViews::ApplyIndicator(TMultiViewChild *kline, const char *name) {
  if (auto *chart = dynamic_cast<TTechForm *>(kline)) chart->ApplyIndex(name, true);
}

bool MainformViews::TickListBrowsing(TMultiViewChild *chart) {
  auto *view = dynamic_cast<TDrawView *>(chart);
  // Returns false for a pane that is not a drawing view.
  return view != nullptr && view->TickBrowse;
}

void MainformViews::ChartCommand(TMultiViewChild *pane, TMFrame::ChartOp op, TMenuItem *item) {
  using Op = TMFrame::ChartOp;
  // A trend handles only these three ops and then returns, so it never reaches the K-line switch.
  // Other ops on a trend do nothing.
  if (auto *trend = dynamic_cast<TRendForm *>(pane)) {
    if (op == Op::kOverlay) trend->N13Click(item);
    if (op == Op::kPriceVolume) trend->BarfmClick(trend->Barfm);
    if (op == Op::kHistory) trend->HistoryRecall(item);
    return;
  }
  auto *chart = dynamic_cast<TTechForm *>(pane);
  if (chart == nullptr) return;
  switch (op) {
    // Most cases pass the chart's own member item as the sender and ignore the given item. Only
    // the axis cases and kHistory forward it.
    case Op::kOverlay: chart->N29Click(chart->N29); break;
    case Op::kOverlayAxis: chart->R1Click(item); break;
    case Op::kArbitrage: chart->N20Click(chart->N20); break;
    case Op::kZoneStat: chart->NZoneStatClick(chart->NZoneStat); break;
    case Op::kMainAxis: chart->V1Click(item); break;
    case Op::kInvert: chart->N37Click(chart->N37); break;
    case Op::kInvertSub: chart->N39Click(chart->N39); break;
    case Op::kIndexParams: chart->N3Click(nullptr); break;
    case Op::kRefLines: chart->R3Click(chart->R3); break;
    case Op::kExRights: {
      // Tag 1 picks N27 and tag 2 picks N28. Any other tag, or a null item, picks N25. For
      // example, tag 2 calls N25Click(N28).
      const int tag = item != nullptr ? static_cast<int>(item->Tag) : 0;
      chart->N25Click(tag == 1 ? chart->N27 : tag == 2 ? chart->N28 : chart->N25);
      break;
    }
    default: break;
  }
}

TMFrame::KLineMenuState MainformViews::KLineState(TMultiViewChild *kline) {
  // A pane that is not a K-line chart gets the default-constructed state.
  TMFrame::KLineMenuState state;
  auto *chart = dynamic_cast<TTechForm *>(kline);
  if (chart == nullptr) return state;
  const MarketInfoRecord *market = GetMarketInfo(chart->Attr.Instrument.market);
  // This is true only when the market's record exists and its type is 0.
  state.exRightsMarket = market != nullptr && market->type == 0;
  // N27 is tested before N28, so if both are checked the result is 1. If neither is checked it is
  // 0.
  state.exRights = chart->N27 != nullptr && chart->N27->Checked ? 1 : chart->N28 != nullptr && chart->N28->Checked ? 2 : 0;
  // With no overlays, all three overlay fields keep their defaults. Otherwise overlayShown and
  // overlayWithoutIndex are always opposites.
  if (chart->Overlays != nullptr) {
    state.overlayShown = chart->Overlays->Index != nullptr;
    state.overlayRelative = chart->Overlays->Relative != 0;
    state.overlayWithoutIndex = chart->Overlays->Index == nullptr;
  }
  state.inverted = chart->N37 != nullptr && chart->N37->Checked;
  // This reads the global ReverseSub, not a field of the chart.
  state.invertSubCharts = ReverseSub != 0;
  return state;
}

void MainformViews::RepaintQuoteBoard(TMultiViewChild *chart) {
  if (auto *view = dynamic_cast<TDrawView *>(chart)) view->PaintQuoteBoard();
}

void MainformViews::ReloadData(TMultiViewChild *chart) {
  if (auto *view = dynamic_cast<TDrawView *>(chart)) view->ReloadData();
}

void MainformViews::DeleteAllLines(TMultiViewChild *kline) {
  if (auto *chart = dynamic_cast<TTechForm *>(kline)) chart->DeleteAllLines();
}

void MainformViews::CheckDrawingItem(TMultiViewChild *kline, bool checked) {
  auto *chart = dynamic_cast<TTechForm *>(kline);
  // A missing NLine item leaves nothing changed.
  if (chart != nullptr && chart->NLine != nullptr) chart->NLine->Checked = checked;
}

void MainformViews::SetCycleTable(TMultiViewChild *kline, bool on) {
  if (auto *chart = dynamic_cast<TTechForm *>(kline)) {
    // The flag is set first so the invalidated repaint draws with it.
    chart->CycleTable = on;
    chart->Invalidate();
  }
}

// These run the frame's own button handlers with no sender, the same path a click takes.
void MainformViews::SwitchToKLine() { frame_.ToolButton3Click(nullptr); }

void MainformViews::SwitchToTrend() { frame_.CycleTrendClick(nullptr); }

// ---------------------------------------------------------------- news and ranking

int32_t MainformViews::NewsCategoryFilter(TMultiViewChild *news) {
  auto *view = dynamic_cast<TMsgForm *>(news);
  // A pane that is not a news view reports 0, the same value as the all-categories filter.
  return view != nullptr ? view->CategoryFilter() : 0;
}

void MainformViews::InsertNewsLine(TMultiViewChild *news, const char *line, int32_t id) {
  if (auto *view = dynamic_cast<TMsgForm *>(news)) view->InsertNewsLine(line, id);
}

void MainformViews::NewsBack(TMultiViewChild *news) {
  if (auto *view = dynamic_cast<TMsgForm *>(news)) view->N8Click(view);
}

bool MainformViews::FindNewsTitle(const char *title, int32_t &first, int32_t &third) {
  // The entry is zero-filled before the lookup. On a miss, first and third are left untouched.
  NewsIndexEntry entry{};
  if (!TheNewsIndex().FindNews(0, title, &entry)) return false;
  first = static_cast<int32_t>(entry.typeMark);
  third = static_cast<int32_t>(entry.id);
  return true;
}

bool MainformViews::RankingSelection(TMultiViewChild *ranking, STKPTR *instrument) {
  auto *view = dynamic_cast<TInteSort *>(ranking);
  // A pane that is not a ranking view returns false.
  return view != nullptr && view->SelectedInstrument(instrument);
}

// ---------------------------------------------------------------- choosers, picker, loop

int32_t MainformViews::ChooseUserBlock() {
  // Both choosers come from the same UserBlockChooser and differ only in their title.
  return mainform_views::RunChooser(frame_, UserBlockChooser(&frame_, "加入自选板块"));
}

int32_t MainformViews::ChooseStripBlock() {
  return mainform_views::RunChooser(frame_, UserBlockChooser(&frame_, "选择报价排板块"));
}

InstrumentPicker *MainformViews::OpenInstrumentPicker() {
  // One stateless adapter is shared by every call. A pointer kept after the picker closes stays
  // valid, but its Choose then does nothing.
  static mainform_views::OpenPickerChoice choice;
  return OpenStockPicker != nullptr ? &choice : nullptr;
}

void MainformViews::RebuildPickerMarkets() {
  if (auto *picker = dynamic_cast<TSelStockDlg *>(OpenStockPicker)) picker->BuildMarketTree(-1);
}

void MainformViews::PumpMessages(int ms) {
  // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. With 0 ms the
  // loop never runs.
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < static_cast<DWORD>(ms)) {
    // The queue is drained completely before each 10 ms sleep, so the wait can overrun by a sleep
    // plus dispatch time. For example, 25 ms takes about three rounds.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}
