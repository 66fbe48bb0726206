/*
 * Edits the stop-loss and take-profit list of one position key (instrument, direction and hedge
 * flag) in a modal dialog. EditStopOrders builds the dialog, binds the position and its contract,
 * runs it, then logs the change and tells the host that the key's cells changed. The rows are a
 * working list, list_. Clicking a cell places one of the hidden editors over it, and leaving that
 * editor writes the value into list_ and the cell. Save checks every row against the last price
 * and copies list_ into the key's record in the book, which is then sorted, trimmed and saved.
 * While the dialog is open, SyncWithPosition keeps list_ in step with fills. Warnings are posted
 * to the dialog's own window, so the box appears after the current handler ends.
 */
#include "orders/forms/Setstoporder/Setstoporder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/ControlFrame.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"
#include "trading/contracts/ContractTable.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// Layout of the form in client pixels. kRowHeight is also the height of every cell editor.
constexpr int kClientWidth = 434;
constexpr int kClientHeight = 373;
constexpr int kMargin = 12;
constexpr int kListTop = 48;
constexpr int kListHeight = 146;
constexpr int kRowHeight = 20;
constexpr int kUnitTop = 204;
constexpr int kBottomTop = 338;

// The list's columns: the set time has no editor; 数量, 止损价, 浮动止损,
// 止盈价 and 有效期 have one each.
constexpr int kColumnVolume = 1;
// These are header item indices, used with HDM_GETITEMRECT. Column 0 is the row caption, so a
// column's cell text is SubItems[column - 1].
constexpr int kColumnStop = 2;
constexpr int kColumnTrailing = 3;
constexpr int kColumnTarget = 4;
constexpr int kColumnValidity = 5;

// This is the largest signed 16-bit value. It caps the volume up-down's range, VolumeOf and
// VolumeLimit.
constexpr int kVolumeEditorMax = 32767;

const char *const kCaption = "止损止盈设置";
const char *const kPausedNotice = "修改结束之前，该商品的止损止盈功能已暂停。";
const char *const kNote1 =
    "说明: 1. 直接点击“数量”、“止损价”、“浮动止损”、“止盈价”及          “有效期”进行修改。"
    "如不填价格则表示不使用该功能；";
const char *const kNote2 =
    "      2. “止损止盈”由本软件在用户本机实现，如遇网络断线或软件被           关闭则失效；"
    "开盘前请确认止损设置，以免跳空开盘导致损失；";
const char *const kNote3 = "      3. “止损止盈”不保证能以指定价成交；";
const char *const kNote4 = "      4. 在“参数设置”界面中可设置该商品的“自动止损止盈”。";
const char *const kPermanent = "永久";
const char *const kDayOnly = "当日";
const char *const kWrongLong =
    "止损止盈设置有误：\n\n止损价必须低于该商品的最新价，止盈价必须高于该商品的最新价。  ";
const char *const kWrongShort =
    "止损止盈设置有误：\n\n止损价必须高于该商品的最新价，止盈价必须低于该商品的最新价。  ";

// Fixed-size labels that wrap; the note texts rely on wrapping at the label width.
TLabel *AddLabel(TForm *form, int x, int y, int w, int h, const char *caption) {
  TLabel *label = PlaceControl<TLabel>(form, form, x, y, w, h);
  label->AutoSize = false;
  label->WordWrap = true;
  label->Caption = caption;
  return label;
}

// InstrumentID may fill its array with no terminator, so its length is bounded by the array size.
std::string CodeOf(const InvestorPosition_Lite &p) {
  return std::string(p.InstrumentID, strnlen(p.InstrumentID, sizeof p.InstrumentID));
}

// Year-month-day hour:minute of the row's set time; seconds are dropped.
std::string TimeText(CTime32 time) {
  char text[32];
  std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u", time.Year(), time.Month(), time.Day(), time.Hour(),
                time.Minute());
  return text;
}

// Text that is not a number, and empty text, give 0.
double NumberOf(const std::string &text) { return std::atof(text.c_str()); }

// A volume typed into the editor, held to the editor's range.
int VolumeOf(const std::string &text) {
  // Non-numeric text gives 0, negatives give 0 and large values are cut: "40000" gives 32767.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < 0) return 0;
  return v > kVolumeEditorMax ? kVolumeEditorMax : static_cast<int>(v);
}

// A row's Data holds the index of its item in list_. RowIndexOf reads it back. FillRows numbers
// the rows in list order.
void *RowData(int index) { return reinterpret_cast<void *>(static_cast<intptr_t>(index)); }
int RowIndexOf(const TListItem *row) { return static_cast<int>(reinterpret_cast<intptr_t>(row->Data())); }

}  // namespace

// Unknown codes give nullptr, and WndProc then shows no box.
const char *StopDialogWarningText(int warning) {
  switch (warning) {
    case stopwarning::kStopNotBelowLast:
      return "止损价必须低于该商品的最新价，请重新设置。  ";
    case stopwarning::kStopNotAboveLast:
      return "止损价必须高于该商品的最新价，请重新设置。  ";
    case stopwarning::kTargetNotAboveLast:
      return "止盈价必须高于该商品的最新价，请重新设置。  ";
    case stopwarning::kTargetNotBelowLast:
      return "止盈价必须低于该商品的最新价，请重新设置。  ";
    case stopwarning::kTrailingWithoutLast:
      return "最新价为 0 时，浮动止损无效。  ";
    case stopwarning::kClosingFill:
      return "转让成交导致持仓数量变化，最接近现价的止损止盈已被修改数量或删除。  ";
    case stopwarning::kOpeningFill:
      return "订立成交，已自动添加止损止盈设置。  ";
    default:
      return nullptr;
  }
}

