// The form of the trading parameter dialog: its controls, page switching,
// the help link and the deal sound's play and browse buttons.
#include "settings/Option/Optiondlg.h"

#include <initializer_list>
#include <utility>

#include "controls/DialogPlace.h"
#include "core/config/Configure.h"
#include "platform/display/Sound.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ShellApi.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/PlaceControl.h"
#include "trading/records/TradingFiles.h"

namespace {

// The client area's size; the tab control's width (648 - 16 = 632) and the off-screen position of
// 取消 are both derived from these two values.
constexpr int kClientWidth = 648;
constexpr int kClientHeight = 443;
// Page panels in the tab control's coordinates.
constexpr int kPageLeft = 8, kPageTop = 28, kPageWidth = 616, kPageHeight = 348;
// The first argument passed to every ConfigureMgr lookup in this file, used for both the
// OnlySpeculation flag and the OptionHelp address.
constexpr uint8_t kUserSettingKind = 7;
constexpr const char *kDefaultHelp = "https://example.com/help/trade/option.htm";

using dialog_place::AddButton;
using dialog_place::AddCheck;
using dialog_place::AddCombo;
using dialog_place::AddLabel;
using dialog_place::AddNumber;
using dialog_place::AddPanel;

// Adds ES_NUMBER to the edit's window style, so the edit accepts only typed digits and not a minus
// sign. Reading Handle makes the edit's window exist first.
void DigitsOnly(TXPEdit *edit) {
  const HWND handle = edit->Handle;
  SetWindowLongA(handle, GWL_STYLE, GetWindowLongA(handle, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
}

// The anchor of a page on the help page.
const char *HelpAnchor(int page) {
  // Pages 1, 3 and 6 have no anchor of their own, so their help address is the configured base
  // address with nothing appended.
  switch (page) {
    case 0:
      return "#option1";
    case 2:
      return "#option2";
    case 4:
      return "#defvol";
    case 5:
      return "#shortcut";
    case 7:
      return "#autostop";
    default:
      return "";
  }
}

// Uses FindFirstFileA rather than opening the file. A missing path gives false, and so does a
// directory, because a directory cannot be played.
bool SoundFileSize(const std::string &path, unsigned long long *size) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  // The search handle is closed as soon as the first match has been read, so no handle stays open
  // on any return path.
  FindClose(find);
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  *size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

}  // namespace

// FOnlySpeculation is read before any control exists, and CurrentPage later uses it to map tabs to
// pages.
TOptionDlg::TOptionDlg(TComponent *AOwner, TradeOptionsContext context)
    : TForm(AOwner), FContext(std::move(context)) {
  FOnlySpeculation = ConfigureMgr::Instance()->GetInt(kUserSettingKind, "Trade", "OnlySpeculation", 0) != 0;
  FOrderLayout = FContext.orderLayout;
  // The order matters: BuildForm creates every control that ConnectHandlers and LoadSettings
  // dereference, and DoCreate runs only after the controls hold the loaded settings.
  BuildForm();
  ConnectHandlers();
  LoadSettings();
  DoCreate();
}

// Matches the DoCreate call made at the end of the constructor.
TOptionDlg::~TOptionDlg() { DoDestroy(); }

// Empty without a logged-in investor: nothing is written then.
std::string TOptionDlg::InvestorFile() const {
  // The investor id must pass IsValidInvestorID before it is turned into a path.
  return IsValidInvestorID(FContext.investorID.c_str()) ? InvestorConsignPath(FContext.investorID) : std::string();
}

void TOptionDlg::BuildForm() {
  Caption = "交易参数设置";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font->Name = "宋体";
  Font->Height = -12;

  // The tab control fills the width minus 8 pixels on each side. Its 384-pixel height leaves the
  // help link and 确定 below it, at y 404 to 410.
  XPTabControl1 = PlaceControl<TXPTabControl>(this, this, 8, 8, kClientWidth - 16, 384);
  // All eight tab captions are always added here. The tab-to-page mapping in CurrentPage depends
  // on this order.
  for (const char *tab : {"交易界面", "快捷操作", "止损止盈", "自动止损止盈", "默认开仓手数", "默认平仓手数",
                          "默认投保标记", "快捷键"})
    XPTabControl1->Tabs->Add(tab);

  // The pages lie on the tab control's body.
  TXPTabControl *tabs = XPTabControl1;
  // All five page panels share one rectangle inside the tab control. ShowPage keeps at most one of
  // the first four visible at a time.
  Panel10 = AddPanel(this, tabs, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  Panel4 = AddPanel(this, tabs, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  Panel20 = AddPanel(this, tabs, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  Panel19 = AddPanel(this, tabs, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  PanelF1 = AddPanel(this, tabs, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  // PanelF1 is left out of ShowPage's panel list, so it stays hidden for the whole life of the
  // dialog.
  PanelF1->Visible = false;
  BuildPage0();
  BuildPages12();
  BuildPage3();
  BuildPage47();
  BuildQuickKeys();

  // Label55 is styled as a link: blue, underlined, with a hand cursor. Its click goes to HelpFor
  // with the current page.
  Label5 = AddLabel(this, this, 16, 410, "修改参数前，请先");
  Label55 = AddLabel(this, this, 112, 410, "查看帮助");
  Label55->Font->Color = clBlue;
  Label55->Font->Style = TFontStyles{fsUnderline};
  Label55->Cursor = crHandPoint;
  XPButton5 = AddButton(this, this, 452, 404, 80, "全部复位");
  // 全部复位 starts hidden. ShowPage shows it only on pages 3 to 6.
  XPButton5->Visible = false;
  XPButton1 = AddButton(this, this, 552, 404, 80, "确定");
  // Default makes Enter press 确定.
  XPButton1->Default = true;
  // Outside the client area: Esc and the close box cancel.
  XPButton2 = AddButton(this, this, kClientWidth + 40, kClientHeight + 40, 75, "取消");
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
}

void TOptionDlg::BuildPage0() {
  TPanel *p = Panel10;
  AddLabel(this, p, 8, 4, "※ 本页设置只对下单界面有效，对快捷操作及止损止盈无效。");
  XPCheckBox30 = AddCheck(this, p, 8, 26, 120, "键盘下单");
  LabelF5 = AddLabel(this, p, 8, 50, "默认下单价格:");
  XPComboBoxF5 = AddCombo(this, p, 100, 47, 100, {"对手价", "挂单价"});
  LabelAutopending = AddLabel(this, p, 8, 74, "非交易时段下单:");
  XPComboBoxAutopending = AddCombo(this, p, 112, 71, 160, {"提示是否转为预埋单", "自动转为预埋单", "不转为预埋单"});
  XPCheckBox16 = AddCheck(this, p, 8, 98, 130, "交易窗口自动隐藏");
  AddLabel(this, p, 140, 100, "(仅在窗口浮动时有效)");
  XPCheckBox17 = AddCheck(this, p, 8, 120, 130, "启用下单工具栏");
  AddLabel(this, p, 140, 122, "(仅在窗口浮动时有效)");
  XPCheckBoxAutoAdjustPrice = AddCheck(this, p, 8, 142, 292, "使用“对手价、挂单价、最新价”下单时，调整");
  // AddNumber returns the edit and its up-down as a pair, with the up-down limited to 1..20 price
  // ticks here.
  std::tie(XPEdit15, XPUpDown19) = AddNumber(this, p, 302, 140, 36, 1, 20);
  AddLabel(this, p, 358, 144, "价位发出委托");
  XPCheckBox6 = AddCheck(this, p, 8, 164, 260, "同步切换行情窗口中的商品");
  XPCheckBox3 = AddCheck(this, p, 8, 186, 260, "双击未完成的委托直接撤单，无需确认");
  XPCheckBox11 = AddCheck(this, p, 8, 208, 260, "双击已完成的开仓委托时进入平仓界面");
  XPCheckBox18 = AddCheck(this, p, 8, 230, 260, "发出委托后显示“当日委托”");
  XPCheckBox13 = AddCheck(this, p, 8, 252, 300, "发出平仓、平今委托后自动切换回“开仓”状态");
  XPCheckBox14 = AddCheck(this, p, 8, 274, 120, "一键下单");
  XPCheckBox12 = AddCheck(this, p, 8, 298, 130, "成交后播放提示音:");
  XPEdit1 = PlaceControl<TXPEdit>(this, p, 140, 296, 200, 20);
  // 259 characters, the same limit that XPButton4Click applies when it copies a chosen file name
  // into this edit.
  XPEdit1->MaxLength = 259;
  // The button has no caption; XPButton3DrawCaption paints a play triangle on its face instead.
  XPButton3 = AddButton(this, p, 344, 295, 23, "");
  XPButton4 = AddButton(this, p, 370, 295, 60, "浏览...");
  XPCheckBoxLock = AddCheck(this, p, 8, 322, 40, "如");
  // The idle-lock delay in minutes, 1..32767.
  std::tie(XPEdit5, XPUpDown7) = AddNumber(this, p, 48, 320, 46, 1, 32767);
  AddLabel(this, p, 114, 324, "分钟没有操作则自动锁定");

  AddLabel(this, p, 360, 26, "版面设置:");
  XPRadioButton1 = PlaceControl<TXPRadioButton>(this, p, 430, 24, 150, 17);
  XPRadioButton1->Caption = "使用上下交易窗口";
  XPRadioButton2 = PlaceControl<TXPRadioButton>(this, p, 430, 46, 150, 17);
  XPRadioButton2->Caption = "使用左右交易窗口";
  XPComboBox4 = AddCombo(this, p, 430, 70, 80, {"持仓", "委托", "成交", "条件单"});
  XPComboBox6 = AddCombo(this, p, 520, 70, 80, {"持仓", "委托", "成交", "条件单"});
  XPCheckBox25 = AddCheck(this, p, 300, 164, 310, "如平仓可用数量不足，自动撤销未成交的平仓委托");
  LabelF33 = AddLabel(this, p, 300, 188, "下单区颜色:");
  XPComboBox5 = AddCombo(this, p, 380, 185, 60, {"白", "蓝", "灰"});
  XPCheckBoxF25 = AddCheck(this, p, 300, 210, 150, "价格随行情刷新");

  // Kept, never shown.
  XPCheckBox10 = AddCheck(this, p, 0, 0, 10, "使用浮动的交易窗口");
  XPCheckBox2 = AddCheck(this, p, 0, 0, 10, "");
  XPCheckBox7 = AddCheck(this, p, 0, 0, 10, "");
  XPCheckBox8 = AddCheck(this, p, 0, 0, 10, "");
  XPCheckBox15 = AddCheck(this, p, 0, 0, 10, "");
  std::tie(XPEdit8, XPUpDown9) = AddNumber(this, p, 0, 0, 10, 0, 32767);
  XPCheckBox19 = AddCheck(this, p, 0, 0, 10, "");
  XPCheckBox20 = AddCheck(this, p, 0, 0, 10, "");
  for (TControl *hidden : std::initializer_list<TControl *>{XPCheckBox10, XPCheckBox2, XPCheckBox7, XPCheckBox8,
                                                            XPCheckBox15, XPEdit8, XPUpDown9, XPCheckBox19,
                                                            XPCheckBox20})
    hidden->Visible = false;
}

void TOptionDlg::BuildPages12() {
  // Panel1 and Panel2 both live inside Panel4. Panel2 starts 130 pixels down, below Panel1, and
  // ShowPage moves it to the top when page 2 shows it alone.
  Panel1 = AddPanel(this, Panel4, 0, 0, kPageWidth, 120);
  TPanel *p = Panel1;
  AddLabel(this, p, 8, 4, "※ 以下设置只对快捷平仓、快捷反手、快捷锁仓有效");
  XPCheckBox1 = AddCheck(this, p, 8, 30, 50, "调整");
  // An offset in price ticks that may be negative (-10000..32767). Because DigitsOnly blocks the
  // minus key, a negative value can be reached only through the arrows.
  std::tie(XPEdit6, XPUpDown1) = AddNumber(this, p, 60, 28, 50, -10000, 32767);
  AddLabel(this, p, 130, 32, "个价位发出委托。");
  XPCheckBox4 = AddCheck(this, p, 8, 56, 80, "如发出委托");
  std::tie(XPEdit7, XPUpDown2) = AddNumber(this, p, 90, 54, 50, 1, 32767);
  AddLabel(this, p, 160, 58, "秒后仍未全部成交，则撤单。");
  XPCheckBox27 = AddCheck(this, p, 8, 82, 80, "如发出委托");
  std::tie(XPEdit9, XPUpDown14) = AddNumber(this, p, 90, 80, 50, 1, 32767);
  AddLabel(this, p, 160, 84, "秒后仍未全部成交，则撤单，并重新委托。");

  Panel2 = AddPanel(this, Panel4, 0, 130, kPageWidth, 210);
  p = Panel2;
  AddLabel(this, p, 8, 4, "※ 以下设置只对止损止盈有效");
  AddLabel(this, p, 8, 30, "连续");
  // The count of consecutive ticks that triggers a stop is limited to 1..6.
  std::tie(XPEdit12, XPUpDown4) = AddNumber(this, p, 40, 26, 30, 1, 6);
  AddLabel(this, p, 90, 30, "笔");
  XPComboBox2 = AddCombo(this, p, 110, 26, 70, {"最新价", "买卖价"});
  AddLabel(this, p, 186, 30, "达到或超过指定价位时，触发止损。");
  AddLabel(this, p, 8, 54, "连续");
  std::tie(XPEdit4, XPUpDown6) = AddNumber(this, p, 40, 50, 30, 1, 6);
  AddLabel(this, p, 90, 54, "笔");
  XPComboBox3 = AddCombo(this, p, 110, 50, 70, {"最新价", "买卖价"});
  AddLabel(this, p, 186, 54, "达到或超过指定价位时，触发止盈。");
  AddLabel(this, p, 8, 78, "止损时按照");
  XPComboBox8 = AddCombo(this, p, 80, 74, 80, {"对手价", "挂单价", "停板价", "止损价"});
  AddLabel(this, p, 166, 78, "发出委托。");
  AddLabel(this, p, 300, 78, "止盈时按照");
  XPComboBox7 = AddCombo(this, p, 372, 74, 80, {"对手价", "挂单价", "停板价", "止盈价"});
  AddLabel(this, p, 458, 78, "发出委托。");
  XPCheckBox21 = AddCheck(this, p, 8, 102, 80, "买入调整");
  std::tie(XPEdit2, XPUpDown3) = AddNumber(this, p, 90, 100, 50, -10000, 32767);
  AddLabel(this, p, 160, 104, "个价位发出委托。");
  XPCheckBox28 = AddCheck(this, p, 300, 102, 80, "卖出调整");
  std::tie(XPEdit11, XPUpDown16) = AddNumber(this, p, 382, 100, 50, -10000, 32767);
  AddLabel(this, p, 452, 104, "个价位发出委托。");
  XPCheckBox22 = AddCheck(this, p, 8, 128, 80, "如发出委托");
  std::tie(XPEdit3, XPUpDown5) = AddNumber(this, p, 90, 126, 50, 1, 32767);
  AddLabel(this, p, 160, 130, "秒后仍未全部成交，则撤单。");
  XPCheckBox29 = AddCheck(this, p, 8, 154, 80, "如发出委托");
  std::tie(XPEdit13, XPUpDown17) = AddNumber(this, p, 90, 152, 50, 1, 32767);
  AddLabel(this, p, 160, 156, "秒后仍未全部成交，则撤单，并重新委托。");
  AddLabel(this, p, 8, 182, "止损止盈单默认有效期:");
  XPComboBox1 = AddCombo(this, p, 150, 178, 120, {"触发前永久有效", "当日有效"});
}

void TOptionDlg::BuildPage3() {
  TPanel *p = Panel20;
  // The runs of spaces in this caption leave room for the three edits placed at x 140, 272 and 428
  // on the same line.
  Label17 = AddLabel(this, p, 8, 8,
                     "开仓后，以成交价调整         价位止损，调整         价位止盈。浮动止损为         价位。");
  std::tie(XPEdit20, XPUpDown10) = AddNumber(this, p, 140, 4, 40, 0, 32767);
  std::tie(XPEdit22, XPUpDown11) = AddNumber(this, p, 272, 4, 40, 0, 32767);
  std::tie(XPEdit23, XPUpDown12) = AddNumber(this, p, 428, 4, 40, 0, 32767);
  // Each edit starts at "0", which the hint below says means the feature is not used.
  for (TXPEdit *edit : {XPEdit20, XPEdit22, XPEdit23}) edit->Text = "0";
  Label52 = AddLabel(this, p, 8, 36, "------");
  Label53 = AddLabel(this, p, 80, 36, "--");
  XPButton37 = AddButton(this, p, 520, 32, 80, "修改");
  Label54 = AddLabel(this, p, 8, 60, "请先选择商品。数值填写完毕请按“修改”按钮。填 0 表示不使用此功能。");
  XPListBox2 = PlaceControl<TXPListBox>(this, p, 8, 80, kPageWidth - 16, kPageHeight - 88);
  XPListBox2->Style = lbOwnerDrawFixed;
  // The rows are owner-drawn. Adding 8 pixels to the default item height gives XPListBox2DrawItem
  // extra room in each row.
  XPListBox2->ItemHeight = XPListBox2->ItemHeight + 8;
}

void TOptionDlg::BuildPage47() {
  TPanel *p = Panel19;
  Label36 = AddLabel(this, p, 8, 8, "默认手数:");
  // XPEdit16 and XPComboBox9 share the same spot at 72,4, as do Label36 and Label44 at 8,8.
  // Panel19 serves pages 4 to 7, so these controls overlap on one panel.
  std::tie(XPEdit16, XPUpDown8) = AddNumber(this, p, 72, 4, 60, 1, 32767);
  XPComboBox9 = AddCombo(this, p, 72, 4, 80, {});
  Label44 = AddLabel(this, p, 8, 8, "快捷健:");
  XPEdit17 = PlaceControl<TXPEdit>(this, p, 60, 4, 60, 20);
  XPEdit17->MaxLength = 6;
  Label45 = AddLabel(this, p, 130, 8, "代表:");
  XPEdit18 = PlaceControl<TXPEdit>(this, p, 170, 4, 86, 20);
  XPEdit18->MaxLength = 20;
  XPButton34 = AddButton(this, p, 192, 3, 60, "修改");
  XPButton35 = AddButton(this, p, 330, 3, 60, "删除");
  XPListBox1 = PlaceControl<TXPListBox>(this, p, 8, 34, kPageWidth - 16, kPageHeight - 42);
  XPListBox1->Style = lbOwnerDrawFixed;
  // The list lays its rows out in four columns.
  XPListBox1->Columns = 4;
  XPListBox1->ItemHeight = XPListBox1->ItemHeight + 8;
}

void TOptionDlg::BuildQuickKeys() {
  // One entry per quick-order key, in id order. A non-empty group starts a new heading line above
  // that key.
  static const struct {
    const char *group;
    const char *caption;
  } kKeys[tradeoptions::kQuickKeyCount] = {
      {"买卖、开平快捷键", "买入:"},   {"", "卖出:"},          {"", "开仓:"},
      {"", "平仓:"},                   {"", "平今:"},          {"快速超价快捷键", "卖价买进:"},
      {"", "买价买进:"},               {"", "买价卖出:"},      {"", "卖价卖出:"},
      {"快速撤单快捷键", "撤开仓单:"}, {"", "撤平仓单:"},      {"", "全部撤单:"},
      {"快速平仓快捷键", "平多仓:"},   {"", "平空仓:"},        {"", "全部平仓:"}};
  AddLabel(this, PanelF1, 8, 4, "以下快捷键只在“鹰速单”下单界面中，且勾选“一键下单”时有效。");
  int y = 24;
  // The layout moves down 20 pixels per key, plus 20 for each heading. For example, id 0 puts its
  // heading at y 24, its caption at 47 and its edit at 44, which leaves y at 64 for id 1.
  for (int id = 0; id < tradeoptions::kQuickKeyCount; ++id) {
    if (*kKeys[id].group != '\0') {
      AddLabel(this, PanelF1, 8, y, kKeys[id].group);
      y += 20;
    }
    AddLabel(this, PanelF1, 24, y + 3, kKeys[id].caption);
    TXPEdit *edit = PlaceControl<TXPEdit>(this, PanelF1, 100, y, 30, 20);
    // The edit is stored by key id, so later code can map a sender back to its id and keep FKeys
    // in the same order.
    QuickKeyEdits[static_cast<size_t>(id)] = edit;
    y += 20;
  }
}

void TOptionDlg::ConnectHandlers() {
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  Label55->OnClick = [this](TObject *s) { Label55Click(s); };
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton3->OnDrawCaption = [this](TObject *s, HDC dc, RECT *r) { XPButton3DrawCaption(s, dc, r); };
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
  // Several boxes share one handler, which tells them apart by the sender it receives.
  for (TXPCheckBox *box : {XPCheckBox1, XPCheckBox21, XPCheckBox28})
    box->OnClick = [this](TObject *s) { XPCheckBox1Click(s); };
  for (TXPCheckBox *box : {XPCheckBox4, XPCheckBox22}) box->OnClick = [this](TObject *s) { XPCheckBox4Click(s); };
  for (TXPCheckBox *box : {XPCheckBox27, XPCheckBox29}) box->OnClick = [this](TObject *s) { XPCheckBox27Click(s); };
  XPCheckBox10->OnClick = [this](TObject *s) { XPCheckBox10Click(s); };
  XPCheckBox14->OnClick = [this](TObject *s) { XPCheckBox14Click(s); };
  XPCheckBox15->OnClick = [this](TObject *s) { XPCheckBox15Click(s); };
  XPCheckBoxLock->OnClick = [this](TObject *s) { XPCheckBoxLockClick(s); };
  XPCheckBoxAutoAdjustPrice->OnClick = [this](TObject *s) { XPCheckBoxAutoAdjustPriceClick(s); };
  for (TXPComboBox *combo : {XPComboBox8, XPComboBox7})
    combo->OnChange = [this](TObject *s) { XPComboBox8Change(s); };
  XPRadioButton1->OnClick = [this](TObject *s) { XPRadioButton1Click(s); };
  XPRadioButton2->OnClick = [this](TObject *s) { XPRadioButton2Click(s); };
  XPComboBox4->OnChange = [this](TObject *s) { XPComboBox4Change(s); };
  XPComboBox6->OnChange = [this](TObject *s) { XPComboBox6Change(s); };
  XPComboBox4->OnDropDown = [this](TObject *s) { XPComboBox4DropDown(s); };
  XPComboBox6->OnDropDown = [this](TObject *s) { XPComboBox6DropDown(s); };
  XPListBox2->OnClick = [this](TObject *s) { XPListBox2Click(s); };
  XPButton37->OnClick = [this](TObject *s) { XPButton37Click(s); };
  XPListBox2->OnDrawItem2 = [this](TObject *s, HDC dc, int i, const RECT &r, TOwnerDrawState st) {
    XPListBox2DrawItem(s, dc, i, r, st);
  };
  XPListBox1->OnClick = [this](TObject *s) { XPListBox1Click(s); };
  XPButton34->OnClick = [this](TObject *s) { XPButton34Click(s); };
  XPListBox1->OnDrawItem2 = [this](TObject *s, HDC dc, int i, const RECT &r, TOwnerDrawState st) {
    XPListBox1DrawItem(s, dc, i, r, st);
  };
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  // A step of the volume's up-down puts the focus into its edit.
  XPUpDown8->OnChangingEx = [this](TObject *, bool &, short, TUpDownDirection) {
    // CanFocus is checked first, because calling SetFocus on a hidden or disabled control raises
    // an error in the VCL.
    if (XPEdit16->CanFocus()) XPEdit16->SetFocus();
  };
  XPEdit17->OnChange = [this](TObject *s) { XPEdit17Change(s); };
  XPButton35->OnClick = [this](TObject *s) { XPButton35Click(s); };
  for (int id = 0; id < tradeoptions::kQuickKeyCount; ++id) {
    TXPEdit *edit = QuickKeyEdits[static_cast<size_t>(id)];
    // Ids 0 to 4, the buy, sell, open, close and close-today keys, get one change handler. Ids 5
    // to 14 get the other.
    if (id < 5)
      edit->OnChange = [this](TObject *s) { XPEditF24Change(s); };
    else
      edit->OnChange = [this](TObject *s) { XPEditF5Change(s); };
  }
  // Every numeric edit takes digits only; a negative offset comes from the
  // arrows alone.
  for (TXPEdit *edit : {XPEdit15, XPEdit5, XPEdit8, XPEdit6, XPEdit7, XPEdit9, XPEdit12, XPEdit4, XPEdit2, XPEdit11,
                        XPEdit3, XPEdit13, XPEdit20, XPEdit22, XPEdit23, XPEdit16})
    DigitsOnly(edit);
}

// ---- Pages ----------------------------------------------------------------------------

int TOptionDlg::CurrentPage() const {
  // With only speculation enabled, tab 6 shows page 7, the shortcut page. So tab 6 gives 7, tab 7
  // also gives 7, and every other tab index is used as the page number.
  const int tab = XPTabControl1->TabIndex;
  if (FOnlySpeculation && tab == 6) return 7;
  return tab;
}

void TOptionDlg::XPTabControl1Change(TObject *) { ShowPage(CurrentPage()); }

void TOptionDlg::ShowPage(int page) {
  // All top-level page panels are hidden first, so the switch only has to show one of them.
  // PanelF1 is not in this list.
  for (TPanel *panel : {Panel10, Panel4, Panel20, Panel19}) panel->Visible = false;
  XPButton5->Visible = page >= 3 && page <= 6;
  switch (page) {
    case 0:
      Panel10->Visible = true;
      break;
    case 1:
      Panel1->Visible = true;
      Panel2->Visible = false;
      Panel4->Visible = true;
      break;
    case 2:
      Panel1->Visible = false;
      // Panel1 is hidden on page 2, so Panel2 moves up to 0,0 on the shared Panel4. Case 1 does
      // not move Panel2 back, because it is hidden there anyway.
      Panel2->Top = 0;
      Panel2->Left = 0;
      Panel2->Visible = true;
      Panel4->Visible = true;
      // Called each time page 2 is shown.
      ApplyPriceKindRule();
      break;
    case 3:
      Panel20->Visible = true;
      break;
    case 4:
    case 5:
    case 6:
      // Pages 4 to 6 share Panel19, and EnterValuePage receives the page number before the panel
      // becomes visible.
      EnterValuePage(page);
      Panel19->Visible = true;
      break;
    case 7:
      EnterShortcutPage();
      Panel19->Visible = true;
      break;
    default:
      break;
  }
}

// ---- Help and sound --------------------------------------------------------------------

void TOptionDlg::Label55Click(TObject *) { HelpFor(CurrentPage()); }

// Through the safe opener only; an address that is no web address is
// refused like one that does not open.
void TOptionDlg::HelpFor(int page) {
  // The address is the configured OptionHelp value (kDefaultHelp when it is not set) followed by
  // the page's anchor. For example, page 4 appends "#defvol", while page 1 appends nothing.
  const std::string address =
      ConfigureMgr::Instance()->GetString(kUserSettingKind, "Trade", "OptionHelp", kDefaultHelp) + HelpAnchor(page);
  // Handle is read only when the window already exists, so that reading it here does not create
  // one; otherwise the owner is null.
  const HWND owner = HandleAllocated() ? static_cast<HWND>(Handle) : nullptr;
  // Because of the short-circuit, ShellExecuteA is never called for an address that fails
  // IsSafeWebAddress. A return value above 32 means the open succeeded, and every other case ends
  // in the error box.
  if (IsSafeWebAddress(address) &&
      reinterpret_cast<intptr_t>(ShellExecuteA(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
    return;
  MessageBoxA(owner, "无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TOptionDlg::XPButton3Click(TObject *) {
  const std::string path = XPEdit1->Text;
  // An empty path does nothing, with no message.
  if (path.empty()) return;
  unsigned long long size = 0;
  if (!SoundFileSize(path, &size)) {
    MessageBoxA(Handle, "指定的声音文件不存在。  ", "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // The size is checked against kMaxSoundFileBytes before playing, so a file that is too large
  // gets a warning instead of being played.
  if (size > kMaxSoundFileBytes) {
    MessageBoxA(Handle, "声音文件超过 16 MB，不能播放。  ", "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // SND_ASYNC returns at once while the sound plays. SND_NODEFAULT stops the system default sound
  // from playing when the file cannot be played.
  PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

// A black play triangle on the caption-less face.
void TOptionDlg::XPButton3DrawCaption(TObject *, HDC DC, RECT *) {
  // Points inside the button face, from 6 to 16 pixels, that form a right-pointing triangle.
  const POINT triangle[3] = {{6, 6}, {6, 16}, {16, 11}};
  // The stock brush and pen are selected and the previous objects are put back afterwards. Stock
  // objects are not deleted.
  HGDIOBJ oldBrush = SelectObject(DC, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(DC, GetStockObject(BLACK_PEN));
  Polygon(DC, triangle, 3);
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
}

void TOptionDlg::XPButton4Click(TObject *) {
  TOpenDialog dialog(this);
  dialog.Title = "选择提示声音";
  dialog.Filter = "声音波形文件(*.wav)|*.wav";
  dialog.InitialDir = ".\\";
  // The dialog opens on the current path. InitialDir ".\\" is the working directory.
  dialog.FileName = XPEdit1->Text;
  // ofNoChangeDir keeps the process's current directory where it was after browsing.
  dialog.Options = TOpenOptions{ofFileMustExist, ofHideReadOnly, ofNoChangeDir};
  // The chosen name is cut to 259 characters to match XPEdit1's MaxLength. A cancelled dialog
  // leaves the edit unchanged.
  if (dialog.Execute()) XPEdit1->Text = dialog.FileName.substr(0, 259);
}
