/*
 * Builds a fixed-size form showing many kinds of VCL control filled with sample trading data, laid
 * out in three columns above a grid, a report list and a block of trees, tabs and tools. Every
 * control is created and configured in the constructor, and DoCreate runs only after the last one
 * exists.
 */
#include "tools/vclgallery/GalleryForm.h"

#include <string>

#include "platform/vcl/PlaceControl.h"

TGalleryForm::TGalleryForm(TComponent *AOwner) : TForm(AOwner) {
  Caption = "控件一览";
  // A single border keeps the window at the client size set below; it opens centred on the screen.
  BorderStyle = bsSingle;
  Position = poScreenCenter;
  ClientWidth = kGalleryWidth;
  ClientHeight = kGalleryHeight;
  Color = clBtnFace;

  // First column: captions and buttons.
  Label1 = PlaceControl<TLabel>(this, this, 12, 12, 180, 16);
  // With AutoSize off the label keeps its 180 by 16 instead of fitting its caption.
  Label1->AutoSize = false;
  Label1->Caption = "标签：宋体 12 像素 Label";
  ButtonOk = PlaceControl<TButton>(this, this, 12, 36, 80, 25);
  ButtonOk->Caption = "确定";
  // Default lets Enter press this button, and Cancel lets Esc press the other.
  ButtonOk->Default = true;
  ButtonCancel = PlaceControl<TButton>(this, this, 100, 36, 80, 25);
  ButtonCancel->Caption = "取消";
  ButtonCancel->Cancel = true;
  ButtonDisabled = PlaceControl<TButton>(this, this, 12, 68, 168, 25);
  ButtonDisabled->Caption = "不可用的按钮";
  ButtonDisabled->Enabled = false;
  CheckBox1 = PlaceControl<TCheckBox>(this, this, 12, 102, 168, 18);
  CheckBox1->Caption = "记住登录名和密码";
  CheckBox1->Checked = true;
  CheckBox2 = PlaceControl<TCheckBox>(this, this, 12, 124, 168, 18);
  CheckBox2->Caption = "更新证券市场代码";
  RadioButton1 = PlaceControl<TRadioButton>(this, this, 12, 148, 80, 18);
  RadioButton1->Caption = "日结单";
  // Both radio buttons have the form as parent, so they form one group and checking one clears the
  // other.
  RadioButton1->Checked = true;
  RadioButton2 = PlaceControl<TRadioButton>(this, this, 100, 148, 80, 18);
  RadioButton2->Caption = "月结单";
  GroupBox1 = PlaceControl<TGroupBox>(this, this, 12, 176, 180, 64);
  GroupBox1->Caption = "分组框";
  // Placed inside GroupBox1, so 10, 26 are within the box, below its caption.
  GroupCheck = PlaceControl<TCheckBox>(this, GroupBox1, 10, 26, 150, 18);
  GroupCheck->Caption = "组内选项";
  StaticText1 = PlaceControl<TStaticText>(this, this, 12, 252, 180, 18);
  StaticText1->Caption = "状态：已连接";

  // Second column: text and lists.
  Edit1 = PlaceControl<TEdit>(this, this, 210, 12, 180, 21);
  Edit1->Text = "合约 m2705 豆粕";
  EditPassword = PlaceControl<TEdit>(this, this, 210, 40, 180, 21);
  EditPassword->PasswordChar = '*';
  EditPassword->Text = "secret";
  Memo1 = PlaceControl<TMemo>(this, this, 210, 68, 180, 64);
  Memo1->Lines->Add("第一行：委托已报入");
  Memo1->Lines->Add("第二行：成交 2 手");
  ComboBox1 = PlaceControl<TComboBox>(this, this, 210, 140, 180, 21);
  ComboBox1->Items->Add("限价");
  ComboBox1->Items->Add("市价");
  ComboBox1->Items->Add("对手价");
  // Index 0 is the first added item, so the index is set after the Adds.
  ComboBox1->ItemIndex = 0;
  ListBox1 = PlaceControl<TListBox>(this, this, 210, 170, 180, 70);
  ListBox1->Items->Add("上海期货交易所");
  ListBox1->Items->Add("大连商品交易所");
  ListBox1->Items->Add("郑州商品交易所");
  ListBox1->ItemIndex = 1;
  CheckListBox1 = PlaceControl<TCheckListBox>(this, this, 210, 248, 180, 56);
  CheckListBox1->Items->Add("止损");
  CheckListBox1->Items->Add("止盈");
  // Checked is indexed by item, so it too follows the Adds.
  CheckListBox1->Checked[0] = true;

  // Third column: containers, pictures and scroll bars.
  Panel1 = PlaceControl<TPanel>(this, this, 410, 12, 160, 48);
  Panel1->Caption = "面板";
  Panel1->BevelOuter = bvRaised;
  Panel1->BevelInner = bvLowered;
  Bevel1 = PlaceControl<TBevel>(this, this, 410, 68, 160, 4);
  Bevel1->Shape = bsTopLine;
  Image1 = PlaceControl<TImage>(this, this, 410, 80, 64, 64);
  TBitmap *picture = Image1->Picture->Bitmap;
  picture->SetSize(64, 64);
  for (int y = 0; y < 64; ++y) {
    // Each row y gets green 64 + 2y and blue 255 - 3y: row 0 is 0, 64, 255 and row 63 is 0, 190,
    // 66; LineTo stops before x 64, so each line covers columns 0 to 63.
    picture->Canvas->Pen->Color = static_cast<TColor>(RGB(0, 64 + y * 2, 255 - y * 3));
    picture->Canvas->MoveTo(0, y);
    picture->Canvas->LineTo(64, y);
  }
  ScrollBar1 = PlaceControl<TScrollBar>(this, this, 410, 152, 160, 17);
  ScrollBar1->Position = 30;
  ScrollBar2 = PlaceControl<TScrollBar>(this, this, 582, 12, 17, 160);
  ScrollBar2->Kind = sbVertical;
  ScrollBar2->Position = 60;

  // Bottom left: a grid and a report list.
  StringGrid1 = PlaceControl<TStringGrid>(this, this, 12, 316, 380, 112);
  // Row 0 holds the headings and rows 1 to 7 one contract each; five 72-pixel columns take 360 of
  // the grid's 380 pixels.
  StringGrid1->ColCount = 5;
  StringGrid1->RowCount = 8;
  StringGrid1->DefaultColWidth = 72;
  StringGrid1->DefaultRowHeight = 18;
  const char *const heads[] = {"合约", "最新价", "涨跌", "成交量", "持仓量"};
  for (int c = 0; c < 5; ++c) StringGrid1->Cells[c][0] = heads[c];
  const char *const codes[] = {"m2705", "cu2702", "SR705", "rb1705", "a1705", "y1705", "c1705"};
  for (int r = 1; r < 8; ++r) {
    StringGrid1->Cells[0][r] = codes[r - 1];
    StringGrid1->Cells[1][r] = std::to_string(3000 + r * 17);
    // Row 1 gives 3017, +3, 1042 and 50311; row 2 gives 3034, -6, 2042 and 50622.
    StringGrid1->Cells[2][r] = (r % 2 ? "+" : "-") + std::to_string(r * 3);
    StringGrid1->Cells[3][r] = std::to_string(1000 * r + 42);
    StringGrid1->Cells[4][r] = std::to_string(50000 + r * 311);
  }
  ListView1 = PlaceControl<TListView>(this, this, 12, 436, 380, 112);
  ListView1->ViewStyle = vsReport;
  ListView1->RowSelect = true;
  const char *const columns[] = {"委托号", "合约", "买卖", "状态"};
  const int widths[] = {90, 90, 60, 120};
  for (int c = 0; c < 4; ++c) {
    TListColumn *column = ListView1->Columns->Add();
    column->Caption = columns[c];
    column->Width = widths[c];
  }
  const char *const states[] = {"已报入", "部分成交", "全部成交", "已撤单"};
  // The list reuses the first four contract codes; even rows are buys and odd rows sells.
  for (int i = 0; i < 4; ++i) {
    TListItem *item = ListView1->Items->Add();
    item->Caption = std::to_string(10000001 + i);
    item->SubItems->Add(codes[i]);
    item->SubItems->Add(i % 2 ? "卖" : "买");
    item->SubItems->Add(states[i]);
  }

  // Bottom right: trees, tabs, spinners, dates, a tool bar.
  TreeView1 = PlaceControl<TTreeView>(this, this, 410, 180, 160, 128);
  TTreeNode *futures = TreeView1->Items->Add(nullptr, "期货");
  TreeView1->Items->AddChild(futures, "上海期货交易所");
  TreeView1->Items->AddChild(futures, "大连商品交易所");
  TTreeNode *options = TreeView1->Items->Add(nullptr, "期权");
  TreeView1->Items->AddChild(options, "豆粕期权");
  // Expand(false) opens this node without opening its children in turn.
  futures->Expand(false);
  PageControl1 = PlaceControl<TPageControl>(this, this, 580, 180, 168, 128);
  // Tab sheets are owned by the form and joined to the page control by setting PageControl;
  // ActivePage is set once both exist.
  TabSheet1 = new TTabSheet(this);
  TabSheet1->PageControl = PageControl1;
  TabSheet1->Caption = "资金";
  TabSheet2 = new TTabSheet(this);
  TabSheet2->PageControl = PageControl1;
  TabSheet2->Caption = "持仓";
  // The label's parent is the first sheet, so it shows only while that page is active.
  SheetLabel = PlaceControl<TLabel>(this, TabSheet1, 8, 8, 140, 16);
  SheetLabel->Caption = "可用资金 100000.00";
  PageControl1->ActivePage = TabSheet1;
  TabControl1 = PlaceControl<TTabControl>(this, this, 410, 316, 338, 52);
  TabControl1->Tabs->Add("当日委托");
  TabControl1->Tabs->Add("当日成交");
  TabControl1->Tabs->Add("持仓");
  TabSet1 = PlaceControl<TTabSet>(this, this, 410, 376, 338, 22);
  TabSet1->Tabs->Add("自选一");
  TabSet1->Tabs->Add("自选二");
  TabSet1->Tabs->Add("板块");
  TabSet1->TabIndex = 0;
  EditVolume = PlaceControl<TEdit>(this, this, 410, 408, 60, 21);
  UpDown1 = PlaceControl<TUpDown>(this, this, 470, 408, 17, 21);
  UpDown1->Min = 1;
  UpDown1->Max = 9999;
  // Associate links the edit to the up-down control; setting Position after the link puts 5 in the
  // edit.
  UpDown1->Associate = EditVolume;
  UpDown1->Position = 5;
  DateTimePicker1 = PlaceControl<TDateTimePicker>(this, this, 500, 408, 120, 21);
  TDateTime day = 0;
  // If the date cannot be encoded, the picker keeps its own default.
  if (TryEncodeDateTime(2026, 12, 12, 0, 0, 0, day)) DateTimePicker1->Date = day;
  ToolBar1 = PlaceControl<TToolBar>(this, this, 410, 440, 338, 26);
  ToolBar1->ShowCaptions = true;
  const char *const tools[] = {"买入", "卖出", "撤单"};
  for (const char *caption : tools) {
    // Tool buttons are created with new and joined by setting Parent; ShowCaptions makes their
    // captions visible.
    TToolButton *button = new TToolButton(this);
    button->Parent = ToolBar1;
    button->Caption = caption;
  }
  StatusBar1 = new TStatusBar(this);
  StatusBar1->Parent = this;
  const char *const panels[] = {"已连接", "09:30:00", "期货账户 10086"};
  const int panelWidths[] = {120, 120, 200};
  for (int i = 0; i < 3; ++i) {
    TStatusPanel *panel = StatusBar1->Panels->Add();
    panel->Text = panels[i];
    panel->Width = panelWidths[i];
  }
  // Called last, so whatever it triggers finds every control built.
  DoCreate();
}
