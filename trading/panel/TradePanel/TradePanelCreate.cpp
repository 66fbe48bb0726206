// The trading panel's components, made in code page by page into the main
// window's trading area. The bounds given here are the design sizes; the
// layout places the pages and the order panels for the login state and the
// panel's size.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/user/Message.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeViews.h"
#include "trading/panel/TradePanel/ContractHintCombo.h"
#include "trading/panel/TradePanel/LinkPanel.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace tradepanel_create {

// Design sizes shared with the layout.
constexpr int kTreeWidth = 100;        // function tree column
constexpr int kCommandWidth = 24;      // command strip
constexpr int kCollapseWidth = 9;      // collapse button
constexpr int kOrderPanelWidth = 287;  // order-entry layouts
constexpr int kOrderPanelHeight = 218;
// The strip's height fits the keyboard page's two rows of 20-pixel controls, at y 4 to 24 and y 32
// to 52, within 64.
constexpr int kStripHeight = 64;       // keyboard quick-order strip

// Makes a borderless page at the parent's origin and leaves it hidden for the caller or the layout
// to show. The size is only the design size. Among the callers here, only the login page turns
// Visible back on.
TPanel *MakePage(TComponent *owner, TWinControl *parent, const char *name, int w, int h) {
  TPanel *page = PlaceNamed<TPanel>(owner, parent, name, 0, 0, w, h);
  page->BevelOuter = bvNone;
  page->Visible = false;
  return page;
}

// Appends count columns in order, so column i gets captions[i] and widths[i]. Both arrays must
// hold at least count entries, since nothing checks their length. A width of 0 still adds the
// column, which keeps every later column at its index.
void AddColumns(TXPListView *list, const char *const *captions, const int *widths, int count) {
  for (int i = 0; i < count; ++i) {
    TListColumn *column = list->Columns->Add();
    column->Caption = captions[i];
    column->Width = widths[i];
  }
}

// Sets a list to report view with whole-row, read-only selection that stays highlighted when the
// list loses focus. Columns are added separately with AddColumns.
void MakeReportList(TXPListView *list) {
  list->ViewStyle = vsReport;
  list->RowSelect = true;
  list->ReadOnly = true;
  list->HideSelection = false;
}

// Adds the items in the order written, so an item's index is its place in the list: for the hedge
// combos below, index 0 is the first caption and index 1 the second.
void AddItems(TXPComboBox *combo, std::initializer_list<const char *> items) {
  for (const char *item : items) combo->Items->Add(item);
}

// The list-box form of the same helper. The price pickers' five entries get indexes 0 to 4 in the
// order written.
void AddItems(TXPListBox *list, std::initializer_list<const char *> items) {
  for (const char *item : items) list->Items->Add(item);
}

// Appends tab captions in order, so tab i shows the i-th caption.
void AddTabs(TXPTabControl *tabs, std::initializer_list<const char *> captions) {
  for (const char *caption : captions) tabs->Tabs->Add(caption);
}

// The nine buttons of a volume picker with the volumes on them.
void MakeVolumePicker(TComponent *owner, TPanel *picker, const char *prefix, TXPButton *(&buttons)[9],
                      const TNotifyEvent &click) {
  // Lays the nine volumes out row by row in a 3-by-3 grid of 32x20 buttons on a 34x22 pitch.
  // Button i sits at column i % 3, row i / 3, so i = 5 (caption "20") lands at x 2 + 2*34 = 70, y
  // 2 + 22 = 24. The last button ends at x 102, y 66, inside the 106x70 picker panels made below.
  static const char *const kVolumes[9] = {"1", "2", "3", "5", "10", "20", "50", "100", "200"};
  for (int i = 0; i < 9; ++i) {
    char name[32];
    // Names run from prefix1 to prefix9. The 32-byte buffer holds the longest name here,
    // "VolumePick1012_9", in 17 bytes with its terminator.
    std::snprintf(name, sizeof name, "%s%d", prefix, i + 1);
    buttons[i] = PlaceCaptioned<TXPButton>(owner, picker, name, kVolumes[i], 2 + (i % 3) * 34, 2 + (i / 3) * 22, 32, 20);
    // Every button gets a copy of the same handler. The event carries only the sender, so the
    // chosen volume has to come from the button that was clicked.
    buttons[i]->OnClick = click;
  }
}

}  // namespace tradepanel_create

using namespace tradepanel_create;

// Creates the whole panel in code in one pass: the function tree and the command strip first, then
// the login, message and check pages, the two order-entry layouts, the keyboard strip, the
// quick-deal strip, the lists, and the remaining pages. Each step places its controls with
// components_ as their owner.
void TradePanel::CreateComponents() {
  CreateFunctionTree();
  CreateCommandStrip();
  CreateLoginPage();
  CreateMessagePage();
  CreateCheckPage();
  CreateSimpleLayout();
  CreateNormalLayout();
  CreateKeyboardPage();
  CreateQuickDealStrip();
  CreateListArea();
  CreateQueriesPage();
  CreateBankAndHelpPages();
  CreateConditionPage();
  CreateBankControls();
  // Panel7's own events are hooked only after its children exist, and not at all when Panel7 is
  // null. The builders in this file return early in that case too, except the quick-deal strip,
  // which tests PanelQuickDeal instead.
  if (Panel7 == nullptr) return;
  // Each hook is a lambda capturing this that forwards to the member handler with the same
  // arguments, so the panel object has to outlive Panel7's events.
  Panel7->OnResize = [this](TObject *sender) { Panel7Resize(sender); };
  Panel7->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { Panel7Draw(sender, dc, rect); };
  Panel7->OnNcHittest = [this](TObject *sender, int x, int y, LRESULT *result) {
    Panel7NcHittest(sender, x, y, result);
  };
  Panel7->OnGetMinMaxInfo = [this](TObject *sender, MINMAXINFO *info) { Panel7GetMinMaxInfo(sender, info); };
  Panel7->OnSetCursor = [this](TObject *sender, int hitTest, bool *handled) {
    Panel7SetCursor(sender, hitTest, handled);
  };
}

// The function tree (docked) and the tab bar (floating) with the same pages.
void TradePanel::CreateFunctionTree() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // The tree starts hidden at the tree column's design width and the order panel's height.
  XPTreeView1 = PlaceNamed<TXPTreeView>(owner, Panel7, "XPTreeView1", 0, 0, kTreeWidth, kOrderPanelHeight);
  XPTreeView1->Visible = false;
  struct Node {
    const char *text;
    int image;
  };
  // Each node carries one image index, used for both the normal and the selected state, so a
  // node's icon does not change when it is picked. No node uses index 6.
  static const Node kNodes[] = {{"交易", 0},     {"当日委托", 1}, {"当日成交", 2},   {"持仓", 3},     {"条件单", 4},
                                {"查询", 5},     {"参数设置", 7}, {"帮助及说明", 8}, {"银期转帐", 9}, {"交易统计", 10}};
  for (const Node &n : kNodes) {
    // Adding with a null sibling appends each node as a top-level item in table order, so the
    // tree's order matches kNodes.
    TTreeNode *node = XPTreeView1->Items->Add(nullptr, n.text);
    node->ImageIndex = n.image;
    node->SelectedIndex = n.image;
  }
  // OnChanging runs before the selection moves and can refuse the move through allow. OnChange
  // then follows for the new node.
  XPTreeView1->OnChanging = [this](TObject *sender, TTreeNode *node, bool &allow) {
    XPTreeView1Changing(sender, node, allow);
  };
  XPTreeView1->OnChange = [this](TObject *sender, TTreeNode *node) { XPTreeView1Change(sender, node); };

  XPTabControl1 = PlaceNamed<TXPTabControl>(owner, Panel7, "XPTabControl1", 3, 24, 600, 24);
  XPTabControl1->Visible = false;
  // The tab bar lists nine captions against the tree's ten nodes and has no entry for the last
  // node. A tree index therefore equals a tab index only for the first nine.
  AddTabs(XPTabControl1, {"F1 交易", "F2 当日委托", "F3 当日成交", "F4 持仓", "F5 条件单", "F6 查询", "F8 参数设置",
                          "F9 帮助及说明", "￥ 银期转帐"});
  XPTabControl1->OnChanging = [this](TObject *sender, bool &allow) { XPTabControl1Changing(sender, allow); };
  XPTabControl1->OnChange = [this](TObject *sender) { XPTabControl1Change(sender); };
}