// A non-zero OnlySpeculation drops the hedge flag from the title. A missing help address stays
// empty, and Label9Click then reports that no browser could be started.
StopDialogSettings LoadStopDialogSettings() {
  const std::string path = ConfigureMgr::GetDefaultsReadPath(7);  // ..\cfg\usersetting.ini
  const char *const file = path.c_str();
  StopDialogSettings settings;
  settings.onlySpeculation = GetPrivateProfileIntA("Trade", "OnlySpeculation", 0, file) != 0;
  char address[512] = {};
  GetPrivateProfileStringA("Help", "StopOrder", "", address, sizeof address, file);
  settings.helpAddress = address;
  return settings;
}

// --- Construction -----------------------------------------------------------------------

TSetStopOrderDlg::TSetStopOrderDlg(TComponent *AOwner, StopOrderBook &book, const StopDialogSettings &settings)
    : TForm(AOwner), book_(book), settings_(settings) {
  Caption = kCaption;
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;
  CreateControls();
  CreateEditors();
  // The validity editor starts at the book's day default. Each edit still sets it from the cell
  // text.
  XPComboBox1->ItemIndex = book_.DayFlagDefault() != 0 ? 1 : 0;
  FormCreate();
  DoCreate();
}

TSetStopOrderDlg::~TSetStopOrderDlg() {
  // The modal run's scope also clears this pointer; clearing it here covers a dialog destroyed
  // some other way.
  if (ShownStopDialog == this) ShownStopDialog = nullptr;
  // The editors must not apply themselves to a list that is going.
  AttachExitHandlers(false);
  DoDestroy();
}

void TSetStopOrderDlg::CreateControls() {
  const int width = kClientWidth - 2 * kMargin;
  Label1 = AddLabel(this, kMargin, 10, width, 16, "");
  Label12 = AddLabel(this, kMargin, 28, width, 16, kPausedNotice);
  Label12->Font->Color = kDialogNoteRed;

  // A report row is at least as tall as its small images. The one-pixel-wide list makes rows
  // kRowHeight high, so the cell editors cover them exactly.
  ImageList1 = new TImageList(this);
  ImageList1->Width = 1;
  ImageList1->Height = kRowHeight;
  XPListView1 = PlaceControl<TXPListView>(this, this, kMargin, kListTop, width, kListHeight);
  XPListView1->ViewStyle = vsReport;
  XPListView1->RowSelect = true;
  XPListView1->MultiSelect = true;
  XPListView1->HideSelection = false;
  XPListView1->SmallImages = ImageList1;
  static const char *const kColumns[] = {"设置时间", "数量", "止损价", "浮动止损", "止盈价", "有效期"};
  static const int kWidths[] = {108, 50, 60, 60, 60, 60};
  for (int i = 0; i < 6; ++i) {
    TListColumn *column = XPListView1->Columns->Add();
    column->Caption = kColumns[i];
    column->Width = kWidths[i];
  }
  // A left click on an editable cell opens its editor; see XPListView1MouseDown.
  XPListView1->OnMouseDown = [this](TObject *, TMouseButton button, TShiftState, int x, int y) {
    XPListView1MouseDown(button, x, y);
  };

  Label13 = AddLabel(this, kMargin, kUnitTop + 3, 64, 16, "单位数量:");
  XPRadioButton1 = PlaceControl<TXPRadioButton>(this, this, 80, kUnitTop, 52, 20);
  XPRadioButton1->Caption = "自动";
  XPRadioButton2 = PlaceControl<TXPRadioButton>(this, this, 136, kUnitTop, 52, 20);
  XPRadioButton2->Caption = "1 手";
  XPRadioButton3 = PlaceControl<TXPRadioButton>(this, this, 192, kUnitTop, 80, 20);
  XPRadioButton3->Caption = "默认手数";
  XPRadioButton1->Checked = true;
  // The three unit radios share one handler, and any choice rebuilds the empty rows.
  for (TXPRadioButton *radio : {XPRadioButton1, XPRadioButton2, XPRadioButton3}) {
    radio->OnClick = [this](TObject *sender) { XPRadioButton1Click(sender); };
  }
  XPButton1 = PlaceControl<TXPButton>(this, this, kClientWidth - kMargin - 75, kUnitTop - 1, 75, 22);
  XPButton1->Caption = "全部删除";
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };

  Label8 = AddLabel(this, kMargin, 234, width, 28, kNote1);
  Label6 = AddLabel(this, kMargin, 264, width, 28, kNote2);
  Label5 = AddLabel(this, kMargin, 294, width, 14, kNote3);
  Label14 = AddLabel(this, kMargin, 310, width, 14, kNote4);

  Label10 = AddLabel(this, kMargin, kBottomTop + 5, 112, 16, "使用此功能前，请先");
  Label9 = AddLabel(this, kMargin + 112, kBottomTop + 5, 56, 16, "查看帮助");
  Label9->Font->Color = clBlue;
  Label9->Font->Style = TFontStyles{fsUnderline};
  Label9->Cursor = crHandPoint;
  Label9->OnClick = [this](TObject *sender) { Label9Click(sender); };
  // Save keeps mrOk unless XPButton4Click clears ModalResult to keep the dialog open, or sets
  // mrCancel.
  XPButton4 = PlaceControl<TXPButton>(this, this, kClientWidth - kMargin - 2 * 75 - 6, kBottomTop, 75, 25);
  XPButton4->Caption = "保存";
  XPButton4->Default = true;
  XPButton4->ModalResult = mrOk;
  XPButton4->OnClick = [this](TObject *sender) { XPButton4Click(sender); };
  XPButton2 = PlaceControl<TXPButton>(this, this, kClientWidth - kMargin - 75, kBottomTop, 75, 25);
  XPButton2->Caption = "取消";
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
}

