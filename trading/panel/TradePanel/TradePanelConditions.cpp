// The condition-order page of the trading panel: the active orders and the
// fired ones in one list inside XPTabControl4, with 修改, 删除, 立即下单 and
// 暂停/启用; the order panel's 条件单 buttons that open the condition-order
// dialog preset from the order panel; and the record page XPTabControl5
// with the day's record texts.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "controls/XPComboBox.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "market/store/NamePrices.h"
#include "orders/AutoOrders.h"
#include "orders/TradeLog.h"
#include "orders/tasks/OrderScript.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/PlaceControl.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderPrice.h"

namespace tradepanel_conditions {

constexpr UINT kInfoBox = MB_ICONINFORMATION;
constexpr UINT kWarningBox = MB_ICONWARNING | MB_TOPMOST;
constexpr UINT kQuestionBox = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;
// The threshold below which a price counts as unset: StopsText treats stops at or under it as
// absent, and XPButton128Click uses it both as the least valid price and as the tick-multiple
// tolerance.
constexpr double kSetPrice = 0.0001;
constexpr int kColumns = 8;
// 16 << 20 bytes, 16 MiB: the most XPTabControl5Change asks ReadFileWhole to read of one record
// file.
constexpr size_t kMaxRecordText = 16u << 20;

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...) {
  // A 512-byte buffer; longer results are cut by vsnprintf, and the format attribute lets the
  // compiler check the arguments.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// InstrumentID need not end in a terminator; strnlen stops after at most 32 bytes.
std::string Code(const ConditionOrder_Save_14 &o) { return std::string(o.InstrumentID, strnlen(o.InstrumentID, 32)); }

const char *PriceWordText(uint8_t word) {
  switch (word) {
    case conditionprice::kBid1: return "买一价";
    case conditionprice::kAsk1: return "卖一价";
    // Any word other than bid 1 or ask 1 is shown as the last price.
    default: return "最新价";
  }
}

// For instrument X, PriceWord bid 1, TickCount 3, kPriceAtLeast, 1 decimal and price 3500 the text
// is "X 买一价 连续3笔 >= 3500.0"; a TickCount of 1 or less leaves the tick part out.
std::string ConditionText(const ConditionOrder_Save_14 &o, int decimals) {
  const std::string code = Code(o);
  switch (o.TriggerKind) {
    case conditiontrigger::kPriceAtLeast:
    case conditiontrigger::kPriceAtMost: {
      const std::string ticks = o.TickCount > 1 ? Printf(" 连续%i笔 ", o.TickCount) : std::string();
      return Printf("%s %s%s%s %.*f", code.c_str(), PriceWordText(o.PriceWord), ticks.c_str(),
                    o.TriggerKind == conditiontrigger::kPriceAtLeast ? ">=" : "<=", decimals, o.TriggerPrice);
    }
    case conditiontrigger::kAtOpening: return code + " 开盘时";
    case conditiontrigger::kAtTime: {
      // TriggerTime is read through CTime32 and shown as hh:mm:ss without a date.
      CTime32 t;
      t.value = o.TriggerTime;
      return Printf("%s 时间到达 %02u:%02u:%02u", code.c_str(), t.Hour(), t.Minute(), t.Second());
    }
    // Any trigger kind not handled above is shown as a preset order.
    default: return code + " 预埋";
  }
}

std::string OrderPriceText(const ConditionOrder_Save_14 &o, int decimals) {
  switch (o.PriceKind) {
    case scriptprice::kFixed: return Printf("%.*f", decimals, o.OrderPrice);
    case scriptprice::kQueue: return "挂单价";
    case scriptprice::kLimitUp: return "涨停价";
    case scriptprice::kLimitDown: return "跌停价";
    // Any other price kind is the opposite price, adjusted by PriceTicks: for example 2 ticks with
    // Direction '0' gives "对手价 向上调整2个价位", 0 ticks only "对手价".
    default:
      if (o.PriceTicks == 0) return "对手价";
      return Printf("%s %s调整%i个价位", "对手价", o.Direction == '0' ? "向上" : "向下", o.PriceTicks);
  }
}

// Most words go through MapOffsetFlagText, '1' through OffsetFlagName; any flag not listed is
// shown with the 转今 word.
std::string OffsetWord(char flag) {
  switch (flag) {
    case '0': return MapOffsetFlagText("订立");
    case '4': return MapOffsetFlagText("转昨");
    case '1': return OffsetFlagName('1');
    case '6': return "转今优先";
    default: return MapOffsetFlagText("转今");
  }
}

std::string VolumeText(const ConditionOrder_Save_14 &o) {
  return Printf("%s%s %i手", o.Direction == '0' ? "买" : "卖", OffsetWord(o.OffsetFlag).c_str(), o.Volume);
}

std::string StopsText(const ConditionOrder_Save_14 &o, int decimals) {
  // Empty when neither stop loss nor take profit is above kSetPrice; otherwise all three values
  // appear, in the order stop loss, trailing, take profit.
  if (!(o.StopLoss > kSetPrice) && !(o.TakeProfit > kSetPrice)) return {};
  return Printf("%.*f / %.*f / %.*f", decimals, o.StopLoss, decimals, o.Trailing, decimals, o.TakeProfit);
}

std::vector<std::string> RowTexts(const ConditionOrder_Save_14 &o, int decimals) {
  // The six texts fill columns 1 to 6; the callers add column 7. A TimeOut below 1 leaves both
  // timeout columns empty, otherwise "30秒" for 30 seconds and a tick or cross for ReInput.
  const bool timeOut = o.TimeOut >= 1;
  return {ConditionText(o, decimals),
          OrderPriceText(o, decimals),
          VolumeText(o),
          StopsText(o, decimals),
          timeOut ? Printf("%i秒", o.TimeOut) : std::string(),
          timeOut ? (o.ReInput != 0 ? "√" : "×") : std::string()};
}

bool Paused(const ConditionOrder_Save_14 &o) { return (o.Flags & kConditionPaused) != 0; }

void SetColumn(TXPListView *list, int column, const char *caption, int width) {
  // A null caption or a negative width leaves that part of the column unchanged.
  TListColumn *c = list->Columns->Items[column];
  if (caption != nullptr) c->Caption = caption;
  if (width >= 0) c->Width = width;
}

bool ReadNumber(const std::string &text, double *value) {
  // Blanks are allowed on both sides only: " 12.5 " gives 12.5, while "", "12x", "inf" and "nan"
  // are refused and leave value untouched.
  const char *begin = text.c_str();
  while (*begin == ' ') ++begin;
  if (*begin == '\0') return false;
  char *end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end != nullptr && *end == ' ') ++end;
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool IsOrderPriceWord(const std::string &text) {
  return text == "对手价" || text == "挂单价" || text == "涨停价" || text == "跌停价";
}

// The offset preset of the dialog from an offset word: 0 订立, 1 转今,
// 2 转让 (or 转昨), -1 any other.
int OffsetPresetOfWord(const std::string &word) {
  switch (OffsetFlagIndex(word)) {
    case 0: return 0;
    case 1:
    case 3: return 1;
    case 2:
    case 4: return 2;
    default: return -1;
  }
}

bool Enabled(const TXPButton *button) { return button != nullptr && button->Enabled; }

// The row pictures of ImageListCO: 0 an active order (a green dot), 1 a
// paused one (two grey bars), on a transparent key colour.
void AddConditionImages(TImageList *images) {
  // A 32 x 16 strip holds both pictures; AddMasked cuts it at the list's 16 px width into image 0
  // and image 1, and the key colour becomes transparent.
  constexpr int kSize = 16;
  const TColor key = static_cast<TColor>(RGB(255, 0, 255));
  const TColor green = static_cast<TColor>(RGB(0, 160, 60));
  const TColor grey = static_cast<TColor>(RGB(128, 128, 128));
  images->Width = kSize;
  images->Height = kSize;
  TBitmap strip;
  strip.SetSize(2 * kSize, kSize);
  for (int x = 0; x < 2 * kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      const int cx = x % kSize;
      // The dot is the disc with squared distance at most 20 from (8, 8), about 4.5 px in radius;
      // the bars are columns 4 to 6 and 9 to 11, rows 3 to 12.
      const bool dot = (cx - 8) * (cx - 8) + (y - 8) * (y - 8) <= 20;
      const bool bars = y >= 3 && y <= 12 && ((cx >= 4 && cx <= 6) || (cx >= 9 && cx <= 11));
      strip.Canvas->Pixels[x][y] = x < kSize ? (dot ? green : key) : (bars ? grey : key);
    }
  }
  images->AddMasked(&strip, key);
}

}  // namespace tradepanel_conditions