// The command strip at the right edge: close, float, hide, lock.
void TradePanel::CreateCommandStrip() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // The image list is created with components_ as its owner, like every control here, so it is
  // freed along with them.
  ImageListCmdButton = new TImageList(owner);
  ImageListCmdButton->Name = "ImageListCmdButton";
  PanelCmdBtn = PlaceNamed<TOwnerDrawPanel>(owner, Panel7, "PanelCmdBtn", 0, 0, kCommandWidth, kOrderPanelHeight);
  PanelCmdBtn->BevelOuter = bvNone;
  PanelCmdBtn->Visible = false;
  PanelCmdBtn->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { PanelCmdBtnDraw(sender, dc, rect); };
  struct Command {
    // member points at the TradePanel field that receives the created button, so the table both
    // creates each button and stores it.
    TXPButton *TradePanel::*member;
    const char *name;
    const char *hint;
    void (TradePanel::*click)(TObject *);
  };
  static const Command kCommands[] = {
      {&TradePanel::XPButtonCmdClose, "XPButtonCmdClose", "关闭", &TradePanel::OnTradeCloseClick},
      {&TradePanel::XPButtonCmdFloat, "XPButtonCmdFloat", "浮动", &TradePanel::OnTradeFloatClick},
      {&TradePanel::XPButtonCmdMinimize, "XPButtonCmdMinimize", "隐藏", &TradePanel::OnTradeHideClick},
      {&TradePanel::XPButtonCmdLock, "XPButtonCmdLock", "锁定", &TradePanel::OnTradeLockClick},
  };
  // tag numbers the buttons 0 to 3 in table order. It sets both the Tag and the vertical slot, 1 +
  // tag*23, which stacks the 22-pixel buttons with a 1-pixel gap: the lock button, tag 3, lands at
  // y 70.
  int tag = 0;
  for (const Command &c : kCommands) {
    TXPButton *button = PlaceNamed<TXPButton>(owner, PanelCmdBtn, c.name, 1, 1 + tag * 23, 22, 22);
    button->Hint = c.hint;
    button->ShowHint = true;
    button->Tag = tag++;
    // The member-function pointer is copied into the closure, so each button calls its own handler
    // through this->*click.
    const auto click = c.click;
    button->OnClick = [this, click](TObject *sender) { (this->*click)(sender); };
    // All four buttons share one caption painter, which receives the button being drawn as sender.
    button->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) {
      XPButtonCmdCloseDrawCaption(sender, dc, rect);
    };
    // Storing through the member pointer fills XPButtonCmdClose and the other three fields, so
    // other code reaches these buttons by field name.
    this->*c.member = button;
  }
}

// The login page: servers, account, password, security code, soft keyboard,
// UI mode and the buttons.
void TradePanel::CreateLoginPage() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // Made at the full page design size, 780x212, the same size as the message and check pages.
  Panel11 = MakePage(owner, Panel7, "Panel11", 780, 212);
  Panel11->Visible = true;  // state 0: the login page
  Panel11->OnResize = [this](TObject *sender) { Panel11Resize(sender); };
  LabelSeats = PlaceLabel(owner, Panel11, "LabelSeats", "交易席位:", 10, 8);
  XPComboBoxSeats = PlaceNamed<TXPComboBox>(owner, Panel11, "XPComboBoxSeats", 76, 4, 134, 20);
  XPComboBoxSeats->Style = csDropDownList;
  XPComboBoxSeats->OnChange = [this](TObject *sender) { XPComboBoxSeatsChange(sender); };
  XPListBox1 = PlaceNamed<TXPListBox>(owner, Panel11, "XPListBox1", 10, 28, 200, 120);
  Label10 = PlaceLabel(owner, Panel11, "Label10", "", 10, 156);
  // With AutoSize off and WordWrap on, text in Label10 wraps inside a fixed 200x48 box under the
  // list instead of widening the label.
  Label10->AutoSize = false;
  Label10->Width = 200;
  Label10->Height = 48;
  Label10->WordWrap = true;

  // The array holds the addresses of the four fields, so the loop writes each created button
  // straight into its field.
  TXPRadioButton **modes[] = {&XPRadioButtonUI1, &XPRadioButtonUI2, &XPRadioButtonUI3, &XPRadioButtonUI4};
  static const char *const kModeNames[] = {"XPRadioButtonUI1", "XPRadioButtonUI2", "XPRadioButtonUI3",
                                           "XPRadioButtonUI4"};
  static const char *const kModeCaptions[] = {"普通", "键盘下单", "鹰速单", "套利"};
  // The four modes sit in one row, 72 wide on a 76 pitch, at x 230, 306, 382 and 458. All four
  // share XPRadioButtonUI1Click, which receives the clicked button as sender.
  for (int i = 0; i < 4; ++i) {
    *modes[i] = PlaceCaptioned<TXPRadioButton>(owner, Panel11, kModeNames[i], kModeCaptions[i], 230 + i * 76, 4, 72, 18);
    (*modes[i])->OnClick = [this](TObject *sender) { XPRadioButtonUI1Click(sender); };
  }

  PlaceLabel(owner, Panel11, "LabelAccount", "客户号:", 230, 32);
  PlaceLabel(owner, Panel11, "LabelPassword", "交易密码:", 230, 60);
  LabelSecurityType = PlaceLabel(owner, Panel11, "LabelSecurityType", "安全方式:", 230, 88);
  XPComboBox1 = PlaceNamed<TXPComboBox>(owner, Panel11, "XPComboBox1", 300, 28, 150, 20);
  // The key-up adapter passes the key by reference, so the handler can change or clear it. The
  // shift state is dropped and 0 is passed in its place.
  XPComboBox1->OnKeyUp = [this](TObject *sender, WORD &key, TShiftState) { XPComboBox1KeyUp(sender, key, 0); };
  XPEdit5 = PlaceNamed<TXPEdit>(owner, Panel11, "XPEdit5", 300, 56, 150, 20);
  XPEdit5->PasswordChar = '*';
  XPEdit5->MaxLength = 31;
  XPEdit5->OnExit = [this](TObject *sender) { XPEdit5Exit(sender); };
  // The image sits just right of the password edit, which ends at x 450, on the same row.
  ImageSoftKey = PlaceNamed<TImage>(owner, Panel11, "ImageSoftKey", 454, 57, 18, 18);
  ImageSoftKey->OnClick = [this](TObject *sender) { ImageSoftKeyClick(sender); };
  XPComboBoxSecurityType = PlaceNamed<TXPComboBox>(owner, Panel11, "XPComboBoxSecurityType", 300, 84, 80, 20);
  XPComboBoxSecurityType->Style = csDropDownList;
  // With csDropDownList no free text can be typed, so the selected index, 0 or 1 in the order
  // written, is the whole choice.
  AddItems(XPComboBoxSecurityType, {"验证码", "动态密码"});
  XPComboBoxSecurityType->OnChange = [this](TObject *sender) { XPComboBoxSecurityTypeChange(sender); };
  // The code edit shares the security-type row and starts just past the 80-wide combo: 300 + 80 +
  // 6 = 386.
  XPEditSK1 = PlaceNamed<TXPEdit>(owner, Panel11, "XPEditSK1", 386, 84, 64, 20);
  XPEditSK1->MaxLength = 15;
  PanelVerify = PlaceNamed<TOwnerDrawPanel>(owner, Panel11, "PanelVerify", 300, 110, 80, 24);
  PanelVerify->BevelOuter = bvNone;
  PanelVerify->OnClick = [this](TObject *sender) { PanelVerifyClick(sender); };
  PanelVerify->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { PanelVerifyDraw(sender, dc, rect); };
  XPCheckBox1 = PlaceCaptioned<TXPCheckBox>(owner, Panel11, "XPCheckBox1", "保存客户号", 299, 140, 90, 18);
  Label1 = PlaceLabel(owner, Panel11, "Label1", "清空", 394, 142);
  Label1->OnClick = [this](TObject *sender) { Label1Click(sender); };
  XPButton5 = PlaceCaptioned<TXPButton>(owner, Panel11, "XPButton5", "登录", 300, 164, 70, 24);
  XPButton5->OnClick = [this](TObject *sender) { XPButton5Click(sender); };
  XPButton6 = PlaceCaptioned<TXPButton>(owner, Panel11, "XPButton6", "退出", 380, 164, 70, 24);
  // The exit button shares the command strip's close handler.
  XPButton6->OnClick = [this](TObject *sender) { OnTradeCloseClick(sender); };
  XPButton28 = PlaceCaptioned<TXPButton>(owner, Panel11, "XPButton28", "网上开户", 460, 164, 80, 24);
  XPButton28->OnClick = [this](TObject *sender) { XPButton28Click(sender); };
  Label27 = PlaceLabel(owner, Panel11, "Label27", "", 300, 194);
  Label27->OnClick = [this](TObject *sender) { Label27Click(sender); };

  // The soft keyboard: ten digit buttons and the backspace.
  PanelSoftKey = PlaceNamed<TPanel>(owner, Panel11, "PanelSoftKey", 480, 28, 138, 100);
  PanelSoftKey->Visible = false;
  // Eleven keys: i = 0 to 9 are the digits with captions "0" to "9", and i = 10 is the backspace.
  // They fill a 4-wide grid on a 34x32 pitch, so digits 8 and 9 and the backspace share row 2. The
  // backspace sits at x 2 + 2*34 = 70, is 66 wide and ends at 136, inside the 138-wide panel.
  for (int i = 0; i < 11; ++i) {
    char name[16];
    // Names run from XPButton7 to XPButton17.
    std::snprintf(name, sizeof name, "XPButton%d", 7 + i);
    char caption[8];
    std::snprintf(caption, sizeof caption, "%d", i);
    // back selects the arrow caption and the double width. The digit caption is still formatted
    // for it but not used.
    const bool back = i == 10;
    TXPButton *key = PlaceCaptioned<TXPButton>(owner, PanelSoftKey, name, back ? "←退格" : caption, 2 + (i % 4) * 34,
                                              2 + (i / 4) * 32, back ? 66 : 32, 30);
    // Every key shares one click handler and one exit handler, each of which receives the key as
    // sender.
    key->OnClick = [this](TObject *sender) { XPButton7Click(sender); };
    key->OnExit = [this](TObject *sender) { XPButton7Exit(sender); };
    // SoftKeyButtons is indexed by i, so index 10 holds the backspace.
    SoftKeyButtons[i] = key;
  }
}