void TSetStopOrderDlg::CreateEditors() {
  // The editors are made once, hidden, and moved over whichever cell is clicked.
  XPEdit1 = PlaceControl<TXPEdit>(this, this, 0, 0, 50, kRowHeight);
  XPUpDown4 = PlaceControl<TXPUpDown>(this, this, 0, 0, 14, kRowHeight);
  // Max is narrowed for each row by VolumeLimit before an edit. Associate makes each step write
  // into XPEdit1.
  XPUpDown4->Thousands = false;
  XPUpDown4->Min = 0;
  XPUpDown4->Max = kVolumeEditorMax;
  XPUpDown4->Associate = XPEdit1;
  const auto wheel = [this](int delta) { return StepTheWheel(delta); };
  // The three price editors, in order: stop loss, trailing and take profit. Each has a stepper and
  // a wheel hook.
  TWheelStepped<TXPPriceEdit> **edits[] = {&XPPriceEdit1, &XPPriceEdit2, &XPPriceEdit3};
  TWheelStepped<TXPUpDown> **steps[] = {&XPUpDown1, &XPUpDown2, &XPUpDown3};
  for (int i = 0; i < 3; ++i) {
    *edits[i] = PlaceControl<TWheelStepped<TXPPriceEdit>>(this, this, 0, 0, 60, kRowHeight);
    (*edits[i])->OnWheel = wheel;
    TWheelStepped<TXPUpDown> *upDown = PlaceControl<TWheelStepped<TXPUpDown>>(this, this, 0, 0, 14, kRowHeight);
    upDown->OnWheel = wheel;
    // Only a pair of step buttons: the position rests at 0.
    upDown->Min = -1;
    upDown->Max = 1;
    upDown->Position = 0;
    *steps[i] = upDown;
  }
  // The position never moves because the change is refused. The step's sign comes from the new
  // value, or from the button when the value is 0. From position 0, an up click brings newValue 1,
  // so the step is +1.
  XPUpDown1->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
    allow = false;
    XPUpDown1ChangingEx(sender, value > 0 ? 1 : (value < 0 ? -1 : (direction == updUp ? 1 : -1)));
  };
  // The stop and take-profit steppers share the handler; XPUpDown1ChangingEx picks the field by
  // its sender.
  XPUpDown3->OnChangingEx = XPUpDown1->OnChangingEx;
  XPUpDown2->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
    allow = false;
    XPUpDown2ChangingEx(sender, value > 0 ? 1 : (value < 0 ? -1 : (direction == updUp ? 1 : -1)));
  };
  XPComboBox1 = PlaceControl<TXPComboBox>(this, this, 0, 0, 60, kRowHeight);
  XPComboBox1->Style = csDropDownList;
  XPComboBox1->Items->Add(kPermanent);
  XPComboBox1->Items->Add(kDayOnly);
  // The exit handlers are attached last, so hiding the editors here applies nothing.
  HideEditors();
  AttachExitHandlers(true);
}

// The header of the list is painted in the skin: the list view puts the
// skinned procedure on it when it is made in report view; a header made
// otherwise gets it here, the replaced procedure kept for everything else.
void TSetStopOrderDlg::FormCreate() {
  XPListView1->HandleNeeded();
  HWND header = XPListView1->HeaderHandle();
  if (header == nullptr) return;
  const auto skinned = reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc);
  // A header that already runs the skinned procedure is left alone. Storing that procedure as the
  // previous one would make it call itself.
  if (GetWindowLongPtrA(header, GWLP_WNDPROC) == skinned) return;
  const LONG_PTR previous = SetWindowLongPtrA(header, GWLP_WNDPROC, skinned);
  SetWindowLongPtrA(header, GWLP_USERDATA, previous);
}

// A default TNotifyEvent is empty, so passing false detaches the handler from all five editors.
void TSetStopOrderDlg::AttachExitHandlers(bool attached) {
  TNotifyEvent exit;
  if (attached) exit = [this](TObject *sender) { XPEdit1Exit(sender); };
  XPEdit1->OnExit = exit;
  XPPriceEdit1->OnExit = exit;
  XPPriceEdit2->OnExit = exit;
  XPPriceEdit3->OnExit = exit;
  XPComboBox1->OnExit = exit;
}

// --- Binding ----------------------------------------------------------------------------

void TSetStopOrderDlg::SetPosition(const InvestorPosition_Lite &position) {
  position_ = position;
  position_.Stops = nullptr;  // the key's list is read here, never kept
  // list_ is filled from the key's list. Within this file, the book's list is written only on
  // save, through CopyFrom.
  list_.Init(position.Stops);
  const std::string code = CodeOf(position);
  const char *side = position.Direction == tradecode::kLong ? "买入" : "卖出";
  char text[160];
  // With OnlySpeculation set, the title omits the hedge flag.
  if (settings_.onlySpeculation) {
    std::snprintf(text, sizeof text, "为 %s （%s）设置止损止盈。", code.c_str(), side);
  } else {
    std::snprintf(text, sizeof text, "为 %s （%s,%s）设置止损止盈。", code.c_str(), side,
                  HedgeFlagName(position.HedgeFlag));
  }
  Label1->Caption = text;
  // Checked quietly: the fill runs once, with the button as its sender.
  for (TXPRadioButton *radio : {XPRadioButton1, XPRadioButton2, XPRadioButton3}) radio->OnClick = nullptr;
  XPRadioButton1->Checked = true;
  for (TXPRadioButton *radio : {XPRadioButton1, XPRadioButton2, XPRadioButton3}) {
    radio->OnClick = [this](TObject *sender) { XPRadioButton1Click(sender); };
  }
  // The non-null sender makes the fill compact list_ first.
  XPRadioButton1Click(XPRadioButton1);
}