using namespace tradepanel_conditions;

// ---- Components ---------------------------------------------------------------------------

void TradePanel::CreateConditionPage() {
  // Nothing is built without the condition tab control; the record page further down needs only
  // XPTabControl5.
  if (XPTabControl4 == nullptr) return;
  TComponent *owner = components_.get();
  XPTabControl4->Tabs->Add(" 条件单 ");
  XPTabControl4->Tabs->Add("已触发的条件单");
  XPTabControl4->OnChange = [this](TObject *sender) { XPTabControl4Change(sender); };
  XPTabControl4->OnResize = [this](TObject *sender) { XPTabControl4Resize(sender); };
  PanelConditionOrder = PlaceControl<TPanel>(owner, XPTabControl4, 5, 23, 590, 72);
  PanelConditionOrder->Name = "PanelConditionOrder";
  PanelConditionOrder->BevelOuter = bvNone;
  PanelConditionOrder->OnResize = [this](TObject *sender) { PanelConditionOrderResize(sender); };
  // Every button sits in the top row at y 2, 22 px high; only position and width differ.
  auto button = [&](const char *name, const char *caption, int left, int width) {
    TXPButton *b = PlaceControl<TXPButton>(owner, PanelConditionOrder, left, 2, width, 22);
    b->Name = name;
    b->Caption = caption;
    return b;
  };
  XPButtonCOPause = button("XPButtonCOPause", "暂停", 1, 70);
  Button6 = button("Button6", "修改", 73, 70);
  Button5 = button("Button5", "删除", 145, 76);
  XPButton29 = button("XPButton29", "立即下单", 223, 76);
  XPButtonCOPause->OnClick = [this](TObject *sender) { XPButtonCOPauseClick(sender); };
  Button6->OnClick = [this](TObject *sender) { Button6Click(sender); };
  Button5->OnClick = [this](TObject *sender) { Button5Click(sender); };
  XPButton29->OnClick = [this](TObject *sender) { XPButton29Click(sender); };
  ImageListCO = new TImageList(owner);
  ImageListCO->Name = "ImageListCO";
  AddConditionImages(ImageListCO);
  XPListViewConditionOrder = PlaceControl<TXPListView>(owner, PanelConditionOrder, 3, 27, 584, 42);
  XPListViewConditionOrder->Name = "XPListViewConditionOrder";
  XPListViewConditionOrder->ViewStyle = vsReport;
  XPListViewConditionOrder->RowSelect = true;
  XPListViewConditionOrder->MultiSelect = true;
  XPListViewConditionOrder->ReadOnly = true;
  XPListViewConditionOrder->HideSelection = false;
  XPListViewConditionOrder->SmallImages = ImageListCO;
  static const char *const kCaptions[kColumns] = {"状态",     "条件",               "下单价格", "下单数量",
                                                  "止损 / 浮动 / 止盈", "自动撤单", "重新下单", "有效期"};
  // The widths are those of the active tab; FillFiredConditionTab and FillActiveConditionTab
  // change some of them when the tabs switch.
  static const int kWidths[kColumns] = {60, 206, 156, 120, 162, 60, 60, 60};
  for (int i = 0; i < kColumns; ++i) {
    TListColumn *column = XPListViewConditionOrder->Columns->Add();
    column->Caption = kCaptions[i];
    column->Width = kWidths[i];
  }
  XPListViewConditionOrder->OnSelectItem = [this](TObject *sender, TListItem *item, bool selected) {
    XPListViewConditionOrderSelectItem(sender, item, selected);
  };
  // Both 条件单 buttons of the order panel.
  for (TXPButton *b : {XPButton128, XPButton58}) {
    if (b != nullptr) b->OnClick = [this](TObject *sender) { XPButton128Click(sender); };
  }

  if (XPTabControl5 == nullptr) return;
  // The tab index chooses the record file read by XPTabControl5Change.
  for (const char *tab : {"全部", "快捷操作", "止损止盈", "条件单"}) XPTabControl5->Tabs->Add(tab);
  XPTabControl5->OnChange = [this](TObject *sender) { XPTabControl5Change(sender); };
  XPTabControl5->OnResize = [this](TObject *sender) { XPTabControl5Resize(sender); };
  XPMemo2 = PlaceControl<TXPMemo>(owner, XPTabControl5, 7, 30, 586, 182);
  XPMemo2->Name = "XPMemo2";
  XPMemo2->ReadOnly = true;
  XPMemo2->ScrollBars = ssBoth;
}

