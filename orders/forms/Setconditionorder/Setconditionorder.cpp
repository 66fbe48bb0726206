/*
 * Builds and runs the condition-order dialog in code. The constructor lays out the contract row,
 * the trigger group, the order rows, the advanced rows and the buttons, wires every handler, then
 * hides or moves rows according to settings. A caller presets the dialog with PresetFromOrderPanel
 * for a new order or LoadFromOrder for an existing one, then calls Execute. Click and change
 * handlers keep dependent controls visible or enabled, and contract_ (null means no tradable
 * contract) is shared by the summary, stepping and OK paths. On OK the controls become a
 * ConditionOrder, which passes ordered checks and is either written over the edited order or added
 * to the list.
 */
#include "orders/forms/Setconditionorder/Setconditionorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Configure.h"
#include "market/store/NamePrices.h"
#include "market/store/STKPTR.h"
#include "orders/TradeLog.h"
#include "orders/tasks/OrderScript.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/records/TradingFiles.h"

namespace conditiondlg {

constexpr uint8_t kTradingKind = 8;  // ..\cfg\Trading.ini through the configuration store
constexpr UINT kWarningBox = MB_ICONWARNING | MB_TOPMOST;
// A price counts as entered only above this threshold, so the 0 that NumberOr0 returns for blank
// or word fields reads as unset; OffTick uses the same value as its tolerance.
constexpr double kSetPrice = 0.0001;
// Range and default of the timeout seconds, shared by XPUpDown14 and the clamps in BuildOrder and
// LoadFromOrder.
constexpr int kMinTimeOut = 1;
constexpr int kMaxTimeOut = 32767;
constexpr int kDefaultTimeOut = 5;
// Range and default of the tick count, shared by XPUpDown2 and the clamps in BuildOrder and
// LoadFromOrder.
constexpr int kMaxTicks = 6;
constexpr int kDefaultTicks = 2;
constexpr int kOffsetSpacing = 60;
// The order matters: XPListBox1 lists these words in this order, XPListBox1Click maps a row index
// back to a word, and index 0 is its fallback.
const char *const kOrderPriceWords[] = {"对手价", "挂单价", "涨停价", "跌停价"};
// Each value becomes one picker button's caption and Tag, and XPButtonVolumePickerClick takes the
// volume from the Tag; the nine entries fill the 3 by 3 grid.
const int kPickerVolumes[9] = {1, 2, 3, 4, 5, 10, 15, 20, 50};

// A 2-pixel high lowered panel at x 8, used as a separator that the layout code moves by setting
// Top.
TPanel *Line(TComponent *owner, TWinControl *parent, const char *name, int y, int w) {
  TPanel *line = PlaceNamed<TPanel>(owner, parent, name, 8, y, w, 2);
  line->BevelOuter = bvLowered;
  return line;
}

// A borderless panel that holds a row of controls, so moving the panel's Top moves the whole row.
TPanel *Group(TComponent *owner, TWinControl *parent, const char *name, int x, int y, int w, int h) {
  TPanel *panel = PlaceNamed<TPanel>(owner, parent, name, x, y, w, h);
  panel->BevelOuter = bvNone;
  return panel;
}

// A 16 by 20 up-down. The price steppers get range -1..1 at 0, and their changes are vetoed, so
// they only report a direction.
TXPUpDown *Stepper(TComponent *owner, TWinControl *parent, const char *name, int x, int y, int min, int max,
                   int position) {
  TXPUpDown *updown = PlaceNamed<TXPUpDown>(owner, parent, name, x, y, 16, 20);
  updown->Min = min;
  updown->Max = max;
  updown->Position = position;
  return updown;
}

// Copies a control's Text into a std::string.
std::string TextOf(const TControl *control) { return AnsiString(control->Text).c_str(); }

// A price or volume text that is a whole number (surrounding blanks
// allowed); false for words and empty fields.
bool ReadNumber(const std::string &text, double *value) {
  // Leading blanks are skipped first, so a blank-only text counts as empty. strtod accepts a
  // decimal part, so " 3.5 " gives 3.5, while "3.5x" fails because text other than blanks remains.
  const char *begin = text.c_str();
  while (*begin == ' ') ++begin;
  if (*begin == '\0') return false;
  char *end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end != nullptr && *end == ' ') ++end;
  // When the text is refused, *value is left as the caller set it.
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Word prices such as "对手价" and empty fields give 0, which every check against kSetPrice treats as
// not entered.
double NumberOr0(const std::string &text) {
  double v = 0;
  return ReadNumber(text, &v) ? v : 0;
}

bool IsPriceWord(const std::string &text) {
  for (const char *word : kOrderPriceWords)
    if (text == word) return true;
  return false;
}

// A number counts as a price only above kSetPrice, so "0" is not accepted as a price.
bool IsSetPrice(const std::string &text) {
  double v = 0;
  return ReadNumber(text, &v) && v > kSetPrice;
}

// Off the tick: |v − floor(v / tick + 1e-7) × tick| > 0.0001.
bool OffTick(double value, double tick) {
  // A zero, negative or NaN tick never reports an off-tick value. Tick 0.2: 3.5/0.2 gives floor
  // 17, and 3.5 - 3.4 = 0.1 is off the tick; for 3.4 the added 1e-7 lifts a quotient a hair below
  // 17 to floor 17, so the difference is about 0.
  if (!(tick > 0)) return false;
  return std::fabs(value - std::floor(value / tick + 1e-7) * tick) > kSetPrice;
}

// Assumes low <= high; otherwise the result is low.
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

int IntOf(const std::string &text, int fallback) {
  double v = 0;
  // Non-numbers and values beyond the int range give the fallback; the cast truncates toward zero,
  // so "2.9" gives 2 and "-2.9" gives -2.
  if (!ReadNumber(text, &v) || v > 2147483647.0 || v < -2147483647.0) return fallback;
  return static_cast<int>(v);
}

// Offset-flag words of OffsetFlagList: at most 49 characters, at most five
// words of at most 9 bytes.
std::vector<std::string> OffsetWords(const std::string &list) {
  // Words are split at commas after the text is cut to 49 characters. "订立,转让" gives two words, an
  // empty list gives one empty word, and "a," gives "a" plus an empty word.
  std::vector<std::string> words;
  size_t start = 0;
  const std::string text = list.substr(0, 49);
  // The <= lets an empty word after a final comma be taken; start then passes the end and the loop
  // stops.
  while (words.size() < 5 && start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    words.push_back(text.substr(start, std::min<size_t>(comma - start, 9)));
    start = comma + 1;
  }
  return words;
}

// Exact, case-sensitive match against each word.
bool HasWord(const std::vector<std::string> &words, const char *word) {
  for (const std::string &w : words)
    if (w == word) return true;
  return false;
}

}  // namespace conditiondlg

using namespace conditiondlg;

// ---- Construction ----------------------------------------------------------------------

TSetConditionOrderDlg::TSetConditionOrderDlg(TComponent *AOwner, ConditionDialogContext context)
    : TForm(AOwner), context_(std::move(context)) {
  // The controls get fixed pixel positions; ShowAdvanced later replaces the height set here.
  Caption = "条件单设置";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = 430;
  Height = 473;
  Font()->Name = "宋体";
  Font()->Height = -12;
  // The Create steps must run before ConnectHandlers and before the settings below, because those
  // wire, move and hide the controls these steps create.
  CreateContractRow();
  CreateConditionGroup();
  CreateOrderRows();
  CreateAdvancedGroup();
  CreateButtons();
  ConnectHandlers();

  // The dialog starts without a contract, so the summary reports it not tradable and OK refuses
  // until a preset or the selector sets one.
  SetContract(nullptr);
  for (TXPRadioButton *radio : {XPRadioButton3, XPRadioButton4, XPRadioButton5}) radio->Font->Color = RGB(92, 92, 92);
  // Read directly from the defaults file path, with 1 when the key is missing;
  // ConditionAllowedCount and XPButton3Click read the same key through ConfigureMgr.
  atOpenInFile_ = GetPrivateProfileIntA("Option", "AllowConOrdAtOpen", 1,
                                       ConfigureMgr::GetDefaultsReadPath(kTradingKind).c_str()) != 0;
  ApplyOpeningSetting(atOpenInFile_);
  ApplyOffsetFlagList();
  // The create step runs only once every control exists and has its place.
  DoCreate();
}

