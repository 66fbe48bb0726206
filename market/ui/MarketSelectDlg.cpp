/*
 * Builds the market-choice dialog entirely in code: the form, a four-column report list and two
 * buttons, with their handlers bound as lambdas. FormCreate fills one row per market that has
 * either a loaded store or a table record. The OK handler turns the selected row back into a
 * market index, and the static helpers supply the column texts.
 */
#include "market/ui/MarketSelectDlg.h"

#include <string.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/vcl/PlaceControl.h"

namespace {

constexpr const char *kFontName = "宋体";
// The state shown for a market whose store is missing.
constexpr uint8_t kNoState = 0xFF;

// Each call appends a column on the right, so the order of the calls below fixes the column order.
void AddColumn(TListView *list, const char *caption, int width) {
  TListColumn *column = list->Columns()->Add();
  column->Caption = caption;
  column->Width = width;
}

}  // namespace

TMarketSelectDlg::TMarketSelectDlg(TComponent *AOwner) : TForm(AOwner) {
  Caption = "市场选择";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = 304;
  ClientHeight = 259;
  Font()->Name = kFontName;
  Font()->Height = -12;

  XPListView1 = PlaceControl<TXPListView>(this, this, 9, 9, 289, 193);
  XPListView1->ViewStyle = vsReport;
  XPListView1->GridLines = true;
  XPListView1->RowSelect = true;
  XPListView1->ReadOnly = true;
  XPListView1->HideSelection = false;
  XPListView1->ShowColumnHeaders = false;
  XPListView1->Font()->Name = kFontName;
  XPListView1->Font()->Height = -13;
  AddColumn(XPListView1, "序号", 39);
  AddColumn(XPListView1, "名称", 118);
  AddColumn(XPListView1, "类型", 64);
  AddColumn(XPListView1, "状态", 48);

  XPButton1 = PlaceControl<TXPButton>(this, this, 55, 218, 81, 27);
  XPButton1->Caption = "确定";
  XPButton2 = PlaceControl<TXPButton>(this, this, 168, 218, 82, 27);
  XPButton2->Caption = "取消";

  // OnCreate is bound before DoCreate below, so FormCreate can fill the list while the form is
  // being created.
  OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
  XPButton1->OnClick = [this](TObject *Sender) { XPButton1Click(Sender); };
  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
  DoCreate();
}

TMarketSelectDlg::~TMarketSelectDlg() { DoDestroy(); }

void TMarketSelectDlg::FormCreate(TObject *) {
  TListItems *items = XPListView1->Items();
  items->Clear();
  const int count = GetMarketCount();
  for (int i = 0; i < count; ++i) {
    TMarketData *store = GetMarketData(static_cast<uint32_t>(i));
    // A loaded store's own info comes first, and an unloaded market falls back to its table
    // record. An index with neither gets no row, so a row's position need not equal its market
    // index.
    const MarketInfoRecord *info = store != nullptr ? &store->info : GetMarketInfo(static_cast<uint32_t>(i));
    if (info == nullptr) continue;
    TListItem *row = items->Add();
    row->Caption = MarketIndexText(i);
    // The name field need not be terminated; strnlen stops at the field's size, so a full field
    // yields all of its bytes.
    row->SubItems()->Add(std::string(info->name, strnlen(info->name, sizeof info->name)));
    row->SubItems()->Add(MarketTypeText(info->type));
    // An unloaded market gets kNoState here and a null row Data.
    row->SubItems()->Add(MarketStateText(store != nullptr ? store->marketState : kNoState));
    row->Data = store;
  }
}

void TMarketSelectDlg::XPButton1Click(TObject *) {
  TListItem *row = XPListView1->Selected();
  if (row == nullptr) return;
  // The caption is the market index the row was made for.
  SelectedMarketIndex = static_cast<int>(std::strtol(row->Caption().c_str(), nullptr, 10));
  ModalResult = mrOk;
}

void TMarketSelectDlg::XPButton2Click(TObject *) { ModalResult = mrCancel; }

AnsiString TMarketSelectDlg::MarketIndexText(int marketIndex) { return std::to_string(marketIndex); }

const char *TMarketSelectDlg::MarketTypeText(uint8_t type) {
  static constexpr const char *kTypes[] = {"国内股票", "国内期货", "外汇",   "全球指数", "国外期货",
                                           "现货电子交易", "香港股票", "板块指数", "债券"};
  // A code past the table, e.g. 9 with nine entries, gives the fallback text.
  return type < std::size(kTypes) ? kTypes[type] : "未知";
}

const char *TMarketSelectDlg::MarketStateText(uint8_t state) {
  switch (state) {
    case kMarketDormant:
      return "休眠";
    case kMarketInitializing:
      return "初始化";
    case kMarketTrading:
      return "转码";
    // Any code other than the three named ones, kNoState included unless it matches one of them,
    // lands here.
    default:
      return "未知";
  }
}