void TradePanel::XPTabControl4Resize(TObject *) {
  if (PanelConditionOrder == nullptr) return;
  // The panel keeps a 10 px margin in width and 28 px in height inside the tab control, never
  // below 0.
  PanelConditionOrder->Width = std::max(0, XPTabControl4->Width - 10);
  PanelConditionOrder->Height = std::max(0, XPTabControl4->Height - 28);
}

void TradePanel::PanelConditionOrderResize(TObject *) {
  if (XPListViewConditionOrder == nullptr) return;
  // The list keeps 6 px in width and 30 px in height for the button row above it.
  XPListViewConditionOrder->Width = std::max(0, PanelConditionOrder->Width - 6);
  XPListViewConditionOrder->Height = std::max(0, PanelConditionOrder->Height - 30);
}

void TradePanel::XPTabControl5Resize(TObject *) {
  if (XPMemo2 == nullptr) return;
  // The memo keeps 14 px in width and 36 px in height inside its tab control.
  XPMemo2->Width = std::max(0, XPTabControl5->Width - 14);
  XPMemo2->Height = std::max(0, XPTabControl5->Height - 36);
}

// ---- Filling ------------------------------------------------------------------------------

ConditionOrders *TradePanel::ConditionStore() const {
  // Null without the auto-order link; callers then skip saving and firing.
  return links_.autoOrders != nullptr ? &links_.autoOrders->Conditions() : nullptr;
}

bool TradePanel::HasConditionRight() const {
  // Both the link and the condition-order bit in the user rights are required.
  return links_.autoOrders != nullptr && (links_.autoOrders->UserRights() & userright::kConditionOrders) != 0;
}

void TradePanel::ShowConditionPage() {
  if (XPTabControl4 == nullptr) return;
  // Opening the page always shows the active orders, tab 0, and fills the list at once.
  XPTabControl4->TabIndex = 0;
  XPTabControl4Change(XPTabControl4);
}