TSetConditionOrderDlg::~TSetConditionOrderDlg() { DoDestroy(); }

void TSetConditionOrderDlg::CreateContractRow() {
  Label4 = PlaceLabel(this, this, "Label4", "商品:", 12, 16);
  XPComboBox4 = PlaceNamed<TXPComboBox>(this, this, "XPComboBox4", 60, 12, 140, 20);
  // Label2 shares the position of Label4; ShowAdvanced shows the selector row in advanced mode and
  // this summary label in simple mode.
  Label2 = PlaceLabel(this, this, "Label2", "", 12, 16);
  Bevel3 = Line(this, this, "Bevel3", 40, 414);
}

void TSetConditionOrderDlg::CreateConditionGroup() {
  LabelCondition = PlaceLabel(this, this, "LabelCondition", "条件:", 12, 52);
  Panel4 = Group(this, this, "Panel4", 60, 48, 362, 95);
  // The group's rows sit 25 px apart (tops 4, 29, 54, 79); PlaceConditionGroup and
  // ApplyOpeningSetting shift the rows below by multiples of 25.
  XPRadioButton6 = PlaceNamed<TXPRadioButton>(this, Panel4, "XPRadioButton6", 0, 4, 16, 18);
  XPComboBox1 = PlaceNamed<TXPComboBox>(this, Panel4, "XPComboBox1", 18, 2, 64, 20);
  XPComboBox1->Style = csDropDownList;
  for (const char *word : {"最新价", "买一价", "卖一价"}) XPComboBox1->Items->Add(word);
  XPComboBox1->ItemIndex = 0;
  LabelTicks1 = PlaceLabel(this, Panel4, "LabelTicks1", "连续", 86, 6);
  XPEdit2 = PlaceNamed<TXPEdit>(this, Panel4, "XPEdit2", 112, 2, 22, 20);
  // Matches kDefaultTicks, which the associated stepper starts at.
  XPEdit2->Text = "2";
  XPUpDown2 = Stepper(this, Panel4, "XPUpDown2", 134, 2, 1, kMaxTicks, kDefaultTicks);
  XPUpDown2->Associate = XPEdit2;
  LabelTicks2 = PlaceLabel(this, Panel4, "LabelTicks2", "笔", 152, 6);
  XPComboBox2 = PlaceNamed<TXPComboBox>(this, Panel4, "XPComboBox2", 170, 2, 44, 20);
  XPComboBox2->Style = csDropDownList;
  XPComboBox2->Items->Add(">=");
  XPComboBox2->Items->Add("<=");
  XPComboBox2->ItemIndex = 0;
  XPPriceEdit2 = PlaceNamed<TXPPriceEdit>(this, Panel4, "XPPriceEdit2", 218, 2, 80, 20);
  XPUpDownP2 = Stepper(this, Panel4, "XPUpDownP2", 298, 2, -1, 1, 0);
  XPRadioButton7 = PlaceCaptioned<TXPRadioButton>(this, Panel4, "XPRadioButton7", "交易所开盘时", 0, 29, 120, 18);
  XPRadioButton8 = PlaceCaptioned<TXPRadioButton>(this, Panel4, "XPRadioButton8", "时间到达", 0, 54, 80, 18);
  DateTimePicker1 = PlaceNamed<TDateTimePicker>(this, Panel4, "DateTimePicker1", 84, 51, 80, 20);
  DateTimePicker1->Kind = dtkTime;
  LabelTime = PlaceLabel(this, Panel4, "LabelTime", "时（本机时间）", 168, 55);
  XPRadioButton9 = PlaceCaptioned<TXPRadioButton>(this, Panel4, "XPRadioButton9", "预埋，手动发出", 0, 79, 130, 18);
  Bevel1 = Line(this, this, "Bevel1", 166, 414);
}

void TSetConditionOrderDlg::CreateOrderRows() {
  Label3 = PlaceLabel(this, this, "Label3", "买卖:", 12, 180);
  Panel1 = Group(this, this, "Panel1", 60, 179, 362, 22);
  XPRadioButton1 = PlaceCaptioned<TXPRadioButton>(this, Panel1, "XPRadioButton1", "买入", 0, 2, 50, 18);
  XPRadioButton2 = PlaceCaptioned<TXPRadioButton>(this, Panel1, "XPRadioButton2", "卖出", 52, 2, 50, 18);
  XPRadioButton1->Checked = true;
  // The four offset radios sit in their own panel, so ApplyOffsetFlagList sets their Left relative
  // to it.
  PanelOffset = Group(this, Panel1, "PanelOffset", 110, 0, 250, 22);
  XPRadioButton3 = PlaceCaptioned<TXPRadioButton>(this, PanelOffset, "XPRadioButton3", "订立", 0, 2, 58, 18);
  XPRadioButton4 = PlaceCaptioned<TXPRadioButton>(this, PanelOffset, "XPRadioButton4", "转今", 60, 2, 58, 18);
  XPRadioButton5 = PlaceCaptioned<TXPRadioButton>(this, PanelOffset, "XPRadioButton5", "转让", 120, 2, 58, 18);
  XPRadioButton10 = PlaceCaptioned<TXPRadioButton>(this, PanelOffset, "XPRadioButton10", "转今优先", 180, 2, 70, 18);
  XPRadioButton3->Checked = true;

  Label1 = PlaceLabel(this, this, "Label1", "价格:", 12, 207);
  Panel2 = Group(this, this, "Panel2", 60, 206, 362, 24);
  XPPriceEdit1 = PlaceNamed<TXPPriceEdit>(this, Panel2, "XPPriceEdit1", 0, 2, 90, 20);
  XPUpDownP1 = Stepper(this, Panel2, "XPUpDownP1", 90, 2, -1, 1, 0);
  LabelVolume = PlaceLabel(this, Panel2, "LabelVolume", "数量:", 120, 6);
  XPEdit3 = PlaceNamed<TXPEdit>(this, Panel2, "XPEdit3", 156, 2, 60, 20);
  XPEdit3->Text = "1";
  // The edit and the stepper must agree; SetVolume and BuildOrder write both.
  XPUpDown3 = Stepper(this, Panel2, "XPUpDown3", 216, 2, kConditionMinVolume, kConditionMaxVolume, 1);
  XPUpDown3->Associate = XPEdit3;

  // The pickers open over the rows below the fields they fill.
  XPListBox1 = PlaceNamed<TXPListBox>(this, this, "XPListBox1", 60, 230, 90, 64);
  // A row index of this list maps to kOrderPriceWords in XPListBox1Click.
  for (const char *word : kOrderPriceWords) XPListBox1->Items->Add(word);
  XPListBox1->Visible = false;
  PanelVolumePicker1 = PlaceNamed<TPanel>(this, this, "PanelVolumePicker1", 216, 230, 106, 68);
  PanelVolumePicker1->Visible = false;
  // Three columns 34 px apart and three rows 22 px apart: i = 4 lands in column 1, row 1, at (36,
  // 24).
  for (int i = 0; i < 9; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "XPButtonVolumePicker%d", i + 1);
    char caption[8];
    std::snprintf(caption, sizeof caption, "%d", kPickerVolumes[i]);
    VolumePicker[i] =
        PlaceCaptioned<TXPButton>(this, PanelVolumePicker1, name, caption, 2 + (i % 3) * 34, 2 + (i / 3) * 22, 32, 20);
    VolumePicker[i]->Tag = kPickerVolumes[i];
  }
}

