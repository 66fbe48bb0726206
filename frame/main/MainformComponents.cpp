// The form's components, made in code in the order the form lays them out.
#include "frame/main/Mainform.h"

namespace {

// A named component of the main form.
template <class T>
T *MakeNamed(TComponent *owner, const char *name) {
  T *component = new T(owner);
  component->Name = name;
  return component;
}

TMenuItem *AddMenuItem(TComponent *owner, TMenuItem *parent, const char *name, const char *caption) {
  TMenuItem *item = MakeNamed<TMenuItem>(owner, name);
  item->Caption = caption;
  parent->Add(item);
  return item;
}

}  // namespace

// The components the other sections rely on; the whole menu tree, the tool
// buttons and the layout come with the construction.
void TMFrame::BuildComponents() {
  MainMenu1 = MakeNamed<TMainMenu>(this, "MainMenu1");
  N1 = AddMenuItem(this, MainMenu1->Items, "N1", "系统(&S)");
  C1 = AddMenuItem(this, N1, "C1", "连接主站(&C)");
  N2 = AddMenuItem(this, MainMenu1->Items, "N2", "板块(&B)");
  TMenuItem *view = AddMenuItem(this, MainMenu1->Items, "N3", "查看(&V)");
  T1 = AddMenuItem(this, view, "T1", "闪电图优先(&T)");
  MenuItem94 = AddMenuItem(this, view, "MenuItem94", "走势图优先(&M)");
  Q1 = AddMenuItem(this, view, "Q1", "报价排");
  N51 = AddMenuItem(this, view, "N51", "报价表格线");
  MenuItem95 = AddMenuItem(this, view, "MenuItem95", "全屏");
  MenuItem100 = AddMenuItem(this, view, "MenuItem100", "工具栏");
  MenuItem103 = AddMenuItem(this, view, "MenuItem103", "状态栏");
  N17 = AddMenuItem(this, view, "N17", "自动保存页面");
  MenuItem142 = AddMenuItem(this, MainMenu1->Items, "MenuItem142", "交易(&J)");
  N37 = AddMenuItem(this, MenuItem142, "N37", "交易");
  TestTool = AddMenuItem(this, MainMenu1->Items, "TestTool", "测试");
  TestTool->Visible = false;

  Panel9 = MakeNamed<TPanel>(this, "Panel9");
  Panel9->Parent = this;
  Panel9->Align = alTop;
  Panel9->Height = 22;
  ToolBar1 = MakeNamed<TToolBar>(this, "ToolBar1");
  ToolBar1->Parent = this;
  ToolBar1->Align = alTop;
  StatusBar = MakeNamed<TPanel>(this, "StatusBar");
  StatusBar->Parent = this;
  StatusBar->Align = alBottom;
  StatusBar->Height = 22;
  Panel5 = MakeNamed<TPanel>(this, "Panel5");
  Panel5->Parent = StatusBar;
  Panel5->Align = alLeft;
  Panel3 = MakeNamed<TPanel>(this, "Panel3");
  Panel3->Parent = StatusBar;
  Panel3->Align = alRight;
  Panel2 = MakeNamed<TPanel>(this, "Panel2");
  Panel2->Parent = StatusBar;
  Panel2->Align = alLeft;
  Panel6 = MakeNamed<TPanel>(this, "Panel6");
  Panel6->Parent = StatusBar;
  Panel6->Align = alRight;
  Panel1 = MakeNamed<TPanel>(this, "Panel1");
  Panel1->Parent = StatusBar;
  Panel1->Align = alClient;
  PagePanel = MakeNamed<TPanel>(this, "PagePanel");
  PagePanel->Parent = this;
  PagePanel->Align = alBottom;
  PagePanel->Height = 20;
  PageLeftPanel = MakeNamed<TPanel>(this, "PageLeftPanel");
  PageLeftPanel->Parent = PagePanel;
  PageLeftPanel->Align = alLeft;
  PageBar = MakeNamed<TTabSet>(this, "PageBar");
  PageBar->Parent = PagePanel;
  PageBar->Align = alClient;
  Panel7 = MakeNamed<TPanel>(this, "Panel7");
  Panel7->Parent = this;
  Panel7->Align = alBottom;
  Panel7->Visible = false;
  Splitter2 = MakeNamed<TSplitter>(this, "Splitter2");
  Splitter2->Parent = this;
  Splitter2->Align = alBottom;
  Splitter2->MinSize = 218;
  Splitter2->Visible = false;
  PanelQuickDeal = MakeNamed<TPanel>(this, "PanelQuickDeal");
  PanelQuickDeal->Parent = this;
  PanelQuickDeal->Align = alRight;
  PanelQuickDeal->Visible = false;
  DrawGrid1 = MakeNamed<TDrawGrid>(this, "DrawGrid1");
  DrawGrid1->Parent = this;
  DrawGrid1->Align = alRight;
  DrawGrid1->Visible = false;
  Splitter1 = MakeNamed<TSplitter>(this, "Splitter1");
  Splitter1->Parent = this;
  Splitter1->Align = alRight;
  Splitter1->Visible = false;

  Timer1 = MakeNamed<TTimer>(this, "Timer1");
  Timer1->Enabled = false;
  Timer1->Interval = 1000;
  Timer2 = MakeNamed<TTimer>(this, "Timer2");
  Timer2->Enabled = false;
  Timer2->Interval = 30;
  Timer3 = MakeNamed<TTimer>(this, "Timer3");
  Timer3->Enabled = false;
  Timer3->Interval = 4000;
}