void TradePanel::ConditionOrdersChanged() {
  // Only the active tab is refilled; while the fired tab is shown the change waits until the user
  // switches back.
  if (XPTabControl4 != nullptr && XPTabControl4->TabIndex == 0) XPTabControl4Change(XPTabControl4);
}

void TradePanel::XPTabControl4Change(TObject *) {
  if (XPListViewConditionOrder == nullptr) return;
  if (XPTabControl4->TabIndex == 1) {
    FillFiredConditionTab();
  } else {
    FillActiveConditionTab();
  }
}

void TradePanel::FillActiveConditionTab() {
  // The buttons and captions moved or hidden by the fired tab are put back, and the pause button
  // starts as 暂停 with Tag 0.
  XPButtonCOPause->Visible = true;
  XPButtonCOPause->Tag = 0;
  XPButtonCOPause->Caption = "暂停";
  Button6->Visible = true;
  Button6->Left = 73;
  Button5->Visible = true;
  Button5->Left = 145;
  Button5->Caption = "删除";
  XPButton29->Visible = true;
  XPButton29->Left = 223;

  TXPListView *list = XPListViewConditionOrder;
  // The select handler is detached while rows are cleared and added, so that filling fires neither
  // the pause-caption update nor the instrument switch; it is put back after the loop.
  TLVSelectItemEvent select = std::exchange(list->OnSelectItem, nullptr);
  list->Items->Clear();
  SetColumn(list, 0, "状态", 60);
  SetColumn(list, 1, nullptr, 206);
  SetColumn(list, 3, nullptr, 120);
  SetColumn(list, 4, nullptr, 162);
  SetColumn(list, 7, "有效期", -1);
  const EArray<ConditionOrder> &orders = ConditionOrderList();
  // Rows go from the last order to the first, so row 0 holds the highest index; Button5Click and
  // XPButton29Click rely on rows running in falling index order.
  for (int i = orders.GetCount() - 1; i >= 0; --i) {
    TListItem *item = list->Items->Add();
    // Each row keeps its order index in Data, read back by ConditionIndexOfRow.
    item->Data = reinterpret_cast<void *>(static_cast<intptr_t>(i));
    ShowConditionRow(item, orders.GetData()[i]);
  }
  list->OnSelectItem = std::move(select);
}

void TradePanel::ShowConditionRow(TListItem *item, const ConditionOrder &order) {
  // Prices in a row use the decimals of the order's own instrument.
  const int decimals = PriceDecimals(order.Instrument.GetNameRecord());
  item->Caption = Paused(order) ? "暂停" : "正常";
  item->ImageIndex = Paused(order) ? 1 : 0;
  item->SubItems->Clear();
  for (const std::string &text : RowTexts(order, decimals)) item->SubItems->Add(text.c_str());
  // The seventh column: a nonzero ExpireDate shows 当日, zero shows 永久.
  item->SubItems->Add(order.ExpireDate != 0 ? "当日" : "永久");
}

