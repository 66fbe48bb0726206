// The form of the display settings dialog: its controls page by page, the
// page list and its switching, and the placement of the buttons when the
// dialog belongs to one view.
#include <cstdio>
#include <utility>

#include "controls/DialogPlace.h"
#include "platform/vcl/PlaceControl.h"
#include "settings/Quoteoption/Quoteoption.h"

// Indexed by status row, then by name edit, stock edit, value combo and select button. The
// destructor clears only rows whose controls this dialog owns; rows filled by another instance
// stay as they are.
TControl *StatusBarControls[TQuoteOptionDlg::kStatusRows][4] = {};

namespace {

constexpr int kClientWidth = 564;
constexpr int kClientHeight = 421;
constexpr int kListLeft = 8;
// Pages sit right of the page list; ShowPageList moves them onto the list's left edge when the
// list is hidden.
constexpr int kPanelLeft = 116;
constexpr int kPanelTop = 8;
constexpr int kPanelWidth = 440;
constexpr int kPanelHeight = 372;
constexpr int kButtonTop = 390;
// OK and Cancel are placed at offsets from the page's left edge, so ShowPageList can move them
// with the panels.
constexpr int kOkOffset = 286;
constexpr int kCancelOffset = 365;
// View kinds compared in ShowPageList: the trend-chart view hides the K-line group, and the K-line
// view hides the trend group.
constexpr int kTrendChartKind = 4097;
constexpr int kKLineChartKind = 4098;

using dialog_place::AddButton;
using dialog_place::AddCheck;
using dialog_place::AddCombo;
using dialog_place::AddLabel;

// A page of the dialog, right of the page list.
TPanel *AddPanel(TForm *form, int x) {
  // All four pages share one rectangle; XPListBox1Click shows one at a time.
  return dialog_place::AddPanel(form, form, x, kPanelTop, kPanelWidth, kPanelHeight);
}

// An enlargement edit with its spin box (0-100) and the unit after it.
std::pair<TXPEdit *, TXPUpDown *> AddZoom(TForm *form, TWinControl *parent, int x, int y) {
  const auto zoom = dialog_place::AddNumber(form, parent, x, y, 36, 0, 100);
  // The unit label goes 56 px right of the edit's left, past the edit and its spin box.
  AddLabel(form, parent, x + 56, y + 3, "号");
  return zoom;
}

TGroupBox *AddGroup(TForm *form, TWinControl *parent, int x, int y, int w, int h, const char *caption) {
  TGroupBox *group = PlaceControl<TGroupBox>(form, parent, x, y, w, h);
  group->Caption = caption;
  return group;
}

}  // namespace

// Controls are built before any handler is connected, and DoCreate runs only once both steps are
// done.
TQuoteOptionDlg::TQuoteOptionDlg(TComponent *AOwner, QuoteOptionHost host) : TForm(AOwner), FHost(std::move(host)) {
  BuildForm();
  ConnectHandlers();
  DoCreate();
}

TQuoteOptionDlg::~TQuoteOptionDlg() {
  DoDestroy();
  // The controls are owned by the form and go with it, so this dialog's rows in the global table
  // are set to null rather than left dangling.
  for (auto &row : StatusBarControls) {
    if (row[0] != nullptr && row[0]->Owner == this) {
      for (TControl *&control : row) control = nullptr;
    }
  }
}