void TSetConditionOrderDlg::CreateAdvancedGroup() {
  // ShowAdvanced moves this panel up 25 px for each condition setting that is switched off.
  Panel3 = Group(this, this, "Panel3", 12, 238, 410, 105);
  LabelStop = PlaceLabel(this, Panel3, "LabelStop", "止损:", 0, 6);
  XPPriceEdit3 = PlaceNamed<TXPPriceEdit>(this, Panel3, "XPPriceEdit3", 36, 2, 72, 20);
  XPUpDownP3 = Stepper(this, Panel3, "XPUpDownP3", 108, 2, -1, 1, 0);
  LabelTrailing = PlaceLabel(this, Panel3, "LabelTrailing", "浮动:", 136, 6);
  XPPriceEdit4 = PlaceNamed<TXPPriceEdit>(this, Panel3, "XPPriceEdit4", 172, 2, 72, 20);
  XPUpDownP4 = Stepper(this, Panel3, "XPUpDownP4", 244, 2, -1, 1, 0);
  LabelProfit = PlaceLabel(this, Panel3, "LabelProfit", "止盈:", 272, 6);
  XPPriceEdit5 = PlaceNamed<TXPPriceEdit>(this, Panel3, "XPPriceEdit5", 308, 2, 72, 20);
  XPUpDownP5 = Stepper(this, Panel3, "XPUpDownP5", 380, 2, -1, 1, 0);

  XPCheckBox8 = PlaceCaptioned<TXPCheckBox>(this, Panel3, "XPCheckBox8", "如果", 0, 34, 50, 18);
  XPEdit14 = PlaceNamed<TXPEdit>(this, Panel3, "XPEdit14", 52, 32, 48, 20);
  XPEdit14->Text = "5";
  // Starts at kDefaultTimeOut, matching the "5" in XPEdit14.
  XPUpDown14 = Stepper(this, Panel3, "XPUpDown14", 100, 32, kMinTimeOut, kMaxTimeOut, kDefaultTimeOut);
  XPUpDown14->Associate = XPEdit14;
  Label40 = PlaceLabel(this, Panel3, "Label40", "秒内未成交则撤单", 120, 36);
  XPCheckBox3 = PlaceCaptioned<TXPCheckBox>(this, Panel3, "XPCheckBox3", "并重新下单", 230, 34, 100, 18);

  LabelValidity = PlaceLabel(this, Panel3, "LabelValidity", "有效:", 0, 70);
  // Index 0 is 永久 and index 1 is 当日; BuildOrder sets ExpireDate only for index 1, and
  // WriteExpiredDefault stores the index.
  XPComboBox3 = PlaceNamed<TXPComboBox>(this, Panel3, "XPComboBox3", 36, 66, 72, 20);
  XPComboBox3->Style = csDropDownList;
  XPComboBox3->Items->Add("永久");
  XPComboBox3->Items->Add("当日");
  XPComboBox3->ItemIndex = 0;
}

void TSetConditionOrderDlg::CreateButtons() {
  Bevel4 = Line(this, this, "Bevel4", 350, 414);
  Label15 = PlaceLabel(this, this, "Label15", "说明: ", 12, 365);
  Label16 = PlaceLabel(this, this, "Label16", "条件满足时，系统按设定的参数自动下单。", 48, 365);
  XPButton3 = PlaceCaptioned<TXPButton>(this, this, "XPButton3", "简化", 12, 405, 64, 24);
  // Tag 1 means advanced mode, matching the 简化 caption; XPButton3Click flips the Tag before it
  // lays out.
  XPButton3->Tag = 1;
  Label46 = PlaceLabel(this, this, "Label46", "查看帮助", 90, 411);
  Label46->Font->Color = RGB(0, 0, 255);
  Label46->Cursor = crHandPoint;
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "确定", 262, 405, 75, 24);
  XPButton1->Default = true;
  XPButton2 = PlaceCaptioned<TXPButton>(this, this, "XPButton2", "取消", 345, 405, 75, 24);
  // Cancel closes through ModalResult alone, while OK runs XPButton1Click, which sets ModalResult
  // only after every check passes.
  XPButton2->ModalResult = mrCancel;
  XPButton2->Cancel = true;
}

void TSetConditionOrderDlg::ConnectHandlers() {
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  XPButton3->OnClick = [this](TObject *sender) { XPButton3Click(sender); };
  // The four offset radios share one handler, which reads 订立's state rather than the sender.
  for (TXPRadioButton *radio : {XPRadioButton3, XPRadioButton4, XPRadioButton5, XPRadioButton10})
    radio->OnClick = [this](TObject *sender) { XPRadioButton3Click(sender); };
  // The four trigger radios share one handler that reads the checked states, not the sender.
  for (TXPRadioButton *radio : {XPRadioButton6, XPRadioButton7, XPRadioButton8, XPRadioButton9})
    radio->OnClick = [this](TObject *sender) { XPRadioButton6Click(sender); };
  XPRadioButton1->OnClick = [this](TObject *) { UpdateSummary(); };
  XPRadioButton2->OnClick = [this](TObject *) { UpdateSummary(); };
  XPCheckBox8->OnClick = [this](TObject *sender) { XPCheckBox8Click(sender); };
  XPPriceEdit1->OnChange = [this](TObject *sender) { XPPriceEdit1Change(sender); };
  XPPriceEdit1->OnClick = [this](TObject *sender) { XPPriceEdit1Click(sender); };
  XPPriceEdit1->OnExit = [this](TObject *sender) { XPPriceEdit1Exit(sender); };
  XPListBox1->OnClick = [this](TObject *sender) { XPListBox1Click(sender); };
  for (TXPUpDown *updown : {XPUpDownP1, XPUpDownP2, XPUpDownP3, XPUpDownP4, XPUpDownP5}) {
    // All five price steppers share one handler, which finds the matching field by comparing the
    // sender.
    updown->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
      XPUpDownP3ChangingEx(sender, allow, value, direction);
    };
  }
  // Moving the mouse over the form or either panel hides both pickers.
  for (TControl *area : std::initializer_list<TControl *>{this, Panel3, Panel4})
    area->OnMouseMove = [this](TObject *sender, TShiftState, int, int) { FormMouseMove(sender); };
  XPEdit3->OnChange = [this](TObject *sender) { XPEdit3Change(sender); };
  XPEdit3->OnClick = [this](TObject *sender) { XPEdit3Click(sender); };
  XPEdit3->OnExit = [this](TObject *sender) { XPEdit3Exit(sender); };
  for (TXPButton *button : VolumePicker)
    button->OnClick = [this](TObject *sender) { XPButtonVolumePickerClick(sender); };
  XPComboBox4->OnChange = [this](TObject *sender) { XPComboBox4Change(sender); };
  XPComboBox4->OnDropDown = [this](TObject *sender) { XPComboBox4DropDown(sender); };
  XPComboBox4->OnExit = [this](TObject *sender) { XPComboBox4Exit(sender); };
  // A click runs the change logic too, so choosing an already selected item is still handled.
  XPComboBox4->OnClick = [this](TObject *sender) { XPComboBox4Change(sender); };
  Label46->OnClick = [this](TObject *sender) { Label46Click(sender); };
}

// Without the opening condition the rows below it move up one row.
void TSetConditionOrderDlg::ApplyOpeningSetting(bool allowed) {
  // The fixed tops equal what PlaceConditionGroup computes with the opening row off and the time
  // row on, a 25 px shift; this layout lasts until XPButton3Click runs PlaceConditionGroup.
  if (allowed) return;
  XPRadioButton7->Visible = false;
  XPRadioButton8->Top = 29;
  DateTimePicker1->Top = 26;
  LabelTime->Top = 30;
  XPRadioButton9->Top = 54;
  Panel4->Height = 70;
  Bevel1->Top = 141;
  Label3->Top = 155;
  Panel1->Top = 154;
  Label1->Top = 182;
  Panel2->Top = 181;
}