// The message page: broker notes, settlement statements and the task page.
void TradePanel::CreateMessagePage() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // A link panel rather than a plain page: its OnLinkClick hands over the rich edit's window and
  // the character range of the clicked link.
  Panel13 = PlaceNamed<TLinkPanel>(owner, Panel7, "Panel13", 0, 0, 780, 212);
  Panel13->BevelOuter = bvNone;
  Panel13->Visible = false;
  Panel13->OnLinkClick = [this](HWND edit, CHARRANGE range) {
    // length is the character count of the link. For example, cpMin 10 and cpMax 25 give 15.
    const long length = static_cast<long>(range.cpMax) - static_cast<long>(range.cpMin);
    std::string text;
    // The text is read only for a length from 1 to 511. An empty, reversed or longer range leaves
    // text empty, but OpenStatementLink gets the raw length in every case.
    if (length > 0 && length < 512) {
      // One extra zeroed char leaves room for the terminator that EM_GETTEXTRANGE writes, so a
      // 15-character link gets a 16-char buffer.
      std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
      // TEXTRANGEA pairs the range with the buffer. The ANSI message form matches the char buffer.
      TEXTRANGEA request{range, buffer.data()};
      SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request));
      // Copies up to the first NUL, so the zero-filled buffer still gives a terminated string if
      // fewer characters come back.
      text = buffer.data();
    }
    OpenStatementLink(text, length);
  };
  Panel13->OnResize = [this](TObject *sender) { Panel13Resize(sender); };
  // The rich edit fills the page above the buttons: it is 181 high, and the buttons start at y
  // 185.
  XPRichEdit1 = PlaceNamed<TXPRichEdit>(owner, Panel13, "XPRichEdit1", 0, 0, 780, 181);
  XPRichEdit1->ReadOnly = true;
  XPButton19 = PlaceCaptioned<TXPButton>(owner, Panel13, "XPButton19", "确认", 320, 185, 70, 24);
  XPButton19->OnClick = [this](TObject *sender) { XPButton19Click(sender); };
  XPButton18 = PlaceCaptioned<TXPButton>(owner, Panel13, "XPButton18", "退出", 391, 185, 70, 24);
  XPButton18->OnClick = [this](TObject *sender) { OnTradeCloseClick(sender); };
}

// The check page of the automatic orders kept from earlier.
void TradePanel::CreateCheckPage() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  Panel21 = MakePage(owner, Panel7, "Panel21", 780, 212);
  Panel21->OnResize = [this](TObject *sender) { Panel21Resize(sender); };
  Label47 = PlaceLabel(owner, Panel21, "Label47",
                      "为防止误触发，请检查以下各项“止损止盈”及“条件单”。要删除其中某项，点击其右侧的“删除”即可。"
                      "检查完毕请点击“确认”按钮。",
                      8, 8);
  // The list spans the page width less 8-pixel margins: 8 + 764 = 772 of 780.
  XPListView5 = PlaceNamed<TXPListView>(owner, Panel21, "XPListView5", 8, 26, 764, 140);
  MakeReportList(XPListView5);
  static const char *const kColumns[] = {"类型", "商品", "数量", "触发条件", "操作"};
  static const int kWidths[] = {80, 80, 50, 360, 50};
  // The rightmost, 50-wide column is the 操作 column that the label above tells the user to click in
  // order to delete a row.
  AddColumns(XPListView5, kColumns, kWidths, 5);
  // With OwnerDraw set, OnDrawItem paints each row. The adapter reduces the state to two flags:
  // whether the row is selected and whether the list has focus.
  XPListView5->OwnerDraw = true;
  XPListView5->OnDrawItem = [this](TCustomListView *, TListItem *item, const RECT &rect, TOwnerDrawState state) {
    XPListView5CustomDrawItem(item, rect, state.Contains(odSelected), XPListView5->Focused());
  };
  XPListView5->OnSelectItem = [this](TObject *sender, TListItem *item, bool selected) {
    XPListView5SelectItem(sender, item, selected);
  };
  XPListView5->OnContextPopup = [this](TObject *sender, POINT at, bool &handled) {
    XPListView5ContextPopup(sender, at, handled);
  };
  XPListView5->OnMouseDown = [this](TObject *sender, TMouseButton button, TShiftState, int x, int y) {
    // Only the left button is passed on, with just the point; the shift state is dropped.
    if (button == mbLeft) XPListView5MouseDown(sender, x, y);
  };
  XPButton51 = PlaceCaptioned<TXPButton>(owner, Panel21, "XPButton51", "全部删除", 8, 182, 80, 24);
  XPButton51->OnClick = [this](TObject *sender) { XPButton51Click(sender); };
  XPButton50 = PlaceCaptioned<TXPButton>(owner, Panel21, "XPButton50", "确认", 318, 182, 70, 24);
  XPButton50->OnClick = [this](TObject *sender) { XPButton50Click(sender); };
  XPButton52 = PlaceCaptioned<TXPButton>(owner, Panel21, "XPButton52", "退出", 391, 182, 70, 24);
  XPButton52->OnClick = [this](TObject *sender) { OnTradeCloseClick(sender); };
}

// The simple layout: one buy and one sell button, the offset flag in a combo.
void TradePanel::CreateSimpleLayout() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // Made at the same design size as the normal layout below, kOrderPanelWidth by
  // kOrderPanelHeight.
  Panel1012 = MakePage(owner, Panel7, "Panel1012", kOrderPanelWidth, kOrderPanelHeight);
  Panel1012->OnClick = [this](TObject *sender) { Panel1012Click(sender); };
  // The adapter passes 0 for the shift state and keeps only the point.
  Panel1012->OnMouseMove = [this](TObject *sender, TShiftState, int x, int y) { Panel1012MouseMove(sender, 0, x, y); };
  PlaceLabel(owner, Panel1012, "Label1001", "合 约:", 6, 10);
  ComboBox1001 = PlaceNamed<TContractComboBox>(owner, Panel1012, "ComboBox1001", 52, 6, 110, 20);
  // The contract combo drops down up to 12 entries before it scrolls.
  ComboBox1001->DropDownCount = 12;
  ComboBox1001->OnDropDown = [this](TObject *sender) { ComboBox1001DropDown(sender); };
  ComboBox1001->OnChange = [this](TObject *sender) { ComboBox1001Change(sender); };
  ComboBox1001->OnExit = [this](TObject *sender) { ComboBox1001Exit(sender); };
  ComboBoxHedge2 = PlaceNamed<TXPComboBox>(owner, Panel1012, "ComboBoxHedge2", 168, 6, 60, 20);
  ComboBoxHedge2->Style = csDropDownList;
  AddItems(ComboBoxHedge2, {"投机", "保值"});
  ComboBoxHedge2->OnChange = [this](TObject *sender) { ComboBoxHedge2Change(sender); };
  PlaceLabel(owner, Panel1012, "Label1002", "订 转:", 6, 36);
  ComboBox1002 = PlaceNamed<TXPComboBox>(owner, Panel1012, "ComboBox1002", 52, 32, 110, 20);
  ComboBox1002->Style = csOwnerDrawFixed;
  AddItems(ComboBox1002, {"订立", "转让"});
  ComboBox1002->OnChange = [this](TObject *sender) { ComboBox1002YYChange(sender); };
  PlaceLabel(owner, Panel1012, "Label1003", "手 数:", 6, 62);
  XPEdit1001 = PlaceNamed<TXPEdit>(owner, Panel1012, "XPEdit1001", 52, 58, 94, 20);
  // The volume starts at 1, matching the up-down's Position, so the edit and the up-down agree
  // before any change.
  XPEdit1001->Text = "1";
  XPEdit1001->OnChange = [this](TObject *sender) { XPEdit1001Change(sender); };
  XPEdit1001->OnClick = [this](TObject *sender) { XPEdit1001Click(sender); };
  UpDown1001 = PlaceNamed<TXPUpDown>(owner, Panel1012, "UpDown1001", 146, 58, 16, 20);
  UpDown1001->Min = 1;
  // The top of the range is 32767, the largest value of a short, which is the type of the up-down
  // value in this file's ChangingEx events.
  UpDown1001->Max = 32767;
  UpDown1001->Position = 1;
  PlaceLabel(owner, Panel1012, "Label1004", "价 格:", 6, 88);
  ComboBox1005 = PlaceNamed<TXPComboBox>(owner, Panel1012, "ComboBox1005", 168, 84, 60, 20);
  ComboBox1005->Style = csDropDownList;
  AddItems(ComboBox1005, {"限价", "市价"});
  ComboBox1005->OnChange = [this](TObject *sender) { ComboBox1005Change(sender); };
  XPEdit1002 = PlaceNamed<TXPEdit>(owner, Panel1012, "XPEdit1002", 52, 84, 94, 20);
  XPEdit1002->OnChange = [this](TObject *sender) { XPEdit1002Change(sender); };
  XPEdit1002->OnClick = [this](TObject *sender) { XPEdit1002Click(sender); };
  XPEdit1002->OnExit = [this](TObject *sender) { XPEdit1002Exit(sender); };
  XPUpDown1003 = PlaceNamed<TXPUpDown>(owner, Panel1012, "XPUpDown1003", 146, 84, 16, 20);
  // The range of -1 to 1 is the same as the quick-deal price up-down, whose comment further down
  // explains the stepping.
  XPUpDown1003->Min = -1;
  XPUpDown1003->Max = 1;
  // Tall enough for both lines: the price in the upper 5/14 (21 px, room
  // for the 16-px font's glyphs with a blank row above) and the caption
  // below.
  XPButton1032 = PlaceCaptioned<TXPButton>(owner, Panel1012, "XPButton1032", "买入", 6, 108, 110, 60);
  // Hints are enabled, but the hint text is not set here.
  XPButton1032->ShowHint = true;
  XPButton1032->OnClick = [this](TObject *sender) { XPButton1032Click(sender); };
  XPButton1032->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) {
    XPButton1032DrawCaption(sender, dc, rect);
  };
  XPButton1033 = PlaceCaptioned<TXPButton>(owner, Panel1012, "XPButton1033", "卖出", 122, 108, 110, 60);
  XPButton1033->ShowHint = true;
  // The sell button routes to the same click and caption handlers as the buy button; only the
  // sender differs.
  XPButton1033->OnClick = [this](TObject *sender) { XPButton1032Click(sender); };
  XPButton1033->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) {
    XPButton1032DrawCaption(sender, dc, rect);
  };
  // A blank label on the free row at y 172, between the trade buttons ending at 168 and the button
  // row at 190.
  Label1005 = PlaceLabel(owner, Panel1012, "Label1005", "", 6, 172);
  XPButton1026 = PlaceCaptioned<TXPButton>(owner, Panel1012, "XPButton1026", "查可开数量", 6, 190, 80, 24);
  XPButton1026->OnClick = [this](TObject *sender) { XPButton1026Click(sender); };
  XPButton1002 = PlaceCaptioned<TXPButton>(owner, Panel1012, "XPButton1002", "复  位", 92, 190, 60, 24);
  XPButton1002->OnClick = [this](TObject *sender) { XPButton1002Click(sender); };
  XPButton128 = PlaceCaptioned<TXPButton>(owner, Panel1012, "XPButton128", "条件单", 158, 190, 60, 24);
  XPCheckBox2 = PlaceCaptioned<TXPCheckBox>(owner, Panel1012, "XPCheckBox2", "自动", 234, 34, 48, 18);
  XPCheckBox2->Visible = false;
  XPCheckBox2->OnClick = [this](TObject *sender) { XPCheckBox2Click(sender); };
  // The pickers open over the fields they fill.
  XPListBox1012 = PlaceNamed<TXPListBox>(owner, Panel1012, "XPListBox1012", 52, 104, 94, 72);
  // The price picker opens right under the price edit (84 + 20 = 104). Its five entries are
  // indexes 0 to 4 in the order written.
  AddItems(XPListBox1012, {"对手价", "挂单价", "最新价", "涨停价", "跌停价"});
  XPListBox1012->Visible = false;
  XPListBox1012->OnClick = [this](TObject *sender) { XPListBox1012Click(sender); };
  // The volume picker opens right under the volume edit (58 + 20 = 78). It is 106x70, the size the
  // 3-by-3 grid of volume buttons needs.
  Panel22 = PlaceNamed<TPanel>(owner, Panel1012, "Panel22", 52, 78, 106, 70);
  Panel22->Visible = false;
  // The buttons are stored in VolumePicker1012 in grid order, so index 0 holds volume 1 and index
  // 8 holds volume 200.
  MakeVolumePicker(owner, Panel22, "VolumePick1012_", VolumePicker1012,
                   [this](TObject *sender) { XPButton80Click(sender); });
}