// A tick of 0 makes StepTick fall back to the price's decimals. A default volume of 0 is later set
// by the first fill.
void TSetStopOrderDlg::SetContract(double priceTick, int defaultVolume) {
  priceTick_ = priceTick;
  defaultVolume_ = defaultVolume;
}

// The key is instrument, direction and hedge flag; all three must match.
bool TSetStopOrderDlg::SameKey(const InvestorPosition_Lite &record) const {
  return SameInstrument(record.Instrument, position_.Instrument) && record.Direction == position_.Direction &&
         record.HedgeFlag == position_.HedgeFlag;
}

bool TSetStopOrderDlg::IsDialogKey(const InvestorPosition_Lite &position) const { return SameKey(position); }

// Posted, so the dialog closes once the current message is done.
void TSetStopOrderDlg::CloseDialog() { PostMessageA(Handle, WM_CLOSE, 0, 0); }

// Sums every record of the key. The sum is held in a long long so it cannot overflow, then clamped
// to 0..INT_MAX.
int TSetStopOrderDlg::Holding() const {
  long long held = 0;
  const EArray<InvestorPosition_Lite> &positions = book_.Positions();
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &r = positions.GetData()[i];
    if (SameKey(r)) held += r.Volume;
  }
  if (held < 0) return 0;
  return held > 0x7fffffff ? 0x7fffffff : static_cast<int>(held);
}

// The first record of the key carries the key's Stops list for saving.
InvestorPosition_Lite *TSetStopOrderDlg::KeyRecord() const {
  EArray<InvestorPosition_Lite> &positions = book_.Positions();
  for (int i = 0; i < positions.GetCount(); ++i) {
    if (SameKey(positions.GetData()[i])) return &positions.GetData()[i];
  }
  return nullptr;
}

// A last price of 0 or less counts as unknown.
bool TSetStopOrderDlg::LastPrice(double *last) const {
  *last = StopLastPrice(position_.Instrument);
  return *last > 0;
}

std::string TSetStopOrderDlg::PriceText(double price) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", PriceDecimals(position_.Instrument.GetNameRecord()), price);
  return text;
}

double TSetStopOrderDlg::StepTick() const {
  if (priceTick_ > 0) return priceTick_;
  // With no tick, the step is one unit of the last shown decimal: two decimals give 0.01.
  return std::pow(10.0, -PriceDecimals(position_.Instrument.GetNameRecord()));
}

// --- Rows -------------------------------------------------------------------------------

int TSetStopOrderDlg::UnitVolume(int uncovered) const {
  // "1 手" gives 1. "默认手数" gives the default volume, or 1 when it is unset. "自动" covers all that is
  // uncovered in one row.
  if (XPRadioButton2->Checked) return 1;
  if (XPRadioButton3->Checked) return defaultVolume_ > 0 ? defaultVolume_ : 1;
  return uncovered;
}

// Adds price-less rows until the holding is covered. For example, with a holding of 7, rows
// totalling 2, "默认手数" and a default of 3, the rows added are 3 and 2. Only a non-null sender
// compacts list_ first; the internal refills pass null.
void TSetStopOrderDlg::XPRadioButton1Click(TObject *Sender) {
  const int held = Holding();
  if (Sender != nullptr) list_.Compact(-1);
  int uncovered = held - list_.GetTotalVolume();
  // A default volume still unset takes the first uncovered amount, which "默认手数" then uses.
  if (defaultVolume_ == 0 && uncovered > 0) defaultVolume_ = uncovered;
  while (uncovered > 0) {
    const int unit = UnitVolume(uncovered);
    const int volume = unit < uncovered ? unit : uncovered;
    // A failed AddItem ends the loop, which would otherwise not finish.
    if (!list_.AddItem(position_.Instrument, volume, 0, 0, 0, 0, book_.DayFlagDefault())) break;
    uncovered -= volume;
  }
  FillRows();
}

void TSetStopOrderDlg::FillRows() {
  TListItems *items = XPListView1->Items;
  items->BeginUpdate();
  items->Clear();
  int index = 0;
  // Rows are rebuilt in list order, so each row's index equals its stored list index.
  for (const StopItem *item = list_.first; item != nullptr; item = item->next) AddRow(item->order, index++);
  items->EndUpdate();
}

void TSetStopOrderDlg::AddRow(const StopOrder &item, int index) {
  TListItem *row = XPListView1->Items->Add();
  row->Caption = TimeText(item.SetTime);
  row->Data = RowData(index);
  TStrings *cells = row->SubItems;
  cells->Add(std::to_string(item.Volume));
  cells->Add(HasStop(item) ? PriceText(item.StopPrice) : "");
  // A trailing value shows only alongside a stop, and only when it is above kStopPriceSet.
  cells->Add(HasStop(item) && item.Trailing > kStopPriceSet ? PriceText(item.Trailing) : "");
  cells->Add(HasTakeProfit(item) ? PriceText(item.TakeProfit) : "");
  // Any non-zero validity, which is a trading date, shows as "当日".
  cells->Add(item.Validity != 0 ? kDayOnly : kPermanent);
}