// Only the radios of the offered words show, packed from the left at 60 px
// in the order 订立, 转今, 转让, 转今优先; without 订立 and 转今优先 the two
// close radios keep their places.
void TSetConditionOrderDlg::ApplyOffsetFlagList() {
  // Read from the shared consign file, at most 49 characters, with "订立,转让" when the key is
  // missing.
  const std::string list = ReadConsignString(SharedConsignPath(), "UI", "OffsetFlagList", "订立,转让", 49);
  const std::vector<std::string> words = OffsetWords(list);
  const bool open = HasWord(words, "订立");
  const bool today = HasWord(words, "转今");
  // 转昨 counts as a close word and renames XPRadioButton5.
  const bool yesterday = HasWord(words, "转昨");
  const bool close = HasWord(words, "转让") || yesterday;
  const bool todayFirst = HasWord(words, "转今优先");
  if (yesterday) XPRadioButton5->Caption = "转昨";
  TXPRadioButton *radios[4] = {XPRadioButton3, XPRadioButton4, XPRadioButton5, XPRadioButton10};
  const bool shown[4] = {open, today, close, todayFirst};
  // "转今,转让" keeps places (60 and 120). "订立,转让" packs to 0 and 60, and all four words give 0, 60,
  // 120, 180.
  const bool keepPlaces = !open && !todayFirst;
  int left = 0;
  for (int i = 0; i < 4; ++i) {
    radios[i]->Visible = shown[i];
    if (!shown[i]) continue;
    radios[i]->Left = keepPlaces ? i * kOffsetSpacing : left;
    left += kOffsetSpacing;
  }
}

// ---- Presets ------------------------------------------------------------------------------

void TSetConditionOrderDlg::SetContract(const CContractInfo *contract) { contract_ = contract; }

int TSetConditionOrderDlg::Decimals() const {
  // Two decimals when no contract is set.
  return contract_ != nullptr ? PriceDecimals(contract_->Instrument.GetNameRecord()) : 2;
}

std::string TSetConditionOrderDlg::PriceText(double price) const {
  char text[64];
  // The nudge rounds values stored just below a rounding point upward: 2.675 is held as
  // 2.67499999…, which prints as 2.67 at two decimals, and as 2.68 with the nudge.
  std::snprintf(text, sizeof text, "%.*f", Decimals(), price + 0.00001);
  return text;
}

void TSetConditionOrderDlg::SetPriceText(const std::string &text) {
  XPPriceEdit1->Text = text.c_str();
  // The change handler is called directly, so the timeout row's visibility and the summary follow
  // the new text.
  XPPriceEdit1Change(XPPriceEdit1);
}

void TSetConditionOrderDlg::SetVolume(int volume) {
  // Out-of-range volumes are clamped, and the edit and the stepper get the same value.
  const int v = Clamp(volume, kConditionMinVolume, kConditionMaxVolume);
  XPEdit3->Text = std::to_string(v).c_str();
  XPUpDown3->Position = v;
}

void TSetConditionOrderDlg::CheckCondition(TXPRadioButton *radio) {
  // Checking the radio and then running its handler keeps the dependent fields enabled to match.
  radio->Checked = true;
  XPRadioButton6Click(radio);
}

void TSetConditionOrderDlg::CheckOffset(TXPRadioButton *radio) {
  // Running the offset handler shows or hides the stop and profit fields to match the radio.
  radio->Checked = true;
  XPRadioButton3Click(radio);
}

void TSetConditionOrderDlg::PresetFromOrderPanel(const CContractInfo *contract, int direction, int offset,
                                                 const std::string &price, int volume) {
  SetContract(contract);
  // A null edited_ makes StoreOrder add a new order instead of overwriting one.
  edited_ = nullptr;
  XPComboBox4->Text = contract != nullptr ? contract->InstrumentID : "";
  // offset 0 or below selects 订立, 2 selects XPRadioButton5, and any other value selects
  // XPRadioButton4; direction 1 is a sell, anything else a buy.
  CheckOffset(offset <= 0 ? XPRadioButton3 : (offset == 2 ? XPRadioButton5 : XPRadioButton4));
  (direction == 1 ? XPRadioButton2 : XPRadioButton1)->Checked = true;
  UpdateSummary();

  CheckCondition(XPRadioButton6);
  XPComboBox1->ItemIndex = conditionprice::kLast;
  XPEdit2->Text = "2";
  XPUpDown2->Position = kDefaultTicks;
  XPComboBox2->ItemIndex = 0;
  XPPriceEdit2->Text = "";

  // SetCO holds the mode Tag saved on OK, and the Tag is set to the opposite because
  // XPButton3Click flips it: a saved 1 ends in advanced mode, a saved 0 or none in simple mode.
  const int lastMode = ReadConsignInt(context_.investorConsign, "UI", "SetCO", 0);
  XPButton3->Tag = lastMode != 0 ? 0 : 1;
  XPButton3Click(XPButton3);

  // Volume and price come after the mode switch; SetPriceText decides the timeout row's
  // visibility, which the lines below read.
  SetVolume(volume);
  SetPriceText(price);

  const int sharedDefault = ReadConsignInt(SharedConsignPath(), "Script", "COExpiredDefault", 0);
  // The investor's own value wins, and the shared file's value is its default.
  const int expired = ReadConsignInt(context_.investorConsign, "Script", "COExpiredDefault", sharedDefault);
  // With the timeout row shown in advanced mode, a saved 1 selects 当日 and anything else 永久;
  // otherwise 当日 is chosen.
  XPComboBox3->ItemIndex = TimeOutRowShown() && AdvancedRowsShown() ? (expired == 1 ? 1 : 0) : 1;

  // The timeout box is ticked only when it is visible in advanced mode, and its handler then
  // enables the rest of its row.
  XPCheckBox8->Checked = TimeOutRowShown() && AdvancedRowsShown();
  XPCheckBox8Click(XPCheckBox8);
  XPCheckBox3->Checked = true;
  XPEdit14->Text = "5";
  XPUpDown14->Position = kDefaultTimeOut;
}