// The normal layout: six order buttons on the key pad.
void TradePanel::CreateNormalLayout() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  Panel12 = MakePage(owner, Panel7, "Panel12", kOrderPanelWidth, kOrderPanelHeight);
  Panel12->OnClick = [this](TObject *sender) { Panel12Click(sender); };
  Panel12->OnMouseMove = [this](TObject *sender, TShiftState, int x, int y) { Panel12MouseMove(sender, 0, x, y); };
  PlaceLabel(owner, Panel12, "Label3", "合 约:", 6, 10);
  ComboBox1 = PlaceNamed<TContractComboBox>(owner, Panel12, "ComboBox1", 52, 6, 110, 20);
  ComboBox1->DropDownCount = 12;
  ComboBox1->OnDropDown = [this](TObject *sender) { ComboBox1DropDown(sender); };
  ComboBox1->OnChange = [this](TObject *sender) { ComboBox1Change(sender); };
  ComboBox1->OnExit = [this](TObject *sender) { ComboBox1Exit(sender); };
  ComboBoxHedge = PlaceNamed<TXPComboBox>(owner, Panel12, "ComboBoxHedge", 168, 6, 60, 20);
  ComboBoxHedge->Style = csDropDownList;
  AddItems(ComboBoxHedge, {"投机", "保值"});
  ComboBoxHedge->OnChange = [this](TObject *sender) { ComboBoxHedgeChange(sender); };
  // These two label pointers are kept only in locals, for the click forwarding below.
  TLabel *volumeLabel = PlaceLabel(owner, Panel12, "Label4", "手 数:", 6, 36);
  XPEdit1 = PlaceNamed<TXPEdit>(owner, Panel12, "XPEdit1", 52, 32, 94, 20);
  XPEdit1->Text = "1";
  XPEdit1->OnChange = [this](TObject *sender) { XPEdit1Change(sender); };
  XPEdit1->OnClick = [this](TObject *sender) { XPEdit1Click(sender); };
  UpDown1 = PlaceNamed<TXPUpDown>(owner, Panel12, "UpDown1", 146, 32, 16, 20);
  UpDown1->Min = 1;
  UpDown1->Max = 32767;
  UpDown1->Position = 1;
  TLabel *priceLabel = PlaceLabel(owner, Panel12, "Label5", "价 格:", 6, 62);
  XPEdit2 = PlaceNamed<TXPEdit>(owner, Panel12, "XPEdit2", 52, 58, 94, 20);
  XPEdit2->OnChange = [this](TObject *sender) { XPEdit2Change(sender); };
  XPEdit2->OnClick = [this](TObject *sender) { XPEdit2Click(sender); };
  XPEdit2->OnExit = [this](TObject *sender) { XPEdit2Exit(sender); };
  XPUpDown3 = PlaceNamed<TXPUpDown>(owner, Panel12, "XPUpDown3", 146, 58, 16, 20);
  XPUpDown3->Min = -1;
  XPUpDown3->Max = 1;
  // The narrow "…" button sits just right of the price up-down (146 + 16 = 162), on the same row.
  XPButton127 = PlaceCaptioned<TXPButton>(owner, Panel12, "XPButton127", "…", 162, 58, 16, 20);
  XPButton127->OnClick = [this](TObject *sender) { XPButton127Click(sender); };
  ComboBox5 = PlaceNamed<TXPComboBox>(owner, Panel12, "ComboBox5", 184, 58, 70, 20);
  ComboBox5->Style = csDropDownList;
  AddItems(ComboBox5, {"1.限价", "3.市价"});
  ComboBox5->OnChange = [this](TObject *sender) { ComboBox5Change(sender); };
  PlaceLabel(owner, Panel12, "Label7", "买 价:", 6, 86);
  // Label20 and Label36 are blank value slots to the right of their captions. Only Label20 gets a
  // click handler here.
  Label20 = PlaceLabel(owner, Panel12, "Label20", "", 52, 86);
  Label20->OnClick = [this](TObject *sender) { Label20Click(sender); };
  PlaceLabel(owner, Panel12, "Label8", "卖 价:", 130, 86);
  Label36 = PlaceLabel(owner, Panel12, "Label36", "", 176, 86);
  Label9 = PlaceLabel(owner, Panel12, "Label9", "可 开: ", 6, 104);
  TLabel *fundsLabel = PlaceLabel(owner, Panel12, "Label11", "资 金:", 130, 104);
  // A click on the volume, price, openable or funds label is one on the
  // layout's background.
  for (TLabel *label : {volumeLabel, priceLabel, Label9, fundsLabel}) {
    label->OnClick = [this](TObject *sender) { Panel12Click(sender); };
  }
  XPEdit6 = PlaceNamed<TXPEdit>(owner, Panel12, "XPEdit6", 176, 100, 100, 20);
  XPEdit6->ReadOnly = true;
  XPCheckBox3 = PlaceCaptioned<TXPCheckBox>(owner, Panel12, "XPCheckBox3", "自动", 234, 8, 48, 18);
  XPCheckBox3->Visible = false;

  // The key pad fills the lower part of the layout: 124 + 90 = 214 of 218.
  OwnerDrawPanel1 = PlaceNamed<TOwnerDrawPanel>(owner, Panel12, "OwnerDrawPanel1", 4, 124, 279, 90);
  OwnerDrawPanel1->OnClick = [this](TObject *sender) { OwnerDrawPanel1Click(sender); };
  OwnerDrawPanel1->OnEnter = [this](TObject *sender) { OwnerDrawPanel1Enter(sender); };
  OwnerDrawPanel1->OnExit = [this](TObject *sender) { OwnerDrawPanel1Exit(sender); };
  // column and row place a button on a 70x29 pitch, at x 2 or 72 and y 2, 31 or 60. key becomes
  // the button's Tag.
  struct Key {
    TXPButton *TradePanel::*member;
    const char *name;
    const char *caption;
    int key;  // the Tag: the key that presses it
    int column, row;
  };
  // The table lists buy and sell pairs row by row, but the keys are not in reading order (1 and 4,
  // then 5 and 2, then 6 and 3). So a button's Tag, not its place, tells which key it answers to.
  static const Key kKeys[] = {
      {&TradePanel::XPButton32, "XPButton32", "买订立", 1, 0, 0}, {&TradePanel::XPButton33, "XPButton33", "卖订立", 4, 1, 0},
      {&TradePanel::XPButton34, "XPButton34", "买转今", 5, 0, 1}, {&TradePanel::XPButton2, "XPButton2", "卖转今", 2, 1, 1},
      {&TradePanel::XPButton37, "XPButton37", "买转让", 6, 0, 2}, {&TradePanel::XPButton35, "XPButton35", "卖转让", 3, 1, 2},
  };
  for (const Key &k : kKeys) {
    TXPButton *button =
        PlaceCaptioned<TXPButton>(owner, OwnerDrawPanel1, k.name, k.caption, 2 + k.column * 70, 2 + k.row * 29, 68, 27);
    // All six buttons share XPButton32Click and XPButton32DrawCaption, so the Tag is the only
    // per-button value set here besides the caption.
    button->Tag = k.key;
    button->OnClick = [this](TObject *sender) { XPButton32Click(sender); };
    button->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton32DrawCaption(sender, dc, rect); };
    this->*k.member = button;
  }
  // The command buttons' keys are their hints less the "^".
  XPButton38 = PlaceCaptioned<TXPButton>(owner, OwnerDrawPanel1, "XPButton38", "全部撤单", 144, 2, 66, 27);
  // The three command buttons form a third column at x 144, on the same 29-pixel rows as the order
  // keys: y 2, 31 and 60.
  XPButton38->Hint = "^0";
  XPButton38->OnClick = [this](TObject *sender) { OnOrderCancelAllClick(sender); };
  XPButton38->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton38DrawCaption(sender, dc, rect); };
  XPButton39 = PlaceCaptioned<TXPButton>(owner, OwnerDrawPanel1, "XPButton39", "查可开", 144, 31, 66, 27);
  XPButton39->Hint = "^.";
  XPButton39->OnClick = [this](TObject *sender) { XPButton39Click(sender); };
  XPButton39->OnExit = [this](TObject *sender) { XPButton39Exit(sender); };
  // The 查可开 button shares the cancel-all button's caption painter.
  XPButton39->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton38DrawCaption(sender, dc, rect); };
  XPButton58 = PlaceCaptioned<TXPButton>(owner, OwnerDrawPanel1, "XPButton58", "条件单", 144, 60, 66, 27);
  XPButton58->Hint = "^8";
  XPButton58->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton58DrawCaption(sender, dc, rect); };

  // The price picker opens under the price edit (58 + 20 = 78), the same pattern as in the simple
  // layout.
  XPListBox2 = PlaceNamed<TXPListBox>(owner, Panel12, "XPListBox2", 52, 78, 94, 72);
  AddItems(XPListBox2, {"对手价", "挂单价", "最新价", "涨停价", "跌停价"});
  XPListBox2->Visible = false;
  XPListBox2->OnClick = [this](TObject *sender) { XPListBox2Click(sender); };
  // The volume picker opens under the volume edit (32 + 20 = 52).
  Panel24 = PlaceNamed<TPanel>(owner, Panel12, "Panel24", 52, 52, 106, 70);
  Panel24->Visible = false;
  MakeVolumePicker(owner, Panel24, "VolumePick12_", VolumePicker12,
                   [this](TObject *sender) { XPButton118Click(sender); });

  // The thin collapse button beside the order-entry panel.
  XPButton48 = PlaceCaptioned<TXPButton>(owner, Panel7, "XPButton48", "<", 0, 0, kCollapseWidth, kOrderPanelHeight);
  // The collapse button is a child of Panel7, not of Panel12, so hiding the layout page does not
  // hide it. Its size comes from the shared constants.
  XPButton48->Hint = "隐藏";
  XPButton48->ShowHint = true;
  XPButton48->Visible = false;
  XPButton48->OnClick = [this](TObject *sender) { XPButton48Click(sender); };
  XPButton48->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton48DrawCaption(sender, dc, rect); };
}