// --- Editors ----------------------------------------------------------------------------

void TSetStopOrderDlg::HideEditors() {
  for (TControl *c : std::initializer_list<TControl *>{XPEdit1, XPUpDown4, XPPriceEdit1, XPUpDown1, XPPriceEdit2,
                                                       XPUpDown2, XPPriceEdit3, XPUpDown3, XPComboBox1}) {
    c->Visible = false;
  }
}

// The exit handlers are detached while focus moves to the list and the editors hide. Otherwise the
// hidden editor would apply itself to a row that may no longer exist.
void TSetStopOrderDlg::ResetEditors() {
  AttachExitHandlers(false);
  if (XPListView1->CanFocus()) XPListView1->SetFocus();
  HideEditors();
  AttachExitHandlers(true);
  editRow_ = -1;
}

StopItem *TSetStopOrderDlg::EditedItem() const {
  // Gives null when no row is being edited, or when the rows were rebuilt and the index is out of
  // range.
  if (editRow_ < 0 || editRow_ >= XPListView1->Items->Count) return nullptr;
  return list_.ItemAt(RowIndexOf(XPListView1->Items->Item[editRow_]));
}

int TSetStopOrderDlg::VolumeLimit(const StopOrder &item) const {
  // The item's own volume counts back only if it has a stop or a take profit. With a holding of
  // 10, an effective volume of 6 and a priced item of 2, the limit is 2 + 10 - 6 = 6. An unpriced
  // item gets 4.
  const int own = HasStop(item) || HasTakeProfit(item) ? item.Volume : 0;
  const int limit = own + Holding() - list_.GetEffectiveVolume();
  return limit < 0 ? 0 : (limit > kVolumeEditorMax ? kVolumeEditorMax : limit);
}

// Places an editor over a cell (client coordinates of the list) with its
// up-down at the cell's right end.
void TSetStopOrderDlg::PlaceEditor(TWinControl *editor, TWinControl *upDown, const RECT &cell) {
  // The cell's rectangle is in the list's client coordinates, so it is converted to the form's
  // coordinates. The stepper takes the right-hand 14 pixels of the cell.
  POINT at{cell.left, cell.top};
  ::ClientToScreen(XPListView1->Handle, &at);
  ::ScreenToClient(Handle, &at);
  const int width = cell.right - cell.left;
  const int stepWidth = upDown != nullptr ? 14 : 0;
  editor->SetBounds(at.x, at.y, width - stepWidth, cell.bottom - cell.top);
  if (upDown != nullptr) upDown->SetBounds(at.x + width - stepWidth, at.y, stepWidth, cell.bottom - cell.top);
  editor->Visible = true;
  editor->BringToFront();
  if (upDown != nullptr) {
    upDown->Visible = true;
    upDown->BringToFront();
  }
  if (editor->CanFocus()) editor->SetFocus();
}

void TSetStopOrderDlg::XPListView1MouseDown(TMouseButton Button, int X, int Y) {
  // Hiding a focused editor applies it, possibly rebuilding the rows: the
  // row is looked up afterwards.
  HideEditors();
  TListItem *row = XPListView1->GetItemAt(X, Y);
  if (row == nullptr) return;
  StopItem *item = list_.ItemAt(RowIndexOf(row));
  // A right click, or a row with no list item, opens no editor.
  if (item == nullptr || Button != mbLeft) return;
  HWND header = XPListView1->HeaderHandle();
  int column = -1;
  RECT cell{};
  // The click's X is matched against the header items from 数量 to 有效期. The time column is never
  // edited.
  for (int c = kColumnVolume; c <= kColumnValidity && header != nullptr; ++c) {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&r));
    if (X >= r.left && X < r.right) {
      column = c;
      cell = r;
      break;
    }
  }
  if (column < 0) return;
  // The header gives only the column span; the height comes from the row.
  const RECT bounds = row->DisplayRect(drBounds);
  cell.top = bounds.top;
  cell.bottom = bounds.bottom;
  editRow_ = row->Index;
  XPListView1->ClearSelection();
  row->Selected = true;
  row->Focused = true;
  const std::string text = row->SubItems->Strings[column - 1];
  switch (column) {
    case kColumnVolume:
      XPEdit1->Tag = editRow_;
      // Max is set before Position, so the row's volume is not clamped to a limit left over from
      // another row.
      XPUpDown4->Max = VolumeLimit(item->order);
      XPUpDown4->Position = item->order.Volume;
      XPEdit1->Text = text;
      PlaceEditor(XPEdit1, XPUpDown4, cell);
      break;
    case kColumnStop:
      XPPriceEdit1->Text = text;
      PlaceEditor(XPPriceEdit1, XPUpDown1, cell);
      break;
    case kColumnTrailing:
      XPPriceEdit2->Text = text;
      PlaceEditor(XPPriceEdit2, XPUpDown2, cell);
      break;
    case kColumnTarget:
      XPPriceEdit3->Text = text;
      PlaceEditor(XPPriceEdit3, XPUpDown3, cell);
      break;
    default:
      XPComboBox1->ItemIndex = text == kDayOnly ? 1 : 0;
      PlaceEditor(XPComboBox1, nullptr, cell);
      break;
  }
}