void TSetConditionOrderDlg::LoadFromOrder(const CContractInfo *contract, ConditionOrder &order) {
  SetContract(contract);
  // StoreOrder writes through this pointer on OK, so the caller's order must stay alive while the
  // dialog runs.
  edited_ = &order;
  XPComboBox4->Text = contract != nullptr ? contract->InstrumentID : order.InstrumentID;
  SetVolume(order.Volume);

  // '0' selects 订立, '1' XPRadioButton5, '6' XPRadioButton10, and anything else XPRadioButton4, for
  // which BuildOrder writes '3'.
  switch (order.OffsetFlag) {
    case '0': CheckOffset(XPRadioButton3); break;
    case '1': CheckOffset(XPRadioButton5); break;
    case '6': CheckOffset(XPRadioButton10); break;
    default: CheckOffset(XPRadioButton4); break;
  }
  (order.Direction == '1' ? XPRadioButton2 : XPRadioButton1)->Checked = true;
  UpdateSummary();

  switch (order.TriggerKind) {
    case conditiontrigger::kByHand: CheckCondition(XPRadioButton9); break;
    case conditiontrigger::kAtOpening: CheckCondition(XPRadioButton7); break;
    case conditiontrigger::kAtTime: {
      CheckCondition(XPRadioButton8);
      CTime32 t;
      t.value = order.TriggerTime;
      // The time becomes a fraction of a day: 14:30:00 is 52200 / 86400 ≈ 0.604.
      DateTimePicker1->Time = (t.Hour() * 3600.0 + t.Minute() * 60.0 + t.Second()) / 86400.0;
      break;
    }
    default:
      CheckCondition(XPRadioButton6);
      // Any other trigger kind is shown as a price condition; only kPriceAtMost selects "<=".
      XPComboBox2->ItemIndex = order.TriggerKind == conditiontrigger::kPriceAtMost ? 1 : 0;
      break;
  }
  // A PriceWord beyond kAsk1 falls back to the first entry.
  XPComboBox1->ItemIndex = order.PriceWord <= conditionprice::kAsk1 ? order.PriceWord : 0;
  const int ticks = Clamp(order.TickCount, 1, kMaxTicks);
  XPEdit2->Text = std::to_string(ticks).c_str();
  XPUpDown2->Position = ticks;
  const bool priceTrigger = order.TriggerKind == conditiontrigger::kPriceAtLeast ||
                            order.TriggerKind == conditiontrigger::kPriceAtMost;
  XPPriceEdit2->Text = priceTrigger ? PriceText(order.TriggerPrice).c_str() : "";

  // Any stop, take profit, timeout or expiry opens advanced mode; the Tag is set to the opposite
  // because the click flips it.
  const bool advanced = order.StopLoss > kSetPrice || order.TakeProfit > kSetPrice || order.TimeOut > 0 ||
                        order.ExpireDate != 0;
  XPButton3->Tag = advanced ? 0 : 1;
  XPButton3Click(XPButton3);
  XPComboBox3->ItemIndex = order.ExpireDate != 0 ? 1 : 0;

  switch (order.PriceKind) {
    case scriptprice::kFixed: SetPriceText(PriceText(order.OrderPrice)); break;
    case scriptprice::kCounterpartyPlus: SetPriceText("对手价"); break;
    case scriptprice::kQueue: SetPriceText("挂单价"); break;
    case scriptprice::kLimitUp: SetPriceText("涨停价"); break;
    case scriptprice::kLimitDown: SetPriceText("跌停价"); break;
    default: SetPriceText(""); break;
  }
  // The timeout row shows only for book-price words, as SetPriceText has just decided. A stored
  // timeout below 1, such as the -1 BuildOrder writes when none is set, shows the default 5.
  if (TimeOutRowShown()) {
    XPCheckBox8->Checked = order.TimeOut > 0;
    XPCheckBox8Click(XPCheckBox8);
    XPCheckBox3->Checked = order.ReInput != 0;
    const int seconds = order.TimeOut < kMinTimeOut ? kDefaultTimeOut : Clamp(order.TimeOut, kMinTimeOut, kMaxTimeOut);
    XPEdit14->Text = std::to_string(seconds).c_str();
    XPUpDown14->Position = seconds;
  }
  XPPriceEdit3->Text = order.StopLoss > kSetPrice ? PriceText(order.StopLoss).c_str() : "";
  // A trailing value is shown only together with a stop loss, as CheckTrailingAlone requires.
  XPPriceEdit4->Text =
      order.StopLoss > kSetPrice && order.Trailing > kSetPrice ? PriceText(order.Trailing).c_str() : "";
  XPPriceEdit5->Text = order.TakeProfit > kSetPrice ? PriceText(order.TakeProfit).c_str() : "";
}

// True only when OK passed every check and set mrOk.
bool TSetConditionOrderDlg::Execute() { return ShowModal() == mrOk; }

// ---- Mode ---------------------------------------------------------------------------------

int TSetConditionOrderDlg::ConditionAllowedCount() const {
  // Counts the enabled condition settings, 0 to 2; both default to enabled.
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  const bool atOpen = cfg.GetInt(kTradingKind, "Option", "AllowConOrdAtOpen", 1) != 0;
  const bool atTime = cfg.GetInt(kTradingKind, "Option", "AllowConOrdTime", 1) != 0;
  return (atOpen ? 1 : 0) + (atTime ? 1 : 0);
}

void TSetConditionOrderDlg::PlaceConditionGroup(bool atOpen, bool atTime) {
  XPRadioButton7->Visible = atOpen;
  for (TControl *c : std::initializer_list<TControl *>{XPRadioButton8, DateTimePicker1, LabelTime})
    c->Visible = atTime;
  // The rows below the group by the rows it has.
  const int rows = (atOpen ? 1 : 0) + (atTime ? 1 : 0);
  // Each row the group loses moves everything below it up 25 px. With none of the rows, the shift
  // is 50: XPRadioButton9 sits at 29, Panel4 is 45 high and Panel1 sits at 129.
  const int shift = (2 - rows) * 25;
  XPRadioButton7->Top = 29;
  XPRadioButton8->Top = atOpen ? 54 : 29;
  DateTimePicker1->Top = atOpen ? 51 : 26;
  LabelTime->Top = atOpen ? 55 : 30;
  XPRadioButton9->Top = 79 - shift;
  Panel4->Height = 95 - shift;
  Bevel1->Top = 166 - shift;
  Label3->Top = 180 - shift;
  Panel1->Top = 179 - shift;
  Label1->Top = 207 - shift;
  Panel2->Top = 206 - shift;
}

void TSetConditionOrderDlg::XPButton3Click(TObject *) {
  // Tag 1 means advanced; the flip comes before the layout so ShowAdvanced gets the new mode.
  XPButton3->Tag = XPButton3->Tag == 0 ? 1 : 0;
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  const bool atOpen = cfg.GetInt(kTradingKind, "Option", "AllowConOrdAtOpen", 1) != 0;
  const bool atTime = cfg.GetInt(kTradingKind, "Option", "AllowConOrdTime", 1) != 0;
  PlaceConditionGroup(atOpen, atTime);
  ShowAdvanced(XPButton3->Tag == 1);
}

// Buttons, notes and the form's height by the mode and the condition rows
// (both settings, one, none).
void TSetConditionOrderDlg::ShowAdvanced(bool advanced) {
  // missing is the number of condition rows hidden, 0 to 2.
  const int missing = 2 - ConditionAllowedCount();
  XPButton3->Caption = advanced ? "简化" : "高级";
  Bevel3->Visible = !advanced;
  Label2->Visible = !advanced;
  Label4->Visible = advanced;
  XPComboBox4->Visible = advanced;
  Panel3->Visible = advanced;
  // Advanced mode with both settings puts the buttons at 405 and the height at 473. Simple mode
  // with one setting off puts them at 267 and the height at 334.
  const int buttonsTop = (advanced ? 405 : 292) - missing * 25;
  for (TXPButton *b : {XPButton1, XPButton2, XPButton3}) b->Top = buttonsTop;
  if (advanced) {
    Label46->Top = buttonsTop + 6;
    Height = buttonsTop + 68;
    Panel3->Top = 238 - missing * 25;
  } else {
    Label46->Top = buttonsTop + 5;
    Height = 359 - missing * 25;
    // In simple mode the summary replaces the selector row, so it is refreshed.
    UpdateSummary();
  }
  PlaceNotes(buttonsTop);
}

void TSetConditionOrderDlg::PlaceNotes(int buttonsTop) {
  // The notes sit 40 px and the separator 55 px above the buttons.
  Label16->Top = buttonsTop - 40;
  Label15->Top = buttonsTop - 40;
  Bevel4->Top = buttonsTop - 55;
}

// ---- Field rules ----------------------------------------------------------------------

void TSetConditionOrderDlg::UpdateSummary() {
  if (contract_ == nullptr) {
    Label2->Caption = "指定的商品不可交易";
    return;
  }
  // The price text is cut to 15 characters; the volume uses IntOf's fallback 0 for non-numbers,
  // and the caption is cut to fit 160 bytes.
  const std::string price = TextOf(XPPriceEdit1).substr(0, 15);
  char text[160];
  std::snprintf(text, sizeof text, "%s，价格 %s，数量 %i", contract_->InstrumentID, price.c_str(),
                IntOf(TextOf(XPEdit3), 0));
  Label2->Caption = text;
}