// The keyboard quick-order page: a strip across the top of the lists with
// the entry, the one-key settings and the account figures.
void TradePanel::CreateKeyboardPage() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // The strip is as wide as the pages (780) and kStripHeight high. Its three sections, 430 + 210 +
  // 140 = 780, sit side by side.
  PanelF22 = MakePage(owner, Panel7, "PanelF22", 780, kStripHeight);
  PanelF24 = PlaceNamed<TPanel>(owner, PanelF22, "PanelF24", 0, 0, 430, kStripHeight);
  PanelF25 = PlaceNamed<TPanel>(owner, PanelF22, "PanelF25", 430, 0, 210, kStripHeight);
  PanelF29 = PlaceNamed<TPanel>(owner, PanelF22, "PanelF29", 640, 0, 140, kStripHeight);

  // Entry.
  PlaceLabel(owner, PanelF24, "LabelF51", "商品:", 4, 8);
  XPComboBoxF1 = PlaceNamed<TXPComboBox>(owner, PanelF24, "XPComboBoxF1", 40, 4, 90, 20);
  XPComboBoxF1->DropDownCount = 12;
  XPComboBoxF1->OnChange = [this](TObject *sender) { XPComboBoxF1Change(sender); };
  XPComboBoxF1->OnExit = [this](TObject *sender) { XPComboBoxF1Exit(sender); };
  XPComboBoxF9 = PlaceNamed<TXPComboBox>(owner, PanelF24, "XPComboBoxF9", 136, 4, 70, 20);
  // Owner-drawn, with the drawing hook set just below.
  XPComboBoxF9->Style = csOwnerDrawFixed;
  AddItems(XPComboBoxF9, {"1.买入", "3.卖出"});
  XPComboBoxF9->OnChange = [this](TObject *sender) { XPComboBoxF9Change(sender); };
  // The two combos draw their items in the words' colours.
  XPComboBoxF9->OnDrawItem = [this](TWinControl *control, int index, const RECT &rect, TOwnerDrawState state) {
    // The adapter turns the selected flag into 1 or 0 for the handler and drops the other state
    // bits.
    XPComboBoxF9DrawItem(control, index, rect, state.Contains(odSelected) ? 1 : 0);
  };
  XPComboBoxF10 = PlaceNamed<TXPComboBox>(owner, PanelF24, "XPComboBoxF10", 212, 4, 70, 20);
  XPComboBoxF10->Style = csOwnerDrawFixed;
  AddItems(XPComboBoxF10, {"1.订立", "2.转今", "3.转让"});
  XPComboBoxF10->OnDrawItem = [this](TWinControl *control, int index, const RECT &rect, TOwnerDrawState state) {
    XPComboBoxF10DrawItem(control, index, rect, state.Contains(odSelected) ? 1 : 0);
  };
  PlaceLabel(owner, PanelF24, "LabelF52", "价格:", 4, 36);
  XPPriceEditF7 = PlaceNamed<TXPPriceEdit>(owner, PanelF24, "XPPriceEditF7", 40, 32, 74, 20);
  XPUpDownF12 = PlaceNamed<TXPUpDown>(owner, PanelF24, "XPUpDownF12", 114, 32, 16, 20);
  XPUpDownF12->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
    // The direction is passed on to the handler as a plain int.
    XPUpDownF12ChangingEx(sender, allow, value, static_cast<int>(direction));
  };
  PlaceLabel(owner, PanelF24, "LabelF53", "数量:", 136, 36);
  XPEditF19 = PlaceNamed<TXPEdit>(owner, PanelF24, "XPEditF19", 172, 32, 54, 20);
  XPEditF19->Text = "1";
  XPUpDownF13 = PlaceNamed<TXPUpDown>(owner, PanelF24, "XPUpDownF13", 226, 32, 16, 20);
  // The order button spans both rows: 48 high, from y 4 to 52.
  XPButtonF53 = PlaceCaptioned<TXPButton>(owner, PanelF24, "XPButtonF53", "下单", 288, 4, 50, 48);
  XPCheckBoxF4 = PlaceCaptioned<TXPCheckBox>(owner, PanelF24, "XPCheckBoxF4", "屏蔽行情快捷键", 344, 6, 84, 18);
  XPCheckBoxF4->Checked = true;
  XPCheckBoxF4->OnClick = [this](TObject *sender) { XPCheckBoxF4Click(sender); };
  XPCheckBoxF5 = PlaceCaptioned<TXPCheckBox>(owner, PanelF24, "XPCheckBoxF5", "一键下单", 344, 34, 84, 18);
  XPCheckBoxF5->OnClick = [this](TObject *sender) { XPCheckBoxF5Click(sender); };

  // One-key settings: the key letters and their over-price ticks, one row
  // per side.
  PlaceLabel(owner, PanelF25, "LabelF71", "卖价", 4, 8);
  // LabelF57, LabelF60, LabelF58 and LabelF59 are blank, narrow slots, 10 pixels between a caption
  // and the next word, for the key letters.
  LabelF57 = PlaceLabel(owner, PanelF25, "LabelF57", "", 30, 8);
  PlaceLabel(owner, PanelF25, "LabelF72", "买进", 40, 8);
  PlaceLabel(owner, PanelF25, "LabelF73", "买价", 68, 8);
  LabelF60 = PlaceLabel(owner, PanelF25, "LabelF60", "", 94, 8);
  PlaceLabel(owner, PanelF25, "LabelF74", "卖出", 104, 8);
  LabelF83 = PlaceLabel(owner, PanelF25, "LabelF83", "超价点数", 132, 8);
  LabelF83->OnDblClick = [this](TObject *sender) { LabelF83DblClick(sender); };
  // Each tick edit is 14 wide with a 14-wide up-down beside it, ending at x 208 in the 210-wide
  // section.
  XPEditF20 = PlaceNamed<TXPEdit>(owner, PanelF25, "XPEditF20", 180, 4, 14, 20);
  XPEditF20->OnChange = [this](TObject *sender) { XPEditF20Change(sender); };
  XPUpDownF14 = PlaceNamed<TXPUpDown>(owner, PanelF25, "XPUpDownF14", 194, 4, 14, 20);
  PlaceLabel(owner, PanelF25, "LabelF75", "买价", 4, 36);
  LabelF58 = PlaceLabel(owner, PanelF25, "LabelF58", "", 30, 36);
  PlaceLabel(owner, PanelF25, "LabelF76", "买进", 40, 36);
  PlaceLabel(owner, PanelF25, "LabelF77", "卖价", 68, 36);
  LabelF59 = PlaceLabel(owner, PanelF25, "LabelF59", "", 94, 36);
  PlaceLabel(owner, PanelF25, "LabelF78", "卖出", 104, 36);
  LabelF84 = PlaceLabel(owner, PanelF25, "LabelF84", "超价点数", 132, 36);
  LabelF84->OnDblClick = [this](TObject *sender) { LabelF84DblClick(sender); };
  XPEditF21 = PlaceNamed<TXPEdit>(owner, PanelF25, "XPEditF21", 180, 32, 14, 20);
  // The second tick edit shares the first one's change handler.
  XPEditF21->OnChange = [this](TObject *sender) { XPEditF20Change(sender); };
  XPUpDownF15 = PlaceNamed<TXPUpDown>(owner, PanelF25, "XPUpDownF15", 194, 32, 14, 20);
  // The volume up-down and both tick up-downs share XPUpDownF14ChangingEx, while the price up-down
  // keeps its own handler.
  for (TXPUpDown *updown : {XPUpDownF13, XPUpDownF14, XPUpDownF15}) {
    updown->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
      XPUpDownF14ChangingEx(sender, allow, value, static_cast<int>(direction));
    };
  }

  // Account figures, the query and the lock.
  PlaceLabel(owner, PanelF29, "LabelF61", "可用资金:", 4, 8);
  LabelF65 = PlaceLabel(owner, PanelF29, "LabelF65", "", 62, 8);
  PlaceLabel(owner, PanelF29, "LabelF62", "可    开:", 4, 36);
  LabelF66 = PlaceLabel(owner, PanelF29, "LabelF66", "", 62, 36);
  XPButtonF54 = PlaceCaptioned<TXPButton>(owner, PanelF29, "XPButtonF54", "查询", 96, 4, 40, 22);
  XPButtonF55 = PlaceCaptioned<TXPButton>(owner, PanelF29, "XPButtonF55", "锁系统", 96, 32, 40, 22);
  // The lock button starts hidden.
  XPButtonF55->Visible = false;
  struct Button {
    TXPButton *button;
    void (TradePanel::*click)(TObject *);
  };
  // Unlike the static tables above, this one is local: it holds the button pointers just created,
  // and only the handler pointers are fixed at compile time.
  const Button buttons[] = {{XPButtonF53, &TradePanel::XPButtonF53Click},
                            {XPButtonF54, &TradePanel::XPButtonF54Click},
                            {XPButtonF55, &TradePanel::XPButtonF55Click}};
  for (const Button &b : buttons) {
    const auto click = b.click;
    // Each closure keeps its own copy of the member-function pointer.
    b.button->OnClick = [this, click](TObject *sender) { (this->*click)(sender); };
    // All three buttons share one caption painter and one pair of press and release handlers.
    // These receive the button as sender and the point, but not the mouse button or the shift
    // state.
    b.button->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButtonF54DrawCaption(sender, dc, rect); };
    b.button->OnMouseDown = [this](TObject *sender, TMouseButton, TShiftState, int x, int y) {
      XPButtonF53MouseDown(sender, x, y);
    };
    b.button->OnMouseUp = [this](TObject *sender, TMouseButton, TShiftState, int x, int y) {
      XPButtonF53MouseUp(sender, x, y);
    };
  }
}

