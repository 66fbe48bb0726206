// The form's components, made in code in the order the form lays them out:
// the menu bar's panel, the tool bar and its buttons, the status bar with
// its panels, the page bar, the trading panel with its splitter, the quote
// strip with its splitter, and the timers.
#include <cstdio>

#include "frame/main/Mainform.h"
#include "frame/main/StatusPanel.h"
#include "frame/statusbar/StatusBarPaint.h"
#include "trading/panel/PanelShell/LinkSplitter.h"

namespace mainform_components {

// A named component of the main form.
template <class T>
T *MakeNamed(TComponent *owner, const char *name) {
  // Creates a component owned by owner and sets its Name; the caller sets every other property.
  T *component = new T(owner);
  component->Name = name;
  return component;
}

// MakeNamed plus parent and alignment; owner and parent differ when a control sits inside another,
// as the status panels sit inside StatusBar while the frame stays their owner.
template <class T>
T *MakeChild(TComponent *owner, TWinControl *parent, const char *name, TAlign align) {
  T *control = MakeNamed<T>(owner, name);
  control->Parent = parent;
  control->Align = align;
  return control;
}

// One tool button: the frame field it fills, its component name, hint, image index, tag, whether
// it shows and whether it is a separator.
struct ButtonRow {
  // Pointer to the TMFrame field that receives the new button, so one row both creates the button
  // and sets the frame's member.
  TToolButton *TMFrame::*member;
  const char *name;
  const char *hint;
  int image;  // -1: none
  int tag;
  bool visible;
  bool separator;
};

using F = TMFrame;

// The tool buttons in bar order: hint, glyph, tag.
const ButtonRow kToolButtons[] = {
    {&F::ToolButton1, "ToolButton1", "后退 ESC", 0, 0, true, false},
    {&F::ToolButton2, "ToolButton2", "走势图", 1, 0, true, false},
    {&F::ToolButton3, "ToolButton3", "K线图", 2, 0, true, false},
    {&F::ToolButton4, "ToolButton4", "起始页", 3, 0, true, false},
    {&F::ToolButton5, "ToolButton5", "新闻 F9", 4, 0, true, false},
    {&F::ToolButton14, "ToolButton14", "背景资料 F10", 5, 0, true, false},
    {&F::ToolButton9, "ToolButton9", "数据刷新", 6, 0, true, false},
    {&F::ToolButton6, "ToolButton6", "放大", 7, 0, true, false},
    {&F::ToolButton7, "ToolButton7", "缩小", 8, 0, true, false},
    {&F::ToolButton15, "ToolButton15", "显示风格", 9, 0, true, false},
    {&F::ToolButton23, "ToolButton23", "页面循环 Ctrl+S", -1, 0, false, false},
    {&F::LineBtn, "LineBtn", "画线工具 Alt+F12", 10, 0, true, false},
    {&F::ToolButton19, "ToolButton19", "预警设置", 11, 0, true, false},
    {&F::ToolButton18, "ToolButton18", "知音服务", 12, 0, false, false},
    {&F::ToolButton17, "ToolButton17", "交易 F12", 13, 0, false, false},
    {&F::ToolButton8, "ToolButton8", "期权筛选", 14, 0, true, false},
    {&F::ToolButton16, "ToolButton16", "", 33, 0, true, true},
    {&F::CycleReport, "CycleReport", "报价", 30, 0, true, false},
    {&F::CycleTrend, "CycleTrend", "走势图", 1, 0, true, false},
    {&F::CycleTick, "CycleTick", "闪电图", 29, 0, true, false},
    {&F::Cycle1, "Cycle1", "日线", 15, 8, true, false},
    {&F::Cycle2, "Cycle2", "周线", 16, 9, true, false},
    {&F::Cycle3, "Cycle3", "月线", 17, 10, true, false},
    {&F::Cycle4, "Cycle4", "季线", 18, 11, true, false},
    {&F::Cycle5, "Cycle5", "任意天", 19, 12, true, false},
    {&F::Cycle6, "Cycle6", "1分钟", 20, 1, true, false},
    {&F::Cycle7, "Cycle7", "3分钟", 21, 2, true, false},
    {&F::Cycle8, "Cycle8", "5分钟", 22, 4, true, false},
    {&F::Cycle9, "Cycle9", "15分钟", 23, 5, true, false},
    {&F::Cycle10, "Cycle10", "30分钟", 24, 6, true, false},
    {&F::Cycle11, "Cycle11", "60分钟", 25, 7, true, false},
    {&F::Cycle13, "Cycle13", "120分钟", 26, 13, true, false},
    {&F::Cycle14, "Cycle14", "240分钟", 27, 14, true, false},
    {&F::Cycle12, "Cycle12", "任意分钟", -1, 3, true, false},
};

}  // namespace mainform_components