// Mode and timeout state are read from visibility: Panel3 shows in advanced mode, and the timeout
// checkbox shows only for book prices.
bool TSetConditionOrderDlg::AdvancedRowsShown() const { return Panel3->Visible; }

bool TSetConditionOrderDlg::TimeOutRowShown() const { return XPCheckBox8->Visible; }

void TSetConditionOrderDlg::XPRadioButton3Click(TObject *) {
  // The stop, trailing and profit fields show only with 订立 checked; BuildOrder reads them only for
  // offset '0' as well.
  const bool open = XPRadioButton3->Checked;
  for (TControl *c : std::initializer_list<TControl *>{LabelStop, XPPriceEdit3, XPUpDownP3, LabelTrailing, XPPriceEdit4,
                                                       XPUpDownP4, LabelProfit, XPPriceEdit5, XPUpDownP5})
    c->Visible = open;
}

void TSetConditionOrderDlg::XPRadioButton6Click(TObject *) {
  // The price-trigger fields are enabled only for the price condition, and the time picker only
  // for the time condition.
  const bool price = XPRadioButton6->Checked;
  for (TControl *c : std::initializer_list<TControl *>{XPComboBox1, XPEdit2, XPUpDown2, XPComboBox2, XPPriceEdit2,
                                                       XPUpDownP2})
    c->Enabled = price;
  DateTimePicker1->Enabled = XPRadioButton8->Checked;
}

void TSetConditionOrderDlg::XPCheckBox8Click(TObject *) {
  // The timeout seconds, the re-order box and its label are usable only while the box is ticked.
  const bool on = XPCheckBox8->Checked;
  for (TControl *c : std::initializer_list<TControl *>{XPEdit14, XPUpDown14, XPCheckBox3, Label40}) c->Enabled = on;
}

void TSetConditionOrderDlg::XPPriceEdit1Change(TObject *) {
  XPListBox1->Visible = false;
  const std::string text = TextOf(XPPriceEdit1);
  // Only 对手价 and 挂单价 show the timeout row, matching BuildOrder, which keeps a timeout only for
  // those two price kinds.
  const bool bookPrice = text == "对手价" || text == "挂单价";
  for (TControl *c : std::initializer_list<TControl *>{XPCheckBox8, XPCheckBox3, XPEdit14, XPUpDown14, Label40})
    c->Visible = bookPrice;
  UpdateSummary();
}

void TSetConditionOrderDlg::XPPriceEdit1Click(TObject *) {
  // The list opens right under the price field in form coordinates, at the panel's offset plus the
  // field's offset.
  XPListBox1->Left = Panel2->Left + XPPriceEdit1->Left;
  XPListBox1->Top = Panel2->Top + XPPriceEdit1->Top + XPPriceEdit1->Height;
  XPListBox1->Visible = true;
  XPListBox1->BringToFront();
}

void TSetConditionOrderDlg::XPPriceEdit1Exit(TObject *) {
  // The list stays open when focus moved into it, so its click can still land. A text that is
  // neither a price above kSetPrice nor a price word, including an empty one, becomes 挂单价 when
  // context_.defaultPrice is nonzero, else 对手价.
  if (!XPListBox1->Focused()) XPListBox1->Visible = false;
  const std::string text = TextOf(XPPriceEdit1);
  if (IsSetPrice(text) || IsPriceWord(text)) return;
  SetPriceText(context_.defaultPrice != 0 ? "挂单价" : "对手价");
}

void TSetConditionOrderDlg::XPListBox1Click(TObject *) {
  const int index = XPListBox1->ItemIndex;
  // Rows 1 to 3 give their word; any other index, including -1 for no selection, gives 对手价.
  SetPriceText(index >= 1 && index <= 3 ? kOrderPriceWords[index] : kOrderPriceWords[0]);
  XPListBox1->Visible = false;
}

void TSetConditionOrderDlg::StepPriceField(TXPPriceEdit *field, int direction) {
  // Nothing happens without a contract or with a tick that is not positive.
  if (contract_ == nullptr || !(contract_->PriceTick > 0)) return;
  const double tick = contract_->PriceTick;
  double value = 0;
  if (!ReadNumber(TextOf(field), &value) || value <= kSetPrice) {
    value = 0;
    if (field != XPPriceEdit4) {
      // Start from the book: one tick inside it, so that the step lands on
      // the price itself.
      const StkQuoteRecord *quote = contract_->Instrument.GetQuote();
      const double divisor = PriceDivisor(contract_->Instrument.GetNameRecord());
      // Quote prices are read as unsigned integers scaled by PriceDivisor; a missing side falls
      // back to the other.
      const double bid = quote != nullptr ? static_cast<uint32_t>(quote->bid[0].price) / divisor : 0;
      const double ask = quote != nullptr ? static_cast<uint32_t>(quote->ask[0].price) / divisor : 0;
      if (direction > 0 && (ask > 0 || bid > 0)) value = (ask > 0 ? ask : bid) - tick;
      if (direction < 0 && (bid > 0 || ask > 0)) value = (bid > 0 ? bid : ask) + tick;
    }
  }
  // Results snap down onto the tick: with tick 0.2 and ask 3500.2, an empty field steps up from
  // 3500.0 to 3500.2, and 3500.3 steps up to 3500.4. An empty trailing field steps from 0 to 0.2,
  // and results below 0 become 0.
  double next = std::trunc(((direction > 0 ? value + tick : value - tick)) / tick + 0.000001) * tick;
  if (next < 0) next = 0;
  field->Text = PriceText(next).c_str();
  if (field->CanFocus()) field->SetFocus();
}

void TSetConditionOrderDlg::XPUpDownP3ChangingEx(TObject *sender, bool &allow, short, TUpDownDirection direction) {
  // The veto keeps the stepper at 0 in its -1..1 range, so each click only steps the matching
  // field.
  allow = false;
  TXPPriceEdit *fields[5] = {XPPriceEdit1, XPPriceEdit2, XPPriceEdit3, XPPriceEdit4, XPPriceEdit5};
  TXPUpDown *steppers[5] = {XPUpDownP1, XPUpDownP2, XPUpDownP3, XPUpDownP4, XPUpDownP5};
  for (int i = 0; i < 5; ++i) {
    if (sender != steppers[i]) continue;
    StepPriceField(fields[i], direction == updDown ? -1 : 1);
    return;
  }
}

// Returns true only when a price field has focus and was stepped.
bool TSetConditionOrderDlg::FormMouseWheel(bool forward) {
  for (TXPPriceEdit *field : {XPPriceEdit1, XPPriceEdit2, XPPriceEdit3, XPPriceEdit4, XPPriceEdit5}) {
    if (!field->Focused()) continue;
    StepPriceField(field, forward ? 1 : -1);
    return true;
  }
  return false;
}