void TQuoteOptionDlg::BuildForm() {
  Caption = "参数设置";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font->Name = "宋体";
  Font->Height = -12;

  // The list fills the gap between kListLeft and the pages, less an 8 px margin: 116 - 8 - 8 =
  // 100.
  XPListBox1 = PlaceControl<TXPListBox>(this, this, kListLeft, kPanelTop, kPanelLeft - kListLeft - 8, kPanelHeight);
  XPListBox1->ItemHeight = 20;
  // List order gives the page index that SelectPage and XPListBox1Click compare with
  // kInterfacePage to kStatusBarPage.
  for (const char *page : {"界面", "报价窗口", "走势图和K线图", "状态栏和工具栏"}) XPListBox1->Items->Add(page);
  Panel3 = AddPanel(this, kPanelLeft);
  Panel2 = AddPanel(this, kPanelLeft);
  Panel1 = AddPanel(this, kPanelLeft);
  Panel4 = AddPanel(this, kPanelLeft);
  BuildInterfacePage();
  BuildQuotePage();
  BuildChartPage();
  BuildStatusBarPage();

  // OK lands at 116 + 286 = 402 and Cancel at 116 + 365 = 481; Cancel's 75 px width ends 8 px
  // inside the 564 client width.
  XPButton5 = AddButton(this, this, kListLeft, kButtonTop, 96, "恢复为初始值");
  XPButton1 = AddButton(this, this, kPanelLeft + kOkOffset, kButtonTop, 75, "确定");
  XPButton1->Default = true;
  XPButton2 = AddButton(this, this, kPanelLeft + kCancelOffset, kButtonTop, 75, "取消");
  // Cancel has no click handler, so it only closes with mrCancel. Settings that are stored when
  // their controls change stay stored.
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
  // Called directly, because handlers are connected only later, in ConnectHandlers.
  SelectPage(kInterfacePage);
}

void TQuoteOptionDlg::BuildInterfacePage() {
  TPanel *p = Panel3;
  AddLabel(this, p, 8, 12, "界面布局:");
  XPComboBox4 = AddCombo(this, p, 84, 8, 150, {"工具栏靠左", "工具栏靠上"});
  AddLabel(this, p, 8, 44, "视觉效果:");
  // Starts empty; XPComboBox4Change fills it from the skin list of the chosen layout.
  XPComboBox5 = AddCombo(this, p, 84, 40, 150, {});
  XPButton6 = AddButton(this, p, 84, 76, 96, "颜色和字体");
}

void TQuoteOptionDlg::BuildQuotePage() {
  TPanel *p = Panel2;
  AddLabel(this, p, 8, 12, "滚动鼠标滚轮时:");
  XPComboBox1 = AddCombo(this, p, 112, 8, 150, {"滚动一行", "滚动一页", "滚动至下一品种"});
  AddLabel(this, p, 8, 44, "选中行买一卖一字体放大");
  // Assigns both members from the returned pair.
  std::tie(XPEditF3, XPUpDownF3) = AddZoom(this, p, 150, 40);
  XPCheckBoxF13 = AddCheck(this, p, 8, 72, 200, "选中行带底色");
  XPCheckBoxF14 = AddCheck(this, p, 8, 94, 200, "选中行带边框");
  XPCheckBoxF15 = AddCheck(this, p, 8, 116, 200, "涨跌停时高亮显示");
}

void TQuoteOptionDlg::BuildChartPage() {
  TPanel *p = Panel1;
  AddLabel(this, p, 8, 6, "买一卖一字体放大");
  std::tie(XPEditF4, XPUpDownF4) = AddZoom(this, p, 112, 2);
  XPCheckBox3 = AddCheck(this, p, 8, 28, 200, "将信息窗口置于左侧");
  XPCheckBox1 = AddCheck(this, p, 8, 48, 200, "成交明细由下至上显示");
  XPCheckBox10 = AddCheck(this, p, 8, 68, 200, "按下回车键时在报价、");
  // Continues XPCheckBox10's caption on a separate label indented under the check text.
  Label10 = AddLabel(this, p, 26, 86, "走势、K线间循环");
  XPCheckBox14 = AddCheck(this, p, 8, 104, 200, "显示持仓线和委托线");

  // The nine layouts take three rows of tabs.
  XPTabControl1 = PlaceControl<TXPTabControl>(this, p, 222, 0, 216, 216);
  XPTabControl1->MultiLine = true;
  // A child of the tab control, placed at top 70 below the three rows of tabs.
  XPCheckListBox1 = PlaceControl<TXPCheckListBox>(this, XPTabControl1, 4, 70, 208, 142);
  // Multi-select lets 上移/下移 move several rows at once.
  XPCheckListBox1->MultiSelect = true;
  XPCheckListBox1->ExtendedSelect = true;
  XPButton3 = AddButton(this, p, 290, 220, 60, "上移");
  XPButton4 = AddButton(this, p, 356, 220, 60, "下移");
  BuildTrendGroup();
  BuildKLineGroup();
}