// Builds the menu tree first, then the controls; controls with the same alignment stack in the
// order they are made here, so moving a call moves the control on screen.
void TMFrame::BuildComponents() {
  using mainform_components::MakeChild;
  using mainform_components::MakeNamed;
  MainMenu1 = MakeNamed<TMainMenu>(this, "MainMenu1");
  BuildMenuTree();

  // A 22-pixel top strip without bevel, made before ToolBar1 so it sits above the tool bar.
  Panel9 = MakeChild<TPanel>(this, this, "Panel9", alTop);
  Panel9->Height = 22;
  Panel9->BevelOuter = bvNone;
  ToolBar1 = MakeChild<TToolBar>(this, this, "ToolBar1", alTop);
  ToolBar1->Flat = true;
  ToolBar1->Wrapable = false;
  ToolBar1->EdgeBorders = TEdgeBorders();
  ToolBar1->ShowHint = true;
  // Fills ToolBar1 from kToolButtons, so ToolBar1 must exist by this point.
  BuildToolButtons();

  StatusBar = MakeChild<TSkinStatusPanel>(this, this, "StatusBar", alBottom);
  StatusBar->Height = 30;
  StatusBar->BevelOuter = bvNone;
  // Resizes of the status bar go to StatusBarResize.
  StatusBar->OnResize = [this](TObject *sender) { StatusBarResize(sender); };
  // Index entries on the left; the clock at the right end, the connection
  // indicator before it, the (hidden) page-name box before that; the news
  // line in between.
  Panel2 = MakeChild<TSkinStatusPanel>(this, StatusBar, "Panel2", alLeft);
  Panel6 = MakeChild<TSkinStatusPanel>(this, StatusBar, "Panel6", alRight);
  // The clock's width comes from StatusClockWidth; Panel5 keeps its default width.
  Panel6->Width = StatusClockWidth();
  Panel5 = MakeChild<TSkinStatusPanel>(this, StatusBar, "Panel5", alRight);
  Panel3 = MakeChild<TSkinStatusPanel>(this, StatusBar, "Panel3", alRight);
  Panel3->Width = 82;
  // Panel3 is laid out but hidden; once shown it takes 82 pixels from Panel1, which fills whatever
  // the other panels leave.
  Panel3->Visible = false;
  Panel1 = MakeChild<TSkinStatusPanel>(this, StatusBar, "Panel1", alClient);
  // None of the five status panels draws a bevel.
  for (TPanel *panel : {Panel5, Panel2, Panel3, Panel6, Panel1}) panel->BevelOuter = bvNone;

  PagePanel = MakeChild<TPanel>(this, this, "PagePanel", alLeft);
  // The page bar is a 26-pixel column at the left edge.
  PagePanel->Width = 26;
  PagePanel->BevelOuter = bvNone;
  PageLeftPanel = MakeChild<TOwnerDrawPanel>(this, PagePanel, "PageLeftPanel", alLeft);
  PageLeftPanel->BevelOuter = bvNone;
  PageBar = MakeChild<TToolBar>(this, PagePanel, "PageBar", alClient);
  PageBar->Flat = true;
  PageBar->ShowCaptions = true;
  PageBar->EdgeBorders = TEdgeBorders();
  PageOther = MakeNamed<TToolButton>(this, "PageOther");
  PageOther->Caption = "我的页面";
  PageOther->Parent = PageBar;
  // PageOther passes itself to SysPageClick, as the numbered page buttons below do.
  PageOther->OnClick = [this](TObject *) { SysPageClick(PageOther); };
  // Thirteen page buttons, Page1 to Page13, kept in PageButtons[0] to [12]; the 8-byte name buffer
  // holds "Page13" and its terminator, each button starts with Tag -1, and its handler captures
  // the button itself so SysPageClick can tell them apart.
  for (int i = 0; i < 13; ++i) {
    char name[8];
    snprintf(name, sizeof name, "Page%d", i + 1);
    TToolButton *button = MakeNamed<TToolButton>(this, name);
    button->Tag = -1;
    button->Parent = PageBar;
    button->OnClick = [this, button](TObject *) { SysPageClick(button); };
    PageButtons[i] = button;
  }

  // The bottom panel with its splitter, and the right-hand quick-deal panel, grid and splitter,
  // are all made hidden and take no space until shown.
  Panel7 = MakeChild<TOwnerDrawPanel>(this, this, "Panel7", alBottom);
  Panel7->Visible = false;
  Splitter2 = MakeChild<TLinkSplitter>(this, this, "Splitter2", alBottom);
  // Splitter2 gets its minimum size of 218 before it is ever shown.
  Splitter2->MinSize = 218;
  Splitter2->Visible = false;
  PanelQuickDeal = MakeChild<TPanel>(this, this, "PanelQuickDeal", alRight);
  PanelQuickDeal->Visible = false;
  DrawGrid1 = MakeChild<TDrawGrid>(this, this, "DrawGrid1", alRight);
  DrawGrid1->Visible = false;
  Splitter1 = MakeChild<TSplitter>(this, this, "Splitter1", alRight);
  Splitter1->Width = 2;
  Splitter1->Visible = false;

  // The three timers are made stopped, with periods of 1000, 30 and 4000 ms once enabled; none is
  // enabled here.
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

void TMFrame::BuildToolButtons() {
  // Buttons are made in table order, which is also their order on the bar.
  for (const mainform_components::ButtonRow &row : mainform_components::kToolButtons) {
    TToolButton *button = mainform_components::MakeNamed<TToolButton>(this, row.name);
    button->Hint = row.hint;
    button->ImageIndex = row.image;
    button->Tag = row.tag;
    // Only the ToolButton16 row is a separator; it still gets its image, hint and click handler.
    if (row.separator) button->Style = tbsSeparator;
    // Hidden rows (ToolButton23, ToolButton18, ToolButton17) are still created, parented and
    // wired.
    button->Visible = row.visible;
    button->Parent = ToolBar1;
    // Every button reaches ToolButtonClick with itself as argument.
    button->OnClick = [this, button](TObject *) { ToolButtonClick(button); };
    // Stores the button in the field the row names; the first row, for example, sets ToolButton1.
    this->*row.member = button;
  }
  // Only the pre-paint stage reaches the frame's draw handlers; draw is passed by reference, so
  // the handler can turn the default drawing off.
  ToolBar1->OnAdvancedCustomDraw = [this](TToolBar *, const RECT &rect, TCustomDrawStage stage, bool &draw) {
    if (stage == cdPrePaint) ToolBar1AdvancedCustomDraw(rect, draw);
  };
  ToolBar1->OnAdvancedCustomDrawButton = [this](TToolBar *, TToolButton *button, TCustomDrawState,
                                                TCustomDrawStage stage, TTBCustomDrawFlags &, bool &draw) {
    if (stage == cdPrePaint) ToolBar1AdvancedCustomDrawButton(button, draw);
  };
}