void TSetConditionOrderDlg::WndProc(TMessage &message) {
  // The signed high word of WParam is the wheel delta; a positive delta steps up. A handled wheel
  // message does not reach the base handler.
  if (message.Msg == WM_MOUSEWHEEL && FormMouseWheel(static_cast<short>(HIWORD(message.WParam)) > 0)) {
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

void TSetConditionOrderDlg::FormMouseMove(TObject *) {
  // Both pickers close as soon as the mouse moves over the form or either panel.
  XPListBox1->Visible = false;
  PanelVolumePicker1->Visible = false;
}

void TSetConditionOrderDlg::XPEdit3Change(TObject *) {
  // Typing closes the volume picker and refreshes the summary.
  PanelVolumePicker1->Visible = false;
  UpdateSummary();
}

void TSetConditionOrderDlg::XPEdit3Click(TObject *) {
  PanelVolumePicker1->Left = Panel2->Left + XPEdit3->Left;
  // The picker opens under the volume field, at the panel's offset plus the field's offset.
  PanelVolumePicker1->Top = Panel2->Top + XPEdit3->Top + XPEdit3->Height;
  PanelVolumePicker1->Visible = true;
  PanelVolumePicker1->BringToFront();
}

void TSetConditionOrderDlg::XPEdit3Exit(TObject *) {
  // The picker stays open when focus moved to one of its buttons, so that button's click can land.
  for (TXPButton *button : VolumePicker)
    if (button->Focused()) return;
  PanelVolumePicker1->Visible = false;
}

void TSetConditionOrderDlg::XPButtonVolumePickerClick(TObject *sender) {
  auto *button = dynamic_cast<TXPButton *>(sender);
  if (button == nullptr) return;
  // The Tag holds the picker volume, and SetVolume clamps it and writes the edit and the stepper.
  SetVolume(static_cast<int>(button->Tag));
  PanelVolumePicker1->Visible = false;
}

// The selector's Tag: 0 typing, 1 the groups listed, 2 a group's contracts
// listed.
void TSetConditionOrderDlg::XPComboBox4DropDown(TObject *) {
  // The typed text is saved before the items are cleared and put back after the group names are
  // listed.
  const std::string text = TextOf(XPComboBox4);
  XPComboBox4->Items->Clear();
  EArray<ContractNameList> &groups = ProductGroups();
  for (int i = 0; i < groups.GetCount(); ++i) {
    const ContractNameList &g = groups.GetData()[i];
    XPComboBox4->Items->Add(std::string(g.Key, strnlen(g.Key, sizeof g.Key)).c_str());
  }
  XPComboBox4->Text = text.c_str();
  XPComboBox4->Tag = 1;
}

// With Tag 1 an item index picks a group; an index outside the groups returns and leaves Tag at 1.
void TSetConditionOrderDlg::XPComboBox4Change(TObject *) {
  if (XPComboBox4->Tag == 1) {
    // A group was chosen: its contracts, and the list opens again.
    const int index = XPComboBox4->ItemIndex;
    EArray<ContractNameList> &groups = ProductGroups();
    if (index < 0 || index >= groups.GetCount()) return;
    const ContractNameList g = groups.GetData()[index];
    XPComboBox4->Items->Clear();
    // The group's First..Last range is bounded by 0 and ContractCount, so bad bounds list fewer
    // contracts.
    for (int i = g.First; i <= g.Last && i >= 0 && i < ContractCount; ++i)
      XPComboBox4->Items->Add(ContractTable[i].InstrumentID);
    XPComboBox4->Tag = 2;
    // OnDropDown is detached while the list reopens, so it is not refilled with groups, and is
    // restored after.
    TNotifyEvent dropDown = std::exchange(XPComboBox4->OnDropDown, nullptr);
    XPComboBox4->DroppedDown = true;
    XPComboBox4->OnDropDown = std::move(dropDown);
    return;
  }
  // Otherwise the text is a contract code or a shortcut. A shortcut is replaced with OnChange
  // detached so this handler does not run again, and VK_END moves the caret to the end.
  std::string text = TextOf(XPComboBox4);
  if (const char *code = FindContractShortcut(text.c_str()); code != nullptr) {
    text = code;
    TNotifyEvent change = std::exchange(XPComboBox4->OnChange, nullptr);
    XPComboBox4->Text = text.c_str();
    XPComboBox4->OnChange = std::move(change);
    if (XPComboBox4->Focused()) XPComboBox4->Perform(WM_KEYDOWN, VK_END, 0);
  }
  // An unknown code sets contract_ to null, so the summary reports it and OK refuses.
  SetContract(FindContractInfo(text.c_str()));
}

void TSetConditionOrderDlg::XPComboBox4Exit(TObject *) { UpdateSummary(); }

void TSetConditionOrderDlg::Label46Click(TObject *) {
  // Only a result above 32 counts as opened; no opener, no address or a lower result shows the
  // error.
  if (context_.openAddress && !context_.helpAddress.empty() &&
      context_.openAddress(context_.helpAddress.c_str()) > 32) {
    return;
  }
  MessageBoxA(Handle, "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

// ---- OK --------------------------------------------------------------------------------------

bool TSetConditionOrderDlg::Refuse(const char *text, TWinControl *focus) {
  // Always returns false, so a check can end with return Refuse(…); the focus moves only when the
  // control can take it.
  MessageBoxA(Handle, text, "提示", kWarningBox);
  if (focus != nullptr && focus->CanFocus()) focus->SetFocus();
  return false;
}

void TSetConditionOrderDlg::XPButton1Click(TObject *) {
  // Resetting to mrNone keeps the dialog open whenever a step below returns early.
  ModalResult = mrNone;
  if (contract_ == nullptr) {
    Refuse("指定的商品不可交易。  ", XPComboBox4);
    return;
  }
  ConditionOrder order;
  // The zero fill leaves every field not set by BuildOrder at 0, such as the stops when 订立 is not
  // checked.
  std::memset(static_cast<void *>(&order), 0, sizeof order);
  if (!BuildOrder(order)) return;
  // The validity choice is saved before the checks, so it is kept even when a later check refuses.
  WriteExpiredDefault(XPComboBox3->ItemIndex);
  const bool priceCondition = XPRadioButton6->Checked;
  if (priceCondition && !CheckTriggerPrice(order)) return;
  if (priceCondition && !CheckStopsAgainst(order, order.TriggerPrice, true)) return;
  // Stops are checked against the order price only for a fixed price, since word prices carry no
  // number.
  if (order.PriceKind == scriptprice::kFixed && !CheckStopsAgainst(order, order.OrderPrice, false)) return;
  if (!CheckStopAgainstProfit(order) || !CheckTrailingAlone(order) || !AskOffTickPrices(order)) return;
  GetLocalTime(&order.TimeStamp);
  if (!StoreOrder(order)) return;
  // SetCO remembers the mode for the next PresetFromOrderPanel.
  if (!context_.investorConsign.empty()) {
    WritePrivateProfileStringA("UI", "SetCO", std::to_string(XPButton3->Tag).c_str(),
                               context_.investorConsign.c_str());
  }
  ModalResult = mrOk;
}

bool TSetConditionOrderDlg::BuildOrder(ConditionOrder &order) {
  // Copies at most 31 bytes of the code and writes no terminator itself.
  std::memcpy(order.InstrumentID, contract_->InstrumentID, strnlen(contract_->InstrumentID, 31));
  order.Instrument = contract_->Instrument;
  order.Direction = XPRadioButton1->Checked ? '0' : '1';
  // 订立 gives '0', XPRadioButton5 '1', XPRadioButton10 '6', and otherwise '3', which LoadFromOrder
  // maps back to XPRadioButton4.
  order.OffsetFlag = XPRadioButton3->Checked ? '0' : XPRadioButton5->Checked ? '1' : XPRadioButton10->Checked ? '6' : '3';
  order.HedgeFlag = hedge_;
  // A volume that is not a number becomes the minimum; the clamped value is written back to the
  // stepper and the edit.
  const int volume = Clamp(IntOf(TextOf(XPEdit3), kConditionMinVolume), kConditionMinVolume, kConditionMaxVolume);
  order.Volume = volume;
  XPUpDown3->Position = volume;
  XPEdit3->Text = std::to_string(volume).c_str();

  if (XPRadioButton6->Checked) {
    order.PriceWord = static_cast<uint8_t>(Clamp(XPComboBox1->ItemIndex, 0, conditionprice::kAsk1));
    order.TickCount = static_cast<uint8_t>(Clamp(IntOf(TextOf(XPEdit2), 1), 1, kMaxTicks));
    order.TriggerKind = XPComboBox2->ItemIndex == 1 ? conditiontrigger::kPriceAtMost : conditiontrigger::kPriceAtLeast;
    order.TriggerPrice = NumberOr0(TextOf(XPPriceEdit2));
  } else if (XPRadioButton8->Checked) {
    order.TriggerKind = conditiontrigger::kAtTime;
    SYSTEMTIME at;
    GetLocalTime(&at);
    const double fraction = static_cast<double>(DateTimePicker1->Time);
    // 0.604166… gives 52200 seconds, that is 14:30:00 on today's local date; the % 86400 turns a
    // rounding up to 86400 into 0.
    const int seconds = static_cast<int>(std::floor(fraction * 86400.0 + 0.5)) % 86400;
    at.wHour = static_cast<WORD>(seconds / 3600);
    at.wMinute = static_cast<WORD>(seconds / 60 % 60);
    at.wSecond = static_cast<WORD>(seconds % 60);
    order.TriggerTime = CTime32(at).value;
  } else {
    order.TriggerKind = XPRadioButton7->Checked ? conditiontrigger::kAtOpening : conditiontrigger::kByHand;
  }

  // The four words map to their price kinds; any other text is a fixed price, and a blank one
  // gives 0.
  const std::string price = TextOf(XPPriceEdit1);
  if (price == "对手价") {
    order.PriceKind = scriptprice::kCounterpartyPlus;
  } else if (price == "挂单价") {
    order.PriceKind = scriptprice::kQueue;
  } else if (price == "涨停价") {
    order.PriceKind = scriptprice::kLimitUp;
  } else if (price == "跌停价") {
    order.PriceKind = scriptprice::kLimitDown;
  } else {
    order.PriceKind = scriptprice::kFixed;
    order.OrderPrice = NumberOr0(price);
  }
  // -1 means no timeout; a timeout is set only for book prices with the box ticked.
  order.TimeOut = -1;
  const bool bookPrice =
      order.PriceKind == scriptprice::kCounterpartyPlus || order.PriceKind == scriptprice::kQueue;
  if (bookPrice && XPCheckBox8->Checked) {
    order.TimeOut = Clamp(IntOf(TextOf(XPEdit14), kDefaultTimeOut), kMinTimeOut, kMaxTimeOut);
    order.ReInput = XPCheckBox3->Checked ? 1 : 0;
  }
  // Stops and trailing are taken only when 订立 is checked.
  if (order.OffsetFlag == '0') {
    order.StopLoss = NumberOr0(TextOf(XPPriceEdit3));
    order.TakeProfit = NumberOr0(TextOf(XPPriceEdit5));
    order.Trailing = NumberOr0(TextOf(XPPriceEdit4));
  }
  if (XPComboBox3->ItemIndex == 1) {
    // 当日 takes ExpireDate from context_.tradeDate's text, and 0 when no callback is set or the
    // text is not a number.
    order.ExpireDate = context_.tradeDate ? IntOf(context_.tradeDate(), 0) : 0;
  }
  return true;
}

void TSetConditionOrderDlg::WriteExpiredDefault(int index) {
  if (context_.investorConsign.empty()) return;
  // An index of -1 (no selection) is stored as 0.
  WritePrivateProfileStringA("Script", "COExpiredDefault", std::to_string(index < 0 ? 0 : index).c_str(),
                             context_.investorConsign.c_str());
}

bool TSetConditionOrderDlg::CheckTriggerPrice(const ConditionOrder &order) {
  // A price condition needs a trigger price above kSetPrice; a blank or word field reads as 0 and
  // is refused.
  if (order.TriggerPrice > kSetPrice) return true;
  return Refuse("请指定条件价格。  ", XPPriceEdit2);
}

// The stops of a buy lie below the reference and its take profit above;
// a sell the other way round.
bool TSetConditionOrderDlg::CheckStopsAgainst(const ConditionOrder &order, double reference, bool againstTrigger) {
  // Example: a buy with reference 3500 and a stop of 3510 is refused with the 小于 message and
  // focuses the stop field.
  const bool stop = order.StopLoss > kSetPrice;
  const bool profit = order.TakeProfit > kSetPrice;
  if (!stop && !profit) return true;
  const bool buy = order.Direction == '0';
  if (stop && buy && order.StopLoss >= reference)
    return Refuse(againstTrigger ? "止损价应小于触发价格。  " : "止损价应小于下单价格。  ", XPPriceEdit3);
  if (stop && !buy && order.StopLoss <= reference)
    return Refuse(againstTrigger ? "止损价应大于触发价格。  " : "止损价应大于下单价格。  ", XPPriceEdit3);
  if (profit && buy && order.TakeProfit <= reference)
    return Refuse(againstTrigger ? "止盈价应大于触发价格。  " : "止盈价应大于下单价格。  ", XPPriceEdit5);
  if (profit && !buy && order.TakeProfit >= reference)
    return Refuse(againstTrigger ? "止盈价应小于触发价格。  " : "止盈价应小于下单价格。  ", XPPriceEdit5);
  return true;
}

bool TSetConditionOrderDlg::CheckStopAgainstProfit(const ConditionOrder &order) {
  // Runs only when both a stop and a take profit are set; a buy needs stop < profit, a sell needs
  // stop > profit.
  if (!(order.StopLoss > kSetPrice && order.TakeProfit > kSetPrice)) return true;
  const bool buy = order.Direction == '0';
  if (buy && order.StopLoss >= order.TakeProfit) return Refuse("止损价应小于止盈价。  ", XPPriceEdit3);
  if (!buy && order.StopLoss <= order.TakeProfit) return Refuse("止损价应大于止盈价。  ", XPPriceEdit3);
  return true;
}

bool TSetConditionOrderDlg::CheckTrailingAlone(const ConditionOrder &order) {
  // A trailing value passes only with a stop loss above kSetPrice.
  if (!(order.Trailing > kSetPrice) || order.StopLoss > kSetPrice) return true;
  return Refuse("浮动止损必须与止损同时指定，单独使用时浮动止损无效。  ", XPPriceEdit4);
}

// A price off the tick may fail when the stop is placed at its own price:
// the user confirms or goes back to the field.
bool TSetConditionOrderDlg::AskOffTickPrices(const ConditionOrder &order) {
  struct Question {
    double value;
    const char *word;  // the field's name in the text
    const char *use;   // the setting that orders at the field's price
    TXPPriceEdit *field;
  };
  const Question questions[] = {
      {order.StopLoss, "止损价", "止损时以止损价下单", XPPriceEdit3},
      {order.Trailing, "浮动止损", "止损时以止损价下单", XPPriceEdit4},
      {order.TakeProfit, "止盈价", "止盈时以止盈价下单", XPPriceEdit5},
  };
  // The message prints the contract tick with the contract's decimals; OK accepts the price and
  // goes on to the next one, Cancel focuses its field and fails.
  const double tick = contract_->PriceTick;
  for (const Question &q : questions) {
    if (!(q.value > kSetPrice) || !OffTick(q.value, tick)) continue;
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s不是 %.*f 的倍数。如启用了“%s”功能，下单可能失败。  \r\n如需修改%s，请点击“取消”。  ", q.word,
                  Decimals(), tick, q.use, q.word);
    if (MessageBoxA(Handle, text, "提示", MB_OKCANCEL | MB_ICONWARNING) == IDOK) continue;
    if (q.field->CanFocus()) q.field->SetFocus();
    return false;
  }
  return true;
}

bool TSetConditionOrderDlg::StoreOrder(ConditionOrder &order) {
  // An edited order is overwritten in place and logged as "1|".
  if (edited_ != nullptr) {
    *edited_ = order;
    if (context_.tradeLog) context_.tradeLog(tradelog::kConditionChannel, "1|");
    return true;
  }
  // A negative index from Add means the order was not added; a new order is logged as "0|".
  if (ConditionOrderList().Add(order) < 0) {
    MessageBoxA(Handle, "内存不足，无法添加条件单。", "错误", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  if (context_.tradeLog) context_.tradeLog(tradelog::kConditionChannel, "0|");
  return true;
}