// The quick-deal strip on the main window's right edge.
void TradePanel::CreateQuickDealStrip() {
  // Unlike the other builders, this one needs PanelQuickDeal rather than Panel7.
  if (PanelQuickDeal == nullptr) return;
  TComponent *owner = components_.get();
  // The width 124 fits the two button columns (4 + 59 + 57 = 120) plus a 4-pixel margin.
  PanelQuickDeal->Width = 124;
  XPComboBox8 = PlaceNamed<TXPComboBox>(owner, PanelQuickDeal, "XPComboBox8", 4, 4, 116, 20);
  XPComboBox8->OnChange = [this](TObject *sender) { XPComboBox8Change(sender); };
  XPComboBox8->OnExit = [this](TObject *sender) { XPComboBox8Exit(sender); };
  XPEdit12 = PlaceNamed<TXPEdit>(owner, PanelQuickDeal, "XPEdit12", 4, 28, 100, 20);
  XPEdit12->Text = "1";
  XPEdit12->OnChange = [this](TObject *sender) { XPEdit12Change(sender); };
  XPUpDown1 = PlaceNamed<TXPUpDown>(owner, PanelQuickDeal, "XPUpDown1", 104, 28, 16, 20);
  XPUpDown1->Min = 1;
  XPUpDown1->Max = 32767;
  XPUpDown1->Position = 1;
  XPPriceEdit2 = PlaceNamed<TXPPriceEdit>(owner, PanelQuickDeal, "XPPriceEdit2", 4, 52, 100, 20);
  XPPriceEdit2->OnChange = [this](TObject *sender) { XPPriceEdit2Change(sender); };
  XPPriceEdit2->OnExit = [this](TObject *sender) { XPPriceEdit2Exit(sender); };
  // The price's up-down only steps: each press is refused after the panel's
  // stepping ran.
  XPUpDown2 = PlaceNamed<TXPUpDown>(owner, PanelQuickDeal, "XPUpDown2", 104, 52, 16, 20);
  XPUpDown2->Min = -1;
  XPUpDown2->Max = 1;
  // Starting at the middle of -1 to 1 leaves a move available in both directions.
  XPUpDown2->Position = 0;
  XPUpDown2->OnChangingEx = [this](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
    XPUpDown2ChangingEx(sender, allow, value, static_cast<int>(direction));
  };
  struct Deal {
    TXPButton *TradePanel::*member;
    const char *name;
    const char *caption;
  };
  static const Deal kDeals[] = {
      {&TradePanel::XPButton42, "XPButton42", "买订立"}, {&TradePanel::XPButton43, "XPButton43", "卖订立"},
      {&TradePanel::XPButton44, "XPButton44", "买转今"}, {&TradePanel::XPButton45, "XPButton45", "卖转今"},
      {&TradePanel::XPButton46, "XPButton46", "买转让"}, {&TradePanel::XPButton47, "XPButton47", "卖转让"},
  };
  // i lays the six buttons out two per row on a 59x30 pitch: i = 3 gives x 4 + 59 = 63 and y 78 +
  // 30 = 108, and the last row starts at y 138.
  int i = 0;
  for (const Deal &d : kDeals) {
    TXPButton *button =
        PlaceCaptioned<TXPButton>(owner, PanelQuickDeal, d.name, d.caption, 4 + (i % 2) * 59, 78 + (i / 2) * 30, 57, 28);
    ++i;
    // All six buttons share one click handler and one caption handler, which tell them apart only
    // by sender.
    button->OnClick = [this](TObject *sender) { XPButton42Click(sender); };
    button->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton42DrawCaption(sender, dc, rect); };
    // Stores the button in its named field through the member pointer.
    this->*d.member = button;
  }
}

