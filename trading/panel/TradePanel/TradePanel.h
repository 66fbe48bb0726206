// The trading panel of the main window: the login page and the settlement
// confirmation, the order-entry layouts, the orders, trades and positions
// lists, the function tree and its pages, the command strip and the
// floating window. It lives in the main window's trading area (Panel7) and
// reaches the main window only through TradePanelHost.
//
// The class is one; its sources are split by job (TradePanel*.cpp beside
// this header). Each section below names its source; a section's members
// belong to that source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "market/store/STKPTR.h"
#include "orders/checklist/PendingOrderCheckList.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/queries/TradeQueries.h"
#include "orders/tasks/ManualActions.h"
#include "platform/kernel/WinDef.h"
#include "platform/user/UserTypes.h"
#include "trading/dispatch/TradePanelView.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/panel/PanelLayout/PanelLayout.h"
#include "trading/panel/PanelShell/PanelLock.h"
#include "trading/panel/TradePanel/TradePageDialogs.h"
#include "trading/panel/TradeLists/TradeListModels.h"
#include "trading/panel/TradePanel/TradePanelHost.h"
#include "trading/records/TradeBookHost.h"

class AutoOrders;
class TradeSession;
class TComponent;
class TObject;
class TImage;
class TLinkPanel;
class TImageList;
class TLabel;
class TListItem;
class TOwnerDrawPanel;
class TPrinter;
class TPanel;
class TSplitter;
class TTreeNode;
class TWinControl;
class TXPButton;
class TXPCheckBox;
class TXPComboBox;
class TXPEdit;
class TXPListBox;
class TXPListView;
class TXPMemo;
class TXPPriceEdit;
class TXPPushRadioButton;
class TXPRadioButton;
class TXPRichEdit;
class TXPTabControl;
class TXPTreeView;
class TXPUpDown;
struct MINMAXINFO;
struct StkQuoteRecord;

// The trading objects of the main window that the panel drives; any may be
// null (the panel then leaves that part alone).
struct TradePanelLinks {
  TradeSession *session = nullptr;
  AutoOrders *autoOrders = nullptr;
  TradeQueries *queries = nullptr;
  PendingOrderCheckList *checkList = nullptr;
};

class TradePanel : public TradePanelView, public QueryPageHost, public CheckListHost {
 public:
  // Builds the components into the host's trading area.
  explicit TradePanel(TradePanelHost &host);
  ~TradePanel() override;
  TradePanel(const TradePanel &) = delete;
  TradePanel &operator=(const TradePanel &) = delete;

  // ==== The panel itself (TradePanel.cpp) ===================================
  TradePanelHost &Host() const { return host_; }
  // The trading objects, made by the main window after the panel.
  void Attach(const TradePanelLinks &links);
  const TradePanelLinks &Links() const { return links_; }
  // The trading login state: the Tag of the login page (0 without it).
  int LoginState() const;
  void SetLoginState(int state);
  // QueryPageHost: 1 when any of the markets 2000, 2001, 2100, 2200 and
  // 2300 is loaded and in a trading session now.
  bool IsAnyTradeMarketOpen() override;
  // CheckListHost: one record of the trade event log.
  void TradeLog(int code, const std::string &text) override;