void TSetStopOrderDlg::XPEdit1Exit(TObject *Sender) {
  // An editor hidden without being applied (the rows were rebuilt under
  // it) belongs to no row any more.
  const auto *editor = dynamic_cast<TControl *>(Sender);
  if (editor == nullptr || !editor->Visible) return;
  if (Sender == XPEdit1) {
    // Sender picks the apply step. Anything other than the volume editor or the validity combo is
    // one of the three price editors.
    ApplyVolume();
  } else if (Sender == XPComboBox1) {
    ApplyValidity();
  } else {
    ApplyPrice(Sender);
  }
}

void TSetStopOrderDlg::ApplyVolume() {
  StopItem *item = EditedItem();
  if (item != nullptr) {
    const std::string text = XPEdit1->Text;
    const int volume = VolumeOf(text);
    // The cell shows the typed text, while the item takes the clamped volume.
    item->order.Volume = volume;
    XPListView1->Items->Item[editRow_]->SubItems->Strings[0] = text;
    // A volume under 1 compacts with -1; otherwise the row's list index is passed. The refill then
    // adds empty rows for any holding left uncovered.
    list_.Compact(volume < 1 ? -1 : RowIndexOf(XPListView1->Items->Item[editRow_]));
    XPRadioButton1Click(nullptr);
  }
  XPEdit1->Visible = false;
  XPUpDown4->Visible = false;
  editRow_ = -1;
}

void TSetStopOrderDlg::ApplyPrice(TObject *editor) {
  TEdit *edit = editor == XPPriceEdit1 ? static_cast<TEdit *>(XPPriceEdit1)
                : editor == XPPriceEdit2 ? static_cast<TEdit *>(XPPriceEdit2)
                : editor == XPPriceEdit3 ? static_cast<TEdit *>(XPPriceEdit3)
                                         : nullptr;
  if (edit == nullptr) return;
  TControl *upDown = edit == XPPriceEdit1 ? static_cast<TControl *>(XPUpDown1)
                     : edit == XPPriceEdit2 ? static_cast<TControl *>(XPUpDown2)
                                            : static_cast<TControl *>(XPUpDown3);
  StopItem *item = EditedItem();
  if (item != nullptr) {
    const std::string text = edit->Text;
    // A value at or below kStopPriceSet counts as unset and skips the checks. The side checks also
    // need a known last price.
    const double v = NumberOf(text);
    double last = 0;
    const bool hasLast = LastPrice(&last);
    const bool isLong = position_.Direction == tradecode::kLong;
    int warning = 0;
    int column = kColumnStop;
    StopOrder &o = item->order;
    if (edit == XPPriceEdit1) {
      // For a long position the stop must be below the last price, and for a short above it. A
      // stop on the wrong side is stored as 0 and its cell emptied.
      if (v > kStopPriceSet && hasLast) {
        if (isLong && v >= last) warning = stopwarning::kStopNotBelowLast;
        if (!isLong && v <= last) warning = stopwarning::kStopNotAboveLast;
      }
      o.StopPrice = warning != 0 ? 0 : v;
    } else if (edit == XPPriceEdit2) {
      column = kColumnTrailing;
      // A trailing stop needs a last price, which becomes its Reference. Without one, the trailing
      // value is cleared.
      if (v > kStopPriceSet) {
        if (hasLast) {
          o.Reference = last;
        } else {
          warning = stopwarning::kTrailingWithoutLast;
        }
      }
      o.Trailing = warning != 0 ? 0 : v;
    } else {
      column = kColumnTarget;
      // The take profit is the mirror of the stop: above the last price for a long position, below
      // it for a short.
      if (v > kStopPriceSet && hasLast) {
        if (isLong && v <= last) warning = stopwarning::kTargetNotAboveLast;
        if (!isLong && v >= last) warning = stopwarning::kTargetNotBelowLast;
      }
      o.TakeProfit = warning != 0 ? 0 : v;
    }
    XPListView1->Items->Item[editRow_]->SubItems->Strings[column - 1] = warning != 0 ? std::string() : text;
    // Posted rather than shown, so this exit handler finishes before the modal box takes focus.
    if (warning != 0) PostWarning(warning);
  }
  edit->Visible = false;
  upDown->Visible = false;
}

void TSetStopOrderDlg::ApplyValidity() {
  StopItem *item = EditedItem();
  if (item != nullptr) {
    const bool day = XPComboBox1->ItemIndex == 1;
    // A day item carries the trading date, so that it lives until the date
    // moves on.
    item->order.Validity = day ? StopTradeDate() : 0;
    XPListView1->Items->Item[editRow_]->SubItems->Strings[kColumnValidity - 1] = day ? kDayOnly : kPermanent;
  }
  XPComboBox1->Visible = false;
}

// --- Price steps ------------------------------------------------------------------------

void TSetStopOrderDlg::StepPrice(TEdit *editor, int direction, bool fromLast) {
  // Nothing happens unless the tick is positive.
  const double tick = StepTick();
  if (!(tick > 0)) return;
  double p = NumberOf(editor->Text);
  // An empty field starts one tick short of the last price, so the first step lands on it. With a
  // last price of 3500, a tick of 1 and an up step, p starts at 3499 and becomes 3500. If the last
  // price is unknown, p starts at 0.
  if (fromLast && p < 0.01) {
    // From the last price, so that the first step shows it.
    double last = 0;
    p = LastPrice(&last) ? (direction > 0 ? last - tick : last + tick) : 0;
  }
  // Each step snaps to the tick. With a tick of 0.2, 10.1 up gives trunc(51.5) × 0.2 = 10.2, and
  // down gives trunc(49.5) × 0.2 = 9.8. The 0.000001 keeps a quotient such as 50.9999 from
  // truncating one tick low.
  p = direction > 0 ? std::trunc((p + tick) / tick + 0.000001) * tick : std::trunc((p - tick) / tick + 0.000001) * tick;
  editor->Text = PriceText(p + 0.00001);
  if (editor->CanFocus()) editor->SetFocus();
}