void TQuoteOptionDlg::BuildTrendGroup() {
  GroupBox1 = AddGroup(this, Panel1, 0, 124, 214, 122, "走势图");
  TGroupBox *g = GroupBox1;
  XPCheckBox4 = AddCheck(this, g, 8, 16, 190, "分时图以昨收为中线");
  XPCheckBox11 = AddCheck(this, g, 8, 36, 190, "闪电图中显示均线");
  XPCheckBox12 = AddCheck(this, g, 8, 56, 190, "成交量线分红绿显示");
  XPCheckBox13 = AddCheck(this, g, 8, 76, 190, "持仓量线抬高显示");
  AddLabel(this, g, 8, 100, "Tick图宽窄:");
  // Item index is width minus 1; the stored default 3 selects " 4(默认)".
  XPComboBox3 = AddCombo(this, g, 88, 96, 100, {" 1(最窄)", " 2", " 3", " 4(默认)", " 5", " 6", " 7(最宽)"});
}

void TQuoteOptionDlg::BuildKLineGroup() {
  GroupBox2 = AddGroup(this, Panel1, 0, 250, kPanelWidth, 120, "K 线图");
  TGroupBox *g = GroupBox2;
  XPCheckBox5 = AddCheck(this, g, 8, 16, 190, "分钟线只显示当日数据");
  XPCheckBox6 = AddCheck(this, g, 8, 36, 190, "不显示坐标");
  XPCheckBox7 = AddCheck(this, g, 8, 56, 190, "坐标置于右侧");
  XPCheckBox8 = AddCheck(this, g, 8, 76, 95, "空心 K 线");
  XPCheckBox9 = AddCheck(this, g, 108, 76, 95, "曲线平滑");
  Label1 = AddLabel(this, g, 214, 18, "默认主图指标:");
  XPEdit1 = PlaceControl<TXPEdit>(this, g, 312, 14, 120, 20);
  XPEdit1->MaxLength = 255;
  Label2 = AddLabel(this, g, 214, 42, "默认副图指标:");
  XPEdit2 = PlaceControl<TXPEdit>(this, g, 312, 38, 120, 20);
  XPEdit2->MaxLength = 255;
  Label3 = AddLabel(this, g, 214, 66, "默认周期:");
  XPComboBox6 = AddCombo(this, g, 312, 62, 120, {});
  // Caption order fixes the item index that PeriodItemOfCode and PeriodCodeOfItem convert.
  for (const char *caption : quoteoption::PeriodCaptions()) XPComboBox6->Items->Add(caption);
  AddLabel(this, g, 214, 90, "K 线宽窄:");
  XPComboBox2 = AddCombo(this, g, 312, 86, 120, {});
  // Item index is width minus 1, so the stored default ZoomLevel 16 selects 17(默认).
  for (int i = 1; i <= 29; ++i) {
    char caption[16];
    // %2d pads one-digit widths to two places, for example " 1(最窄)".
    if (i == 1) std::snprintf(caption, sizeof caption, "%2d(最窄)", i);
    else if (i == 17) std::snprintf(caption, sizeof caption, "%2d(默认)", i);
    else if (i == 29) std::snprintf(caption, sizeof caption, "%2d(最宽)", i);
    else std::snprintf(caption, sizeof caption, "%2d", i);
    XPComboBox2->Items->Add(caption);
  }
}