  // ==== Components (TradePanelCreate.cpp) ===================================
  // Made by CreateComponents, owned by the panel; parents as below. The
  // main window owns Panel7, Splitter2 and PanelQuickDeal.
  TOwnerDrawPanel *Panel7 = nullptr;
  TSplitter *Splitter2 = nullptr;
  TPanel *PanelQuickDeal = nullptr;
  // Function tree (docked), tab bar (floating), command strip.
  TXPTreeView *XPTreeView1 = nullptr;
  TXPTabControl *XPTabControl1 = nullptr;
  TOwnerDrawPanel *PanelCmdBtn = nullptr;
  TXPButton *XPButtonCmdClose = nullptr, *XPButtonCmdFloat = nullptr, *XPButtonCmdMinimize = nullptr,
            *XPButtonCmdLock = nullptr;
  TImageList *ImageListCmdButton = nullptr;
  // Login page Panel11 (its Tag: the trading login state).
  TPanel *Panel11 = nullptr;
  TLabel *LabelSeats = nullptr;             // "交易席位:"
  TXPComboBox *XPComboBoxSeats = nullptr;
  TXPListBox *XPListBox1 = nullptr;          // servers
  TXPComboBox *XPComboBox1 = nullptr;        // account
  TXPEdit *XPEdit5 = nullptr;                // trading password
  TLabel *LabelSecurityType = nullptr;       // "安全方式:"
  TXPComboBox *XPComboBoxSecurityType = nullptr;
  TXPEdit *XPEditSK1 = nullptr;              // security code
  TOwnerDrawPanel *PanelVerify = nullptr;    // picture code
  TImage *ImageSoftKey = nullptr;
  TPanel *PanelSoftKey = nullptr;
  TXPButton *SoftKeyButtons[11] = {};        // XPButton7 ... XPButton16 digits, XPButton17 "←退格"
  TXPCheckBox *XPCheckBox1 = nullptr;        // "保存客户号"
  TLabel *Label1 = nullptr;                  // "清空"
  TXPButton *XPButton5 = nullptr;            // "登录" / "解锁"
  TXPButton *XPButton6 = nullptr;            // "退出"
  TXPButton *XPButton28 = nullptr;           // "网上开户"
  TLabel *Label10 = nullptr;                 // status and note
  TLabel *Label27 = nullptr;                 // TradeAD / disclaimer link
  TXPRadioButton *XPRadioButtonUI1 = nullptr, *XPRadioButtonUI2 = nullptr, *XPRadioButtonUI3 = nullptr,
                 *XPRadioButtonUI4 = nullptr;
  // Message page Panel13: broker notes, statements, the task page.
  TLinkPanel *Panel13 = nullptr;            // hears the statement's links
  TXPRichEdit *XPRichEdit1 = nullptr;
  TXPButton *XPButton19 = nullptr;           // "确认" / "认可"
  TXPButton *XPButton18 = nullptr;           // "退出" / "不认可"
  // Check page Panel21 of the automatic orders.
  TPanel *Panel21 = nullptr;
  TLabel *Label47 = nullptr;
  TXPListView *XPListView5 = nullptr;
  TXPButton *XPButton51 = nullptr;           // "全部删除"
  TXPButton *XPButton50 = nullptr;           // "确认"
  TXPButton *XPButton52 = nullptr;           // "退出"
  // Simple order layout Panel1012.
  TPanel *Panel1012 = nullptr;
  TXPComboBox *ComboBox1001 = nullptr;       // contract
  TXPComboBox *ComboBoxHedge2 = nullptr;
  TXPComboBox *ComboBox1002 = nullptr;       // offset flag (owner-drawn)
  TXPEdit *XPEdit1001 = nullptr;             // volume
  TXPUpDown *UpDown1001 = nullptr;
  TPanel *Panel22 = nullptr;                 // volume picker
  TXPButton *VolumePicker1012[9] = {};
  TXPComboBox *ComboBox1005 = nullptr;       // "限价", "市价"
  TXPEdit *XPEdit1002 = nullptr;             // price
  TXPUpDown *XPUpDown1003 = nullptr;
  TXPListBox *XPListBox1012 = nullptr;       // price words
  TXPButton *XPButton1032 = nullptr;         // "买入"
  TXPButton *XPButton1033 = nullptr;         // "卖出"
  TLabel *Label1005 = nullptr;               // information line
  TXPButton *XPButton1026 = nullptr;         // "查可开数量"
  TXPButton *XPButton1002 = nullptr;         // "复  位"
  TXPButton *XPButton128 = nullptr;          // "条件单"
  TXPCheckBox *XPCheckBox2 = nullptr;        // "自动"
  // Normal order layout Panel12 with the key pad OwnerDrawPanel1.
  TPanel *Panel12 = nullptr;
  TXPComboBox *ComboBox1 = nullptr;          // contract
  TXPComboBox *ComboBoxHedge = nullptr;
  TXPEdit *XPEdit1 = nullptr;                // volume
  TXPUpDown *UpDown1 = nullptr;
  TPanel *Panel24 = nullptr;                 // volume picker
  TXPButton *VolumePicker12[9] = {};
  TXPComboBox *ComboBox5 = nullptr;          // "1.限价", "3.市价"
  TXPEdit *XPEdit2 = nullptr;                // price
  TXPUpDown *XPUpDown3 = nullptr;
  TXPListBox *XPListBox2 = nullptr;          // price words
  TXPButton *XPButton127 = nullptr;          // opens the price words
  TLabel *Label20 = nullptr;                 // bid
  TLabel *Label36 = nullptr;                 // ask
  TLabel *Label9 = nullptr;                  // "可 开: "
  TXPEdit *XPEdit6 = nullptr;                // funds (read-only)
  TXPCheckBox *XPCheckBox3 = nullptr;        // "自动"
  TOwnerDrawPanel *OwnerDrawPanel1 = nullptr;
  TXPButton *XPButton32 = nullptr, *XPButton33 = nullptr, *XPButton34 = nullptr, *XPButton2 = nullptr,
            *XPButton37 = nullptr, *XPButton35 = nullptr;  // 买订立 卖订立 买转今 卖转今 买转让 卖转让
  TXPButton *XPButton38 = nullptr;           // "全部撤单"
  TXPButton *XPButton39 = nullptr;           // "查可开"
  TXPButton *XPButton58 = nullptr;           // "条件单"
  // Collapse button of the order-entry panel (Tag 1: collapsed).
  TXPButton *XPButton48 = nullptr;
  // Keyboard quick-order page PanelF22.
  TPanel *PanelF22 = nullptr;
  TPanel *PanelF24 = nullptr, *PanelF25 = nullptr, *PanelF29 = nullptr;
  TXPComboBox *XPComboBoxF1 = nullptr;       // contract
  TXPComboBox *XPComboBoxF9 = nullptr;
  TXPComboBox *XPComboBoxF10 = nullptr;
  TXPEdit *XPEditF19 = nullptr, *XPEditF20 = nullptr, *XPEditF21 = nullptr;
  TXPPriceEdit *XPPriceEditF7 = nullptr;
  TXPUpDown *XPUpDownF12 = nullptr, *XPUpDownF13 = nullptr, *XPUpDownF14 = nullptr, *XPUpDownF15 = nullptr;
  TLabel *LabelF57 = nullptr, *LabelF58 = nullptr, *LabelF59 = nullptr, *LabelF60 = nullptr;
  TLabel *LabelF65 = nullptr, *LabelF66 = nullptr, *LabelF83 = nullptr, *LabelF84 = nullptr;
  TXPCheckBox *XPCheckBoxF4 = nullptr;
  TXPCheckBox *XPCheckBoxF5 = nullptr;       // "一键下单"
  TXPButton *XPButtonF53 = nullptr, *XPButtonF54 = nullptr, *XPButtonF55 = nullptr;
  // Quick-deal strip (children of PanelQuickDeal).
  TXPComboBox *XPComboBox8 = nullptr;        // contract
  TXPEdit *XPEdit12 = nullptr;               // volume
  TXPUpDown *XPUpDown1 = nullptr;            // volume 1 to 32767
  TXPUpDown *XPUpDown2 = nullptr;            // price stepping
  TXPPriceEdit *XPPriceEdit2 = nullptr;
  TXPButton *XPButton42 = nullptr, *XPButton43 = nullptr, *XPButton44 = nullptr, *XPButton45 = nullptr,
            *XPButton46 = nullptr, *XPButton47 = nullptr;
  // List area Panel4: positions, splitter, orders, trades, condition orders.
  TPanel *Panel4 = nullptr;
  TSplitter *Splitter3 = nullptr;
  TOwnerDrawPanel *OwnerDrawPanel3 = nullptr;  // positions
  TXPPushRadioButton *XPPushRadioButton1 = nullptr;  // "持仓"
  TXPPushRadioButton *XPPushRadioButton2 = nullptr;  // "套利"
  TPanel *Panel16 = nullptr;
  TXPListView *XPListView3 = nullptr;
  TXPButton *XPButtonPositionRefresh = nullptr;  // "刷新"
  TXPButton *XPButton40 = nullptr;           // "快捷转让"
  TXPButton *XPButton26 = nullptr;           // "快捷反手"
  TXPButton *XPButton41 = nullptr;           // "快捷锁仓"
  TXPButton *XPButton31 = nullptr;           // "止损止盈"
  TXPButton *XPButton60 = nullptr;           // "全部转让"
  TXPRadioButton *XPRadioButton1 = nullptr;  // "按品种"
  TXPRadioButton *XPRadioButton2 = nullptr;  // "按单子"
  TLabel *Label28 = nullptr, *Label14 = nullptr;  // account and investor name
  TOwnerDrawPanel *OwnerDrawPanel2 = nullptr;  // orders
  TXPPushRadioButton *XPPushRadioButton4 = nullptr;  // "全部"
  TXPPushRadioButton *XPPushRadioButton3 = nullptr;  // "可撤"
  TPanel *Panel8 = nullptr;
  TXPListView *XPListView1 = nullptr;        // Tag: the filter digits
  TXPButton *XPButtonOrderCancel = nullptr;  // "撤单"
  TXPButton *XPButtonOrderCancelAll = nullptr;  // "全部撤单"
  TXPButton *XPButton30 = nullptr;           // "改单"
  TXPButton *XPButton4 = nullptr;            // "刷新"
  TPanel *Panel14 = nullptr;                 // trades
  TXPListView *XPListView2 = nullptr;
  TLabel *Label15 = nullptr;
  TXPRadioButton *XPRadioButton3 = nullptr;  // "成交明细"
  TXPRadioButton *XPRadioButton4 = nullptr;  // "按委托汇总"
  TXPRadioButton *XPRadioButton5 = nullptr;  // "按商品汇总"
  TXPButton *XPButton20 = nullptr;           // "刷新"
  TXPTabControl *XPTabControl4 = nullptr;    // condition orders (container)
  // Queries page XPTabControl2: query panel Panel17, password panel Panel15.
  TXPTabControl *XPTabControl2 = nullptr;
  TPanel *Panel17 = nullptr;
  TLabel *Label6 = nullptr, *Label16 = nullptr;  // "起始日期:", "结束日期:"
  TXPEdit *XPEdit3 = nullptr, *XPEdit11 = nullptr;  // dates
  TXPRadioButton *XPRadioButton6 = nullptr;  // "日结单"
  TXPRadioButton *XPRadioButton7 = nullptr;  // "月结单"
  TXPButton *XPButton27 = nullptr;           // query
  TXPButton *XPButton36 = nullptr;           // "打印"
  TXPButton *XPButtonCFMMC = nullptr;
  TLabel *Label22 = nullptr;                 // status
  TXPMemo *XPMemo3 = nullptr;
  TPanel *Panel15 = nullptr;                 // passwords (container)
  TXPComboBox *XPComboBox2 = nullptr;        // "交易密码", "资金密码"
  // Bank pages (containers) and the help page.
  TXPTabControl *XPTabControl3 = nullptr, *XPTabControl6 = nullptr;
  TXPComboBox *XPComboBoxBank = nullptr;     // the signed banks
  TXPListView *XPListViewInOut = nullptr;
  TXPButton *XPButton53 = nullptr;
  TLabel *Label18 = nullptr;
  TXPTabControl *XPTabControl5 = nullptr;    // trade record memo tabs (never shown)
  TPanel *Panel25 = nullptr;                 // help
  // The information box on Panel25 (its texts set by the main window): the
  // company, the rights notice, the telephone; "网址:" with the home page
  // link, "帮助及说明请访问:" with the help page link.
  TLabel *Label32 = nullptr, *Label34 = nullptr, *Label35 = nullptr;
  TLabel *Label42 = nullptr, *Label38 = nullptr, *Label40 = nullptr, *Label41 = nullptr;