void TSetStopOrderDlg::XPUpDown1ChangingEx(TObject *Sender, int Direction) {
  // The take-profit stepper drives its own field; every other sender drives the stop field. Both
  // start from the last price.
  StepPrice(Sender == XPUpDown3 ? static_cast<TEdit *>(XPPriceEdit3) : static_cast<TEdit *>(XPPriceEdit1), Direction,
            true);
}

// The trailing field steps from its own text; empty text starts at 0.
void TSetStopOrderDlg::XPUpDown2ChangingEx(TObject *, int Direction) { StepPrice(XPPriceEdit2, Direction, false); }

// The focused window decides the field, either the edit or its stepper. False leaves the wheel
// message to the form.
bool TSetStopOrderDlg::StepTheWheel(int delta) {
  const HWND focus = GetFocus();
  if (focus == nullptr) return false;
  const auto has = [focus](TWinControl *c) { return c->HandleAllocated() && c->Handle == focus; };
  const int direction = delta > 0 ? 1 : -1;
  if (has(XPPriceEdit1) || has(XPUpDown1)) {
    XPUpDown1ChangingEx(XPUpDown1, direction);
  } else if (has(XPPriceEdit3) || has(XPUpDown3)) {
    XPUpDown1ChangingEx(XPUpDown3, direction);
  } else if (has(XPPriceEdit2) || has(XPUpDown2)) {
    XPUpDown2ChangingEx(XPUpDown2, direction);
  } else {
    return false;
  }
  return true;
}

void TSetStopOrderDlg::PostWarning(int warning) {
  PostMessageA(Handle, kMsgShowWarning, 0, static_cast<LPARAM>(warning));
}

void TSetStopOrderDlg::WndProc(TMessage &Message) {
  // The high word of WParam is the signed wheel delta. A consumed wheel skips the default
  // handling. A warning is shown and then still passed on.
  if (Message.Msg == WM_MOUSEWHEEL && StepTheWheel(static_cast<SHORT>(HIWORD(Message.WParam)))) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == kMsgShowWarning) {
    const char *text = StopDialogWarningText(static_cast<int>(Message.LParam));
    if (text != nullptr) MessageBoxA(Handle, text, "警告", MB_ICONWARNING | MB_TOPMOST);
  }
  TForm::WndProc(Message);
}

// --- Buttons ----------------------------------------------------------------------------

bool TSetStopOrderDlg::WrongSide(const StopOrder &item, double last) const {
  // Long: a stop at or above the last price, or a take profit at or below it, is wrong. Short: the
  // mirror.
  if (position_.Direction == tradecode::kLong) {
    return (HasStop(item) && item.StopPrice >= last) || (HasTakeProfit(item) && item.TakeProfit <= last);
  }
  return (HasStop(item) && item.StopPrice <= last) || (HasTakeProfit(item) && item.TakeProfit >= last);
}

void TSetStopOrderDlg::XPButton4Click(TObject *) {
  list_.Compact(-1);
  bool wrong = false;
  double last = 0;
  // With the last price unknown, no side check runs. Each trailing row gets the last price as its
  // Reference, or loses its trailing value when it has no stop.
  if (LastPrice(&last)) {
    for (StopItem *item = list_.first; item != nullptr; item = item->next) {
      StopOrder &o = item->order;
      wrong = wrong || WrongSide(o, last);
      if (!(o.Trailing > kStopPriceSet)) continue;
      if (HasStop(o)) {
        o.Reference = last;
      } else {
        o.Trailing = 0;
      }
    }
  }
  if (wrong) {
    MessageBoxA(Handle, position_.Direction == tradecode::kLong ? kWrongLong : kWrongShort, "警告",
                MB_ICONWARNING | MB_TOPMOST);
    // Clearing ModalResult keeps the dialog open despite the button's mrOk.
    ModalResult = mrNone;
    // The rows the save dropped come back for the user.
    XPRadioButton1Click(nullptr);
    return;
  }
  InvestorPosition_Lite *record = KeyRecord();
  if (record == nullptr) {
    // The holding went meanwhile: nothing is left to store.
    ModalResult = mrCancel;
    return;
  }
  // Held until the method returns.
  StopNoticeHold hold(book_);
  // The key's list comes into being with one item, replaced at once.
  if (record->Stops == nullptr) book_.AddStopOrder(*record, 1, 1.0, 0, 0, 0, 0);
  if (record->Stops != nullptr) record->Stops->CopyFrom(&list_);
  if (list_.Release()) list_.AddRef();  // the dialog still owns the list
  // Trade log code 3009, the same code that LogManualChange uses.
  book_.Host().TradeLog(3009, "1|");
  // The stored list is sorted and trimmed before it is saved.
  book_.SortStopOrders(*record);
  book_.TrimStopOrders(*record);
  book_.SaveStopOrders(record, true);
}