void TradePanel::FillFiredConditionTab() {
  // On the fired tab only the delete-all button remains, moved to the left edge.
  XPButtonCOPause->Visible = false;
  Button6->Visible = false;
  XPButton29->Visible = false;
  Button5->Caption = "全部删除";
  Button5->Left = 1;
  Button5->Visible = true;

  TXPListView *list = XPListViewConditionOrder;
  TLVSelectItemEvent select = std::exchange(list->OnSelectItem, nullptr);
  list->Items->Clear();
  SetColumn(list, 0, "触发时间", 132);
  SetColumn(list, 1, nullptr, 210);
  SetColumn(list, 4, nullptr, 168);
  SetColumn(list, 7, "触发方式", -1);
  ConditionOrders *store = ConditionStore();
  const std::vector<ConditionOrder_Save_14> fired =
      store != nullptr ? store->ReadFiredOrders() : std::vector<ConditionOrder_Save_14>();
  // Oldest first, each inserted at the top: the newest firing is first.
  for (const ConditionOrder_Save_14 &o : fired) {
    TListItem *item = list->Items->Insert(0);
    const SYSTEMTIME &t = o.TimeStamp;
    item->Caption = Printf("%u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond)
                        .c_str();
    // Fired rows always use 2 decimals, and their Data is not set; the select handler returns
    // before reading it on this tab.
    for (const std::string &text : RowTexts(o, 2)) item->SubItems->Add(text.c_str());
    item->SubItems->Add((o.Flags & kConditionFiredByHand) != 0 ? "手动" : "自动");
  }
  list->OnSelectItem = std::move(select);
}

// ---- Selection ------------------------------------------------------------------------------

std::vector<int> TradePanel::SelectedConditionRows() const {
  // Row numbers come out in rising order; an absent list gives an empty vector.
  std::vector<int> rows;
  if (XPListViewConditionOrder == nullptr) return rows;
  for (int i = 0; i < XPListViewConditionOrder->Items->Count; ++i)
    if (XPListViewConditionOrder->Items->Item[i]->Selected) rows.push_back(i);
  return rows;
}

int TradePanel::ConditionIndexOfRow(int row) const {
  TListItem *item = XPListViewConditionOrder->Items->Item[row];
  // An index outside the current list, for an order removed since the rows were filled, gives -1.
  const int index = static_cast<int>(reinterpret_cast<intptr_t>(static_cast<void *>(item->Data)));
  return index >= 0 && index < ConditionOrderList().GetCount() ? index : -1;
}

// Rows are only added to the selection; rows already selected stay selected.
void TradePanel::SelectConditionRows(const std::vector<int> &orderIndexes) {
  TXPListView *list = XPListViewConditionOrder;
  for (int row = 0; row < list->Items->Count; ++row) {
    const int index = ConditionIndexOfRow(row);
    for (int wanted : orderIndexes)
      if (index == wanted) list->Items->Item[row]->Selected = true;
  }
}

void TradePanel::XPListViewConditionOrderSelectItem(TObject *, TListItem *item, bool selected) {
  // Only the active tab reacts; the fired tab has no pause button and no order indexes.
  if (XPTabControl4->TabIndex != 0) return;
  if (XPButtonCOPause->Visible) {
    const std::vector<int> rows = SelectedConditionRows();
    // The caption becomes 启用 with Tag 1 only when at least one row is selected and every selected
    // order is paused; no selection or one active order gives 暂停 with Tag 0.
    bool allPaused = !rows.empty();
    for (int row : rows) {
      const int index = ConditionIndexOfRow(row);
      if (index < 0 || !Paused(ConditionOrderList().GetData()[index])) allPaused = false;
    }
    XPButtonCOPause->Tag = allPaused ? 1 : 0;
    XPButtonCOPause->Caption = allPaused ? "启用" : "暂停";
  }
  // A call with no item, as XPButtonCOPauseClick makes, only refreshes the caption.
  if (!selected || item == nullptr) return;
  const int index = ConditionIndexOfRow(item->Index);
  if (index < 0) return;
  // The order panel switches to the order's instrument.
  const bool normal = NormalLayoutInUse();
  TXPComboBox *combo = normal ? ComboBox1 : ComboBox1001;
  if (combo == nullptr) return;
  const std::string code = Code(ConditionOrderList().GetData()[index]);
  // When the combo already shows the code, the exit handler is not run again.
  if (std::string(AnsiString(combo->Text).c_str()) == code) return;
  combo->Text = code.c_str();
  if (normal) {
    // Running the combo's exit handler makes the order panel load the instrument just written.
    ComboBox1Exit(combo);
  } else {
    ComboBox1001Exit(combo);
  }
}

// ---- Actions ----------------------------------------------------------------------------------

void TradePanel::SaveConditionList() {
  // Saves the whole list; without a store nothing is saved.
  if (ConditionOrders *store = ConditionStore()) store->SaveConditionOrders();
}

void TradePanel::Button6Click(TObject *) {
  const HWND window = host_.HostWindow();
  if (!HasConditionRight()) {
    MessageBoxA(window, "您没有使用条件单的权限。  ", "警告", kWarningBox);
    return;
  }
  const std::vector<int> rows = SelectedConditionRows();
  if (rows.empty()) {
    // An empty list gets no prompt, only a list with rows but no selection.
    if (XPListViewConditionOrder->Items->Count > 0)
      MessageBoxA(window, "请先选中要修改的条件单。  ", "提示", kInfoBox);
    return;
  }
  // Only the first selected row is edited, even with several selected.
  const int index = ConditionIndexOfRow(rows.front());
  if (index >= 0) EditConditionOrder(index, rows.front());
  if (XPListViewConditionOrder->CanFocus()) XPListViewConditionOrder->SetFocus();
}

// The dialog edits a copy: other orders may fire while it is open and move
// this one in the list. On OK the copy replaces the order wherever it is
// then (with its paused bit as it was), or joins the list again when the
// order left it meanwhile.
void TradePanel::EditConditionOrder(int orderIndex, int row) {
  EArray<ConditionOrder> &orders = ConditionOrderList();
  ConditionOrder &order = orders.GetData()[orderIndex];
  const CContractInfo *contract = nullptr;
  // The contract is found by market and index in the contract table; without a match the edit does
  // not start.
  for (int i = 0; i < ContractCount && contract == nullptr; ++i) {
    const STKPTR &h = ContractTable[i].Instrument;
    if (h.market == order.Instrument.market && h.index == order.Instrument.index) contract = &ContractTable[i];
  }
  if (contract == nullptr) return;
  if (PageDialogs() == nullptr) {
    ShowNotAvailable();
    return;
  }
  std::unique_ptr<ConditionOrderDialog> dialog = PageDialogs()->MakeConditionDialog();
  if (dialog == nullptr) return;
  const uint8_t flags = order.Flags;
  // The paused bit is set on the live order before the copies, so edited and marker both carry it;
  // the original flags are kept in flags and restored below.
  order.Flags |= kConditionPaused;
  ConditionOrder edited = order;
  const ConditionOrder marker = order;
  dialog->SetHedgeFlag(CurrentHedgeFlag);
  dialog->LoadFromOrder(contract, edited);
  const bool ok = RunConditionDialog(*dialog);
  // Where the order is now (the list may have changed while the dialog was
  // open).
  int at = -1;
  // The order is found again by comparing its stored record bytes with the marker, so a matching
  // entry is found wherever it has moved.
  for (int i = 0; i < orders.GetCount() && at < 0; ++i)
    if (std::memcmp(static_cast<const ConditionOrder_Save_14 *>(&orders.GetData()[i]),
                    static_cast<const ConditionOrder_Save_14 *>(&marker), sizeof(ConditionOrder_Save_14)) == 0)
      at = i;
  // The flags are restored even on cancel, so a dialog that is closed leaves the order as it was.
  if (at >= 0) orders.GetData()[at].Flags = flags;
  if (!ok) return;
  edited.Flags = flags;
  if (at >= 0) {
    orders.GetData()[at] = edited;
  } else if (orders.Add(edited) < 0) {
    return;
  }
  SaveConditionList();
  XPTabControl4Change(XPTabControl4);
  // After the refill the same row number is selected again if it still exists; the row may now
  // hold another order.
  if (row < XPListViewConditionOrder->Items->Count) XPListViewConditionOrder->Items->Item[row]->Selected = true;
}

bool TradePanel::RunConditionDialog(ConditionOrderDialog &dialog) {
  // The host's modal flags are set only for the time the dialog runs.
  host_.SetModalDialogFlags(true);
  const bool ok = dialog.Execute();
  host_.SetModalDialogFlags(false);
  return ok;
}

void TradePanel::Button5Click(TObject *) {
  const HWND window = host_.HostWindow();
  if (XPTabControl4->TabIndex == 1) {
    // On the fired tab every fired order is deleted at once, without a question, and the list
    // emptied.
    if (ConditionOrders *store = ConditionStore()) store->DeleteFiredOrders();
    XPListViewConditionOrder->Items->Clear();
    return;
  }
  const std::vector<int> rows = SelectedConditionRows();
  if (rows.empty()) {
    if (XPListViewConditionOrder->Items->Count > 0)
      MessageBoxA(window, "请先选中要删除的条件单，按住 Ctrl 键可进行多选。  ", "提示", kInfoBox);
    return;
  }
  if (MessageBoxA(window, "删除选中的条件单？  ", "提示", kQuestionBox) != IDYES) return;
  // From the top: the highest index first, so the indexes below stay valid.
  std::vector<int> indexes;
  for (int row : rows) indexes.push_back(ConditionIndexOfRow(row));
  // Indexes are taken from rows in rising order, which on the active tab is falling index order;
  // each is checked against the current count, since removals shorten the list.
  for (int index : indexes)
    if (index >= 0 && index < ConditionOrderList().GetCount()) ConditionOrderList().RemoveAt(index, 1);
  // The removal is written to the condition channel of the trade log before the list is saved and
  // refilled.
  TradeLog(tradelog::kConditionChannel, "2|手动");
  SaveConditionList();
  XPTabControl4Change(XPTabControl4);
}

void TradePanel::XPButton29Click(TObject *) {
  const HWND window = host_.HostWindow();
  TXPListView *list = XPListViewConditionOrder;
  if (SelectedConditionRows().empty()) {
    if (list->Items->Count > 0)
      MessageBoxA(window, "请先选中要立即发出的条件单。按住 Ctrl 键可进行多选。  ", "提示", kInfoBox);
    return;
  }
  if (MessageBoxA(window, "立即触发选中的条件单，根据其设定的参数（买卖、订转、投保、数量、价格）下单？  ", "提示",
                  kQuestionBox) != IDYES)
    return;
  ConditionOrders *store = ConditionStore();
  if (store == nullptr) return;
  // The selected orders from the top, that is from the highest index
  // down: a firing removes only its own index, so the indexes still to
  // come stay valid; a refused order stays.
  std::vector<int> indexes, refused, fired;
  // The selection is read again after the question; rows with no valid order give -1 and are
  // skipped.
  for (int row : SelectedConditionRows()) indexes.push_back(ConditionIndexOfRow(row));
  for (int index : indexes) {
    if (index < 0) continue;
    if (store->FireConditionOrder(index, nullptr)) {
      fired.push_back(index);
    } else {
      refused.push_back(index);
    }
  }
  // The list is refilled before the refused orders are selected again, since firing changed it.
  XPTabControl4Change(XPTabControl4);
  // The refused orders by their indexes after the removals below them.
  std::vector<int> stay;
  for (int r : refused) {
    int shift = 0;
    // For selected indexes 5, 3 and 1, with 3 fired and 5 and 1 refused, order 5 moves to 4 and
    // order 1 stays 1.
    for (int f : fired) shift += f < r ? 1 : 0;
    stay.push_back(r - shift);
  }
  SelectConditionRows(stay);
  // Order scripts are started only when the task list has tasks.
  if (links_.autoOrders != nullptr && links_.autoOrders->Tasks().Tasks().GetCount() > 0)
    links_.autoOrders->Tasks().StartOrderScripts();
}

void TradePanel::XPButtonCOPauseClick(TObject *) {
  const HWND window = host_.HostWindow();
  // Tag 1, set by the select handler when every selected order is paused, means the click resumes;
  // otherwise it pauses.
  const bool resume = XPButtonCOPause->Tag == 1;
  const std::vector<int> rows = SelectedConditionRows();
  if (rows.empty()) {
    if (XPListViewConditionOrder->Items->Count > 0) {
      MessageBoxA(window,
                  resume ? "请先选中要启用的条件单，按住 Ctrl 键可进行多选。  "
                         : "请先选中要暂停的条件单，按住 Ctrl 键可进行多选。  ",
                  "提示", kInfoBox);
    }
    return;
  }
  for (int row : rows) {
    const int index = ConditionIndexOfRow(row);
    if (index < 0) continue;
    ConditionOrder &order = ConditionOrderList().GetData()[index];
    if (resume) {
      order.Flags &= static_cast<uint8_t>(~kConditionPaused);
    } else {
      order.Flags |= kConditionPaused;
    }
    // Rows are updated in place rather than refilled, so the selection stays as it was.
    TListItem *item = XPListViewConditionOrder->Items->Item[row];
    item->Caption = Paused(order) ? "暂停" : "正常";
    item->ImageIndex = Paused(order) ? 1 : 0;
  }
  // Log code 6 stands for resuming and 5 for pausing; the list is saved, and the select handler
  // called without an item recomputes the caption.
  TradeLog(tradelog::kConditionChannel, resume ? "6|" : "5|");
  SaveConditionList();
  XPListViewConditionOrderSelectItem(XPListViewConditionOrder, nullptr, false);
}

// ---- New order from the order panel ----------------------------------------------------------

// The focus back into the order panel's price field, as the order panel
// takes it: the panel keeps the field's window and clicks itself.
void TradePanel::FocusConditionPriceField() {
  const bool normal = NormalLayoutInUse();
  TPanel *panel = normal ? Panel12 : Panel1012;
  TXPEdit *price = normal ? XPEdit2 : XPEdit1002;
  if (panel == nullptr || price == nullptr) return;
  // The price field's window handle goes into the panel's Tag only when the handle exists.
  if (price->HandleAllocated()) panel->Tag = reinterpret_cast<intptr_t>(static_cast<HWND>(price->Handle));
  ClickToFocus(panel);
}

void TradePanel::XPButton128Click(TObject *) {
  const HWND window = host_.HostWindow();
  if (!HasConditionRight()) {
    MessageBoxA(window, "您没有使用条件单的权限。  ", "警告", kWarningBox);
    return;
  }
  const bool normal = NormalLayoutInUse();
  TXPComboBox *combo = normal ? ComboBox1 : ComboBox1001;
  TXPEdit *volumeEdit = normal ? XPEdit1 : XPEdit1001;
  TXPEdit *priceEdit = normal ? XPEdit2 : XPEdit1002;
  if (combo == nullptr || volumeEdit == nullptr || priceEdit == nullptr) return;

  // Both presets start at -1, which leaves the choice open in the dialog.
  int direction = -1, offset = -1;
  if (normal) {
    // The key pad: a side whose three buttons are all disabled is not
    // offered; only the close-today or only the close buttons enabled
    // choose that offset.
    if (!Enabled(XPButton32) && !Enabled(XPButton34) && !Enabled(XPButton37)) direction = 1;
    else if (!Enabled(XPButton33) && !Enabled(XPButton2) && !Enabled(XPButton35)) direction = 0;
    const bool open = Enabled(XPButton32) || Enabled(XPButton33);
    const bool today = Enabled(XPButton34) || Enabled(XPButton2);
    const bool close = Enabled(XPButton37) || Enabled(XPButton35);
    if (today && !open && !close) offset = 1;
    else if (close && !open && !today) offset = 2;
  } else {
    // In the compact layout the disabled button decides the direction, and the selected word of
    // the offset combo, if any, the offset.
    if (!Enabled(XPButton1032)) direction = 1;
    else if (!Enabled(XPButton1033)) direction = 0;
    if (ComboBox1002 != nullptr && ComboBox1002->ItemIndex >= 0 && ComboBox1002->ItemIndex < ComboBox1002->Items->Count)
      offset = OffsetPresetOfWord(std::string(AnsiString(ComboBox1002->Items->Strings[ComboBox1002->ItemIndex]).c_str()));
  }

  const std::string code = AnsiString(combo->Text).c_str();
  if (code.empty()) {
    MessageBoxA(window, "请先选择商品。  ", "提示", kWarningBox);
    FocusConditionPriceField();
    return;
  }
  const std::string priceText = AnsiString(priceEdit->Text).c_str();
  double price = 0;
  // A number must be above kSetPrice; the four price words are accepted as text.
  const bool numeric = ReadNumber(priceText, &price) && price > kSetPrice;
  if (!numeric && !IsOrderPriceWord(priceText)) {
    MessageBoxA(window, "请填入正确的下单价格。  ", "提示", kWarningBox);
    FocusConditionPriceField();
    return;
  }
  const CContractInfo *contract = FindContractInfo(code.c_str());
  if (contract == nullptr) {
    MessageBoxA(window, "指定的商品不存在或不可交易。  ", "提示", kWarningBox);
    FocusConditionPriceField();
    return;
  }
  const double tick = contract->PriceTick;
  // The price must be a multiple of the tick: 0.3 with tick 0.1 gives 0.3 / 0.1 =
  // 2.9999999999999996, and the 1e-7 makes floor give 3, so it passes; 3501.5 with tick 1 leaves
  // 0.5 and is refused.
  if (numeric && tick > 0 && std::fabs(price - std::floor(price / tick + 1e-7) * tick) > kSetPrice) {
    const int decimals = PriceDecimals(contract->Instrument.GetNameRecord());
    MessageBoxA(window, Printf("下单价格应为 %.*f 的倍数。  ", decimals, tick).c_str(), "提示", kWarningBox);
    FocusConditionPriceField();
    return;
  }
  double volume = 1;
  // An unreadable volume becomes 1; a fraction is cut toward zero by the int cast, e.g. 2.7 gives
  // 2.
  if (!ReadNumber(AnsiString(volumeEdit->Text).c_str(), &volume)) volume = 1;
  PresetNewConditionOrder(*contract, direction, offset, priceText, static_cast<int>(volume));
}

void TradePanel::PresetNewConditionOrder(const CContractInfo &contract, int direction, int offset,
                                         const std::string &price, int volume) {
  if (PageDialogs() == nullptr) {
    ShowNotAvailable();
    return;
  }
  std::unique_ptr<ConditionOrderDialog> dialog = PageDialogs()->MakeConditionDialog();
  if (dialog == nullptr) return;
  dialog->SetHedgeFlag(CurrentHedgeFlag);
  dialog->PresetFromOrderPanel(&contract, direction, offset, price, volume);
  // A cancelled dialog saves nothing and leaves the order panel as it was.
  if (!RunConditionDialog(*dialog)) return;
  AfterNewConditionOrder();
}

void TradePanel::AfterNewConditionOrder() {
  // The dialog has already added the new order; it is saved before the order panel is reset.
  SaveConditionList();
  const bool normal = NormalLayoutInUse();
  EnableOrderButtons(normal);
  const InvestorTradeSettings &settings = OrderState().settings;
  // The layout with the offset combo goes back to the open word.
  if (!normal && settings.resetToOpen != 0) {
    SelectOpenWord();
    RefreshOrderButtons();
    UpdateOrderVolume(2);
  }
  TXPComboBox *priceMode = normal ? ComboBox5 : ComboBox1005;
  TXPEdit *priceEdit = normal ? XPEdit2 : XPEdit1002;
  // Only when the price mode combo is on its first entry: a nonzero defaultPrice writes 挂单价 into
  // the field, zero writes 对手价, and the same word is stored for the layout in use.
  if (settings.resetToNow != 0 && priceMode != nullptr && priceMode->ItemIndex == 0 && priceEdit != nullptr) {
    priceEdit->Text = settings.defaultPrice != 0 ? "挂单价" : "对手价";
    if (normal) {
      NormalPriceWord = settings.defaultPrice;
    } else {
      SimplePriceWord = settings.defaultPrice;
    }
    ShowOrderPrice(PanelInstrument(), nullptr);
  }
  // The condition page opens on the active tab with the list focused.
  ShowConditionPage();
  SetPageState(22);
  if (XPListViewConditionOrder->CanFocus()) XPListViewConditionOrder->SetFocus();
}

// ---- Record page ------------------------------------------------------------------------------

void TradePanel::XPTabControl5Change(TObject *) {
  if (XPMemo2 == nullptr) return;
  XPMemo2->Lines->Clear();
  if (XPMemo2->CanFocus()) XPMemo2->SetFocus();
  const TradeSession *session = links_.session;
  // Without a session the panel's own InvestorID is used and the date is empty; without an
  // investor the memo stays empty.
  const std::string investor = session != nullptr ? session->InvestorID() : InvestorID;
  const std::string date = session != nullptr ? session->TradeDate() : std::string();
  if (investor.empty()) return;
  const int tab = XPTabControl5->TabIndex;
  std::string path = std::string(UserFolder) + investor + "\\tradelog\\" + date;
  // Tab 0, or -1, reads traderec.txt; tab 1 reads tradere0.txt, since 1 + 47 is the character '0',
  // tab 2 tradere1.txt and tab 3 tradere2.txt.
  path += tab <= 0 ? std::string("traderec.txt") : std::string("tradere") + static_cast<char>(tab + 47) + ".txt";
  std::vector<uint8_t> bytes;
  // Only a full read fills the memo; any other result leaves it empty.
  if (ReadFileWhole(path.c_str(), kMaxRecordText, &bytes) == WholeFileRead::kRead)
    XPMemo2->Lines->Text = std::string(bytes.begin(), bytes.end()).c_str();
  // A blank line is added at the end of the memo text.
  XPMemo2->Lines->Add("");
}