  // ==== Bank-futures transfer and passwords (TradePanelBank.cpp) ============
  // Transfer page (XPTabControl3): PanelBank (Tag: the withdrawal limit)
  // with the transfer controls and the record memo.
  TPanel *PanelBank = nullptr, *PanelBankTransfer = nullptr;
  TXPPriceEdit *XPPriceEditBank2 = nullptr;  // amount
  TXPEdit *XPEditBank1 = nullptr;            // fund password
  TXPEdit *XPEditBank2 = nullptr;            // bank password
  TPanel *PanelBank2 = nullptr, *PanelBank3 = nullptr;  // futures, bank funds
  TXPButton *XPButtonBank1 = nullptr, *XPButtonBank2 = nullptr;  // 入金, 出金
  TXPButton *XPButtonBank3 = nullptr, *XPButtonBank4 = nullptr;  // bank, futures 查询
  TXPButton *XPButton53Query = nullptr;     // records 查询
  TLabel *LabelBankNotice = nullptr;
  TXPMemo *XPMemoBank = nullptr;
  // Money in-and-out page (XPTabControl6): PanelInOut (Tag: the limit).
  TPanel *PanelInOut = nullptr, *PanelInOutTransfer = nullptr, *PanelInOutPassword = nullptr;
  TXPComboBox *XPComboBoxInOutBank = nullptr;  // 签约银行
  TXPEdit *XPEdit7 = nullptr;                  // amount
  TXPEdit *XPEditInOutFund = nullptr, *XPEditInOutBank = nullptr;
  TPanel *Panel20 = nullptr, *Panel23 = nullptr;  // withdrawable, bank funds
  TXPButton *XPButton55 = nullptr, *XPButton57 = nullptr;  // their 查询
  TXPButton *XPButton56 = nullptr, *XPButton54 = nullptr;  // 入金, 出金
  TLabel *Label30 = nullptr, *LabelInOutNote = nullptr;
  TXPEdit *XPEditIOPwd1 = nullptr, *XPEditIOPwd2 = nullptr, *XPEditIOPwd3 = nullptr;
  TXPButton *XPButton61 = nullptr;
  // The password panel Panel15 of the queries page.
  TXPEdit *XPEditPwd1 = nullptr, *XPEditPwd2 = nullptr, *XPEditPwd3 = nullptr;
  TXPButton *XPButton25 = nullptr;
  void CreateBankControls();
  void CreateTransferPage(TComponent *owner);
  void CreateMoneyPage(TComponent *owner);
  void CreatePasswordPanel(TComponent *owner);
  void LayOutTransferPage();
  void LayOutMoneyPage();
  void ShowBankPage();
  int TransferLimit() const;
  void XPTabControl6Change(TObject *Sender);
  void XPComboBoxBankChange(TObject *Sender);
  void XPButtonBank1Click(TObject *Sender);
  void XPButtonBank2Click(TObject *Sender);
  void XPButtonBank3Click(TObject *Sender);
  void XPButtonBank4Click(TObject *Sender);
  void XPButton53QueryClick(TObject *Sender);
  void XPButton56Click(TObject *Sender);
  void XPButton54Click(TObject *Sender);
  void XPButton55Click(TObject *Sender);
  void XPButton57Click(TObject *Sender);
  void XPButton53Click(TObject *Sender);
  void XPButton25Click(TObject *Sender);
  void XPButton61Click(TObject *Sender);
  const CZenkTransferBankField *ChosenBank(const TXPComboBox *combo);
  void RunTransfer(bool toFutures, bool moneyPage);
  void QueryBankBalance(bool moneyPage);
  void QueryFuturesFunds(bool moneyPage);
  bool TransferQueryAllowed();
  void QueryTransferRecords(bool moneyPage);
  std::string CheckNewPassword(const std::string &current, const std::string &typed, const std::string &typedAgain,
                               TXPEdit *fresh, TXPEdit *again);
  void PasswordBox(const std::string &text, TXPEdit *focus);
  // TradePanelView: what the dispatcher shows.
  void ShowBankNotice(const std::string &text, uint32_t color, bool platform2) override;
  void SetBankField(BankField field, const std::string &text, bool platform2) override;
  void ShowBankMemo(const std::string &text) override;
  bool LoadBankMemo(const std::string &path) override;
  void ShowTransferRecords(const std::vector<CZenkTransferDetailField> &records) override;
  void ShowTransferPage(bool opened) override;
  void PasswordResultShown() override;