// The list area: positions, the splitter, orders, trades and the
// condition-order tabs.
void TradePanel::CreateListArea() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // Made 600 wide. The sections stacked below fill y 0 to 100, 100 to 103 and 103 to 203 of its
  // 218-pixel design height.
  Panel4 = MakePage(owner, Panel7, "Panel4", 600, kOrderPanelHeight);
  Panel4->OnResize = [this](TObject *sender) { Panel4Resize(sender); };

  // Positions: the mode buttons at the left, the list and its buttons.
  OwnerDrawPanel3 = PlaceNamed<TOwnerDrawPanel>(owner, Panel4, "OwnerDrawPanel3", 0, 0, 600, 100);
  OwnerDrawPanel3->OnResize = [this](TObject *sender) { OwnerDrawPanel3Resize(sender); };
  OwnerDrawPanel3->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { OwnerDrawPanel3Draw(sender, dc, rect); };
  // The push radio buttons are 30x50, two to a 100-high column. The positions button starts
  // checked.
  XPPushRadioButton1 = PlaceCaptioned<TXPPushRadioButton>(owner, OwnerDrawPanel3, "XPPushRadioButton1", "持仓", 0, 0, 30, 50);
  XPPushRadioButton1->Checked = true;
  XPPushRadioButton1->OnClick = [this](TObject *sender) { XPPushRadioButton1Click(sender); };
  XPPushRadioButton2 = PlaceCaptioned<TXPPushRadioButton>(owner, OwnerDrawPanel3, "XPPushRadioButton2", "套利", 0, 50, 30, 50);
  XPPushRadioButton2->Visible = false;
  XPPushRadioButton2->OnClick = [this](TObject *sender) { XPPushRadioButton1Click(sender); };
  // Panel16 fills the rest of the section: 30 + 570 = 600.
  Panel16 = PlaceNamed<TPanel>(owner, OwnerDrawPanel3, "Panel16", 30, 0, 570, 100);
  Panel16->BevelOuter = bvNone;
  Panel16->OnResize = [this](TObject *sender) { Panel16Resize(sender); };
  XPButtonPositionRefresh = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButtonPositionRefresh", "刷新", 0, 1, 44, 22);
  XPButtonPositionRefresh->OnClick = [this](TObject *sender) { OnPositionRefreshClick(sender); };
  XPButton40 = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButton40", "快捷转让", 46, 1, 64, 22);
  XPButton40->OnClick = [this](TObject *sender) { XPButton40Click(sender); };
  XPButton26 = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButton26", "快捷反手", 112, 1, 64, 22);
  XPButton26->OnClick = [this](TObject *sender) { XPButton26Click(sender); };
  XPButton41 = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButton41", "快捷锁仓", 178, 1, 64, 22);
  XPButton41->OnClick = [this](TObject *sender) { XPButton41Click(sender); };
  XPButton31 = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButton31", "止损止盈", 244, 1, 64, 22);
  XPButton31->OnClick = [this](TObject *sender) { XPButton31Click(sender); };
  XPButton60 = PlaceCaptioned<TXPButton>(owner, Panel16, "XPButton60", "全部转让", 310, 1, 64, 22);
  XPButton60->OnClick = [this](TObject *sender) { XPButton60Click(sender); };
  XPRadioButton1 = PlaceCaptioned<TXPRadioButton>(owner, Panel16, "XPRadioButton1", "按品种", 380, 3, 60, 18);
  XPRadioButton1->Checked = true;
  XPRadioButton1->OnClick = [this](TObject *sender) { XPRadioButton1Click(sender); };
  XPRadioButton2 = PlaceCaptioned<TXPRadioButton>(owner, Panel16, "XPRadioButton2", "按单子", 442, 3, 60, 18);
  XPRadioButton2->OnClick = [this](TObject *sender) { XPRadioButton2Click(sender); };
  // Two hidden labels in the button row.
  Label28 = PlaceLabel(owner, Panel16, "Label28", "", 345, 5);
  Label28->Visible = false;
  Label14 = PlaceLabel(owner, Panel16, "Label14", "", 305, 5);
  Label14->Visible = false;
  // MultiSelect lets several positions be selected at once.
  XPListView3 = PlaceNamed<TXPListView>(owner, Panel16, "XPListView3", 0, 24, 570, 76);
  MakeReportList(XPListView3);
  XPListView3->MultiSelect = true;
  static const char *const kPositionColumns[] = {"商品",     "方向",     "属性",      "持仓",      "可用",
                                                 "订立均价", "持仓均价", "浮动盈亏",  "持仓盈亏",  "止损/数量",
                                                 "止盈/数量", "投保",    "占用保证金", "建仓日期", "建仓单号"};
  // Columns of width 0, at indexes 6, 8, 12, 13 and 14, stay in the list with their indexes but
  // take no space at design size.
  static const int kPositionWidths[] = {50, 37, 37, 50, 42, 60, 0, 90, 0, 84, 84, 37, 0, 0, 0};
  AddColumns(XPListView3, kPositionColumns, kPositionWidths, 15);
  XPListView3->OnSelectItem = [this](TObject *sender, TListItem *item, bool selected) {
    XPListView3SelectItem(sender, item, selected);
  };
  XPListView3->OnContextPopup = [this](TObject *sender, POINT at, bool &handled) {
    XPListView3ContextPopup(sender, at, handled);
  };
  // A left double-click reports only the point.
  XPListView3->OnLButtonDblClk = [this](int x, int y) { XPListView3LButtonDblClk(x, y); };
  XPListView3->OnMouseDown = [this](TObject *sender, TMouseButton button, TShiftState, int x, int y) {
    if (button == mbLeft) XPListView3MouseDown(sender, x, y);
  };

  Splitter3 = PlaceNamed<TSplitter>(owner, Panel4, "Splitter3", 0, 100, 600, 3);
  // MinSize 64 is the smallest size, in pixels, that dragging the splitter leaves for the section
  // it resizes.
  Splitter3->MinSize = 64;
  Splitter3->Visible = false;
  Splitter3->OnMoved = [this](TObject *sender) { Splitter3Moved(sender); };

  // Orders: the filter buttons at the left, the list and its buttons.
  OwnerDrawPanel2 = PlaceNamed<TOwnerDrawPanel>(owner, Panel4, "OwnerDrawPanel2", 0, 103, 600, 100);
  // The orders section starts at y 103, below the positions (0 to 100) and the 3-pixel splitter.
  OwnerDrawPanel2->OnResize = [this](TObject *sender) { OwnerDrawPanel2Resize(sender); };
  OwnerDrawPanel2->OnClick = [this](TObject *sender) { OwnerDrawPanel2Click(sender); };
  OwnerDrawPanel2->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { OwnerDrawPanel2Draw(sender, dc, rect); };
  // The 全部 filter starts checked, and both filter buttons share OnOrderRadioClick.
  XPPushRadioButton4 = PlaceCaptioned<TXPPushRadioButton>(owner, OwnerDrawPanel2, "XPPushRadioButton4", "全部", 0, 0, 30, 50);
  XPPushRadioButton4->Checked = true;
  XPPushRadioButton4->OnClick = [this](TObject *sender) { OnOrderRadioClick(sender); };
  XPPushRadioButton3 = PlaceCaptioned<TXPPushRadioButton>(owner, OwnerDrawPanel2, "XPPushRadioButton3", "可撤", 0, 50, 30, 50);
  XPPushRadioButton3->OnClick = [this](TObject *sender) { OnOrderRadioClick(sender); };
  Panel8 = PlaceNamed<TPanel>(owner, OwnerDrawPanel2, "Panel8", 30, 0, 570, 100);
  Panel8->BevelOuter = bvNone;
  Panel8->OnResize = [this](TObject *sender) { Panel8Resize(sender); };
  XPButtonOrderCancel = PlaceCaptioned<TXPButton>(owner, Panel8, "XPButtonOrderCancel", "撤单", 0, 2, 44, 22);
  XPButtonOrderCancel->OnClick = [this](TObject *sender) { OnOrderCancelClick(sender); };
  XPButtonOrderCancelAll = PlaceCaptioned<TXPButton>(owner, Panel8, "XPButtonOrderCancelAll", "全部撤单", 46, 2, 64, 22);
  XPButtonOrderCancelAll->OnClick = [this](TObject *sender) { OnOrderCancelAllClick(sender); };
  XPButton30 = PlaceCaptioned<TXPButton>(owner, Panel8, "XPButton30", "改单", 112, 2, 44, 22);
  XPButton30->OnClick = [this](TObject *sender) { XPButton30Click(sender); };
  XPButton4 = PlaceCaptioned<TXPButton>(owner, Panel8, "XPButton4", "刷新", 158, 2, 44, 22);
  XPButton4->OnClick = [this](TObject *sender) { XPButton4Click(sender); };
  XPListView1 = PlaceNamed<TXPListView>(owner, Panel8, "XPListView1", 0, 26, 570, 74);
  MakeReportList(XPListView1);
  XPListView1->MultiSelect = true;
  XPListView1->Tag = 10;
  static const char *const kOrderColumns[] = {"委托时间", "商品", "买卖", "订转", "委托价格", "委手", "成手",
                                              "成交均价", "状态", "撤单时间", "备注", "投保", "委托号"};
  // Zero widths hide columns 7 and 9 at design size while keeping their indexes.
  static const int kOrderWidths[] = {61, 50, 37, 60, 60, 42, 42, 0, 120, 0, 97, 37, 72};
  AddColumns(XPListView1, kOrderColumns, kOrderWidths, 13);
  XPListView1->OnSelectItem = [this](TObject *sender, TListItem *item, bool selected) {
    XPListView1SelectItem(sender, item, selected);
  };
  XPListView1->OnContextPopup = [this](TObject *sender, POINT at, bool &handled) {
    XPListView1ContextPopup(sender, at, handled);
  };
  XPListView1->OnLButtonDblClk = [this](int x, int y) { XPListView1LButtonDblClk(x, y); };

  // Trades: the modes above the list.
  Panel14 = PlaceNamed<TPanel>(owner, Panel4, "Panel14", 0, 0, 600, 100);
  // The trades section takes the same 0,0,600,100 slot as the positions section and starts hidden.
  Panel14->BevelOuter = bvNone;
  Panel14->Visible = false;
  Panel14->OnResize = [this](TObject *sender) { Panel14Resize(sender); };
  XPButton20 = PlaceCaptioned<TXPButton>(owner, Panel14, "XPButton20", "刷新", 0, 2, 44, 22);
  XPButton20->OnClick = [this](TObject *sender) { XPButton20Click(sender); };
  XPRadioButton3 = PlaceCaptioned<TXPRadioButton>(owner, Panel14, "XPRadioButton3", "成交明细", 52, 4, 72, 18);
  XPRadioButton3->Checked = true;
  XPRadioButton4 = PlaceCaptioned<TXPRadioButton>(owner, Panel14, "XPRadioButton4", "按委托汇总", 128, 4, 86, 18);
  XPRadioButton5 = PlaceCaptioned<TXPRadioButton>(owner, Panel14, "XPRadioButton5", "按商品汇总", 218, 4, 86, 18);
  // The three views share OnTradeRadioClick. 成交明细 starts checked.
  for (TXPRadioButton *mode : {XPRadioButton3, XPRadioButton4, XPRadioButton5}) {
    mode->OnClick = [this](TObject *sender) { OnTradeRadioClick(sender); };
  }
  Label15 = PlaceLabel(owner, Panel14, "Label15", "", 4, 28);
  Label15->Visible = false;
  XPListView2 = PlaceNamed<TXPListView>(owner, Panel14, "XPListView2", 0, 27, 600, 73);
  MakeReportList(XPListView2);
  XPListView2->MultiSelect = true;
  static const char *const kTradeColumns[] = {"成交时间", "商品", "买卖", "订转", "成交价格",
                                              "手数",     "投保", "委托号", "当日转让盈亏", "手续费"};
  // The last two columns, 8 and 9, start at width 0.
  static const int kTradeWidths[] = {61, 50, 37, 60, 60, 42, 37, 72, 0, 0};
  AddColumns(XPListView2, kTradeColumns, kTradeWidths, 10);
  XPListView2->OnSelectItem = [this](TObject *sender, TListItem *item, bool selected) {
    XPListView2SelectItem(sender, item, selected);
  };
  XPListView2->OnContextPopup = [this](TObject *sender, POINT at, bool &handled) {
    XPListView2ContextPopup(sender, at, handled);
  };

  // Another hidden control in the same 0,0,600,100 slot.
  XPTabControl4 = PlaceNamed<TXPTabControl>(owner, Panel4, "XPTabControl4", 0, 0, 600, 100);
  XPTabControl4->Visible = false;
}