void TQuoteOptionDlg::BuildStatusBarPage() {
  TPanel *p = Panel4;
  AddLabel(this, p, 92, 8, "名称");
  AddLabel(this, p, 150, 8, "品种");
  AddLabel(this, p, 350, 8, "量/额");
  static const char *const rowCaptions[kStatusRows] = {"显示品种1：", "显示品种2：", "显示品种3："};
  for (int r = 0; r < kStatusRows; ++r) {
    // Rows are 30 px apart: y is 30, 60 and 90.
    const int y = 30 + r * 30;
    AddLabel(this, p, 8, y + 3, rowCaptions[r]);
    StatusNameEdits[r] = PlaceControl<TXPEdit>(this, p, 92, y, 52, 20);
    // StatusBarStockNameChange reads this limit to cut longer names.
    StatusNameEdits[r]->MaxLength = 4;
    StatusStockEdits[r] = PlaceControl<TXPEdit>(this, p, 150, y, 150, 20);
    // Read-only; only ShowStatusBarInstrument fills it, from a stored entry or the picker.
    StatusStockEdits[r]->ReadOnly = true;
    StatusSelectButtons[r] = AddButton(this, p, 304, y - 1, 40, "选择");
    StatusValueCombos[r] = AddCombo(this, p, 350, y, 86, {"成交量", "持仓量", "成交金额"});
    // Enabled only once an instrument has been shown for the row.
    StatusValueCombos[r]->Enabled = false;
    StatusBarControls[r][0] = StatusNameEdits[r];
    StatusBarControls[r][1] = StatusStockEdits[r];
    StatusBarControls[r][2] = StatusValueCombos[r];
    StatusBarControls[r][3] = StatusSelectButtons[r];
  }
}

void TQuoteOptionDlg::ConnectHandlers() {
  XPListBox1->OnClick = [this](TObject *s) { XPListBox1Click(s); };
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  XPButton6->OnClick = [this](TObject *s) { XPButton6Click(s); };
  XPComboBox4->OnChange = [this](TObject *s) { XPComboBox4Change(s); };
  XPEditF3->OnChange = [this](TObject *s) { XPEditF3Change(s); };
  XPEditF4->OnChange = [this](TObject *s) { XPEditF4Change(s); };
  // All three boxes share one handler, which reads all three.
  for (TXPCheckBox *box : {XPCheckBoxF13, XPCheckBoxF14, XPCheckBoxF15})
    box->OnClick = [this](TObject *s) { XPCheckBoxF13Click(s); };
  for (int r = 0; r < kStatusRows; ++r) {
    // All rows share one handler, which finds the row from Sender.
    StatusSelectButtons[r]->OnClick = [this](TObject *s) { StatusBarStockSelectClick(s); };
    StatusNameEdits[r]->OnChange = [this](TObject *s) { StatusBarStockNameChange(s); };
  }
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  // OnChanging saves the list into the outgoing layout before OnChange fills the list for the new
  // one.
  XPTabControl1->OnChanging = [this](TObject *s, bool &allow) { XPTabControl1Changing(s, allow); };
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
}

// ---- Pages ----------------------------------------------------------------------

void TQuoteOptionDlg::SelectPage(int page) {
  XPListBox1->ItemIndex = page;
  // The click handler is called so that panel visibility follows the new index.
  XPListBox1Click(XPListBox1);
}

void TQuoteOptionDlg::XPListBox1Click(TObject *) {
  const int page = XPListBox1->ItemIndex;
  // At most one panel is visible; an ItemIndex of -1 hides all four.
  Panel3->Visible = page == kInterfacePage;
  Panel2->Visible = page == kQuotePage;
  Panel1->Visible = page == kChartPage;
  Panel4->Visible = page == kStatusBarPage;
}

bool TQuoteOptionDlg::IsPageListShown() const { return XPListBox1->Visible; }

void TQuoteOptionDlg::ShowPageList(bool show, int viewKind) {
  FViewKind = viewKind;
  XPListBox1->Visible = show;
  // Without the list, the pages and OK/Cancel move left by the list's width. The form narrows to 8
  // + 440 + 10 = 458, and the chart group of the other view kind is hidden.
  if (!show) {
    const int edge = XPListBox1->Left;
    for (TPanel *panel : {Panel3, Panel2, Panel1, Panel4}) panel->Left = edge;
    XPButton1->Left = Panel1->Left + kOkOffset;
    XPButton2->Left = Panel1->Left + kCancelOffset;
    Width = edge + Panel1->Width + 10;
    if (viewKind == kTrendChartKind) GroupBox2->Visible = false;
    if (viewKind == kKLineChartKind) GroupBox1->Visible = false;
  }
  // On the quote page, OK takes Cancel's place and Cancel is hidden. This uses the page selected
  // when ShowPageList is called.
  if (XPListBox1->ItemIndex == kQuotePage) {
    XPButton1->Left = XPButton2->Left;
    XPButton2->Visible = false;
  } else {
    XPButton2->Visible = true;
  }
}