  // The steps of the construction, page by page.
  void CreateComponents();
  void CreateFunctionTree();
  void CreateCommandStrip();
  void CreateLoginPage();
  void CreateMessagePage();
  void CreateCheckPage();
  void CreateSimpleLayout();
  void CreateNormalLayout();
  void CreateKeyboardPage();
  void CreateQuickDealStrip();
  void CreateListArea();
  void CreateQueriesPage();
  void CreateBankAndHelpPages();

  // ==== Set-up (TradePanelSetup.cpp) ========================================
  // Mode 0: the full set-up (login form); mode 1: the investor's settings
  // and the reset of the order panel and the lists; other modes nothing.
  void InitTradePanel(int mode) override;
  void SetUpLoginForm();
  void SetUpInvestor();
  // The shared settings of the last full set-up and the investor's of the
  // last login.
  SharedTradeSettings SharedSettings;
  InvestorTradeSettings InvestorSettings;
  std::string InvestorID;
  // The steps of the full set-up.
  void SetUpSeats();
  bool SetUpOrderChoices();
  void SetUpFunctionTree();
  void SetUpQueryTabs();
  void SetUpListColumns();
  void SetUpServers();
  void ResetLoginForm();
  void DealSoftKeys();
  void SetUpAccounts();
  // The steps of the investor's set-up.
  void ResetOrderPanel();
  void ResetLists();

  // ==== Login and settlement confirmation (TradePanelLogin.cpp) =============
  // TradePanelView.
  void OnLoginState(int state) override;
  void ShowLoginStatus(const std::string &text, uint32_t color, int fontSize) override;
  void ShowQueryStatus(const std::string &text, uint32_t color) override;
  void ShowQueryDateHint() override;
  void ClearStatement() override;
  bool LoadStatementFile(const std::string &path, int fontSize, bool wordWrap, bool centred) override;
  void SetStatementButtons(const std::string &accept, const std::string &refuse) override;
  void FocusStatement() override;
  bool LoadQueryMemo(const std::string &path) override;
  void ShowInvestor(const std::string &name, const std::string &account) override;
  int GetServerItemCount() override;
  void SelectServer(int index) override;
  void ClearContractCombos() override;
  void FillContractCombos(const std::vector<std::string> &codes) override;
  void SetBankItems(const std::vector<std::string> &items) override;
  void OnTradingStarting() override;
  void OnTradingStarted() override;
  // The login page's handlers.
  void XPButton5Click(TObject *Sender);   // login / unlock
  void XPButton19Click(TObject *Sender);  // accept / next step
  void XPButton50Click(TObject *Sender);  // start trading
  void Label1Click(TObject *Sender);      // 清空
  void XPButton28Click(TObject *Sender);  // 网上开户
  void PanelVerifyClick(TObject *Sender);
  void PanelVerifyDraw(TObject *Sender, HDC dc, RECT *rect);
  void XPComboBoxSecurityTypeChange(TObject *Sender);
  void ImageSoftKeyClick(TObject *Sender);
  void XPButton7Click(TObject *Sender);   // every soft-keyboard button
  void XPButton7Exit(TObject *Sender);
  void XPEdit5Exit(TObject *Sender);
  void XPRadioButtonUI1Click(TObject *Sender);  // all four UI-mode buttons
  void XPComboBox1KeyUp(TObject *Sender, WORD &key, int shift);
  void XPComboBoxSeatsChange(TObject *Sender);
  // The picture code's digits and a new one drawn.
  std::string VerificationCode;
  void DrawVerificationCode();
  // A left-button press on a link of the statement area (its text and the
  // length of its range).
  void OpenStatementLink(const std::string &link, long rangeLength);
  // The login inputs enabled or not (a started login disables them).
  void EnableLoginInputs(bool enabled);
  // The check list of automatic orders (Panel21).
  void FillPendingOrderList();
  // A row of the check list drawn by hand (focused: the list has the focus).
  void XPListView5CustomDrawItem(TListItem *item, const RECT &rect, bool selected, bool focused);
  void XPListView5MouseDown(TObject *Sender, int x, int y);
  void XPListView5SelectItem(TObject *Sender, TListItem *item, bool selected);
  void XPListView5ContextPopup(TObject *Sender, POINT mousePos, bool &handled);
  void XPButton51Click(TObject *Sender);  // 全部删除

  // ==== Layout (TradePanelLayout.cpp) =======================================
  void Panel7Resize(TObject *Sender);
  void Panel4Resize(TObject *Sender);
  void SetPositionLeftOrNot();
  void Splitter3Moved(TObject *Sender);
  void Panel11Resize(TObject *Sender);
  void Panel13Resize(TObject *Sender);
  void Panel21Resize(TObject *Sender);
  void Panel8Resize(TObject *Sender);
  void Panel14Resize(TObject *Sender);
  void Panel16Resize(TObject *Sender);
  void Panel17Resize(TObject *Sender);
  void OwnerDrawPanel2Resize(TObject *Sender);
  void OwnerDrawPanel3Resize(TObject *Sender);
  void Panel7NcHittest(TObject *Sender, int x, int y, LRESULT *result);
  void Panel7GetMinMaxInfo(TObject *Sender, MINMAXINFO *info);
  void Panel7SetCursor(TObject *Sender, int hitTest, bool *handled);
  void Panel7Draw(TObject *Sender, HDC dc, RECT *rect);
  // Focus into the order-entry panel, or into the trading panel.
  void ActivateOrderPanel() override;
  void ActivateTradePanel();
  void OwnerDrawPanel1Enter(TObject *Sender);
  void OwnerDrawPanel1Exit(TObject *Sender);
  void XPButton39Exit(TObject *Sender);
  void OwnerDrawPanel1Click(TObject *Sender);
  void OwnerDrawPanel2Click(TObject *Sender);
  // The handlers of this group and of the shell's on their components
  // (those that exist), and on the main window's Panel7 and Splitter2.
  void ConnectLayoutHandlers();
  void ConnectShellHandlers();
  // The main window's Panel7 and Splitter2 outlive the panel: their
  // handlers go with it.
  void DisconnectHostHandlers();
  // The layout's inputs as the components stand (the F1 arrangement from
  // the investor's settings, the shares from the main window), and its
  // application.
  panel_layout::LayoutInput LayoutInputNow() const;
  panel_layout::ListArrangement ListArrangementNow() const;
  void ApplyPanel7Layout(const panel_layout::Panel7Layout &out);
  void PlaceListArea(const panel_layout::Place &place);
  void SelectPage(int pageIndex);
  void ArrangeFirstPageLists();
  // The condition-order tab of page F1 refreshed before its list is placed.
  void RefreshConditionOrderTab();
  void SetCheckListColumnWidth(int column, int width);
  // The panel is not docked at the bottom of the main window.
  bool PanelFloating() const;
  // What a click just inside the target's top-right corner does: the focus
  // and the target's click, the pointer never moved.
  void ClickToFocus(TWinControl *target);

