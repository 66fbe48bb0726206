// TQuoteOptionDlg: the modal dialog 参数设置 in which the user sets how
// quotes and charts are shown: window layout and skin (page 0 界面), the
// quote table (page 1 报价窗口), the trend and K-line charts with their
// information-window data items (page 2 走势图和K线图) and the status-bar
// instruments (page 3 状态栏和工具栏). Openers call SelectPage,
// ShowPageList and LoadPages before ShowModal. The two enlargements and the
// selected-row flags are stored and applied the moment they change; the
// rest is stored by 确定.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/XPCheckBox.h"
#include "controls/XPCheckListBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPTabControl.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "market/store/DetailLayout.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "settings/Quoteoption/QuoteOptionRules.h"

// What the dialog asks of the program around it. Empty members do nothing
// (the colour tool's starter and the instrument picker included).
struct QuoteOptionHost {
  // The main window: 2128 is posted to it after the chart widths and modes.
  HWND mainWindow = nullptr;
  // Every quote table and option board of the current page applies its
  // colours again.
  std::function<void()> applyReportColors;
  // The quote boards and command boxes of the chart panes are repainted.
  std::function<void()> repaintChartPanels;
  // Starts the colour and font tool; it shows its own failure message.
  std::function<void()> startColorTool;
  // Where the formula store's indicator of a name sits (0 sub chart, 1
  // overlay, 2 main chart, -1 none); empty asks the process-wide store.
  quoteoption::IndexPlaceLookup indexPlace;
};

class TQuoteOptionDlg : public TForm {
 public:
  // The page list's entries (item index -> page).
  static constexpr int kInterfacePage = 0;
  static constexpr int kQuotePage = 1;
  static constexpr int kChartPage = 2;
  static constexpr int kStatusBarPage = 3;
  static constexpr int kStatusRows = 3;

  explicit TQuoteOptionDlg(TComponent *AOwner, QuoteOptionHost host = {});
  ~TQuoteOptionDlg() override;

  // The opening view's instrument; unset from the main menu.
  STKPTR Instrument;
  // The data-item lists of the nine layouts.
  uint8_t DetailItems[quoteoption::kDetailLayouts][kDetailItemCount] = {};

  // ---- Opening steps ----
  void SelectPage(int page);
  void ShowPageList(bool show, int viewKind);
  void LoadPages(bool defaultsOnly);
  bool IsPageListShown() const;

  // ---- Page list, pages and buttons ----
  TXPListBox *XPListBox1;
  TPanel *Panel3;  // 界面
  TPanel *Panel2;  // 报价窗口
  TPanel *Panel1;  // 走势图和K线图
  TPanel *Panel4;  // 状态栏和工具栏
  TXPButton *XPButton1;  // 确定
  TXPButton *XPButton2;  // 取消
  TXPButton *XPButton5;  // 恢复为初始值
  TXPButton *XPButton6;  // 颜色和字体

  // ---- 界面 ----
  TXPComboBox *XPComboBox4;  // 界面布局
  TXPComboBox *XPComboBox5;  // 视觉效果

  // ---- 报价窗口 ----
  TXPComboBox *XPComboBox1;  // 滚动鼠标滚轮时
  TXPEdit *XPEditF3;         // 选中行买一卖一字体放大
  TXPUpDown *XPUpDownF3;
  TXPCheckBox *XPCheckBoxF13;  // 选中行带底色
  TXPCheckBox *XPCheckBoxF14;  // 选中行带边框
  TXPCheckBox *XPCheckBoxF15;  // 涨跌停时高亮显示