void TSetStopOrderDlg::XPButton1Click(TObject *) {
  // Only a confirmed Yes clears the list.
  if (MessageBoxA(Handle, "删除所有的止损止盈设置？  ", "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) != IDYES) {
    return;
  }
  ResetEditors();
  list_.Release();
  list_.AddRef();
  // The rows are rebuilt from what list_ now holds, plus empty rows for any holding left
  // uncovered.
  XPRadioButton1Click(nullptr);
}

void TSetStopOrderDlg::Label9Click(TObject *) {
  intptr_t result = 0;
  // With no host or no help address, result stays 0. A result of 32 or less is reported as a
  // failure.
  if (settings_.host != nullptr && !settings_.helpAddress.empty()) {
    result = settings_.host->OpenWebAddress(settings_.helpAddress.c_str());
  }
  if (result <= 32) MessageBoxA(Handle, "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

// --- Position keeping -------------------------------------------------------------------

bool TSetStopOrderDlg::SyncWithPosition(const InvestorPosition_Lite &record, const NewHoldingStop *added) {
  // Records of other keys are not this dialog's concern: false.
  if (!SameKey(record)) return false;
  const EArray<InvestorPosition_Lite> &positions = book_.Positions();
  // A true TrimToHolding means list_ was cut back to the holding.
  if (list_.TrimToHolding(positions, position_.Instrument, position_.Direction, position_.HedgeFlag)) {
    // A key closed entirely closes the dialog, also when rows without
    // prices are left.
    if (list_.first == nullptr || Holding() < 1) {
      PostMessageA(Handle, WM_CLOSE, 0, 0);
    } else {
      ResetEditors();
      XPRadioButton1Click(XPRadioButton1);
      PostWarning(stopwarning::kClosingFill);
    }
    return true;
  }
  const int held = Holding();
  if (held < 1) {
    PostMessageA(Handle, WM_CLOSE, 0, 0);
  } else if (held < list_.GetTotalVolume()) {
    ResetEditors();
    XPRadioButton1Click(XPRadioButton1);
  } else if (added == nullptr || added->volume < 1) {
    // The volume editor's maximum follows the holding.
    StopItem *item = XPEdit1->Visible ? EditedItem() : nullptr;
    if (item != nullptr) {
      const int limit = VolumeLimit(item->order);
      XPUpDown4->Max = limit;
      if (VolumeOf(XPEdit1->Text) > limit) XPEdit1->Text = std::to_string(limit);
    }
  } else {
    // A fill that opened volume comes with its stop settings. It is added, sorted by direction,
    // trimmed to the holding, shown and announced.
    list_.AddItem(position_.Instrument, added->volume, added->stop, added->trail, added->target, added->entry,
                  book_.DayFlagDefault());
    list_.Sort(position_.Direction);
    list_.TrimToHolding(positions, position_.Instrument, position_.Direction, position_.HedgeFlag);
    ResetEditors();
    XPRadioButton1Click(XPRadioButton1);
    PostWarning(stopwarning::kOpeningFill);
  }
  return true;
}

// --- The modal run ----------------------------------------------------------------------

namespace {

// Stage '3' is logged before the modal run and '4' after it.
void LogManualChange(StopOrderBook &book, char stage, const InvestorPosition_Lite &p) {
  char text[96];
  std::snprintf(text, sizeof text, "%c|手动修改|%s|%c|%c", stage, CodeOf(p).c_str(), p.Direction, p.HedgeFlag);
  book.Host().TradeLog(3009, text);
}

// A linear scan of the contract table. Null leaves the tick and default volume at 0.
const CContractInfo *ContractOf(STKPTR handle) {
  for (int i = 0; i < ContractCount; ++i) {
    if (SameInstrument(ContractTable[i].Instrument, handle)) return &ContractTable[i];
  }
  return nullptr;
}

// ShownStopDialog for the modal run, cleared however the run ends.
class ShownDialogScope {
 public:
  explicit ShownDialogScope(TSetStopOrderDlg *dialog) { ShownStopDialog = dialog; }
  ~ShownDialogScope() { ShownStopDialog = nullptr; }
  ShownDialogScope(const ShownDialogScope &) = delete;
  ShownDialogScope &operator=(const ShownDialogScope &) = delete;
};

}  // namespace

// position indexes book.Positions(). The result is 0 when nothing is shown, else the modal result.
int EditStopOrders(StopOrderBook &book, const StopDialogSettings &settings, const StopDialogRun &run,
                   int position) {
  EArray<InvestorPosition_Lite> &positions = book.Positions();
  if (position < 0 || position >= positions.GetCount()) return 0;
  // A copy, so that changes to the positions during the run do not alter the key being edited.
  const InvestorPosition_Lite p = positions.GetData()[position];
  // Only a held long or short position can be edited.
  if (p.Volume <= 0 || (p.Direction != tradecode::kLong && p.Direction != tradecode::kShort)) return 0;
  if (p.Instrument.market >= GetMarketCount()) {
    MessageBoxA(run.owner, "该商品不存在或不可交易。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return 0;
  }
  int result = 0;
  {
    TSetStopOrderDlg dialog(nullptr, book, settings);
    ShownDialogScope shown(&dialog);
    dialog.SetPosition(p);
    if (const CContractInfo *contract = ContractOf(p.Instrument)) {
      dialog.SetContract(contract->PriceTick, contract->DefaultCloseVolume);
    }
    LogManualChange(book, '3', p);
    // run.prepared, when set, sees the bound dialog before it is shown.
    if (run.prepared) run.prepared(dialog);
    if (settings.host != nullptr) settings.host->SetModalDialogFlags(true);
    result = dialog.ShowModal();
    if (settings.host != nullptr) settings.host->SetModalDialogFlags(false);
  }
  LogManualChange(book, '4', p);
  // Only the first record of the key is reported to the host.
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &r = positions.GetData()[i];
    if (SameInstrument(r.Instrument, p.Instrument) && r.Direction == p.Direction && r.HedgeFlag == p.HedgeFlag) {
      book.Host().StopCellsChanged(r);
      break;
    }
  }
  return result;
}