  // ==== Shell: close, float, hide, lock, banner (TradePanelShell.cpp) =======
  void OnTradeCloseClick(TObject *Sender);
  void OnTradeFloatClick(TObject *Sender);
  void OnTradeHideClick(TObject *Sender);
  void OnTradeLockClick(TObject *Sender);
  // TradePanelView: the automatic re-login of a link lost for good.
  void ReloginAfterLinkLost(const std::string &account, const std::string &password,
                            const std::string &securityCode) override;
  // The 交易 F12 toggle of the main window's menu and tool button.
  void N37Click(TObject *Sender);
  void Splitter2Paint(TObject *Sender);
  void XPButtonCmdCloseDrawCaption(TObject *Sender, HDC dc, RECT *rect);
  bool HasArmedAutoOrders();
  bool HasKeptOrders();
  // The idle lock, on every tick of the main window's one-second timer.
  void CheckIdleLock();
  // The trading password of the last login, kept to unlock the panel: kept
  // at a started login, compared at an unlock, forgotten at the logout.
  void KeepUnlockPassword(const std::string &password);
  bool UnlockPasswordMatches(const std::string &typed);
  void ForgetUnlockPassword();
  // The floating choice and the quick-deal switch are the investor's
  // settings (FloatUI, QuickDeal).
  bool IsCloseButton(TObject *sender) const;
  void DockPanel(bool byUser, const std::string &investor);
  void FloatPanel(const std::string &investor);
  // The toggle with the investor id the logout hands in (null: the
  // adapter's).
  void ToggleTradePanel(const std::string *investorId);
  // While floating the panel has a sizing frame style: the window layer
  // moves and sizes a child window with a frame of its own by its hit
  // codes.
  void SetFloatingFrame(bool floating);
  // The layout keys of the panel into the investor's and the user's files
  // (hide and exit).
  void SaveLayoutKeys(const std::string &investor);
  // The lock button (and the idle lock); the keyboard page's "锁系统"
  // empties the status label and keeps the login button's caption.
  void LockPanel(bool fromKeyboardPage);
  // The trade link state: the Tag of Splitter2 (below 0 the link is down),
  // set from the dispatcher with the splitter's height (22 while down, 10
  // otherwise).
  int LinkState() const;
  void OnLinkState(int linkState) override;
  // Kept as a salted hash; the texts handed in are copied and the copies
  // wiped.
  panel_shell::UnlockKey unlockKey_;

  // ==== Function tree and pages (TradePanelTree.cpp) ========================
  void XPTreeView1Changing(TObject *Sender, TTreeNode *node, bool &allow);
  void XPTreeView1Change(TObject *Sender, TTreeNode *node);
  void XPTabControl1Changing(TObject *Sender, bool &allow);
  void XPTabControl1Change(TObject *Sender);
  void CheckTradePageChange(TObject *tree, TTreeNode *parent, int index, bool &allow);
  void ShowTradePage(TTreeNode *parent, int index);
  void XPButton36Click(TObject *Sender);  // 打印
  // The dialogs the main window brings, owned by the panel from then on;
  // without them (a panel shown alone) their items say in a box that they
  // are not available.
  void SetPageDialogs(std::unique_ptr<TradePageDialogHost> dialogs) { pageDialogs_ = std::move(dialogs); }
  TradePageDialogHost *PageDialogs() const { return pageDialogs_.get(); }
  // Outside programs, in the program folder; the support client is started
  // at the trade login only when named and there.
  std::string TransferProgram = "ZARuzaz.exe";
  std::string WebOrderProgram = "VuzUzuzav.exe";
  std::string SupportClientProgram;
  // The account and the trading password of the last successful login (the
  // web-order program reads the password from its standard input); without
  // the account the session's investor stands for it.
  std::function<std::string()> LastLoginAccount;
  std::function<std::string()> LastLoginPassword;
  std::string LoginAccount() const;
  void StartSupportClient(const std::string &account) override;
  int CanonicalPageIndex(int position) const;
  void SetPageState(int state);
  void ShowQueriesPage();
  bool FundsTransferProgramOn() const;
  void CheckTransferPage(bool &allow);
  void AskFundPassword();
  void StartTransferProgram();
  void OpenBankWebPage(const std::string &address);
  void ShowNotAvailable();
  void OpenStatisticsDialog();
  void OpenParametersDialog();
  void ApplyListArrangement(const TradeOptionsDialog &dialog);
  void ConvertOrderLayout(int oldLayout, int newLayout);
  void ApplyKeyboardOrderSwitch(bool wasOn, bool isOn);
  void ApplyFloatChoice(bool oldFloat, bool newFloat, bool oldQuickDeal, bool newQuickDeal);
  void StartWebOrderProgram();