// The queries page: the query tabs over the query panel and its memo, and
// the password panel.
void TradePanel::CreateQueriesPage() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // A hidden page the size of the order panel. Its two panels both sit in its client area at 2,24
  // with size 596x190, and Panel15 starts hidden, so Panel17 is the one shown first.
  XPTabControl2 = PlaceNamed<TXPTabControl>(owner, Panel7, "XPTabControl2", 0, 0, 600, kOrderPanelHeight);
  XPTabControl2->Visible = false;
  XPTabControl2->OnChange = [this](TObject *sender) { XPTabControl2Change(sender); };
  Panel17 = PlaceNamed<TPanel>(owner, XPTabControl2, "Panel17", 2, 24, 596, 190);
  Panel17->BevelOuter = bvNone;
  Panel17->OnResize = [this](TObject *sender) { Panel17Resize(sender); };
  // The memo takes the left 443 pixels, and the date fields and buttons stand in the column from x
  // 450.
  XPMemo3 = PlaceNamed<TXPMemo>(owner, Panel17, "XPMemo3", 0, 0, 443, 188);
  XPMemo3->ReadOnly = true;
  XPMemo3->ScrollBars = ssBoth;
  Label6 = PlaceLabel(owner, Panel17, "Label6", "起始日期:", 450, 4);
  XPEdit3 = PlaceNamed<TXPEdit>(owner, Panel17, "XPEdit3", 450, 20, 90, 20);
  // Each date edit accepts at most eight characters.
  XPEdit3->MaxLength = 8;
  Label16 = PlaceLabel(owner, Panel17, "Label16", "结束日期:", 450, 44);
  XPEdit11 = PlaceNamed<TXPEdit>(owner, Panel17, "XPEdit11", 450, 60, 90, 20);
  XPEdit11->MaxLength = 8;
  // 日结单 starts checked, and both kinds share XPRadioButton6Click.
  XPRadioButton6 = PlaceCaptioned<TXPRadioButton>(owner, Panel17, "XPRadioButton6", "日结单", 450, 84, 64, 18);
  XPRadioButton6->Checked = true;
  XPRadioButton7 = PlaceCaptioned<TXPRadioButton>(owner, Panel17, "XPRadioButton7", "月结单", 516, 84, 64, 18);
  for (TXPRadioButton *kind : {XPRadioButton6, XPRadioButton7}) {
    kind->OnClick = [this](TObject *sender) { XPRadioButton6Click(sender); };
  }
  XPButton27 = PlaceCaptioned<TXPButton>(owner, Panel17, "XPButton27", "查询", 450, 106, 60, 24);
  XPButton27->OnClick = [this](TObject *sender) { XPButton27Click(sender); };
  XPButton36 = PlaceCaptioned<TXPButton>(owner, Panel17, "XPButton36", "打印", 514, 106, 60, 24);
  XPButton36->OnClick = [this](TObject *sender) { XPButton36Click(sender); };
  XPButtonCFMMC = PlaceCaptioned<TXPButton>(owner, Panel17, "XPButtonCFMMC", "监控中心结算单", 450, 134, 124, 24);
  XPButtonCFMMC->Visible = false;
  XPButtonCFMMC->OnClick = [this](TObject *sender) { XPButtonCFMMCClick(sender); };
  Label22 = PlaceLabel(owner, Panel17, "Label22", "", 450, 164);
  Panel15 = PlaceNamed<TPanel>(owner, XPTabControl2, "Panel15", 2, 24, 596, 190);
  Panel15->BevelOuter = bvNone;
  Panel15->Visible = false;
  XPComboBox2 = PlaceNamed<TXPComboBox>(owner, Panel15, "XPComboBox2", 80, 8, 100, 20);
  XPComboBox2->Style = csDropDownList;
  // The combo on the password panel holds a single entry, index 0.
  AddItems(XPComboBox2, {"交易密码"});
}

// The bank pages (two variants), the trade record tabs and the help page.
void TradePanel::CreateBankAndHelpPages() {
  if (Panel7 == nullptr) return;
  TComponent *owner = components_.get();
  // Three tab controls and the help page are made in the same slot at the origin with the order
  // panel's height, and all of them start hidden.
  XPTabControl3 = PlaceNamed<TXPTabControl>(owner, Panel7, "XPTabControl3", 0, 0, 600, kOrderPanelHeight);
  XPTabControl3->Visible = false;
  AddTabs(XPTabControl3, {"转帐", "查转帐记录"});
  XPTabControl3->OnChange = [this](TObject *sender) { XPTabControl3Change(sender); };
  Label18 = PlaceLabel(owner, XPTabControl3, "Label18", "", 8, 32);
  XPComboBoxBank = PlaceNamed<TXPComboBox>(owner, XPTabControl3, "XPComboBoxBank", 80, 56, 160, 20);
  XPComboBoxBank->Style = csDropDownList;
  XPTabControl6 = PlaceNamed<TXPTabControl>(owner, Panel7, "XPTabControl6", 0, 0, 600, kOrderPanelHeight);
  XPTabControl6->Visible = false;
  AddTabs(XPTabControl6, {"出入金操作", "出入金查询", "出入金密码修改"});
  // The in/out list sits in the tab's client area, 24 pixels down, and starts hidden along with
  // the button under it.
  XPListViewInOut = PlaceNamed<TXPListView>(owner, XPTabControl6, "XPListViewInOut", 2, 24, 596, 160);
  MakeReportList(XPListViewInOut);
  static const char *const kInOutColumns[] = {"序号", "出金/入金", "出入金类型", "出入金额", "支付方式",
                                              "状态", "申请人",    "申请时间",   "备注"};
  static const int kInOutWidths[] = {40, 70, 80, 80, 70, 60, 60, 120, 100};
  AddColumns(XPListViewInOut, kInOutColumns, kInOutWidths, 9);
  XPListViewInOut->Visible = false;
  // Made without a caption.
  XPButton53 = PlaceNamed<TXPButton>(owner, XPTabControl6, "XPButton53", 2, 188, 60, 24);
  XPButton53->Visible = false;
  XPTabControl5 = PlaceNamed<TXPTabControl>(owner, Panel7, "XPTabControl5", 0, 0, 600, kOrderPanelHeight);
  XPTabControl5->Visible = false;
  Panel25 = MakePage(owner, Panel7, "Panel25", 600, kOrderPanelHeight);
  Label32 = PlaceLabel(owner, Panel25, "Label32", "", 16, 16);
  Label34 = PlaceLabel(owner, Panel25, "Label34", "", 16, 40);
  Label35 = PlaceLabel(owner, Panel25, "Label35", "", 16, 64);
  Label42 = PlaceLabel(owner, Panel25, "Label42", "网址:", 16, 88);
  Label38 = PlaceLabel(owner, Panel25, "Label38", "", 52, 88);
  Label40 = PlaceLabel(owner, Panel25, "Label40", "帮助及说明请访问:", 16, 112);
  Label41 = PlaceLabel(owner, Panel25, "Label41", "", 124, 112);
  // The two link labels are drawn blue and underlined with a hand cursor. No click handler is set
  // on them here.
  for (TLabel *link : {Label38, Label41}) {
    link->Font->Color = clBlue;
    link->Font->Style = TFontStyles{fsUnderline};
    link->Cursor = crHandPoint;
  }
}