  // ---- 走势图和K线图 ----
  TXPEdit *XPEditF4;  // 买一卖一字体放大
  TXPUpDown *XPUpDownF4;
  TXPCheckBox *XPCheckBox3;   // 将信息窗口置于左侧
  TXPCheckBox *XPCheckBox1;   // 成交明细由下至上显示
  TXPCheckBox *XPCheckBox10;  // 按下回车键时在报价、
  TLabel *Label10;            // 走势、K线间循环
  TXPCheckBox *XPCheckBox14;  // 显示持仓线和委托线
  TXPTabControl *XPTabControl1;     // 数据项
  TXPCheckListBox *XPCheckListBox1;
  TXPButton *XPButton3;  // 上移
  TXPButton *XPButton4;  // 下移
  TGroupBox *GroupBox1;  // 走势图
  TXPCheckBox *XPCheckBox4;   // 分时图以昨收为中线
  TXPCheckBox *XPCheckBox11;  // 闪电图中显示均线
  TXPCheckBox *XPCheckBox12;  // 成交量线分红绿显示
  TXPCheckBox *XPCheckBox13;  // 持仓量线抬高显示
  TXPComboBox *XPComboBox3;   // Tick图宽窄
  TGroupBox *GroupBox2;       // K 线图
  TXPCheckBox *XPCheckBox5;   // 分钟线只显示当日数据
  TXPCheckBox *XPCheckBox6;   // 不显示坐标
  TXPCheckBox *XPCheckBox7;   // 坐标置于右侧
  TXPCheckBox *XPCheckBox8;   // 空心 K 线
  TXPCheckBox *XPCheckBox9;   // 曲线平滑
  TLabel *Label1, *Label2, *Label3;  // 默认主图指标, 默认副图指标, 默认周期
  TXPEdit *XPEdit1;                   // main indicators
  TXPEdit *XPEdit2;                   // sub indicators
  TXPComboBox *XPComboBox6;           // 默认周期
  TXPComboBox *XPComboBox2;           // K 线宽窄

  // ---- 状态栏和工具栏: per row the name, instrument, value and 选择 ----
  std::array<TXPEdit *, kStatusRows> StatusNameEdits{};
  std::array<TXPEdit *, kStatusRows> StatusStockEdits{};
  std::array<TXPComboBox *, kStatusRows> StatusValueCombos{};
  std::array<TXPButton *, kStatusRows> StatusSelectButtons{};

  // ---- Handlers ----
  void XPListBox1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton5Click(TObject *Sender);
  void XPButton6Click(TObject *Sender);
  void XPComboBox4Change(TObject *Sender);
  void XPEditF3Change(TObject *Sender);
  void XPEditF4Change(TObject *Sender);
  void XPCheckBoxF13Click(TObject *Sender);
  void StatusBarStockSelectClick(TObject *Sender);
  void StatusBarStockNameChange(TObject *Sender);
  void XPTabControl1Change(TObject *Sender);
  void XPTabControl1Changing(TObject *Sender, bool &AllowChange);
  void XPButton3Click(TObject *Sender);
  void XPButton4Click(TObject *Sender);

  // ---- Page loaders and the status-bar rows (row 1-3) ----
  void LoadInterfacePage(bool defaultsOnly);
  void LoadQuotePage(bool defaultsOnly);
  void LoadChartPage(bool pageListShown, bool defaultsOnly);
  void LoadStatusBarPage(bool defaultsOnly);
  void LoadStatusBarEntry(int row, const char *defaultText, bool defaultsOnly);
  bool ShowStatusBarInstrument(int row, StkNameRecord *record);
  void SaveStatusBarEntry(int row);
  // The record a row's instrument edit keeps; null when none is chosen.
  StkNameRecord *StatusBarRecord(int row) const;

 private:
  void BuildForm();
  void BuildInterfacePage();
  void BuildQuotePage();
  void BuildChartPage();
  void BuildTrendGroup();
  void BuildKLineGroup();
  void BuildStatusBarPage();
  void ConnectHandlers();

  // The 15.142 steps of LoadChartPage and of 确定.
  void LoadDetailTabs(bool pageListShown, bool defaultsOnly);
  void FillDetailList(int layout);
  void TakeDetailList(uint8_t items[kDetailItemCount]) const;
  void StoreDetailItems();
  int SelectedLayout() const;

  // The steps of 确定; false when a check failed (its message shown).
  bool StoreIndicatorLists();
  void StoreChartValues();
  void StoreFlagWord();
  int IndexPlace(const char *name) const;
  void Fail(const std::string &text);
  void PostChartChange(LPARAM what) const;
  int32_t UiInt(const char *key, int32_t def, bool defaultsOnly) const;
  void SetUiInt(const char *key, int32_t value) const;

  QuoteOptionHost FHost;
  int FViewKind = 0;
  bool FDetailTabsSingle = false;
  int FSingleLayout = 0;
};

// The controls of the status-bar rows of the dialog made last (rows 1-3 in
// order: name edit, instrument edit, value combo, 选择 button).
extern TControl *StatusBarControls[TQuoteOptionDlg::kStatusRows][4];