  // ==== Order-entry panel (TradePanelOrder.cpp) =============================
  // The price display of the current layout from a quote (null: the
  // instrument's own record); the unset handle clears it.
  void ShowOrderPrice(STKPTR instrument, const StkQuoteRecord *quote);
  void ShowClosableVolume();
  void UpdateOrderVolume(int reason);
  void RefreshOrderButtons();
  void SetHedgeComboItems(char hedge, const std::string &contract);
  int GetClosableVolume(const std::string &contract, char direction, char hedge, int dateKind, bool matchDirection);
  void ScrollPositionIntoView(STKPTR instrument);
  void ComboBox1DropDown(TObject *Sender);
  void ComboBox1Change(TObject *Sender);
  void ComboBox1Exit(TObject *Sender);
  void ComboBox1001DropDown(TObject *Sender);
  void ComboBox1001Change(TObject *Sender);
  void ComboBox1001Exit(TObject *Sender);
  void ComboBoxHedgeChange(TObject *Sender);
  void ComboBoxHedge2Change(TObject *Sender);
  void ComboBox1002YYChange(TObject *Sender);
  void ComboBox1002DrawItem(TObject *Sender, int index, RECT rect, int state);
  void ComboBox5Change(TObject *Sender);
  void ComboBox1005Change(TObject *Sender);
  void XPEdit1Change(TObject *Sender);
  void XPEdit1001Change(TObject *Sender);
  void XPEdit2Change(TObject *Sender);
  void XPEdit1002Change(TObject *Sender);
  void XPEdit2Exit(TObject *Sender);
  void XPEdit1002Exit(TObject *Sender);
  void XPEdit1Click(TObject *Sender);
  void XPEdit1001Click(TObject *Sender);
  void XPEdit2Click(TObject *Sender);
  void XPEdit1002Click(TObject *Sender);
  void XPButton118Click(TObject *Sender);  // volume picker of Panel24
  void XPButton80Click(TObject *Sender);   // volume picker of Panel22
  void XPButton127Click(TObject *Sender);
  void XPListBox2Click(TObject *Sender);
  void XPListBox1012Click(TObject *Sender);
  void XPUpDown3ChangingEx(TObject *Sender, bool &allow, int newValue, int direction);
  void XPUpDown1003ChangingEx(TObject *Sender, bool &allow, int newValue, int direction);
  void XPButton1002Click(TObject *Sender);  // 复位
  void Label20Click(TObject *Sender);
  void Panel1012Click(TObject *Sender);
  void Panel1012MouseMove(TObject *Sender, int shift, int x, int y);
  void Panel12MouseMove(TObject *Sender, int shift, int x, int y);
  void XPCheckBox2Click(TObject *Sender);
  void XPButton1032DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void XPButton58DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void XPButton48Click(TObject *Sender);
  void XPButton48DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  // The order buttons (to the order submission).
  void XPButton1032Click(TObject *Sender);
  void XPButton32Click(TObject *Sender);
  // The price word last chosen in each layout (0-4).
  int SimplePriceWord = 0;
  int NormalPriceWord = 0;
  // The investor's settings the order panel follows and the interval of
  // the max-volume query; the set-up hands them over after a login (the
  // defaults hold before).
  void ApplyOrderSettings(const struct InvestorTradeSettings &settings, uint32_t queryIntervalMs);
  // InvestorSettings as they stand (after a login or the parameters
  // dialog's OK) to the order panel, the submission, the query and the
  // main window's idle-lock and focus-return times.
  void TakeInvestorSettings();
  // Sets the handlers of the order-entry controls that the form left unset.
  void HookOrderEntry();
  // What the submission reads of the panel now.
  struct OrderEntryForm CurrentOrderForm() const;
  std::string SelectedPositionCell(const char *caption) const;
  void ShowDirectOrderWarning();
  // The panel instrument (the main window's), valid or not.
  STKPTR PanelInstrument() const;
  bool PanelInstrumentValid() const;
  void SetPanelInstrument(STKPTR instrument);
  // The settings, the submission and the max-volume query, made on first use.
  struct OrderPanelState &OrderState();
  // The steps of the handlers above.
  int OrderLayout() const;
  bool NormalLayoutInUse() const;
  void EnableOrderButtons(bool normal);
  struct DisplayInput OrderDisplayInput(bool normal, const StkQuoteRecord *quote) const;
  void SetButtonHints(const std::string &buy, const std::string &sell);
  void ShowSimpleLayoutPrice(STKPTR instrument, const StkQuoteRecord *quote);
  void ShowNormalLayoutPrice(STKPTR instrument, const StkQuoteRecord *quote);
  void ShowKeyboardPagePrice(STKPTR instrument);
  void ShowContractGroups(TXPComboBox *combo);
  void ContractChange(bool normal);
  void PickGroup(TXPComboBox *combo, bool normal);
  void ContractExit(bool normal, bool fromUser);
  bool FocusInTradeLists() const;
  // text: the combo's text, whose prefix decides the arbitrage item.
  void TakeContract(const struct CContractInfo &contract, bool normal, bool fromUser, const std::string &text);
  void ShowContractInActivePane();
  void ContractNotFound(bool normal, bool fromUser, const std::string &text);
  void ApplyHedgeCombos(const struct HedgeCombos &plan);
  void RunHedgeChange(bool normal);
  void HedgeChange(TXPComboBox *changed, TXPComboBox *other);
  void RestorePriceWord(TXPEdit *edit, int word);
  void StepOrderPrice(bool normal, int newValue, int direction);
  void SetLayoutVolume(bool normal, int volume);
  void PickVolume(TObject *sender, TXPEdit *edit, TPanel *picker);
  const struct InvestorPosition_Lite *SelectedPositionRow() const;
  const struct CZenkOrderField *SelectedOrderRow() const;
  void SelectOpenWord();
  void ReturnToOrderPage();
  std::shared_ptr<struct OrderPanelState> orderState_;

  // ==== Entry from views and charts (TradePanelFromViews.cpp) ===============
  bool SetOrderPanelFromQuote(STKPTR instrument, int announce);
  bool SetOrderFromChart(STKPTR instrument, double price, uint8_t linkFlag);
  void CollectChartTradeMarks(const char *text, const char *code, const char *secondCode, void *positionMarks,
                              int positionCapacity, void *orderMarks, int orderCapacity, STKPTR instrument);
  void PickOrderButton(bool buy);
  // Names a futures instrument's alternative code to the link port's peer.
  void AnnounceContract(STKPTR instrument, uint8_t flag, double price);
  // The layout in use takes a contract of the table, or is emptied.
  void ShowQuoteContract(const CContractInfo &contract, STKPTR instrument);
  void ClearQuoteContract();

  // ==== Quick-deal strip (TradePanelQuickDeal.cpp) ==========================
  void SyncQuickDealFields(bool contract, bool volume, bool price);
  void ApplyQuickDealFields(bool contract, bool volume, bool price);
  void XPComboBox8Change(TObject *Sender);
  void XPComboBox8Exit(TObject *Sender);
  void XPEdit12Change(TObject *Sender);
  void XPPriceEdit2Change(TObject *Sender);
  void XPPriceEdit2Exit(TObject *Sender);
  void XPUpDown2ChangingEx(TObject *Sender, bool &allow, int newValue, int direction);
  void XPButton42Click(TObject *Sender);
  void XPButton42DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  // The strip copies only in the simple and the normal layout.
  bool QuickDealCopies() const;
  // The order button's place among XPButton42 ... XPButton47 (-1 for none).
  int QuickDealTag(const TObject *button) const;

  // ==== Max-order-volume query (TradePanelMaxVolume.cpp) ====================
  // button: the pressed button or null; direction '0' buy, '1' sell.
  void RequestMaxOrderVolume(TXPButton *button, char direction);
  void XPButton39Click(TObject *Sender);
  void XPButton1026Click(TObject *Sender);
  // TradePanelView: the answer (kind 15), the sell side after the open-buy
  // answer, the funds query after any other, and the funds (kind 10).
  void ShowMaxOrderVolume(const CZenkMaxOrderVolumeField &record) override;
  void ShowMaxOrderVolumeFailure(const std::string &text) override;
  void RequestSellSideVolume() override;
  void ShowFundsQueryFailure(int result) override;
  void ShowMarginCenterFailure(const std::string &text) override;
  void ShowAvailableFunds(const TradingAccountBlock &account) override;

  // ==== Keyboard quick-order page (TradePanelKeyboard.cpp) ==================
  void RefreshQuickOrderPage();
  // TradePanelView: the page after the investor's set-up.
  void ResetQuickOrderPage() override;
  void XPComboBoxF1Change(TObject *Sender);
  void XPComboBoxF1Exit(TObject *Sender);
  void XPComboBoxF9Change(TObject *Sender);
  void XPUpDownF12ChangingEx(TObject *Sender, bool &allow, int newValue, int direction);
  void XPUpDownF14ChangingEx(TObject *Sender, bool &allow, int newValue, int direction);
  void XPEditF20Change(TObject *Sender);
  void LabelF83DblClick(TObject *Sender);
  void LabelF84DblClick(TObject *Sender);
  void XPCheckBoxF4Click(TObject *Sender);
  void XPCheckBoxF5Click(TObject *Sender);
  void XPButtonF53Click(TObject *Sender);
  void XPButtonF54Click(TObject *Sender);
  void XPButtonF55Click(TObject *Sender);
  void XPComboBoxF9DrawItem(TObject *Sender, int index, RECT rect, int state);
  void XPComboBoxF10DrawItem(TObject *Sender, int index, RECT rect, int state);
  void XPButtonF54DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void XPButtonF53MouseDown(TObject *Sender, int x, int y);
  void XPButtonF53MouseUp(TObject *Sender, int x, int y);
  // The checks of a manual order and OrderInsert with the page's fields;
  // true when the adapter accepted it.
  bool SendQuickOrder(const struct CContractInfo &contract);
  void DrawQuickOrderItem(TXPComboBox *combo, HDC dc, int index, RECT rect, bool selected);
  class TControl *FindPageLabel(const char *name);
  void TakeActiveViewInstrument();

  // ==== Key-pad captions and command strip (TradePanelKeyPad.cpp) ===========
  void XPButton32DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void XPButton38DrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void Panel12Click(TObject *Sender);
  void PanelCmdBtnDraw(TObject *Sender, HDC dc, RECT *rect);
  void OwnerDrawPanel2Draw(TObject *Sender, HDC dc, RECT *rect);
  void OwnerDrawPanel3Draw(TObject *Sender, HDC dc, RECT *rect);

  // ==== The trading stage of the key router (TradePanelKeys.cpp) ============
  // A key-down the main window's key router shows the panel before its hot
  // keys (focus: the focus window). The panel's own keys act here; true
  // when the key was used and goes no further.
  bool HandleRouterKey(unsigned key, HWND focus);

  // ==== Orders, trades and positions lists (TradePanelLists.cpp) ============
  void OnOrderRadioClick(TObject *Sender);
  void OnTradeRadioClick(TObject *Sender);
  void XPPushRadioButton1Click(TObject *Sender);
  void RefreshPositionRow(const void *position);
  void UpdatePositionStopCells(int position, bool replace, TListItem *item);
  void XPRadioButton1Click(TObject *Sender);  // 按品种
  void XPRadioButton2Click(TObject *Sender);  // 按单子
  std::string GetAvailableCaption();
  std::string GetHoldPriceCaption();
  std::string GetHoldVolumeCaption();
  void XPListView1SelectItem(TObject *Sender, TListItem *item, bool selected);
  void XPListView2SelectItem(TObject *Sender, TListItem *item, bool selected);
  void XPListView3SelectItem(TObject *Sender, TListItem *item, bool selected);
  void XPListView1CustomDrawItem(TObject *Sender, TListItem *item, HDC dc, RECT *rect);
  void XPListView2CustomDrawItem(TObject *Sender, TListItem *item, HDC dc, RECT *rect);
  void XPListView3CustomDrawItem(TObject *Sender, TListItem *item, HDC dc, RECT *rect);
  void XPPushRadioButtonDrawCaption(TObject *Sender, HDC dc, RECT *rect);
  void XPListView1ContextPopup(TObject *Sender, POINT mousePos, bool &handled);
  void XPListView2ContextPopup(TObject *Sender, POINT mousePos, bool &handled);
  void XPListView3ContextPopup(TObject *Sender, POINT mousePos, bool &handled);
  // QueryPageHost and CheckListHost: the lists were emptied or changed.
  void OrdersViewCleared() override;
  void TradesViewCleared() override;
  void PositionsViewCleared() override;
  void OrdersViewChanged() override;
  bool PositionsByProduct() override;
  void PositionsShownByOpenTrade() override;

  // The rows behind the three lists (owner-data list views drawn from
  // them), the positions' query mode (按品种, else 按单子) and the open date
  // and trade of the selected detail row (read by the actions).
  TradeListRowStore orderRows_{true};
  TradeRowsModel tradeRows_;
  TradeListRowStore positionRows_{false};
  bool positionsByProduct_ = true;
  std::string selectedOpenDate_, selectedOpenTrade_;
  // Answers a context menu in place of the popup (tests); empty: the popup.
  static std::function<int(HMENU menu, int x, int y)> ListMenu;
  // Columns (when a list has none), modes and events of the three lists.
  void SetUpTradeLists();
  void SetUpTradeList(TXPListView *list, TradeListKind kind);
  void WireListButtons();
  // What the trade book tells the lists; the automatic orders pass it on.
  TradeBookHost &ListViews();
  void FillOrdersList();
  void FillTradesList();
  void FillPositionsList();
  void AddTradeRow(int index);
  void RewritePositionRow(int index);
  bool OrdersCancellableOnly() const;
  TradeListMode TradesMode() const;
  // 持仓 is checked (the list shows positions).
  bool PositionsShown() const;
  PositionFactsSource PositionFacts();
  void SwitchPositionQuery(bool byProduct);
  const TradeListRow *ListRow(TXPListView *list, int row) const;
  // The record indexes of the selected rows, from the top.
  std::vector<int> SelectedRecords(TXPListView *list) const;
  void PaintListRow(TXPListView *list, TradeListKind kind, int row, const RECT &rect, bool selected, bool focusRow);
  void HandOverContract(const std::string &code, const TradeListRow *positionRow);
  int RunListMenu(TXPListView *list, HMENU menu, POINT at);
  // The orders filter panel's menu (当日委托, 可撤单).
  void OrderFilterMenu(POINT at);
  std::unique_ptr<TradeBookHost> listViews_;

  // ==== Manual order actions (TradePanelActions.cpp) ========================
  void OnOrderCancelClick(TObject *Sender);
  void OnOrderCancelAllClick(TObject *Sender);
  void XPButton30Click(TObject *Sender);   // 改单
  void OnPositionCloseClick(TObject *Sender);
  void OnPositionReverseClick(TObject *Sender);
  void OnPositionLockClick(TObject *Sender);
  void XPButton60Click(TObject *Sender);   // 全部转让
  void XPButton40Click(TObject *Sender);   // 快捷转让
  void XPButton26Click(TObject *Sender);   // 快捷反手
  void XPButton41Click(TObject *Sender);   // 快捷锁仓
  void XPButton31Click(TObject *Sender);   // 止损止盈
  void XPListView1LButtonDblClk(int x, int y);
  void XPListView3LButtonDblClk(int x, int y);
  void XPListView3MouseDown(TObject *Sender, int x, int y);

  // The stop-order dialog of a position (the order dialogs fill it; empty:
  // a box says it is not available yet).
  static std::function<void(TradePanel &panel, int position)> EditStopOrders;
  ManualOrderActions *Actions();
  ManualActionSettings ActionSettings() const;
  bool ListHasRows(TXPListView *list) const;
  int FirstSelectedRecord(TXPListView *list) const;
  int ClickedRecord(TXPListView *list, int x, int y) const;
  void LoadOrderIntoPanel(const CZenkOrderField &order);
  void PrepareClose(const std::string &code, char hedge, int positionDate, int volume);
  bool HasStopRight() const;
  void OpenStopOrders(int position);

  // ==== Refresh and queries page (TradePanelQueries.cpp) ====================
  void XPButton4Click(TObject *Sender);    // refresh orders
  void XPButton20Click(TObject *Sender);   // refresh trades
  void OnPositionRefreshClick(TObject *Sender);
  void XPButton27Click(TObject *Sender);   // query
  void XPButtonCFMMCClick(TObject *Sender);  // 监控中心结算单
  void XPTabControl2Change(TObject *Sender);
  void XPTabControl3Change(TObject *Sender);
  void XPRadioButton6Click(TObject *Sender);
  void Label27Click(TObject *Sender);      // disclaimer
  // QueryPageHost.
  void CloseStopOrderDialog() override;
  void ShowTradeStatus(const std::string &text, uint32_t color) override;
  void ClearQueryMemo() override;
  void SetQueryDates(const std::string &start, const std::string &end) override;
  void ApplyQueryTab(const QueryTabSetup &setup) override;
  void ApplyStatementKind(const StatementKindSetup &setup) override;

  // The disclaimer link's window: the TradeAD text as its caption, or, when
  // empty, the main menu's disclaimer (the main window fills it).
  static std::function<void(const std::string &caption)> ShowTradeDisclaimer;
  std::string QueryTabCaption() const;
  // 打印: the query memo through the print dialog and the printer.
  void PrintQueryMemo();
  void PrintMemoPages(TPrinter &printer);

  // ==== Condition-order page (TradePanelConditions.cpp) =====================
  // Inside XPTabControl4 (" 条件单 ": the active orders, newest on top, each
  // row's Data the order's index; "已触发的条件单": the fired file): the
  // buttons above one list. XPTabControl5 holds the day's record texts.
  TPanel *PanelConditionOrder = nullptr;
  TXPListView *XPListViewConditionOrder = nullptr;
  TImageList *ImageListCO = nullptr;
  TXPButton *XPButtonCOPause = nullptr;  // Tag 0 "暂停", 1 "启用"
  TXPButton *Button6 = nullptr;          // "修改"
  TXPButton *Button5 = nullptr;          // "删除" / "全部删除"
  TXPButton *XPButton29 = nullptr;       // "立即下单"
  TXPMemo *XPMemo2 = nullptr;
  void CreateConditionPage();
  // Fills the page for the selected tab (after every change of the list
  // while the first tab shows).
  void XPTabControl4Change(TObject *Sender);
  void Button6Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void XPButton29Click(TObject *Sender);
  void XPButtonCOPauseClick(TObject *Sender);
  void XPListViewConditionOrderSelectItem(TObject *Sender, TListItem *item, bool selected);
  // Both 条件单 buttons of the order panel (and key 8 of the key pad).
  void XPButton128Click(TObject *Sender);
  void XPTabControl4Resize(TObject *Sender);
  void PanelConditionOrderResize(TObject *Sender);
  void XPTabControl5Change(TObject *Sender);
  void XPTabControl5Resize(TObject *Sender);
  // The page's first tab selected and filled.
  void ShowConditionPage();
  // The condition-order list changed elsewhere: the first tab refilled when
  // it shows.
  void ConditionOrdersChanged();
  bool HasConditionRight() const;
  ConditionOrders *ConditionStore() const;
  void FillActiveConditionTab();
  void FillFiredConditionTab();
  void ShowConditionRow(TListItem *item, const ConditionOrder &order);
  // The rows selected, from the top.
  std::vector<int> SelectedConditionRows() const;
  int ConditionIndexOfRow(int row) const;
  void SelectConditionRows(const std::vector<int> &orderIndexes);
  void SaveConditionList();
  void EditConditionOrder(int orderIndex, int row);
  void PresetNewConditionOrder(const CContractInfo &contract, int direction, int offset, const std::string &price,
                               int volume);
  bool RunConditionDialog(ConditionOrderDialog &dialog);
  void AfterNewConditionOrder();
  void FocusConditionPriceField();

 private:
  std::unique_ptr<TradePageDialogHost> pageDialogs_;
  // 1 until the first full set-up ended: the custom tree items and the
  // query tabs are added once.
  int firstSetUp_ = 1;
  TradePanelHost &host_;
  TradePanelMainState main_;
  TradePanelLinks links_;
  // Owns every component the panel makes.
  std::unique_ptr<TComponent> components_;
};
